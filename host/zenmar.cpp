// zenmar: the command-line host. It makes a host application with a new
// part document, loads the module through its entry points, plays a script
// of user actions and prints what the host shows, then unloads the module.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "Text.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <codecvt>
#include <iostream>
#include <locale>
#include <unistd.h>

namespace {

void onCrash(int signal) {
  const char message[] = "zenmar: the program crashed while playing the script\n";
  ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
  (void)written;
  _exit(128 + signal);
}

int usage() {
  std::cerr << "usage: zenmar play SCRIPT [--module FILE] [--out FOLDER]\n"
               "  Plays SCRIPT (one user action a line) on a new part document with\n"
               "  the module loaded, printing what the host shows. FOLDER receives the\n"
               "  documents the script saves (default: a new temporary folder).\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "play") != 0) return usage();
  std::filesystem::path script = argv[2];
  std::filesystem::path module = zenmar::Session::defaultModulePath();
  std::filesystem::path out;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc)
      module = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      out = argv[++i];
    else
      return usage();
  }
  std::signal(SIGSEGV, onCrash);
  std::signal(SIGABRT, onCrash);
  std::signal(SIGFPE, onCrash);
  std::signal(SIGBUS, onCrash);
  // Wide output is written as UTF-8: the stream needs a UTF-8 locale, or the
  // first character beyond ASCII would silence it for good.
  std::setlocale(LC_ALL, "C.UTF-8");
  std::ios::sync_with_stdio(false);
  try {
    std::wcout.imbue(std::locale("C.UTF-8"));
  } catch (const std::runtime_error&) {
    std::wcout.imbue(std::locale(std::locale::classic(), new std::codecvt_utf8<wchar_t>));
  }

  try {
    if (out.empty()) {
      char pattern[] = "/tmp/zenmar-XXXXXX";
      if (!mkdtemp(pattern)) return 2;
      out = pattern;
    }
    std::filesystem::create_directories(out);
    std::wcout << L"zenmar: documents are saved in " << out.wstring() << L"\n";

    // The host owns the Qt application; without a display it draws offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    zenmar::registerHostIconFonts();

    zenmar::Session session;
    session.journal().setListener(
        [](const zmapi::host::JournalEntry& e) { std::wcout << L"  " << zmapi::host::describe(e) << L"\n"; });
    session.newDocument(zmapi::zmDocumentPart, L"Part1");
    if (!session.loadModule(module)) return 1;

    zenmar::ScriptPlayer player(session, std::wcout, out);
    bool ok = player.play(script);
    session.unloadModule();
    session.journal().setListener({});
    std::wcout << (ok ? L"zenmar: the script ran to its end\n" : L"zenmar: the script stopped at a failed step\n");
    std::wcout.flush();
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "zenmar: " << e.what() << "\n";
    return 1;
  }
}
