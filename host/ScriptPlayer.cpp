/*
 * Reads a script into numbered steps and plays them one by one, finding each step's verb in a
 * table that other files fill at start-up. A verb's handler gets a Step, which holds its words and
 * reaches the session, the output and the folders through the player. After a step, the journal
 * entries it caused are searched for refusals and errors; these stay pending until `expect` steps
 * accept them, or else they stop the script. The position in the step list is shared with the loop
 * that plays steps inside an open modal dialog, so steps can nest.
 */
#include "ScriptPlayer.h"

#include "Text.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <fstream>
#include <limits>
#include <type_traits>
#include <map>
#include <ostream>

namespace zenmar {

using zmapi::host::JournalEntry;
using zmapi::host::JournalKind;

// ---------------------------------------------------------------- words

std::vector<std::wstring> splitWords(const std::wstring& line) {
  return firstWords(line, std::wstring::npos);
}

// Stops after `most` words, so asking for one word does not split the whole line. A blank line
// gives an empty result, which a caller must rule out before taking front().
std::vector<std::wstring> firstWords(const std::wstring& line, std::size_t most) {
  std::vector<std::wstring> result;
  std::size_t at = 0;
  while (result.size() < most && (at = line.find_first_not_of(L" \t", at)) != std::wstring::npos) {
    std::size_t end = line.find_first_of(L" \t", at);
    if (end == std::wstring::npos) end = line.size();
    result.push_back(line.substr(at, end - at));
    at = end;
  }
  return result;
}

// A quote opens a quoted word only at the word's start: a"b is one plain word, while "a b"c gives
// the quoted word a b and then c. With an unclosed quote the result is false and `words` keeps
// those read before it.
bool quotedWords(const std::wstring& text, std::vector<Word>& words) {
  words.clear();
  std::size_t at = 0;
  while ((at = text.find_first_not_of(L" \t", at)) != std::wstring::npos) {
    Word word;
    if (text[at] == L'"') {
      const std::size_t close = text.find(L'"', at + 1);
      if (close == std::wstring::npos) return false;
      word.text = text.substr(at + 1, close - at - 1);
      word.quoted = true;
      at = close + 1;
    } else {
      std::size_t end = text.find_first_of(L" \t", at);
      if (end == std::wstring::npos) end = text.size();
      word.text = text.substr(at, end - at);
      at = end;
    }
    // `end` is the place just past the word, closing quote included, so the text after it can be
    // cut from the original line with its spacing intact.
    word.end = at;
    words.push_back(std::move(word));
  }
  return true;
}

// The second quote must be the last character. Thus "a b" loses its quotes, but "a" "b" stays as
// it is, and so does a lone quote; two quotes with nothing between give an empty text.
std::wstring unquoted(const std::wstring& text) {
  const bool whole = text.size() >= 2 && text.front() == L'"' && text.find(L'"', 1) == text.size() - 1;
  return whole ? text.substr(1, text.size() - 2) : text;
}

// A value that does not begin with a quote passes unchanged, spaces and all. One that does must
// end at its closing quote, blanks aside: "5 mm" becomes 5 mm, while "5 mm" x fails the step.
bool quotedValue(Step& step, std::wstring& value) {
  if (value.empty() || value.front() != L'"') return true;
  const std::size_t close = value.find(L'"', 1);
  if (close == std::wstring::npos) return step.fail(L"the value's closing quote is missing.");
  if (value.find_first_not_of(L" \t", close + 1) != std::wstring::npos)
    return step.fail(L"a value in quotes ends the step: the words after its closing quote are left over.");
  value = value.substr(1, close - 1);
  return true;
}

namespace {

// A whole text read by `convert` (the C library's reader, as std::stoi and
// std::stod call it); false when it is no number, is out of range or has
// more. A step's words are often not numbers (a panel line's second word, a
// mistyped id): they are told from numbers without an exception thrown.
template <class T, class Convert>
bool parseWhole(const std::wstring& text, T& value, Convert convert) {
  const wchar_t* begin = text.c_str();
  wchar_t* end = nullptr;
  // errno is cleared because the C readers set it only on an error, and put back so that a
  // caller's own errno survives the call.
  const int saved = errno;
  errno = 0;
  const auto read = convert(begin, &end);
  const bool outOfRange = errno == ERANGE;
  errno = saved;
  // Nothing was read if `end` did not move, which covers the empty text as well.
  if (end == begin || outOfRange) return false;
  if constexpr (std::is_integral_v<T>) {
    // wcstol reads a long, which may be wider than int. Where long has 64 bits, 3000000000 raises
    // no range error there and is caught here, before the cast could change it.
    if (read < std::numeric_limits<T>::min() || read > std::numeric_limits<T>::max()) return false;
  }
  value = static_cast<T>(read);
  // `value` is already written at this point: "12abc" gives false but leaves 12 behind, so callers
  // must go by the result and not by the value.
  return static_cast<std::size_t>(end - begin) == text.size();
}

}  // namespace

bool parseInt(const std::wstring& text, int& value) {
  return parseWhole(text, value, [](const wchar_t* t, wchar_t** end) { return std::wcstol(t, end, 10); });
}

bool parseNumber(const std::wstring& text, double& value) {
  return parseWhole(text, value, [](const wchar_t* t, wchar_t** end) { return std::wcstod(t, end); });
}

// Skips `count` words and the blanks after them, and keeps the rest exactly as written, inner
// spacing included. For "property Ply  1" a count of 1 gives "Ply  1"; a count of 0 only drops
// leading blanks. With too few words the result is empty.
std::wstring restAfter(const std::wstring& line, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    at = line.find_first_not_of(L" \t", at);
    if (at == std::wstring::npos) return {};
    at = line.find_first_of(L" \t", at);
    if (at == std::wstring::npos) return {};
  }
  std::size_t start = line.find_first_not_of(L" \t", at);
  return start == std::wstring::npos ? std::wstring() : line.substr(start);
}

