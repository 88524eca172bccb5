// What the navigator's buttons, context menu, double-clicks and drops do,
// which buttons the selection enables, and the selection's highlighting and
// drape preview in the 3D view.
#include "QT/QLayersDialog.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "PhantomController.h"
#include "RegionVisualProcess.h"
#include "UndoStep.h"
#include "QT/QtStrings.h"

#include "Highlighter.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using K = EditObjType;

// The selection's element positions grouped by layup, layups ascending.
std::map<uint, std::vector<uint>> byLayup(const std::vector<EditObject>& objects) {
  std::map<uint, std::vector<uint>> grouped;
  // Positions keep the order of the selection inside each layup, and a position selected twice
  // would appear twice. For example, (layup 2, element 1), (0, 3), (2, 0) becomes {0: [3], 2: [1,
  // 0]}.
  for (const EditObject& o : objects) grouped[o.layupPos].push_back(o.elementPos);
  return grouped;
}

}  // namespace

// ---------------------------------------------------------------- leaving actions

void QLayersDialog::onAddLay() {
  // The command closes the navigator when its process begins: keep the interface alive through the call.
  if (NavigatorPtr editor = m_editor) editor->addLayup();
}

// The new ply is placed from the current row alone, however many rows are selected; onAddPlyGroup
// below passes the whole selection instead. Without a tree there is no row to start from, so
// nothing happens.
void QLayersDialog::onAddPly() {
  if (NavigatorPtr editor = m_editor; editor && m_tree) editor->addPly(m_tree->getCurrentObject());
}

void QLayersDialog::onAddPlyGroup() {
  if (NavigatorPtr editor = m_editor; editor && m_tree) editor->createPlyGroup(m_tree->getSelectedEditObjects());
}

void QLayersDialog::onDeviationAnalisys() {
  if (NavigatorPtr editor = m_editor; editor && m_tree) editor->runDeviationAnalisys(m_tree->getCurrentObject());
}

// Works in GridRep only, the one representation in which setVisibleButtons shows this button, and
// only when the current row is a ply.
void QLayersDialog::onEditDrape() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || m_treeRepState != TreeRepState::GridRep) return;
  EditObject current = m_tree->getCurrentObject();
  if (current.m_editObj == K::ply) editor->editPlyDrape(current);
}

// The kind of the current row, not of the whole selection, decides which editor command starts. It
// is called directly and also from onEditTree, which adds the active-document check, the saving of
// settings and the closing of the dialog.
void QLayersDialog::onEdit() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree) return;
  EditObject current = m_tree->getCurrentObject();
  switch (current.m_editObj) {
    case K::dart: editor->editDart(current); break;
    case K::ply:
      // One selected row opens the single-ply editor on the current ply. With two or more rows the
      // whole selection goes to the group editor, which is why onSelected enables editing for
      // several plies of one layup.
      if (m_tree->selectedItems().size() <= 1)
        editor->editPly(current);
      else
        editor->editPlyGroup(m_tree->getSelectedEditObjects());
      break;
    case K::core: editor->editCore(current); break;
    case K::zone: editor->editZone(current); break;
    case K::region: editor->editRegion(current); break;
    // All four layup kinds lead to the same command, so a new layup kind must be added here as
    // well as to the lists in onCopy and onSelected.
    case K::plyLayup:
    case K::coreLayup:
    case K::emptyLayup:
    case K::zoneLayup: editor->editLayup(current); break;
    default: break;
  }
}

void QLayersDialog::onEditTree(QTreeWidgetItem* item, int column) {
  if (!item) return;
  // The same column index can mean different things in different representations, so it is
  // translated first. Activating a cell of any other column starts no edit here.
  NameColumnTable kind = getNameColumn(column, m_treeRepState);
  // leaveWith closes the dialog even if onEdit finds no command for the row's kind or throws,
  // since its reject() comes after the try block.
  if (kind == NameColumnTable::structures || kind == NameColumnTable::icon) leaveWith([this] { onEdit(); });
}

