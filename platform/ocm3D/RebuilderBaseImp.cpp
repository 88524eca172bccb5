/*
 * Reads, writes and copies the common fields of an element editor, and answers its material,
 * coordinate system and rebuild questions from them. Both record directions go through one field
 * list, transferFields, which saveRecord and loadRecord run with a writer or a reader. A single
 * read goes through readRecord, which keeps the old state recoverable, while readNewModels loads
 * straight into new editors. Material getters start from getMaterialXML, which picks the layup's
 * description or the element's own, and the free functions at the end extract values from that
 * text.
 */
#include "RebuilderBaseImp.h"

#include "CompRebuilder.h"

#include "Handles.h"
#include "MaterialDescription.h"
#include "RecordFields.h"

#include "MbAttribute.h"

#include "Host.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace ocm3D {

KeptEditor::KeptEditor(std::unique_ptr<RebuilderBaseImp> editor) : m_editor(std::move(editor)) {}

// Defined here, where RebuilderBaseImp is complete: the header only declares that class ahead of
// KeptEditor, and the unique_ptr member needs the full type to delete it.
KeptEditor::~KeptEditor() = default;

double RebuilderBaseImp::getWidth() const {
  std::optional<double> width = materialValueOf(getMaterialXML(), "Width");
  // A missing, zero, negative or NaN width answers 0, since the comparison is false for NaN too.
  return width && *width > 0.0 ? *width : 0.0;
}

void RebuilderBaseImp::setRebuiltModelSelected(RebuiltDataType type, bool selected) {
  if (selected)
    m_selectedModels |= type;
  else
    m_selectedModels &= ~static_cast<std::uint32_t>(type);
}

// Items come grids first, then polygons, and those without an identifier attribute are left out.
// The selection is kept per kind of data, so the ids share one mark.
std::vector<std::pair<int, bool>> RebuilderBaseImp::getRebuiltModelTessSelection(RebuiltDataType type) const {
  std::vector<std::pair<int, bool>> ids;
  if (type != rdtGeometry) return ids;
  const bool selected = (m_selectedModels & type) != 0;
  auto take = [&](MbAttributeContainer& item) {
    if (auto* id = static_cast<MbIdentifier*>(item.GetSimpleAttribute(at_Identifier)))
      ids.emplace_back(id->GetId(), selected);
  };
  std::vector<SPtr<MbFloatGrid>> grids;
  getGrids(grids);
  for (const SPtr<MbFloatGrid>& grid : grids)
    if (grid) take(*grid);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  getPolys(polys);
  for (const SPtr<MbFloatPolygon3D>& poly : polys)
    if (poly) take(*poly);
  return ids;
}

std::wstring RebuilderBaseImp::getObjectName() const {
  const auto* visual = dynamic_cast<const IVisualEditorMethods*>(this);
  if (!visual) return {};
  WrapSomething own;
  visual->getWrapperFromAPIObject(own);
  zmapi::host::Entity* entity = zmapi::host::resolve(own);
  return entity ? entity->GetName() : std::wstring();
}

// A record is taken whole or not at all: it is read into a copy of the
// editor, which the editor takes only when no field of the record turned out
// damaged.
bool RebuilderBaseImp::readModel(const WrapSomething& handle) {
  return readRecord(zmapi::host::resolve(handle));
}

// The three spans run in parallel, so `objects` and `inputs` must be at least as long as
// `editors`. A place stays false unless its record both parsed and loaded without damage.
std::vector<bool> RebuilderBaseImp::readNewModels(std::span<RebuilderBaseImp* const> editors,
                                                  std::span<const zmapi::SmartPtr<zmapi::IAPIObject>> objects,
                                                  std::span<RecordInputs> inputs) {
  // A batch's parsed records are small beside the caches, their parser's
  // pages kept from batch to batch.
  constexpr std::size_t kBatch = 8;
  std::vector<bool> read(editors.size(), false);
  // Each host object is found once, a record ahead of its read.
  zmapi::host::Entity* next = editors.empty() ? nullptr : zmapi::host::entityOf(objects[0]);
  for (std::size_t begin = 0; begin < editors.size(); begin += kBatch) {
    // The last batch may be short: 20 editors go as 8, 8 and 4.
    const std::size_t count = std::min(kBatch, editors.size() - begin);
    std::array<std::optional<detail::ParsedRecord>, kBatch> records;
    std::array<zmapi::host::Entity*, kBatch> holders{};
    for (std::size_t j = 0; j < count; ++j) {
      RebuilderBaseImp& editor = *editors[begin + j];
      inputs[begin + j] = RecordInputs();
      editor.m_unreadable.clear();
      editor.m_readNotices.clear();
      // `next` carries over from the previous turn, across batch borders too, so it must be taken
      // before it is moved on to the following object below.
      zmapi::host::Entity* holder = next;
      holders[j] = holder && !holder->isDeleted() ? holder : nullptr;
      // The next record's text (its first few kilobytes) is fetched into
      // the cache while this one is parsed, rather than line by line as the
      // copy before its parse reaches it.
      next = begin + j + 1 < editors.size() ? zmapi::host::entityOf(objects[begin + j + 1]) : nullptr;
      if (next) {
        const std::string_view text = next->recordText();
        const std::size_t ahead = std::min<std::size_t>(text.size(), 4096);
        // One prefetch per 64 bytes, so at most 64 of them for the 4096 byte limit; a shorter text
        // stops at its own end.
        for (std::size_t at = 0; at < ahead; at += 64) __builtin_prefetch(text.data() + at);
      }
      records[j].emplace();
      if (!detail::parseRecord(holders[j], editor.recordName(), *records[j], editor.m_unreadable)) records[j].reset();
    }
    for (std::size_t j = 0; j < count; ++j) {
      if (!records[j]) continue;
      RebuilderBaseImp& editor = *editors[begin + j];
      // The scope has to be open while loadRecord runs, because the damage and the notices are
      // asked from it afterwards.
      detail::ReadScope scope(holders[j], *records[j], &inputs[begin + j]);
      editor.loadRecord(records[j]->root());
      if (scope.damaged()) {
        editor.m_unreadable = scope.damage();
        continue;
      }
      editor.m_readNotices = scope.notices();
      read[begin + j] = true;
    }
  }
  return read;
}

