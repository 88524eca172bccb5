#pragma once

#include "MbExport.h"
#include "MbPlacement3D.h"
#include "SPtr.h"

#include <string>
#include <utility>

// Kinds of attributes that display items carry.
enum MbeAttributeType : int {
  at_Undefined = 0,
  at_Identifier = 102, // MbIdentifier: an int id (of the host object showing the item)
  at_Visual = 106,     // MbVisual: the item carries its own visual properties
  at_BoolAttribute = 120,      // MbBoolAttribute: a named flag
  at_PlacementAttribute = 121, // MbPlacementAttribute: a named placement
};

// An attribute of a display item. Simple attributes are known by their kind
// alone; named ones (bool, placement) by kind and name.
class MB_EXPORT MbAttribute {
public:
  virtual ~MbAttribute();
  virtual MbeAttributeType AttributeType() const = 0;
  // An independent copy.
  virtual SPtr<MbAttribute> Duplicate() const = 0;
  // Empty for simple attributes.
  const std::wstring& GetName() const { return m_name; }

protected:
  MbAttribute() = default;
  explicit MbAttribute(std::wstring name) : m_name(std::move(name)) {}

private:
  std::wstring m_name;
};

// An int identifier.
class MB_EXPORT MbIdentifier : public MbAttribute {
public:
  explicit MbIdentifier(int id = 0) : m_id(id) {}
  MbeAttributeType AttributeType() const override { return at_Identifier; }
  SPtr<MbAttribute> Duplicate() const override;
  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }

private:
  int m_id;
};

// Marks an item whose colour is its own visual property (a display that
// merges items keeps per-item colours only while every item carries it).
class MB_EXPORT MbVisual : public MbAttribute {
public:
  MbeAttributeType AttributeType() const override { return at_Visual; }
  SPtr<MbAttribute> Duplicate() const override;
};

// A named flag.
class MB_EXPORT MbBoolAttribute : public MbAttribute {
public:
  MbBoolAttribute(std::wstring name, bool value) : MbAttribute(std::move(name)), m_value(value) {}
  MbeAttributeType AttributeType() const override { return at_BoolAttribute; }
  SPtr<MbAttribute> Duplicate() const override;
  bool GetValue() const { return m_value; }
  void SetValue(bool value) { m_value = value; }

private:
  bool m_value;
};

// A named placement.
class MB_EXPORT MbPlacementAttribute : public MbAttribute {
public:
  MbPlacementAttribute(std::wstring name, const MbPlacement3D& placement)
      : MbAttribute(std::move(name)), m_placement(placement) {}
  MbeAttributeType AttributeType() const override { return at_PlacementAttribute; }
  SPtr<MbAttribute> Duplicate() const override;
  const MbPlacement3D& GetPlacement() const { return m_placement; }
  void SetPlacement(const MbPlacement3D& placement) { m_placement = placement; }

private:
  MbPlacement3D m_placement;
};
