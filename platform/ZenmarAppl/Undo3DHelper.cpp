#include "Undo3DHelper.h"

#include "DocumentStates.h"
#include "Host.h"
#include "EventHost.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/xchar.h>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using zmapi::host::Document;
using zmapi::host::journal;
using zmapi::host::JournalKind;

// A step keeps what its scopes changed, as it was when the step began, and
// what changed outside any scope after it until the next step began: undo
// puts the document back exactly as it was before the step.
struct Step {
  int number;
  Document::Changes before;
  std::optional<Document::Changes> after;
  std::set<std::wstring> records = {};  // of a step undone: the stored records it changed, for its redo
};

// The names of the stored records that differ between two states.
std::set<std::wstring> recordsChanged(const std::map<std::wstring, std::wstring>& from,
                                      const std::map<std::wstring, std::wstring>& to) {
  std::set<std::wstring> names;
  for (const auto& [name, text] : from)
    if (auto other = to.find(name); other == to.end() || other->second != text) names.insert(name);
  for (const auto& [name, text] : to)
    if (!from.count(name)) names.insert(name);
  return names;
}

// One open scope, whether its own changes are to be thrown away when it
// closes. The document keeps what changes inside it in a change frame of its
// own; below the scopes' frames lies, once there is a step, the frame of the
// changes made since the last step.
struct Scope {
  int id;
  std::wstring name;
  bool discarded = false;
  bool ownStep = false;  // a step of its own even inside other scopes
};

int nextScopeId() {
  static int last = 0;
  return ++last;
}

// The undo record of one document: its open scopes, innermost last, and its
// steps. The document is held so that its address is never reused for
// another document while the record lives.
struct UndoRecord {
  zmapi::SmartPtr<Document> document;
  std::vector<Scope> open;
  std::vector<Step> steps;
  std::vector<Step> undone;  // the steps undone, last undone last; `before` holds them as they were done
  bool trailing = false;     // the document's first change frame follows the last step
};

int& stepNumbers() {
  static int last = 0;
  return last;
}

bool scopeOpen(const UndoRecord& r) {
  return !r.open.empty();
}

// A document's steps go as it closes: nothing can undo them any more.
std::map<Document*, UndoRecord>& records() {
  return DocumentStates<UndoRecord, scopeOpen>::all();
}

UndoRecord* recordOf(const zmapi::IZenmarDocumentPtr& document, bool make) {
  Document* doc = zmapi::host::documentOf(document);
  if (!doc) return nullptr;
  auto it = records().find(doc);
  if (it != records().end()) return &it->second;
  if (!make) return nullptr;
  // The steps of a document closed since are let go, and the document with
  // them: nothing can undo them any more.
  std::erase_if(records(), [](const auto& entry) { return !entry.first->isOpen(); });
  UndoRecord& r = records()[doc];
  r.document = zmapi::SmartPtr<Document>(doc);
  return &r;
}

// Makes `step` the last step; what changed outside any scope since the step
// before it goes with that one.
void pushStep(UndoRecord& r, Step step) {
  if (r.trailing) r.steps.back().after = r.document->closeChanges(0);
  r.steps.push_back(std::move(step));
  r.document->openChanges();
  r.trailing = true;
}

// Whether an undo or a redo (`what`) is refused, and why: with nothing to
// take, or while a step is still open.
bool refused(const UndoRecord* r, bool nothing, const wchar_t* what) {
  if (!r || nothing) {
    journal().add({JournalKind::Undo, 0, 0, fmt::format(L"nothing to {}", what), L"", true});
    return true;
  }
  if (!r->open.empty()) {
    journal().add({JournalKind::Undo, 0, 0, fmt::format(L"{} refused: a step is still open", what),
                   r->document->GetName(), true});
    return true;
  }
  return false;
}

// Opens a scope and answers its id, or 0.
int openScope(const zmapi::IZenmarDocumentPtr& document, const wchar_t* name, bool ownStep = false) {
  UndoRecord* r = recordOf(document, true);
  if (!r) return 0;
  int id = nextScopeId();
  r->document->openChanges(true);
  r->open.push_back({id, name, false, ownStep});
  if (r->open.size() == 1)
    journal().add({JournalKind::Undo, 0, 0, r->open.back().name + L" opened", r->document->GetName()});
  return id;
}

Scope* findScope(UndoRecord* r, int id) {
  for (Scope& scope : r->open)
    if (scope.id == id) return &scope;
  return nullptr;
}

