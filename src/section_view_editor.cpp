/*
 * Ties one section record to two host objects, a container and the view object below it, and gives
 * the panels access to the record's fields. After init has bound or created the objects, readModel
 * and writeModel move the record between the editor and the view object. Layups and the cutting
 * plane are kept in the record as wrapped handles, so the getters and setters convert between
 * handles and host objects. Layup references and inversion flags are two parallel lists matched by
 * position, which the inversion methods and getPlyNames rely on.
 */
#include "section_view_editor.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "Objects.h"

namespace {

// The view object and its container are two kinds of host object: each has its own GUID and
// command number, and they share the icon. getObjectIds and getCompObjectIds must keep handing out
// the matching pair.
const wchar_t* const SECTION_VIEW_PLUGIN_GUID = L"{2229A66B-87E8-4F1E-BA43-FB98A6A963E3}";
const wchar_t* const SECTION_VIEW_COMP_PLUGIN_GUID = L"{25FA3C9A-E7EE-449E-8349-DB24E47A1BE0}";
constexpr long kViewCommand = 996;
constexpr long kContainerCommand = 995;
constexpr long kSectionIcon = 0xE080;

}  // namespace

SectionVisualEditor::SectionVisualEditor(const ocm3D::CompositeSettings& settings)
    : SectionVisualEditor(std::make_shared<ocm3D::SectionModel>(), settings) {}

// BaseSectionEditor stands before the two visual bases in the class's base list, so it is already
// constructed when they receive *this.
SectionVisualEditor::SectionVisualEditor(std::shared_ptr<ocm3D::SectionModel> model,
                                         const ocm3D::CompositeSettings& settings)
    : ocm3D::BaseSectionEditor(std::move(model)),
      vcm3D::BaseVisualSingleEditor(*this, settings),
      vcm3D::BaseVisualCompEditor(*this, settings) {}

SectionVisualEditor::~SectionVisualEditor() = default;

// The layup finder is set first, for new and existing views alike. With a null appMng it finds no
// layup, and a new view gets no default plane.
bool SectionVisualEditor::init(const CompositeAppMngPtr appMng, IModelObjectPtr object, const std::wstring& name) {
  // The layups are those the main editor of the run has loaded.
  std::weak_ptr<vcm3D::ImpVisualCompositeEditor> main = appMng ? appMng->getMainEditor() : nullptr;
  // The lambda holds the main editor weakly, so this view does not keep it alive; once that editor
  // is gone, each lookup gives null.
  setLayupFinder([main](const WrapSomething& handle) -> std::shared_ptr<ocm3D::CompRebuilder> {
    auto editor = main.lock();
    return editor ? editor->getLayupEditor(vcm3D::objectOf(handle)) : nullptr;
  });

  if (object) {
    BaseVisualCompEditor::setModelObject(object);
    std::vector<zmapi::IFeaturePtr> features = ZenmarAppl::GetSubFeatureArray(object);
    IModelObjectPtr view = features.empty() || !features.front() ? nullptr : features.front()->GetModelObject();
    // A container without a usable first sub-feature stays bound alone, and m_objParam keeps the
    // name it had.
    if (!view) return true;
    BaseVisualSingleEditor::setModelObject(view);
    m_objParam.m_name = view->GetName();
    return true;
  }
  if (IModelObjectPtr container = createCompTreeObject(appMng)) BaseVisualCompEditor::setModelObject(container);
  m_objParam.m_name = name;
  if (appMng && appMng->getPart()) setPlane(ZenmarAppl::GetDefaultObject(appMng->getPart(), zmapi::o3d_planeXOY));
  if (IModelObjectPtr view = createSingleTreeObject(appMng)) BaseVisualSingleEditor::setModelObject(view);
  return true;
}

// The result and `objects` come from the same conversion of the stored references. Without a
// record the result is empty and `objects` is left as the caller passed it.
std::vector<bool> SectionVisualEditor::getLayupObjs(std::vector<IModelObjectPtr>& objects) const {
  if (!getSectionModel()) return {};
  return wrapsToObjsWithMissing(getSectionModel()->getPartsRefs(), objects);
}

void SectionVisualEditor::setLayupObjs(const std::vector<IModelObjectPtr>& objects) {
  if (getSectionModel()) getSectionModel()->setPartsRefs(objsToWrap(objects));
}

void SectionVisualEditor::getLayupInv(std::vector<bool>& flags) const {
  if (getSectionModel()) flags = getSectionModel()->getPartsInv();
}

void SectionVisualEditor::setLayupInv(const std::vector<bool>& flags) {
  if (getSectionModel()) getSectionModel()->setPartsInv(flags);
}

