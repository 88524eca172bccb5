// zenmar: the command-line host. It makes a host application with a new
// part document, loads the module through its entry points, plays a script
// of user actions and prints what the host shows, then unloads the module.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "Text.h"

#include <QApplication>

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
void printEntry(const zmapi::host::JournalEntry& entry) {
  std::wstring text = zmapi::host::describe(entry);
  for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 1))
    text.insert(at + 1, L"    ");
  std::wcout << L"  " << text << L"\n";
}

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

// A crash is told on standard error; wide output is written as UTF-8.
void prepareProcess() {
  std::signal(SIGSEGV, onCrash);
  std::signal(SIGABRT, onCrash);
  std::signal(SIGFPE, onCrash);
  std::signal(SIGBUS, onCrash);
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

  zenmar::Session session;
  session.journal().setListener([](const zmapi::host::JournalEntry& e) { printEntry(e); });
  session.newDocument(zmapi::zmDocumentPart, L"Part1");
  if (!session.loadModule(command.module)) {
    std::wcout << L"zenmar: the module " << zmapi::wide(command.module) << L" could not be loaded\n";
    std::wcout.flush();
    return 1;
  }

  zenmar::ScriptPlayer player(session, std::wcout, out);
  bool ok = player.play(command.script);
  session.unloadModule();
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
