/*
 * Records the life of a property page in the journal and converts property values to texts and
 * flags. The constructor picks the panel object once from the selection; later selection changes
 * do not alter it, so the entries for making, changing and destroying the page refer to the same
 * object.
 */
#include "LibProperties.h"

#include "Journal.h"
#include "Selection.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace LibPropZmAPi {

namespace {

zmapi::IZenmarAPIObjectPtr firstSelected(const zmapi::IZenmarDocument3DPtr& document) {
  zmapi::SmartPtr<zmapi::ISelectionManager> selection(document);
  if (!selection) return {};
  std::vector<zmapi::IZenmarAPIObjectPtr> selected = selection->GetSelectedObjects();
  return selected.empty() ? zmapi::IZenmarAPIObjectPtr() : selected.front();
}

std::wstring nameOf(const zmapi::IZenmarAPIObjectPtr& object) {
  zmapi::IModelObjectPtr model(object);
  return model ? model->GetName() : std::wstring();
}

}  // namespace

// m_panelObject is initialised from the member m_document because the parameter has already been
// moved from; this works only while m_document is declared before m_panelObject in the class.
BaseLibProperties::BaseLibProperties(zmapi::IZenmarDocument3DPtr document, bool editable)
    : m_document(std::move(document)), m_panelObject(firstSelected(m_document)), m_editable(editable) {
  zmapi::host::journal().add({zmapi::host::JournalKind::Page, 0, 1, L"property page made", nameOf(m_panelObject)});
}

BaseLibProperties::~BaseLibProperties() {
  zmapi::host::journal().add({zmapi::host::JournalKind::Page, 0, 0, L"property page destroyed", nameOf(m_panelObject)});
}

void BaseLibProperties::createTmpObj() {
  zmapi::host::journal().add({zmapi::host::JournalKind::Page, 0, 2, L"the object is about to change", nameOf(m_panelObject)});
}

}  // namespace LibPropZmAPi

namespace ZenmarAppl {

std::wstring GetSafeStringValueFromPropertyValue(const zmapi::PropertyValue& value) {
  switch (value.GetKind()) {
    case zmapi::PropertyValue::Kind::Text: return value.GetString();
    case zmapi::PropertyValue::Kind::Bool:
    case zmapi::PropertyValue::Kind::Int: return std::to_wstring(value.GetInt());
    case zmapi::PropertyValue::Kind::Double: return fmt::format(L"{}", value.GetDouble());
    default: return {};
  }
}

bool GetSafeBoolValueFromPropertyValue(const zmapi::PropertyValue& value) {
  if (value.GetKind() != zmapi::PropertyValue::Kind::Text) return value.GetBool();
  // The comparison is exact, so texts such as "True" or "1 " read as false.
  return value.GetString() == L"1" || value.GetString() == L"true";
}

}  // namespace ZenmarAppl
