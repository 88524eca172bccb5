#pragma once
// The hot-point side of a framework process: its list of hot points, which
// one is active (being dragged) and which is sub-active (chosen for the
// in-place edit), dragging along a hot point's line, and the in-place edit.
// The process supplies the numbers: the value a hot point shows, and what it
// does with a value the user drags or types.
#include "HotPoint.h"
#include "Process.h"
#include "Vzx22Export.h"

#include <vector>

namespace vzx22 {

class VZX22_EXPORT HotPointProcess {
public:
  HotPointProcess();
  HotPointProcess(const HotPointProcess&) = delete;
  HotPointProcess& operator=(const HotPointProcess&) = delete;
  virtual ~HotPointProcess();

  virtual zmapi::IZenmarDocument3DPtr getDocument() const;
  // The in-place edit: the framework's own, made on first request.
  virtual EditWidgetWrapPtr getEdit();
  virtual void createHotPoints() {}
  virtual bool updateHotPoints() { return false; }
  // Takes a value dragged or typed for hot point `type`; true when taken.
  virtual bool applyValueFromHotPoint(int type, double val);
  virtual double getValueForHotPoint(int type) const;
  // Gives the edit the range of the sub-active hot point.
  virtual void setRangeToSubActiveHotPoint(const EditWidgetWrapPtr& edit);
  virtual void getHPRangeToDoubleEdit(int type, double& minVal, double& maxVal) const;
  virtual void correctHPValueToDoubleEdit(int type, double& val) const;
  // Makes the visible hot point nearest the cursor ray active, when one lies
  // within five pixels (`scale` model units each) of it; false and no active
  // hot point when none does.
  virtual bool setActiveHotPoint(const zmapi::IProcessPtr& process, const MbCartPoint3D& point,
                                 const MbVector3D& vector, double scale);
  // Drags the active hot point: the value where its line passes nearest the
  // cursor ray, counted from where the drag began, corrected by
  // correctHPValueToDoubleEdit and handed to applyValueFromHotPoint. False
  // without an active hot point or when the value is not taken.
  virtual bool moveActiveHotPoint(const MbCartPoint3D& point, const MbVector3D& vector, const MbVector3D& vector2,
                                  double scale);
  virtual void setVisibleHotPoints(bool visible);
  virtual bool isVisibleHotPoints(int type) const;
  // The in-place edit's value goes to the sub-active hot point.
  virtual bool OnEndEdit();
  virtual void UpdateDoubleEdit() {}
  virtual void ShowEdit();
  virtual void HideEdit();
  // Every hot point takes the value the process gives for it.
  virtual void setHPValueByObject();

  std::vector<HotPointPtr>& getHotPoints() { return m_hotPoints; }
  const std::vector<HotPointPtr>& getHotPoints() const { return m_hotPoints; }
  HotPointPtr getActiveHotPoint() const;
  HotPointPtr getSubActiveHotPoint() const;
  void beginDragActiveHotPoint();
  void finishDragActiveHotPoint();
  bool isDragActiveHotPoint() const { return m_dragging; }
  // Clears the sub-active mark; true when a hot point had it.
  bool resetCurrentSubActiveHotPoint();
  void clearSubActiveHotPoint() { resetCurrentSubActiveHotPoint(); }
  // Takes the hot points out of the view.
  void clearPhantom();

protected:
  std::vector<HotPointPtr> m_hotPoints;

private:
  EditWidgetWrapPtr m_edit;
  bool m_dragging = false;
  double m_grabValue = 0.0;   // where the cursor took the active hot point
  double m_startValue = 0.0;  // the process's value for it when the drag began
};

}  // namespace vzx22
