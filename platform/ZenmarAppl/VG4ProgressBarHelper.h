#pragma once
// A progress indicator the host shows with a text while a long computation
// runs: shown when the helper is made, hidden when it ends.
#include "ResourceLoader.h"
#include "ZenmarApplExport.h"

#include <string>

class ZENMARAPPL_EXPORT VG4ProgressBarHelper {
public:
  // The text is the string resource `textId` of the library behind `module`.
  explicit VG4ProgressBarHelper(int textId, ResourceModuleHandle module = nullptr);
  VG4ProgressBarHelper(const VG4ProgressBarHelper&) = delete;
  VG4ProgressBarHelper& operator=(const VG4ProgressBarHelper&) = delete;
  ~VG4ProgressBarHelper();

  int textId() const { return m_textId; }
  const std::wstring& text() const { return m_text; }
  // The share done, 0 to 1, as the computation reports it.
  void setProgress(double done);
  double progress() const { return m_done; }
  // Indicators shown now in the host.
  static int shownCount();

private:
  int m_textId;
  std::wstring m_text;
  double m_done = 0.0;
};