SectionVisualEditor::IModelObjectPtr SectionVisualEditor::getPlane(bool& isSpecified) const {
  isSpecified = false;
  if (!getSectionModel()) return {};
  WrapSomething handle;
  getSectionModel()->getPlane(handle, isSpecified);
  return vcm3D::objectOf(handle);
}

// A null object still reaches the record, as an empty handle, and so replaces the former plane.
void SectionVisualEditor::setPlane(IModelObjectPtr object) {
  if (!getSectionModel()) return;
  WrapSomething handle;
  if (object) ZenmarAppl::GetWrapperFromZmAPI(api(object), handle, true);
  getSectionModel()->setPlane(handle);
}

double SectionVisualEditor::getScale() const {
  return getSectionModel() ? getSectionModel()->getScale() : 0.0;
}

void SectionVisualEditor::setScale(double scale) {
  if (getSectionModel()) getSectionModel()->setScale(scale);
}

bool SectionVisualEditor::getMethod() const {
  return getSectionModel() && getSectionModel()->getFillingMode();
}

void SectionVisualEditor::setMethod(bool filling) {
  if (getSectionModel()) getSectionModel()->setFillingMode(filling);
}

bool SectionVisualEditor::getDrapeMode() const {
  return getSectionModel() && getSectionModel()->getDrapeMode();
}

void SectionVisualEditor::setDrapeMode(bool drape) {
  if (getSectionModel()) getSectionModel()->setDrapeMode(drape);
}

// The stored flags may be fewer than the layups, so they are first brought to one per layup, the
// new ones false. With three layups and flags {true}, toggling the third stores {true, false,
// true}. An object that is not found changes nothing, as the flags are written back only on a
// match.
void SectionVisualEditor::sideInversion(IModelObjectPtr object) {
  std::vector<IModelObjectPtr> layups;
  getLayupObjs(layups);
  std::vector<bool> flags;
  getLayupInv(flags);
  flags.resize(layups.size(), false);
  for (std::size_t k = 0; k < layups.size(); ++k) {
    if (!zmapi::isSameObject(layups[k], object)) continue;
    flags[k] = !flags[k];
    setLayupInv(flags);
    return;
  }
}

// A layup beyond the end of the flags counts as not inverted, the same reading sideInversion gives
// when it pads the list.
bool SectionVisualEditor::getSideInversion(IModelObjectPtr object) const {
  std::vector<IModelObjectPtr> layups;
  getLayupObjs(layups);
  std::vector<bool> flags;
  getLayupInv(flags);
  for (std::size_t k = 0; k < layups.size(); ++k)
    if (zmapi::isSameObject(layups[k], object)) return k < flags.size() && flags[k];
  return false;
}

std::vector<std::pair<std::wstring, std::wstring>> SectionVisualEditor::getPlyNames(
    const std::shared_ptr<vcm3D::ImpVisualCompositeEditor>& mainEditor, std::vector<std::size_t>* parts) const {
  std::vector<std::pair<std::wstring, std::wstring>> names;
  if (!mainEditor) return names;
  std::vector<IModelObjectPtr> layups;
  getLayupObjs(layups);
  for (std::size_t k = 0; k < layups.size(); ++k) {
    ImpVisualCompEditorPtr layup = layups[k] ? mainEditor->getLayupEditor(layups[k]) : nullptr;
    if (!layup) continue;
    const std::wstring fullName = layup->getFullName(L"_", true, true);
    for (const std::wstring& element : layup->getElementNames()) {
      names.emplace_back(fullName, element);
      // The index counts skipped layups too. If the first of three layups has two elements, the
      // second is unknown and the third has one, parts receives 0, 0, 2.
      if (parts) parts->push_back(k);
    }
  }
  return names;
}

void SectionVisualEditor::readModel() {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(api(getViewObject()), handle);
  ocm3D::RebuilderBaseImp::readModel(handle);
}

void SectionVisualEditor::writeModel() {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(api(getViewObject()), handle);
  ocm3D::RebuilderBaseImp::writeModel(handle);
}

// Each visual base holds its own host object, the view in one and the container in the other, so
// both have to be cleared.
void SectionVisualEditor::clear() {
  BaseVisualSingleEditor::clear();
  BaseVisualCompEditor::clear();
}

void SectionVisualEditor::getObjectIds(std::wstring& guid, long& commandId, long& icon) const {
  guid = SECTION_VIEW_PLUGIN_GUID;
  commandId = kViewCommand;
  icon = kSectionIcon;
}

void SectionVisualEditor::getCompObjectIds(std::wstring& guid, long& commandId, long& icon) const {
  guid = SECTION_VIEW_COMP_PLUGIN_GUID;
  commandId = kContainerCommand;
  icon = kSectionIcon;
}
