#pragma once
// The Qt application of a harness that keeps a host for all its runs: made
// before the first run, headless; libFuzzer ends the process without letting
// it go, the replay lets the harness's host go first (letHostGo, which the
// harness defines) and then the application. Include it in one harness
// source only: it defines libFuzzer's set-up and the replay's tear-down.
#include <QApplication>

#include <cstdlib>

namespace fuzz {

inline QApplication* application = nullptr;
void letHostGo();

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fuzz::application = new QApplication(*argc, *argv);
  return 0;
}

extern "C" void TorvelaFuzzerTearDown() {
  fuzz::letHostGo();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete fuzz::application;
}
