// Loading a part's composite structure into the editors: what a command
// reads after the structure was written, saved and opened again.
#include "support/CompositeFixture.h"
#include "support/RecordText.h"

#include "Commands.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualZoneEditor.h"
#include "KeptRecords.h"
#include "Undo3DHelper.h"

#include <functional>
#include <regex>
#include <sstream>

using namespace zmapi;
using vcm3D::ImpVisualPlyEditor;

namespace {

class LoadingTest : public CompositeFixture {};

std::vector<std::wstring> names(const std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>>& elements) {
  std::vector<std::wstring> result;
  for (const auto& e : elements) result.push_back(e->getName());
  return result;
}

}  // namespace

TEST_F(LoadingTest, TheStructureSurvivesSavingAndOpeningAgain) {
  makeLayup(L"Wing skin", 3);
  makeLayup(L"Spar", 2, 90.0);
  saveAndReopen("roundtrip");

  Run run = load();
  ASSERT_EQ(run.editor->getLayupCount(), 2u);
  EXPECT_EQ(run.editor->getLayupNames(), (std::vector<std::wstring>{L"Wing skin", L"Spar"}));
  auto wing = run.editor->getLayupEditor(0u);
  ASSERT_EQ(wing->getRebuilderCount(), 3u);
  EXPECT_EQ(names(wing->getElements()), (std::vector<std::wstring>{L"Ply 1", L"Ply 2", L"Ply 3"}));
  auto second = run.editor->getPlyEditor({0, 1});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->getDesignation(), L"P002");
  EXPECT_EQ(second->getNumber(), 2u);
  EXPECT_EQ(second->getModelObject()->GetName(), L"P002 Ply 2");
  EXPECT_DOUBLE_EQ(second->getAngle(), 45.0);
  EXPECT_EQ(second->getParam().m_color, vcm3D::swapRedBlue(second->getAngleColor()));
  auto [start, missing] = second->getStartPoint();
  EXPECT_TRUE(isSameObject(start, startPoint));
  EXPECT_FALSE(missing);
  EXPECT_EQ(run.editor->getPlyEditor({1, 0})->getName(), L"Ply 4") << "numbers go on across layups";

  // The start point object goes: the reference stays, reported missing.
  ASSERT_TRUE(ZenmarAppl::deleteObjects(document3D(), {startPoint}));
  Run again = load();
  auto [lost, isMissing] = again.editor->getPlyEditor({0, 1})->getStartPoint();
  EXPECT_FALSE(lost);
  EXPECT_TRUE(isMissing);
}

TEST_F(LoadingTest, ExcludedLayupsAreSkippedAndFiltersCountLoadedLayups) {
  IModelObjectPtr first = makeLayup(L"A", 3);
  IModelObjectPtr excluded = makeLayup(L"B", 1);
  makeLayup(L"C", 2);
  excluded->GetFeature()->SetExcluded(true);

  Run run = load(std::map<int, std::vector<int>>{{0, {2}}, {1, {0, 1}}});
  ASSERT_EQ(run.editor->getLayupCount(), 2u);
  EXPECT_EQ(names(run.editor->getLayupEditor(0u)->getElements()), (std::vector<std::wstring>{L"Ply 3"}));
  EXPECT_EQ(run.editor->getElementCount(1), 2u);

  Run none = load(std::map<int, std::vector<int>>{{5, {0}}});
  EXPECT_EQ(none.editor->getElementCount(0), 0u);
  EXPECT_EQ(none.editor->getElementCount(1), 0u);
  EXPECT_TRUE(vcm3D::filterGetForPlyLayups(none.editor->getLayupEditor(0u)))
      << "a layup loaded without its plies is still a layup of plies";
  EXPECT_FALSE(none.editor->hasPly());
}

TEST_F(LoadingTest, AForeignSubFeatureCannotShiftWhichPlyAFilterNames) {
  IModelObjectPtr layup = makeLayup(L"A", 2);
  std::vector<IModelObjectPtr> elements;
  for (const IFeaturePtr& f : layup->GetFeature()->GetSubFeatures()) elements.push_back(f->GetModelObject());
  ASSERT_EQ(elements.size(), 2u);
  elements.insert(elements.begin() + 1, cutA);  // something else between the plies
  SmartPtr<IUserDesignationCompObj>(layup)->SetElementObjects(elements);

  Run run = load(std::map<int, std::vector<int>>{{0, {1}}});
  EXPECT_EQ(names(run.editor->getLayupEditor(0u)->getElements()), (std::vector<std::wstring>{L"Ply 2"}));
  Run all = load();
  EXPECT_EQ(all.editor->getElementCount(0), 2u);
}

