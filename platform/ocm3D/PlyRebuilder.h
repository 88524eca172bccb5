#pragma once
// The object model's ply: its references to host objects (cuts, boundary
// cuts, priority faces, start point, source ply, constraint curve, markers),
// its angle, drape method, display properties and physical values, and the
// rebuild of its contour on the layup's base surface.
#include "DrapeNet.h"
#include "ElementCs.h"
#include "FibreReference.h"
#include "MbName.h"
#include "MbPolymesh.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"
#include "Rectify.h"
#include "ShellRegion.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace ocm3D {

struct DartData;
struct RebuiltFiberModel;
namespace drape {
class CutSet;
}

// A ply's contours: its outline's loops, each a closed polyline.
std::vector<SPtr<MbCurve3D>> contoursOf(const std::vector<OutlineLoop>& loops);
// The vertices of the contours, as a ply's drape takes them.
std::vector<MbCartPoint3D> contourPoints(const std::vector<SPtr<MbCurve3D>>& contours);
// The largest distance between two vertices of the contours; none without a
// vertex.
std::optional<double> outlineExtent(const std::vector<SPtr<MbCurve3D>>& contours);

// The fields of a ply's own record (beyond those of every element's and its
// coordinate system's), held together: a ply's kept read and Assign copy
// them as one, so that no second list of them is kept in step by hand.
struct PlyRecordFields {
  WrapSomethings m_cuts, m_boundaryCuts, m_priorityObjects, m_markers, m_holes, m_splitCuts;
  bool m_useLayupMarkers = false;
  bool m_useLayupHoles = false;
  WrapSomething m_startPoint, m_sourcePly, m_constraintCurve;
  // The ids of the layup's darts the ply carries.
  std::set<std::uint32_t> m_darts;
  bool m_sourcePlySpecified = false;
  bool m_related = false;
  DrapeMethod m_drapeMethod = dm_geodesic;
  double m_startU = 0.0, m_startV = 0.0;
  MbName m_startFace;
  double m_angle = 0.0;
  AngleType m_angleType = typeAngleZero;
  bool m_defaultDisplayProp = true;
  bool m_drawMarkersFlag = true;
  double m_drapeWarnAngle = 0.5235987755982988;   // 30 degrees
  double m_drapeLimitAngle = 0.7853981633974483;  // 45 degrees
  double m_cellScale = 1.0;
  double m_cellSize = 5.0;
  bool m_autoCellSize = true;
  int m_curveStyle = 0;
  double m_thickness = 0.00025;
  double m_thicknessMonolayer = 0.00025;
  double m_arealDensity = 200.0;
  double m_area = 0.0;
  double m_mass = 0.0;
  double m_angleHighTolerance = 0.0;
  double m_angleLowTolerance = 0.0;
  bool m_autoOffset = true;
  // One offset per border, in border order, grown as borders are set; a
  // distance below 0 never.
  struct BorderOffset {
    double distance = 0.0;
    bool direction = true;
    bool movable = true;
  };
  std::vector<BorderOffset> m_offsets;
  // The areas a ply laid over several neighbouring areas joins (a ply made
  // of merged zones): each grows from its start with its own cuts, and the
  // ply covers only where they reach, so that a cut that parted them no
  // longer bounds it while the rest of it still does. None for other plies.
  struct JoinedArea {
    MbCartPoint3D start;
    WrapSomethings cuts;
  };
  std::vector<JoinedArea> m_joinedAreas;
};

// One area a ply joins, as its region is found on the shell: its start,
// the curves of its cuts, and for each of them the ply's border on the
// same object (its index among the ply's borders), if any.
struct AreaInput {
  std::optional<ShellParam> start;
  std::vector<SPtr<MbCurve3D>> cuts;
  std::vector<std::optional<std::size_t>> borders;
};

class OCM3D_EXPORT PlyRebuilder : public RebuilderBaseImp, public ElementCs, protected PlyRecordFields {
public:
  explicit PlyRebuilder(IRebuilderSource& owner) : m_owner(owner) {}

  SingleModelType getModelType() const override { return SingleModelType::Ply; }
  // The layup the element belongs to while that lives, else null.
  IRebuilderSource* getOwner() const { return m_owner.get(); }
  SPtr<MbFaceShell> getFaceShellForAnalyse() const override;

