#pragma once
// The base of every element and layup editor of the object model: its
// naming, coordinate system, material, rebuild state and the record it keeps
// in its host object.
#include "CommonBaseEditor.h"
#include "IRebuilderResult.h"
#include "Ocm3DExport.h"
#include "RecordInputs.h"

#include "MbPolymesh.h"

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zmapi::host {
class Entity;
}

class PlyChecker;

namespace ocm3D {

// What a clean read left in an editor, kept so that a later new editor of
// the same kind takes it in place of reading the same record again (see
// RebuilderBaseImp::keepRead).
class OCM3D_EXPORT KeptRead {
public:
  virtual ~KeptRead() = default;
};

class RebuilderBaseImp;
// A kept read held as a copy of the whole editor that made it.
class OCM3D_EXPORT KeptEditor final : public KeptRead {
public:
  explicit KeptEditor(std::unique_ptr<RebuilderBaseImp> editor);
  ~KeptEditor() override;
  const RebuilderBaseImp* editor() const { return m_editor.get(); }

private:
  std::unique_ptr<RebuilderBaseImp> m_editor;
};

// The fields every element's record holds beyond its naming, held together
// for the same reason as NamingFields.
struct ElementRecordFields {
  WrapSomething m_lcs;
  bool m_lcsSpecified = false;
  WrapSomething m_lcsCenter;
  std::wstring m_materialXML;
  bool m_useLayupMaterial = true;
  bool m_drawFlag = true;
  bool m_drawBorderFlag = true;
};

class OCM3D_EXPORT RebuilderBaseImp : public IRebuilderResult,
                                      public CommonBaseEditor,
                                      public ILCSBaseEditor,
                                      public IMaterialBaseEditor,
                                      protected ElementRecordFields {
public:
  // The kind of element; a layup and anything else answer Unknown.
  virtual SingleModelType getModelType() const { return SingleModelType::Unknown; }
  // The name of the editor's own host object (asked from the module through
  // IVisualEditorMethods); empty when it has none.
  virtual std::wstring getObjectName() const;

  // The record kept in the host object behind `handle`: read fills this
  // editor from it (a host object without a record leaves the editor as it
  // is); write stores this editor's state. False when the handle names no
  // live host object or the stored text is no record of this kind.
  //
  // A stored text this version cannot take (no XML, another kind, a newer
  // format, a malformed field) leaves the editor as it was and marks it
  // unreadable until the next read: while it is, write refuses and the
  // stored text is kept as it is.
  virtual bool readModel(const WrapSomething& handle);
  virtual bool writeModel(const WrapSomething& handle) const;
  // readModel for each of `editors`, each a new editor that holds nothing
  // but what it was made with, with the record kept in the host object of
  // the same place in `objects` (telling what the read took from the
  // document in `inputs`'s); for each, whether it read. A record is read
  // into the editor itself, with no copy kept: on a damaged one the editor
  // is left half read and unreadable, for the caller to drop (a new
  // editor's readModel then leaves that one as readModel does). The records
  // are parsed a few at a time and then read, so that the parser's code and
  // the readers' stay in the processor's cache over a layup of hundreds of
  // plies.
  static std::vector<bool> readNewModels(std::span<RebuilderBaseImp* const> editors,
                                         std::span<const zmapi::SmartPtr<zmapi::IAPIObject>> objects,
                                         std::span<RecordInputs> inputs);
  // readModel that also tells, in `inputs`, what the read took from the
  // document (see RecordInputs).
  bool readModel(const WrapSomething& handle, RecordInputs* inputs);
  // What a clean read left in this editor, as a copy that another new
  // editor of the same kind takes (takeKept) in place of reading the same
  // record again; null for a kind whose reads are not kept. Taking answers
  // false, with nothing changed, for a copy of another kind; the taker keeps
  // the layup it belongs to.
  virtual std::unique_ptr<KeptRead> keepRead() const { return nullptr; }
  virtual bool takeKept(const KeptRead&) { return false; }
  bool isUnreadable() const { return !m_unreadable.empty(); }
  // Why the last read refused the stored text ("the field ... is
  // malformed"); empty when it did not.
  const std::wstring& getUnreadableReason() const { return m_unreadable; }
  // The values the last read found out of range and left at their
  // defaults, one text each.
  const std::vector<std::wstring>& getReadNotices() const { return m_readNotices; }
  // The editor's fields in a record, and back.
  virtual void saveRecord(pugi::xml_node& node) const;
  virtual void loadRecord(const pugi::xml_node& node);

  // The element's surface as triangle meshes; none by default.
  virtual std::vector<SPtr<MbPolymesh>> getPolymesh() const { return {}; }
  // The width of the element's material roll (m): the "Width" its
  // description gives; 0 when it gives none.
  double getWidth() const;
  // Marks the preview of a kind of rebuilt data as chosen or not; the ids
  // of the preview items of the geometry (rdtGeometry: the grids and lines
  // of the last rebuild, as a preview numbered them), each with that mark.
  void setRebuiltModelSelected(RebuiltDataType type, bool selected);
  std::vector<std::pair<int, bool>> getRebuiltModelTessSelection(RebuiltDataType type) const;

  // The surface analyses and samples are taken on; may be empty.
  virtual SPtr<MbFaceShell> getFaceShellForAnalyse() const { return {}; }
  std::uint32_t getNeedRebuiltModels() const { return m_needRebuiltModels; }

  // IRebuilderResult
  void Assign(const IRebuilderResult& rebuilder) override;
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t mask) override { m_needRebuiltModels = mask; }
  bool updateModel(double) override { return startRebuild(); }
  void getFaces(std::vector<SPtr<MbFace>>&) const override {}
  void getGrids(std::vector<SPtr<MbFloatGrid>>&) const override {}
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>&) const override {}
  void getPoints(std::vector<MbCartPoint3D>&) const override {}
  void getCurves(std::vector<SPtr<MbCurve3D>>&) const override {}
  void getTexts(std::vector<SPtr<TextData3D>>&) const override {}
  bool getPlace(MbPlacement3D&) const override { return false; }
  void getHotPointPlace(MbPlacement3D&) const override {}
  std::vector<std::wstring> getErrors() const override { return m_errors; }
  AnalysisLines analyseModel(double, AnalysisType, IProgressIndicator*) override { return {}; }
  void getMaxPlaces(std::vector<unsigned>&) const override {}
  void getWarnings(std::vector<WarningDartData>& dartWarnings, WarningData& warning) const override;
  void clearRebuildResult() override {}
  void clearDrapeShellResult() override {}

  // ILCSBaseEditor
  void getLCS(WrapSomething& handle, bool& isSpecified) const override;
  void setLCS(const WrapSomething& handle) override;
  void getLCSCenter(WrapSomething& handle, bool& isSpecified) const override;
  void setLCSCenter(const WrapSomething& handle) override;

  // IMaterialBaseEditor
  // The material the element has: its layup's while it uses that one and
  // the layup (still there) has one, else its own; a layup's own. Its name,
  // description and catalogue location (getMaterialLocation) are those of
  // that material, so that whatever reads an element's material (its
  // values, its drape angles, its width, the panels, the navigator and the
  // ply table) reads the one it uses.
  std::wstring getMaterialName() const override;
  std::wstring getMaterialXML() const override;
  // Sets the element's own description, kept as its record keeps it (see
  // detail::bodyText) whichever material the element uses now.
  void setMaterialXML(const std::wstring& xml) override;
  bool getUseLayupMaterial() const override { return m_useLayupMaterial; }
  // Switching between the layup's material and the element's own one takes
  // the values of the material now used (takeMaterialValues).
  void setUseLayupMaterial(bool use) override;
  // An element's physical values (thickness, densities, hence its mass)
  // follow the material it uses: its layup's while it uses that one, else
  // its own. A value the material does not give stays as it is. Nothing for
  // a layup.
  virtual void takeMaterialValues() {}
  // The catalogue location of the material the element has (the "location"
  // element of its description); empty when the description names none.
  std::wstring getMaterialLocation() const;
  // Names the element's own material: the name of its description, or a
  // description of that name alone when it has none (or one that does not
  // read). The name is kept as text, whatever characters it holds.
  void setMaterialName(const std::wstring& name);

  // Whether the host shows the element (or layup) and its border.
  bool getDrawFlag() const { return m_drawFlag; }
  void setDrawFlag(bool draw) { m_drawFlag = draw; }
  bool getDrawBorderFlag() const { return m_drawBorderFlag; }
  void setDrawBorderFlag(bool draw) { m_drawBorderFlag = draw; }

  // The notes under which the host feature that owns the element keeps its
  // mass, area and volume variables: the element's own name for them and
  // the quantity, so that the elements of one layup (and the layups of one
  // folder) never share a note.
  virtual std::wstring getMassName() const { return getQuantityOwnerName() + L" mass"; }
  virtual std::wstring getAreaName() const { return getQuantityOwnerName() + L" area"; }
  virtual std::wstring getVolumeName() const { return getQuantityOwnerName() + L" volume"; }
  // The first part of those notes: the designation. An element bound to a
  // host object answers a name of its own when its designation is empty.
  virtual std::wstring getQuantityOwnerName() const { return getDesignation(); }

  // What the checks found, as getWarnings answers it: the element's summary
  // warning and the warnings of its darts. Each stays until set again.
  void setWarning(const WarningData& warning) { m_warning = warning; }
  void setDartWarnings(std::vector<WarningDartData> warnings) { m_dartWarnings = std::move(warnings); }
  // The next rebuild fails with `error` as its only error text and leaves no
  // result; the rebuilds after it go as usual.
  void failNextRebuild(const std::wstring& error) { m_failNextRebuild = error; }
  // The checker of this element's problems, which records them as its
  // warnings.
  std::shared_ptr<PlyChecker> getPlyChecker();

