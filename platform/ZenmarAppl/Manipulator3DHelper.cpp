/*
 * Holds the display state of one manipulator and asks a process to add it under the helper's id.
 * The setters only store values and do not call the process, so they can run before or after
 * createManipulator. The describe method turns the stored state into one line of text.
 */
#include "Manipulator3DHelper.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

Manipulator3DHelper::Manipulator3DHelper(int id) : m_id(id) {}

bool Manipulator3DHelper::createManipulator(const zmapi::IProcess3DPtr& process) {
  // A failed AddManipulator leaves m_created false, so the call may be repeated; after a success,
  // further calls return false without reaching the process.
  if (!process || m_created) return false;
  m_created = process->AddManipulator(m_id);
  return m_created;
}

void Manipulator3DHelper::setVisibleAxisAndAngles(bool axisX, bool axisY, bool axisZ, bool conturXY, bool conturXZ,
                                                  bool conturYZ, bool origin) {
  m_axes = {axisX, axisY, axisZ, conturXY, conturXZ, conturYZ, origin};
}

void Manipulator3DHelper::setEditable(bool editable) {
  m_editable = editable;
}

void Manipulator3DHelper::activateManipulator() {
  m_active = true;
}

void Manipulator3DHelper::deactivateManipulator() {
  m_active = false;
}

void Manipulator3DHelper::setVisibleManipulator(bool visible) {
  m_visible = visible;
}

void Manipulator3DHelper::setPlacement(const MbPlacement3D& placement) {
  m_placement = placement;
}

void Manipulator3DHelper::setPrimitiveVisible(zmapi::zmManipulatorPrimitiveEnum primitive, bool visible) {
  // An existing entry is updated in place, so a primitive has at most one and isPrimitiveVisible
  // can stop at the first match.
  for (auto& [p, v] : m_primitives)
    if (p == primitive) {
      v = visible;
      return;
    }
  m_primitives.emplace_back(primitive, visible);
}

bool Manipulator3DHelper::isPrimitiveVisible(zmapi::zmManipulatorPrimitiveEnum primitive) const {
  for (const auto& [p, v] : m_primitives)
    if (p == primitive) return v;
  return true;
}

std::wstring Manipulator3DHelper::describe() const {
  static const wchar_t* names[] = {L"X", L"Y", L"Z", L"XY", L"XZ", L"YZ", L"origin"};
  std::wstring parts;
  // The index ties each flag to its label, so names must keep the order of m_axes. With only X and
  // origin set, parts reads "X origin".
  for (std::size_t i = 0; i < m_axes.size(); ++i)
    if (m_axes[i]) parts += (parts.empty() ? L"" : L" ") + std::wstring(names[i]);
  const MbCartPoint3D& o = m_placement.GetOrigin();
  std::wstring line = fmt::format(L"manipulator {}{} axes [{}] at ({}, {}, {})", m_id, m_created ? L"" : L" (not made)",
                                  parts, o.x, o.y, o.z);
  if (m_visible) line += L" visible";
  if (m_active) line += L" active";
  if (m_editable) line += L" editable";
  for (const auto& [p, v] : m_primitives)
    if (!v) line += fmt::format(L" primitive {} hidden", static_cast<int>(p));
  return line;
}