  // References.
  void getCuts(WrapSomethings& handles) const { handles = m_cuts; }
  void getBoundaryCuts(WrapSomethings& handles) const { handles = m_boundaryCuts; }
  void getPriorityObjects(WrapSomethings& handles) const { handles = m_priorityObjects; }
  void getStartPoint(WrapSomething& handle) const { handle = m_startPoint; }
  void getSourcePly(WrapSomething& handle, bool& isSpecified) const;
  void getConstraintCurve(WrapSomething& handle) const { handle = m_constraintCurve; }
  void getMarkers(WrapSomethings& handles) const { handles = m_markers; }
  // Closed curves that cut holes out of the ply, in the order they were
  // added.
  void getHoleObjects(WrapSomethings& handles) const { handles = m_holes; }
  // Whether the ply takes its layup's markers or holes in place of its own
  // (its own stay kept).
  bool isUseLayupMarkers() const { return m_useLayupMarkers; }
  bool isUseLayupHoles() const { return m_useLayupHoles; }
  bool isRelated() const { return m_related; }
  const std::vector<JoinedArea>& getJoinedAreas() const { return m_joinedAreas; }
  DrapeMethod getDrapeMethod() const { return m_drapeMethod; }
  // The ids of the layup's darts this ply carries.
  const std::set<std::uint32_t>& getAllDartsID() const { return m_darts; }

  // The start point on the analysis surface: (u, v) on the named face.
  void getStartPointParam(double& u, double& v, MbName& faceName) const;
  // Where the start point lies: the point of its parameters, else the start
  // point object's position; a ply given neither starts where its label
  // stands, in the middle of its area, once it is rebuilt (the origin
  // before).
  MbCartPoint3D getStartPointCoord() const;
  // What the ply is laid on and cut by now, whatever its references say:
  // for each face of the analysis surface a 3 x 3 grid of points over its
  // parameter box and, last, the point one unit off the middle along the
  // face's normal (a face turned over moves it); for each curve the ply
  // refers to (cuts, boundary cuts, split cuts, holes, markers, then the
  // constraint curve) its vertices, or a grid as a face's for a referred
  // object that is a surface, empty where the reference leads nowhere; and
  // last the start point (getStartPointCoord), alone.
  std::vector<std::vector<MbCartPoint3D>> getLaidGeometry() const;

  // Angle and display.
  double getAngle() const { return m_angle; }
  AngleType getAngleType() const { return m_angleType; }
  // The colour of the ply's angle (0x00RRGGBB), the same for the same angle.
  std::uint32_t getAngleColor() const;
  // The curve style of the ply's angle.
  int getAngleStyleCurve() const;
  bool hasDefaultDisplayProp() const { return m_defaultDisplayProp; }
  int getCurveStyle() const { return m_curveStyle; }

  // Whether the host shows the ply's markers.
  bool getDrawMarkersFlag() const { return m_drawMarkersFlag; }
  void setDrawMarkersFlag(bool draw) { m_drawMarkersFlag = draw; }

  // Whether the next rebuilds and drape nets leave the ply's darts out (the
  // contour exports ask for it); not part of the stored record.
  void setIgnoreDarts(bool ignore) { m_ignoreDarts = ignore; }
  bool getIgnoreDarts() const { return m_ignoreDarts; }

  // The shear angles (radians) of an analysis at which the ply is warned
  // about and at which it is refused.
  double getAnalyseWarnValue(AnalysisType type) const;
  double getAnalyseLimitValue(AnalysisType type) const;
  // The warning angle in `value`; true when the ply's material fixes the
  // angles (its description gives "drapeWarnAngle" and "drapeLimitAngle" in
  // degrees), so that they cannot be set on the ply.
  bool getAnalyseWarnValue(AnalysisType type, double& value) const;
  void setAnalyseWarnValue(AnalysisType type, double value);
  void setAnalyseLimitValue(AnalysisType type, double value);
  // The largest cell value of the last analysis, in radians as every
  // analysis angle: the shear of a drape analysis, the fibre deviation of a
  // deviation analysis.
  double getAnalyseMaxValue() const;

  // The drape net's cell: a size (mm) times a scale; the size is worked out
  // from the ply's extent while it is automatic.
  static constexpr double MIN_CELL_SCALE = 0.1;
  static constexpr double MAX_CELL_SCALE = 10.0;
  static constexpr double MIN_CELL_SIZE = 0.1;
  double getScaleCellSize() const { return m_cellScale; }
  void setScaleCellSize(double scale);
  // Whether the size is automatic; `size` gets the size in use (the
  // automatic one while it is automatic).
  bool getAnalyseCellSize(double& size) const;
  // A size set by hand ends the automatic size.
  void setAnalyseCellSize(double size);
  void setAutoCellSize(bool automatic) { m_autoCellSize = automatic; }
  // The cell the net is laid with: size times scale, and how it fits the ply.
  double getRealCellSize(cellSizeResult& result) const;
  // How a net cell of `realSize` mm (the size times the scale) fits the
  // ply's outline: too small where the net would have to be cut (more than
  // a thousand cells across the outline's extent), too large where fewer
  // than `fewestAcross` cells span that extent (the drape's warning takes
  // two: the net has few cells). Ok where the ply has no outline yet.
  cellSizeResult cellSizeFit(double realSize, double fewestAcross = 2.0) const;
  // The largest cell (mm) that `fewestAcross` cells fit across the ply's
  // outline; none where the ply has no outline yet.
  std::optional<double> largestCellSize(double fewestAcross) const;
  // The material's form as the panels, the navigator and the ply table show
  // it: "Unidirectional" when the material the ply has (its layup's while it
  // uses that one) gives a unidirectional form, "Woven fabric" otherwise.
  std::wstring getUniDirectional() const;

