/*
 * Binds one point analysis to two host objects, a container and the view object under it, and
 * moves its references and scale between host objects and the analysis model. `init` has to
 * succeed first: it sets both objects, and the record is then read and written through the view
 * object alone. Callers pass host objects, which become handles on the way into the model and
 * objects again on the way out.
 */
#include "ImpVisualPointAnalisys.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "Objects.h"

namespace vcm3D {

namespace {

const wchar_t* const POINTS_VIEW_PLUGIN_GUID = L"{E8851C2D-7DD0-42F7-935D-03C729F11D9C}";
const wchar_t* const POINTS_VIEW_COMP_PLUGIN_GUID = L"{8ADE9EEC-EA8B-44A9-9814-6CF69D082FB8}";
constexpr long kViewLibraryObjectId = 990;
constexpr long kContainerLibraryObjectId = 989;
constexpr long kPointsIcon = 0xE094;

}  // namespace

// One editor owns both bindings: the single base holds the view object, the composite base the
// container. Calls to their members of the same name are therefore qualified.
ImpVisualAnalysisEditor::ImpVisualAnalysisEditor(const ocm3D::CompositeSettings& compSettings)
    : ocm3D::BasePointAnalysisEditor(std::make_shared<ocm3D::PointAnalysisModel>()),
      BaseVisualSingleEditor(*this, compSettings),
      BaseVisualCompEditor(*this, compSettings) {}

ImpVisualAnalysisEditor::~ImpVisualAnalysisEditor() = default;

bool ImpVisualAnalysisEditor::init(const CompositeAppMngPtr appMng, IModelObjectPtr editObj,
                                   const std::wstring& nextName) {
  // The layups are those the main editor of the run has loaded.
  std::weak_ptr<ImpVisualCompositeEditor> main = appMng ? appMng->getMainEditor() : nullptr;
  // The finder outlives this call, so it holds the main editor weakly and does not keep it alive.
  // Once that editor is gone, or if there was no `appMng`, each lookup gives null.
  setLayupFinder([main](const WrapSomething& handle) -> std::shared_ptr<ocm3D::CompRebuilder> {
    auto editor = main.lock();
    return editor ? editor->getLayupEditor(objectOf(handle)) : nullptr;
  });

  if (!editObj) {
    IModelObjectPtr container = createCompTreeObject(appMng);
    if (!container) return false;
    BaseVisualCompEditor::setModelObject(container);
    m_name = nextName;
    IModelObjectPtr view = createSingleTreeObject(appMng);
    if (!view) return false;
    BaseVisualSingleEditor::setModelObject(view);
    container->SetName(m_name);
    view->SetName(m_name);
    if (zmapi::SmartPtr<zmapi::IUserDesignationCompObj> holder{container}) {
      holder->SetElementObjects({view});
      holder->Update();
    }
    return true;
  }
  // For an existing analysis the name comes from the view object, not from the container. An empty
  // feature list or a null first feature leaves `view` null and ends in false.
  BaseVisualCompEditor::setModelObject(editObj);
  std::vector<zmapi::IFeaturePtr> features = ZenmarAppl::GetSubFeatureArray(editObj);
  IModelObjectPtr view = features.empty() || !features.front() ? nullptr : features.front()->GetModelObject();
  if (!view) return false;
  m_name = view->GetName();
  BaseVisualSingleEditor::setModelObject(view);
  return true;
}

// The overload taking a handle does the reading; this one only supplies the view object's handle.
void ImpVisualAnalysisEditor::readModel() {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(api(getViewObject()), handle);
  ocm3D::RebuilderBaseImp::readModel(handle);
}

void ImpVisualAnalysisEditor::writeModel() {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(api(getViewObject()), handle);
  ocm3D::RebuilderBaseImp::writeModel(handle);
}

// Both bases hold an object of their own, so each has to be cleared.
void ImpVisualAnalysisEditor::clear() {
  BaseVisualSingleEditor::clear();
  BaseVisualCompEditor::clear();
}

void ImpVisualAnalysisEditor::getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const {
  folderGuid = POINTS_VIEW_PLUGIN_GUID;
  folderCommandId = kViewLibraryObjectId;
  folderIcon = kPointsIcon;
}

void ImpVisualAnalysisEditor::getCompObjectIds(std::wstring& folderGuid, long& folderCommandId,
                                               long& folderIcon) const {
  folderGuid = POINTS_VIEW_COMP_PLUGIN_GUID;
  folderCommandId = kContainerLibraryObjectId;
  folderIcon = kPointsIcon;
}

// Without a model the result is empty and `refs` stays as the caller passed it.
std::vector<bool> ImpVisualAnalysisEditor::getPoints(std::vector<IModelObjectPtr>& refs) const {
  if (!getModel()) return {};
  return wrapsToObjsWithMissing(getModel()->getPointsRefs(), refs);
}

void ImpVisualAnalysisEditor::setPoints(const std::vector<IModelObjectPtr>& refs) {
  if (getModel()) getModel()->setPointsRefs(objsToWrap(refs));
}

std::vector<bool> ImpVisualAnalysisEditor::getLayupObjs(std::vector<IModelObjectPtr>& refs) const {
  if (!getModel()) return {};
  return wrapsToObjsWithMissing(getModel()->getPartsRefs(), refs);
}

void ImpVisualAnalysisEditor::setLayupObjs(const std::vector<IModelObjectPtr>& refs) {
  if (getModel()) getModel()->setPartsRefs(objsToWrap(refs));
}

// The base works on handles, and the qualified name is needed because this overload hides the
// base's.
std::vector<ocm3D::LayupDataAtPoint> ImpVisualAnalysisEditor::getLayupDataAtPoint(IModelObjectPtr obj) const {
  return ocm3D::BasePointAnalysisEditor::getLayupDataAtPoint(handleOf(api(obj)));
}

std::vector<ocm3D::MaterialDataAtPoint> ImpVisualAnalysisEditor::getMaterialDataAtPoint(IModelObjectPtr obj) const {
  return ocm3D::BasePointAnalysisEditor::getMaterialDataAtPoint(handleOf(api(obj)));
}

// 1.0 stands in while there is no model. `setScale(2.0)` is dropped in that state, so a read after
// it still gives 1.0.
double ImpVisualAnalysisEditor::getScale() const {
  return getModel() ? getModel()->getScale() : 1.0;
}

void ImpVisualAnalysisEditor::setScale(double scale) {
  if (getModel()) getModel()->setScale(scale);
}

}  // namespace vcm3D
