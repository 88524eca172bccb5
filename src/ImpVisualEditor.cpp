/*
 * Ties an editor's model to the host object that stores it, and converts between host objects,
 * handles and keys. Binding takes the object's name and colour; reading then fills the model from
 * the object's record, unless KeptRecords supplies what an earlier load read. Edits stay in the
 * model until writeModel stores them. The cached key belongs to the bound object, so changing that
 * object drops it. New host objects are created from the ids a derived editor supplies, and table
 * rows are applied to the model and the kept colour.
 */
#include "ImpVisualEditor.h"

#include "CoreRebuilder.h"
#include "KeptRecords.h"
#include "PlyRebuilder.h"

#include "CompositeAppMng.h"
#include "Objects.h"
#include "Text.h"
#include "res/ResourceIds.h"

#include <array>
#include <cwchar>
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <filesystem>
#include <span>

namespace vcm3D {

namespace {

const wchar_t* const kIconFont = L"#ShapeObject3D Base";

// Bob Jenkins' lookup2 mix.
void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  // Unsigned subtraction wraps modulo 2^32, and the mixing counts on it. The shifts and the order
  // of the steps are part of the result: changing one changes the keys elementKey makes.
  a -= b; a -= c; a ^= (c >> 13);
  b -= c; b -= a; b ^= (a << 8);
  c -= a; c -= b; c ^= (b >> 13);
  a -= b; a -= c; a ^= (c >> 12);
  b -= c; b -= a; b ^= (a << 16);
  c -= a; c -= b; c ^= (b >> 5);
  a -= b; a -= c; a ^= (c >> 3);
  b -= c; b -= a; b ^= (a << 10);
  c -= a; c -= b; c ^= (b >> 15);
}

// Takes twelve bytes a round into a, b and c, then the rest, then mixes once more, even for empty
// input. For 78 bytes six rounds use 72 and leave i at 72 and rest at 6.
std::uint32_t lookup2(std::span<const std::uint8_t> k, std::uint32_t initval) {
  std::uint32_t a = 0x9E3779B9u, b = 0x9E3779B9u, c = initval;
  std::size_t len = k.size(), i = 0;
  auto word = [&](std::size_t at) {
    // Built byte by byte, lowest first, so the key does not depend on the machine's byte order: 41
    // 00 42 00 gives 0x00420041.
    return std::uint32_t(k[at]) | std::uint32_t(k[at + 1]) << 8 | std::uint32_t(k[at + 2]) << 16 |
           std::uint32_t(k[at + 3]) << 24;
  };
  for (; len - i >= 12; i += 12) {
    a += word(i);
    b += word(i + 4);
    c += word(i + 8);
    mix(a, b, c);
  }
  c += static_cast<std::uint32_t>(k.size());
  std::size_t rest = len - i;
  // The last bytes; the lowest byte of c holds the length.
  switch (rest) {
    // Entry is at the number of bytes left and falls through to 1. With 6 left, two bytes go into
    // b and four into a.
    case 11: c += std::uint32_t(k[i + 10]) << 24; [[fallthrough]];
    case 10: c += std::uint32_t(k[i + 9]) << 16; [[fallthrough]];
    case 9: c += std::uint32_t(k[i + 8]) << 8; [[fallthrough]];
    case 8: b += std::uint32_t(k[i + 7]) << 24; [[fallthrough]];
    case 7: b += std::uint32_t(k[i + 6]) << 16; [[fallthrough]];
    case 6: b += std::uint32_t(k[i + 5]) << 8; [[fallthrough]];
    case 5: b += k[i + 4]; [[fallthrough]];
    case 4: a += std::uint32_t(k[i + 3]) << 24; [[fallthrough]];
    case 3: a += std::uint32_t(k[i + 2]) << 16; [[fallthrough]];
    case 2: a += std::uint32_t(k[i + 1]) << 8; [[fallthrough]];
    case 1: a += k[i]; break;
    default: break;
  }
  mix(a, b, c);
  return c;
}

// Sets the library binding of a new user object.
void bindToLibrary(const IModelObjectPtr& object, const std::wstring& guid, long libraryObjectId, long icon) {
  zmapi::SmartPtr<zmapi::IUserParameters> params(object);
  if (!params) return;
  // The module's own file name: the host finds it in its applications
  // folder, and the document names no folder of this machine.
  params->SetLibraryPath(zmapi::wide(zmapi::pathOf(getLibraryPath()).filename()));
  params->SetTypeGuid(guid);
  params->SetLibraryName(LibraryName());
  params->SetLibraryObjectId(static_cast<int>(libraryObjectId));
  ZenmarAppl::SetUserFeatureIcon(object, static_cast<wchar_t>(icon), kIconFont);
}

// The kernel interface `number` of the host object's handle, or null.
template <class T>
T* kernelInterface(const IModelObjectPtr& object, int number) {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(zmapi::SmartPtr<zmapi::IAPIObject>(object), handle);
  // The cast is unchecked: T and number must name the same interface. Callers test the result for
  // null.
  return handle.obj ? static_cast<T*>(handle.obj->QueryKernelInterface(number)) : nullptr;
}

}  // namespace

