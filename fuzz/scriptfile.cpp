// Any bytes as a script file, read and played as `zenmar play` does, with no
// module loaded and no document open: the reader (lines, comments, blanks,
// trimming, text that is no UTF-8) rather than the steps, which the script
// harness plays on a part. A file whose steps reach files (FileSteps.h) is
// left out. A script that fails says why; a failure of a step names its
// line as the file numbers it and the step as the line holds it, trimmed;
// a file with no step is said to hold none.
#include "FileSteps.h"
#include "HostSession.h"
#include "Journal.h"
#include "ScriptPlayer.h"
#include "Text.h"
#include "WorkFolder.h"

#include "QtHost.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

zenmar::Session* session = nullptr;

// The file's lines as the player numbers them (from 1), trimmed of blanks
// at both ends and the first of a byte order mark; a blank or comment line
// is empty.
std::vector<std::wstring> stepsOf(std::string_view bytes) {
  std::vector<std::wstring> lines;
  std::istringstream in{std::string(bytes)};
  for (std::string raw; std::getline(in, raw);) {
    std::wstring line = zmapi::wide(raw);
    if (lines.empty() && !line.empty() && line.front() == L'\uFEFF') line.erase(0, 1);
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) line.pop_back();
    const std::size_t first = line.find_first_not_of(L" \t");
    lines.push_back(first == std::wstring::npos || line[first] == L'#' ? std::wstring() : line.substr(first));
  }
  return lines;
}

}  // namespace

void fuzz::letHostGo() {
  delete session;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::wstring> lines = stepsOf(bytes);
  std::size_t steps = 0;
  for (const std::wstring& line : lines) {
    if (fuzz::reachesFiles(line)) return 0;
    steps += !line.empty();
  }
  if (!session) session = new zenmar::Session;
  while (session->activeDocument()) session->closeDocument();
  session->journal().clear();
  const std::filesystem::path& folder = fuzz::workFolder("scriptfile");
  const std::filesystem::path file = folder / "input.script";
  fuzz::writeBytes(file, bytes);

  std::wostringstream out;
  zenmar::ScriptPlayer player(*session, out, folder);
  if (player.play(file)) {
    if (steps == 0 || !player.failure().empty()) std::abort();
    return 0;
  }
  const std::wstring& failure = player.failure();
  if (failure.empty()) std::abort();  // a failed script says why
  if (steps == 0) {
    if (failure != zmapi::wide(file) + L": holds no step") std::abort();
    return 0;
  }
  // "line N: STEP: WHY": line N of the file holds the step.
  if (failure.rfind(L"line ", 0) != 0) return 0;  // a dialog left open is named by its title
  std::size_t end = 5;
  std::size_t number = 0;
  while (end < failure.size() && failure[end] >= L'0' && failure[end] <= L'9' && number < lines.size() + 1)
    number = number * 10 + static_cast<std::size_t>(failure[end++] - L'0');
  if (number == 0 || number > lines.size() || lines[number - 1].empty()) std::abort();
  const std::wstring step = L": " + lines[number - 1] + L": ";
  if (failure.compare(end, step.size(), step) != 0) std::abort();
  return 0;
}
