#pragma once
// The verbs of the script player: each verb is a handler in a table, added
// by the file that implements it, so that a new verb is one more entry:
//
//   namespace {
//   bool hello(zenmar::Step& step) {
//     if (step.size() != 1) return step.fail(L"hello needs a name.");
//     step.print(L"hello " + step.arg(0));
//     return true;
//   }
//   const bool added = zenmar::addVerbs({
//       {L"hello", L"hello NAME", hello},
//   });
//   }  // namespace
//
// A verb's name is one word ("pick") or two ("show panel"); a step takes
// the longest name that its first words match. The handler answers false
// through Step::fail when the step cannot be done; the player also stops
// at a step after which the host's journal shows a refused action or an
// error message (see ScriptPlayer.h).
#include "HostSession.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zenmar {

class ScriptPlayer;

// One step of a script, as its handler sees it: the words after the verb,
// the session to act on, and where to print.
class Step {
public:
  Step(ScriptPlayer& player, std::wstring line, std::vector<std::wstring> args, std::wstring restOfLine);

  Session& session() const;
  std::wostream& out() const;
  ScriptPlayer& player() const { return m_player; }
  // The whole step as written.
  const std::wstring& line() const { return m_line; }

  // The words after the verb.
  const std::vector<std::wstring>& args() const { return m_args; }
  std::size_t size() const { return m_args.size(); }
  // The argument at `i`, or an empty text when there is none.
  const std::wstring& arg(std::size_t i) const;
  // The text from the argument at `i` to the end of the line, inner spaces
  // kept (a name such as "Panel outline").
  std::wstring rest(std::size_t i = 0) const;
  // The same text read as a name: without its quotes when it is written in
  // quotes ("Panel outline" and Panel outline name the same object).
  std::wstring name(std::size_t i = 0) const;
  // The argument at `i` read whole as a number; false when it is missing or
  // no number.
  bool intArg(std::size_t i, int& value) const;
  bool numberArg(std::size_t i, double& value) const;

  // A file the script reads: the working folder first, then the work
  // folder, then the script's own folder.
  std::filesystem::path input(const std::wstring& name) const;
  // Where `input` looks for a relative name, in its order, each with what
  // the folder is to the user ("the working folder", ...).
  std::vector<std::pair<std::wstring, std::filesystem::path>> inputFolders() const;
  // Why `name` was not found: the folders `input` looked in, each named.
  std::wstring notFoundIn(const std::wstring& name) const;
  // A file the script writes: into the work folder.
  std::filesystem::path output(const std::wstring& name) const;

  // Prints lines of what the host shows, indented under the step.
  void print(const std::wstring& line) const;
  void print(const std::vector<std::wstring>& lines) const;

  // The step failed: the player reports `why` with the line. Answers false.
  bool fail(std::wstring why);
  const std::wstring& failure() const { return m_failure; }

private:
  ScriptPlayer& m_player;
  std::wstring m_line;
  std::vector<std::wstring> m_args;
  std::wstring m_restOfLine;
  std::wstring m_failure;
};

using VerbHandler = std::function<bool(Step&)>;

struct Verb {
  std::wstring name;   // "pick", "show panel"
  std::wstring usage;  // "pick NAME", shown when the verb is unknown
  VerbHandler handler;
};

// Adds verbs to the table; a name given twice is a programming error
// (the program stops at start-up). Answers true, for a static initialiser.
bool addVerbs(std::initializer_list<Verb> verbs);
// The verb whose name the first words of `words` match (the longest one),
// and how many words its name has; null when there is none.
const Verb* findVerb(const std::vector<std::wstring>& words, std::size_t& nameWords);
// Every verb, by name.
std::vector<const Verb*> allVerbs();
// How `expect`, which the player reads itself, is written.
extern const wchar_t* const kExpectUsage;
// Every action a script may use with its arguments, one a line, by name:
// the verb table's usages and `expect`. What `zenmar help` prints.
std::vector<std::wstring> actionList();

// Whether a journal entry shows that a step did not do what it said: a
// refused action, or an error message to the user.
bool showsFailure(const zmapi::host::JournalEntry& e);

// Reading numbers and words of a step, shared by the verbs.
std::vector<std::wstring> splitWords(const std::wstring& line);
// Its first `most` words alone (fewer when it has fewer).
std::vector<std::wstring> firstWords(const std::wstring& line, std::size_t most);
bool parseInt(const std::wstring& text, int& value);
bool parseNumber(const std::wstring& text, double& value);
// A word of a step, where a text in double quotes is one word (a caption
// or a name with spaces), taken without its quotes.
struct Word {
  std::wstring text;
  bool quoted = false;
  std::size_t end = 0;  // where the word ends in the text it was read from
};
// The words of `text`; false when a closing quote is missing.
bool quotedWords(const std::wstring& text, std::vector<Word>& words);
// A text wholly in double quotes without them ("" gives an empty text); any
// other text as it is.
std::wstring unquoted(const std::wstring& text);
// A value that ends a step (set, settings set, navigator edit): one written
// in quotes is the text inside them ("" an empty one, spaces kept), and
// nothing may follow its closing quote; any other value is taken as written,
// inner spaces and quotes kept. Fails the step when the quotes do not close
// or words follow them.
bool quotedValue(Step& step, std::wstring& value);
// A control or a button as a caption names it.
struct Captioned {
  int id = 0;
  std::wstring caption;
  bool shown = true;
};
// The one of `candidates` captioned `caption`: the one on show, or else
// the first hidden one (which then refuses what is asked of it); none, with
// `why`, when two on show carry it or none does. `what` names the kind in
// the message ("control", "button").
std::optional<int> chooseCaptioned(const std::wstring& caption, const std::vector<Captioned>& candidates,
                                   const std::wstring& what, std::wstring& why);
// The running process's panel control a word names: its id, or its caption
// (see ProcessVerbs.cpp); false (the step failed, saying why) when none does
// or two on show do.
bool controlNamed(Step& step, const Word& word, int& id);
// The rest of a line after its first `count` words, inner spaces kept.
std::wstring restAfter(const std::wstring& line, std::size_t count);
// The kinds of objects a script makes (point, lcs, curve, ...), by name.
const std::map<std::wstring, int>& objectKinds();

// The module's window whose "Uid" property is `uid`, shown or not; null
// when there is none.
QWidget* moduleWindow(const char* uid);
// Saves a PNG of `window`, as the screen shows it once the layouts the last
// steps asked for are done, into the work folder as `name`.
bool saveScreenshot(Step& step, QWidget* window, const std::wstring& name);

}  // namespace zenmar
