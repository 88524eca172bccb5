#pragma once
// What the harnesses that play script steps share: a Qt application and a
// host session with the module loaded, kept for every run, and a work folder
// in the temporary directory removed at exit. Include it in one harness
// source only: it defines libFuzzer's set-up and the replay's tear-down.
#include "HostSession.h"
#include "ScriptPlayer.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct World {
  zenmar::Session session;
  std::filesystem::path work;
  explicit World(const std::string& name)
      : work(std::filesystem::temp_directory_path() / ("fuzz-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(work);
    static const std::filesystem::path made = work;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    if (!session.loadModule(zenmar::Session::defaultModulePath())) std::abort();
  }
};

// The application and the host live for every run; libFuzzer ends the
// process without letting them go, a replay lets them go in order.
QApplication* application = nullptr;
World* world = nullptr;

// The world of this harness, made on the first run; the journal is cleared
// and the example wing panel opened for each run.
World& startRun(const std::string& name) {
  if (!world) world = new World(name);
  world->session.journal().clear();
  if (!world->session.openDocument(std::filesystem::path(TORVELA_EXAMPLES_DIR) / "wing-panel.hpx")) std::abort();
  return *world;
}

// Ends whatever the steps started and closes every document and window.
void endRun() {
  if (zmapi::host::ProcessHost* processes = world->session.processes()) processes->endAll();
  QApplication::closeAllWindows();
  QApplication::processEvents();
  while (world->session.activeDocument()) world->session.closeDocument();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  application = new QApplication(*argc, *argv);
  return 0;
}

extern "C" void TorvelaFuzzerTearDown() {
  delete world;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete application;
}
