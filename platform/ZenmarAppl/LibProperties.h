#pragma once
// The host's base of a library's property page: it keeps the document the
// page was made for, the object the panel shows (the document's first
// selected object when the page is made; may be empty), whether the page
// may change the object, and the host's reference count. The page is
// destroyed when the last reference is released.
#include "Interfaces.h"
#include "ZenmarApplExport.h"

#include <string>

namespace LibPropZmAPi {

class ZENMARAPPL_EXPORT BaseLibProperties : public zmapi::Object<zmapi::ILibraryPropertiesObject> {
public:
  BaseLibProperties(zmapi::IZenmarDocument3DPtr document, bool editable);

  std::wstring GetGroupName() override { return {}; }
  bool GetMouseEnterLeavePoint(int, int, const zmapi::MouseParams&) override { return false; }

  const zmapi::IZenmarDocument3DPtr& getDocument() const { return m_document; }
  // The object whose properties the page shows; may be empty.
  const zmapi::IZenmarAPIObjectPtr& getPanelObject() const { return m_panelObject; }
  bool isEditable() const { return m_editable; }

  // Tells the host that the shown object is about to change, so that the
  // change can be taken back as one step.
  void createTmpObj();

protected:
  ~BaseLibProperties() override;

private:
  zmapi::IZenmarDocument3DPtr m_document;
  zmapi::IZenmarAPIObjectPtr m_panelObject;
  bool m_editable;
};

}  // namespace LibPropZmAPi

namespace ZenmarAppl {

// A property value read as a text: the text itself, a number or flag in
// decimal, or empty.
ZENMARAPPL_EXPORT std::wstring GetSafeStringValueFromPropertyValue(const zmapi::PropertyValue& value);
// A property value read as a flag: a flag or number as itself, a text
// "1"/"true" as true; anything else false.
ZENMARAPPL_EXPORT bool GetSafeBoolValueFromPropertyValue(const zmapi::PropertyValue& value);

}  // namespace ZenmarAppl
