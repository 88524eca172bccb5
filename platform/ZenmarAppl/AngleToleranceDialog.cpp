/*
 * Answers the angle tolerance dialog from a first-in, first-out queue: queueAngleToleranceAnswer
 * appends, ShowAngleToleranceDialog takes one answer per call, and clearAngleToleranceAnswers
 * drops those not yet taken. The queue is shared by the whole process, so an answer left over
 * reaches the next call, whoever makes it.
 */
#include "ZenmarAppl.h"

#include "Journal.h"

#include <deque>
#include <optional>
#include <utility>

namespace {

// The answers queued for the dialog, the next one first; an empty answer is
// a cancel.
std::deque<std::optional<std::pair<double, double>>>& answers() {
  static std::deque<std::optional<std::pair<double, double>>> queued;
  return queued;
}

}  // namespace

bool ZenmarAppl::ShowAngleToleranceDialog(double& high, double& low) {
  std::optional<std::pair<double, double>> answer;
  if (!answers().empty()) {
    answer = answers().front();
    answers().pop_front();
  }
  // Journalled before high and low are overwritten, so the last field still shows the values the
  // caller passed in. An empty queue is logged as a cancel.
  zmapi::host::journal().add({zmapi::host::JournalKind::Message, 0, answer ? 1 : 0,
                              answer ? fmt::format(L"angle tolerance {} / {}", answer->first, answer->second)
                                     : std::wstring(L"angle tolerance cancelled"),
                              fmt::format(L"{} / {}", high, low)});
  if (!answer) return false;
  high = answer->first;
  low = answer->second;
  return true;
}

void ZenmarAppl::queueAngleToleranceAnswer(bool confirm, double high, double low) {
  if (confirm)
    answers().emplace_back(std::make_pair(high, low));
  else
    answers().emplace_back(std::nullopt);
}

void ZenmarAppl::clearAngleToleranceAnswers() {
  answers().clear();
}
