#pragma once
// The flat-pattern command: layups with plies take part; with the
// navigator's context only the plies it names are loaded.
#include "Commands.h"
#include "RectifyVisualProcess.h"
#include "res/ResourceIds.h"

namespace vcm3D {

class RectifyCompositeExecuteCommand : public ProcessExecuteCommand<RectifyVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_CREATE_COMPOSITE_RECTIFY; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
  // Empty context: no filter. Otherwise, for every top-level node of the
  // context, its "targetPly" (0 when absent) joins the list of its
  // "targetLayup" (0 when absent); a context without nodes (or one that is
  // no XML) gives a present, empty filter that loads nothing.
  ElementFilter getElementFilter(const std::wstring& xmlContext) override;
};

}  // namespace vcm3D
