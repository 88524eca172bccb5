#pragma once
// The navigator's column chooser: a button that pops up one check box per
// column of the current representation. The index of a box is the tree
// column of that column; its signal carries the column kind.
#include "GlobalDefines.h"
#include "QT/utility.h"

#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

class Configuration;
class QCheckBox;
class QMenu;

class MenuWidget : public QPushButton {
  Q_OBJECT

public:
  MenuWidget(QWidget* parent, CompositeAppMngPtr appManager);

  void fillMenuContainer();
  void setRepresentation(TreeRepState repState);
  void setState(std::shared_ptr<Configuration> config);
  void setHeaders(std::shared_ptr<Configuration> config);
  void saveState(std::shared_ptr<Configuration> config);
  Qt::CheckState getState(int index) const;
  // Disables the box at the index, when there is one.
  void setEnabledByIndex(int index);
  QMenu* menu() const { return m_menu.get(); }
  // The check box at an index, or null.
  QCheckBox* checkBox(int index) const;

signals:
  void menuStateChanged(int index, Qt::CheckState state);

public slots:
  void onAdjustHeader();
  void onMenuStateChanged(int checkState);

private:
  bool validIndex(int index) const;

  CompositeAppMngPtr m_appManager;
  std::shared_ptr<QMenu> m_menu;
  std::vector<QCheckBox*> m_menuContainer;
  TreeRepState m_repState = TreeRepState::CompleteRep;
  std::function<bool(const ColumnUnit&)> m_filterHeader = filterHeaderForCompleteTree;
};