TEST_F(LoadingTest, DisplayNamesAreUniqueEvenAgainstIndexedNames) {
  makeLayup(L"A", 0);
  makeLayup(L"A", 0);
  makeLayup(L"B", 0);
  Run run = load();
  EXPECT_EQ(run.editor->getLayupNames(),
            (std::vector<std::wstring>{ZenmarAppl::indexName(L"A", 1, true), ZenmarAppl::indexName(L"A", 2, true), L"B"}));

  makeLayup(ZenmarAppl::indexName(L"A", 1, true), 0);
  Run more = load();
  std::vector<std::wstring> shown = more.editor->getLayupNames();
  std::set<std::wstring> distinct(shown.begin(), shown.end());
  EXPECT_EQ(distinct.size(), shown.size());
  EXPECT_EQ(shown[3], ZenmarAppl::indexName(L"A", 1, true)) << "a unique name is kept as it is";
}

TEST_F(LoadingTest, TheActiveLayupFollowsEditContextAndFilter) {
  makeLayup(L"L0", 1);
  IModelObjectPtr l1 = makeLayup(L"L1", 1);
  makeLayup(L"L2", 1);
  LayupFilterType skipMiddle = [](const ImpVisualCompEditorPtr& layup) { return layup->getName() != L"L1"; };

  struct Row {
    const char* what;
    std::wstring context;
    int afterFind, afterApply;
  };
  for (const Row& r : {Row{"no context: the last that passes", L"", 2, 2},
                       Row{"target passes", L"<settings targetLayup=\"0\" />", 0, 0},
                       Row{"target filtered out", L"<settings targetLayup=\"1\" />", -1, 1},
                       Row{"no target attribute", L"<settings targetPly=\"0\" />", -1, -1},
                       Row{"not XML", L"<<<", -1, -1}}) {
    SCOPED_TRACE(r.what);
    Run run = load(std::nullopt, skipMiddle);
    run.editor->findActiveLayupEditor(document3D(), r.context);
    EXPECT_EQ(run.editor->getActiveLayup(), r.afterFind);
    if (!r.context.empty()) run.editor->applyConfig(r.context);
    EXPECT_EQ(run.editor->getActiveLayup(), r.afterApply);
  }

  // The layup in edit in the document wins over the context.
  document->setEditMacroObject(entity(l1)->id());
  Run run = load(std::nullopt, skipMiddle);
  run.editor->findActiveLayupEditor(document3D(), L"<settings targetLayup=\"0\" />");
  EXPECT_EQ(run.editor->getActiveLayup(), 1);
}

TEST_F(LoadingTest, ContextTargetsTheElementCoreWinning) {
  makeLayup(L"L0", 4);
  Run run = load();
  run.editor->applyConfig(L"<settings targetLayup=\"0\" targetPly=\"3\" targetCore=\"1\" targetDart=\"9\" />");
  auto layup = run.editor->getActiveLayupEditor();
  ASSERT_TRUE(layup);
  EXPECT_EQ(layup->getActiveElement(), 1u);
  EXPECT_EQ(layup->getActiveDart(), 9u);
  EXPECT_EQ(run.editor->setActiveLayup(run.editor->getLayupCount()), layup) << "out of range leaves it";
  EXPECT_FALSE(run.editor->setActiveLayup(vcm3D::ImpVisualCompositeEditor::kNone));
  std::uint32_t first = run.editor->getNexElementNumber();
  EXPECT_EQ(run.editor->getNexElementNumber(), first + 1);
}

