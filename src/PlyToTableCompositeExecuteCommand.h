#pragma once
// The ply table command: non-empty layups of plies only or of cores only
// take part.
#include "Commands.h"
#include "PlyToTableProcess.h"
#include "res/ResourceIds.h"

namespace vcm3D {

class PlyToTableCompositeExecuteCommand : public ProcessExecuteCommand<PlyToTableProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_PLY_TO_TABLE_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetNotZoneLayups; }
};

}  // namespace vcm3D