  // The drape analysis (atDrape): the ply's net on its layup's surface from its start
  // point, along its fibre angle (or its constraint curve), clipped to the
  // rebuilt outline, not joined across the ply's darts (see dartCuts), so
  // that the cloth on either side of a dart lies apart and only the dart's
  // opening is left bare. The lines are the warp and weft fibres in runs of one
  // level (key 0 below the warning angle, 1 past it, 2 past the limit); the
  // ply's warning tells of cells past the angles or of a net that could not
  // be computed. The deviation analysis (atDeviation) lays the same net and
  // keys and colours its cells by how far their fibres deviate from the
  // ply's direction (the fibre at the start point laid into the tangent
  // plane at each node), against the deviation angles.
  AnalysisLines analyseModel(double sag, AnalysisType type, IProgressIndicator* progress) override;
  // The drape analysis in two steps, for nets of several plies computed at
  // once: drapeJob gathers what the net needs from the rebuilt ply (its
  // surface and input: plain data, nothing that reaches the host), anyone
  // may compute the net from it (computeDrapeNet(*job.surface, job.input),
  // on any thread), and analyseWith takes the net as analyseModel would
  // have laid it. A job that is not `ready` (no outline) takes an empty net.
  struct DrapeJob {
    std::shared_ptr<const DrapeSurface> surface;
    DrapeInput input;
    bool ready = false;
    // How the cell (input.cellSize) fits the ply, so that a job refused for
    // a cell too small tells why without weighing the cell again.
    cellSizeResult cellFit = cellSizeOk;
  };
  DrapeJob drapeJob() const;
  AnalysisLines analyseWith(AnalysisType type, const DrapeJob& job, DrapeNet net, IProgressIndicator* progress);
  void getAnalysisGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override;
  void getMaxPlaces(std::vector<unsigned>& places) const override;
  void clearDrapeShellResult() override;
  // The net of the last drape analysis; null before one or after a clear.
  std::shared_ptr<const DrapeNet> getDrapeNet() const { return state().m_drapeNet; }
  // That net as the fibre editors keep it: its fibres, its shear map and
  // the ply's colour; null without a net.
  std::shared_ptr<RebuiltFiberModel> getNetFiberModel() const;
  // The ply laid flat along that net: the bounding rectangle of its cells
  // (left and right in weft fibre offsets, bottom and top in warp fibre
  // offsets). False, `rect` untouched, without a net.
  bool getGabaritRectifiedPly(double sag, MbRect& rect) const;
  // Where a point lies on the flattened ply: u the weft and v the warp fibre
  // offset there, from the net's triangle nearest to it. False without a net.
  bool getUVCoord(const MbCartPoint3D& point, MbCartPoint& uv) const;
  // The ply's surface as one mesh of two triangles per cell of that net;
  // none without a net.
  std::vector<SPtr<MbPolymesh>> getPolymesh() const override;

  // Net fibres (of another ply's net, say the source of a split) that cut
  // this ply as well as its cut objects; they are its last borders. New
  // fibres drop the offsets the old fibre borders had.
  void setNetFiberForCut(std::vector<NetFiber> fibers);
  const std::vector<NetFiber>& getNetFiberForCut() const { return m_fibersForCut; }
  // The cloth (another ply's drape net, the source of a split) this ply is
  // cut from while it has no coordinate system of its own for it yet: where
  // its system lays no direction at its start, its reference there is the
  // X axis of rosetteAlongNet on that cloth rather than the face's u
  // direction, as the system a split gives its strips lays it. None: the
  // face's u direction.
  void setSourceCloth(std::shared_ptr<const DrapeNet> cloth);
  const std::shared_ptr<const DrapeNet>& getSourceCloth() const { return m_sourceCloth; }
  // The cuts a split gave the ply as a strip of its source: those of its
  // cuts the source did not have (the fibres it was cut along, made curves
  // of the part, or the objects it was split by). A handle that is no
  // longer among the cuts names no border.
  const WrapSomethings& getSplitCuts() const { return m_splitCuts; }

  // Physical values: thickness (m), areal density (g/m2), area (mm2) and mass (kg).
  double getThickness(ThickenssType type) const;
  double getArealDensity() const { return m_arealDensity; }
  // The ply's density as its material gives it: the areal density (g/m2).
  double getDensity() const { return m_arealDensity; }
  double getArea() const { return m_area; }
  double getMass() const { return m_mass; }
  // A value with where it comes from: the material when its description
  // gives it (cured thickness, areal weight), else the user.
  double getThickness(double& value, ThickenssType type) const;
  TolmeraPropertyStatus getThicknessStatus() const;
  TolmeraPropertyStatus getDensity(double& value) const;

