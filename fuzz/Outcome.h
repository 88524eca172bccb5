#pragma once
// What a run of a harness that keeps its host did, for the replay to hold
// one input's outcome run first against its outcome run after the others:
// the journal of the run and the part as the run left it (if still open).
// Undo steps, preview objects and refreshes are numbered from 1 again for
// each run (see PutBack.h), so their numbers are part of the outcome.
// Include it in one harness source only: it defines the replay's hooks.
#include "HostSession.h"
#include "Journal.h"
#include "Text.h"

#include <string>

namespace fuzz {

inline bool keepOutcomes = false;
inline std::string lastOutcome;

// Notes the outcome of the run that just ended, when the replay asks.
inline void noteOutcome(zenmar::Session& session, zmapi::host::Document* part) {
  if (!keepOutcomes) return;
  lastOutcome.clear();
  for (const zmapi::host::JournalEntry& entry : session.journal().entries())
    lastOutcome += zmapi::utf8(zmapi::host::describe(entry)) + "\n";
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