// Makes the changes of an own-step scope that closed inside the open scopes
// of a process a step of its own, placed before them: their frames are
// taken off, the step made as if they were not open, and they go back on
// the new trailing frame, holding the edit's result where they held the
// document's fields as they were (the storage records and the next id the
// edit moved), so that rolling them back keeps the edit. False, and nothing
// changes, when the edit changed an object one of them holds an older state
// of: the two cannot be parted.
bool makeStepBeside(const zmapi::IZenmarDocumentPtr& document, UndoRecord& r, const Scope& scope,
                    Document::Changes& changes) {
  if (!r.document->differsFrom(changes)) return false;
  const std::size_t first = r.trailing ? 1 : 0;
  std::vector<Document::Changes> open;
  while (r.document->openChangeFrames() > first) open.push_back(r.document->closeChanges(first));
  const bool parted = std::ranges::none_of(open, [&](const Document::Changes& frame) {
    return std::ranges::any_of(changes.before, [&](const auto& entry) { return frame.before.count(entry.first) > 0; });
  });
  if (open.empty() || !parted) {
    for (Document::Changes& frame : open) r.document->resumeChanges(std::move(frame));
    return false;
  }
  const Document::Changes now = r.document->stateOf(changes);
  // Undone, the edit's step puts the document's fields back as they were
  // before the process began (the process has ended by then, Esc or step
  // undone), not with the ids and records the process had taken.
  const unsigned nextId = open.front().nextId, workPart = open.front().workPart;
  std::map<std::wstring, std::wstring> storage = open.front().storage;
  for (Document::Changes& frame : open) {
    if (now.nextId != changes.nextId) frame.nextId = std::max(frame.nextId, now.nextId);
    if (now.workPart != changes.workPart) frame.workPart = now.workPart;
    for (const auto& [name, text] : changes.storage)
      if (!now.storage.count(name)) frame.storage.erase(name);
    for (const auto& [name, text] : now.storage) {
      auto was = changes.storage.find(name);
      if (was == changes.storage.end() || was->second != text) frame.storage[name] = text;
    }
  }
  changes.nextId = nextId;
  changes.workPart = workPart;
  changes.storage = std::move(storage);
  int number = ++stepNumbers();
  pushStep(r, {number, std::move(changes), std::nullopt});
  r.undone.clear();
  for (Document::Changes& frame : open) r.document->resumeChanges(std::move(frame));
  journal().add({JournalKind::Undo, number, 0, scope.name + L" closed beside the running process: step " +
                                                   std::to_wstring(number),
                 r.document->GetName()});
  zmEvent::host::raiseDocumentChanged(document);
  return true;
}

// Closes a scope. A discarded scope puts the document back as it was when
// that scope opened, and only that scope: the scopes around it keep their own
// changes. A scope that closes while a later one is still open (two
// processes overlapping) cannot be told apart from the later one's changes,
// so its discard is refused rather than take the later one's work with it.
// Closing the last open scope makes the step; a scope closing inside another
// hands its changes to the one around it.
void closeScope(const zmapi::IZenmarDocumentPtr& document, int id) {
  UndoRecord* r = recordOf(document, false);
  Scope* found = r ? findScope(r, id) : nullptr;
  if (!found) return;
  const std::size_t depth = static_cast<std::size_t>(found - r->open.data()) + (r->trailing ? 1 : 0);
  bool innermost = found == &r->open.back();
  Scope scope = std::move(*found);
  r->open.erase(r->open.begin() + (found - r->open.data()));
  Document::Changes changes = r->document->closeChanges(depth);
  if (scope.discarded) {
    if (innermost) r->document->rollBack(std::move(changes));
    journal().add({JournalKind::Undo, 0, 0, scope.name + (innermost ? L" discarded" : L" could not be discarded"),
                   r->document->GetName()});
    if (innermost) return;
  }
  if (!r->open.empty()) {
    if (scope.ownStep && innermost && makeStepBeside(document, *r, scope, changes)) return;
    // A scope that closes before a later one keeps its changes in the frame
    // around both; the outermost one's go with the later scope's step.
    if (depth > 0) r->document->mergeChanges(depth - 1, std::move(changes));
    return;
  }
  if (!r->document->differsFrom(changes)) {
    if (r->trailing) r->document->mergeChanges(0, std::move(changes));
    journal().add({JournalKind::Undo, 0, 0, scope.name + L" closed without a change", r->document->GetName()});
    return;
  }
  int number = ++stepNumbers();
  pushStep(*r, {number, std::move(changes), std::nullopt});
  r->undone.clear();
  journal().add(
      {JournalKind::Undo, number, 0, scope.name + L" closed: step " + std::to_wstring(number), r->document->GetName()});
  zmEvent::host::raiseDocumentChanged(document);
}

}  // namespace