// Guards the slots that change the structure, each of which returns before touching it when this
// is false. The header tells why.
bool QLayersDialog::isOwnDocumentActive() const {
  return isNavigatorDocumentActive(m_doc);
}

void QLayersDialog::onRectify() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !isOwnDocumentActive()) return;
  std::vector<EditObject> selected = m_tree->getSelectedEditObjects();
  // An empty selection leaves the dialog open; otherwise it closes as soon as the command has been
  // started.
  if (selected.empty()) return;
  editor->runRectify(selected);
  reject();
}

// ---------------------------------------------------------------- actions that keep the dialog open

void QLayersDialog::onCopy() {
  // A selection of layups alone is copied layup by layup, and one of plies, cores and zones is
  // copied as elements. A selection mixing layups with elements passes neither test and copies
  // nothing.
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !isOwnDocumentActive()) return;
  std::vector<EditObject> selected = m_tree->getSelectedEditObjects();
  if (isOnly(selected, {K::emptyLayup, K::plyLayup, K::coreLayup, K::zoneLayup})) {
    {
      // One click, one undo step, however many layups are copied.
      vcm3D::UndoStep step(m_appMng ? m_appMng->getDocument() : zmapi::IZenmarDocument3DPtr());
      for (const EditObject& layup : selected) editor->copyLayup(m_appMng, layup);
    }
    // The undo step's scope has already ended here, so the refill of the tree is not part of it.
    updateTree();
    return;
  }
  // Only plies, cores and zones are copied as elements. A region's row, and
  // an excepted area's, holds the region's id where an element's position
  // goes: copied as one, it would copy whichever element stands there.
  if (!isOnly(selected, {K::ply, K::core, K::zone})) return;
  onCopyElement(byLayup(selected));
}

// Takes positions already grouped by layup, as byLayup makes them. It is a public slot as well as
// the second half of onCopy, so it repeats the checks on the editor and the active document.
void QLayersDialog::onCopyElement(std::map<uint, std::vector<uint>> elements) {
  NavigatorPtr editor = m_editor;
  if (!editor || !isOwnDocumentActive()) return;
  {
    // The copies in every layup are one undo step, as they are one action.
    vcm3D::UndoStep step(m_appMng ? m_appMng->getDocument() : zmapi::IZenmarDocument3DPtr());
    // A layup whose editor is not found is skipped and the others are still copied.
    for (const auto& [layupPos, positions] : elements)
      if (ImpVisualCompEditorPtr layup = editor->getLayupEditor(layupPos))
        layup->copyElements(m_appMng, std::vector<std::uint32_t>(positions.begin(), positions.end()));
  }
  updateTree();
}

void QLayersDialog::onRemove() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !m_appMng || !isOwnDocumentActive()) return;
  zmapi::IZenmarDocument3DPtr document = m_appMng->getDocument();
  // The tree is refilled only when the call reports a removal; otherwise the rows and their
  // selection stay as they are.
  if (editor->removeElements(document, m_tree->getSelectedEditObjects())) updateTree();
}

void QLayersDialog::onUp() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !isOwnDocumentActive()) return;
  EditObject current = m_tree->getCurrentObject();
  ImpVisualCompEditorPtr layup = editor->getLayupEditor(current.layupPos);
  // Position 0 has no place above it, so it must stop here before elementPos - 1 is computed.
  // kNotSet marks a row that stands for no element, such as one without a position in a layup.
  if (!layup || current.elementPos == 0 || current.elementPos == kNotSet) return;
  // Moving element 3 calls movePly({3}, 2). The row is then shifted in the tree without a refill,
  // and only if the move succeeded, so that rows and structure stay in the same order.
  if (layup->movePly({current.elementPos}, current.elementPos - 1)) m_tree->shiftItem(true);
}

