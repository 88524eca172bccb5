#pragma once
// Redraw suppression of a document's window: while a scope from GetUtil
// lives, refresh requests wait, and the window refreshes once when the
// outermost scope ends.
#include "Interfaces.h"
#include "ZenmarApplExport.h"

class ZENMARAPPL_EXPORT RefreshWindowUtil {
public:
  static RefreshWindowUtil GetUtil(const zmapi::IZenmarDocument3DPtr& document);
  RefreshWindowUtil(RefreshWindowUtil&& other) noexcept;
  RefreshWindowUtil(const RefreshWindowUtil&) = delete;
  RefreshWindowUtil& operator=(const RefreshWindowUtil&) = delete;
  RefreshWindowUtil& operator=(RefreshWindowUtil&&) = delete;
  ~RefreshWindowUtil();

  // Refreshes the window of the document (the active one when empty) now,
  // or at the end of the scope open on it.
  static void tryRefreshWindow(const zmapi::IZenmarDocumentPtr& document = {});

  // The host side: scopes open on a document and refreshes it had.
  static int nestingCount(const zmapi::IZenmarDocumentPtr& document);
  static int refreshCount(const zmapi::IZenmarDocumentPtr& document);
  // Counts the document's refreshes from 0 again, as for a document just
  // opened; false (and nothing changes) while a scope is open on it.
  static bool forget(const zmapi::IZenmarDocumentPtr& document);

private:
  explicit RefreshWindowUtil(zmapi::IZenmarDocumentPtr document);
  zmapi::IZenmarDocumentPtr m_document;
};