COLORREF swapRedBlue(std::uint32_t color) {
  // The outer bytes change places and the top byte is dropped: 0x00123456 becomes 0x00563412.
  // Applying it twice gives back the lower 24 bits.
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// The key is the decimal text of a 32-bit hash over the id's 16-bit units, low byte first, up to
// the first null character. Different ids can in principle share a key, so equal keys do not prove
// equal ids.
std::wstring elementKey(const std::wstring& hostId) {
  // A host id is some forty characters: its bytes go on the stack, and only
  // a longer one takes a block.
  std::array<std::uint8_t, 128> local;
  std::vector<std::uint8_t> heap;
  std::uint8_t* bytes = local.data();
  // The local block holds 64 characters; 65 need 130 bytes and go to the heap. The vector must
  // outlive the hash, as bytes points into it.
  if (2 * hostId.size() > local.size()) {
    heap.resize(2 * hostId.size());
    bytes = heap.data();
  }
  std::size_t count = 0;
  for (wchar_t ch : hostId) {
    if (ch == L'\0') break;
    std::uint32_t value = static_cast<std::uint32_t>(ch);
    // Where wchar_t is wider than 16 bits, a character beyond 0xFFFF counts as one question mark,
    // which keeps two bytes a character and so the buffer size right.
    std::uint16_t unit = value < 0x10000u ? static_cast<std::uint16_t>(value) : std::uint16_t('?');
    bytes[count++] = static_cast<std::uint8_t>(unit & 0xFF);
    bytes[count++] = static_cast<std::uint8_t>(unit >> 8);
  }
  return std::to_wstring(lookup2({bytes, count}, 31415926u));
}

WrapSomething handleOf(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  WrapSomething handle;
  // An empty object gives a default handle; setters use that to clear a reference.
  if (object) ZenmarAppl::GetWrapperFromZmAPI(object, handle, true);
  return handle;
}

IModelObjectPtr objectOf(const WrapSomething& handle) {
  return IModelObjectPtr(ZenmarAppl::GetAPIObjectByWrap(handle));
}

std::pair<IModelObjectPtr, bool> objectWithMissing(const WrapSomething& handle) {
  return {objectOf(handle), WrapperUtil::IsObjectMissing(handle)};
}

// Prefers the curve taken from the object to the object itself, and answers empty when the chosen
// one has no defined handle.
IZenmarAPIObjectPtr cuttingObjectOf(const IZenmarAPIObjectPtr& ent) {
  IModelObjectPtr curve = ZenmarAppl::GetCurve(IModelObjectPtr(ent), true, 0.01);
  IZenmarAPIObjectPtr candidate = curve ? IZenmarAPIObjectPtr(curve) : ent;
  if (!handleOf(api(candidate)).isDefined()) return {};
  return candidate;
}

// Unusable parts are dropped, so positions need not match: three parts with an unusable second one
// give two handles.
WrapSomethings cuttingHandlesOf(const std::vector<IZenmarAPIObjectPtr>& parts) {
  WrapSomethings handles;
  for (const IZenmarAPIObjectPtr& part : parts)
    if (IZenmarAPIObjectPtr cut = cuttingObjectOf(part)) handles.push_back(handleOf(api(cut)));
  return handles;
}

std::vector<bool> cutObjectsWithMissing(const WrapSomethings& handles, std::vector<IZenmarAPIObjectPtr>& parts) {
  std::vector<bool> missing;
  for (const WrapSomething& handle : handles) {
    IModelObjectPtr object = objectOf(handle);
    // An entry is added even for a handle without an object, because the flags are matched to the
    // parts by position. The list is appended to, not cleared.
    parts.push_back(IZenmarAPIObjectPtr(object ? object : ZenmarAppl::filterPartBody(IModelObjectPtr())));
    missing.push_back(WrapperUtil::IsObjectMissing(handle));
  }
  return missing;
}

// ---------------------------------------------------------------- BaseVisualEditor

namespace {
// An editor as one of the kinds every object-model editor is (its naming,
// coordinate system, material): an editor that is its own model (`model`
// not null) reaches the kind by the model's own base, with no look-up at run
// time; empty, as the look-up answers, while no shared pointer owns it.
template <class Kind>
std::shared_ptr<Kind> modelAs(ocm3D::EditorKeeper& editor, ocm3D::RebuilderBaseImp* model) {
  if (!model) return editor.getEditor<Kind>();
  std::shared_ptr<ocm3D::EditorKeeper> owner = editor.weak_from_this().lock();
  if (!owner) return {};
  return std::shared_ptr<Kind>(std::move(owner), model);
}
}  // namespace

BaseVisualEditor::BaseVisualEditor(ocm3D::EditorKeeper& baseEditor, const ocm3D::CompositeSettings& compSettings)
    : m_baseEditor(baseEditor), m_compositeSettings(compSettings) {}

BaseVisualEditor::BaseVisualEditor(ocm3D::RebuilderBaseImp& model, const ocm3D::CompositeSettings& compSettings)
    : m_baseEditor(model), m_model(&model), m_compositeSettings(compSettings) {}

BaseVisualEditor::~BaseVisualEditor() = default;

void BaseVisualEditor::getWrapperFromAPIObject(WrapSomething& objWrap) const {
  objWrap = handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(m_modelObj));
}