void QLayersDialog::onDown() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !isOwnDocumentActive()) return;
  EditObject current = m_tree->getCurrentObject();
  ImpVisualCompEditorPtr layup = editor->getLayupEditor(current.layupPos);
  // The lower end of the layup is tested in onSelected, which enables the button only while
  // elementPos + 1 is below the element count. Here the row shifts only when movePly reports
  // success.
  if (!layup || current.elementPos == kNotSet) return;
  if (layup->movePly({current.elementPos}, current.elementPos + 1)) m_tree->shiftItem(false);
}

void QLayersDialog::onRefreshPlies() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !isOwnDocumentActive()) return;
  editor->updatePliesByRelated(m_appMng, m_tree->getSelectedEditObjects());
  updateTree();
  lineEdit->clearFocus();
}

void QLayersDialog::onSeparateDart() {
  NavigatorPtr editor = m_editor;
  if (!editor || !m_tree || !isOwnDocumentActive()) return;
  // A dart is found by three values of the current row: its layup, its ply's position in that
  // layup and its own position in the ply.
  EditObject current = m_tree->getCurrentObject();
  if (ImpVisualCompEditorPtr layup = editor->getLayupEditor(current.layupPos))
    layup->separateDart(current.elementPos, current.dartPos);
  updateTree();
}

void QLayersDialog::onRenamePliesAuto() {
  NavigatorPtr editor = m_editor;
  if (!editor || !isOwnDocumentActive()) return;
  editor->setDefaultDesignationToPlies(m_appMng);
  updateTree();
}

// There is one layup position for both plies, so darts move between plies of the same layup. The
// tree is refilled whether or not the layup was found, unlike in onUp and onDown, which shift a
// row.
void QLayersDialog::onMoveDart(uint layupPos, uint fromPly, uint toPly, std::vector<uint> fromDart) {
  if (!isOwnDocumentActive()) return;
  if (NavigatorPtr editor = m_editor)
    if (ImpVisualCompEditorPtr layup = editor->getLayupEditor(layupPos))
      layup->moveDart(fromPly, toPly, std::vector<std::uint32_t>(fromDart.begin(), fromDart.end()));
  updateTree();
}

void QLayersDialog::onCopyDart(uint layupPos, uint fromPly, uint toPly, std::vector<uint> fromDart) {
  if (!isOwnDocumentActive()) return;
  if (NavigatorPtr editor = m_editor)
    if (ImpVisualCompEditorPtr layup = editor->getLayupEditor(layupPos))
      layup->copyDart(fromPly, toPly, std::vector<std::uint32_t>(fromDart.begin(), fromDart.end()));
  updateTree();
}

// Moves any number of plies of one layup to one target position, then refills the tree, where onUp
// and onDown move a single ply and shift its row.
void QLayersDialog::onMovePly(uint layupPos, std::vector<uint> fromPly, uint toPly) {
  if (!isOwnDocumentActive()) return;
  if (NavigatorPtr editor = m_editor)
    if (ImpVisualCompEditorPtr layup = editor->getLayupEditor(layupPos))
      layup->movePly(std::vector<std::uint32_t>(fromPly.begin(), fromPly.end()), toPly);
  updateTree();
}

void QLayersDialog::onSaveAs() {
  if (m_editor && m_tree) m_tree->exportData(m_editor);
}

