/*
 * Keeps the state of a host process and its information window, and writes a journal entry where
 * the user would see a change. The setters for hint, cursor text, tool bar and Enter compare with
 * the stored value first, so a repeated value leaves no entry. Enter is decided elsewhere:
 * UpdateEnterButton asks the stored query and passes its answer to setEnterEnabled.
 */
#include "Process.h"

#include "Journal.h"
#include "ProcessObjects.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zmapi::host {

void ProcessInfoWindow::Show() {
  m_visible = true;
  journal().add({JournalKind::Process, 0, 0, L"info window shown: " + m_caption, m_text});
}

void ProcessInfoWindow::Hide() {
  m_visible = false;
  journal().add({JournalKind::Process, 0, 0, L"info window hidden", L""});
}

Process::Process() : m_info(makeObject<ProcessInfoWindow>()) {}

// The process implements this interface itself, so the handle refers to the same object; the
// const_cast is needed because the getter is const.
SmartPtr<IProcessParam> Process::GetParam() const {
  return SmartPtr<IProcessParam>(const_cast<Process*>(this));
}

SmartPtr<IProcess3D> Process::GetProcess3D() const {
  return SmartPtr<IProcess3D>(const_cast<Process*>(this));
}

SmartPtr<IProcessInfoWindow> Process::GetInfoWindow() const {
  return SmartPtr<IProcessInfoWindow>(m_info);
}

void Process::SetHint(const std::wstring& hint) {
  if (hint == m_hint) return;
  m_hint = hint;
  journal().add({JournalKind::Hint, 0, 0, hint, L""});
}

void Process::SetCursorText(const std::wstring& text) {
  if (text == m_cursorText) return;
  m_cursorText = text;
  journal().add({JournalKind::Cursor, 0, 0, text, L""});
}

void Process::UpdateEnterButton() {
  // Without a query the Enter state stays as it was.
  if (m_enterQuery) setEnterEnabled(m_enterQuery());
}

void Process::setEnterEnabled(bool enabled) {
  if (enabled == m_enterEnabled) return;
  m_enterEnabled = enabled;
  journal().add({JournalKind::Process, 1, 0, enabled ? L"Enter enabled" : L"Enter disabled", L""});
}

void Process::SetSpecToolBarType(int type) {
  if (type == m_toolBar) return;
  m_toolBar = type;
  journal().add({JournalKind::Process, 0, type, L"tool bar " + std::to_wstring(type), L""});
}

void Process::SetProcessOption(int option) {
  m_options.push_back(option);
}

bool Process::AddManipulator(int id) {
  // A second call with the same id answers false and journals nothing.
  if (std::find(m_manipulators.begin(), m_manipulators.end(), id) != m_manipulators.end()) return false;
  m_manipulators.push_back(id);
  journal().add({JournalKind::Manipulator, id, 0, L"manipulator made", L""});
  return true;
}

}  // namespace zmapi::host
