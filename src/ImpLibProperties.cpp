/*
 * Describes, fills and applies the rows of the property pages of a ply, a core and a layup.
 * makeLibProperties picks the page by object id and runs init, which finds the editor of the shown
 * object and keeps it in m_workEditor; a page without that editor shows no values and takes no
 * edits. The host then asks for rows through GetProperty and UpdateProperty, and sends edits to
 * ApplyProperty, which handles the shared text rows itself and hands the others to applyOwn. An
 * accepted edit calls createTmpObj, changes the editor and ends in EditObject, which writes it.
 * Element pages load only the shown element at first and the rest of its layup when an edit or a
 * designation check needs it.
 */
#include "ImpLibProperties.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "res/ResourceIds.h"

#include "MaterialCatalog.h"
#include "Objects.h"
#include "UnitExchange.h"
#include "ZenmarAppl.h"

#include <algorithm>
#include <typeinfo>

namespace vcm3D {

namespace {

using zmapi::PropertyValue;

// Library object ids of the objects that have a page.
constexpr int kPlyObjectId = 999;
constexpr int kLayupObjectId = 998;
constexpr int kCoreObjectId = 988;

// A row's property id is the resource id of its caption.

constexpr double kMaxValue = 50000000.0;
// 180 divided by pi; the ply's warning and limit angles are kept in radians and multiplied by this
// to be shown.
constexpr double kDegreesPerRadian = 57.29577951308232;

// The fixed traits of a row. `numeric` only decides the upper bound GetProperty sets, while
// `readOnly` is a default that a page may override in isReadOnly.
struct RowKind {
  zmapi::zmObjectPropertyControlTypeEnum type;
  bool readOnly;
  bool numeric;
};

// How every row is described; a page holds some of them.
RowKind rowKind(int id) {
  switch (id) {
    case IDS_PLY_PROP_GROUP:
    case IDS_CORE_PROP_GROUP:
    case IDS_LAYUP_PROP_GROUP: return {zmapi::zmOPControlGroup, false, false};
    case ID_ELEMENT_DESIGNATION_PROPERTY:
    case ID_ELEMENT_NAME_PROPERTY: return {zmapi::zmOPControlEdit, false, false};
    case ID_ELEMENT_PARENT_PROPERTY: return {zmapi::zmOPControlListString, false, false};
    case ID_ELEMENT_MATERIAL_PROPERTY: return {zmapi::zmOPControlExternalStringEdit, false, false};
    case ID_DRAW_PLY_PROPERTY:
    case ID_DRAW_BORDER_PROPERTY:
    case ID_DRAW_MARKERS_PROPERTY:
    case ID_DRAW_CORE_PROPERTY: return {zmapi::zmOPControlListCheck, false, false};
    // Every id not listed above becomes a read-only number, which is how mass, area, thickness,
    // volume, density and the angles are described. A new row the user may edit needs a case of
    // its own, or it will come up locked.
    default: return {zmapi::zmOPControlEditDouble, true, true};
  }
}

// The rows that BaseCommonProperties::valueOf answers for every kind of page. Mass is among them
// although it cannot be edited, so ApplyProperty has to leave it out by name.
bool isBaseRow(int id) {
  return id == ID_ELEMENT_DESIGNATION_PROPERTY || id == ID_ELEMENT_NAME_PROPERTY ||
         id == ID_ELEMENT_MATERIAL_PROPERTY || id == ID_ELEMENT_MASS_PROPERTY;
}

// Gives 0 for an index outside the list, which callers read as "no such row". With the 13 rows of
// the ply page, index 12 gives the limit angle and index 13 gives 0.
int rowAt(const std::vector<int>& rows, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < rows.size() ? rows[static_cast<std::size_t>(index)] : 0;
}

// An empty value stays empty instead of turning into 0, so that UpdateProperty reports a row
// without a value and does not show a false zero.
std::optional<PropertyValue> number(std::optional<double> value, double coeff = 1.0) {
  if (!value) return std::nullopt;
  return PropertyValue(*value * coeff);
}

double coeff(ocm3D::UnitExchange::UnitType type) {
  return ocm3D::UnitExchange::getCoeff(type);
}

// Rebuilds an element on the part as it is now, so that its area, mass and
// volume are computed, not those stored when it was last written (a skin
// changed since, or a part written by another program). An element that
// cannot be rebuilt keeps what it stored.
void computeQuantities(ocm3D::RebuilderBaseImp& element, double sag) {
  // A failed rebuild returns before the mass is touched, so the stored quantities stay consistent
  // with each other. After a successful one a core still needs its mass computed by a separate
  // call.
  if (!element.updateModel(sag)) return;
  if (auto* core = dynamic_cast<ocm3D::CoreBaseEditor*>(&element)) core->updateMass();
}

// The mass of an element again from what it holds now: a material chosen
// on its page since its quantities were computed gives another.
void updateMass(ocm3D::RebuilderBaseImp& element) {
  // An editor that is neither a ply nor a core passes both casts untouched.
  if (auto* ply = dynamic_cast<ocm3D::PlyBaseEditor*>(&element)) ply->updateMass();
  if (auto* core = dynamic_cast<ocm3D::CoreBaseEditor*>(&element)) core->updateMass();
}

// The mass (kg) of a ply, a core or a layup (its plies and cores).
std::optional<double> massOf(const ocm3D::RebuilderBaseImp& editor) {
  if (const auto* ply = dynamic_cast<const ocm3D::PlyRebuilder*>(&editor)) return ply->getMass();
  if (const auto* core = dynamic_cast<const ocm3D::CoreRebuilder*>(&editor)) return core->getMass();
  if (const auto* layup = dynamic_cast<const ocm3D::CompRebuilder*>(&editor)) return layup->getMass();
  // Any other kind of editor has no mass, and its mass row is left without a value.
  return std::nullopt;
}

// Confirms that the element at `index` really stands for the host object. Callers need this after
// setActivePlyByObj, whose result they do not take on trust: an index alone does not prove that
// the object was found.
bool isElementObject(const ImpVisualCompEditor& layup, std::uint32_t index, const zmapi::IModelObjectPtr& object) {
  auto element = layup.ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(index);
  return element && zmapi::isSameObject(element->getModelObject(), object);
}

}  // namespace

// ---------------------------------------------------------------- common part

BaseCommonProperties::BaseCommonProperties(zmapi::IZenmarDocument3DPtr document)
    : LibPropZmAPi::BaseLibProperties(std::move(document), true) {
  // The manager is built on the host's active document; the `document` argument goes to the base
  // class only.
  auto main = std::make_shared<ImpVisualCompositeEditor>();
  zmapi::IZenmarDocument3DPtr active(ZenmarAppl::GetActiveZenmarDocument());
  m_appMng = std::make_shared<CompositeAppMng>(active, main);
  // Every layup gets its editor; none loads its elements yet (init reads
  // the one element shown).
  main->initLayups(m_appMng->getCompositeFolder());
}

// Lets go of the element's editor before the manager through which the main editor is reached.
// Written out, this order does not depend on the order of the fields in the class.
BaseCommonProperties::~BaseCommonProperties() {
  m_workEditor.reset();
  m_appMng.reset();
}

// Null when there is no manager; callers test the result before they use it.
ImpVisualCompositeEditorPtr BaseCommonProperties::mainEditor() const {
  return m_appMng ? m_appMng->getMainEditor() : nullptr;
}

// An empty designation never counts as taken, so several elements may have none. The work editor
// is passed to the search as the one to leave out, so that typing an element's own designation
// again is no conflict.
bool BaseCommonProperties::designationTaken(const std::wstring& designation) {
  ImpVisualCompositeEditorPtr main = mainEditor();
  if (!main || !m_workEditor || designation.empty()) return false;
  ImpVisualCompEditorPtr shown = main->getActiveLayupEditor();
  // The shown layup is skipped here because init would put fresh editors in place of its elements,
  // and the work editor with its unsaved edits would no longer be among them.
  for (unsigned i = 0; i < main->getLayupCount(); ++i)
    if (ImpVisualCompEditorPtr layup = main->getLayupEditor(i); layup && layup != shown) layup->init(std::nullopt);
  // Completes the shown layup while keeping the work editor in it. On the layup page this does
  // nothing, as its init has loaded the layup whole.
  loadShownLayup();
  return main->isDesignationTaken(designation, m_workEditor->getEditor<ocm3D::ICommonBaseEditor>().get());
}

// Keeps out ids the host sends that belong to another page. 0 is refused outright because rowAt
// uses it for "no row".
bool BaseCommonProperties::hasRow(int id) const {
  const std::vector<int>& ids = rows();
  return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool BaseCommonProperties::isReadOnly(int id) const {
  return rowKind(id).readOnly;
}

bool BaseCommonProperties::enabledAlways(int id) const {
  return isBaseRow(id);
}

// The row is found by its index here, while UpdateProperty and ApplyProperty go by the id this
// method stores in `param`. Exceptions are turned into false so that none crosses into the host;
// the other entry points do the same.
bool BaseCommonProperties::GetProperty(int index, zmapi::IPropertyParam* param) {
  try {
    int id = GetPropertyID(index);
    if (!param || id == 0) return false;
    RowKind kind = rowKind(id);
    bool readOnly = isReadOnly(id);
    param->SetId(id);
    param->SetControlType(kind.type);
    // Rows that are not numeric get the empty range 0 to 0; numeric ones run from 0 to kMaxValue,
    // so a negative number is out of bounds.
    param->SetBounds(0.0, kind.numeric ? kMaxValue : 0.0);
    param->SetReadOnly(readOnly);
    param->SetEnabled(enabledAlways(id) || !readOnly);
    param->SetResourceModule(ModuleInstance());
    describeChoices(id, *param);
    return true;
  } catch (...) {
    return false;
  }
}

bool BaseCommonProperties::UpdateProperty(zmapi::IPropertyParam* param) {
  try {
    // The id must be one this page has, as the switch in valueOf would otherwise be asked about
    // foreign rows.
    if (!param || !getPanelObject() || !hasRow(param->GetId())) return false;
    int id = param->GetId();
    param->SetResourceModule(ModuleInstance());
    std::optional<PropertyValue> value = valueOf(id);
    // Group headings end here, since valueOf has no case for them, and so does each row of a page
    // that found no editor.
    if (!value) return false;
    // Asked again at every update, because the material row locks and unlocks with the element's
    // use of the layup's material.
    bool readOnly = isReadOnly(id);
    param->SetValue(*value);
    param->SetReadOnly(readOnly);
    // Unlike in GetProperty, enabledAlways has no say here: a read-only row is disabled once its
    // value is filled in.
    param->SetEnabled(!readOnly);
    describeChoices(id, *param);
    return true;
  } catch (...) {
    return false;
  }
}

// The last step of the lookup: the derived pages answer their own rows first and pass the rest on
// to here. An id unknown here as well has no value.
std::optional<PropertyValue> BaseCommonProperties::valueOf(int id) const {
  if (!m_workEditor) return std::nullopt;
  switch (id) {
    case ID_ELEMENT_DESIGNATION_PROPERTY: return PropertyValue(m_workEditor->getDesignation());
    case ID_ELEMENT_NAME_PROPERTY: return PropertyValue(m_workEditor->getName());
    case ID_ELEMENT_MATERIAL_PROPERTY: return PropertyValue(m_workEditor->getMaterialName());
    case ID_ELEMENT_MASS_PROPERTY: return number(massOf(*m_workEditor), coeff(ocm3D::UnitExchange::g));
    default: return std::nullopt;
  }
}

// Returns 1 only when the edit was taken and EditObject was called, else 0. The checks for the
// row, the editor and a readable record come before createTmpObj, so an edit refused by them
// leaves the object alone.
int BaseCommonProperties::ApplyProperty(zmapi::IPropertyParam* param) {
  try {
    if (!param || !hasRow(param->GetId())) return 0;
    int id = param->GetId();
    // Mass is a base row but cannot be typed, so it falls through to applyOwn, which refuses it on
    // each page.
    if (isBaseRow(id) && id != ID_ELEMENT_MASS_PROPERTY) {
      if (!m_workEditor) return 0;
      // A record that cannot be read is kept as it is stored: nothing is
      // applied to it.
      if (m_workEditor->isUnreadable()) {
        zmapi::IModelObjectPtr object(getPanelObject());
        ZenmarAppl::showBalloon(
            editRefusedText(object ? object->GetName() : std::wstring(), m_workEditor->getUnreadableReason()),
            zmapi::zmMessageError, zmapi::zmButtonSetOk, false);
        return 0;
      }
      createTmpObj();
      std::wstring text = ZenmarAppl::GetSafeStringValueFromPropertyValue(param->GetValue());
      // The material was already set by the choice button.
      // A designation another element or layup has is refused: the row
      // keeps its value and nothing is written.
      if (id == ID_ELEMENT_DESIGNATION_PROPERTY && designationTaken(text)) {
        ZenmarAppl::showBalloon(LoadString(IDS_PANEL_DESIGNATION_TAKEN), zmapi::zmMessageWarning,
                                zmapi::zmButtonSetOk, false, text);
        return 0;
      }
      // At most one of these two setters runs. For the material row neither does: the editor
      // already holds the choice, and the EditObject call below is what writes it.
      if (id == ID_ELEMENT_DESIGNATION_PROPERTY) m_workEditor->setDesignation(text);
      if (id == ID_ELEMENT_NAME_PROPERTY) m_workEditor->setName(text);
      EditObject();
      return 1;
    }
    return applyOwn(id, param->GetValue()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// A page with no editable rows of its own can leave this as it is; each edit that reaches it is
// refused.
bool BaseCommonProperties::applyOwn(int, const PropertyValue&) {
  return false;
}

// Puts the chosen material into the editor only. The document changes when ApplyProperty comes for
// the same row, and on element pages EditObject then computes the mass again from the new
// material.
bool BaseCommonProperties::OnChoiceProperty(zmapi::IPropertyParam* param) {
  try {
    if (!param) return false;
    param->SetResourceModule(ModuleInstance());
    if (param->GetId() != ID_ELEMENT_MATERIAL_PROPERTY || !hasRow(param->GetId())) return false;
    std::shared_ptr<IVisualEditor> editor = m_workEditor ? m_workEditor->getEditor<IVisualEditor>() : nullptr;
    // A row the user cannot edit takes no material either.
    if (!editor || isReadOnly(ID_ELEMENT_MATERIAL_PROPERTY)) return false;
    std::wstring location = m_workEditor->getMaterialLocation();
    // An element without a stored material location starts the choice from the default one.
    if (location.empty()) location = ocm3D::defLocation();
    std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
    // Nothing chosen leaves the present material in place and tells the host that there is nothing
    // to apply.
    if (chosen.empty()) return false;
    editor->setMaterialXML(chosen.front());
    return true;
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------- elements

void BaseElementProperties::init() {
  // Each early return below leaves m_workEditor null, which the other methods take as a page
  // without values or edits.
  ImpVisualCompositeEditorPtr main = mainEditor();
  zmapi::SmartPtr<zmapi::IUserParameters> params(getPanelObject());
  if (!main || !params) return;
  zmapi::IModelObjectPtr object(getPanelObject());
  // The layup is found through the model tree: the element's feature is owned by the layup's
  // feature, whose object names the layup to make active.
  zmapi::IFeaturePtr feature = object ? object->GetFeature() : nullptr;
  zmapi::IFeaturePtr owner = feature ? feature->GetOwnerFeature() : nullptr;
  if (!owner) return;
  ImpVisualCompEditorPtr layup = main->setActiveLayupByObj(owner->GetModelObject());
  if (!layup) return;
  // Only the element shown is read, so that a page costs the same in a
  // layup of any size (the ply table reads a page for every ply); an edit
  // reads the others before it writes (EditObject).
  m_onlyShown = layup->initElement(object);
  layup->setActivePlyByObj(object);
  // An object that is no element of the layup leaves the page without an editor.
  if (!isElementObject(*layup, layup->getActiveElement(), object))
    layup->setActiveElement(static_cast<std::uint32_t>(layup->getRebuilderCount()));
  // For an object that was not found the index was just set to the number of elements. With one
  // element loaded that is 1, and 1 < 1 fails, so m_workEditor stays null and no neighbour is
  // shown in its place.
  if (layup->getActiveElement() < layup->getRebuilderCount())
    m_workEditor = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::RebuilderBaseImp>(layup->getActiveElement());
  // Only the shown element is rebuilt, with the part's own sag, so its area and mass fit the part
  // as it is now.
  if (m_workEditor) computeQuantities(*m_workEditor, sag());
}

// Without a manager there is no part to ask, and 0 is returned.
double BaseCommonProperties::sag() const {
  return m_appMng ? ZenmarAppl::getSagFromPart(m_appMng->getPart()) : 0.0;
}

// The order matters: first the layup's other elements are loaded, then the shown element's mass is
// brought up to date, and only then is anything written. Written earlier, the layup's mass would
// miss elements or count an old value.
void BaseElementProperties::EditObject() {
  ImpVisualCompositeEditorPtr main = mainEditor();
  std::shared_ptr<IVisualEditor> editor = m_workEditor ? m_workEditor->getEditor<IVisualEditor>() : nullptr;
  if (!main || !editor) return;
  ImpVisualCompEditorPtr layup = main->getActiveLayupEditor();
  // Written with every element of its layup loaded, as the layup's own
  // quantities (its mass) are summed over them.
  if (layup && m_onlyShown) loadWholeLayup(*layup, editor->getModelObject());
  updateMass(*m_workEditor);
  // Only the edited element is passed for writing, along with its layup; the elements loaded
  // beside it serve the layup's sums.
  main->createOrEdit(IsEditCompObj(), layup, {editor}, {});
}

// Does the loading part of EditObject without writing. m_onlyShown is false afterwards, so an
// EditObject that follows does not load the layup a second time.
void BaseElementProperties::loadShownLayup() {
  ImpVisualCompositeEditorPtr main = mainEditor();
  ImpVisualCompEditorPtr layup = main ? main->getActiveLayupEditor() : nullptr;
  std::shared_ptr<IVisualEditor> editor = m_workEditor ? m_workEditor->getEditor<IVisualEditor>() : nullptr;
  if (layup && editor && m_onlyShown) loadWholeLayup(*layup, editor->getModelObject());
}

// Reads all elements anew and then puts the work editor back in its place. Both callers have
// checked that m_workEditor is set, which this method relies on.
void BaseElementProperties::loadWholeLayup(ImpVisualCompEditor& layup, const zmapi::IModelObjectPtr& object) {
  m_onlyShown = false;
  layup.init(std::nullopt);
  layup.setActivePlyByObj(object);
  // Loading made a second editor for the shown element. Replacing it with m_workEditor keeps edits
  // not yet written, such as a material just chosen, and makes the layup sum and write the same
  // editor the page changes. When the object is not at this index, no element is replaced.
  const std::uint32_t active = layup.getActiveElement();
  if (object && isElementObject(layup, active, object)) layup.elements()[active] = m_workEditor;
}

// An element that takes its material from the layup has its own material row locked.
// OnChoiceProperty asks here too, so the choice button is refused along with the row.
bool BaseElementProperties::isReadOnly(int id) const {
  if (id == ID_ELEMENT_MATERIAL_PROPERTY) return m_workEditor && m_workEditor->getUseLayupMaterial();
  return BaseCommonProperties::isReadOnly(id);
}

// ---------------------------------------------------------------- ply

std::wstring ImpLibPlyProperties::GetGroupName() {
  return LoadString(IDS_PLY_PROP_GROUP);
}

// The order of the ids is the order of the rows, since the host asks by index. The list is static
// because a reference to it is returned, and all ply pages share it.
const std::vector<int>& ImpLibPlyProperties::rows() const {
  static const std::vector<int> ids = {
      IDS_PLY_PROP_GROUP,        ID_ELEMENT_DESIGNATION_PROPERTY, ID_ELEMENT_NAME_PROPERTY,
      ID_DRAW_PLY_PROPERTY,      ID_DRAW_BORDER_PROPERTY,         ID_DRAW_MARKERS_PROPERTY,
      ID_ELEMENT_MATERIAL_PROPERTY, ID_ELEMENT_MASS_PROPERTY,     ID_PLY_THICKNESS_PROPERTY,
      ID_PLY_AREA_PROPERTY,      ID_PLY_DENSITY_PROPERTY,         ID_PLY_WARNANGLE_PROPERTY,
      ID_PLY_LIMANGLE_PROPERTY,
  };
  return ids;
}

int ImpLibPlyProperties::GetPropertyID(int index) const {
  return rowAt(rows(), index);
}

std::optional<PropertyValue> ImpLibPlyProperties::valueOf(int id) const {
  // An editor of another kind gives no value for any row, the shared ones included.
  auto ply = m_workEditor ? m_workEditor->getEditor<ImpVisualPlyEditor>() : nullptr;
  if (!ply) return std::nullopt;
  using U = ocm3D::UnitExchange;
  switch (id) {
    case ID_DRAW_PLY_PROPERTY: return PropertyValue(ply->getDrawFlag());
    case ID_DRAW_BORDER_PROPERTY: return PropertyValue(ply->getDrawBorderFlag());
    case ID_DRAW_MARKERS_PROPERTY: return PropertyValue(ply->getDrawMarkersFlag());
    case ID_PLY_THICKNESS_PROPERTY: return PropertyValue(ply->getThickness(ocm3D::ThickenssType::common) * coeff(U::mm));
    case ID_PLY_AREA_PROPERTY: return PropertyValue(ply->getArea() * coeff(U::mm2));
    // The ply's density is per area: as 1 m2 is 1,000,000 mm2, 200 g/m2 is 0.0002 g/mm2.
    case ID_PLY_DENSITY_PROPERTY: return PropertyValue(ply->getDensity() * coeff(U::g_per_m2_to_g_per_mm2));
    // Radians become degrees: a warning angle of 0.1 is shown as about 5.73.
    case ID_PLY_WARNANGLE_PROPERTY: return PropertyValue(ply->getAnalyseWarnValue(ocm3D::atDrape) * kDegreesPerRadian);
    case ID_PLY_LIMANGLE_PROPERTY: return PropertyValue(ply->getAnalyseLimitValue(ocm3D::atDrape) * kDegreesPerRadian);
    default: return BaseElementProperties::valueOf(id);
  }
}

bool ImpLibPlyProperties::applyOwn(int id, const PropertyValue& value) {
  // Foreign rows are turned away before createTmpObj, so a refused edit starts nothing. Past this
  // point exactly one of the three setters below runs.
  if (id != ID_DRAW_PLY_PROPERTY && id != ID_DRAW_BORDER_PROPERTY && id != ID_DRAW_MARKERS_PROPERTY) return false;
  auto ply = m_workEditor ? m_workEditor->getEditor<ImpVisualPlyEditor>() : nullptr;
  if (!ply) return false;
  createTmpObj();
  bool on = ZenmarAppl::GetSafeBoolValueFromPropertyValue(value);
  if (id == ID_DRAW_PLY_PROPERTY) ply->setDrawFlag(on);
  if (id == ID_DRAW_BORDER_PROPERTY) ply->setDrawBorderFlag(on);
  if (id == ID_DRAW_MARKERS_PROPERTY) ply->setDrawMarkersFlag(on);
  // A drawing flag is written the same way as any other edit, so the first one also loads the rest
  // of the layup.
  EditObject();
  return true;
}

// ---------------------------------------------------------------- core

std::wstring ImpLibCoreProperties::GetGroupName() {
  return LoadString(IDS_CORE_PROP_GROUP);
}

const std::vector<int>& ImpLibCoreProperties::rows() const {
  static const std::vector<int> ids = {
      IDS_CORE_PROP_GROUP,     ID_ELEMENT_DESIGNATION_PROPERTY, ID_ELEMENT_NAME_PROPERTY,
      ID_DRAW_CORE_PROPERTY,   ID_CORE_VOLUME_PROPERTY,         ID_CORE_DENSITY_PROPERTY,
      ID_ELEMENT_MATERIAL_PROPERTY, ID_ELEMENT_MASS_PROPERTY,
  };
  return ids;
}

int ImpLibCoreProperties::GetPropertyID(int index) const {
  return rowAt(rows(), index);
}

std::optional<PropertyValue> ImpLibCoreProperties::valueOf(int id) const {
  auto core = m_workEditor ? m_workEditor->getEditor<ImpVisualCoreEditor>() : nullptr;
  if (!core) return std::nullopt;
  using U = ocm3D::UnitExchange;
  // Filled in by getDensity below; the braces give it a defined value until then.
  ocm3D::DensityType kind{};
  switch (id) {
    case ID_DRAW_CORE_PROPERTY: return PropertyValue(core->getDrawFlag());
    case ID_CORE_VOLUME_PROPERTY: return PropertyValue(core->getVolume());
    // A volume density is kept in kg/m3 and shown in g/mm3, as the core's
    // panel shows it; an areal one (g/m2) as it is kept, as the panel does.
    case ID_CORE_DENSITY_PROPERTY: {
      // Fetched in a statement of its own because this call also sets `kind`, which the next line
      // reads to choose the unit.
      const double density = core->getDensity(kind);
      return PropertyValue(kind == ocm3D::DensityType::dtVolume ? density * coeff(U::g_per_mm3) : density);
    }
    default: return BaseElementProperties::valueOf(id);
  }
}

bool ImpLibCoreProperties::applyOwn(int id, const PropertyValue& value) {
  auto core = m_workEditor ? m_workEditor->getEditor<ImpVisualCoreEditor>() : nullptr;
  // Both the row and the kind of editor are checked before the object is touched.
  if (id != ID_DRAW_CORE_PROPERTY || !core) return false;
  createTmpObj();
  core->setDrawFlag(ZenmarAppl::GetSafeBoolValueFromPropertyValue(value));
  EditObject();
  return true;
}

// ---------------------------------------------------------------- layup

std::wstring ImpLibCompObjProperties::GetGroupName() {
  return LoadString(IDS_LAYUP_PROP_GROUP);
}

void ImpLibCompObjProperties::init() {
  ImpVisualCompositeEditorPtr main = mainEditor();
  zmapi::SmartPtr<zmapi::IUserParameters> params(getPanelObject());
  if (!main || !params) return;
  // The shown object is the layup itself, so it is looked up directly, without the step to an
  // owner feature that elements need.
  ImpVisualCompEditorPtr layup = main->setActiveLayupByObj(zmapi::IModelObjectPtr(getPanelObject()));
  m_workEditor = layup;
  if (!layup) return;
  // The layup's mass is its plies': each is loaded and computed.
  layup->init(std::nullopt);
  // Read once and used for all elements, so that they are rebuilt with the same precision.
  const double partSag = sag();
  // Entries without an editor of this kind are skipped. One element that cannot be rebuilt does
  // not stop the rest, and its stored mass is what the layup has to go by.
  for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
    if (auto element = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::RebuilderBaseImp>(i))
      computeQuantities(*element, partSag);
}

const std::vector<int>& ImpLibCompObjProperties::rows() const {
  static const std::vector<int> ids = {
      IDS_LAYUP_PROP_GROUP,        ID_ELEMENT_DESIGNATION_PROPERTY, ID_ELEMENT_NAME_PROPERTY,
      ID_ELEMENT_PARENT_PROPERTY,  ID_ELEMENT_MATERIAL_PROPERTY,    ID_ELEMENT_MASS_PROPERTY,
  };
  return ids;
}

int ImpLibCompObjProperties::GetPropertyID(int index) const {
  return rowAt(rows(), index);
}

// Needs no loading step, as init has already read the layup whole. The empty list of elements
// together with IsEditCompObj being true makes this an edit of the layup alone.
void ImpLibCompObjProperties::EditObject() {
  ImpVisualCompositeEditorPtr main = mainEditor();
  if (!main) return;
  main->createOrEdit(IsEditCompObj(), main->getActiveLayupEditor(), {}, {});
}

// Null when the page has no editor; valueOf and applyOwn test for this.
std::shared_ptr<ImpVisualCompEditor> ImpLibCompObjProperties::layupEditor() const {
  return m_workEditor ? m_workEditor->getEditor<ImpVisualCompEditor>() : nullptr;
}

std::optional<PropertyValue> ImpLibCompObjProperties::valueOf(int id) const {
  if (id != ID_ELEMENT_PARENT_PROPERTY) return BaseCommonProperties::valueOf(id);
  ImpVisualCompositeEditorPtr main = mainEditor();
  std::shared_ptr<ImpVisualCompEditor> layup = layupEditor();
  if (!main || !layup) return std::nullopt;
  bool specified = false;
  zmapi::IModelObjectPtr parent = layup->getParent(specified);
  // A layup without a parent shows an empty text, which matches the blank entry that
  // describeChoices offers first.
  return PropertyValue(parent ? main->getDisplayLayupName(main->getLayupEditor(parent)) : std::wstring());
}

void ImpLibCompObjProperties::describeChoices(int id, zmapi::IPropertyParam& param) const {
  ImpVisualCompositeEditorPtr main = mainEditor();
  if (id != ID_ELEMENT_PARENT_PROPERTY || !main) return;
  // The layup itself and those derived from it are not offered: the row
  // would refuse them, as they would close a loop of layups.
  std::vector<std::wstring> choices{std::wstring()};
  // These names follow the blank entry, which stands for "no parent": applyOwn takes an empty name
  // as a wish to clear it.
  for (std::wstring& name : main->parentChoices(layupEditor())) choices.push_back(std::move(name));
  param.SetChoices(std::move(choices));
}

bool ImpLibCompObjProperties::applyOwn(int id, const PropertyValue& value) {
  ImpVisualCompositeEditorPtr main = mainEditor();
  std::shared_ptr<ImpVisualCompEditor> layup = layupEditor();
  if (id != ID_ELEMENT_PARENT_PROPERTY || !main || !layup) return false;
  const std::wstring name = ZenmarAppl::GetSafeStringValueFromPropertyValue(value);
  // The row carries a name, not an object, so the choice is turned back into a layup here. An
  // empty name with no layup passes the first half of the test below and sets a null parent; an
  // unknown name such as a mistyped one does not.
  zmapi::IModelObjectPtr parent = main->getLayupByName(name);
  // A name of no layup is refused: taken, it would clear the parent.
  if ((!parent && !name.empty()) || main->parentClosesLoop(layup, parent)) return false;
  createTmpObj();
  layup->setParent(parent);
  EditObject();
  return true;
}

// ---------------------------------------------------------------- dispatch

zmapi::SmartPtr<BaseCommonProperties> makeLibProperties(int objectId, zmapi::IZenmarDocument3DPtr document) {
  // Stays null for an id that matches none of the three tests, and the caller then has no page to
  // show.
  zmapi::SmartPtr<BaseCommonProperties> page;
  if (objectId == kPlyObjectId) page = zmapi::SmartPtr<BaseCommonProperties>(new ImpLibPlyProperties(document));
  if (objectId == kCoreObjectId) page = zmapi::SmartPtr<BaseCommonProperties>(new ImpLibCoreProperties(document));
  if (objectId == kLayupObjectId) page = zmapi::SmartPtr<BaseCommonProperties>(new ImpLibCompObjProperties(document));
  // Called here and not from the constructor because init is virtual: during construction of the
  // base class the derived page's version could not be reached.
  if (page) page->init();
  return page;
}

}  // namespace vcm3D
