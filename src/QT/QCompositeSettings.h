#pragma once
// The settings dialog of the composite model: a tree of sections on the
// left, a search field and a column of rows on the right (one row a
// setting), and the help, apply and cancel buttons.
//
// The dialog edits its own copy of the model's settings record: each change
// of a row is checked and, when it is a value the setting takes, written into
// the copy at once; a value out of its range, or a number field holding no
// number, is refused with the row marked and the apply button disabled. Apply
// writes the copy into the model, when it differs, in one undo step, and has
// the model written into the document; cancel, Escape and the window's close
// button leave the stored settings as they were.
#include "GlobalDefines.h"
#include "QT/IControl.h"
#include "QT/utility.h"
#include "QT/ui_QCompositeSettings.h"

#include "CompositeSettings.h"

#include <QDialog>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QPushButton;
class QTreeWidgetItem;
class SearchTagControl;

namespace vcm3D {
class INavigator;
}

// One section of the dialog's tree.
struct ControlNode {
  // A section named `name` under the section `parent` (-1 for the root),
  // with the next id of the process-wide counter.
  ControlNode(QString name, int parent);

  QString m_name;
  int m_parent;
  int m_id;

  bool operator<(const ControlNode& other) const;

  static int s_nextId;
};

using ControlRows = std::vector<std::shared_ptr<IControl>>;
// The sections and their rows; row 0 of a non-empty section is its title.
using ControlMap = std::map<ControlNode, ControlRows>;

class QCompositeSettings : public QDialog {
  Q_OBJECT

public:
  QCompositeSettings(QWidget* parent, std::shared_ptr<vcm3D::CompositeAppMng> appMng);
  ~QCompositeSettings() override;

  // The settings as the dialog holds them: the stored ones with every change
  // the dialog took.
  const ocm3D::CompositeSettings& settings() const { return m_settings; }
  // The last row in section order with that id, or null.
  IControl* getControlById(int id) const;

public slots:
  void onSearchChanged(const QString& text);
  void onItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void onValueChanged(const int id, const QVariant& value);
  void onClicked(const int id);
  void onAcceptChanges();
  void onHelp();

private:
  void initDialog();
  void initRectifyTab(ControlNode& root, ControlMap& data);
  void buildTree(const ControlMap& data);
  void fitSectionTree();
  ControlNode getNodeById(const int& id) const;
  std::shared_ptr<IControl> createTitle(int id);
  void changeTag();
  void updateContent(const QString& searchText);
  std::vector<std::pair<ControlNode, ControlRows>> searchControls(const QString& query) const;
  void clearLayout(QLayout* layout);
  void setupIcon(QPushButton* button, QChar glyph, IconSource source);
  void setCenterPosTitle() {}

  // Writes a flat-pattern setting; false for an id of another section.
  bool writeRectifySetting(int id, const QVariant& value);
  // Takes the row's value (clearing its mark) or refuses it (marking the row
  // with the range it takes); the apply button follows.
  void takeValue(int id, bool valid, const QString& reason = {});
  // The tip of a refused row: the range its values take.
  static QString rangeText(double low, double high);

  Ui_QCompositeSettingsClass ui;
  std::unique_ptr<SearchTagControl> m_tagWgt;
  ControlMap m_data;
  ocm3D::CompositeSettings m_settings;
  std::shared_ptr<vcm3D::INavigator> m_navigator;
  std::shared_ptr<vcm3D::CompositeAppMng> m_appMng;
  // The rows whose value was refused.
  std::set<int> m_refused;
  const QString styleName = QStringLiteral("QFrame{border:none}");
};