  // How far off its fibre angle (degrees) the ply may be laid, above and
  // below.
  double getAngleHighTolerance() const { return m_angleHighTolerance; }
  double getAngleLowTolerance() const { return m_angleLowTolerance; }

  // The borders of the ply are its boundary cuts, then its cut objects,
  // then its net fibres for cutting; each may be moved off its curve by a
  // distance (mm) to one side (direction). In automatic mode every border
  // takes border 0's offset, else only the movable ones (one flag per
  // border, true until set otherwise). The boundary cuts come first: a ply
  // made from a zone keeps the stagger on its zone's borders when cuts are
  // added to it, and the fibres of a split stay last, where its overlap
  // goes and where the curves made of them join the cuts.
  // One flag per boundary cut and cut object (the fibres are the split's).
  std::vector<bool> getMovableBorders() const;
  // How many of all the borders may be moved.
  std::size_t getCountMovableBorder() const;
  bool isAutoOffset() const { return m_autoOffset; }
  double getOffsetDistance(std::size_t border) const;
  bool getOffsetDirection(std::size_t border) const;

  // The region of the last successful rebuild on the layup's surface (the
  // faces it covers, in their parameters); empty before one.
  const std::optional<ShellRegion>& getRegion() const { return state().m_region; }
  // The curve of a dart of the ply's layup within the ply: from its point on
  // the border to its point on the surface (two points), along its
  // trajectory, or (section) across the border into the ply as far as the
  // ply reaches. False without such a dart or without the points it needs.
  bool getDartData(std::uint32_t dartId, DartData& data) const;
  // Builds the cut of one dart the ply carries: the dart's curve within the
  // ply (see getDartData). False, and no cut kept, when the ply does not
  // carry the dart or the dart gives no curve here.
  bool initOneDartModel(std::uint32_t dartId);
  const std::map<std::uint32_t, SPtr<MbCurve3D>>& getDartModels() const { return state().m_dartModels; }
  // Records again the dart warnings of the ply (see
  // PlyChecker::checkPlyGeometryProblem).
  void updateDartWarnings();
  // The cuts of the darts the ply carries: each dart's line from its tip (a
  // section dart's at its shift) to its mouth, and for a V dart its
  // opening, the shift widths at the mouth; none has its mouth marked inside
  // the ply (the drape input marks them, markInnerMouths). None while the
  // darts are ignored (setIgnoreDarts) or for a dart shorter than
  // `cellSize`.
  std::vector<DrapeCut> dartCuts(double cellSize) const;
  // The rebuilt contours (getCurves) with the ply's darts cut into them
  // (cutDartIntoOutline), as the contour exports write its outline: the
  // contours as they are while the darts are ignored or there are none. A
  // dart that ends inside the ply, wholly on it, adds the loop of its
  // opening (dartOpeningLoop) after the others, as a hole.
  std::vector<SPtr<MbCurve3D>> getCurvesWithDarts() const;
  // Whether the rebuilt region holds a point of the surface.
  bool regionHolds(const MbCartPoint3D& point, double tolerance = Math::lengthAccuracy) const;
  // A test of whether the ply lays its cloth at a point of the surface: its
  // region holds the point and no opening of its darts (the V a dart leaves
  // open beside its line) takes it away, as its drape net, its HDF5 mesh
  // and its outline with the darts cut in leave the openings out. The test
  // is asked of many points (a section, the laminate at every point
  // picked); the openings it tests are laid once a rebuild, by the first
  // test asked after it, and kept until the next rebuild, or until the
  // darts the ply carries or whether it ignores them change. It holds the
  // ply, which must outlive it.
  std::function<bool(const MbCartPoint3D&)> clothTest() const;

