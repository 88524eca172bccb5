#pragma once
// Values a framework process exchanges with the host: filter answers, panel
// buttons and tool bars, host sub-process types, and the pick data of mouse
// events.
#include "Process.h"

namespace vzx22 {

// What a pick filter makes of an object.
enum FilterResult : int {
  fr_Unknown = 0,
  fr_HP = 1,         // a hot point is active: the pick belongs to it
  fr_ZenmarObj = 2,  // the object is taken
};

// The special buttons of a process panel.
enum SpecPropertyButtonEnum : int {
  pbEnter = 1,
  pbEsc = 2,
  pbAutoCreate = 3,
  pbSaveState = 4,
  pbNewSearch = 5,
  pbPrevObj = 6,
  pbNextObj = 7,
  pbHelp = 8,
  pbCopyProps = 9,
};

// Which special buttons the panel shows.
enum SpecPropertyToolBarEnum : int {
  pnNone = 0,
  pnEscHelp = 2,
  pnEnterEscHelp = 3,
};

// Host sub-processes that make an object.
enum ProcessTypeEnum : int {
  prUnknown = 0,
  prCPlaneOffset = 20034,
  prPolyline3D = 20048,
  prSpline3D = 20049,
  prPoint3D = 20103,
  prLocalCoordinateSystem = 20104,
  prEquidistant3D = 20118,
  prContour3D = 20170,
};

// The cursor of a mouse event, as the host passes it.
using ProcPickData = zmapi::CursorRay;

}  // namespace vzx22
