#pragma once
// Undo steps of a 3D document. Everything that changes in the document while
// an undo scope lives is one step; scopes opened inside it join its step. The
// host keeps the steps per document and can undo the last one, after which
// the document is exactly as it was before the step.
#include "Interfaces.h"
#include "ZenmarApplExport.h"

#include <memory>
#include <string>

class ZENMARAPPL_EXPORT Undo3DHelper {
public:
  // `processScope` marks the scope a whole process runs in; it is kept for
  // the journal only.
  Undo3DHelper(const zmapi::IZenmarDocument3DPtr& document, bool processScope);
  // `ownStep`: the scope of an edit the host makes beside a running
  // process (its property panel's edit of an object's page). Closing while
  // the process's scope is still open, it makes a step of its own at once,
  // before the step the process will make, so that the process's Esc does
  // not take the edit back and undoing the process's step leaves it made.
  // Only an edit of an object the process has changed already cannot be
  // parted from it, and joins the process's scope.
  Undo3DHelper(const zmapi::IZenmarDocument3DPtr& document, bool processScope, bool ownStep);
  // The scope of a change a 3D command writes into a drawing: a step of the
  // drawing, which its undo takes back.
  explicit Undo3DHelper(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& drawing);
  Undo3DHelper(const Undo3DHelper&) = delete;
  Undo3DHelper& operator=(const Undo3DHelper&) = delete;
  // Closes the scope; closing the last open one makes the step.
  ~Undo3DHelper();

  // Throws this scope's own changes away: when it closes, the document goes
  // back to how it was when the scope opened (the scopes around it keep
  // theirs); a process scope that was the only one leaves no step.
  void discard();

  // The host side, per document: the steps kept, the scopes open, and undo.
  static int stepCount(const zmapi::IZenmarDocumentPtr& document);
  static int openScopeCount(const zmapi::IZenmarDocumentPtr& document);
  // Rolls the last step back; false (and nothing changes) with no step or
  // while a scope is open.
  static bool undo(const zmapi::IZenmarDocumentPtr& document);
  // Makes the last step undone a step again, as it was before its undo; a
  // new step forgets the steps undone before it. False (and nothing changes)
  // with nothing undone or while a scope is open.
  static bool redo(const zmapi::IZenmarDocumentPtr& document);
  // Forgets the document's steps, done and undone (false, and nothing
  // changes, while a scope is open), and those of every document closed
  // since; once no document keeps a step, steps are numbered from 1 again.
  // For a host that puts a document back as it was opened, or opens it
  // afresh, and plays on it as if afresh.
  static bool forget(const zmapi::IZenmarDocumentPtr& document);

private:
  zmapi::IZenmarDocumentPtr m_document;
  int m_scope;  // this scope among the document's open scopes
};

using Undo3DHelperPtr = std::unique_ptr<Undo3DHelper>;

// A queue scope: joins the step of an open Undo3DHelper, or makes its own.
class ZENMARAPPL_EXPORT Undo3DQueueHelper {
public:
  explicit Undo3DQueueHelper(const zmapi::IZenmarDocument3DPtr& document);
  Undo3DQueueHelper(const Undo3DQueueHelper&) = delete;
  Undo3DQueueHelper& operator=(const Undo3DQueueHelper&) = delete;
  ~Undo3DQueueHelper();

private:
  zmapi::IZenmarDocumentPtr m_document;
  int m_scope;
};

using Undo3DQueueHelperPtr = std::unique_ptr<Undo3DQueueHelper>;
