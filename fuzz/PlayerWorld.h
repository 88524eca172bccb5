#pragma once
// What the harnesses that play script steps share: a Qt application and a
// host session with the module loaded and the example wing panel open, kept
// for every run, and a work folder in the temporary directory removed at
// exit. Between runs the part is put back as it was opened: every undo step
// the run left is undone, and the state kept in memory at the start is
// restored over whatever the run changed outside undo. Only a run that
// closed the part or opened another costs a fresh open. Include it in one
// harness source only: it defines libFuzzer's set-up and the replay's
// tear-down.
#include "HostSession.h"
#include "Journal.h"
#include "Outcome.h"
#include "PutBack.h"
#include "QtHost.h"
#include "ScriptPlayer.h"
#include "WorkFolder.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct World {
  zenmar::Session session;
  std::filesystem::path work;
  std::filesystem::path part = std::filesystem::path(TORVELA_EXAMPLES_DIR) / "wing-panel.hpx";
  zmapi::host::Document* document = nullptr;
  zmapi::host::Document::Kept original;

  explicit World(const std::string& name) : work(fuzz::workFolder(name)) {
    if (!session.loadModule(zenmar::Session::defaultModulePath())) std::abort();
    open();
    // The module keeps its navigator from its first opening on: every run
    // finds it made, the first as well.
    session.runCommand(4);
    if (!fuzz::putBack(session, document, original)) std::abort();
  }
  void open() {
    document = session.openDocument(part);
    if (!document) std::abort();
    original = document->keep();
  }
};

// The host lives for every run (QtHost.h).
World* world = nullptr;

// The world of this harness, made on the first run; the journal is cleared
// for each run.
World& startRun(const std::string& name) {
  if (!world) world = new World(name);
  world->session.journal().clear();
  return *world;
}

// Puts the part back as it was opened, or opens it afresh.
void endRun() {
  fuzz::noteOutcome(world->session, world->document);
  if (world->session.moduleLoaded() && fuzz::putBack(world->session, world->document, world->original)) return;
  // The steps of what closes are forgotten, so that steps are numbered from
  // 1 again in the next run.
  for (const auto& document : world->session.app().documents())
    Undo3DHelper::forget(zmapi::IZenmarDocumentPtr{zmapi::SmartPtr<zmapi::host::Document>(document.get())});
  while (world->session.activeDocument()) world->session.closeDocument();
  if (!world->session.moduleLoaded() && !world->session.loadModule(zenmar::Session::defaultModulePath())) std::abort();
  world->open();
  // So are those of the documents the run closed itself (a `close` step).
  Undo3DHelper::forget(zmapi::IZenmarDocumentPtr{zmapi::SmartPtr<zmapi::host::Document>(world->document)});
}

}  // namespace

void fuzz::letHostGo() {
  delete world;
}