void BaseVisualEditor::setModelObject(const IModelObjectPtr& obj) {
  // Binding comes first, since the record is read from the bound object. This path reads the
  // record afresh, without asking KeptRecords.
  bindModelObject(obj);
  readModel();
}

bool BaseVisualEditor::loadModelObject(const IModelObjectPtr& obj) {
  BaseVisualEditor* self = this;
  return loadModelObjects({&self, 1}, {&obj, 1}).front();
}

// The objects must hold an entry for each editor, at the same index. The answer is false just for
// a record that was read and found unreadable; an editor without a model, or one KeptRecords
// served, counts as loaded.
std::vector<bool> BaseVisualEditor::loadModelObjects(std::span<BaseVisualEditor* const> editors,
                                                     std::span<const IModelObjectPtr> objects) {
  // Each step is taken for every editor in turn (all bound, then all read,
  // then all reads kept), so that a step's code stays in the processor's
  // cache over hundreds of plies rather than being fetched again for each.
  const std::size_t count = editors.size();
  std::vector<bool> loaded(count, true);
  for (std::size_t i = 0; i < count; ++i) editors[i]->bindModelObject(objects[i]);
  // The editors whose records are read: a record that would read as a load
  // read it before is not read again.
  std::vector<std::size_t> places;
  std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> models;
  std::vector<ocm3D::RebuilderBaseImp*> reading;
  std::vector<zmapi::SmartPtr<zmapi::IAPIObject>> holders;
  for (std::size_t i = 0; i < count; ++i) {
    auto editor = editors[i]->rebuilder();
    if (!editor) continue;
    zmapi::SmartPtr<zmapi::IAPIObject> object(editors[i]->m_modelObj);
    if (KeptRecords::take(object, *editor)) continue;
    places.push_back(i);
    // The raw pointer is taken before the shared one is moved into models, which keeps the model
    // alive while readNewModels works on it.
    reading.push_back(editor.get());
    models.push_back(std::move(editor));
    holders.push_back(std::move(object));
  }
  std::vector<ocm3D::RecordInputs> inputs(reading.size());
  const std::vector<bool> read = ocm3D::RebuilderBaseImp::readNewModels(reading, holders, inputs);
  // The list of places maps back to the caller's index. If the middle of three editors was served
  // by KeptRecords, places is {0, 2}, and an unreadable record at k = 1 sets loaded[2] to false.
  for (std::size_t k = 0; k < reading.size(); ++k) {
    if (read[k])
      KeptRecords::keep(std::move(inputs[k]), *reading[k]);
    else
      loaded[places[k]] = !reading[k]->isUnreadable();
  }
  return loaded;
}

