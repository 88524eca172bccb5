#pragma once
// What a run of a harness that keeps its host did, for the replay to hold
// one input's outcome run first against its outcome run after the others:
// the journal of the run and the part as the run left it (if still open).
// The numbers of undo steps, preview objects and refreshes count on through
// a process and are left out. Include it in one harness source only: it
// defines the replay's hooks.
#include "HostSession.h"
#include "Journal.h"
#include "Text.h"

#include <regex>
#include <string>

namespace fuzz {

inline bool keepOutcomes = false;
inline std::string lastOutcome;

// Notes the outcome of the run that just ended, when the replay asks.
inline void noteOutcome(zenmar::Session& session, zmapi::host::Document* part) {
  if (!keepOutcomes) return;
  static const std::wregex stepNumber(L"step [0-9]+"), number(L"[0-9]+");
  lastOutcome.clear();
  for (zmapi::host::JournalEntry entry : session.journal().entries()) {
    if (entry.kind == zmapi::host::JournalKind::Undo) {
      entry.id = 0;
      entry.text = std::regex_replace(entry.text, stepNumber, L"step N");
    } else if (entry.kind == zmapi::host::JournalKind::Preview || entry.kind == zmapi::host::JournalKind::Refresh) {
      entry.id = 0;
      entry.text = std::regex_replace(entry.text, number, L"N");
    }
    lastOutcome += zmapi::utf8(zmapi::host::describe(entry)) + "\n";
  }
  // The run may have closed the part.
  for (const auto& document : session.app().documents())
    if (document.get() == part) lastOutcome += part->snapshot();
}

}  // namespace fuzz

extern "C" void TorvelaFuzzerKeepOutcomes() {
  fuzz::keepOutcomes = true;
}

extern "C" const char* TorvelaFuzzerOutcome() {
  return fuzz::lastOutcome.c_str();
}
