#pragma once
#include "CompactText.h"
#include "EditorInterfaces.h"
#include "Ocm3DExport.h"

namespace ocm3D {

// The naming fields of a record: held together so that what copies them
// (a kept read, Assign) copies them as one.
struct NamingFields {
  CompactText m_name;
  CompactText m_designation;
  std::uint32_t m_number = 0;
};

// Name, designation and number, kept.
class OCM3D_EXPORT CommonBaseEditor : public EditorKeeper, public ICommonBaseEditor, protected NamingFields {
public:
  std::wstring getName() const override { return m_name.wide(); }
  void setName(const std::wstring& name) override { m_name = name; }
  std::wstring getDesignation() const override { return m_designation.wide(); }
  void setDesignation(const std::wstring& designation) override { m_designation = designation; }
  // The designation's look-ups without a copy of it: what a check over
  // every element of a part asks of each.
  bool designationIs(const std::wstring& designation) const { return m_designation.equals(designation); }
  bool hasDesignation() const { return !m_designation.empty(); }
  std::uint32_t getNumber() const override { return m_number; }
  void setNumber(std::uint32_t number) override { m_number = number; }
  std::wstring getFullName(const std::wstring& separator, bool withDesignation, bool withName) const override;
};

}  // namespace ocm3D
