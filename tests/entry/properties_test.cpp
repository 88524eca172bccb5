// The property pages the module gives the host's panel for its plies and
// layups, asked for through the callback registered at place 4 as the host
// asks: the object selected, the page made, its rows described, filled and
// applied, and the page released.
#include "support/CompositeFixture.h"

#include "CoreRebuilder.h"
#include "MaterialCatalog.h"
#include "PropertyParam.h"
#include "Selection.h"
#include "Text.h"
#include "UnitExchange.h"

#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

using namespace zmapi;

namespace {

class PropertiesTest : public CompositeFixture {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    LoadZenmarLibrary(&session.app(), &actions);
    layup = makeLayup(L"Skin layup", 2);
    ply = layup->GetFeature()->GetSubFeatures().at(1)->GetModelObject();
    getTolmeraIntegrator()->clearChoices();
    session.journal().clear();
  }

  // What the host does when the object is selected: ask the module for its page.
  SmartPtr<ILibraryPropertiesObject> pageOf(const IZenmarAPIObjectPtr& object) {
    SmartPtr<ISelectionManager> selection(document3D());
    selection->UnselectAll();
    if (object) selection->Select({SmartPtr<IAPIObject>(object)});
    return SmartPtr<ILibraryPropertiesObject>::adopt(actions.propertiesObject(object));
  }
  // The row of property `id`, described and filled as the panel does.
  static PropertyParam row(ILibraryPropertiesObject& page, int id) {
    for (int index = 0; index < 20; ++index) {
      PropertyParam param;
      if (!page.GetProperty(index, &param)) break;
      if (param.GetId() != id) continue;
      page.UpdateProperty(&param);
      return param;
    }
    ADD_FAILURE() << "no row " << id;
    return PropertyParam();
  }
  static int apply(ILibraryPropertiesObject& page, int id, PropertyValue value) {
    PropertyParam param = row(page, id);
    param.SetValue(value);
    return page.ApplyProperty(&param);
  }
  static std::vector<int> rowIds(ILibraryPropertiesObject& page, int count) {
    std::vector<int> ids;
    for (int index = 0; index < count; ++index) {
      PropertyParam param;
      ids.push_back(page.GetProperty(index, &param) ? param.GetId() : 0);
    }
    return ids;
  }
  int pagesAlive() const {
    int alive = 0;
    for (const auto& e : entries(Kind::Page)) alive += e.type == 1 ? 1 : e.type == 0 ? -1 : 0;
    return alive;
  }
  // The plies of a layup rebuilt and written back, as a confirmed process
  // writes them: their mass and area go to the layup's feature. `change`
  // may change them first.
  void rebuildAndWritePlies(unsigned layup = 0, unsigned count = 2, const std::function<void(Run&)>& change = {}) {
    Run run = load();
    std::vector<std::shared_ptr<vcm3D::IVisualEditor>> plies;
    for (unsigned e = 0; e < count; ++e) {
      auto editor = run.editor->getPlyEditor({layup, e});
      ASSERT_TRUE(editor->updateModel(0.05));
      plies.push_back(editor);
    }
    if (change) change(run);
    run.editor->createOrEdit(false, run.editor->getLayupEditor(layup), plies, {});
  }
  void plantVariable(const std::wstring& note, double value) {
    layup->GetFeature()->SetVariable({L"v" + std::to_wstring(layup->GetFeature()->GetVariables().size()), note, value});
  }

  zenmar::LibraryActions actions;
  IModelObjectPtr layup, ply;
};

}  // namespace