// There are three ways out: a refresh made at once when the import asked for one, a plain refill
// when the table was read without that, and a settling of the existing rows when nothing was read.
void QLayersDialog::onLoadFrom() {
  if (!m_tree || !isOwnDocumentActive()) return;
  const bool read = m_tree->importData(m_appMng);
  // A table that changed the document asked for a refresh, which reads the
  // structure anew and fills the tree: it is made now, in place of filling
  // the tree here and again at the refresh. Its rows are new, as after any
  // load: none is chosen.
  if (m_refreshPending) {
    // The flag is cleared because the refresh below takes the place of the one that was asked for.
    m_refreshPending = false;
    // refresh() restores the selection where rows still exist, so it must be cleared beforehand
    // for the loaded rows to come up with none chosen.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    // When refresh() returns false the tree is unchanged, and the outcome of the import decides
    // below how it is brought up to date.
    if (refresh()) return;
  }
  if (read) {
    updateTree();
    return;
  }
  // A table refused, or none chosen, left the structure as the rows show it:
  // they are kept, and the view is left as a fill of the same rows leaves it.
  // Rows an open edit refills are folded as the rows before it; rows kept
  // are folded as they are, each as the last one named as it is.
  const bool kept = !m_tree->widgetHelper();
  // The folding has to be read before endEdit, which refills the rows if an edit is open. Kept
  // rows need no such record, as refoldAlikeRows works on them directly.
  const std::map<std::wstring, bool> expanded = kept ? std::map<std::wstring, bool>() : m_tree->getExpandedArray();
  m_tree->endEdit();
  m_tree->setCurrentItem(nullptr);
  m_tree->clearSelection();
  if (kept) m_tree->refoldAlikeRows();
  // Comes last, after the selection is cleared, because it also sets the buttons to their state
  // for no selection.
  settleTree(expanded);
}

// ---------------------------------------------------------------- drape preview

void QLayersDialog::onDrape() {
  drawMesh(ocm3D::atDrape);
}

// Draws one analysis mesh for each selected ply, replacing the previous highlighting and phantoms.
// Rows of other kinds, plies without an editor and plies without a phantom are passed over.
void QLayersDialog::drawMesh(ocm3D::AnalysisType type) {
  if (!m_editor || !m_tree) return;
  if (m_highlighter) m_highlighter->UnHighlightAll();
  clearPhantoms();
  for (const EditObject& o : m_tree->getSelectedEditObjects()) {
    if (o.m_editObj != K::ply) continue;
    auto ply = m_editor->getPlyEditor({o.layupPos, o.elementPos});
    if (!ply) continue;
    RenderPhantomPtr phantom = PhantomController::createPhantom(ply, m_appMng);
    if (!phantom) continue;
    PhantomController::redrawAnalysisMesh(phantom, type, m_appMng);
    // m_renders holds the phantom after this call returns, until clearPhantoms is next called.
    m_renders.push_back(phantom);
  }
}

// ---------------------------------------------------------------- selection

void QLayersDialog::onSelectionChanged() {
  if (m_tree) onSelected(m_tree->currentItem(), m_tree->currentColumn());
}

