#pragma once
// The editor of one ply: the object model's ply bound to its host object.
// References of the ply are handed to callers as host objects with missing
// flags; the object model keeps them as handles.
#include "ImpVisualEditor.h"

#include "MbName.h"
#include "MbPlacement3D.h"
#include "PlyRebuilder.h"

namespace vcm3D {

class ImpVisualPlyEditor;
using ImpVisualPlyEditorPtr = std::shared_ptr<ImpVisualPlyEditor>;

// One sampled marker of a ply.
struct MarkerInfo {
  std::vector<MbCartPoint3D> m_points;
  std::vector<MbVector3D> m_normals;
  bool m_isClosed = false;
};

class ImpVisualPlyEditor : public VisualModelEditor<ocm3D::PlyBaseEditor, BaseVisualSingleEditor>,
                           public IPlyVisualEditor {
public:
  ImpVisualPlyEditor(ocm3D::IRebuilderSource& owner, const ocm3D::CompositeSettings& compSettings);

  // Object model.
  void Assign(const ocm3D::IRebuilderResult& rebuilder) override;
  void getHotPointPlace(MbPlacement3D& hotPointPlace) const override;
  void setAngle(double angle, ocm3D::AngleType angleType) override;
  void setDefaultDisplayProp(bool defaultProp) override;

  // Visual editor.
  std::wstring getPrefix() const override;
  void getPointsAndNormalsOnEdges(std::vector<MbCartPoint3D>& points, std::vector<MbVector3D>& normals, double offset,
                                  unsigned straightLen, unsigned curveSag) const override;
  void getOriginAndDirection(MbCartPoint3D& origin, MbVector3D& direction, double offset) const override;
  void getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;
  // The element cells, then thickness (mm) and direction.
  std::vector<NameColumnTable> applyDataFromRow(const TableRow& row) override;

  // IPlyVisualEditor
  std::vector<bool> getCuts(std::vector<IZenmarAPIObjectPtr>& parts) const override;
  void setCuts(const std::vector<IZenmarAPIObjectPtr>& parts) override;
  void addRemoveCutObj(IZenmarAPIObjectPtr ref) override;
  void removeCutObj(std::size_t index) override;
  void setStartPoint(const IModelObjectPtr obj) override;
  std::pair<IModelObjectPtr, bool> getStartPoint() const override;
  bool isCurrent(const IModelObjectPtr& object) const override;
  std::pair<IModelObjectPtr, bool> getSourcePly() const override;
  void setSourcePly(IModelObjectPtr sourcePly) override;
  std::vector<bool> getPriorityObjects(std::vector<IZenmarAPIObjectPtr>& parts) const override;
  void setPriorityObjects(const std::vector<IZenmarAPIObjectPtr>& parts) override;
  void addRemovePriorityObject(IZenmarAPIObjectPtr ref) override;
  void setRectifyStatus(bool status) override;
  bool getRectifyStatus() const override;
  // The same read from `library`, the host's property library that keeps
  // it (rectifyStatusLibrary()), for callers that read it for many plies.
  bool getRectifyStatus(const std::wstring& library) const;
  static std::wstring rectifyStatusLibrary();
  // What the ply's flat pattern is made from, as a short text: its own
  // values (less the area and mass worked out from them), its layup's, the
  // darts it carries (with where their references lead now), the geometry
  // the ply is laid on and cut by (getLaidGeometry) and how the pattern's
  // corners are rounded. A pattern marked up to date stays so only while
  // this text is the same.
  std::wstring flatPatternInputs() const;

  // Further references.
  IZenmarAPIObjectPtr getCuttingObj(const IZenmarAPIObjectPtr& ent) const;
  void setBoundaryCuts(const std::vector<IZenmarAPIObjectPtr>& parts);
  IModelObjectPtr getConstraintCurve(bool& isMissing) const;
  void setConstraintCurve(const IModelObjectPtr obj);
  std::wstring getSourcePlyName() const;
  bool brushObject(IModelObjectPtr) { return false; }
  // Fills this ply from a ply of a layup of another part (technological
  // layups only). It goes by the source's designation marked as taken by
  // reference, unless `taken` says another element goes by that already
  // (the same ply taken twice): then it keeps the designation it has, the
  // default one it was made with or the one an earlier take left it.
  void assignFrom(const ImpVisualPlyEditorPtr sourceEditor, bool saveRelation, const DesignationTaken& taken);

  // Surface queries.
  void getStartPointParamPercent(double& percentU, double& percentV) const;
  void setStartPointParamPercent(double percentU, double percentV);
  bool isValidPointParam(double percentU, double percentV) const;
  bool isPointOnSurface(const MbCartPoint3D& point) const;
  bool getDirectPointProjectionOnFace(const MbCartPoint3D& origin, const MbVector3D& dir, MbCartPoint3D& point) const;
  std::vector<MarkerInfo> getMarkersInfo(double offset, unsigned straightLen, unsigned curveSag) const;
  // The loops of the ply's holes (its outline's loops after the outer one),
  // sampled as its border is (getPointsAndNormalsOnEdges), each closed.
  std::vector<MarkerInfo> getHolesInfo(double offset, unsigned straightLen, unsigned curveSag) const;

private:
  // The cutting objects' handles of picked objects (those that give none drop out).
  WrapSomethings cuttingHandles(const std::vector<IZenmarAPIObjectPtr>& parts) const;
  std::vector<bool> referenceList(const WrapSomethings& handles, std::vector<IZenmarAPIObjectPtr>& parts) const;
  void updateDisplayFromAngle();
  void startPointOnShell(const SPtr<MbFaceShell>& shell, double& u, double& v, MbName& face) const;
};

}  // namespace vcm3D
