/*
 * Runs a popup menu of check boxes, one for each column the current representation's filter lets
 * through, and reports changes by column kind. Boxes are made in headerList order, and
 * getColumnPos and getNameColumn translate between a column kind and a box's index, so that order
 * must agree with theirs. A Configuration goes in through setState, which rebuilds the boxes if
 * the representation changed and then sets them, and comes back out through saveState.
 */
#include "QT/MenuWidget.h"

#include "Configuration.h"
#include "QT/QtStrings.h"

#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>

MenuWidget::MenuWidget(QWidget* parent, CompositeAppMngPtr appManager)
    : QPushButton(parent), m_appManager(std::move(appManager)), m_menu(std::make_shared<QMenu>(this)) {
  setObjectName(QStringLiteral("pb_columns"));
  connect(this, &QPushButton::clicked, this, &MenuWidget::onAdjustHeader);
  setDefault(false);
  setAutoDefault(false);
  setStyleSheet(QStringLiteral("QMenu{border: 1px solid black; margin: 0px; background-color:#ffffff} "
                               "QCheckBox{background-color:#ffffff; padding: 1px 10px 1px 10px}"));
  fillMenuContainer();
}

void MenuWidget::fillMenuContainer() {
  // Clearing the menu deletes its actions and with them the boxes they hold, so the raw pointers
  // in m_menuContainer have to go at the same time.
  m_menu->clear();
  m_menuContainer.clear();
  for (const ColumnUnit& unit : headerList) {
    if (!m_filterHeader(unit)) continue;
    const QString caption = toQ(unit.advNameId != UNDEFINED_RES_NAME ? unit.adv_name() : unit.name());
    auto* box = new QCheckBox(caption, m_menu.get());
    box->setChecked(false);
    auto* action = new QWidgetAction(m_menu.get());
    action->setDefaultWidget(box);
    if (unit.type == NameColumnTable::structures) box->setEnabled(false);
    // The icon column's box is hidden but still takes its place in m_menuContainer; leaving it out
    // would shift the index of each later box by one.
    if (unit.type == NameColumnTable::icon) action->setVisible(false);
    m_menu->addAction(action);
    m_menuContainer.push_back(box);
    connect(box, &QCheckBox::stateChanged, this, &MenuWidget::onMenuStateChanged);
  }
}

void MenuWidget::setRepresentation(TreeRepState repState) {
  // The boxes of the same columns are kept: each opening of the navigator
  // sets them all from the configuration.
  if (repState == m_repState && !m_menuContainer.empty()) return;
  m_repState = repState;
  switch (repState) {
    case TreeRepState::CompleteRep: m_filterHeader = filterHeaderForCompleteTree; break;
    case TreeRepState::LayupRep: m_filterHeader = filterHeaderForLayupTree; break;
    case TreeRepState::PlyRep: m_filterHeader = filterHeaderForPlyTree; break;
    case TreeRepState::GridRep: m_filterHeader = filterHeaderForGridTree; break;
  }
  fillMenuContainer();
}

void MenuWidget::setState(std::shared_ptr<Configuration> config) {
  if (!config) return;
  setRepresentation(config->m_repState);
  setHeaders(config);
}

bool MenuWidget::validIndex(int index) const {
  // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison refuses
  // both ends.
  return static_cast<unsigned>(index) < m_menuContainer.size();
}

QCheckBox* MenuWidget::checkBox(int index) const {
  return validIndex(index) ? m_menuContainer[static_cast<std::size_t>(index)] : nullptr;
}

void MenuWidget::setHeaders(std::shared_ptr<Configuration> config) {
  if (!config) return;
  for (const ColumnUnit& unit : headerList) {
    if (!m_filterHeader(unit)) continue;
    Qt::CheckState wanted = Qt::Unchecked;
    for (const ColumnData& data : config->m_columnsData)
      if (data.m_type == unit.type) {
        wanted = data.m_enable ? Qt::Checked : Qt::Unchecked;
        break;
      }
    QCheckBox* box = checkBox(getColumnPos(unit.type, m_repState));
    if (!box) continue;
    const Qt::CheckState before = box->checkState();
    box->setCheckState(wanted);
    // Qt sends stateChanged only when the state really changes. For a box already in the wanted
    // state the signal is sent by hand, so listeners hear of each column that has a box on every
    // call.
    if (before == wanted) emit menuStateChanged(static_cast<int>(unit.type), wanted);
  }
}

void MenuWidget::saveState(std::shared_ptr<Configuration> config) {
  if (!config) return;
  for (const ColumnUnit& unit : headerList) {
    if (!m_filterHeader(unit)) continue;
    QCheckBox* box = checkBox(getColumnPos(unit.type, m_repState));
    if (!box) continue;
    // Only entries already in the configuration are updated, the first of each kind; none is
    // added.
    for (ColumnData& data : config->m_columnsData)
      if (data.m_type == unit.type) {
        data.m_enable = box->checkState() == Qt::Checked;
        break;
      }
  }
}

Qt::CheckState MenuWidget::getState(int index) const {
  QCheckBox* box = checkBox(index);
  return box ? box->checkState() : Qt::Unchecked;
}

void MenuWidget::setEnabledByIndex(int index) {
  if (QCheckBox* box = checkBox(index)) box->setEnabled(false);
}

void MenuWidget::onAdjustHeader() {
  m_menu->exec(QCursor::pos());
}

void MenuWidget::onMenuStateChanged(int) {
  // sender() is null when the slot is called directly; null is not in the list, so such a call
  // returns without a signal.
  auto* box = qobject_cast<QCheckBox*>(sender());
  auto found = std::find(m_menuContainer.begin(), m_menuContainer.end(), box);
  if (found == m_menuContainer.end()) return;
  const int index = static_cast<int>(found - m_menuContainer.begin());
  emit menuStateChanged(static_cast<int>(getNameColumn(index, m_repState)), box->checkState());
}