bool RebuilderBaseImp::readModel(const WrapSomething& handle, RecordInputs* inputs) {
  return readRecord(zmapi::host::resolve(handle), inputs);
}

// The record is parsed before any field is touched, so a text that fails there costs no copy. Then
// the fields load either into a copy from copyForRead or, for a kind without one, into this editor
// with its state saved as XML first.
bool RebuilderBaseImp::readRecord(zmapi::host::Entity* holder, RecordInputs* inputs) {
  if (inputs) *inputs = RecordInputs();
  // Cleared before copyForRead, so that the copy does not bring an old reason or old notices back
  // when it is taken.
  m_unreadable.clear();
  m_readNotices.clear();
  detail::ParsedRecord record;
  if (!detail::parseRecord(holder, recordName(), record, m_unreadable)) return false;

  std::unique_ptr<RebuilderBaseImp> fresh = copyForRead();
  pugi::xml_document kept;
  pugi::xml_node keptNode;
  if (!fresh) {
    keptNode = kept.append_child(recordName());
    saveRecord(keptNode);
  }
  RebuilderBaseImp& target = fresh ? *fresh : *this;
  std::vector<std::wstring> notices;
  {
    detail::ReadScope scope(holder, record, inputs);
    target.loadRecord(record.root());
    if (!scope.damaged()) {
      notices = scope.notices();
      if (fresh) takeRead(std::move(*fresh));
      // Set after takeRead, which may replace this editor's whole state, its notices included.
      m_readNotices = std::move(notices);
      return true;
    }
    m_unreadable = scope.damage();
  }
  if (fresh) return false;
  // The damaged read's scope has ended and its reason is already in m_unreadable. Putting the old
  // state back runs under a scope of its own without `inputs`, and the answer stays false.
  detail::ReadScope quiet(holder);
  loadRecord(keptNode);
  return false;
}

bool RebuilderBaseImp::writeModel(const WrapSomething& handle) const {
  if (isUnreadable()) return false;
  // saveRecord is virtual, so the stored node holds the fields of the editor's actual kind.
  return detail::storeRecord(
      handle, recordName(), [this](pugi::xml_node& node) { saveRecord(node); }, {{}, {}, optionalFields()});
}

// A field added here is both written and read, under the same name. The lcs carries a separate
// specified flag, while lcsCenter has none and getLCSCenter derives it from the handle.
template <class Self, class Io>
void RebuilderBaseImp::transferFields(Self& self, Io& io) {
  detail::transferNaming(io, self.m_name, self.m_designation, self.m_number);
  io.flag("useLayupMaterial", self.m_useLayupMaterial);
  io.flag("draw", self.m_drawFlag);
  io.flag("drawBorder", self.m_drawBorderFlag);
  io.reference("lcs", self.m_lcs, &self.m_lcsSpecified);
  io.reference("lcsCenter", self.m_lcsCenter);
  io.body("material", self.m_materialXML);
}

void RebuilderBaseImp::saveRecord(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  transferFields(*this, io);
}

void RebuilderBaseImp::loadRecord(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferFields(*this, io);
}

// Copies the naming and record fields only: errors, warnings, selection and read state stay this
// editor's own. Another kind of source, or the editor itself, changes nothing.
void RebuilderBaseImp::Assign(const IRebuilderResult& rebuilder) {
  const auto* other = dynamic_cast<const RebuilderBaseImp*>(&rebuilder);
  if (!other || other == this) return;
  NamingFields::operator=(*other);
  ElementRecordFields::operator=(*other);
}