// Turns the selection into a set of button states in four steps: it classifies the selected
// objects, applies the rules of the current representation, passes the flags to setEnableButtons,
// and then renews the highlighting.
void QLayersDialog::onSelected(QTreeWidgetItem* item, int) {
  // With no current item the buttons are not touched here; settleTree sets them for an empty
  // selection after a fill.
  if (!item || !m_tree) return;
  const std::vector<EditObject> selection = m_tree->getSelectedEditObjects();
  const std::size_t n = selection.size();
  const EditObject first = n ? selection.front() : EditObject{};
  const K kind = first.m_editObj;
  // A sort indicator on an existing column means the rows are sorted and no longer show the ply
  // order, so moving up or down is disabled. With 5 columns, section 2 counts as sorted, while -1
  // or 5 counts as unsorted.
  const bool sorted = m_tree->header()->sortIndicatorSection() >= 0 &&
                      m_tree->header()->sortIndicatorSection() < m_tree->columnCount();
  const bool onlyPlies = isOnly(selection, {K::ply});
  const bool onlyCores = isOnly(selection, {K::core});
  const bool onlyZones = isOnly(selection, {K::zone});
  const bool onlyRegions = isOnly(selection, {K::region});
  const bool onlyLayups = isOnly(selection, {K::plyLayup, K::coreLayup, K::emptyLayup, K::zoneLayup});
  bool sameLayup = true;
  for (const EditObject& o : selection) sameLayup = sameLayup && o.layupPos == first.layupPos;
  // Core and zone layups are left out, so a single one of them enables neither adding a ply nor
  // adding a group.
  const bool singleLayup = n == 1 && (kind == K::plyLayup || kind == K::emptyLayup);
  const bool singleRegion = n == 1 && kind == K::region;
  // Plies, darts, cores and zones may be mixed with each other, and layups with other layups, but
  // elements and layups together do not qualify. Regions never do.
  const bool anyElement = isOnly(selection, {K::ply, K::dart, K::core, K::zone}) || onlyLayups;
  const bool technological = m_tree->hasTechnological();
  const bool singlePly = n == 1 && kind == K::ply;
  // updateHighlighting, called at the end, appends region phantoms to m_renders without emptying
  // it, so the earlier ones must go first.
  clearPhantoms();

  bool addPly = false, addGroup = false, edit = false, copy = false, remove = false, up = false, down = false,
       refresh = false, rectify = false, drape = false, deviation = false, editDrape = false;
  // Writes the flags by reference. CompleteRep uses the result as it is, and GridRep overrides
  // part of it afterwards.
  auto commonRules = [&] {
    addPly = n == 1 && (kind == K::dart || kind == K::ply || kind == K::plyLayup || kind == K::emptyLayup);
    addGroup = (n >= 1 && onlyPlies && sameLayup) || singleLayup;
    // The range test relies on the numeric values of EditObjType, so reordering that enum changes
    // which rows can be edited. Three plies of one layup fail the n == 1 test but are still
    // editable through addGroup, which leads to the group editor.
    edit = (n == 1 && static_cast<int>(kind) >= 1 && static_cast<int>(kind) <= 8) || addGroup;
    copy = onlyPlies || onlyCores || onlyZones || onlyLayups;
    remove = anyElement;
    up = singlePly && first.elementPos != 0 && !sorted;
    // The count stays 0 without an editor or layup, which keeps the down button off. In a layup of
    // 4 elements, position 2 can move down (3 < 4) and position 3 cannot (4 < 4).
    unsigned count = 0;
    if (singlePly && m_editor)
      if (ImpVisualCompEditorPtr layup = m_editor->getLayupEditor(first.layupPos))
        count = static_cast<unsigned>(layup->getRebuilderCount());
    down = singlePly && first.elementPos + 1 < count && !sorted;
    refresh = technological && onlyPlies;
    rectify = onlyPlies;
  };
  switch (m_treeRepState) {
    case TreeRepState::CompleteRep: commonRules(); break;
    case TreeRepState::LayupRep:
      // Flags not assigned in this case keep their initial false, so this representation offers
      // just editing and removing: editing for one layup or region, removing for regions alone.
      edit = (onlyLayups && n == 1) || singleRegion;
      remove = onlyRegions;
      break;
    case TreeRepState::PlyRep:
      // Several plies can be edited or grouped only if they share a layup, while removal is
      // limited to a single ply.
      edit = singlePly || (n > 1 && onlyPlies && sameLayup);
      addGroup = n > 1 && onlyPlies && sameLayup;
      remove = singlePly;
      copy = n == 1;
      refresh = technological;
      rectify = onlyPlies;
      break;
    case TreeRepState::GridRep:
      // The common rules must run first, since the lines after them replace some of their results.
      // Drape preview accepts several plies; deviation analysis and drape editing need exactly
      // one.
      commonRules();
      addGroup = false;
      edit = singlePly;
      copy = onlyPlies || onlyLayups;
      drape = onlyPlies;
      deviation = singlePly;
      editDrape = singlePly;
      break;
  }
  selectedInfo->setText(toQ(buildInfoLabel(selection)));
  setEnableButtons(addPly, addGroup, edit, copy, remove, up, down, refresh, rectify, drape, deviation, editDrape);
  updateHighlighting();
}