void BaseVisualEditor::setNewModelObject(const IModelObjectPtr& obj) {
  bindModelObject(obj);
  auto editor = rebuilder();
  // The look-up needs the object just bound, so it cannot move above the binding. When it
  // succeeds, the record is not read.
  if (!editor || KeptRecords::take(zmapi::SmartPtr<zmapi::IAPIObject>(m_modelObj), *editor)) return;
  ocm3D::RecordInputs inputs;
  readRecordInto(*editor, &inputs);
  KeptRecords::keep(std::move(inputs), *editor);
}

void BaseVisualEditor::bindModelObject(const IModelObjectPtr& obj) {
  // The key is dropped for a different object alone; binding the same one again keeps the key but
  // still refreshes name and colour below.
  if (!zmapi::isSameObject(obj, m_modelObj)) {
    m_modelObj = obj;
    m_keyMade = false;
  }
  if (m_modelObj) m_objParam.m_name = m_modelObj->GetName();
  if (zmapi::SmartPtr<zmapi::IColorParam> colour{m_modelObj}) m_objParam.m_color = swapRedBlue(colour->GetColor());
}

void BaseVisualEditor::refreshModelObject() {
  // Goes through the handle to get the host's present object for the same entity. The key is made
  // again at the next request; name and colour are not read here.
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(zmapi::SmartPtr<zmapi::IAPIObject>(m_modelObj), handle);
  m_modelObj = objectOf(handle);
  m_keyMade = false;
}

std::wstring BaseVisualEditor::getObjectNameFromModel() const {
  auto common = modelAs<ocm3D::ICommonBaseEditor>(m_baseEditor, m_model);
  return common ? common->getFullName(L" ", true, true) : std::wstring();
}

void BaseVisualEditor::readModel() {
  if (auto editor = rebuilder()) readRecordInto(*editor, nullptr);
}

void BaseVisualEditor::readRecordInto(ocm3D::RebuilderBaseImp& editor, ocm3D::RecordInputs* inputs) {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(zmapi::SmartPtr<zmapi::IAPIObject>(m_modelObj), handle);
  // Just an unreadable record goes on: the element then takes the host object's name followed by
  // the mark, and an empty designation. Other failures leave the naming alone.
  if (editor.readModel(handle, inputs) || !editor.isUnreadable()) return;
  editor.setName(hostObjectName() + L" " + LoadString(IDS_RECORD_UNREADABLE_MARK));
  editor.setDesignation(L"");
}

std::shared_ptr<ocm3D::RebuilderBaseImp> BaseVisualEditor::rebuilder() const {
  // Empty while no shared pointer owns the editor, as during construction; callers test for it.
  return modelAs<ocm3D::RebuilderBaseImp>(m_baseEditor, m_model);
}

std::wstring BaseVisualEditor::hostObjectName() const {
  return m_modelObj ? m_modelObj->GetName() : std::wstring();
}

bool BaseVisualEditor::isRecordUnreadable() const {
  auto editor = rebuilder();
  return editor && editor->isUnreadable();
}

void BaseVisualEditor::writeModel() {
  WrapSomething handle;
  ZenmarAppl::GetWrapperByAPIUserObj(zmapi::SmartPtr<zmapi::IAPIObject>(m_modelObj), handle);
  if (auto model = rebuilder()) model->writeModel(handle);
  KeptRecords::noteWritten();
}

void BaseVisualEditor::incParamsModified() {
  if (auto* modified = kernelInterface<IfUserDesignationObject3D>(m_modelObj, zmapi::IfUserDesignationObject3DNumber))
    modified->ParametersModified();
}

void BaseVisualEditor::clear() {
  // Asks the host object to drop what it shows of an unfinished edit.
  if (m_modelObj) m_modelObj->Update();
}

const std::wstring& BaseVisualEditor::getObjectModelHash() const {
  if (!m_keyMade) {
    // Made at the first request and cached. Code that replaces m_modelObj must reset m_keyMade, as
    // bindModelObject and refreshModelObject do, or the old object's key is answered.
    m_key = elementKey(ZenmarAppl::GetObjectId(m_modelObj));
    m_keyMade = true;
  }
  return m_key;
}

