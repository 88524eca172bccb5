// zenmar: the command-line host. It makes a host application with a new
// part document, loads the module through its entry points, plays a script
// of user actions and prints what the host shows, then unloads the module.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "Text.h"

#include <QApplication>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void onCrash(int signal) {
  const char message[] = "zenmar: the program crashed while playing the script\n";
  ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
  (void)written;
  _exit(128 + signal);
}

const char* const kUsage =
    "usage: zenmar play SCRIPT [--module FILE] [--out FOLDER]\n"
    "       zenmar help\n"
    "       zenmar --version\n"
    "  Plays SCRIPT (one user action a line) on a new part document with\n"
    "  the module loaded, printing what the host shows. It stops at the\n"
    "  first step that failed or took no effect, names it and exits 1.\n"
    "  FOLDER receives the documents the script saves and is kept; without\n"
    "  it they go to a new temporary folder, removed at exit.\n";

// Wrong arguments: the usage on standard error.
int usage() {
  std::cerr << kUsage << "Run zenmar help for the actions a script may use.\n";
  return 2;
}

// Asked for: the usage and every action a script may use, on standard output.
int help() {
  std::cout << kUsage
            << "\nA script's actions, one a line (blank lines and lines starting with #\n"
               "are skipped; a step meant to fail is followed by an expect step):\n";
  for (const std::wstring& line : zenmar::actionList()) std::cout << "  " << zmapi::utf8(line) << "\n";
  return 0;
}

// Asked for: the host's and the module's version, on standard output.
int version() {
  std::cout << "zenmar " TORVELA_VERSION " (Torvela " TORVELA_VERSION ")\n";
  return 0;
}

// The folder the desktop keeps per-user run-time files in; Qt warns on
// every start when it is not set, so the host makes its own, as a login does.
void setRuntimeFolder() {
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  const std::string folder = "/tmp/runtime-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || info.st_uid != getuid() || (info.st_mode & 0777) != 0700) return;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// One journal entry, indented under the step that made it; a text of several
// lines (the cursor text, an information window) keeps each of its lines
// indented under the entry's first.
void printLine(std::wstring text) {
  for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 1))
    text.insert(at + 1, L"    ");
  std::wcout << L"  " << text << L"\n";
}

// Prints the journal as a designer reads it: a run of alike entries that
// say nothing one by one (preview objects made, property descriptions
// registered) is told as one line with their count, and so is a list of
// preview objects deleted; a deletion of nothing is not told.
class JournalPrinter {
public:
  void print(const zmapi::host::JournalEntry& e) {
    using zmapi::host::JournalKind;
    const std::wstring run = runOf(e);
    if (run != m_run) flush();
    if (!run.empty()) {
      m_run = run;
      ++m_count;
      if (e.kind == JournalKind::Property) m_library = std::filesystem::path(e.detail).filename().wstring();
      return;
    }
    if (e.kind == JournalKind::Preview && e.text.rfind(kDeleted, 0) == 0) {
      const std::wstring ids = e.text.substr(std::wcslen(kDeleted));
      if (ids.empty()) return;
      const std::size_t count = 1 + static_cast<std::size_t>(std::count(ids.begin(), ids.end(), L','));
      printLine(fmt::format(L"[preview] {} object{} deleted", count, count == 1 ? L"" : L"s"));
      return;
    }
    if (e.kind == JournalKind::Process && e.text.rfind(L"tool bar ", 0) == 0) return;
    printLine(inWords(e));
  }

  void flush() {
    if (m_count == 0) return;
    const bool many = m_count > 1;
    if (m_run == L"object made" || m_run == L"text made")
      printLine(fmt::format(L"[preview] {} {}{} made", m_count, m_run == L"text made" ? L"text" : L"object",
                            many ? L"s" : L""));
    else
      printLine(fmt::format(L"[property] {} property description{} of the module registered ({})", m_count,
                            many ? L"s" : L"", m_library));
    m_run.clear();
    m_count = 0;
  }

private:
  static constexpr const wchar_t* kDeleted = L"objects deleted: ";

