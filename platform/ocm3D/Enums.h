#pragma once
// Enumerations of the composite object model.
#include <cstdint>

namespace ocm3D {

// The kinds of elements of a layup.
enum class SingleModelType : int { Unknown = 0, Ply = 1, Core = 2, Zone = 3 };

// Kinds of rebuilt data, as a bit set.
enum RebuiltDataType : std::uint32_t {
  rdtGeometry = 1,
  rdtRosette = 2,
  rdtDrape = 4,
  rdtDeviation = 8,
  rdtNetFiber = 16,
  rdtActionFiber = 32,
  rdtNodeDirs = 64,
  rdtBorderCurves = 128,
  rdtOverlapFiber = 256,
  rdtRegion = 512,
  rdtFinalCurves = 1024,
  rdtFinalDarts = 2048,
};

enum AnalysisType : int { atDrape = 0, atDeviation = 1 };

enum priorityObjectsResult : int { priorityObjectsOk = 0, dontContainPoint = 1, pointNotOnCurve = 2, notSingleArea = 3 };

enum RectifyRoundType : int { rtall = 0, rtExceptCut = 1, rtNone = 2 };

// How a ply is draped: along geodesics, or along a constraint curve.
enum DrapeMethod : int { dm_geodesic = 0, dm_curve = 1 };

// How a drape net's cell size stands against the ply: fitting, so small that
// the net would need more nodes than it may have, or larger than half the ply.
enum cellSizeResult : int { cellSizeOk = 0, cellSizeTooSmall = 1, cellSizeTooLarge = 2 };

enum class ThickenssType : int { common = 0, monolayer = 1 };
// How a density is given: per area (g/m2) or per volume (kg/m3).
enum class DensityType : int { dtAreal = 0, dtVolume = 1 };

// How an element's coordinate system follows the surface: as it stands, turned
// radially, about a centre point, or kept parallel.
enum class LcsMoveOption : int { Standard = 0, Radial = 1, Central = 2, Parallel = 3 };

// How a ply's angle is given: the named standard orientations, or a user angle.
enum AngleType : int {
  typeAngleMinus45 = 0,
  typeAngleZero = 1,
  typeAngle45 = 2,
  typeAngle90 = 3,
  typeAngle0_90 = 4,
  typeAnglePlusMinus45 = 5,
  typeNoOrientation = 6,
  typeUserAngle = 7,
};

// The kinds of darts.
enum DartMethod : int { dm_twoPoint = 0, dm_section = 1, dm_trajectory = 2 };
// The shape of a dart's cut.
enum DartType : int { dt_vShape = 0, dt_slit = 1 };
// The points of a dart.
enum DartPointType : int { dpt_onBound = 0, dpt_onShell = 1, dpt_last = 1 };

}  // namespace ocm3D