IModelObjectPtr BaseVisualEditor::getLCS(bool& isSpecified) const {
  auto lcs = modelAs<ocm3D::ILCSBaseEditor>(m_baseEditor, m_model);
  if (!lcs) return {};
  WrapSomething handle;
  lcs->getLCS(handle, isSpecified);
  return objectOf(handle);
}

void BaseVisualEditor::setLCS(const IModelObjectPtr object) {
  if (auto lcs = modelAs<ocm3D::ILCSBaseEditor>(m_baseEditor, m_model))
    lcs->setLCS(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)));
}

void BaseVisualEditor::setLCSCenter(IModelObjectPtr point) {
  if (auto lcs = modelAs<ocm3D::ILCSBaseEditor>(m_baseEditor, m_model))
    lcs->setLCSCenter(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(point)));
}

std::pair<IModelObjectPtr, bool> BaseVisualEditor::getLCSCenter() const {
  auto lcs = modelAs<ocm3D::ILCSBaseEditor>(m_baseEditor, m_model);
  if (!lcs) return {};
  WrapSomething handle;
  bool flag = false;
  lcs->getLCSCenter(handle, flag);
  // The second value is the missing flag of the handle; what the model wrote to flag is not passed
  // on.
  return objectWithMissing(handle);
}

std::wstring BaseVisualEditor::getMaterialName() const {
  auto material = modelAs<ocm3D::IMaterialBaseEditor>(m_baseEditor, m_model);
  return material ? material->getMaterialName() : std::wstring();
}

void BaseVisualEditor::setMaterialXML(const std::wstring& xml) {
  if (auto material = modelAs<ocm3D::IMaterialBaseEditor>(m_baseEditor, m_model)) material->setMaterialXML(xml);
}

std::wstring BaseVisualEditor::getMaterialXML() const {
  auto material = modelAs<ocm3D::IMaterialBaseEditor>(m_baseEditor, m_model);
  return material ? material->getMaterialXML() : std::wstring();
}

void BaseVisualEditor::Assign(const ocm3D::IRebuilderResult& rebuilder) {
  // The kept name and colour come over from another visual editor, not from a bare model. The host
  // object and its key stay this editor's own.
  if (auto* other = dynamic_cast<const BaseVisualEditor*>(&rebuilder)) m_objParam = other->m_objParam;
}

std::wstring BaseVisualEditor::buildDesignation(const std::wstring& prefix, std::uint32_t index) const {
  return ZenmarAppl::getDesignation(index, prefix);
}

// ---------------------------------------------------------------- BaseVisualSingleEditor

BaseVisualSingleEditor::~BaseVisualSingleEditor() = default;

std::vector<NameColumnTable> BaseVisualSingleEditor::applyDataFromRow(const TableRow& row) {
  std::vector<NameColumnTable> refused;
  if (auto naming = modelAs<ocm3D::ICommonBaseEditor>(m_baseEditor, m_model)) {
    // Presence is tested apart from the value, so a column that is there but empty clears the
    // name.
    if (row.getItemByNavigatorType(NameColumnTable::name)) naming->setName(row.getValue(NameColumnTable::name));
    if (row.getItemByNavigatorType(NameColumnTable::designation))
      naming->setDesignation(row.getValue(NameColumnTable::designation));
  }
  auto element = rebuilder();
  if (!element) return refused;
  if (row.getItemByNavigatorType(NameColumnTable::materialXML)) {
    std::wstring xml = row.getValue(NameColumnTable::materialXML);
    // An empty text means the layup's material; otherwise the element stops following the layup's
    // and takes this one.
    element->setUseLayupMaterial(xml.empty());
    element->setMaterialXML(xml);
  } else if (!row.getValue(NameColumnTable::materialID).empty()) {
    // The row names a material no catalogue entry has: the element keeps its own.
    refused.push_back(NameColumnTable::materialID);
  }
  if (row.getItemByNavigatorType(NameColumnTable::color)) {
    // One leading character, then the colour as hexadecimal digits.
    std::wstring text = row.getValue(NameColumnTable::color);
    // Text of one character or none leaves no digits, wcstoull stops where it began, and the
    // colour is refused. "#FF8000" parses to 0xFF8000.
    const wchar_t* digits = text.size() > 1 ? text.c_str() + 1 : L"";
    wchar_t* end = nullptr;
    unsigned long long value = std::wcstoull(digits, &end, 16);
    if (end == digits) {
      refused.push_back(NameColumnTable::color);
      return refused;
    }
    auto color = static_cast<COLORREF>(value & 0xFFFFFFFFull);
    // Importing the same colour again leaves the default-display flag as it is.
    if (color != m_objParam.m_color) {
      // A colour of its own: the element no longer shows the default one.
      if (auto ply = m_baseEditor.getEditor<ocm3D::PlyBaseEditor>()) ply->setDefaultDisplayProp(false);
      if (auto core = m_baseEditor.getEditor<ocm3D::CoreBaseEditor>()) core->setDefaultDisplayProp(false);
    }
    m_objParam.m_color = color;
  }
  return refused;
}

