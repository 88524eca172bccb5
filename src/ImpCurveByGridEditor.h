#pragma once
// The work editor of the build-curve-by-grid process: one ply of a layup
// (always the layup's active element) and the fibres placed along its drape
// net. It shows the ply's net and the placed fibres as the preview's result
// and on Enter turns every final fibre into a plain curve of the part. It
// writes nothing into the composite model.
#include "ImpNetByGridEditor.h"

#include "EditorKeeper.h"
#include "IRebuilderResult.h"
#include "Interfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace vcm3D {

class ImpVisualCompEditor;
class ImpVisualPlyEditor;

class ImpCurveByGridEditor : public ocm3D::IRebuilderResult, public ocm3D::EditorKeeper {
public:
  std::shared_ptr<ImpVisualCompEditor> getLayupEditor() const { return m_layupEditor; }
  // Another layup clears the fibres; the same one changes nothing.
  void setLayupEditor(std::shared_ptr<ImpVisualCompEditor> layup);
  // The layup's active element when it is a ply.
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const;
  // Makes the layup's element at `position` active and clears the fibres,
  // unless it is already the active ply; a position past the elements
  // changes nothing.
  void setPlyAt(std::size_t position);
  // The net fibre shown by these preview ids becomes the chosen one when
  // they show exactly one; the answer is whether they did.
  bool setFibersByID(const std::vector<int>& ids);
  // Another type sets the shift to 0 (by the drape net) or 10 (from an edge).
  void setSplitPositionType(ocm3D::PlySplitPositionType type);
  void setCurveShift(double shift);
  void setShiftDirection(bool sign);
  bool getShiftDirection() const { return m_netFiberEditor->getSplitSign(); }
  void setUseSecondShiftDirection(bool use);
  bool isUseSecondShiftDirection() const { return m_netFiberEditor->m_useSecondShift; }
  void setSecondShift(double shift);
  double getSecondShift() const { return m_netFiberEditor->m_secondShift; }
  void setUseSymmetry(bool use);
  // Clears the fibres and drops the ply's drape, so that the next preview
  // computes it anew.
  void forceDrapeRedraw();
  // A plain curve named "FiberLine" in the part for every final fibre, in
  // order; the created objects.
  std::vector<zmapi::IModelObjectPtr> createCurve(const zmapi::IPartPtr& part) const;
  const std::shared_ptr<ImpNetByGridEditor>& getNetFiberEditor() const { return m_netFiberEditor; }

  // IRebuilderResult: the ply's faces, the fibres' grids and lines, and the
  // ply's drape analysis, after which the fibres are placed.
  void Assign(const IRebuilderResult&) override {}
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t mask) override;
  bool updateModel(double) override { return true; }
  void getFaces(std::vector<SPtr<MbFace>>& faces) const override;
  void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override { m_netFiberEditor->getGrids(grids); }
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override { m_netFiberEditor->getPolys(polys); }
  void getPoints(std::vector<MbCartPoint3D>&) const override {}
  void getCurves(std::vector<SPtr<MbCurve3D>>&) const override {}
  void getTexts(std::vector<SPtr<ocm3D::TextData3D>>&) const override {}
  bool getPlace(MbPlacement3D&) const override { return false; }
  void getHotPointPlace(MbPlacement3D&) const override {}
  std::vector<std::wstring> getErrors() const override { return {}; }
  ocm3D::AnalysisLines analyseModel(double sag, ocm3D::AnalysisType type,
                                    ocm3D::IProgressIndicator* progress) override;
  void getMaxPlaces(std::vector<unsigned>&) const override {}
  void getWarnings(std::vector<ocm3D::WarningDartData>&, ocm3D::WarningData&) const override {}
  void clearRebuildResult() override {}
  void clearDrapeShellResult() override;

private:
  void resetFibers() { m_netFiberEditor->resetRebuiltModel(ocm3D::rdtActionFiber); }

  std::shared_ptr<ImpVisualCompEditor> m_layupEditor;
  std::shared_ptr<ImpNetByGridEditor> m_netFiberEditor = std::make_shared<ImpNetByGridEditor>();
};

}  // namespace vcm3D
