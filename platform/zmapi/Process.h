#pragma once
// The host's side of a running property-panel process: the process object a
// framework process is bound to while it runs, its parameters, its 3D side
// (options, rubber-band selection, manipulators) and its information window.
// The host keeps every state a process sets so that tests and the
// command-line host can read it back.
#include "Interfaces.h"
#include "MbCartPoint3D.h"
#include "MbVector3D.h"

#include <functional>
#include <string>
#include <vector>

namespace zmapi {

// The cursor of a mouse event: a flag (a pick on an object), the point, the
// view direction, a second direction (the normal where the cursor meets a
// surface) and the view scale (model units per pixel).
struct CursorRay {
  bool flag = false;
  MbCartPoint3D point;
  MbVector3D direction{0.0, 0.0, -1.0};
  MbVector3D normal{0.0, 0.0, 1.0};
  double scale = 1.0;
};

enum zmSelectionBandMode : int {
  zmSelectionBandDefault = 0,
  zmSelectionWhenNoNearestObject = 2,
};

enum zmProcessContextMenuType : int {
  zmProcessDefaultContextMenu = 0,
};

enum zmManipulatorPrimitiveEnum : int {
  zmMPAxisX = 0,
  zmMPAxisY = 1,
  zmMPAxisZ = 2,
  zmMPTextX = 10,
};

// The caption and buttons the host shows for a process in its panel.
struct ZM_EXPORT IProcessParam : IAPIObject {
  ZM_INTERFACE(IProcessParam, 1100, IAPIObject)
  virtual std::wstring GetCaption() const = 0;
  virtual void SetCaption(const std::wstring& caption) = 0;
  // The panel's special tool bar (a SpecPropertyToolBarEnum value).
  virtual int GetSpecToolBarType() const = 0;
  virtual void SetSpecToolBarType(int type) = 0;
  virtual int GetHelpTopic() const = 0;
  virtual void SetHelpTopic(int topic) = 0;
};

// A small window of texts the host shows beside the view while a process runs.
struct ZM_EXPORT IProcessInfoWindow : IAPIObject {
  ZM_INTERFACE(IProcessInfoWindow, 1101, IAPIObject)
  virtual void SetCaption(const std::wstring& caption) = 0;
  virtual std::wstring GetCaption() const = 0;
  // Two presentation settings whose meaning is the host's: the window stays
  // on top of the view, and it follows the cursor.
  virtual void SetStayOnTop(bool on) = 0;
  virtual void SetFollowCursor(bool on) = 0;
  virtual bool GetStayOnTop() const = 0;
  virtual bool GetFollowCursor() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual std::wstring GetText() const = 0;
};

// The 3D side of the running process.
struct ZM_EXPORT IProcess3D : IAPIObject {
  ZM_INTERFACE(IProcess3D, 1102, IAPIObject)
  // A process option whose meaning is the host's; every call is kept in order.
  virtual void SetProcessOption(int option) = 0;
  virtual std::vector<int> GetProcessOptions() const = 0;
  virtual void SetSelectionBandMode(zmSelectionBandMode mode) = 0;
  virtual zmSelectionBandMode GetSelectionBandMode() const = 0;
  // Manipulators made on this process, by id, in creation order.
  virtual bool AddManipulator(int id) = 0;
  virtual std::vector<int> GetManipulatorIds() const = 0;
};

// The host process a framework process runs as.
struct ZM_EXPORT IProcess : IAPIObject {
  ZM_INTERFACE(IProcess, 1103, IAPIObject)
  virtual SmartPtr<IProcessParam> GetParam() const = 0;
  virtual SmartPtr<IProcess3D> GetProcess3D() const = 0;
  virtual SmartPtr<IProcessInfoWindow> GetInfoWindow() const = 0;
  // The hint line of the panel and the text shown beside the cursor.
  virtual void SetHint(const std::wstring& hint) = 0;
  virtual std::wstring GetHint() const = 0;
  virtual void SetCursorText(const std::wstring& text) = 0;
  virtual std::wstring GetCursorText() const = 0;
  // Asks the host to ask the process again whether Enter may be pressed.
  virtual void UpdateEnterButton() = 0;
  virtual bool IsEnterEnabled() const = 0;
  // True from the start of the process until the host ends it.
  virtual bool IsRunning() const = 0;
};

using IProcessPtr = SmartPtr<IProcess>;
using IProcess3DPtr = SmartPtr<IProcess3D>;
using IProcessParamPtr = SmartPtr<IProcessParam>;

}  // namespace zmapi