  // The rebuilt contour (one closed 3D contour per loop of the region's
  // outline across every face it covers: the outer loop, then the holes), the
  // ply's placement (origin at the start point, X along the fibre) and the
  // marker curves.
  bool updateModel(double sag) override;
  // When the ply's border offsets or holes take its start away, starts it
  // instead at the place of its area farthest from its outline (see
  // deepestPlaceInRegion), from that place alone (the start object goes),
  // so that its drape spreads from well inside: a ply laid by a zone starts
  // where the zone does, which the zone's stagger may leave outside it (a
  // ply joining zones' areas where its first zone does, its area the joined
  // one). False, changing nothing, when the start stays in the area or
  // nothing of its area is left.
  bool moveStartIntoArea();
  void getCurves(std::vector<SPtr<MbCurve3D>>& curves) const override;
  // The preview of the last successful rebuild, appended to the lists: the
  // ply's area as one mesh on its surface, its border as one closed line
  // (both in the angle colour, the line in the curve style) and its
  // designation at the start point. An item whose content a rebuild leaves
  // as it was is handed out again as the same object, so that what a
  // preview wrote into it stays; a failed rebuild leaves none.
  void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  void getTexts(std::vector<SPtr<TextData3D>>& texts) const override;
  // The ply's placement: origin at its start point on the surface, Z the
  // surface normal there, X the fibre direction (the rosette's X turned by
  // the ply's angle about Z).
  bool getPlace(MbPlacement3D& place) const override;
  // The rosette the ply's angle is measured in: the same origin and Z as
  // getPlace, X the 0-degree direction at the start point as the move
  // option of the ply's coordinate system lays it there (see
  // fibreReference; its own system's, or its layup's while it takes the
  // layup's): Standard the system's X axis laid into the surface, or where
  // that lays none the one the cloth it is cut from lays (setSourceCloth),
  // else the start face's u direction; Radial the direction
  // out from the system's Z axis; Central the direction out from the
  // centre point. False when the ply has no surface, its start point does
  // not project onto it, or Radial or Central give no direction there
  // (fibreReferenceProblem tells why).
  bool getRosette(MbPlacement3D& place) const;
  // Why the start point has no reference direction; empty when it has one
  // (or has no place on the surface at all).
  std::wstring fibreReferenceProblem() const;
  // The ply's designed fibre at a point of its surface with that normal:
  // the reference there turned by the ply's angle about the normal. For
  // Standard the same everywhere, getPlace's X axis; none where the
  // reference gives no direction.
  std::optional<MbVector3D> fibreAt(const MbCartPoint3D& point, const MbVector3D& normal) const;
  // What the reference is taken from: the move option, coordinate system
  // and centre point of the ply's own system, or its layup's; and the sense
  // its angle counts in: its own system's switch, or its layup's.
  FibreFrame fibreFrame() const;
  // The counterclockwise turn about the normal (radians) from the reference
  // to the ply's designed fibre: its angle in the sense of its frame.
  double fibreTurn() const;
  // Where the ply's system lays no direction at its start (it has none, so
  // the start face's u direction stands in), the rosette that lays its
  // fibre along the warp of `net` (cloth the ply was cut from) there: origin
  // at the start on the surface, Z the normal, X that warp laid into the
  // tangent plane and turned back by the ply's turn. None where its system
  // gives the start a direction, the start has no place on the surface or
  // the net none at it.
  std::optional<MbPlacement3D> rosetteAlongNet(const DrapeNet& net) const;
  std::vector<SPtr<MbCurve3D>> getMathMarkers() const;
  void clearRebuildResult() override;
  // The preview's identifiers of a kind of rebuilt item: for the border
  // curves (rdtBorderCurves) one per border of getMovableBorders, in its
  // order, 0 for one not drawn yet; for the node directions (rdtNodeDirs) the one
  // mesh of the marks once drawn; none for other kinds.
  std::vector<int> getRebuiltModelTessIds(RebuiltDataType type) const;
  // The stretch of the outline along each border of getMovableBorders (one
  // line each, empty where it does not bound the ply), as the preview draws
  // it.
  const std::vector<SPtr<MbFloatPolygon3D>>& getBorderCurves() const { return state().m_borderCurves; }

  // The flat pattern of the rebuilt region in the ply's frame (start point
  // at the origin, fibre along x): exact on planes and cylinders, else laid
  // flat through a drape net laid anew. Corners turning by at least
  // `minAngle` degrees are rounded by `radius` (mm): all of them (rtall),
  // all but those on the ply's cuts (rtExceptCut) or none (rtNone). Empty
  // before a successful rebuild or when no net can be laid; the pattern
  // with its areas and warnings is kept for the checks.
  std::vector<SPtr<MbContour>> calcRectify(double sag, RectifyRoundType roundType, double radius,
                                           double minAngle) override;
  // The flat pattern in three steps, for several plies laid flat at once:
  // rectifyJob gathers what the development needs from the rebuilt ply
  // (plain data, nothing that reaches the host; not `ready` before a
  // successful rebuild), developFlat computes the pattern from it on any
  // thread, and takeFlatPattern keeps it as calcRectify would have and
  // answers its contours.
  struct RectifyJob {
    bool ready = false;
    SPtr<MbFaceShell> shell;
    std::shared_ptr<const ShellRegion> region;
    RectifyFrame frame;
    bool exactFirst = false;  // tried exactly before through the net
    DrapeJob drape;
    double sag = 0.0, warnShear = 0.0;
    RectifyRoundType roundType = rtNone;
    double radius = 0.0, minAngle = 0.0;
    std::vector<std::vector<MbCartPoint3D>> cuts;  // the cut curves' points, for rtExceptCut
  };
  RectifyJob rectifyJob(double sag, RectifyRoundType roundType, double radius, double minAngle) const;
  static std::optional<FlatPattern> developFlat(const RectifyJob& job);
  std::vector<SPtr<MbContour>> takeFlatPattern(std::optional<FlatPattern> flat);
  // The ply's markers laid flat like the last pattern: one contour per
  // marker curve, closed for a closed curve; none before a pattern.
  std::vector<SPtr<MbContour>> getFlatMarkers(double sag) const;
  // The last pattern; empty before calcRectify and after a rebuild.
  const std::optional<FlatPattern>& getFlatPattern() const { return state().m_flat; }