TEST_F(PropertiesTest, PlyPageDescribesItsRowsAndShowsTheModelsValues) {
  rebuildAndWritePlies();
  // Another element's variables do not reach this ply's rows.
  plantVariable(L"P001 area", 99.0);
  plantVariable(L"P001 mass", 0.5);
  double area = 0.0, mass = 0.0;
  for (const FeatureVariable& v : layup->GetFeature()->GetVariables()) {
    if (v.note == L"P002 area" && area == 0.0) area = v.value;
    if (v.note == L"P002 mass" && mass == 0.0) mass = v.value;
  }
  ASSERT_GT(area, 1000.0) << "written with the ply";
  ASSERT_GT(mass, 0.0);
  auto page = pageOf(IZenmarAPIObjectPtr(ply));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetGroupName(), L"Ply properties");
  EXPECT_EQ(rowIds(*page, 14), (std::vector<int>{3001, 3010, 3011, 3020, 3021, 3022, 3040, 3041, 3050, 3051, 3052,
                                                  3053, 10979, 0}));

  struct Case {
    int id;
    zmObjectPropertyControlTypeEnum kind;
    PropertyValue value;
    bool readOnly;
  };
  const Case cases[] = {
      {3010, zmOPControlEdit, PropertyValue(std::wstring(L"P002")), false},
      {3011, zmOPControlEdit, PropertyValue(std::wstring(L"Ply 2")), false},
      {3020, zmOPControlListCheck, PropertyValue(true), false},
      {3022, zmOPControlListCheck, PropertyValue(true), false},
      {3040, zmOPControlExternalStringEdit, PropertyValue(std::wstring()), true},  // uses the layup's material
      {3041, zmOPControlEditDouble, PropertyValue(mass), true},
      {3050, zmOPControlEditDouble, PropertyValue(0.25), true},  // 0.00025 m in mm
      {3051, zmOPControlEditDouble, PropertyValue(area), true},  // its own note, not the other ply's
      {3052, zmOPControlEditDouble, PropertyValue(200.0 * 1e-6), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PropertyParam param = row(*page, c.id);
    EXPECT_EQ(param.GetControlType(), c.kind);
    EXPECT_EQ(param.IsReadOnly(), c.readOnly);
    EXPECT_EQ(param.IsEnabled(), !c.readOnly);
    EXPECT_EQ(param.GetResourceModule(), ModuleInstance());
    if (c.value.GetKind() == PropertyValue::Kind::Double)
      EXPECT_NEAR(param.GetValue().GetDouble(), c.value.GetDouble(), 1e-12);
    else
      EXPECT_EQ(param.GetValue(), c.value);
  }
  PropertyParam warn = row(*page, 3053);
  EXPECT_NEAR(warn.GetValue().GetDouble(), 30.0, 1e-9);
  EXPECT_EQ(warn.GetMaxValue(), 50000000.0);
}

// Area and mass are computed from the ply's outline when the page is made,
// not read from what the layup's pass stored: a ply written without that
// pass (as an older document holds it) shows them all the same. Neither row
// takes an edit.
TEST_F(PropertiesTest, AreaAndMassAreComputedWithoutTheFeaturesVariables) {
  {
    Run run = load();
    auto edited = run.editor->getPlyEditor({0, 1});
    edited->setDesignation(L"P099");
    edited->writeModel();
  }
  auto page = pageOf(IZenmarAPIObjectPtr(ply));
  const double area = row(*page, 3051).GetValue().GetDouble();
  EXPECT_GT(area, 1000.0);
  // 200 g/m2 over the area in mm2.
  EXPECT_NEAR(row(*page, 3041).GetValue().GetDouble(), area * 200e-6, 1e-6);
  for (int id : {3041, 3051}) {
    SCOPED_TRACE(id);
    PropertyParam param = row(*page, id);
    param.SetValue(PropertyValue(5.0));
    EXPECT_EQ(page->ApplyProperty(&param), 0);
  }
}

TEST_F(PropertiesTest, EditsAreWrittenIntoThePlysRecordAndName) {
  auto page = pageOf(IZenmarAPIObjectPtr(ply));
  EXPECT_EQ(apply(*page, 3011, PropertyValue(std::wstring(L"Root ply"))), 1);
  EXPECT_EQ(apply(*page, 3021, PropertyValue(false)), 1);
  EXPECT_EQ(apply(*page, 3010, PropertyValue(std::wstring(L"R01"))), 1);
  int aboutToChange = 0;
  for (const auto& e : entries(Kind::Page)) aboutToChange += e.type == 2;
  EXPECT_EQ(aboutToChange, 3) << "each edit tells the host first";
  page.reset();

  EXPECT_EQ(ply->GetName(), L"R01 Root ply");
  EXPECT_NE(entity(ply)->record().find(L"Root ply"), std::wstring::npos);
  // A new page reads the written record.
  auto again = pageOf(IZenmarAPIObjectPtr(ply));
  EXPECT_EQ(row(*again, 3021).GetValue(), PropertyValue(false));
  EXPECT_EQ(row(*again, 3020).GetValue(), PropertyValue(true));
  EXPECT_EQ(row(*again, 3011).GetValue(), PropertyValue(std::wstring(L"Root ply")));
  // Read-only rows apply nothing.
  EXPECT_EQ(apply(*again, 3050, PropertyValue(1.0)), 0);
}

