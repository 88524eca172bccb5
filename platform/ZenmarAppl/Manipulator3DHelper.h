#pragma once
// The 3D manipulator of a process: axes, plane contours and origin that the
// user drags to move or turn something. The host reports the user's moves to
// the process as manipulator events carrying the manipulator's id.
#include "MbPlacement3D.h"
#include "Process.h"
#include "ZenmarApplExport.h"

#include <array>
#include <string>
#include <vector>

class ZENMARAPPL_EXPORT Manipulator3DHelper {
public:
  explicit Manipulator3DHelper(int id);
  Manipulator3DHelper(const Manipulator3DHelper&) = delete;
  Manipulator3DHelper& operator=(const Manipulator3DHelper&) = delete;

  // Makes the manipulator on the process's 3D side; false without one or
  // when it is made already.
  bool createManipulator(const zmapi::IProcess3DPtr& process);
  bool isCreated() const { return m_created; }
  int getId() const { return m_id; }

  // Axes X, Y, Z, the plane contours XY, XZ, YZ and the origin, in this order.
  void setVisibleAxisAndAngles(bool axisX, bool axisY, bool axisZ, bool conturXY, bool conturXZ, bool conturYZ,
                               bool origin);
  void setEditable(bool editable);
  void activateManipulator();
  void deactivateManipulator();
  void setVisibleManipulator(bool visible);
  void setPlacement(const MbPlacement3D& placement);
  void setPrimitiveVisible(zmapi::zmManipulatorPrimitiveEnum primitive, bool visible);

  const std::array<bool, 7>& getVisibleAxes() const { return m_axes; }
  bool isEditable() const { return m_editable; }
  bool isActive() const { return m_active; }
  bool isVisible() const { return m_visible; }
  const MbPlacement3D& getPlacement() const { return m_placement; }
  // A primitive is visible until a process hides it.
  bool isPrimitiveVisible(zmapi::zmManipulatorPrimitiveEnum primitive) const;
  // One line for a person to read.
  std::wstring describe() const;

private:
  int m_id;
  bool m_created = false;
  std::array<bool, 7> m_axes{true, true, true, true, true, true, true};
  bool m_editable = false, m_active = false, m_visible = false;
  MbPlacement3D m_placement;
  std::vector<std::pair<zmapi::zmManipulatorPrimitiveEnum, bool>> m_primitives;
};