  void Assign(const IRebuilderResult& rebuilder) override;
  void saveRecord(pugi::xml_node& node) const override;
  void loadRecord(const pugi::xml_node& node) override;
  // Read into a copy, taken when sound (see RebuilderBaseImp::readModel).
  std::unique_ptr<RebuilderBaseImp> copyForRead() const override { return copyAs(*this); }
  void takeRead(RebuilderBaseImp&& read) override { takeAs(*this, std::move(read)); }
  // A ply's read is kept as the values of its record's fields alone, which
  // a new ply of any layup takes.
  std::unique_ptr<KeptRead> keepRead() const override;
  bool takeKept(const KeptRead& kept) override;

protected:
  const char* recordName() const override { return "ply"; }
  const IRebuilderSource* materialOwner() const override { return getOwner(); }
  std::vector<std::string> optionalFields() const override {
    return {"darts", "useLayupLcs", "lcsOption", "leftCS", "angleHighTolerance", "angleLowTolerance", "autoOffset",
            "offsets", "holes", "useLayupMarkers", "useLayupHoles"};
  }
  // The start point in the parameters of `face` (a face of `shell`): from
  // its stored parameters, else from its object's position.
  std::optional<MbCartPoint> startOn(const MbFaceShell& shell, const MbFace& face) const;

  // A ply's read as keepRead keeps it: the values of its record's fields.
  struct KeptFields;

  SourceLink m_owner;
  bool m_ignoreDarts = false;
  double m_deviationWarnAngle = 5.0 * Math::pi / 180.0;
  double m_deviationLimitAngle = 15.0 * Math::pi / 180.0;
  AnalysisType m_analysis = atDrape;  // the kind of the last analysis
  double m_maxDeviation = 0.0;        // radians, the largest cell deviation of the last deviation analysis
  std::vector<NetFiber> m_fibersForCut;
  std::shared_ptr<const DrapeNet> m_sourceCloth;

  // What rebuilds, previews and analyses leave behind. A ply that is
  // loaded and listed but never rebuilt holds none of it: the state is
  // made by the first that writes it, and reads of a ply without it see
  // an empty state.
  struct RebuildState {
    std::shared_ptr<const DrapeNet> m_drapeNet;
    std::map<std::uint32_t, SPtr<MbCurve3D>> m_dartModels;
    std::vector<SPtr<MbFloatGrid>> m_shearMap;
    // The direction marks of the last drape's nodes (rdtNodeDirs), as one mesh.
    SPtr<MbFloatGrid> m_nodeDirs;
    std::vector<unsigned> m_limitLines;
    // The mesh of the drape net, kept with the net it was made of.
    std::shared_ptr<const DrapeNet> m_meshNet;
    SPtr<MbPolymesh> m_mesh;
    std::vector<SPtr<MbCurve3D>> m_contours;
    // The contours' extent (see outlineExtent), kept with them.
    std::optional<double> m_outlineExtent;
    std::optional<ShellRegion> m_region;
    // The openings of the darts as the cloth test leaves them out, with the
    // darts and the ignoring they were laid for (see clothTest); none since
    // the last rebuild.
    struct ClothOpenings {
      std::set<std::uint32_t> darts;
      bool ignoreDarts = false;
      std::shared_ptr<const drape::CutSet> openings;  // null: no dart opens the cloth
    };
    std::optional<ClothOpenings> m_clothOpenings;
    // Where a ply given no start point starts, found with its region: the
    // middle of its first piece, where its label stands.
    std::optional<ShellParam> m_areaMiddle;
    SPtr<MbFloatGrid> m_grid;
    std::vector<SPtr<MbFloatPolygon3D>> m_borders;
    std::vector<SPtr<MbFloatPolygon3D>> m_borderCurves;
    // The ply's darts as they cut it, from each tip to the border.
    std::vector<SPtr<MbFloatPolygon3D>> m_dartLines;
    SPtr<TextData3D> m_label;
    std::optional<FlatPattern> m_flat;
  };
  // The state, made when first asked for (also from const members that
  // keep caches in it).
  RebuildState& state() { return cache(); }
  RebuildState& cache() const;
  // The state as it is: an empty one while none was made.
  const RebuildState& state() const;
  bool hasState() const { return m_state.made != nullptr; }

private:
  // The state's one owner; a copy of the ply copies it, as it copied the
  // members it holds. A ply given another's state keeps its own block, so
  // that what was reached in it stays where it was.
  struct StateHolder {
    StateHolder() = default;
    StateHolder(const StateHolder& other) : made(other.made ? std::make_unique<RebuildState>(*other.made) : nullptr) {}
    StateHolder(StateHolder&&) noexcept = default;
    StateHolder& operator=(const StateHolder& other) {
      if (this == &other) return *this;
      if (!other.made) {
        if (made) *made = RebuildState();
      } else if (made) {
        *made = *other.made;
      } else {
        made = std::make_unique<RebuildState>(*other.made);
      }
      return *this;
    }
    StateHolder& operator=(StateHolder&& other) noexcept {
      if (this == &other) return *this;
      if (!other.made) {
        if (made) *made = RebuildState();
      } else if (made) {
        *made = std::move(*other.made);
      } else {
        made = std::move(other.made);
      }
      return *this;
    }
    ~StateHolder() = default;
    std::unique_ptr<RebuildState> made;
  };
  mutable StateHolder m_state;