const std::map<std::wstring, int>& objectKinds() {
  static const std::map<std::wstring, int> kinds = {
      {L"point", zmapi::o3d_point3D},   {L"lcs", zmapi::o3d_localCS},       {L"curve", zmapi::o3d_polyline},
      {L"spline", zmapi::o3d_spline},   {L"contour", zmapi::o3d_Contour3D}, {L"plane", zmapi::o3d_planeXOY},
      {L"face", zmapi::o3d_face},       {L"body", zmapi::o3d_body},
  };
  return kinds;
}

QWidget* moduleWindow(const char* uid) {
  if (!qApp) return nullptr;
  // The module's windows are its dialogs: only windows are asked for the
  // property, not each of the hundreds of widgets inside them.
  const QString wanted = QString::fromLatin1(uid);
  const auto isIt = [&wanted](const QWidget* widget) {
    return widget->isWindow() && widget->property("Uid").toString() == wanted;
  };
  // The module keeps some windows from one opening to the next (its
  // navigator): the one found last is taken while it still is that window,
  // rather than every widget of the application looked over for each step.
  static std::map<QString, QPointer<QWidget>> found;
  // A QPointer turns null when its widget is destroyed, so a remembered window never dangles. The
  // Uid is still compared again, as a living widget's property can change.
  QPointer<QWidget>& last = found[wanted];
  if (last && isIt(last)) return last;
  last = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (isIt(widget)) return last = widget;
  return nullptr;
}

bool saveScreenshot(Step& step, QWidget* window, const std::wstring& name) {
  // A layout done asks its scroll areas to resize their content, which asks
  // for the next round.
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  std::filesystem::path file = step.output(name);
  if (!window->grab().save(QString::fromStdString(file.string()), "PNG"))
    return step.fail(L"the screenshot could not be saved");
  step.print(L"screenshot " + zmapi::wide(file.filename()));
  return true;
}

// ---------------------------------------------------------------- the verb table

