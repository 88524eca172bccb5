/*
 * Holds one row's state in memory behind IPropertyParam: setters store what they are given without
 * checks and getters hand back the last stored state, so setters may be called in any order.
 */
#pragma once
// The host's row of a property page: what the panel hands a library's page
// to describe, fill and apply one row.
#include "Interfaces.h"

namespace zmapi {

class PropertyParam final : public IPropertyParam {
public:
  PropertyParam() = default;
  explicit PropertyParam(int id) : m_id(id) {}

  int GetId() const override { return m_id; }
  void SetId(int id) override { m_id = id; }
  zmObjectPropertyControlTypeEnum GetControlType() const override { return m_type; }
  void SetControlType(zmObjectPropertyControlTypeEnum type) override { m_type = type; }
  double GetMinValue() const override { return m_min; }
  double GetMaxValue() const override { return m_max; }
  // Neither the order of the limits nor the current value is checked, so SetBounds(5, 1) is kept
  // as 5 and 1.
  void SetBounds(double minValue, double maxValue) override {
    m_min = minValue;
    m_max = maxValue;
  }
  bool IsReadOnly() const override { return m_readOnly; }
  void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
  bool IsEnabled() const override { return m_enabled; }
  void SetEnabled(bool enabled) override { m_enabled = enabled; }
  // Refers to the member itself, so a later SetValue shows through a reference the caller still
  // holds.
  const PropertyValue& GetValue() const override { return m_value; }
  void SetValue(const PropertyValue& value) override { m_value = value; }
  const std::vector<std::wstring>& GetChoices() const override { return m_choices; }
  // Replaces the whole list; the by-value parameter is moved in, so a temporary costs no string
  // copies.
  void SetChoices(std::vector<std::wstring> choices) override { m_choices = std::move(choices); }
  const void* GetResourceModule() const override { return m_module; }
  void SetResourceModule(const void* module) override { m_module = module; }

private:
  int m_id = 0;
  zmObjectPropertyControlTypeEnum m_type = zmOPControlGroup;
  double m_min = 0.0;
  double m_max = 0.0;
  bool m_readOnly = false;
  bool m_enabled = true;
  PropertyValue m_value;
  std::vector<std::wstring> m_choices;
  // Not owned: the row never frees it.
  const void* m_module = nullptr;
};

}  // namespace zmapi