  // The contour and preview of a rebuild; false, with an error, when the
  // ply has no area.
  bool rebuildOutline(double sag);
  // The preview of the region's mesh and loops (see regionDrawing), the
  // label at `labelAt`. The mesh may be shared with the rebuilds kept: it is
  // only read, and coloured in a copy of the preview's own.
  void updateDartLines();
  void updatePreview(const MbFaceShell& shell, const MbFloatGrid& mesh, const std::vector<OutlineLoop>& loops,
                     double sag, const MbCartPoint3D& labelAt);
  // How the region found from the cuts is shaped: border offsets and holes.
  RegionShaping shapingOf() const;
  // The start point as a place on the shell, when it has one; a ply given
  // none, once rebuilt, the middle of its area.
  std::optional<ShellParam> startParam(const MbFaceShell& shell) const;
  // The start point's place on the analysis surface with its normal.
  std::optional<MbShellPoint> startOnShell() const;
  // The reference direction at that place (see getRosette).
  FibreReference startReference(const MbShellPoint& at) const;
  void clearPreview();
  // The border curves of the loops: for each border of getMovableBorders,
  // the longest run of outline points lying at its offset from its curve
  // on `shell`.
  void updateBorderCurves(const MbFaceShell& shell, const std::vector<OutlineLoop>& loops, double sag,
                          std::uint32_t color);
  // The curves of the boundary cuts and the cut objects, in border order
  // (null where one has none), the cuts a split gave laid onto `shell`.
  std::vector<SPtr<MbCurve3D>> objectBorderCurves(const MbFaceShell& shell) const;
  // The border offsets from the text of the record's field (see saveRecord).
  void loadOffsets(const pugi::xml_node& node, const char* text);
  // The drape input of the ply on `surface`, its darts' cuts with it: every
  // net of the ply (its drape and deviation analyses, its fibres, the flat
  // pattern laid through a net) is laid from it, and `fit` tells how its
  // cell fits the ply. False when it has no outline to clip the net to, or
  // its cell is too small to lay one.
  bool drapeInput(const DrapeSurface& surface, DrapeInput& input, cellSizeResult& fit) const;
  // Marks each of `cuts` (dartCuts) whose mouth lies on no loop of the
  // outline (cutDartIntoOutline cuts nothing) and whose opening lies wholly
  // on the ply as having its mouth inside it (DrapeCut::mouthInside), so
  // that the drape net is cut from the tip to the mouth only.
  void markInnerMouths(const DrapeSurface& surface, std::vector<DrapeCut>& cuts) const;
  // The loop of a dart's opening (dartOpeningLoop) when it lies wholly on
  // the ply; an empty loop when a point of it lies off the ply or the dart's
  // line has fewer than two distinct points.
  OutlineLoop openingOnPly(const DrapeSurface& surface, const DrapeCut& cut) const;
  // The curves that bound the ply: its borders in their order (null where
  // one has no curve), each moved by its offset, then the layup's boundary
  // curve.
  std::vector<SPtr<MbCurve3D>> borderCurves(const MbFaceShell& shell) const;
  // Each joined area as its region is found: its start on `shell`, the
  // curves of its cuts, and the ply's borders on the same objects.
  std::vector<AreaInput> joinedInputs(const MbFaceShell& shell) const;
  // The boundary curve of the ply's layup; null when it has none.
  SPtr<MbCurve3D> layupBoundary() const;
  // The vertices of every contour of the ply.
  std::vector<MbCartPoint3D> contourPoints() const { return ocm3D::contourPoints(state().m_contours); }
  // The automatic cell size: a fortieth of the outline's extent.
  double automaticCellSize() const;
  // The warp and weft in runs of one shear level, and the shear map.
  // The warning and limit angles of an analysis (radians).
  std::pair<double, double> analysisAngles(AnalysisType type) const;
  // The fibres of the net keyed by the level of their cells' value against
  // the last analysis' angles, and the colour map of the cells and of the
  // cells beside the cuts. `value` reads a cell at the corners the mask says
  // are nodes of the net (all four for a cell of DrapeNet::cells).
  using CellValue = std::function<double(const DrapeCell&, const std::array<bool, 4>&)>;
  AnalysisLines analysisMap(const DrapeNet& net, const CellValue& value);
  // The warning angles in use: those of the material the ply has (its
  // layup's while it uses that one) when it gives them.
  std::pair<double, double> drapeAngles() const;

