#pragma once
// The commands of the table that open a property-panel process, for
// creating an object or editing one.
#include "AnalysisVisualProcess.h"
#include "BuildCurveByGridProcess.h"
#include "Commands.h"
#include "BoundsVisualProcess.h"
#include "CoreVisualProcess.h"
#include "DartVisualProcess.h"
#include "DeviationAnalysisVisualProcess.h"
#include "DrapeVisualProcess.h"
#include "ExportToH5Process.h"
#include "LayupVisualProcess.h"
#include "PliesByReferenceVisualProcess.h"
#include "PliesByZoneVisualProcess.h"
#include "PlyGroupVisualProcess.h"
#include "PlyToXmlProcess.h"
#include "PlyVisualProcess.h"
#include "PointsToXmlProcess.h"
#include "RegionVisualProcess.h"
#include "SectionViewVisualProcess.h"
#include "SplitVisualProcess.h"
#include "ViewToDrawingProcess.h"
#include "ZoneVisualProcess.h"
#include "res/ResourceIds.h"

namespace vcm3D {

// Creates layups one after another. A part without layups is where the
// first one is made, so the command needs none to pass.
class LayupCreateExecuteCommand : public ProcessExecuteCommand<LayupVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_CREATE_COMPOSITE_LAYUP; }
  bool checkLayupsElements(CompositeAppMngPtr) override { return true; }
  bool isLayupCommand() override { return true; }
};

// Edits the active layup with the same process.
class LayupEditExecuteCommand : public LayupCreateExecuteCommand {
public:
  bool getIsEdit() override { return true; }
};

// Creates plies in the active layup one after another. Only layups that
// hold plies, or nothing yet, take part.
class PlyCreateExecuteCommand : public ProcessExecuteCommand<PlyVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_CREATE_COMPOSITE_PLY; }
  LayupFilterType getLayupFilter() override { return filterGetForPlyLayups; }
};

// Edits the active ply of the active layup with the same process.
class PlyEditExecuteCommand : public PlyCreateExecuteCommand {
public:
  bool getIsEdit() override { return true; }
};

// Creates cores in the active layup one after another. Only layups that
// hold cores, or nothing yet, take part.
class CoreCreateExecuteCommand : public ProcessExecuteCommand<CoreVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_CORE_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetForCoreLayups; }
};

// Edits the active core of the active layup with the same process.
class CoreEditExecuteCommand : public CoreCreateExecuteCommand {
public:
  bool getIsEdit() override { return true; }
};

// Lays groups of plies in the active layup one after another. Layups are
// loaded without their elements: the process reads the group's layup
// itself, whole when the navigator names plies of it.
class PlyGroupCreateExecuteCommand : public ProcessExecuteCommand<PlyGroupVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_PLY_GROUP_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetForPlyLayups; }
  ElementFilter getElementFilter(const std::wstring&) override { return ElementFilter(std::in_place); }
};

// Edits the plies the navigator names, together, with the same process.
class PlyGroupEditExecuteCommand : public PlyGroupCreateExecuteCommand {
public:
  bool getIsEdit() override { return true; }
};

// Takes plies from a layup of another part into the active layup, one set
// after another. Only layups that hold plies, or nothing yet, take part.
class PliesByReferenceCompositeExecuteCommand : public ProcessExecuteCommand<PliesByReferenceVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_PLIES_BY_REFERENCE_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetForPlyLayups; }
};

// Makes a new layup of plies from the zones of a layup of zones; only such
// layups take part.
class PliesByZoneCreateExecuteCommand : public ProcessExecuteCommand<PliesByZoneVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_CREATE_COMPOSITE_PLIES_BY_ZONE; }
  LayupFilterType getLayupFilter() override { return filterGetWithZoneLayups; }
};

// Exports the contours of the chosen plies and cores. Layups of plies only
// or of cores only take part.
class PlyToXmlCompositeExecuteCommand : public ProcessExecuteCommand<PlyToXmlProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_PLY_TO_XML_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetNotZoneLayups; }
};