namespace {

// The table is a local static because verbs are added by initialisers of namespace-scope constants
// in several files, whose order is not fixed. The first call builds it, whichever file that comes
// from.
std::map<std::wstring, Verb>& verbTable() {
  static std::map<std::wstring, Verb> table;
  return table;
}

}  // namespace

// Returns true only so that a constant can be initialised with the call. A name given twice ends
// the program at once, since emplace would keep the first verb and silently drop the second.
bool addVerbs(std::initializer_list<Verb> verbs) {
  for (const Verb& verb : verbs) {
    if (!verbTable().emplace(verb.name, verb).second) {
      std::fprintf(stderr, "zenmar: the verb %s is added twice\n", zmapi::utf8(verb.name).c_str());
      std::abort();
    }
  }
  return true;
}

// Two words win over one: "show properties Ply" is looked up as "show properties" first, and
// `nameWords` becomes 2. When nothing matches, `nameWords` is left as it was. The pointer stays
// good while later verbs are added, because map nodes do not move.
const Verb* findVerb(const std::vector<std::wstring>& words, std::size_t& nameWords) {
  if (words.size() > 1) {
    // Every step looks for a verb of two words first: its name is joined in
    // a text kept from one step to the next rather than made anew.
    thread_local std::wstring name;
    name.assign(words[0]).append(L" ").append(words[1]);
    auto two = verbTable().find(name);
    if (two != verbTable().end()) {
      nameWords = 2;
      return &two->second;
    }
  }
  auto one = words.empty() ? verbTable().end() : verbTable().find(words[0]);
  if (one == verbTable().end()) return nullptr;
  nameWords = 1;
  return &one->second;
}

std::vector<const Verb*> allVerbs() {
  std::vector<const Verb*> result;
  for (const auto& entry : verbTable()) result.push_back(&entry.second);
  return result;
}

// `expect` is not in the verb table, as playStep deals with it itself, so its usage is kept here
// for the action list and for its own failure message.
const wchar_t* const kExpectUsage = L"expect [no] KIND [ID] | expect refused [KIND]";

std::vector<std::wstring> actionList() {
  std::vector<std::wstring> lines;
  for (const Verb* verb : allVerbs()) lines.push_back(verb->usage);
  lines.emplace_back(kExpectUsage);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// ---------------------------------------------------------------- a step

Step::Step(ScriptPlayer& player, std::wstring line, std::vector<std::wstring> args, std::wstring restOfLine)
    : m_player(player), m_line(std::move(line)), m_args(std::move(args)), m_restOfLine(std::move(restOfLine)) {}

Session& Step::session() const {
  return m_player.session();
}

std::wostream& Step::out() const {
  return m_player.out();
}

// A missing argument gives a shared empty text, so handlers can compare arg(0) without checking
// the size first.
const std::wstring& Step::arg(std::size_t i) const {
  static const std::wstring none;
  return i < m_args.size() ? m_args[i] : none;
}

// Cut from the line as typed rather than joined from the words, so runs of spaces inside a name or
// value survive.
std::wstring Step::rest(std::size_t i) const {
  return restAfter(m_restOfLine, i);
}

std::wstring Step::name(std::size_t i) const {
  return unquoted(rest(i));
}

bool Step::intArg(std::size_t i, int& value) const {
  return i < m_args.size() && parseInt(m_args[i], value);
}

bool Step::numberArg(std::size_t i, double& value) const {
  return i < m_args.size() && parseNumber(m_args[i], value);
}

// The order is the search order of input(), and notFoundIn() names the same folders. Empty paths
// are left out: current_path gives one when it fails, and the script's folder may not be set.
std::vector<std::pair<std::wstring, std::filesystem::path>> Step::inputFolders() const {
  std::error_code error;
  std::vector<std::pair<std::wstring, std::filesystem::path>> folders;
  for (auto [what, folder] : {std::pair<const wchar_t*, std::filesystem::path>{L"the working folder",
                                                                               std::filesystem::current_path(error)},
                              {L"the saved documents", m_player.workFolder()},
                              {L"the script's folder", m_player.scriptFolder()},
                              {L"the example parts", std::filesystem::path(ZENMAR_EXAMPLE_PARTS)}})
    if (!folder.empty()) folders.emplace_back(what, std::move(folder));
  return folders;
}

// The first folder that holds the name wins, so a file in the working folder hides one of the same
// name beside the script. When no folder has it, the path in the script's folder is returned
// although nothing is there; the caller has to find that out and can explain it with notFoundIn().
std::filesystem::path Step::input(const std::wstring& name) const {
  std::filesystem::path p = zmapi::pathOf(name);
  if (p.is_absolute()) return p;
  std::error_code error;
  for (const auto& [what, folder] : inputFolders())
    if (std::filesystem::exists(folder / p, error)) return folder / p;
  return m_player.scriptFolder() / p;
}

std::wstring Step::notFoundIn(const std::wstring& name) const {
  const std::filesystem::path p = zmapi::pathOf(name);
  if (p.is_absolute()) return L"there is no file " + zmapi::wide(p);
  std::wstring why = L"there is no file " + name + L" in ";
  const auto folders = inputFolders();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // Three folders read as "A, B or C": the last one is joined with "or", those between with a
    // comma.
    if (i > 0) why += i + 1 == folders.size() ? L" or " : L", ";
    why += folders[i].first + L" (" + zmapi::wide(folders[i].second) + L")";
  }
  return why;
}

