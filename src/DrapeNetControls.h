#pragma once
// The drape-net controls that the processes working on a ply's drape net
// share: the net's cell scale, its cell size with the automatic switch, and
// the drape's start point as surface percentages or a picked point object.
// The mixing process supplies its preview and the ply it works on, and
// passes its panel events and picks on.
#include "CompositeProcessBase.h"
#include "Render.h"

#include "ProcessTool.h"
#include "res/ResourceIds.h"

#include <memory>
#include <string>
#include <string_view>

namespace vcm3D {

class ImpVisualCompEditor;
class ImpVisualPlyEditor;

class DrapeNetControls {
public:
  // The upper limit of the cell size, 2^32 - 1.
  static constexpr double kMaxCellSize = 4294967295.0;

  explicit DrapeNetControls(ProcessTool& processTool) : m_drapeNetProcessTool(processTool) {}
  virtual ~DrapeNetControls() = default;

  virtual RenderPhantomPtr getRenderPhantom() const = 0;
  virtual std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const = 0;
  // Whether the next pick is the start point: marks the point field.
  virtual bool isStartPointPick() const { return false; }

  // The scale and cell-size edits, in the group ID_DRAPE_MESH_GROUP when asked.
  void createDrapeNetControls(bool bCreateTab);
  // The start-point controls in a tab (left open for the caller) or a group.
  void createStartPointControl(bool bCreateTab);
  void updateDrapeNetControls();
  void setVisibleDrapeNetControls(bool visible);
  // True when a drape-net value changed.
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control);
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID);
  // In the point state the object becomes the ply's start point.
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr selectObj, CompositeProcessState processState);
  bool filterEntity(std::shared_ptr<ImpVisualCompEditor> editor, CompositeProcessState processState,
                    zmapi::IZenmarAPIObjectPtr filterObj) const;

  // Why the ply's own cell size and scale cannot make its net (see
  // cellSizeRefusal); empty when they can, or there is no ply.
  std::wstring plyCellSizeRefusal() const;

  bool m_changeStartPoint = false;

protected:
  ProcessTool& m_drapeNetProcessTool;
};

// The balloon of a cell size that does not fit the ply (none when it fits).
void showCellSizeWarnings(ocm3D::cellSizeResult result, double size);

// The fewest cells of a ply's drape net across the ply's extent that a
// cell size typed for it may leave. The net's chords cut under a curved
// surface by the square of their length: ten cells across a hemisphere
// keep the net's area within a hundredth of the ply's, while coarser nets
// no longer reach round it (a few cells stand in for a whole side of the
// dome, or lie past its rim), and all that is built on them is as wrong.
constexpr double kFewestCellsAcross = 10.0;

// Why cells of `size` mm at `scale` (the net's cell is their product)
// cannot make the ply's drape net: the net would be cut, or fewer than
// kFewestCellsAcross cells would span the ply, the largest size that does
// at that scale. `made` names what is built of the net ("its mesh"), `use`
// what the ply could not be with it ("exported"). Empty when the cell fits
// or the ply has no outline yet.
std::wstring cellSizeRefusal(const ImpVisualPlyEditor& ply, double size, double scale, std::wstring_view made,
                             std::wstring_view use);

// Why the ply's own cell size and scale cannot make its drape net, worded
// as the drape's fields refuse them; empty when they can. Whatever is built
// on the net of such a ply (a map, a pattern, strips) would be as wrong.
std::wstring plyCellSizeRefusal(const ImpVisualPlyEditor& ply);

// Refuses cells of `size` mm at `scale` that do not fit the ply, with the
// reason in a balloon (see cellSizeRefusal); false when they fit.
bool refuseCellSize(const ImpVisualPlyEditor& ply, double size, double scale, std::wstring_view made,
                    std::wstring_view use);
// Shows `why`, a refusal as cellSizeRefusal words it, in a balloon; false
// when it is empty.
bool refuseCellSize(const std::wstring& why);

// An edit of a drape net's cell size (mm), made with the id `id`: it takes
// sizes from the object model's smallest cell to kMaxCellSize, and carries
// the automatic switch, pressed.
zmapi::SmartPtr<zmapi::IPropertyEdit> createCellSizeEdit(ProcessTool& tool, int id);

}  // namespace vcm3D
