/*
 * Passes selection and highlighting requests on to two managers obtained by converting the
 * document pointer. The operations fetch the manager they need on first use and keep it until
 * setDocument replaces the document, so no separate setup call is needed.
 */
#include "Highlighter.h"

Highlighter::Highlighter(zmapi::IZenmarDocument3DPtr document) : m_document(std::move(document)) {}

void Highlighter::setDocument(zmapi::IZenmarDocument3DPtr document) {
  m_document = std::move(document);
  // Both managers came from the old document; dropping them makes the next operation fetch them
  // from the new one.
  m_select.reset();
  m_choose.reset();
}

bool Highlighter::InitSelectMng() {
  m_select = zmapi::SmartPtr<zmapi::ISelectionManager>(m_document);
  return static_cast<bool>(m_select);
}

bool Highlighter::InitChooseMng() {
  m_choose = zmapi::SmartPtr<zmapi::IChooseManager>(m_document);
  return static_cast<bool>(m_choose);
}

void Highlighter::UnSelectAll() {
  if (!m_select) InitSelectMng();
  if (m_select) m_select->UnselectAll();
}

void Highlighter::UnHighlightAll() {
  if (!m_choose) InitChooseMng();
  if (m_choose) m_choose->UnchooseAll();
}

std::vector<zmapi::IZenmarAPIObjectPtr> Highlighter::GetSelectedObjects() {
  if (!m_select) InitSelectMng();
  return m_select ? m_select->GetSelectedObjects() : std::vector<zmapi::IZenmarAPIObjectPtr>();
}

int Highlighter::GetSelectionCount() {
  return static_cast<int>(GetSelectedObjects().size());
}

zmapi::IZenmarAPIObjectPtr Highlighter::GetSelectedObjectByIndex(int index) {
  std::vector<zmapi::IZenmarAPIObjectPtr> selected = GetSelectedObjects();
  if (index < 0 || static_cast<std::size_t>(index) >= selected.size()) return {};
  return selected[static_cast<std::size_t>(index)];
}