TEST_F(PropertiesTest, MaterialChoiceTakesTheFirstMaterialAndCancelChangesNothing) {
  auto page = pageOf(IZenmarAPIObjectPtr(layup));
  ASSERT_TRUE(page);
  PropertyParam material = row(*page, 3040);
  EXPECT_FALSE(material.IsReadOnly());

  EXPECT_FALSE(page->OnChoiceProperty(&material)) << "nothing queued: the user cancelled";
  ASSERT_EQ(entries(Kind::Catalogue).size(), 1u);
  EXPECT_EQ(entries(Kind::Catalogue)[0].detail, ocm3D::defLocation());

  getTolmeraIntegrator()->queueChoice({L"<material name=\"Carbon T300\" />", L"<material name=\"Glass\" />"});
  EXPECT_TRUE(page->OnChoiceProperty(&material));
  EXPECT_EQ(page->ApplyProperty(&material), 1);
  page.reset();
  EXPECT_EQ(row(*pageOf(IZenmarAPIObjectPtr(layup)), 3040).GetValue(), PropertyValue(std::wstring(L"Carbon T300")));

  // A ply using its layup's material shows the row read-only, and its
  // choice button takes no material.
  auto plyPage = pageOf(IZenmarAPIObjectPtr(ply));
  PropertyParam plyMaterial = row(*plyPage, 3040);
  EXPECT_TRUE(plyMaterial.IsReadOnly());
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Glass\" />"});
  EXPECT_FALSE(plyPage->OnChoiceProperty(&plyMaterial));
}

TEST_F(PropertiesTest, TheLayupsMassIsTheSumOfItsPliesShownOnTheirPages) {
  // Each ply's page shows its mass (g) and area (mm2) as its panel does; the
  // layup's page the sum of its plies' masses.
  rebuildAndWritePlies();
  double sum = 0.0;
  Run run = load();
  for (unsigned e = 0; e < 2; ++e) {
    auto editor = run.editor->getPlyEditor({0, e});
    auto page = pageOf(IZenmarAPIObjectPtr(editor->getModelObject()));
    ASSERT_TRUE(page);
    const double mass = row(*page, 3041).GetValue().GetDouble();
    EXPECT_NEAR(mass, editor->getMass() * 1000.0, 1e-12) << "kept in kg, shown in g";
    EXPECT_NEAR(row(*page, 3051).GetValue().GetDouble(), editor->getArea(), 1e-9);
    EXPECT_GT(mass, 0.0);
    sum += mass;
  }
  EXPECT_NEAR(row(*pageOf(IZenmarAPIObjectPtr(layup)), 3041).GetValue().GetDouble(), sum, 1e-9);
  for (int id : {3041, 3051}) EXPECT_NE(LoadString(id).find(L", "), std::wstring::npos) << "a unit in the caption";
}