TEST_F(LoadingTest, ACyclicParentChainEnds) {
  IModelObjectPtr a = makeLayup(L"A", 2);
  IModelObjectPtr b = makeLayup(L"B", 3);
  Run run = load();
  auto layupA = run.editor->getLayupEditor(0u);
  auto layupB = run.editor->getLayupEditor(1u);
  layupA->setParent(b);
  layupB->setParent(a);
  run.editor->createOrEdit(true, layupA, {}, {});
  run.editor->createOrEdit(true, layupB, {}, {});
  // The load breaks the loop at A, the first layup: A counts no parent's
  // plies. B's chain reads A's record again, which still names B, and ends
  // there with A's.
  Run again = load();
  EXPECT_EQ(again.editor->getLayupEditor(0u)->getParentPlyCount(), 0u);
  EXPECT_EQ(again.editor->getLayupEditor(1u)->getParentPlyCount(), 2u);
}

// Loads keep what they read between commands and take it again for the
// plies whose host objects did not change; a ply changed in any way (through
// the host, by an undo step, undone and redone) is read again, and what a
// command does with its editors never reaches the next one.
TEST_F(LoadingTest, TheNextLoadReadsWhatChangedSinceTheLast) {
  makeLayup(L"Wing", 3);
  auto angle = [&] { return load().editor->getPlyEditor({0, 1})->getAngle(); };
  ASSERT_DOUBLE_EQ(angle(), 45.0);
  ASSERT_DOUBLE_EQ(angle(), 45.0);

  {
    Run run = load();
    run.editor->getPlyEditor({0, 1})->setAngle(10.0, ocm3D::typeUserAngle);
  }
  EXPECT_DOUBLE_EQ(angle(), 45.0) << "an edit left unwritten";

  zmapi::host::Entity* ply = entity(load().editor->getPlyEditor({0, 1})->getModelObject());
  std::string record(ply->recordText());
  const std::size_t at = record.find("angle=\"45\"");
  ASSERT_NE(at, std::string::npos);
  ply->setRecordText(record.replace(at, 10, "angle=\"30\""));
  EXPECT_DOUBLE_EQ(angle(), 30.0) << "a record changed through the host";

  {
    Run run = load();
    Undo3DHelper step(document3D(), false);
    auto editor = run.editor->getPlyEditor({0, 1});
    editor->setAngle(60.0, ocm3D::typeUserAngle);
    editor->writeModel();
  }
  EXPECT_DOUBLE_EQ(angle(), 60.0);
  ASSERT_TRUE(session.undo());
  EXPECT_DOUBLE_EQ(angle(), 30.0) << "undone";
  ASSERT_TRUE(session.redo());
  EXPECT_DOUBLE_EQ(angle(), 60.0) << "redone";

  // The layup's first ply goes: the second is now the first.
  Run run = load();
  ASSERT_TRUE(ZenmarAppl::deleteObjects(document3D(), {run.editor->getPlyEditor({0, 0})->getModelObject()}));
  EXPECT_EQ(names(load().editor->getLayupEditor(0u)->getElements()), (std::vector<std::wstring>{L"Ply 2", L"Ply 3"}));
}

