#pragma once

#include "MbAttribute.h"
#include "MbExport.h"
#include "SPtr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a display item carries besides its geometry: a colour (a 32-bit host
// colour value, 0x808080 grey until set), a selected flag, and attributes.
// Copying a container copies its attributes, so copies never share them.
class MB_EXPORT MbAttributeContainer {
public:
  MbAttributeContainer() = default;
  MbAttributeContainer(const MbAttributeContainer& other);
  MbAttributeContainer& operator=(const MbAttributeContainer& other);
  MbAttributeContainer(MbAttributeContainer&&) noexcept = default;
  MbAttributeContainer& operator=(MbAttributeContainer&&) noexcept = default;
  virtual ~MbAttributeContainer();

  void SetColor(std::uint32_t color) { m_color = color; }
  std::uint32_t GetColor() const { return m_color; }
  void SetSelected(bool selected) { m_selected = selected; }
  bool IsSelected() const { return m_selected; }

  // Adds `attribute`, replacing one of the same kind (and, for named kinds,
  // the same name). A null attribute is ignored.
  void AddAttribute(SPtr<MbAttribute> attribute);
  // The attribute of that kind (the first one for named kinds); null when
  // there is none.
  MbAttribute* GetSimpleAttribute(MbeAttributeType type) const;
  // The named flag or placement; null when there is none.
  MbBoolAttribute* GetBoolAttribute(const std::wstring& name) const;
  MbPlacementAttribute* GetPlacementAttribute(const std::wstring& name) const;
  // Removes every attribute of that kind; answers whether there was one.
  bool RemoveAttributes(MbeAttributeType type);
  std::size_t GetAttributesCount() const { return m_attributes.size(); }

private:
  MbAttribute* Find(MbeAttributeType type, const std::wstring* name) const;

  std::uint32_t m_color = 0x808080;
  bool m_selected = false;
  std::vector<SPtr<MbAttribute>> m_attributes;
};