// A page reads the ply it shows alone, not its layup's other elements; an
// edit on it is written with the layup loaded whole. The saved files before
// and after the edit: the ply renamed and of its new material, every other
// element of the layup there, in its place, as it was; the layup's mass the
// sum of its plies' with the heavier one.
TEST_F(PropertiesTest, APageEditRewritesItsPlyAloneAndTheLayupsMassInTheSavedFile) {
  const IModelObjectPtr wing = makeLayup(L"Wing layup", 5, 45.0);
  std::string layupMass;  // the note of the layup's mass
  // Quantities written for every ply; the middle one of its own material.
  rebuildAndWritePlies(1, 5, [&](Run& run) {
    auto middle = run.editor->getPlyEditor({1, 2});
    middle->setUseLayupMaterial(false);
    middle->setMaterialXML(L"<material name=\"Glass 200\" ArealWeight=\"200\"/>");
    middle->updateMass();
    layupMass = zmapi::utf8(run.editor->getLayupEditor(1u)->getMassName());
  });
  const std::vector<IFeaturePtr> elements = wing->GetFeature()->GetSubFeatures();
  ASSERT_EQ(elements.size(), 5u);
  const IModelObjectPtr edited = elements[2]->GetModelObject();
  const unsigned editedId = entity(edited)->id(), wingId = entity(wing)->id();
  const unsigned folderId = entity(wing->GetFeature()->GetOwnerFeature()->GetModelObject())->id();

  // The saved objects: each one's element as text, by id.
  struct Saved {
    pugi::xml_document file;
    std::map<unsigned, pugi::xml_node> objects;
    std::string text(unsigned id) const {
      std::ostringstream out;
      objects.at(id).print(out);
      return out.str();
    }
    // The values of the object's variables whose note ends with " mass".
    std::map<std::string, double> masses(unsigned id) const {
      std::map<std::string, double> found;
      for (pugi::xml_node v : objects.at(id).children("variable"))
        if (std::string note = v.attribute("note").value(); note.ends_with(" mass"))
          found[note] = v.attribute("value").as_double();
      return found;
    }
  };
  auto save = [&](const char* name, Saved& saved) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    ASSERT_TRUE(session.saveDocument(path));
    ASSERT_TRUE(saved.file.load_file(path.c_str()));
    for (pugi::xml_node o : saved.file.document_element().children("object"))
      saved.objects[o.attribute("id").as_uint()] = o;
  };
  Saved before, after;
  save("torvela-page-edit-before.hpx", before);

  auto page = pageOf(IZenmarAPIObjectPtr(edited));
  ASSERT_TRUE(page);
  PropertyParam material = row(*page, 3040);
  ASSERT_FALSE(material.IsReadOnly()) << "its own material";
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Glass 600\" ArealWeight=\"600\"/>"});
  ASSERT_TRUE(page->OnChoiceProperty(&material));
  EXPECT_EQ(page->ApplyProperty(&material), 1);
  EXPECT_EQ(apply(*page, 3011, PropertyValue(std::wstring(L"Leading edge"))), 1);
  page.reset();
  save("torvela-page-edit-after.hpx", after);

  // No element dropped or moved, none but the one edited rewritten.
  const std::string children = before.objects.at(wingId).attribute("children").value();
  EXPECT_EQ(after.objects.at(wingId).attribute("children").value(), children);
  std::istringstream ids(children);
  int others = 0;
  for (unsigned id = 0; ids >> id;) {
    if (id == editedId) continue;
    ++others;
    EXPECT_EQ(after.text(id), before.text(id)) << "element " << id;
  }
  EXPECT_EQ(others, 4);
  const std::string name = after.objects.at(editedId).attribute("name").value();
  EXPECT_TRUE(name.ends_with("Leading edge")) << name;
  EXPECT_NE(after.text(editedId).find("Glass 600"), std::string::npos);

  // The plies' masses on the layup, the heavier ply's three times what it
  // was; the layup's on the folder, their sum.
  const std::map<std::string, double> was = before.masses(wingId), now = after.masses(wingId);
  ASSERT_EQ(now.size(), 5u);
  double sum = 0.0, changed = 0.0;
  for (const auto& [note, mass] : now) {
    sum += mass;
    if (std::abs(mass - was.at(note)) > 1e-9) changed += mass / was.at(note);
  }
  EXPECT_NEAR(changed, 3.0, 1e-6) << "one ply's mass changed, threefold";
  ASSERT_TRUE(before.masses(folderId).count(layupMass) && after.masses(folderId).count(layupMass)) << layupMass;
  EXPECT_NEAR(after.masses(folderId).at(layupMass), sum, 1e-6);
  EXPECT_GT(after.masses(folderId).at(layupMass), before.masses(folderId).at(layupMass));
}

TEST_F(PropertiesTest, LayupPageOffersOtherLayupsAsParentAndRefusesALoop) {
  IModelObjectPtr other = makeLayup(L"Spar layup", 1);
  auto page = pageOf(IZenmarAPIObjectPtr(layup));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetGroupName(), L"Layup properties");
  EXPECT_EQ(rowIds(*page, 7), (std::vector<int>{3003, 3010, 3011, 3012, 3040, 3041, 0}));
  PropertyParam parent = row(*page, 3012);
  EXPECT_EQ(parent.GetControlType(), zmOPControlListString);
  EXPECT_EQ(parent.GetValue(), PropertyValue(std::wstring()));
  EXPECT_EQ(parent.GetChoices(), (std::vector<std::wstring>{L"", L"Spar layup"}));

  EXPECT_EQ(apply(*page, 3012, PropertyValue(std::wstring(L"Spar layup"))), 1);
  EXPECT_EQ(row(*page, 3012).GetValue(), PropertyValue(std::wstring(L"Spar layup")));
  page.reset();

  // The spar layup may not take the skin layup, whose parent it is, nor
  // itself: neither is offered, and either is refused.
  auto spar = pageOf(IZenmarAPIObjectPtr(other));
  EXPECT_EQ(row(*spar, 3012).GetChoices(), (std::vector<std::wstring>{L""}));
  EXPECT_EQ(apply(*spar, 3012, PropertyValue(std::wstring(L"Skin layup"))), 0);
  EXPECT_EQ(apply(*spar, 3012, PropertyValue(std::wstring(L"Spar layup"))), 0);
  EXPECT_EQ(row(*spar, 3012).GetValue(), PropertyValue(std::wstring()));
}

