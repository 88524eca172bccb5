#include "Undo3DHelper.h"

#include "Host.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <map>
#include <vector>

namespace {

using zmapi::host::Document;
using zmapi::host::journal;
using zmapi::host::JournalKind;

struct Step {
  int number;
  std::string before;  // the document as it was when the step began
};

// One open scope: the document as it was when the scope opened, and whether
// its own changes are to be thrown away when it closes.
struct Scope {
  int id;
  std::string before;
  std::wstring name;
  bool discarded = false;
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
};

int& stepNumbers() {
  static int last = 0;
  return last;
}

std::map<Document*, UndoRecord>& records() {
  static std::map<Document*, UndoRecord> all;
  return all;
}

UndoRecord* recordOf(const zmapi::IZenmarDocumentPtr& document, bool make) {
  Document* doc = zmapi::host::documentOf(document);
  if (!doc) return nullptr;
  auto it = records().find(doc);
  if (it != records().end()) return &it->second;
  if (!make) return nullptr;
  UndoRecord& r = records()[doc];
  r.document = zmapi::SmartPtr<Document>(doc);
  return &r;
}

// Opens a scope and answers its id, or 0.
int openScope(const zmapi::IZenmarDocumentPtr& document, const wchar_t* name) {
  UndoRecord* r = recordOf(document, true);
  if (!r) return 0;
  int id = nextScopeId();
  r->open.push_back({id, r->document->snapshot(), name, false});
  if (r->open.size() == 1)
    journal().add({JournalKind::Undo, 0, 0, fmt::format(L"{} opened", name), r->document->GetName()});
  return id;
}

Scope* findScope(UndoRecord* r, int id) {
  for (Scope& scope : r->open)
    if (scope.id == id) return &scope;
  return nullptr;
}

// Closes a scope. A discarded scope puts the document back as it was when
// that scope opened, and only that scope: the scopes around it keep their own
// changes. A scope that closes while a later one is still open (two
// processes overlapping) cannot be told apart from the later one's changes,
// so its discard is refused rather than take the later one's work with it.
// Closing the last open scope makes the step.
void closeScope(const zmapi::IZenmarDocumentPtr& document, int id) {
  UndoRecord* r = recordOf(document, false);
  Scope* found = r ? findScope(r, id) : nullptr;
  if (!found) return;
  bool innermost = found == &r->open.back();
  Scope scope = std::move(*found);
  r->open.erase(r->open.begin() + (found - r->open.data()));
  if (scope.discarded) {
    bool restored = innermost && (r->document->snapshot() == scope.before || r->document->restore(scope.before));
    journal().add({JournalKind::Undo, 0, 0, scope.name + (restored ? L" discarded" : L" could not be discarded"),
                   r->document->GetName()});
    if (restored && r->open.empty()) return;
  }
  if (!r->open.empty()) return;
  if (r->document->snapshot() == scope.before) {
    journal().add({JournalKind::Undo, 0, 0, scope.name + L" closed without a change", r->document->GetName()});
    return;
  }
  int number = ++stepNumbers();
  r->steps.push_back({number, std::move(scope.before)});
  journal().add({JournalKind::Undo, number, 0, fmt::format(L"{} closed: step {}", scope.name, number), r->document->GetName()});
}

}  // namespace

Undo3DHelper::Undo3DHelper(const zmapi::IZenmarDocument3DPtr& document, bool processScope)
    : m_document(document), m_scope(openScope(m_document, processScope ? L"process undo scope" : L"undo scope")) {}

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
  if (!r || r->steps.empty()) {
    journal().add({JournalKind::Undo, 0, 0, L"nothing to undo", L"", true});
    return false;
  }
  if (!r->open.empty()) {
    journal().add({JournalKind::Undo, 0, 0, L"undo refused: a step is still open", r->document->GetName(), true});
    return false;
  }
  Step step = std::move(r->steps.back());
  r->steps.pop_back();
  if (!r->document->restore(step.before)) {
    journal().add({JournalKind::Undo, step.number, 0, L"undo failed: the step could not be restored", r->document->GetName(), true});
    return false;
  }
  journal().add({JournalKind::Undo, step.number, 0, fmt::format(L"step {} undone", step.number), r->document->GetName()});
  return true;
}

Undo3DQueueHelper::Undo3DQueueHelper(const zmapi::IZenmarDocument3DPtr& document)
    : m_document(document), m_scope(openScope(m_document, L"queue undo scope")) {}

Undo3DQueueHelper::~Undo3DQueueHelper() {
  closeScope(m_document, m_scope);
}
