#pragma once
// Which script steps reach files. A step's file is in the work folder only
// when its name is relative and stays inside: a name such as /etc/x or ../x
// is the input's own choice, and the chooser's answers (file, browse) let a
// command write where they say. The harnesses that play steps leave these
// out: a fuzzer must not read or write where its input says.
#include "ScriptPlayer.h"

#include <string>
#include <vector>

namespace fuzz {

// The step's words as splitWords gives them.
inline bool reachesFiles(const std::vector<std::wstring>& words) {
  if (words.empty()) return false;
  for (const wchar_t* verb : {L"open", L"save", L"load", L"unload", L"file", L"browse", L"render"})
    if (words[0] == verb) return true;
  if (words.size() < 2) return false;
  if (words[0] == L"navigator")
    for (const wchar_t* verb : {L"screenshot", L"save", L"load"})
      if (words[1] == verb) return true;
  return (words[0] == L"settings" && words[1] == L"screenshot") || (words[0] == L"show" && words[1] == L"file");
}

inline bool reachesFiles(const std::wstring& line) {
  return reachesFiles(zenmar::splitWords(line));
}

}  // namespace fuzz