// Every kind whose read is kept: a load takes the read of an object that did
// not change since the last one and reads again one changed in any way (its
// record edited through the host, a step written, undone and redone); an
// edit left unwritten, as Esc leaves it, reaches no later load. After each,
// the structure a load reads equals the one read with nothing kept.
TEST_F(LoadingTest, KeptReadsGiveWhatReadingTheRecordsAgainGives) {
  makeLayup(L"Plies", 2);
  makeLayup(L"Cores", 0);
  makeLayup(L"Zones", 0);
  {
    Run run = load();
    auto add = [&](unsigned layup, ocm3D::SingleModelType kind) {
      auto editor = run.editor->getLayupEditor(layup);
      auto element = editor->createElementEditor(run.manager, kind, true, nullptr);
      ASSERT_TRUE(element);
      if (auto zone = element->getEditor<vcm3D::ImpVisualZoneEditor>()) {
        zone->addNewPliesGroup(L"<material name=\"Glass\" CuredThickness=\"0.0002\"/>");
        zone->setCountPliesGroup(0, 3);
      }
      run.editor->createOrEdit(std::nullopt, editor, {element->getEditor<vcm3D::IVisualEditor>()}, {});
    };
    add(1, ocm3D::SingleModelType::Core);
    add(2, ocm3D::SingleModelType::Zone);
  }
  auto fresh = [&] {
    vcm3D::KeptRecords::clear();
    return modelbuilder::structureOf(load());
  };

  using Find = std::function<std::shared_ptr<ocm3D::RebuilderBaseImp>(const Run&)>;
  auto element = [](unsigned layup, std::size_t index) -> Find {
    return [=](const Run& run) { return run.editor->getLayupEditor(layup)->getElements().at(index); };
  };
  struct Row {
    const char* kind;
    Find find;
  };
  for (const Row& r :
       {Row{"layup",
            [](const Run& run) -> std::shared_ptr<ocm3D::RebuilderBaseImp> { return run.editor->getLayupEditor(1u); }},
        Row{"ply", element(0, 1)}, Row{"core", element(1, 0)}, Row{"zone", element(2, 0)}}) {
    SCOPED_TRACE(r.kind);
    auto objectOf = [&](const Run& run) { return r.find(run)->getEditor<vcm3D::BaseVisualEditor>()->getModelObject(); };
    auto isKept = [](const IModelObjectPtr& object) { return vcm3D::KeptRecords::holds(SmartPtr<IAPIObject>(object)); };
    auto loadsAsFresh = [&](const char* after) {
      SCOPED_TRACE(after);
      std::string kept = modelbuilder::structureOf(load());
      EXPECT_EQ(kept, fresh());
    };
    auto name = [&] { return r.find(load())->getName(); };

    // A load keeps the read: the next load takes it, and what it gives is
    // what the record gives.
    EXPECT_TRUE(isKept(objectOf(load())));
    loadsAsFresh("nothing changed");

    {
      Run run = load();
      IModelObjectPtr object = objectOf(run);
      host::Entity* held = entity(object);
      const std::string record(held->recordText());
      held->setRecordText(std::regex_replace(record, std::regex(" name=\"[^\"]*\""), " name=\"Edited\"",
                                             std::regex_constants::format_first_only));
      EXPECT_FALSE(isKept(object)) << "the record changed through the host";
    }
    EXPECT_EQ(name(), L"Edited");
    loadsAsFresh("edited through the host");

    {
      Run run = load();
      Undo3DHelper step(document3D(), false);
      auto editor = r.find(run);
      editor->setName(L"Renamed");
      editor->getEditor<vcm3D::BaseVisualEditor>()->writeModel();
    }
    EXPECT_EQ(name(), L"Renamed");
    loadsAsFresh("renamed in a step");
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(name(), L"Edited");
    loadsAsFresh("undone");
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(name(), L"Renamed");
    loadsAsFresh("redone");

    // Edited in the editors of the load that read and kept it.
    vcm3D::KeptRecords::clear();
    {
      Run run = load();
      auto editor = r.find(run);
      editor->setName(L"Unwritten");
      editor->setDesignation(L"U1");
      // A zone's groups are held apart from the zone itself.
      if (auto zone = std::dynamic_pointer_cast<ocm3D::ZoneBaseEditor>(editor)) zone->setCountPliesGroup(0, 7);
      EXPECT_TRUE(isKept(objectOf(run))) << "nothing written";
    }
    EXPECT_EQ(name(), L"Renamed");
    loadsAsFresh("an edit left unwritten");
  }
}

