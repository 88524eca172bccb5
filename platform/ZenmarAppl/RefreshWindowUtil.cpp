/*
 * Holds back window refreshes while scopes are open on a document and does a single one when the
 * outermost scope ends. Each document has a WindowState with its open scopes and its refreshes,
 * which constructor, destructor and static methods all reach through windowOf. A refresh here
 * raises the count and writes a journal entry.
 */
#include "RefreshWindowUtil.h"

#include "DocumentStates.h"
#include "Host.h"

#include <map>

namespace {

using zmapi::host::Document;

struct WindowState {
  zmapi::SmartPtr<Document> document;  // held so that its address is not reused
  int nesting = 0;
  int refreshes = 0;
};

bool scopeOpen(const WindowState& w) {
  return w.nesting > 0;
}

std::map<Document*, WindowState>& windows() {
  return DocumentStates<WindowState, scopeOpen>::all();
}

zmapi::IZenmarDocumentPtr orActive(const zmapi::IZenmarDocumentPtr& document) {
  if (document) return document;
  zmapi::host::Application* app = zmapi::host::Application::current();
  return app ? app->GetActiveDocument() : zmapi::IZenmarDocumentPtr();
}

// Makes the state on first use, so even a query adds an entry. Use the pointer before the next
// call, which may erase states of closed documents.
WindowState* windowOf(const zmapi::IZenmarDocumentPtr& document) {
  Document* doc = zmapi::host::documentOf(orActive(document));
  if (!doc) return nullptr;
  // The state of a document closed since is let go, and the document with it.
  if (!windows().count(doc)) std::erase_if(windows(), [](const auto& entry) { return !entry.first->isOpen(); });
  WindowState& w = windows()[doc];
  if (!w.document) w.document = zmapi::SmartPtr<Document>(doc);
  return &w;
}

void refresh(WindowState& w) {
  ++w.refreshes;
  zmapi::host::journal().add(
      {zmapi::host::JournalKind::Refresh, w.refreshes, 0, L"window refreshed", w.document->GetName()});
}

}  // namespace

RefreshWindowUtil::RefreshWindowUtil(zmapi::IZenmarDocumentPtr document) : m_document(std::move(document)) {
  if (WindowState* w = windowOf(m_document)) ++w->nesting;
}

// Leaves the nesting count alone: the new object takes over the scope the source had opened.
RefreshWindowUtil::RefreshWindowUtil(RefreshWindowUtil&& other) noexcept : m_document(std::move(other.m_document)) {}

RefreshWindowUtil RefreshWindowUtil::GetUtil(const zmapi::IZenmarDocument3DPtr& document) {
  return RefreshWindowUtil(zmapi::IZenmarDocumentPtr(document));
}

RefreshWindowUtil::~RefreshWindowUtil() {
  if (!m_document) return;
  WindowState* w = windowOf(m_document);
  // With two nested scopes the count goes 2, 1, 0 and only the last step refreshes. The check for
  // a positive count covers a state that was dropped after its document closed and made anew at
  // zero.
  if (w && w->nesting > 0 && --w->nesting == 0) refresh(*w);
}

void RefreshWindowUtil::tryRefreshWindow(const zmapi::IZenmarDocumentPtr& document) {
  // Inside an open scope nothing happens, as the end of the scope will refresh.
  WindowState* w = windowOf(document);
  if (w && w->nesting == 0) refresh(*w);
}

int RefreshWindowUtil::nestingCount(const zmapi::IZenmarDocumentPtr& document) {
  WindowState* w = windowOf(document);
  return w ? w->nesting : 0;
}

int RefreshWindowUtil::refreshCount(const zmapi::IZenmarDocumentPtr& document) {
  WindowState* w = windowOf(document);
  return w ? w->refreshes : 0;
}

// Resets the refresh count only, and refuses while a scope is open.
bool RefreshWindowUtil::forget(const zmapi::IZenmarDocumentPtr& document) {
  WindowState* w = windowOf(document);
  if (!w || w->nesting != 0) return false;
  w->refreshes = 0;
  return true;
}
