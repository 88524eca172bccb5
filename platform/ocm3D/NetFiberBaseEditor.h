#pragma once
// The base of the editors that show the fibres of a drape net (the
// split's net and the curve-by-grid net): what a drape computation fills in
// is kept by kind of rebuilt data and shown as the fibres' lines and the
// grids that came with them.
#include "DrapeNet.h"
#include "EditorKeeper.h"
#include "Enums.h"
#include "Ocm3DExport.h"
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

// The name of the plain curves made along fibres.
inline constexpr wchar_t FiberLineAttrName[] = L"FiberLine";

// What one rebuild of one kind produced: fibres, and grids (the net's
// cells, say) to show with them, in one host colour.
struct OCM3D_EXPORT RebuiltFiberModel {
  std::vector<NetFiber> fibers;
  std::vector<SPtr<MbFloatGrid>> grids;
  std::uint32_t color = 0;
};

class PlyRebuilder;

class OCM3D_EXPORT NetFiberBaseEditor : public IRebuilderResult, public EditorKeeper {
public:
  // Where fibres are placed, the first shift and its direction.
  PlySplitPositionType getSplitPositionType() const { return m_splitPositionType; }
  void setSplitPositionType(PlySplitPositionType type) { m_splitPositionType = type; }
  double getSplitOffset() const { return m_splitOffset; }
  void setSplitOffset(double offset) { m_splitOffset = offset; }
  bool getSplitSign() const { return m_splitSign; }
  void setSplitSign(bool sign) { m_splitSign = sign; }

  // Drops every kept model and the chosen net fibres.
  void clearFibers();
  // Drops the model of a kind and marks it to be made again.
  void resetRebuiltModel(RebuiltDataType type);
  // Whether the model of a kind must be made (again).
  bool doUpdateRebuiltModel(RebuiltDataType type) const;
  // The ids of the preview objects showing the fibres of a kind, in fibre
  // order; a fibre not shown yet has none.
  std::vector<int> getRebuiltModelTessIds(RebuiltDataType type) const;

  // The net fibres (rdtNetFiber) are made from the ply's drape net, again
  // whenever the ply holds another net than the one they came from; a new
  // net also drops the placed fibres (rdtActionFiber).
  void updateNetFibers(double sag, const PlyRebuilder& ply);
  // The preview ids of the fibres of a kind that pass within `tolerance` of
  // the line through `point` along `direction` (a pick ray).
  std::vector<int> getTessIdsNear(RebuiltDataType type, const MbCartPoint3D& point, const MbVector3D& direction,
                                  double tolerance) const;
  // Of these preview ids, those that show net fibres.
  std::vector<int> takeNetFiberIdsOnly(const std::vector<int>& ids) const;
  // The net fibres shown by these preview ids.
  std::vector<NetFiber> getNetFibers(const std::vector<int>& ids) const;
  // The chosen net fibres: those shown by the ids, in the order of the ids,
  // replacing the choice. A choice is kept as fibres: a net laid again alike
  // shows them by new ids, which getSelectedNetFiberIds answers (the chosen
  // fibres the net shows, in order).
  void setSelectedNetFiberIds(const std::vector<int>& ids);
  std::vector<int> getSelectedNetFiberIds() const;
  const std::vector<NetFiber>& getSelectedNetFibers() const { return m_selected; }
  // The placed fibres, and the ids of their preview objects.
  std::vector<NetFiber> getActionFibers() const;
  std::vector<int> getCutFiberIds() const { return getRebuiltModelTessIds(rdtActionFiber); }
  // Warp fibres across the ply laid flat, placed by the split position
  // type from its edges (leftSide: up from the bottom; rightSide: down from
  // the top) or its middle line (symmetrical: a strip on either side of it;
  // twoDirections: a fibre on it), the start moved by the split offset in
  // the direction of the sign: from an edge the first fibre `b` from it,
  // the others `a` apart; about the middle all `a` apart (a strip there has
  // neighbours on both sides, as every strip but the one at the edge). `b`
  // also stands for `a` when `a` is none. Inside the flat bounds only; none
  // without a net.
  std::vector<NetFiber> createFibersNet(double sag, const PlyRebuilder& ply, double a, double b) const;
  // The offsets createFibersNet places fibres at within [bottom, top].
  std::vector<double> stripPositions(double bottom, double top, double a, double b) const;
  // Fibres of the ply's drape net at these offsets; none without a net.
  std::vector<NetFiber> createFibersInPositions(const PlyRebuilder& ply, const std::vector<double>& positions,
                                                bool warp) const;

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
  // The fibre lines made for the preview, one per fibre of each model,
  // kept with the models they show so that a preview finds the same objects
  // (and their ids) until the models change.
  mutable std::map<RebuiltDataType, std::vector<SPtr<MbFloatPolygon3D>>> m_lines;
  std::uint32_t m_needRebuilt = 0;
  PlySplitPositionType m_splitPositionType = byDrapeNet;
  double m_splitOffset = 0.0;
  bool m_splitSign = true;
  std::vector<NetFiber> m_selected;
  // The drape net the net fibres were made from.
  std::shared_ptr<const void> m_netSource;
};

// A model of fibres of a kind, in the colour of that kind.
OCM3D_EXPORT std::shared_ptr<RebuiltFiberModel> createCutFiberRebuiltModel(std::vector<NetFiber> fibers,
                                                                           RebuiltDataType type);

}  // namespace ocm3D