  // The run an entry belongs to, or empty for an entry printed alone.
  static std::wstring runOf(const zmapi::host::JournalEntry& e) {
    using zmapi::host::JournalKind;
    if (e.kind == JournalKind::Preview && (e.text == L"object made" || e.text == L"text made")) return e.text;
    if (e.kind == JournalKind::Property && e.text.rfind(L"description ", 0) == 0 &&
        e.text.size() > 11 && e.text.ends_with(L" registered"))
      return L"description registered";
    return {};
  }

  // An entry as a designer reads it: the id only where a script names it
  // (a message or balloon for `expect`, a command for `run`, a panel control),
  // a message's type in words, counts for lists of preview objects.
  static std::wstring inWords(const zmapi::host::JournalEntry& e) {
    using zmapi::host::JournalKind;
    const std::string_view kind = zmapi::host::journalKindName(e.kind);
    std::wstring line = L"[" + std::wstring(kind.begin(), kind.end()) + L"]";
    const bool named = e.kind == JournalKind::Message || e.kind == JournalKind::Balloon ||
                       e.kind == JournalKind::Command || e.kind == JournalKind::Panel;
    if (named && e.id != 0) line += fmt::format(L" #{}", e.id);
    std::wstring text = e.text;
    if (e.kind == JournalKind::Message || e.kind == JournalKind::Balloon) {
      switch (e.type) {
        case zmapi::zmMessageError: text = L"error: " + text; break;
        case zmapi::zmMessageWarning: text = L"warning: " + text; break;
        case zmapi::zmMessageQuestion: text = L"question: " + text; break;
        case zmapi::zmMessageInformation: text = L"information: " + text; break;
        default: break;
      }
    }
    if (e.kind == JournalKind::Highlight) {
      const std::size_t at = text.find(L" (kind ");
      const std::size_t close = at == std::wstring::npos ? at : text.find(L')', at);
      if (close != std::wstring::npos) text.erase(at, close + 1 - at);
    }
    for (const wchar_t* shownOrHidden : {L"shown", L"hidden"}) {
      const std::wstring head = std::wstring(shownOrHidden) + L": ";
      if (e.kind != JournalKind::Preview || text.rfind(head, 0) != 0) continue;
      const std::wstring ids = text.substr(head.size());
      const std::size_t count = ids.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(ids.begin(), ids.end(), L' '));
      text = fmt::format(L"{} object{} {}", count, count == 1 ? L"" : L"s", shownOrHidden);
    }
    if (e.kind == JournalKind::Process) text = buttonInWords(text);
    if (!text.empty()) line += L" " + text;
    // A folder's detail is the key the module finds it by, no name.
    if (!e.detail.empty() && !(e.kind == JournalKind::Folder && e.detail.front() == L'{'))
      line += L" | " + e.detail;
    return line;
  }

  // A panel button pressed, by what it does where the script language
  // names it (press N).
  static std::wstring buttonInWords(const std::wstring& text) {
    static const std::pair<const wchar_t*, const wchar_t*> kButtons[] = {
        {L"button 1", L"Enter pressed"}, {L"button 2", L"Esc pressed"},
        {L"button 8", L"help pressed"},  {L"button 9", L"copy properties pressed"}};
    for (const auto& [button, words] : kButtons)
      if (text == button) return words;
    return text;
  }

  std::wstring m_run;
  std::size_t m_count = 0;
  std::wstring m_library;
};

// The command line's play: the script, the module to load and the folder of
// the documents the script saves (none: a new temporary one).
struct PlayCommand {
  std::filesystem::path script;
  std::filesystem::path module = zenmar::Session::defaultModulePath();
  std::filesystem::path out;
};

std::optional<PlayCommand> playCommandOf(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "play") != 0) return std::nullopt;
  PlayCommand command;
  command.script = argv[2];
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc)
      command.module = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      command.out = argv[++i];
    else
      return std::nullopt;
  }
  return command;
}

// Wide output written to standard output as UTF-8 through the host's one
// conversion, whatever the locale: a character no encoder takes (a lone
// surrogate in a damaged name) is written as U+FFFD, where a stream's own
// conversion would fail on it and write nothing more for good.
class Utf8Output final : public std::wstreambuf {
public:
  ~Utf8Output() override { flushText(); }

protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    m_text += traits_type::to_char_type(c);
    if (m_text.size() >= 4096) flushText();
    return c;
  }
  std::streamsize xsputn(const wchar_t* text, std::streamsize count) override {
    m_text.append(text, static_cast<std::size_t>(count));
    if (m_text.size() >= 4096) flushText();
    return count;
  }
  int sync() override { return flushText() ? 0 : -1; }

