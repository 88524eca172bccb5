#pragma once
// The user's answers to the host's message boxes, queued ahead by a test or
// a script and taken in order, and the host's clock, which a test or a script may stop at a fixed time so that
// what is written with the time in it can be compared.
#include "Enums.h"
#include "ZmCoreExport.h"

#include <deque>
#include <optional>
#include <string>

namespace zmapi::host {

class ZMCORE_EXPORT DialogAnswers {
public:
  // The button the user presses in the next message box.
  void queueMessage(zmMessageButtonEnum button) { m_messages.push_back(button); }
  // The next queued answer, taken off the queue; none when nothing is queued.
  std::optional<zmMessageButtonEnum> takeMessage();
  std::size_t pending() const { return m_messages.size(); }
  void clear();

  // The host's time as "YYYY-MM-DDTHH:MM:SS": the fixed time when one is
  // set, else the local time now.
  void setClock(std::optional<std::wstring> fixed) { m_clock = std::move(fixed); }
  std::wstring now() const;

private:
  std::deque<zmMessageButtonEnum> m_messages;
  std::optional<std::wstring> m_clock;
};

// The answers of the one host of this process.
ZMCORE_EXPORT DialogAnswers& dialogs();

// The name of a message box's button, as the journal records an answer.
ZMCORE_EXPORT const wchar_t* messageButtonName(zmMessageButtonEnum button);

}  // namespace zmapi::host
