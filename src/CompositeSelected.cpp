/*
 * Keeps the selected and visible flags of layups and their elements in step with the ids an editor
 * reports. update takes the old records out, builds new ones and carries the selected flags over
 * by id through mergeLayup; updateLayup does the same for the elements of one layup. Layup and
 * element flags are independent, and the active-selection methods combine them: a layup must be
 * selected before its elements count. Element look-ups go through an index made on demand, layup
 * look-ups walk the list.
 */
#include "CompositeSelected.h"

#include "ImpCompositeEditor.h"

#include <unordered_map>

namespace vcm3D {

// ---------------------------------------------------------------- layup records

bool LayupSelectionImpl::anySelected() const {
  for (const ElementSelectionPtr& e : m_elementSelection)
    if (e->isSelected()) return true;
  return false;
}

void LayupSelectionImpl::appendElement(const std::wstring& id, bool selected) {
  m_elementSelection.push_back(std::make_shared<ElementSelectionImpl>(id, selected, true));
}

void LayupSelectionImpl::appendElement(std::wstring&& id, bool selected) {
  m_elementSelection.push_back(std::make_shared<ElementSelectionImpl>(std::move(id), selected, true));
}

// A vector of another length is ignored as a whole, so no layup ends up with only some of its
// flags set.
void LayupSelectionImpl::setVisible(const std::vector<bool>& visibleStatus) {
  if (visibleStatus.size() != m_elementSelection.size()) return;
  for (std::size_t i = 0; i < visibleStatus.size(); ++i) m_elementSelection[i]->setVisible(visibleStatus[i]);
}

// emplace keeps the first position of a repeated id: A, B, A gives A at 0 and B at 1. The list's
// buffer and size are noted so that getElement can tell whether a miss is worth a rebuild.
void LayupSelectionImpl::indexElements() const {
  m_byId.clear();
  for (std::size_t i = 0; i < m_elementSelection.size(); ++i) m_byId.emplace(m_elementSelection[i]->getId(), i);
  m_indexedData = m_elementSelection.data();
  m_indexedSize = m_elementSelection.size();
}

ElementSelectionPtr LayupSelectionImpl::getElement(const std::wstring& id) const {
  // Checks the indexed position against the list itself, because the non-const getSelection lets
  // callers change the list without touching the index.
  auto at = [&]() -> ElementSelectionPtr {
    auto found = m_byId.find(id);
    if (found == m_byId.end() || found->second >= m_elementSelection.size()) return nullptr;
    const ElementSelectionPtr& e = m_elementSelection[found->second];
    return e->getId() == id ? e : nullptr;
  };
  if (ElementSelectionPtr e = at()) return e;
  // An id without an entry in an index of the same buffer and size is a plain miss and costs no
  // rebuild. An id whose entry failed the check in `at`, or an index emptied by setSelection,
  // leads to one rebuild and a second try.
  const bool unchanged = !m_byId.empty() && m_indexedData == m_elementSelection.data() &&
                         m_indexedSize == m_elementSelection.size() && m_byId.find(id) == m_byId.end();
  if (unchanged || m_elementSelection.empty()) return nullptr;
  indexElements();
  return at();
}

std::vector<std::wstring> LayupSelectionImpl::getSelectedElements() const {
  std::vector<std::wstring> ids;
  for (const ElementSelectionPtr& e : m_elementSelection)
    if (e->isSelected()) ids.push_back(e->getId());
  return ids;
}

// ---------------------------------------------------------------- the selection

CompositeSelectionPtr createCompositeSelection(const CompositeObjectModelIdAccessPtr editor) {
  auto selection = std::make_shared<CompositeSelectionImpl>();
  selection->update(editor);
  return selection;
}

LayupSelections CompositeSelectionImpl::clear() {
  return std::exchange(m_layupSelection, {});
}

// Only the layup flags are cleared; the elements keep theirs, so a layup selected again has its
// former elements selected.
void CompositeSelectionImpl::reset() {
  for (const LayupSelectionPtr& l : m_layupSelection) l->setSelected(false);
}

void CompositeSelectionImpl::appendLayup(const std::wstring& id, LayupSelectionPtr layup) {
  layup->setId(id);
  m_layupSelection.push_back(std::move(layup));
}

// Builds a record with the new ids in their order, taking each selected flag from the old record;
// a null layupItem gives none selected. With A on and B off before, the ids B, A, C give off, on,
// off. Every element starts visible, and the layup's own id and flag are left to the caller.
LayupSelectionPtr CompositeSelectionImpl::mergeLayup(const LayupSelectionPtr& layupItem,
                                                     std::vector<std::wstring> newElementIds) const {
  auto merged = std::make_shared<LayupSelectionImpl>();
  merged->reserveElements(newElementIds.size());
  // The first record of each id, as getElement finds it.
  std::unordered_map<std::wstring, bool> selected;
  if (layupItem)
    for (const ElementSelectionPtr& e : layupItem->getSelection()) selected.emplace(e->getId(), e->isSelected());
  for (std::wstring& id : newElementIds) {
    auto old = selected.find(id);
    const bool wasSelected = old != selected.end() && old->second;
    merged->appendElement(std::move(id), wasSelected);
  }
  return merged;
}

void CompositeSelectionImpl::update(const CompositeObjectModelIdAccessPtr editor) {
  LayupSelections old = clear();
  // The old records are already out, so a null editor leaves the selection empty.
  if (!editor) return;
  std::unordered_map<std::wstring, LayupSelectionPtr> oldById;
  for (const LayupSelectionPtr& l : old) oldById.emplace(l->getId(), l);
  for (const std::wstring& layupId : editor->getLayupObjectModelIds()) {
    auto found = oldById.find(layupId);
    LayupSelectionPtr previous = found == oldById.end() ? nullptr : found->second;
    LayupSelectionPtr record = mergeLayup(previous, editor->getElementObjectModelIds(layupId));
    // mergeLayup copies element flags only, so the layup's own flag is carried over here.
    record->setSelected(previous && previous->isSelected());
    appendLayup(layupId, record);
  }
}

// The layup's record stays in place with its id and flag; only its element list is replaced.
void CompositeSelectionImpl::updateLayup(const CompositeObjectModelIdAccessPtr editor, const std::wstring& layupId) {
  LayupSelectionPtr found = getLayup(layupId);
  if (!found || !editor) return;
  found->setSelection(mergeLayup(found, editor->getElementObjectModelIds(layupId))->getSelection());
}

void CompositeSelectionImpl::selectLayup(const std::wstring& id, bool select, bool multiSelect) {
  // This runs before the look-up, so an unknown id without multiSelect still deselects every
  // layup.
  if (!multiSelect) reset();
  if (LayupSelectionPtr layup = getLayup(id)) layup->setSelected(select);
}

// Only the first layup holding the id is changed, and that layup's own flag stays as it is.
void CompositeSelectionImpl::selectElement(const std::wstring& id, bool select) {
  for (const LayupSelectionPtr& layup : m_layupSelection)
    if (ElementSelectionPtr element = layup->getElement(id)) {
      element->setSelected(select);
      return;
    }
}

void CompositeSelectionImpl::selectAll() {
  for (const LayupSelectionPtr& layup : m_layupSelection) {
    layup->setSelected(true);
    for (const ElementSelectionPtr& e : layup->getSelection()) e->setSelected(true);
  }
}

bool CompositeSelectionImpl::anySelected() const {
  for (const LayupSelectionPtr& layup : m_layupSelection)
    if (layup->isSelected() && layup->anySelected()) return true;
  return false;
}

bool CompositeSelectionImpl::anySelected(const std::wstring& id) const {
  LayupSelectionPtr layup = getLayup(id);
  return layup && layup->isSelected() && layup->anySelected();
}

std::vector<bool> CompositeSelectionImpl::getActiveSelection() const {
  std::vector<bool> flags;
  for (const LayupSelectionPtr& layup : m_layupSelection) {
    if (!layup->isSelected()) continue;
    for (const ElementSelectionPtr& e : layup->getSelection())
      if (e->isVisble()) flags.push_back(e->isSelected());
  }
  return flags;
}

void CompositeSelectionImpl::setActiveSelection(const std::vector<bool>& selection) {
  // A vector as long as the active selection is its counterpart: its
  // entries go to the visible elements of the selected layups in the order
  // getActiveSelection gives them, so reading and writing back changes nothing.
  if (selection.size() == getActiveSelection().size()) {
    // k runs on across the layups. It cannot pass the end, since this walk visits the same
    // elements getActiveSelection counted and setSelected alters neither visibility nor layup
    // flags.
    std::size_t k = 0;
    for (const LayupSelectionPtr& layup : m_layupSelection) {
      if (!layup->isSelected()) continue;
      for (const ElementSelectionPtr& e : layup->getSelection())
        if (e->isVisble()) e->setSelected(selection[k++]);
    }
    return;
  }
  // Otherwise a layup takes the vector only when it is as long as the layup's element list.
  for (const LayupSelectionPtr& layup : m_layupSelection) {
    if (!layup->isSelected() || layup->getSelection().size() != selection.size()) continue;
    // k starts again for each layup, so every layup of that length takes the same vector.
    std::size_t k = 0;
    for (const ElementSelectionPtr& e : layup->getSelection())
      if (e->isVisble()) e->setSelected(selection[k++]);
  }
}

bool CompositeSelectionImpl::isLayupSelected(const std::wstring& id) const {
  LayupSelectionPtr layup = getLayup(id);
  return layup && layup->isSelected();
}

bool CompositeSelectionImpl::isElementSelected(const std::wstring& layupId, const std::wstring& plyId) const {
  LayupSelectionPtr layup = getLayup(layupId);
  ElementSelectionPtr element = layup ? layup->getElement(plyId) : nullptr;
  return element && element->isSelected();
}

LayupSelectionPtr CompositeSelectionImpl::getLayup(const std::wstring& id) const {
  for (const LayupSelectionPtr& layup : m_layupSelection)
    if (layup->getId() == id) return layup;
  return nullptr;
}

}  // namespace vcm3D