TEST_F(PropertiesTest, CorePageShowsItsRowsAndAppliesTheShowFlag) {
  IModelObjectPtr core;
  {
    Run run = load();
    auto editor = run.editor->getLayupEditor(0u);
    auto made = editor->createElementEditor(run.manager, ocm3D::SingleModelType::Core, true, nullptr);
    std::dynamic_pointer_cast<ocm3D::CoreBaseEditor>(made)->setDensity(48000.0, ocm3D::DensityType::dtVolume);
    run.editor->createOrEdit(std::nullopt, editor, {made->getEditor<vcm3D::IVisualEditor>()}, {});
    core = made->getEditor<vcm3D::IVisualEditor>()->getModelObject();
  }
  auto page = pageOf(IZenmarAPIObjectPtr(core));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetGroupName(), L"Core properties");
  EXPECT_EQ(rowIds(*page, 9), (std::vector<int>{3002, 3010, 3011, 3030, 3031, 3032, 3040, 3041, 0}));
  struct Case {
    int id;
    zmObjectPropertyControlTypeEnum kind;
    PropertyValue value;
    bool readOnly;
  };
  const Case cases[] = {
      {3011, zmOPControlEdit, PropertyValue(std::wstring(L"Core 1")), false},
      {3030, zmOPControlListCheck, PropertyValue(true), false},
      // Written with the core: no volume and no mass without a body.
      {3031, zmOPControlEditDouble, PropertyValue(0.0), true},
      {3032, zmOPControlEditDouble, PropertyValue(48000.0 * 1e-6), true},  // kg/m3 shown in g/mm3
      {3041, zmOPControlEditDouble, PropertyValue(0.0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PropertyParam param = row(*page, c.id);
    EXPECT_EQ(param.GetControlType(), c.kind);
    EXPECT_EQ(param.IsReadOnly(), c.readOnly);
    if (c.value.GetKind() == PropertyValue::Kind::Double)
      EXPECT_NEAR(param.GetValue().GetDouble(), c.value.GetDouble(), 1e-15);
    else
      EXPECT_EQ(param.GetValue(), c.value);
  }
  EXPECT_EQ(apply(*page, 3030, PropertyValue(false)), 1);
  EXPECT_EQ(apply(*page, 3032, PropertyValue(1.0)), 0) << "read-only";
  page.reset();
  EXPECT_EQ(row(*pageOf(IZenmarAPIObjectPtr(core)), 3030).GetValue(), PropertyValue(false));

  // A core of an excluded layup: a page without a work editor.
  layup->GetFeature()->SetExcluded(true);
  auto excluded = pageOf(IZenmarAPIObjectPtr(core));
  ASSERT_TRUE(excluded);
  EXPECT_EQ(row(*excluded, 3011).GetValue().GetKind(), PropertyValue::Kind::None);
  EXPECT_EQ(apply(*excluded, 3030, PropertyValue(true)), 0);
}

TEST_F(PropertiesTest, ObjectsWithoutAPageGetNone) {
  auto withId = [&](int id) {
    SmartPtr<IUserParameters>(ply)->SetLibraryObjectId(id);
    return pageOf(IZenmarAPIObjectPtr(ply));
  };
  EXPECT_FALSE(pageOf({}));
  EXPECT_FALSE(pageOf(IZenmarAPIObjectPtr(skin))) << "no user parameters";
  EXPECT_FALSE(withId(992));
  EXPECT_FALSE(withId(0));
  SmartPtr<IUserParameters>(ply)->SetLibraryObjectId(999);
  session.newDocument(zmDocumentDrawing, L"Sheet");
  EXPECT_FALSE(actions.propertiesObject(IZenmarAPIObjectPtr(ply))) << "the active document is no part";
  EXPECT_EQ(pagesAlive(), 0);
}

TEST_F(PropertiesTest, ThePageLivesUntilTheHostsLastRelease) {
  ILibraryPropertiesObject* page = actions.propertiesObject(IZenmarAPIObjectPtr(ply));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(pagesAlive(), 1);
  page->AddRef();
  page->Release();
  EXPECT_EQ(pagesAlive(), 1);
  EXPECT_EQ(page->Release(), 0u) << "the host held the only reference";
  EXPECT_EQ(pagesAlive(), 0);
}