protected:
  // The layup whose material the element may use, while that layup lives;
  // null for a layup itself and for an element whose layup is gone.
  virtual const IRebuilderSource* materialOwner() const { return nullptr; }
  // A copy of this editor as its own kind, for a read to fill, and the
  // taking of such a copy once its read is sound: a kind that has both is
  // read without being touched until then. A kind without them is read in
  // place, its state kept aside and put back when the read finds damage.
  virtual std::unique_ptr<RebuilderBaseImp> copyForRead() const { return nullptr; }
  virtual void takeRead(RebuilderBaseImp&&) {}
  // Both for the kind `Kind` of `self`.
  template <class Kind>
  static std::unique_ptr<RebuilderBaseImp> copyAs(const Kind& self) {
    return std::make_unique<Kind>(self);
  }
  // keepRead for a kind whose kept read is a copy of the editor.
  template <class Kind>
  static std::unique_ptr<KeptRead> keepAs(const Kind& self) {
    return std::make_unique<KeptEditor>(copyAs(self));
  }
  template <class Kind>
  static void takeAs(Kind& self, RebuilderBaseImp&& read) {
    self.Kind::operator=(std::move(static_cast<Kind&>(read)));
  }
  // takeKept for the kind `Kind` of `self`: a kept read of that kind
  // replaces the editor's state but for `owner`, the layup (or other
  // source) the taker was made for. False, with nothing changed, for a
  // read of another kind.
  template <class Kind, class Owner>
  static bool takeKeptAs(Kind& self, const KeptRead& kept, Owner& owner) {
    const auto* whole = dynamic_cast<const KeptEditor*>(&kept);
    const auto* read = whole ? dynamic_cast<const Kind*>(whole->editor()) : nullptr;
    if (!read) return false;
    Owner own = std::move(owner);
    self.Kind::operator=(*read);
    owner = std::move(own);
    return true;
  }
  // The record's element name, by which a stored text is recognised.
  virtual const char* recordName() const { return "element"; }
  // The attributes saveRecord leaves out when they are empty (see
  // detail::RecordLayout).
  virtual std::vector<std::string> optionalFields() const { return {}; }
  // Where every rebuild begins: the errors of the last one are forgotten,
  // and a failure asked for by failNextRebuild is taken, its text recorded
  // and false answered.
  bool startRebuild();

  std::uint32_t m_needRebuiltModels = rdtGeometry;
  std::uint32_t m_selectedModels = 0;
  std::vector<std::wstring> m_errors;
  WarningData m_warning;
  std::vector<WarningDartData> m_dartWarnings;
  std::optional<std::wstring> m_failNextRebuild;
  std::wstring m_unreadable;
  std::vector<std::wstring> m_readNotices;

