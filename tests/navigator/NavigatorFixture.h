#pragma once
// A part with two layups of plies (Skin: 2, Cap: 3) and the navigator of
// the module opened on it the way the host opens it, with the means to act
// on the dialog as a user does.
#include "Commands.h"
#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "ImpVisualZoneEditor.h"
#include "QT/QLayersDialog.h"
#include "QT/QtApp.h"
#include "support/CompositeFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QTreeWidgetItemIterator>

class NavigatorTest : public CompositeFixture {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Skin", 2);
    makeLayup(L"Cap", 3);
    session.journal().clear();
  }

  QLayersDialog* dialog() const { return static_cast<QLayersDialog*>(QtApp::navigatorWidget()); }
  TreeWidget* tree() const { return dialog()->tree(); }
  std::vector<QTreeWidgetItem*> rows() const {
    std::vector<QTreeWidgetItem*> all;
    for (QTreeWidgetItemIterator it(dialog()->tree()); *it; ++it) all.push_back(*it);
    return all;
  }
  QAbstractButton* button(const char* name) const {
    return dialog()->findChild<QAbstractButton*>(QString::fromLatin1(name));
  }
  void press(const char* name) { button(name)->click(); }
  // Opens the navigator and shows a representation, as the user chooses it.
  void open(TreeRepState state = TreeRepState::CompleteRep) {
    Command::runCommand(4, L"");
    auto* combo = dialog()->findChild<QComboBox*>(QStringLiteral("cb_represent"));
    combo->setCurrentIndex(static_cast<int>(state));
    emit combo->activated(static_cast<int>(state));
  }
  // Selects the rows at these positions of the tree (in tree order), the first one current.
  void select(std::initializer_list<int> positions) {
    std::vector<QTreeWidgetItem*> all = rows();
    tree()->clearSelection();
    bool first = true;
    for (int p : positions) {
      if (first) tree()->setCurrentItem(all[static_cast<std::size_t>(p)]);
      all[static_cast<std::size_t>(p)]->setSelected(true);
      first = false;
    }
  }
  // The text of a row's cell of a column kind.
  QString cell(QTreeWidgetItem* item, NameColumnTable kind) const {
    return item->text(getColumnPos(kind, dialog()->representation()));
  }
  // The names of the enabled buttons of the twelve the selection decides.
  std::string enabledButtons() const {
    std::string names;
    for (const char* name : {"pb_add_ply", "pb_add_group", "pb_edit", "pb_copy", "pb_remove", "pb_up", "pb_down",
                             "pb_refresh_plies", "pb_rectify", "pb_drape", "pb_deviation_analisys", "pb_edit_drape"})
      if (button(name)->isEnabled()) names += std::string(names.empty() ? "" : " ") + (name + 3);
    return names;
  }
  // Whether an icon paints anything.
  static bool painted(const QIcon& icon) {
    QImage image = icon.pixmap(24, 24).toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
  }
  std::shared_ptr<Configuration> storedConfiguration() {
    auto appMng = std::make_shared<vcm3D::CompositeAppMng>(document3D(), nullptr);
    appMng->readConfig();
    return std::dynamic_pointer_cast<Configuration>(appMng->getConfiguration());
  }

  // Adds a core to the end of a layup.
  void addCore(unsigned layupIndex) {
    Run run = load();
    ImpVisualCompEditorPtr layup = run.editor->getLayupEditor(layupIndex);
    auto core = layup->createElementEditor(run.manager, ocm3D::SingleModelType::Core, true, nullptr);
    run.editor->createOrEdit(std::nullopt, layup, {std::dynamic_pointer_cast<vcm3D::IVisualEditor>(core)}, {});
  }
  // Every kind of row beside Skin and Cap: a dart on P005, a third layup
  // "Zones" holding a zone Z1 (3 plies) and a core, and a region R1 with one
  // excepted area on Skin. Complete view rows: 0 Skin, 1 P001, 2 P002, 3 Cap,
  // 4 P003, 5 P004, 6 P005, 7 its dart D1, 8 Zones, 9 Z1, 10 the core.
  void addEveryKind() {
    addDart(1, 2, L"D1");
    makeLayup(L"Zones", 0);
    addZone(2, L"Z1", 3);
    addCore(2);
    addRegion(0, L"R1", 1);
    session.journal().clear();
  }
  // Adds a zone of one ply group (`plies` glass plies 0.2 mm thick) to the end of a layup.
  void addZone(unsigned layupIndex, const std::wstring& designation, std::size_t plies) {
    Run run = load();
    ImpVisualCompEditorPtr layup = run.editor->getLayupEditor(layupIndex);
    auto zone = std::dynamic_pointer_cast<vcm3D::ImpVisualZoneEditor>(
        layup->createElementEditor(run.manager, ocm3D::SingleModelType::Zone, true, nullptr));
    zone->setDesignation(designation);
    zone->addNewPliesGroup(L"<material name=\"Glass\" CuredThickness=\"0.0002\"/>");
    zone->setCountPliesGroup(0, plies);
    run.editor->createOrEdit(std::nullopt, layup, {zone->getEditor<vcm3D::IVisualEditor>()}, {});
  }
  // Adds a dart of a layup to a ply; returns its id.
  std::uint32_t addDart(unsigned layupIndex, unsigned plyIndex, const std::wstring& designation) {
    Run run = load();
    ImpVisualCompEditorPtr layup = run.editor->getLayupEditor(layupIndex);
    auto dart = layup->createDartEditor<vcm3D::ImpVisualDartEditor>(ocm3D::dm_twoPoint);
    dart->setDesignation(designation);
    dart->getModel()->m_designation = designation;
    auto ply = run.editor->getPlyEditor({layupIndex, plyIndex});
    ply->setDart(dart->getModel()->getId());
    run.editor->createOrEdit(true, layup, {ply}, {});
    return dart->getModel()->getId();
  }
  // Adds a region with exclusion points to a layup; returns its id.
  std::uint32_t addRegion(unsigned layupIndex, const std::wstring& designation, int points) {
    Run run = load();
    ImpVisualCompEditorPtr layup = run.editor->getLayupEditor(layupIndex);
    auto region = layup->createRegionEditor<vcm3D::ImpVisualRegionEditor>();
    region->setDesignation(designation);
    region->getModel()->m_designation = designation;
    for (int i = 0; i < points; ++i) region->getModel()->m_pointerPoints.push_back(WrapSomething());
    run.editor->createOrEdit(true, layup, {}, {});
    return region->getModel()->getId();
  }
};
