#pragma once
// Scopes over a document the helpers of a process open around an edit: the
// edit of a feature, the edit of another part's document, and a change of
// the active document that is undone at the end. Each logs its begin and end.
#include "Interfaces.h"
#include "ZenmarApplExport.h"

#include <memory>

// A feature is edited while the helper lives.
class ZENMARAPPL_EXPORT EditFeatureHelper {
public:
  EditFeatureHelper(const zmapi::IZenmarDocument3DPtr& document, const zmapi::IFeaturePtr& feature);
  EditFeatureHelper(const EditFeatureHelper&) = delete;
  EditFeatureHelper& operator=(const EditFeatureHelper&) = delete;
  ~EditFeatureHelper();

  const zmapi::IFeaturePtr& getFeature() const { return m_feature; }
  // Feature edits open in the whole host.
  static int openCount();

private:
  zmapi::IZenmarDocument3DPtr m_document;
  zmapi::IFeaturePtr m_feature;
};

using EditFeatureHelperPtr = std::unique_ptr<EditFeatureHelper>;

// Another part is open for editing while the helper lives; its value names
// this edit to the part's mapping of objects between the parts.
class ZENMARAPPL_EXPORT EditSourceDocHelper {
public:
  EditSourceDocHelper(const zmapi::IPartPtr& part, bool open);
  EditSourceDocHelper(const EditSourceDocHelper&) = delete;
  EditSourceDocHelper& operator=(const EditSourceDocHelper&) = delete;
  ~EditSourceDocHelper();

  const zmapi::IPartPtr& getPart() const { return m_part; }
  long getValue() const { return m_value; }

private:
  zmapi::IPartPtr m_part;
  long m_value;
};

// Remembers the active document and makes it active again at the end.
class ZENMARAPPL_EXPORT SetActiveDocumentHelper {
public:
  SetActiveDocumentHelper();
  SetActiveDocumentHelper(const SetActiveDocumentHelper&) = delete;
  SetActiveDocumentHelper& operator=(const SetActiveDocumentHelper&) = delete;
  ~SetActiveDocumentHelper();

private:
  zmapi::IZenmarDocumentPtr m_active;
};