  // The fields of this kind's record, in one list for both directions: `io`
  // writes them from a const editor or reads them into a mutable one.
  template <class Self, class Io>
  OCM3D_HIDDEN static void transferFields(Self& self, Io& io);
};

// While it lives the ply leaves its darts out or takes them, as `ignore`
// says (an export's choice); the ply's own setting is back at its end, so
// the drape and flat patterns that follow take the darts as before.
class DartsIgnoredScope {
public:
  DartsIgnoredScope(PlyRebuilder& ply, bool ignore) : m_ply(ply), m_was(ply.getIgnoreDarts()) {
    ply.setIgnoreDarts(ignore);
  }
  ~DartsIgnoredScope() { m_ply.setIgnoreDarts(m_was); }
  DartsIgnoredScope(const DartsIgnoredScope&) = delete;
  DartsIgnoredScope& operator=(const DartsIgnoredScope&) = delete;

private:
  PlyRebuilder& m_ply;
  bool m_was;
};

// The object model's message on a cell size that does not fit its ply;
// empty for one that fits.
OCM3D_EXPORT std::wstring cellSizeWarning(cellSizeResult result, double size);

// What other processes ask of a ply through the object model's interface.
class OCM3D_EXPORT IPlyBaseEditor {
public:
  virtual void setAngle(double angle, AngleType angleType) = 0;
  virtual void setDrapeMethod(DrapeMethod method) = 0;

protected:
  ~IPlyBaseEditor() = default;
};

class OCM3D_EXPORT PlyBaseEditor : public PlyRebuilder, public IPlyBaseEditor {
public:
  using PlyRebuilder::PlyRebuilder;

  void setCuts(const WrapSomethings& handles) { m_cuts = handles; }
  void setBoundaryCuts(const WrapSomethings& handles) { m_boundaryCuts = handles; }
  void setSplitCuts(const WrapSomethings& handles) { m_splitCuts = handles; }
  void setPriorityObjects(const WrapSomethings& handles) { m_priorityObjects = handles; }
  void setMarkers(const WrapSomethings& handles) { m_markers = handles; }
  void setHoleObjects(const WrapSomethings& handles) { m_holes = handles; }
  void setUseLayupMarkers(bool use) { m_useLayupMarkers = use; }
  void setUseLayupHoles(bool use) { m_useLayupHoles = use; }
  void setStartPoint(const WrapSomething& handle);
  void setSourcePly(const WrapSomething& handle);
  void setConstraintCurve(const WrapSomething& handle) { m_constraintCurve = handle; }
  void setJoinedAreas(std::vector<JoinedArea> areas) { m_joinedAreas = std::move(areas); }
  void setRelation(bool related) { m_related = related; }
  void setDart(std::uint32_t id) { m_darts.insert(id); }
  void deleteDart(std::uint32_t id) { m_darts.erase(id); }
  void setDrapeMethod(DrapeMethod method) override { m_drapeMethod = method; }
  void setStartPointParam(double u, double v, const MbName& faceName);
  void setAngle(double angle, AngleType angleType) override;
  virtual void setDefaultDisplayProp(bool defaultProp) { m_defaultDisplayProp = defaultProp; }
  void setCurveStyle(int style) { m_curveStyle = style; }
  void setThickness(double thickness, ThickenssType type);
  // Whether a thickness (m) is one a ply can have and its record reads back:
  // more than nothing, and within the range of stored amounts.
  static bool takesThickness(double thickness);
  void setArealDensity(double density) { m_arealDensity = density; }
  // A material that gives its cured thickness (m) and areal weight (g/m2)
  // sets the ply's thickness and areal density: the ply's own material,
  // or its layup's while the ply uses that one.
  void setMaterialXML(const std::wstring& xml) override;
  void takeMaterialValues() override;
  // A ply's density is areal; a volume density is taken as it stands.
  void setDensity(double density, DensityType) { m_arealDensity = density; }
  // mass (kg) = area (mm2) x areal density (g/m2).
  void updateMass();
  void setAngleHighTolerance(double degrees) { m_angleHighTolerance = degrees; }
  void setAngleLowTolerance(double degrees) { m_angleLowTolerance = degrees; }
  void setAutoOffset(bool automatic) { m_autoOffset = automatic; }
  // A border past the last one grows the list; a negative distance is
  // taken as its size.
  void setOffsetDistance(std::size_t border, double distance);
  void setOffsetDirection(std::size_t border, bool direction);
  void setMovableBorder(std::size_t border, bool movable);
};

}  // namespace ocm3D