// A ply's kept read holds every field of its record: a ply whose record
// sets each field apart from its default is taken by the next load as a
// fresh read gives it.
TEST_F(LoadingTest, AKeptPlyReadHoldsEveryFieldOfItsRecord) {
  makeLayup(L"Plies", 1);
  IModelObjectPtr object = load().editor->getPlyEditor({0, 0})->getEditor<vcm3D::BaseVisualEditor>()->getModelObject();
  pugi::xml_document record;
  const std::string stored(entity(object)->recordText());
  ASSERT_TRUE(record.load_buffer(stored.data(), stored.size()));
  pugi::xml_node ply = record.document_element();
  const std::pair<const char*, const char*> fields[] = {
      {"name", "Every field"}, {"designation", "EF"}, {"number", "17"}, {"useLayupMaterial", "false"},
      {"draw", "false"}, {"drawBorder", "false"}, {"related", "true"}, {"drapeMethod", "1"}, {"startU", "0.25"},
      {"startV", "0.75"}, {"startFace", "Face 3"}, {"angle", "12.5"}, {"angleType", "7"},
      {"defaultDisplay", "false"}, {"drawMarkers", "false"}, {"curveStyle", "3"}, {"thickness", "0.0004"},
      {"thicknessMonolayer", "0.0003"}, {"arealDensity", "310"}, {"area", "2.5"}, {"mass", "0.8"},
      {"drapeWarnAngle", "0.3"}, {"drapeLimitAngle", "0.6"}, {"cellScale", "2"}, {"cellSize", "7"},
      {"autoCellSize", "false"}, {"useLayupLcs", "false"}, {"lcsOption", "2"}, {"leftCS", "false"},
      {"angleHighTolerance", "3"}, {"angleLowTolerance", "2"}, {"autoOffset", "false"},
      {"useLayupMarkers", "true"}, {"useLayupHoles", "true"}, {"offsets", "1.5 0 1 2.5 1 0"}, {"darts", "4 9"}};
  for (const auto& [name, value] : fields) {
    if (!ply.attribute(name)) ply.append_attribute(name);
    ply.attribute(name).set_value(value);
  }
  for (const char* name : {"material", "lcs", "lcsCenter", "startPoint", "sourcePly", "constraintCurve", "cuts",
                           "boundaryCuts", "priorityObjects", "markers", "holes", "splitCuts"})
    ply.remove_child(name);
  ply.append_child("material").text().set("<material name=\"Carbon\"/>");
  int ref = 900;
  for (const char* name : {"lcs", "lcsCenter", "startPoint", "sourcePly", "constraintCurve"}) {
    pugi::xml_node reference = ply.append_child(name);
    reference.append_attribute("ref") = ++ref;
  }
  ply.child("sourcePly").append_attribute("specified") = true;
  for (const char* name : {"cuts", "boundaryCuts", "priorityObjects", "markers", "holes", "splitCuts"})
    ply.append_child(name).append_child("object").append_attribute("ref") = ++ref;
  std::ostringstream text;
  record.save(text, "", pugi::format_raw | pugi::format_no_declaration);
  entity(object)->setRecordText(text.str());

  vcm3D::KeptRecords::clear();
  auto plyState = [&] { return stateOf(*load().editor->getLayupEditor(0u)->getElements().at(0)); };
  const std::string fresh = plyState();
  for (const auto& [name, value] : fields) {
    // The thicknesses a ply shows follow its material's.
    if (std::string_view(name).starts_with("thickness")) continue;
    EXPECT_NE(fresh.find(std::string(name) + "=\"" + value + "\""), std::string::npos) << name << " was not read";
  }
  ASSERT_TRUE(vcm3D::KeptRecords::holds(SmartPtr<IAPIObject>(object)));
  EXPECT_EQ(plyState(), fresh);
}

// A kept read is taken by what reading the record again would find: the
// same text (also once an edit is undone back to it) and every object its
// references name, whatever else came or went. An object that went, or
// came back by undo as a new object of the same id, has the record read
// again, and the start point reads missing or found as a fresh read has it.
TEST_F(LoadingTest, KeptReadsFollowTheTextAndTheObjectsTheyName) {
  makeLayup(L"Wing", 2);
  auto plyOf = [](const Run& run) { return run.editor->getPlyEditor({0, 1}); };
  auto isKept = [](const IModelObjectPtr& object) { return vcm3D::KeptRecords::holds(SmartPtr<IAPIObject>(object)); };
  auto startMissing = [&] { return plyOf(load())->getStartPoint().second; };
  auto loadsAsFresh = [&](const char* after) {
    SCOPED_TRACE(after);
    std::string kept = modelbuilder::structureOf(load());
    vcm3D::KeptRecords::clear();
    EXPECT_EQ(kept, modelbuilder::structureOf(load()));
  };
  const IModelObjectPtr ply = plyOf(load())->getModelObject();

  addPoint(L"Elsewhere", MbCartPoint3D(0, 0, 0));
  EXPECT_TRUE(isKept(ply)) << "another object came";

  {
    Undo3DHelper step(document3D(), false);
    ASSERT_TRUE(ZenmarAppl::deleteObjects(document3D(), {startPoint}));
  }
  EXPECT_FALSE(isKept(ply)) << "the start point went";
  EXPECT_TRUE(startMissing());
  ASSERT_TRUE(session.undo());
  EXPECT_FALSE(isKept(ply)) << "the start point came back as a new object";
  EXPECT_FALSE(startMissing());
  loadsAsFresh("the start point back");

  {
    Run run = load();
    Undo3DHelper step(document3D(), false);
    auto editor = plyOf(run);
    editor->setName(L"Renamed");
    editor->writeModel();
  }
  EXPECT_FALSE(isKept(ply)) << "renamed";
  EXPECT_EQ(plyOf(load())->getName(), L"Renamed");
  EXPECT_TRUE(isKept(ply)) << "the renamed record's read kept beside the one before";
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(isKept(ply)) << "undone back to the text read before";
  EXPECT_EQ(plyOf(load())->getName(), L"Ply 2");
  ASSERT_TRUE(session.redo());
  EXPECT_TRUE(isKept(ply)) << "redone to the renamed text";
  ASSERT_TRUE(session.undo());
  loadsAsFresh("undone");
}