private:
  bool flushText() {
    const std::string bytes = zmapi::utf8(m_text);
    m_text.clear();
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
  }
  std::wstring m_text;
};

// A crash is told on standard error; wide output is written as UTF-8. A
// write past the file-size limit fails with its reason ("File too large")
// like a full disk, and the writer says so and keeps the old file, instead
// of the signal ending the host with every open document.
void prepareProcess() {
  std::signal(SIGSEGV, onCrash);
  std::signal(SIGABRT, onCrash);
  std::signal(SIGFPE, onCrash);
  std::signal(SIGBUS, onCrash);
  std::signal(SIGXFSZ, SIG_IGN);
  std::setlocale(LC_ALL, "C.UTF-8");
  // Kept to the end of the process: the standard streams are flushed after
  // every static object is gone.
  static Utf8Output* const output = new Utf8Output;
  std::wcout.rdbuf(output);
}

// Plays the script in a new host session with the module loaded: 0 when it
// ran to its end, 1 when it stopped or the module could not be loaded.
int play(const PlayCommand& command, const std::filesystem::path& out, char* program) {
  // The host owns the Qt application; without a display it draws offscreen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setRuntimeFolder();
  int qtArgc = 1;
  char* qtArgv[] = {program, nullptr};
  QApplication application(qtArgc, qtArgv);
  zenmar::registerHostIconFonts();

  JournalPrinter printer;  // outlives the session, whose journal it prints
  zenmar::Session session;
  // A panel button pressed is told by its caption, as the panel shows it.
  session.journal().setListener([&printer, &session](const zmapi::host::JournalEntry& e) {
    if (e.kind != zmapi::host::JournalKind::Panel || e.type == 0) {
      printer.print(e);
      return;
    }
    const std::wstring pressed = fmt::format(L"command {}", e.type);
    if (e.text.ends_with(pressed)) {
      const std::wstring caption = e.type == zmapi::zmListItemDelete ? L"delete" : session.moduleText(e.type);
      if (!caption.empty()) {
        zmapi::host::JournalEntry named = e;
        named.text.replace(named.text.size() - pressed.size(), pressed.size(), L"button \"" + caption + L"\"");
        printer.print(named);
        return;
      }
    }
    printer.print(e);
  });
  session.newDocument(zmapi::zmDocumentPart, L"Part1");
  if (!session.loadModule(command.module)) {
    printer.flush();
    std::wcout << L"zenmar: the module " << zmapi::wide(command.module) << L" could not be loaded\n";
    std::wcout.flush();
    return 1;
  }

  zenmar::ScriptPlayer player(session, std::wcout, out);
  player.setJournalFlush([&printer] { printer.flush(); });
  bool ok = player.play(command.script);
  session.unloadModule();
  printer.flush();
  session.journal().setListener({});
  if (ok)
    std::wcout << L"zenmar: the script ran to its end\n";
  else
    std::wcout << L"zenmar: the script stopped: " << player.failure() << L"\n";
  std::wcout.flush();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 &&
      (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return help();
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "version") == 0)) return version();
  const std::optional<PlayCommand> command = playCommandOf(argc, argv);
  if (!command) return usage();
  prepareProcess();

  // The work folder made here goes at exit; one the user named stays.
  std::filesystem::path madeFolder;
  struct RemoveAtExit {
    std::filesystem::path& folder;
    ~RemoveAtExit() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
  } removeAtExit{madeFolder};

  try {
    std::filesystem::path out = command->out;
    if (out.empty()) {
      char pattern[] = "/tmp/zenmar-XXXXXX";
      if (!mkdtemp(pattern)) {
        std::cerr << "zenmar: no work folder could be made in /tmp\n";
        return 2;
      }
      out = madeFolder = pattern;
    }
    std::filesystem::create_directories(out);
    std::wcout << L"zenmar: documents are saved in " << zmapi::wide(out)
               << (madeFolder.empty() ? L"" : L" (removed at exit)") << L"\n";
    return play(*command, out, argv[0]);
  } catch (const std::exception& e) {
    std::cerr << "zenmar: " << e.what() << "\n";
    return 1;
  }
}
