#pragma once
// The host's process objects behind the published process interfaces: the
// process a framework process is bound to while it runs and its information
// window, with the state the host keeps for tests and the command-line host.
#include "Process.h"
#include "ZmCoreExport.h"

#include <functional>
#include <string>
#include <vector>

namespace zmapi {

namespace host {

// The information window of a host process.
class ZMCORE_EXPORT ProcessInfoWindow final : public Object<IProcessInfoWindow> {
public:
  void SetCaption(const std::wstring& caption) override { m_caption = caption; }
  std::wstring GetCaption() const override { return m_caption; }
  void SetStayOnTop(bool on) override { m_stayOnTop = on; }
  void SetFollowCursor(bool on) override { m_followCursor = on; }
  bool GetStayOnTop() const override { return m_stayOnTop; }
  bool GetFollowCursor() const override { return m_followCursor; }
  void Show() override;
  void Hide() override;
  bool IsVisible() const override { return m_visible; }
  void SetText(const std::wstring& text) override { m_text = text; }
  std::wstring GetText() const override { return m_text; }

private:
  std::wstring m_caption, m_text;
  bool m_stayOnTop = false, m_followCursor = false, m_visible = false;
};

// The host's process object. Its state changes are journalled where the user
// would see them (hint, cursor text, Enter, tool bar).
class ZMCORE_EXPORT Process final : public Object<IProcess, IProcessParam, IProcess3D> {
public:
  Process();

  // IProcess
  SmartPtr<IProcessParam> GetParam() const override;
  SmartPtr<IProcess3D> GetProcess3D() const override;
  SmartPtr<IProcessInfoWindow> GetInfoWindow() const override;
  void SetHint(const std::wstring& hint) override;
  std::wstring GetHint() const override { return m_hint; }
  void SetCursorText(const std::wstring& text) override;
  std::wstring GetCursorText() const override { return m_cursorText; }
  void UpdateEnterButton() override;
  bool IsEnterEnabled() const override { return m_enterEnabled; }
  bool IsRunning() const override { return m_running; }

  // IProcessParam
  std::wstring GetCaption() const override { return m_caption; }
  void SetCaption(const std::wstring& caption) override { m_caption = caption; }
  int GetSpecToolBarType() const override { return m_toolBar; }
  void SetSpecToolBarType(int type) override;
  int GetHelpTopic() const override { return m_helpTopic; }
  void SetHelpTopic(int topic) override { m_helpTopic = topic; }

  // IProcess3D
  void SetProcessOption(int option) override;
  std::vector<int> GetProcessOptions() const override { return m_options; }
  void SetSelectionBandMode(zmSelectionBandMode mode) override { m_bandMode = mode; }
  zmSelectionBandMode GetSelectionBandMode() const override { return m_bandMode; }
  bool AddManipulator(int id) override;
  std::vector<int> GetManipulatorIds() const override { return m_manipulators; }

  // The host side.
  void setRunning(bool running) { m_running = running; }
  // What the host asks when the process wants its Enter button updated.
  void setEnterQuery(std::function<bool()> query) { m_enterQuery = std::move(query); }
  // The Enter state the host shows; a change is journalled.
  void setEnterEnabled(bool enabled);
  ProcessInfoWindow& infoWindow() { return *m_info; }

private:
  std::wstring m_hint, m_cursorText, m_caption;
  bool m_enterEnabled = true;
  bool m_running = false;
  int m_toolBar = 0;
  int m_helpTopic = 0;
  std::vector<int> m_options;
  zmSelectionBandMode m_bandMode = zmSelectionBandDefault;
  std::vector<int> m_manipulators;
  SmartPtr<ProcessInfoWindow> m_info;
  std::function<bool()> m_enterQuery;
};

}  // namespace host

}  // namespace zmapi