std::filesystem::path Step::output(const std::wstring& name) const {
  return m_player.workFolder() / zmapi::pathOf(name);
}

void Step::print(const std::wstring& line) const {
  out() << L"  " << line << L"\n";
}

void Step::print(const std::vector<std::wstring>& lines) const {
  for (const std::wstring& line : lines) print(line);
}

// Returns false so that a handler can write `return step.fail(...)`. It only stores the reason,
// and a later call replaces it; printing is left to the player.
bool Step::fail(std::wstring why) {
  m_failure = std::move(why);
  return false;
}

// ---------------------------------------------------------------- the player

bool showsFailure(const JournalEntry& e) {
  // An error message counts even when its entry is not marked refused; other messages do not.
  return e.refused || (e.kind == JournalKind::Message && e.type == zmapi::zmMessageError);
}

namespace {

std::wstring reasonOf(const JournalEntry& e) {
  std::wstring why = e.kind == JournalKind::Message ? L"the host showed the error \"" + e.text + L"\"" : e.text;
  if (!e.detail.empty()) why += L" (" + e.detail + L")";
  return why;
}

// Widens char by char without decoding, which suits plain ASCII text only.
std::wstring wide(std::string_view text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

ScriptPlayer::ScriptPlayer(Session& session, std::wostream& out, std::filesystem::path workFolder)
    : m_session(session), m_out(out), m_workFolder(std::move(workFolder)) {}

// Text for the output should go through here, since m_flush, when set, has to run before anything
// more is written.
std::wostream& ScriptPlayer::out() const {
  if (m_flush) m_flush();
  return m_out;
}

// A number of 0 marks a failure that belongs to no line, such as a script that cannot be opened,
// and leaves out the "line N: " prefix.
bool ScriptPlayer::fail(int number, const std::wstring& step, const std::wstring& why) {
  // Joined by hand rather than through a format string parsed anew for
  // every refused step.
  std::wstring failure;
  if (number > 0) failure.append(L"line ").append(std::to_wstring(number)).append(L": ");
  failure.append(step).append(L": ").append(why);
  m_failure = std::move(failure);
  out() << L"  ! " << m_failure << L"\n";
  return false;
}

bool ScriptPlayer::play(const std::filesystem::path& script) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(script, error))
    return fail(0, zmapi::wide(script), std::filesystem::exists(script, error) ? L"is not a file" : L"does not exist");
  std::ifstream in(script);
  if (!in) return fail(0, zmapi::wide(script), L"cannot be read");
  // Made absolute now, so that a later change of the working directory does not move the folder
  // that input files are looked up in.
  m_scriptFolder = std::filesystem::absolute(script, error).parent_path();
  m_steps.clear();
  m_next = 0;
  m_stopped = false;
  std::string raw;
  // `number` counts blank and comment lines too, so a failure names the line as an editor shows
  // it. The whole script is read before its first step is played.
  for (int number = 1; std::getline(in, raw); ++number) {
    std::wstring line = zmapi::wide(raw);
    // The byte order mark some editors begin a UTF-8 file with is no part
    // of its first step.
    if (number == 1 && !line.empty() && line.front() == L'\uFEFF') line.erase(0, 1);
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ' || line.back() == L'\t')) line.pop_back();
    std::size_t first = line.find_first_not_of(L" \t");
    if (first == std::wstring::npos || line[first] == L'#') continue;
    m_steps.emplace_back(number, line.substr(first));
  }
  if (in.bad()) return fail(0, zmapi::wide(script), L"cannot be read to its end");
  if (m_steps.empty()) return fail(0, zmapi::wide(script), L"holds no step");
  // The loop goes by m_next and not by a counter of its own, because one call of playNext may use
  // up several steps when a dialog plays some of them.
  while (m_next < m_steps.size() && !m_stopped)
    if (!playNext()) return false;
  return !m_stopped && finish();
}

