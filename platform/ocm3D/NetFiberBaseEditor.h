#pragma once
// The fibres of a drape net and the base of the editors that show them (the
// split's net and the curve-by-grid net): what a drape computation fills in
// is kept by kind of rebuilt data and shown as the fibres' lines and the
// grids that came with them.
#include "EditorKeeper.h"
#include "Enums.h"
#include "Export.h"
#include "IRebuilderResult.h"

#include "MbContour3D.h"
#include "MbFloatGrid.h"
#include "MbFloatPolygon3D.h"
#include "SPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ocm3D {

// One fibre of a drape net: its offset from the net's start along the other
// direction, whether it runs along the warp, its index among the fibres of
// its direction, and its line on the surface.
struct ZM_EXPORT NetFiber {
  double offset = 0.0;
  bool isWarp = true;
  unsigned int index = 0;
  SPtr<MbContour3D> curve;
};

// What one rebuild of one kind produced: fibres, and grids (the net's
// cells, say) to show with them, in one host colour.
struct ZM_EXPORT RebuiltFiberModel {
  std::vector<NetFiber> fibers;
  std::vector<SPtr<MbFloatGrid>> grids;
  std::uint32_t color = 0;
};

class ZM_EXPORT NetFiberBaseEditor : public IRebuilderResult, public EditorKeeper {
public:
  // The rebuilt model of a kind; empty when there is none.
  std::shared_ptr<const RebuiltFiberModel> getRebuiltModel(RebuiltDataType type) const;
  // Keeps `model` as the result of that kind (an empty one drops it).
  void setRebuiltModel(RebuiltDataType type, std::shared_ptr<RebuiltFiberModel> model);
  // The fibres of every kept model, in kind order.
  std::vector<NetFiber> getFibers() const;
  // The kinds a next rebuild must make again.
  std::uint32_t getNeedRebuiltModels() const { return m_needRebuilt; }

  // IRebuilderResult. A fibre editor shows only the grids and the fibre
  // lines of its kept models, never has an error and always reports a
  // successful rebuild; asking for kinds to be rebuilt drops what is kept of
  // them.
  void Assign(const IRebuilderResult&) override {}
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t mask) override;
  bool updateModel(double) override { return true; }
  void getFaces(std::vector<SPtr<MbFace>>&) const override {}
  void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  void getPoints(std::vector<MbCartPoint3D>&) const override {}
  void getCurves(std::vector<SPtr<MbCurve3D>>&) const override {}
  void getContours(std::vector<SPtr<MbContour>>&) const override {}
  void getStyles(std::vector<WsStyleId>&) const override {}
  void getTexts(std::vector<SPtr<TextData3D>>&) const override {}
  bool getPlace(MbPlacement3D&) const override { return false; }
  void getHotPointPlace(MbPlacement3D&) const override {}
  std::vector<std::wstring> getErrors() const override { return {}; }
  AnalysisLines analyseModel(double, AnalysisType, IProgressIndicator*) override { return {}; }
  void getMaxPlaces(std::vector<unsigned>&) const override {}
  void getWarnings(std::vector<WarningDartData>&, WarningData&) const override {}
  void clearRebuildResult() override {}
  void clearDrapeShellResult() override {}

private:
  std::map<RebuiltDataType, std::shared_ptr<RebuiltFiberModel>> m_models;
  // The fibre lines made for the preview, kept with the models they show
  // so that a preview finds the same objects until the models change.
  mutable std::vector<SPtr<MbFloatPolygon3D>> m_lines;
  std::uint32_t m_needRebuilt = 0;
};

}  // namespace ocm3D
