#include "ImpVisualCompEditor.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "Objects.h"

#include "ShellQueries.h"

#include <set>

namespace vcm3D {

namespace {

const wchar_t* const COMPOSITE_PLY_PLUGIN_GUID = L"{AA3287B6-1FA7-4892-8520-06CA04D4E4FE}";
const wchar_t* const COMPOSITE_CORE_GUID = L"{EF2D8B2E-66CA-4E7D-95F6-BF478954B02F}";
const wchar_t* const COMPOSITE_ZONE_GUID = L"{0371F358-4444-46CE-930B-1C625F82C04B}";
const wchar_t* const COMPOSITE_COMP_PLUGIN_GUID = L"{841EA66E-4A5C-4497-8AB4-0F4130C6D1E9}";
constexpr long kLayupLibraryObjectId = 998;
constexpr long kLayupIcon = 0xE07F;

ocm3D::SingleModelType kindOfGuid(const std::wstring& guid) {
  if (guid == COMPOSITE_PLY_PLUGIN_GUID) return ocm3D::SingleModelType::Ply;
  if (guid == COMPOSITE_CORE_GUID) return ocm3D::SingleModelType::Core;
  if (guid == COMPOSITE_ZONE_GUID) return ocm3D::SingleModelType::Zone;
  return ocm3D::SingleModelType::Unknown;
}

}  // namespace

ImpVisualCompEditor::ImpVisualCompEditor(const ocm3D::CompositeSettings& compSettings)
    : BaseVisualCompEditor(*this, compSettings) {}

ImpVisualCompEditor::~ImpVisualCompEditor() = default;

void ImpVisualCompEditor::Assign(const ocm3D::IRebuilderResult& rebuilder) {
  ocm3D::CompRebuilder::Assign(rebuilder);
  BaseVisualEditor::Assign(rebuilder);
}

void ImpVisualCompEditor::getCompObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const {
  folderGuid = COMPOSITE_COMP_PLUGIN_GUID;
  folderCommandId = kLayupLibraryObjectId;
  folderIcon = kLayupIcon;
}

std::wstring ImpVisualCompEditor::getPrefix() const {
  return getBorderType() ? m_compositeSettings.m_PrefixPlyByRef + m_compositeSettings.m_PrefixLayUp
                         : m_compositeSettings.m_PrefixLayUp;
}

// ---------------------------------------------------------------- loading

void ImpVisualCompEditor::init(std::optional<std::vector<int>> filter) {
  ocm3D::CompRebuilder::initModels();
  m_elements.clear();
  std::vector<zmapi::IFeaturePtr> features = ZenmarAppl::GetSubFeatureArray(m_modelObj);
  // Positions count the layup's elements only: a foreign sub-feature
  // between them cannot shift which element a filter names.
  int position = 0;
  for (const zmapi::IFeaturePtr& feature : features) {
    zmapi::SmartPtr<zmapi::IUserParameters> params(feature);
    if (!params) continue;
    ocm3D::SingleModelType kind = kindOfGuid(params->GetTypeGuid());
    if (kind == ocm3D::SingleModelType::Unknown) continue;
    m_elementKind = kind;
    bool kept = !filter || std::find(filter->begin(), filter->end(), position) != filter->end();
    ++position;
    if (!kept) continue;
    // Zones are loaded by their own editors.
    std::shared_ptr<BaseVisualSingleEditor> element;
    if (kind == ocm3D::SingleModelType::Ply) {
      auto ply = std::make_shared<ImpVisualPlyEditor>(*this, m_compositeSettings);
      m_elements.push_back(ply);
      element = ply;
    } else if (kind == ocm3D::SingleModelType::Core) {
      auto core = std::make_shared<ImpVisualCoreEditor>(*this, m_compositeSettings);
      m_elements.push_back(core);
      element = core;
    }
    if (element) element->setModelObject(feature->GetModelObject());
  }
  initDartEditors<ImpVisualDartEditor>();
  initRegionEditors<ImpVisualRegionEditor>();
}

void ImpVisualCompEditor::refreshModelObject() {
  BaseVisualEditor::refreshModelObject();
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (auto single = ocm3D::CompRebuilder::getElementEditor<BaseVisualSingleEditor>(i)) single->refreshModelObject();
}

void ImpVisualCompEditor::clear() {
  if (m_modelObj) m_modelObj->Update();
  if (m_activeElement < m_elements.size())
    if (auto element = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(m_activeElement)) element->clear();
}

// ---------------------------------------------------------------- access

std::vector<std::wstring> ImpVisualCompEditor::getElementModelIds() const {
  std::vector<std::wstring> ids;
  for (std::size_t i = 0; i < m_elements.size(); ++i) {
    auto visual = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(i);
    ids.push_back(visual ? visual->getObjectModelHash() : std::wstring());
  }
  return ids;
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::setActivePlyByName(const std::wstring& name) {
  std::vector<std::wstring> names = getElementNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) setActiveElement(static_cast<std::uint32_t>(it - names.begin()));
  return ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(m_activeElement);
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::setActivePlyByObj(IModelObjectPtr obj) {
  if (!obj) return {};
  return setActivePlyByName(obj->GetName());
}

bool ImpVisualCompEditor::detachElementEditor(std::shared_ptr<ocm3D::RebuilderBaseImp> editor) {
  auto it = std::find(m_elements.begin(), m_elements.end(), editor);
  if (it == m_elements.end()) return false;
  m_elements.erase(it);
  return true;
}

// ---------------------------------------------------------------- factories

std::shared_ptr<ocm3D::RebuilderBaseImp> ImpVisualCompEditor::createElementEditor(
    CompositeAppMngPtr appMng, ocm3D::SingleModelType type, bool setDefaultDesignation,
    std::shared_ptr<ocm3D::RebuilderBaseImp> elementEditor) {
  if (!appMng) return {};
  std::shared_ptr<ocm3D::RebuilderBaseImp> made;
  if (type == ocm3D::SingleModelType::Ply) made = createVisualPlyEditor(appMng);
  if (type == ocm3D::SingleModelType::Core) made = createVisualCoreEditor(appMng);
  if (!made) return {};
  if (elementEditor) made->Assign(*elementEditor);
  if (setDefaultDesignation)
    if (auto navigator = appMng->getMainEditor()) setDefaultObjectNamingToActiveElement(navigator->getSettings());
  return made;
}

std::shared_ptr<ImpVisualPlyEditor> ImpVisualCompEditor::createVisualPlyEditor(CompositeAppMngPtr appMng) {
  auto navigator = appMng ? appMng->getMainEditor() : nullptr;
  if (!navigator) return {};
  auto ply = std::make_shared<ImpVisualPlyEditor>(*this, navigator->getSettings());
  IModelObjectPtr object = ply->createSingleTreeObject(appMng);
  if (object) ply->setModelObject(object);
  m_activeElement = static_cast<std::uint32_t>(m_elements.size());
  m_elements.push_back(ply);
  ply->setColor(swapRedBlue(ply->getAngleColor()));
  if (IModelObjectPtr start = defaultStartPoint()) ply->setStartPoint(start);
  return ply;
}

std::shared_ptr<ImpVisualCoreEditor> ImpVisualCompEditor::createVisualCoreEditor(CompositeAppMngPtr appMng) {
  auto navigator = appMng ? appMng->getMainEditor() : nullptr;
  if (!navigator) return {};
  auto core = std::make_shared<ImpVisualCoreEditor>(*this, navigator->getSettings());
  // The new object carries the core colour, which binding it takes over.
  if (IModelObjectPtr object = core->createSingleTreeObject(appMng)) core->setModelObject(object);
  m_activeElement = static_cast<std::uint32_t>(m_elements.size());
  m_elements.push_back(core);
  return core;
}

IModelObjectPtr ImpVisualCompEditor::defaultStartPoint() const {
  bool specified = false;
  IModelObjectPtr lcs = BaseVisualEditor::getLCS(specified);
  if (isPointValid(lcs)) return lcs;
  IModelObjectPtr basePoint = getLCSBasePoint(specified);
  if (isPointValid(basePoint)) return basePoint;
  return {};
}

void ImpVisualCompEditor::setDefaultObjectNamingToActiveElement(ocm3D::CompositeSettings& settings) {
  if (m_activeElement >= m_elements.size() || !m_elements[m_activeElement]) return;
  const auto& element = m_elements[m_activeElement];
  ocm3D::FullNameElementParam param = settings.getNameElementParam(element->getModelType());
  element->setNumber(param.number);
  element->setName(param.name);
  element->setDesignation(param.designation);
}

// ---------------------------------------------------------------- references

IModelObjectPtr ImpVisualCompEditor::getObj(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getObj(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setObj(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setObj(handleOf(api(ZenmarAppl::GetOpenShell(object))));
}

IModelObjectPtr ImpVisualCompEditor::getCut(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getCut(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setCut(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setCut(handleOf(api(ZenmarAppl::GetCurve(object, true, 0.01))));
}

IModelObjectPtr ImpVisualCompEditor::getParent(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getParent(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setParent(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setParent(handleOf(api(object)));
}

IModelObjectPtr ImpVisualCompEditor::getLCSBasePoint(bool& isSpecified) const {
  WrapSomething handle;
  ocm3D::CompRebuilder::getLCSBasePoint(handle, isSpecified);
  return objectOf(handle);
}

void ImpVisualCompEditor::setLCSBasePoint(IModelObjectPtr object) {
  ocm3D::CompBaseEditor::setLCSBasePoint(handleOf(api(object)));
}

std::wstring ImpVisualCompEditor::getSourceLayupName() const {
  bool specified = false;
  return ZenmarAppl::GetObjectNameWithSource(api(getParent(specified)));
}

bool ImpVisualCompEditor::isTechnologicalLayup() const {
  if (std::optional<bool> technological = isTechnological()) return *technological;
  WrapSomething parent;
  bool specified = false;
  ocm3D::CompRebuilder::getParent(parent, specified);
  if (!parent.component) return false;
  return !WrapperUtil::IsSameComponent(parent, handleOf(api(m_modelObj)));
}

unsigned ImpVisualCompEditor::getParentPlyCount() const {
  unsigned count = 0;
  bool specified = false;
  IModelObjectPtr parent = getParent(specified);
  // A chain that comes back to a layup already counted stops there.
  std::set<zmapi::IAPIObject*> visited{api(m_modelObj).get()};
  while (parent && visited.insert(api(parent).get()).second) {
    auto layup = std::make_shared<ImpVisualCompEditor>(m_compositeSettings);
    layup->setModelObject(parent);
    layup->init(std::nullopt);
    count += static_cast<unsigned>(layup->getRebuilderCount());
    parent = layup->getParent(specified);
  }
  return count;
}

// ---------------------------------------------------------------- base surface

bool ImpVisualCompEditor::isPointValid(IModelObjectPtr& point) const {
  if (!point) return false;
  WrapSomething surface;
  bool specified = false;
  ocm3D::CompRebuilder::getObj(surface, specified);
  return IsPointOnMbSolid(handleOf(api(point)), surface);
}

bool ImpVisualCompEditor::getDirectPointProjectionOnFace(const MbCartPoint3D& origin, const MbVector3D& dir, double& u,
                                                         double& v, MbName& name) const {
  SPtr<MbFaceShell> shell = getFaceShell();
  return getDirectPointProjection(shell.get(), origin, dir, u, v, name);
}

bool ImpVisualCompEditor::isValidPointParam(double u, double v, MbName& faceName) const {
  SPtr<MbFaceShell> shell = getFaceObj();
  return shell && isValidPointParamForFaces(shell->GetFaces(), u, v, faceName);
}

}  // namespace vcm3D
