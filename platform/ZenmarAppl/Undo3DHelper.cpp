#include "Undo3DHelper.h"

#include "Host.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <map>
#include <vector>

namespace {

using zmapi::host::Document;
using zmapi::host::journal;

struct Step {
  int number;
  std::string before;  // the document as it was when the step began
};

// The undo record of one document. The document is held so that its address
// is never reused for another document while the record lives.
struct UndoRecord {
  zmapi::SmartPtr<Document> document;
  int depth = 0;
  std::string before;
  std::wstring scopeName;
  bool discarded = false;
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

void openScope(const zmapi::IZenmarDocumentPtr& document, const wchar_t* name) {
  UndoRecord* r = recordOf(document, true);
  if (!r) return;
  if (r->depth++ > 0) return;
  r->before = r->document->snapshot();
  r->scopeName = name;
  r->discarded = false;
  journal().add({"undo", 0, 0, fmt::format(L"{} opened", name), r->document->GetName()});
}

void closeScope(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  if (!r || r->depth == 0 || --r->depth > 0) return;
  std::string before = std::move(r->before);
  if (r->discarded) {
    r->discarded = false;
    bool restored = r->document->snapshot() == before || r->document->restore(before);
    journal().add({"undo", 0, 0, r->scopeName + (restored ? L" discarded" : L" could not be discarded"),
                   r->document->GetName()});
    if (restored) return;
  }
  if (r->document->snapshot() == before) {
    journal().add({"undo", 0, 0, r->scopeName + L" closed without a change", r->document->GetName()});
    return;
  }
  int number = ++stepNumbers();
  r->steps.push_back({number, std::move(before)});
  journal().add({"undo", number, 0, fmt::format(L"{} closed: step {}", r->scopeName, number), r->document->GetName()});
}

}  // namespace

Undo3DHelper::Undo3DHelper(const zmapi::IZenmarDocument3DPtr& document, bool processScope)
    : m_document(document) {
  openScope(m_document, processScope ? L"process undo scope" : L"undo scope");
}

Undo3DHelper::~Undo3DHelper() {
  closeScope(m_document);
}

void Undo3DHelper::discard() {
  if (UndoRecord* r = recordOf(m_document, false); r && r->depth > 0) r->discarded = true;
}

int Undo3DHelper::stepCount(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  return r ? static_cast<int>(r->steps.size()) : 0;
}

int Undo3DHelper::openScopeCount(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  return r ? r->depth : 0;
}

bool Undo3DHelper::undo(const zmapi::IZenmarDocumentPtr& document) {
  UndoRecord* r = recordOf(document, false);
  if (!r || r->steps.empty()) {
    journal().add({"undo", 0, 0, L"nothing to undo", L""});
    return false;
  }
  if (r->depth > 0) {
    journal().add({"undo", 0, 0, L"undo refused: a step is still open", r->document->GetName()});
    return false;
  }
  Step step = std::move(r->steps.back());
  r->steps.pop_back();
  if (!r->document->restore(step.before)) {
    journal().add({"undo", step.number, 0, L"undo failed: the step could not be restored", r->document->GetName()});
    return false;
  }
  journal().add({"undo", step.number, 0, fmt::format(L"step {} undone", step.number), r->document->GetName()});
  return true;
}

Undo3DQueueHelper::Undo3DQueueHelper(const zmapi::IZenmarDocument3DPtr& document) : m_document(document) {
  openScope(m_document, L"queue undo scope");
}

Undo3DQueueHelper::~Undo3DQueueHelper() {
  closeScope(m_document);
}