bool ScriptPlayer::playNext() {
  // Moved on before the step is played: if the step opens a dialog, playInsideModal must begin
  // with the step after it, not play this one again.
  const std::size_t i = m_next++;
  out() << L"> " << m_steps[i].second << L"\n";
  // A refusal is reported under its own step unless `expect` steps follow.
  const bool expectNext = i + 1 < m_steps.size() && firstWords(m_steps[i + 1].second, 1).front() == L"expect";
  // With an `expect` next, pending refusals are left for it to judge. Otherwise they are reported
  // now. Either kind of failure sets m_stopped, which also ends the loops of outer steps.
  if (step(m_steps[i].second, m_steps[i].first) && !m_stopped && (expectNext || !unexpectedRefusal())) return true;
  m_stopped = true;
  return false;
}

// Must run while the dialog's own loop is active. Once a step hides the dialog it returns, and the
// remaining steps go on in the loop outside. The result of playNext is not needed, as a failure
// shows in m_stopped.
void ScriptPlayer::playInsideModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return;
  while (m_next < m_steps.size() && modal->isVisible() && !m_stopped) playNext();
  if (!modal->isVisible()) return;
  if (!m_stopped) fail(0, modal->windowTitle().toStdWString(), L"the script ended with the dialog open");
  m_stopped = true;
  // Without closing it, the dialog would keep the step that opened it from returning, and a failed
  // script could not end.
  modal->close();
}

bool ScriptPlayer::finish() {
  return !unexpectedRefusal();
}

// Reports only the first pending entry and drops the rest. The failure is put to m_lastStep, the
// step that caused it, which need not be the one about to be played.
bool ScriptPlayer::unexpectedRefusal() {
  if (m_pending.empty()) return false;
  const JournalEntry& e = m_session.journal().entries()[m_pending.front()];
  m_pending.clear();
  fail(m_lastNumber, m_lastStep, reasonOf(e));
  return true;
}

bool ScriptPlayer::step(const std::wstring& line, int number) {
  // A step played from the top ends with the host back in its event loop,
  // where what Qt was asked to delete later goes. A step played inside a
  // dialog's own loop leaves that to the loop's end, as Qt does.
  struct Depth {
    ScriptPlayer& player;
    explicit Depth(ScriptPlayer& p) : player(p) { ++player.m_depth; }
    ~Depth() {
      // Runs on each way out of playStep. With a step inside a dialog the depth goes 1, 2, 1, 0,
      // so the deletion waits for the outermost step.
      if (--player.m_depth == 0) player.m_session.deleteLaterObjects();
    }
  } depth(*this);
  return playStep(line, number);
}

