/*
 * Ties the begin and end entries of an edit to the lifetime of an object, so they pair up even
 * when a scope is left early. Feature edits share one counter of open scopes, while source part
 * edits draw their numbers from a separate one. The active document scope makes an entry only when
 * it has to switch back.
 */
#include "EditHelpers.h"

#include "Host.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace {

using zmapi::host::journal;
using zmapi::host::JournalKind;

int& featureEdits() {
  static int open = 0;
  return open;
}

std::wstring featureName(const zmapi::IFeaturePtr& feature) {
  return feature ? L"\"" + feature->GetName() + L"\"" : L"(no feature)";
}

}  // namespace

EditFeatureHelper::EditFeatureHelper(const zmapi::IZenmarDocument3DPtr& document, const zmapi::IFeaturePtr& feature)
    : m_document(document), m_feature(feature) {
  ++featureEdits();
  journal().add({JournalKind::Scope, 0, 0, L"feature edit begins: " + featureName(m_feature), L""});
}

EditFeatureHelper::~EditFeatureHelper() {
  --featureEdits();
  journal().add({JournalKind::Scope, 0, 0, L"feature edit ends: " + featureName(m_feature), L""});
}

int EditFeatureHelper::openCount() {
  return featureEdits();
}

EditSourceDocHelper::EditSourceDocHelper(const zmapi::IPartPtr& part, bool open) : m_part(part) {
  static long edits = 0;
  // Numbers count up from 1, and the begin and end entries carry the same one, which tells
  // overlapping edits apart.
  m_value = ++edits;
  std::wstring name = m_part ? m_part->GetName() : L"(no part)";
  journal().add({JournalKind::Scope, static_cast<int>(m_value), open ? 1 : 0, L"source part edit begins: " + name, L""});
}

EditSourceDocHelper::~EditSourceDocHelper() {
  journal().add({JournalKind::Scope, static_cast<int>(m_value), 0, L"source part edit ends", L""});
}

SetActiveDocumentHelper::SetActiveDocumentHelper() {
  if (zmapi::host::Application* app = zmapi::host::Application::current())
    m_active = app->GetActiveDocument();
}

SetActiveDocumentHelper::~SetActiveDocumentHelper() {
  zmapi::host::Application* app = zmapi::host::Application::current();
  if (!app) return;
  zmapi::host::Document* doc = zmapi::host::documentOf(m_active);
  // A document closed meanwhile is not made active again.
  for (const auto& open : app->documents())
    if (open.get() == doc) {
      // Journalled only when another document has become active since; a scope that changed
      // nothing leaves no entry.
      if (app->activeDocument() != doc) journal().add({JournalKind::Scope, 0, 0, L"active document restored: " + doc->GetName(), L""});
      app->setActiveDocument(doc);
      return;
    }
}