bool RebuilderBaseImp::startRebuild() {
  m_errors.clear();
  if (!m_failNextRebuild) return true;
  m_errors.push_back(std::move(*m_failNextRebuild));
  // Moving the text out leaves the optional engaged, so without this reset the next rebuild would
  // fail as well.
  m_failNextRebuild.reset();
  return false;
}

void RebuilderBaseImp::getWarnings(std::vector<WarningDartData>& dartWarnings, WarningData& warning) const {
  dartWarnings = m_dartWarnings;
  warning = m_warning;
}

void RebuilderBaseImp::getLCS(WrapSomething& handle, bool& isSpecified) const {
  handle = m_lcs;
  isSpecified = m_lcsSpecified;
}

void RebuilderBaseImp::setLCS(const WrapSomething& handle) {
  m_lcs = handle;
  m_lcsSpecified = handle.isDefined();
}

void RebuilderBaseImp::getLCSCenter(WrapSomething& handle, bool& isSpecified) const {
  handle = m_lcsCenter;
  isSpecified = m_lcsCenter.isDefined();
}

void RebuilderBaseImp::setLCSCenter(const WrapSomething& handle) {
  m_lcsCenter = handle;
}

std::wstring RebuilderBaseImp::getMaterialName() const {
  return materialNameOf(getMaterialXML());
}

// A layup without a material leaves the element its own, as the laminate
// analysis has always named it.
std::wstring RebuilderBaseImp::getMaterialXML() const {
  // The cast gives null both for no owner and for an owner that is not a layup, and either way the
  // element's own description is used.
  const auto* layup = dynamic_cast<const CompRebuilder*>(materialOwner());
  std::wstring layupMaterial = m_useLayupMaterial && layup ? layup->getMaterialXML() : std::wstring();
  return layupMaterial.empty() ? m_materialXML : layupMaterial;
}

void RebuilderBaseImp::setMaterialXML(const std::wstring& xml) {
  m_materialXML = detail::bodyText(xml);
}

void RebuilderBaseImp::setUseLayupMaterial(bool use) {
  m_useLayupMaterial = use;
  // Called after the flag is set, so that the values are taken from the material now in use.
  takeMaterialValues();
}

// Edits the element's own description even while the layup's is in use. With no description, the
// name X gives <material name="X"/>.
void RebuilderBaseImp::setMaterialName(const std::wstring& name) {
  detail::MaterialDescription description(m_materialXML);
  pugi::xml_document& material = description.document();
  if (!material.document_element()) {
    // Clears whatever the parse left outside a root element before a new root is added.
    material.reset();
    material.append_child("material");
  }
  pugi::xml_node root = material.document_element();
  if (!root.attribute("name")) root.append_attribute("name");
  root.attribute("name").set_value(zmapi::utf8(name).c_str());
  std::ostringstream out;
  material.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  m_materialXML = zmapi::wide(out.str());
}

// Acts as a toggle: B given to [A, B, C] answers 1 and leaves [A, C]; given again it answers -1
// and leaves [A, C, B], so the old position is not restored.
int addRemoveObj(WrapSomethings& list, const WrapSomething& handle) {
  if (!handle.isDefined()) return -1;
  auto same = std::find_if(list.begin(), list.end(), [&](const WrapSomething& h) { return isSameHandle(h, handle); });
  if (same == list.end()) {
    list.push_back(handle);
    return -1;
  }
  // Taken before the erase, which invalidates the iterator.
  const auto index = static_cast<int>(same - list.begin());
  list.erase(same);
  return index;
}

bool isSameHandle(const WrapSomething& a, const WrapSomething& b) {
  if (!a.isDefined() || !b.isDefined()) return a.isDefined() == b.isDefined();
  // A handle without a component is resolved in the active document, so it
  // matches a handle of any component there.
  bool sameComponent = !a.component || !b.component || zmapi::isSameObject(a.component, b.component);
  // Once either handle has an id, the ids decide and `obj` is ignored: id 7 against id 0 differs
  // even for the same `obj`.
  if (a.m_id != 0 || b.m_id != 0) return a.m_id == b.m_id && sameComponent;
  return a.obj == b.obj && sameComponent;
}

std::wstring RebuilderBaseImp::getMaterialLocation() const {
  return materialLocationOf(getMaterialXML());
}

std::wstring materialNameOf(const std::wstring& xml) {
  // The temporary description lives until the end of this statement, so the attribute's text is
  // still valid while it is converted. A missing root or name gives an empty string.
  return zmapi::wide(detail::MaterialDescription(xml).root().attribute("name").value());
}

std::wstring materialLocationOf(const std::wstring& xml) {
  // Held in a variable because the location node points into its document.
  const detail::MaterialDescription material(xml);
  pugi::xml_node location = material.root().child("location");
  if (!location) return {};
  std::ostringstream out;
  location.print(out, "", pugi::format_raw);
  return zmapi::wide(out.str());
}

std::optional<double> materialValueOf(const std::wstring& xml, const char* code) {
  return detail::MaterialDescription(xml).number(code);
}

}  // namespace ocm3D