IModelObjectPtr BaseVisualSingleEditor::createSingleTreeObject(const CompositeAppMngPtr appMng) {
  if (!appMng || !appMng->getDocument()) return {};
  const zmapi::IZenmarDocument3DPtr& document = appMng->getDocument();
  SwitchFlagCurrentLSKHelper scope(document);
  std::wstring guid;
  long libraryObjectId = 0, icon = 0;
  // The derived editor answers here, so the new object is bound under the ids of its own kind.
  getObjectIds(guid, libraryObjectId, icon);
  IModelObjectPtr object =
      ZenmarAppl::NewEntity(ZenmarAppl::GetWorkPart(document), zmapi::o3d_UserDesignationObject3D);
  if (!object) return {};
  bindToLibrary(object, guid, libraryObjectId, icon);
  if (zmapi::SmartPtr<zmapi::IUserObject3D> user{object}) user->SetParametersEditable(true);
  return object;
}

std::vector<bool> BaseVisualSingleEditor::wrapsToObjsWithMissing(const WrapSomethings& refSet,
                                                                 std::vector<IModelObjectPtr>& objs) const {
  std::vector<bool> missing;
  // The caller's list may already have entries: with two in it, missing[0] belongs to objs[2].
  for (const WrapSomething& handle : refSet) {
    auto [object, lost] = objectWithMissing(handle);
    objs.push_back(object);
    missing.push_back(lost);
  }
  return missing;
}

WrapSomethings BaseVisualSingleEditor::objsToWrap(const std::vector<IModelObjectPtr>& objs) const {
  WrapSomethings handles;
  // An empty object still yields a handle, so handles and objects match by position, unlike in
  // cuttingHandlesOf.
  for (const IModelObjectPtr& o : objs) handles.push_back(handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(o)));
  return handles;
}

// ---------------------------------------------------------------- BaseVisualCompEditor

void BaseVisualCompEditor::incParamsModified() {
  auto layup = m_baseEditor.getEditor<ocm3D::CompRebuilder>();
  if (!layup) return;
  const auto& elements = layup->getElements();
  // The loop stops at the smaller of the two counts, and elements that are no visual editors are
  // passed over. The layup itself is marked after them, through an interface of its own.
  for (std::size_t i = 0; i < layup->getRebuilderCount() && i < elements.size(); ++i)
    if (auto element = layup->getElementEditor<BaseVisualEditor>(i)) element->incParamsModified();
  if (auto* modified = kernelInterface<IfUserDesignationCompObj>(getModelObject(), zmapi::IfUserDesignationCompObjNumber))
    modified->ParametersModified();
}

IModelObjectPtr BaseVisualCompEditor::createCompTreeObject(const CompositeAppMngPtr appMng) {
  if (!appMng) return {};
  zmapi::IUserFolderPtr folder = appMng->getCompositeFolder();
  if (!folder) return {};
  // Layups are made by the composite folder, not through NewEntity; without a folder there is no
  // object.
  IModelObjectPtr object = folder->CreateObject(zmapi::o3d_UserDesignationCompObj);
  if (!object) return {};
  if (zmapi::SmartPtr<zmapi::IUserParameters>(object)) {
    std::wstring guid;
    long libraryObjectId = 0, icon = 0;
    getCompObjectIds(guid, libraryObjectId, icon);
    bindToLibrary(object, guid, libraryObjectId, icon);
  }
  ZenmarAppl::SetPropertyObjectEditable(object, true);
  return object;
}

}  // namespace vcm3D
