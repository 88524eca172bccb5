/*
 * Keeps a first-in, first-out queue of message box answers and a clock that can be held at a set
 * text, both in one object shared by the whole process.
 */
#include "Dialogs.h"

#include <ctime>

#include <fmt/chrono.h>
#include <fmt/xchar.h>

namespace zmapi::host {

std::optional<zmMessageButtonEnum> DialogAnswers::takeMessage() {
  if (m_messages.empty()) return std::nullopt;
  zmMessageButtonEnum button = m_messages.front();
  m_messages.pop_front();
  return button;
}

void DialogAnswers::clear() {
  // Queued answers and a fixed time would otherwise carry over into the next use of the shared
  // object.
  m_messages.clear();
  m_clock.reset();
}

std::wstring DialogAnswers::now() const {
  if (m_clock) return *m_clock;
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return fmt::format(L"{:%Y-%m-%dT%H:%M:%S}", local);
}

DialogAnswers& dialogs() {
  static DialogAnswers answers;
  return answers;
}

const wchar_t* messageButtonName(zmMessageButtonEnum button) {
  switch (button) {
    case zmButtonOk: return L"Ok";
    case zmButtonCancel: return L"Cancel";
    case zmButtonYes: return L"Yes";
    case zmButtonNo: return L"No";
  }
  return L"?";
}

}  // namespace zmapi::host