// Exports picked points of the part; it needs no layup.
class PointsToXmlCompositeExecuteCommand : public ProcessExecuteCommand<PointsToXmlProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_POINTS_TO_XML_PROCESS_CAPTION; }
  bool checkLayupsElements(CompositeAppMngPtr) override { return true; }
};

// Exports the chosen plies of the active layup to HDF5. Layups with plies
// take part.
class ExportToH5CompositeExecuteCommand : public ProcessExecuteCommand<ExportToH5Process> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDS_EXPORT_TO_H5_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Drapes the active ply of a layup of plies; from the navigator's context
// the layup and the ply it names.
class DrapeCompositeExecuteCommand : public ProcessExecuteCommand<DrapeVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return 0; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Builds curves along the drape net of a ply of a layup of plies, one set
// after another.
class BuildCurveByGridCommand : public ProcessExecuteCommand<BuildCurveByGridProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return 0; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Splits a ply of a layup of plies into several, one split after another.
class SplitVisualProcessExecuteCommand : public ProcessExecuteCommand<SplitVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return 0; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Shows how far the draped fibres of the active ply deviate from its
// direction; from the navigator's context the layup and the ply it names.
class DeviationAnalysisExecuteCommand : public ProcessExecuteCommand<DeviationAnalysisVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return 0; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Turns the border of a chosen ply into curves of the part.
class BoundsCompositeExecuteCommand : public ProcessExecuteCommand<BoundsVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return 0; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Creates a dart in the active layup of plies, or edits the layup's active
// dart (the process decides which); the navigator runs it with the dart in
// its context.
class DartCompositeExecuteCommand : public ProcessExecuteCommand<DartVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_DART_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
  // The process finds out itself whether it edits.
  CompositeProcessBasePtr getProcess(CompositeAppMngPtr appMng) override {
    if (refuseUnreadable(appMng, false, false)) return nullptr;
    auto process = std::make_shared<DartVisualProcess>(appMng);
    process->OnButtonClick(getButtonID());
    return process;
  }
};

// Creates zones in the active layup one after another. Only layups that
// hold zones, or nothing yet, take part.
class ZoneCreateExecuteCommand : public ProcessExecuteCommand<ZoneVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDS_ZONE_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetForZoneLayups; }
};

// Edits the active zone of the active layup with the same process.
class ZoneEditExecuteCommand : public ZoneCreateExecuteCommand {
public:
  bool getIsEdit() override { return true; }
};

// Creates regions in the active layup one after another; every layup takes
// part.
class RegionCreateExecuteCommand : public ProcessExecuteCommand<RegionVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_CREATE_COMPOSITE_REGION; }
};

// Edits the active region of the active layup with the same process.
class RegionEditExecuteCommand : public RegionCreateExecuteCommand {
public:
  bool getIsEdit() override { return true; }
};

// Creates section views one after another (7), or edits the one the host
// is editing (995). Layups of plies only or of cores only take part.
class SectionViewCompositeExecuteCommand : public ProcessExecuteCommand<SectionViewVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_COMPOSITE_LAYUP_SECTION_VIEW; }
  LayupFilterType getLayupFilter() override { return filterGetNotZoneLayups; }
};

// Creates point analyses one after another (15), or edits the one the host
// is editing (989). Layups with plies take part.
class AnalisysCompositeExecuteCommand : public ProcessExecuteCommand<AnalysisVisualProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDS_ANALISYS_PROCESS_CAPTION; }
  LayupFilterType getLayupFilter() override { return filterGetWithPlyLayups; }
};

// Puts a section view on a drawing. It runs only when a layup holds
// elements and the views folder holds a view; otherwise a balloon says so.
class ViewToDrawingProcessExecuteCommand : public ProcessExecuteCommand<ViewToDrawingProcess> {
public:
  bool getIsEdit() override { return false; }
  int getButtonID() override { return IDB_VIEW_TO_DRAWING_PROCESS_CAPTION; }
  bool checkLayupsElements(CompositeAppMngPtr appMng) override;
};

}  // namespace vcm3D
