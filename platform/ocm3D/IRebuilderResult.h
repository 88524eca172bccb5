#pragma once
// What can be rebuilt and shown: element and layup editors and the preview
// editors. The defaults here are those every implementer may keep.
#include "Enums.h"
#include "Ocm3DExport.h"

#include "MbCartPoint.h"
#include "MbCartPoint3D.h"
#include "MbContour.h"
#include "MbCurve3D.h"
#include "MbFace.h"
#include "MbFloatGrid.h"
#include "MbFloatPolygon3D.h"
#include "MbPlacement3D.h"
#include "SPtr.h"
#include "WsStyleId.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ocm3D {

// One text of a rebuild result.
struct TextData3D {
  std::wstring text;
  MbCartPoint3D location;
  MbCartPoint location2D;
  std::uint32_t color = 0;
  std::optional<MbCartPoint3D> nonscalableOrigin;
  std::uint32_t id = 0;  // the preview object that shows it
  // The 2D point the text labels, which a leader line of a drawing joins.
  std::optional<MbCartPoint> anchor2D;
};

// The hatching of a section contour.
struct HatchData {
  int style = 0;
  double angle = 0.0;
  double step = 1.0;
  std::uint32_t color = 0;
};

// Kinds of warnings of the checks.
enum WarningType : int {
  wt_none = 0,
  wt_errorBuild = 1,
  wt_changeSource = 2,
  wt_errorTrajectory = 3,
  wt_errorBoundPoint = 4,
  wt_errorShellPoint = 5,
  wt_errorLength = 6,
  wt_missing = 7,
  wt_errorLayup = 14,
  wt_errorWidthMaterial = 17,
  wt_errorRectify = 18,
  wt_errorWrongCutObj = 19,
  wt_errorOffset = 20,
  wt_zoneViolation = 21,
  wt_errorPointNotOnCurve = 22,
  wt_drapeShear = 23,  // drape cells shear past the warning or limit angle
  wt_errorDrape = 24,  // the drape net could not be computed
};

// The summary warning of an element.
struct WarningData {
  WarningType type = wt_none;
  std::wstring text;
  std::wstring getWarningString() const { return text; }
};

// A warning of one dart of a ply.
struct WarningDartData {
  std::uint32_t dartId = 0;
  WarningType type = wt_none;
  std::wstring text;
};

// Told of the progress of a long computation.
class OCM3D_EXPORT IProgressIndicator {
public:
  virtual void setProgress(double part) = 0;

protected:
  ~IProgressIndicator() = default;
};

// Drape-net lines: a colour key and the line's points.
using AnalysisLines = std::list<std::pair<int, std::vector<MbCartPoint3D>>>;

class OCM3D_EXPORT IRebuilderResult {
public:
  virtual ~IRebuilderResult() = default;
  virtual void Assign(const IRebuilderResult& rebuilder) = 0;
  virtual void initModels() = 0;
  virtual void setNeedRebuiltModels(std::uint32_t mask) = 0;
  virtual bool updateModel(double sag) = 0;
  virtual void getFaces(std::vector<SPtr<MbFace>>& faces) const = 0;
  virtual void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const = 0;
  virtual void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const = 0;
  virtual void getPoints(std::vector<MbCartPoint3D>& points) const = 0;
  virtual void getCurves(std::vector<SPtr<MbCurve3D>>& curves) const = 0;
  virtual void getContours(std::vector<SPtr<MbContour>>&) const {}
  virtual void getHatch(std::vector<std::optional<HatchData>>&) const {}
  virtual void getStyles(std::vector<WsStyleId>&) const {}
  virtual void getTexts(std::vector<SPtr<TextData3D>>& texts) const = 0;
  virtual bool getPlace(MbPlacement3D& place) const = 0;
  virtual void getHotPointPlace(MbPlacement3D& place) const = 0;
  virtual std::vector<std::wstring> getErrors() const = 0;
  virtual AnalysisLines analyseModel(double sag, AnalysisType type, IProgressIndicator* progress) = 0;
  // The cells of the last analysis as meshes, each in the colour of its
  // cells' level; they keep their colours whatever the preview's colour.
  virtual void getAnalysisGrids(std::vector<SPtr<MbFloatGrid>>&) const {}
  virtual priorityObjectsResult checkPriorityObjects() const { return priorityObjectsOk; }
  virtual void getMaxPlaces(std::vector<unsigned>& places) const = 0;
  virtual void getWarnings(std::vector<WarningDartData>& dartWarnings, WarningData& warning) const = 0;
  virtual std::vector<SPtr<MbContour>> calcRectify(double /*sag*/, RectifyRoundType, double /*radius*/,
                                                   double /*minAngle*/) {
    return {};
  }
  virtual void clearRebuildResult() = 0;
  virtual void clearDrapeShellResult() = 0;
};

}  // namespace ocm3D
