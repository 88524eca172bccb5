#pragma once
// The work editor of a ply split: the layup (its active element is the
// source ply), the method, the cut objects, the chosen net fibres, one point
// per new ply and how the new plies are named. The new plies live as
// elements of the layup while the split runs, made again whenever the
// source, the cuts or the points change; the editor is the preview's result,
// showing them (the chosen one marked), the cut fibres and their overlaps.
#include "ImpNetDissectionEditor.h"

#include "CompositeAppMng.h"
#include "EditorKeeper.h"
#include "IRebuilderResult.h"
#include "ImpVisualEditor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vcm3D {

class ImpVisualCompEditor;
class ImpVisualPlyEditor;

enum SplitMethod : int { sm_objects = 0, sm_net = 1, sm_width = 2 };

class ImpDissectionEditor : public ocm3D::IRebuilderResult, public ocm3D::EditorKeeper {
public:
  static constexpr std::uint32_t kNoPly = 0xFFFFFFFFu;

  explicit ImpDissectionEditor(CompositeAppMngPtr appMng) : m_appMng(std::move(appMng)) {}

  // The layup; another one has the new plies made anew in it (the cuts and
  // points stay).
  std::shared_ptr<ImpVisualCompEditor> getLayupEditor() const { return m_layupEditor; }
  void setLayupEditor(std::shared_ptr<ImpVisualCompEditor> layup);
  // The layup's active element when it is a ply.
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const;
  // Makes the layup's element at `position` the source and the new plies
  // anew, unless it is the source already; a position past the elements
  // changes nothing.
  void setPlyAt(std::size_t position);

  // The new plies are designated after the source while they are made, so
  // that the preview names them as Enter will.
  const std::wstring& getPosfixDelimeter() const { return m_postfixDelimeter; }
  void setPostfixDelimeter(const std::wstring& delimiter);
  int getPostfix() const { return m_postfix; }
  void setPostfix(int first);
  bool isDeleteSource() const { return m_deleteSource; }
  void setDeleteSource(bool remove) { m_deleteSource = remove; }
  SplitMethod getSplitMethod() const { return m_splitMethod; }
  void setSplitMethod(SplitMethod method) { m_splitMethod = method; }

  // The strip width (mm): the source ply's material width while it is
  // taken from the source, else the typed one.
  double getSplitWidth() const;
  void setSplitWidth(double width);
  bool isUseWidthFromSource() const { return m_useWidthFromSource; }
  // Switching the material width off keeps it as the typed width.
  void setUseWidthFromSource(bool use);

  std::vector<IModelObjectPtr> getCuts() const { return m_cutRefs; }
  std::vector<IModelObjectPtr> getPoints() const { return m_pointRefs; }
  // Each object is removed when it is a cut already, else added; every new
  // ply follows.
  void addRemoveCuts(const std::vector<IModelObjectPtr>& objects);
  // The net fibres of these preview ids are chosen, or no longer when they
  // were; the new plies take their bounding fibres again.
  void addRemoveCutFibers(const std::vector<int>& ids);
  // Each object is removed with its new ply when it is a point already,
  // else added with a new ply of its own.
  void addRemovePoints(const std::vector<IModelObjectPtr>& objects);
  // One point inside each part of the source ply between the cut fibres
  // (a point of the part there already, else a new one), each toggled.
  void createDissectedPlyPoints();

  void selectPly(std::uint32_t index);
  std::uint32_t selectedPly() const { return m_selectedPly; }
  // Marks one new ply, or with kNoPly none.
  void choose(std::uint32_t index, bool selected);
  // The preview ids of every new ply's geometry, each with its mark.
  std::vector<std::pair<int, bool>> getDissectedPliesTessSelection() const;
  const std::vector<std::shared_ptr<ImpVisualPlyEditor>>& getDissectedPlies() const { return m_dissectedPlies; }

  const std::shared_ptr<ImpNetDissectionEditor>& getNetFiberEditor() const { return m_netFiberEditor; }
  // Drops the fibres; the new plies lose their bounding fibres.
  void clearFibers();
  void createDissectedPlies();
  void removeDissectedPlies();
  void updateDissectedPlies();
  void resetCutFibersToDissectedPlies();
  // The new plies for Enter: by the drape net or a width, each fibre that
  // bounds one becomes a plain "FiberLine" curve of the part (one curve for
  // a fibre two plies share) and a cut of those plies. A new ply whose
  // system lays no fibre direction at its start (it would take its own
  // face's u direction there) gets a coordinate system of the part that
  // lays its fibre along the source's cloth at its start.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> prepareDissectedPlies(const zmapi::IPartPtr& part);
  // The new plies designated after the source: designation, delimiter and
  // a number counting from the first number.
  void applyPostfix();

  // IRebuilderResult: the new plies, the fibres and the source's drape.
  void Assign(const IRebuilderResult&) override {}
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t mask) override { m_netFiberEditor->setNeedRebuiltModels(mask); }
  bool updateModel(double sag) override;
  void getFaces(std::vector<SPtr<MbFace>>& faces) const override;
  void getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  void getPoints(std::vector<MbCartPoint3D>& points) const override;
  void getCurves(std::vector<SPtr<MbCurve3D>>& curves) const override;
  void getTexts(std::vector<SPtr<ocm3D::TextData3D>>& texts) const override;
  bool getPlace(MbPlacement3D&) const override { return false; }
  void getHotPointPlace(MbPlacement3D&) const override {}
  std::vector<std::wstring> getErrors() const override { return {}; }
  ocm3D::AnalysisLines analyseModel(double sag, ocm3D::AnalysisType type,
                                    ocm3D::IProgressIndicator* progress) override;
  void getMaxPlaces(std::vector<unsigned>&) const override {}
  void getWarnings(std::vector<ocm3D::WarningDartData>& dartWarnings, ocm3D::WarningData& warning) const override;
  void clearRebuildResult() override;
  void clearDrapeShellResult() override;

private:
  // Takes new plies out of the layup and their host objects out of the part.
  void dropPlies(const std::vector<std::shared_ptr<ImpVisualPlyEditor>>& plies);
  // Gives each new ply that needs one a system along the source's cloth.
  void alignToSourceCloth(const zmapi::IPartPtr& part);
  // The cloth the new plies are cut from: the source's drape net as last
  // laid, else (with `lay`) one laid now and kept until the source or its
  // drape changes; none without a source or a net.
  std::shared_ptr<const ocm3D::DrapeNet> sourceCloth(bool lay);
  // The index of the object in the list by identity, or the list's size.
  static std::size_t indexOf(const std::vector<IModelObjectPtr>& list, const IModelObjectPtr& object);

  CompositeAppMngPtr m_appMng;
  std::shared_ptr<ImpVisualCompEditor> m_layupEditor;
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> m_dissectedPlies;
  std::uint32_t m_selectedPly = kNoPly;
  std::wstring m_postfixDelimeter = L".";
  int m_postfix = 1;
  bool m_deleteSource = false;
  SplitMethod m_splitMethod = sm_objects;
  bool m_useWidthFromSource = true;
  std::vector<IModelObjectPtr> m_cutRefs;
  std::vector<IModelObjectPtr> m_pointRefs;
  std::shared_ptr<ImpNetDissectionEditor> m_netFiberEditor = std::make_shared<ImpNetDissectionEditor>();
  // The source's cloth laid for the new plies while the source had none.
  std::shared_ptr<const ocm3D::DrapeNet> m_laidCloth;
};

}  // namespace vcm3D