Undo3DHelper::Undo3DHelper(const zmapi::IZenmarDocument3DPtr& document, bool processScope)
    : Undo3DHelper(document, processScope, false) {}

Undo3DHelper::Undo3DHelper(const zmapi::IZenmarDocument3DPtr& document, bool processScope, bool ownStep)
    : m_document(document),
      m_scope(openScope(m_document, processScope ? L"process undo scope" : L"undo scope", ownStep)) {}

Undo3DHelper::Undo3DHelper(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& drawing)
    : m_document(drawing), m_scope(openScope(m_document, L"undo scope", false)) {}

Undo3DHelper::~Undo3DHelper() {
  closeScope(m_document, m_scope);
}

void Undo3DHelper::discard() {
  UndoRecord* r = recordOf(m_document, false);
  if (Scope* scope = r ? findScope(r, m_scope) : nullptr) scope->discarded = true;
}

int Undo3DHelper::stepCount(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  return r ? static_cast<int>(r->steps.size()) : 0;
}

int Undo3DHelper::openScopeCount(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  return r ? static_cast<int>(r->open.size()) : 0;
}

bool Undo3DHelper::undo(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  if (refused(r, !r || r->steps.empty(), L"undo")) return false;
  Step step = std::move(r->steps.back());
  r->steps.pop_back();
  // What changed outside any scope since the step (the navigator's layout
  // kept in the document's storage) goes back with it, and comes again with
  // its redo: the state kept for the redo is taken before either is undone.
  if (r->trailing) step.before.before.merge(r->document->closeChanges(0).before);
  r->trailing = false;
  Document::Changes done = r->document->stateOf(step.before);
  std::set<std::wstring> records = recordsChanged(step.before.storage, done.storage);
  r->document->rollBack(std::move(step.before));
  r->undone.push_back({step.number, std::move(done), std::nullopt, std::move(records)});
  if (!r->steps.empty()) {
    Step& previous = r->steps.back();
    if (previous.after)
      r->document->resumeChanges(std::move(*previous.after));
    else
      r->document->openChanges();
    previous.after.reset();
    r->trailing = true;
  }
  journal().add({JournalKind::Undo, step.number, 0, L"step " + std::to_wstring(step.number) + L" undone",
                 r->document->GetName()});
  zmEvent::host::raiseDocumentChanged(document);
  return true;
}

bool Undo3DHelper::redo(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  if (refused(r, !r || r->undone.empty(), L"redo")) return false;
  Step step = std::move(r->undone.back());
  r->undone.pop_back();
  Document::Changes before = r->document->stateOf(step.before);
  // Records written since the undo (the navigator's layout, kept as it
  // closed) stay: the redo puts back only the records its step changed.
  std::map<std::wstring, std::wstring> storage = before.storage;
  for (const std::wstring& name : step.records) {
    auto done = step.before.storage.find(name);
    if (done == step.before.storage.end())
      storage.erase(name);
    else
      storage[name] = done->second;
  }
  step.before.storage = std::move(storage);
  r->document->rollBack(std::move(step.before));
  pushStep(*r, {step.number, std::move(before), std::nullopt});
  journal().add({JournalKind::Undo, step.number, 0, L"step " + std::to_wstring(step.number) + L" redone",
                 r->document->GetName()});
  zmEvent::host::raiseDocumentChanged(document);
  return true;
}

bool Undo3DHelper::forget(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  if (r && !r->open.empty()) return false;
  if (r) {
    if (r->trailing) r->document->closeChanges(0);
    records().erase(r->document.get());
  }
  // The steps of a document closed since go too: nothing can undo them any
  // more, and kept they would go on counting in the numbers of the next.
  std::erase_if(records(), [](const auto& entry) { return !entry.first->isOpen(); });
  if (std::ranges::all_of(records(),
                          [](const auto& entry) { return entry.second.steps.empty() && entry.second.undone.empty(); }))
    stepNumbers() = 0;
  return true;
}

Undo3DQueueHelper::Undo3DQueueHelper(const zmapi::IZenmarDocument3DPtr& document)
    : m_document(document), m_scope(openScope(m_document, L"queue undo scope")) {}

Undo3DQueueHelper::~Undo3DQueueHelper() {
  closeScope(m_document, m_scope);
}
