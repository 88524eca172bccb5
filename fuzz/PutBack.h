#pragma once
// Puts a part a harness run changed back as it was: ends what the run
// started, closes its windows, undoes every step it left and restores the
// state kept in memory over whatever it changed outside undo; what is
// selected or chosen is let go. False when that cannot be done in place
// (the part is not the one document open any more, or an undo scope is still
// open): the caller opens it afresh. A window given as kept stays open, as a
// user's dialog does while the document changes under it: it hears of the
// undone steps, and of the state put back outside undo, as of any change.
#include "EventHost.h"
#include "HostSession.h"
#include "RefreshWindowUtil.h"
#include "Selection.h"
#include "TessellationManager.h"
#include "Undo3DHelper.h"

#include <QApplication>
#include <QWidget>

namespace fuzz {

inline bool putBack(zenmar::Session& session, zmapi::host::Document* part, zmapi::host::Document::Kept& original,
                    const QWidget* kept = nullptr) {
  // The answers the run queued and no sub-process took would be the next
  // run's, and so would what the host's copy-properties operation does
  // (`copyprops end`): both go back to how a session starts.
  if (zmapi::host::ProcessHost* processes = session.processes()) {
    processes->endAll();
    processes->clearAnswers();
    processes->setApplicationOperationEffect(zmapi::host::ApplicationOperationEffect::CopyPropertiesPick);
  }
  if (!kept) {
    QApplication::closeAllWindows();
  } else {
    // The windows it lies in stay open with it.
    const auto holdsKept = [kept](const QWidget* window) {
      for (const QWidget* w = kept; w; w = w->parentWidget())
        if (w == window) return true;
      return false;
    };
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && !holdsKept(window)) window->close();
  }
  QApplication::processEvents();
  const auto& documents = session.app().documents();
  if (documents.size() != 1 || documents.front().get() != part) return false;
  const zmapi::IZenmarDocumentPtr handle{zmapi::SmartPtr<zmapi::host::Document>(part)};
  if (Undo3DHelper::openScopeCount(handle) != 0) return false;
  while (Undo3DHelper::stepCount(handle) > 0 && Undo3DHelper::undo(handle)) {
  }
  // No step of this run is there to be redone by the next, nor counts in
  // its numbers.
  if (Undo3DHelper::stepCount(handle) != 0 || !Undo3DHelper::forget(handle)) return false;
  // What the run selected or chose would be the next run's pre-selection.
  const zmapi::IZenmarDocument3DPtr part3D{zmapi::SmartPtr<zmapi::host::Document>(part)};
  if (zmapi::SmartPtr<zmapi::ISelectionManager> selection{part3D}) selection->UnselectAll();
  if (zmapi::SmartPtr<zmapi::IChooseManager> chooser{part3D}) {
    chooser->UnchooseAll();
    chooser->SetChooserType(zmapi::zmChMLevel1ColorBase);
  }
  // Most runs leave the part as it was once undone, and most of its objects
  // untouched: only what changed since the last run is compared, once, and
  // only what differs is put back.
  if (part->putBack(original) && kept) zmEvent::host::raiseDocumentChanged(handle);
  if (kept) QCoreApplication::sendPostedEvents();
  // Preview objects and refreshes are numbered from 1 again, as in a part
  // just opened, so that the next run's numbers do not tell of this one.
  // (While the module keeps a preview object, its numbers go on.)
  if (!RefreshWindowUtil::forget(handle)) return false;
  if (zmapi::host::TessellationManager* preview =
          zmapi::host::tessellationOf(zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::host::Document>(part))))
    preview->restart();
  return true;
}

}  // namespace fuzz