private:
  // readModel of the record kept in `holder`.
  bool readRecord(zmapi::host::Entity* holder, RecordInputs* inputs = nullptr);
  // The fields of this kind's record, in one list for both directions: `io`
  // writes them from a const editor or reads them into a mutable one.
  template <class Self, class Io>
  OCM3D_HIDDEN static void transferFields(Self& self, Io& io);
};

// Removes `handle` from `list` when the list names the same object already
// and answers the index it had; appends it otherwise and answers -1. An
// undefined handle changes nothing and answers -1.
OCM3D_EXPORT int addRemoveObj(WrapSomethings& list, const WrapSomething& handle);

// From a material's catalogue description (XML): its name, its catalogue
// location (the "location" element as text), and a number it gives for a
// property code (the root's attribute of that name, else the "value" of its
// "property" child of that code). Empty for what the description lacks.
OCM3D_EXPORT std::wstring materialNameOf(const std::wstring& xml);
OCM3D_EXPORT std::wstring materialLocationOf(const std::wstring& xml);
OCM3D_EXPORT std::optional<double> materialValueOf(const std::wstring& xml, const char* code);
// Two handles name the same object: both undefined, or the same reference
// id in the same component.
OCM3D_EXPORT bool isSameHandle(const WrapSomething& a, const WrapSomething& b);

}  // namespace ocm3D