// Twelve adjacent parameters of the same type: two swapped arguments would still compile and
// enable the wrong buttons. Keep the order here, in the header and in the call from onSelected the
// same.
void QLayersDialog::setEnableButtons(bool addPly, bool addGroup, bool edit, bool copy, bool remove, bool up,
                                     bool down, bool refreshPlies, bool rectify, bool drape, bool deviationAnalisys,
                                     bool editDrape) {
  pb_add_ply->setEnabled(addPly);
  pb_add_group->setEnabled(addGroup);
  pb_edit->setEnabled(edit);
  pb_copy->setEnabled(copy);
  pb_remove->setEnabled(remove);
  pb_up->setEnabled(up);
  pb_down->setEnabled(down);
  pb_refresh_plies->setEnabled(refreshPlies);
  pb_rectify->setEnabled(rectify);
  pb_drape->setEnabled(drape);
  pb_deviation_analisys->setEnabled(deviationAnalisys);
  pb_edit_drape->setEnabled(editDrape);
}

// The two button sets are complementary: the grid shows the three drape and analysis buttons, and
// the other representations show the twelve for editing and exchange. A new button must join one
// of the lists to follow the representation.
void QLayersDialog::setVisibleButtons(TreeRepState rep) {
  const bool grid = rep == TreeRepState::GridRep;
  for (QWidget* w : {static_cast<QWidget*>(pb_drape), static_cast<QWidget*>(pb_edit_drape),
                     static_cast<QWidget*>(pb_deviation_analisys)})
    w->setVisible(grid);
  for (QWidget* w : {pb_edit, pb_add_ply, pb_add_group, pb_copy, pb_remove, pb_up, pb_down, pb_refresh_plies, pb_rectify,
                     pb_load_from, pb_save_as, pb_add_lay})
    w->setVisible(!grid);
  line_2->setVisible(!grid);
  line->setVisible(true);
}

void QLayersDialog::updateHighlighting() {
  if (!m_highlighter || !m_tree) return;
  // The old highlighting is removed even if there is no editor to supply new objects.
  m_highlighter->UnHighlightAll();
  NavigatorPtr editor = m_editor;
  if (!editor) return;
  // Plies, cores and layups are collected here and selected together at the end, while regions are
  // drawn at once as phantoms. Darts, zones and zone layups get no highlighting.
  std::vector<zmapi::IModelObjectPtr> objects;
  for (const EditObject& o : m_tree->getSelectedEditObjects()) {
    if (o.m_editObj == K::ply) {
      if (auto ply = editor->getPlyEditor({o.layupPos, o.elementPos})) objects.push_back(ply->getModelObject());
      continue;
    }
    if (o.m_editObj == K::core) {
      if (auto core = editor->getCoreEditor({o.layupPos, o.elementPos})) objects.push_back(core->getModelObject());
      continue;
    }
    if (o.m_editObj == K::plyLayup || o.m_editObj == K::coreLayup || o.m_editObj == K::emptyLayup) {
      if (ImpVisualCompEditorPtr layup = editor->getLayupEditor(o.layupPos)) objects.push_back(layup->getModelObject());
      continue;
    }
    if (o.m_editObj != K::region) continue;
    ImpVisualCompEditorPtr layup = editor->getLayupEditor(o.layupPos);
    if (!layup) continue;
    // For a region row elementPos holds the region's id, not a position, so it is looked up as a
    // key. A row whose region is gone or has no editor is skipped.
    auto found = layup->getRegionEditors().find(o.elementPos);
    if (found == layup->getRegionEditors().end() || !found->second) continue;
    RenderPhantomPtr phantom = PhantomController::createPhantom(found->second, m_appMng);
    if (!phantom) continue;
    phantom->redrawPhantom();
    // The region's areas stand out in its own colour.
    std::list<int> areas;
    // A negative preview id means the area has nothing to highlight and is left out.
    for (const SPtr<MbFloatGrid>& area : found->second->getRegionData().areas)
      if (int id = vcm3D::RegionVisualProcess::previewId(area); id >= 0) areas.push_back(id);
    phantom->highlight(areas, vcm3D::swapRedBlue(found->second->getColor()), 2);
    m_renders.push_back(phantom);
  }
  // An editor can return a null model object. These are dropped before the emptiness test, so the
  // highlighter is not called with nothing to select.
  std::erase_if(objects, [](const zmapi::IModelObjectPtr& o) { return !o; });
  if (!objects.empty()) m_highlighter->SelectObjects(objects);
}