bool ScriptPlayer::playStep(const std::wstring& line, int number) {
  m_failure.clear();
  std::vector<std::wstring> words = splitWords(line);
  if (words.empty()) return true;
  // Handled before the check for pending refusals, which it may accept, and without touching
  // m_lastStepStart: several `expect` steps in a row all ask about the same earlier step.
  if (words[0] == L"expect") {
    words.erase(words.begin());
    Step step(*this, line, std::move(words), restAfter(line, 1));
    return expect(step) || fail(number, line, step.failure());
  }
  if (unexpectedRefusal()) return false;

  const auto& entries = m_session.journal().entries();
  // Entries from this index on belong to the step. `entries` is a reference, so what the handler
  // journals shows up in it later.
  m_lastStepStart = entries.size();
  m_lastStep = line;
  m_lastNumber = number;
  std::size_t nameWords = 0;
  const Verb* verb = findVerb(words, nameWords);
  if (!verb) return fail(number, line, L"no such step (\"" + words[0] + L"\" is no verb of the player)");
  // The step takes the words after the verb's name: moved, not copied.
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(nameWords));
  Step step(*this, line, std::move(words), restAfter(line, nameWords));
  bool done = false;
  // Kept to see afterwards whether a dialog opened by the handler played further steps.
  const std::size_t next = m_next;
  try {
    done = verb->handler(step);
  } catch (const std::exception& e) {
    step.fail(L"the host failed: " + zmapi::wide(e.what()));
  }
  // A handler that returns false without a reason gets its usage line as the message.
  if (!done) return fail(number, line, step.failure().empty() ? L"usage: " + verb->usage : step.failure());
  // Run before the journal is searched, so that entries made by posted events still count as this
  // step's.
  m_session.runPostedEvents();
  // The steps played inside a dialog this one opened answered for themselves.
  if (m_next != next) return !m_stopped;
  for (std::size_t i = m_lastStepStart; i < entries.size(); ++i)
    if (showsFailure(entries[i])) m_pending.push_back(i);
  return true;
}

// Passes when the last step's entries match, or with `no` when none does. `k` skips the word `no`:
// in "expect no KIND 5" it is 1, the kind is word 1 and the id word 2. After `refused` the
// optional word is a kind, not an id.
bool ScriptPlayer::expect(Step& step) {
  const auto& entries = m_session.journal().entries();
  bool negate = step.arg(0) == L"no";
  std::size_t k = negate ? 1 : 0;
  if (step.size() <= k || step.size() > k + 2)
    return step.fail(std::wstring(L"expect needs a journal kind (and an id), or refused: ") + kExpectUsage);
  bool refused = step.arg(k) == L"refused";
  std::optional<JournalKind> kind;
  if (!refused || step.size() > k + 1) {
    std::wstring name = refused ? step.arg(k + 1) : step.arg(k);
    kind = zmapi::host::journalKindNamed(zmapi::utf8(name));
    if (!kind)
      return step.fail(L"the journal has no kind \"" + name + L"\" (kinds: " + wide(zmapi::host::journalKindNames()) + L")");
  }
  int id = 0;
  bool withId = !refused && step.size() > k + 1;
  if (withId && !step.intArg(k + 1, id)) return step.fail(L"expect needs a number after the kind.");
  if (refused && negate) return step.fail(L"a refused step stops the script: expect no refused asks nothing");

  std::vector<std::size_t> matched;
  for (std::size_t i = m_lastStepStart; i < entries.size(); ++i) {
    const JournalEntry& e = entries[i];
    // Without `refused`, `kind` has been set above, so reading it is sound. That form ignores the
    // refused mark, so it can match, and thereby accept, a refused entry of the kind.
    if (refused ? e.refused && (!kind || e.kind == *kind) : e.kind == *kind && (!withId || e.id == id))
      matched.push_back(i);
  }
  // Fails in two cases: nothing matched without `no`, or something matched with it.
  if (matched.empty() != negate)
    return step.fail(negate ? L"the step did what it should not" : L"the step did not do that");
  // What the script expected was meant: the refusal or error is accepted.
  std::erase_if(m_pending, [&](std::size_t i) { return std::ranges::find(matched, i) != matched.end(); });
  return true;
}

}  // namespace zenmar
