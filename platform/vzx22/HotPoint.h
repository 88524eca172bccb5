#pragma once
// Hot points: handles a process shows in the view. Each lies on a line
// (origin and direction) at a value along it; dragging it along the line
// hands the new value to the process. The in-place edit shows the value of
// the hot point under the cursor and lets the user type one.
#include "Interfaces.h"
#include "MbCartPoint3D.h"
#include "MbPlacement3D.h"
#include "MbVector3D.h"
#include "Vzx22Export.h"

#include <memory>

namespace vzx22 {

class VZX22_EXPORT HotPoint {
public:
  HotPoint(zmapi::IZenmarDocument3DPtr document, int id, bool active, bool subActive, bool visible);

  int getId() const { return m_id; }
  const zmapi::IZenmarDocument3DPtr& getDocument() const { return m_document; }

  // The line the hot point moves on; the hot point goes to its origin
  // (value 0). A zero direction keeps it at the origin whatever its value.
  void setLine(const MbCartPoint3D& origin, const MbVector3D& direction);
  const MbCartPoint3D& getOrigin() const { return m_origin; }
  const MbVector3D& getDirection() const { return m_direction; }
  // Moves the hot point to `value` along its line.
  void updateByValue(double value);
  double getValue() const { return m_value; }
  MbCartPoint3D getPosition() const;

  // The value along the line where it passes nearest a cursor ray through
  // `point` along `direction` (for a ray parallel to the line: the value of
  // the point's projection onto the line).
  double valueNearestTo(const MbCartPoint3D& point, const MbVector3D& direction) const;
  // The distance from the hot point to that ray.
  double distanceToRay(const MbCartPoint3D& point, const MbVector3D& direction) const;

  bool isVisible() const { return m_visible; }
  void setVisible(bool visible) { m_visible = visible; }
  // Active: being dragged. Sub-active: chosen for the in-place edit.
  bool isActive() const { return m_active; }
  void setActive(bool active) { m_active = active; }
  bool isSubActive() const { return m_subActive; }
  void setSubActive(bool subActive) { m_subActive = subActive; }

  // Draws the hot point where it is now, when it is visible.
  void refresh();
  // Takes the hot point out of the view.
  void clearDrawing() { m_drawn = false; }
  bool isDrawn() const { return m_drawn; }
  const MbCartPoint3D& getDrawnPosition() const { return m_drawnAt; }
  int getRefreshCount() const { return m_refreshes; }

private:
  zmapi::IZenmarDocument3DPtr m_document;
  int m_id;
  bool m_active, m_subActive, m_visible;
  MbCartPoint3D m_origin;
  MbVector3D m_direction{0.0, 0.0, 0.0};
  double m_value = 0.0;
  bool m_drawn = false;
  MbCartPoint3D m_drawnAt;
  int m_refreshes = 0;
};

using HotPointPtr = std::shared_ptr<HotPoint>;

// The in-place number edit of hot points (ID_EDIT_HOT_POINTS).
class VZX22_EXPORT EditWidgetWrap {
public:
  explicit EditWidgetWrap(int id = 10031) : m_id(id) {}
  int getId() const { return m_id; }
  void setPlacement(const MbPlacement3D& placement) { m_placement = placement; }
  const MbPlacement3D& getPlacement() const { return m_placement; }
  void setDoubleVal(double value) { m_value = value; }
  double getDoubleVal() const { return m_value; }
  void setRange(double minValue, double maxValue);
  bool hasRange() const { return m_hasRange; }
  double getMin() const { return m_min; }
  double getMax() const { return m_max; }
  void show() { m_visible = true; }
  void hide() { m_visible = false; }
  bool isVisible() const { return m_visible; }
  // What the user types: false (nothing changes) outside the range.
  bool enterValue(double value);

private:
  int m_id;
  MbPlacement3D m_placement;
  double m_value = 0.0;
  bool m_hasRange = false;
  double m_min = 0.0, m_max = 0.0;
  bool m_visible = false;
};

using EditWidgetWrapPtr = std::shared_ptr<EditWidgetWrap>;

}  // namespace vzx22
