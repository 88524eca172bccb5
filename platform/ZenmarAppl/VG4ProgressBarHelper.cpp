/*
 * Counts the indicators now alive and journals the start and end of each, so constructor and
 * destructor must stay paired; setProgress only changes the object's own value.
 */
#include "VG4ProgressBarHelper.h"

#include "Journal.h"

#include <algorithm>

namespace {

int& shown() {
  static int count = 0;
  return count;
}

}  // namespace

VG4ProgressBarHelper::VG4ProgressBarHelper(int textId, ResourceModuleHandle module)
    : m_textId(textId), m_text(ItResId(textId, module).text()) {
  ++shown();
  zmapi::host::journal().add({zmapi::host::JournalKind::Progress, m_textId, 0, L"progress shown", m_text});
}

VG4ProgressBarHelper::~VG4ProgressBarHelper() {
  --shown();
  zmapi::host::journal().add({zmapi::host::JournalKind::Progress, m_textId, 0, L"progress hidden", L""});
}

void VG4ProgressBarHelper::setProgress(double done) {
  // A report that overshoots, such as 1.2, is kept as 1.0.
  m_done = std::clamp(done, 0.0, 1.0);
}

int VG4ProgressBarHelper::shownCount() {
  return shown();
}