// The folder's composite model is kept as the element reads are: each load
// takes a copy of its own, so a dart added in one load's model and left
// unwritten reaches no later load, while one written, undone and redone is
// read as the record has it.
TEST_F(LoadingTest, TheKeptCompositeModelIsEachLoadsOwnCopy) {
  makeLayup(L"Wing", 1);
  auto layupModel = [](const Run& run) {
    const auto& layups = run.editor->getModel().layupModels();
    return layups.empty() ? nullptr : layups.begin()->second;
  };
  auto darts = [&] {
    auto model = layupModel(load());
    return model ? model->getDartModelCount() : std::size_t(99);
  };
  ASSERT_EQ(darts(), 0u);
  {
    Run run = load();
    ASSERT_TRUE(layupModel(run));
    layupModel(run)->createDartModel(ocm3D::dm_twoPoint);
  }
  EXPECT_EQ(darts(), 0u) << "added and left unwritten";
  {
    Run run = load();
    Undo3DHelper step(document3D(), false);
    layupModel(run)->createDartModel(ocm3D::dm_twoPoint);
    run.editor->endEdit();
  }
  EXPECT_EQ(darts(), 1u) << "written";
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(darts(), 0u) << "undone";
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(darts(), 1u) << "redone";
}

// A load reads a layup's records a few at a time: a damaged record among
// many, at either end of such a group or inside one, leaves that ply
// unreadable and every other ply read whole, on a first load and on the
// next, which takes the reads the first one kept.
TEST_F(LoadingTest, DamagedRecordsAmongManyPliesLeaveTheOthersWhole) {
  makeLayup(L"Many", 40);
  using Damage = std::function<std::string(std::string)>;
  const Damage noXml = [](std::string) { return std::string("<ply"); };
  auto angle = [](std::string text) -> Damage {
    return [text](std::string r) { return std::regex_replace(r, std::regex(" angle=\"[^\"]*\""), " angle=" + text); };
  };
  const Damage newerFormat = [](std::string r) {
    return std::regex_replace(r, std::regex("format=\"1\""), "format=\"9\"");
  };
  const std::map<std::size_t, Damage> damaged = {{0, noXml},       {7, angle("\"x\"")},
                                                 {8, newerFormat}, {31, angle("\"1\" angle=\"2\"")},
                                                 {32, noXml},      {39, angle("\"y\"")}};
  {
    Run run = load();
    for (const auto& [at, damage] : damaged) {
      zmapi::host::Entity* ply = entity(run.editor->getPlyEditor({0, at})->getModelObject());
      ply->setRecordText(damage(std::string(ply->recordText())));
    }
  }
  for (const char* which : {"first load", "next load"}) {
    SCOPED_TRACE(which);
    Run run = load();
    ASSERT_EQ(run.editor->getElementCount(0), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
      auto ply = run.editor->getPlyEditor({0, i});
      ASSERT_TRUE(ply);
      EXPECT_EQ(ply->isRecordUnreadable(), damaged.count(i) == 1) << "ply " << i;
      if (damaged.count(i)) continue;
      EXPECT_EQ(ply->getName(), L"Ply " + std::to_wstring(i + 1));
      EXPECT_DOUBLE_EQ(ply->getAngle(), std::fmod(45.0 * static_cast<double>(i), 360.0)) << "ply " << i;
    }
  }
}
