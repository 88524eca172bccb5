// The material an element answers: the drape angles a description gives in
// each form the catalogue writes them, the layup's material for an element
// that uses it, and the element's own once its layup is gone (an editor held
// by a navigator row or a panel may outlive the layup).
#include "ObjectModelFixture.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// The defaults a ply keeps while its material gives no (or no sound) angles.
constexpr double kDefaultWarn = 30.0, kDefaultLimit = 45.0;

struct AngleCase {
  const char* name;
  const wchar_t* xml;
  bool fromMaterial;  // the material gives both angles
  double warn, limit;  // degrees
};

class DrapeAngleTest : public ObjectModelTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(DrapeAngleTest, ComeFromTheMaterialInAnyFormTheCatalogueGives) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setUseLayupMaterial(false);
  ply.setMaterialXML(GetParam().xml);
  double warn = 0.0;
  EXPECT_EQ(ply.getAnalyseWarnValue(atDrape, warn), GetParam().fromMaterial) << "the angles are the material's";
  EXPECT_NEAR(warn, GetParam().warn * kDegree, 1e-12);
  EXPECT_NEAR(ply.getAnalyseLimitValue(atDrape), GetParam().limit * kDegree, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, DrapeAngleTest,
    ::testing::Values(
        AngleCase{"AttributesByName", LR"(<material name="T" drapeWarnAngle="35" drapeLimitAngle="50"/>)", true, 35, 50},
        AngleCase{"AttributesByCode", LR"(<material WarningAngleDrapery="35" LimitAngleDrapery="50"/>)", true, 35, 50},
        AngleCase{"PropertiesByName",
                  LR"(<material><property code="drapeWarnAngle" value="20"/>)"
                  LR"(<property code="drapeLimitAngle" value="40"/></material>)",
                  true, 20, 40},
        AngleCase{"PropertiesByCode",
                  LR"(<material><property code="WarningAngleDrapery" value="20"/>)"
                  LR"(<property code="LimitAngleDrapery" value="40"/></material>)",
                  true, 20, 40},
        AngleCase{"ChildElements",
                  L"<material><drapeWarnAngle>60</drapeWarnAngle><drapeLimitAngle>80</drapeLimitAngle></material>", true,
                  60, 80},
        AngleCase{"OneAngleOnly", LR"(<material drapeWarnAngle="35"/>)", false, kDefaultWarn, kDefaultLimit},
        AngleCase{"LimitPastARightAngle", LR"(<material drapeWarnAngle="35" LimitAngleDrapery="95"/>)", false,
                  kDefaultWarn, kDefaultLimit},
        AngleCase{"NotANumber", LR"(<material WarningAngleDrapery="steep" LimitAngleDrapery="50"/>)", false,
                  kDefaultWarn, kDefaultLimit},
        AngleCase{"NoAngles", LR"(<material name="Glass plain 300" ArealWeight="300"/>)", false, kDefaultWarn,
                  kDefaultLimit}),
    [](const ::testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

struct FormCase {
  const char* name;
  const wchar_t* xml;
  const wchar_t* shown;
};

class MaterialFormTest : public ObjectModelTest, public ::testing::WithParamInterface<FormCase> {};

// The form shows whether the ply has the material itself or through its
// layup.
TEST_P(MaterialFormTest, ComesFromTheMaterialInAnyFormTheCatalogueGives) {
  auto layup = layupOnSkin();
  PlyBaseEditor own(*layup);
  own.setUseLayupMaterial(false);
  own.setMaterialXML(GetParam().xml);
  EXPECT_EQ(own.getUniDirectional(), GetParam().shown);
  layup->setMaterialXML(GetParam().xml);
  PlyBaseEditor ofLayup(*layup);
  ofLayup.setUseLayupMaterial(true);
  EXPECT_EQ(ofLayup.getUniDirectional(), GetParam().shown);
}

constexpr const wchar_t* kUnidirectional = L"Unidirectional";
constexpr const wchar_t* kWoven = L"Woven fabric";

INSTANTIATE_TEST_SUITE_P(
    Descriptions, MaterialFormTest,
    ::testing::Values(
        FormCase{"AttributeByCode", LR"(<material name="Carbon UD 200" MaterialForm="unidirectional"/>)",
                 kUnidirectional},
        FormCase{"PropertyByCode", LR"(<material name="U"><property code="MaterialForm" value="UD"/></material>)",
                 kUnidirectional},
        FormCase{"AttributeByName", LR"(<material name="U" type="UD"/>)", kUnidirectional},
        FormCase{"PropertyByName", LR"(<material><property code="type" value=" Unidirectional "/></material>)",
                 kUnidirectional},
        FormCase{"ChildElement", L"<material><type>unidirectional</type></material>", kUnidirectional},
        FormCase{"BlankAttributeLeavesTheProperty",
                 LR"(<material type=" "><property code="MaterialForm" value="ud"/></material>)", kUnidirectional},
        FormCase{"Woven", LR"(<material name="Carbon twill 245" MaterialForm="woven"/>)", kWoven},
        FormCase{"NameBeforeCode", LR"(<material type="woven" MaterialForm="UD"/>)", kWoven},
        FormCase{"Core", LR"(<material name="PVC foam 80" MaterialForm="core"/>)", kWoven},
        FormCase{"NoForm", LR"(<material name="Glass plain 300"/>)", kWoven},
        FormCase{"NoXml", L"unidirectional", kWoven}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

const wchar_t* const kTwill =
    LR"(<material name="Carbon twill 245" CuredThickness="0.00028" ArealWeight="245" drapeWarnAngle="60" drapeLimitAngle="80">)"
    LR"(<location id="twill"/></material>)";
const wchar_t* const kGlass =
    LR"(<material name="Glass plain 300" CuredThickness="0.00025" ArealWeight="300"><location id="glass"/></material>)";

}  // namespace

// Plies at 45 and 135 degrees draped over the dome from its pole: with the
// default angles the net shears past the limit near the equator; with the
// layup's catalogue material (limit 80 degrees) no cell is past it, so the
// analysis took the layup's angles.
TEST_F(ObjectModelTest, AnElementUsingItsLayupsMaterialAnswersThatMaterial) {
  auto layup = layupOnDome();
  layup->setMaterialXML(kTwill);
  for (const double angle : {45.0, 135.0}) {
    SCOPED_TRACE(angle);
    PlyBaseEditor ply(*layup);
    ply.setAngle(angle, typeUserAngle);
    ply.setStartPointParam(0, std::numbers::pi / 2, MbName(L"S"));
    ply.setAnalyseCellSize(8);
    ply.setMaterialXML(kGlass);
    ply.setUseLayupMaterial(false);
    ASSERT_TRUE(ply.updateModel(0.05));
    ASSERT_FALSE(ply.analyseModel(0.05, atDrape, nullptr).empty());
    std::vector<unsigned> heavy;
    ply.getMaxPlaces(heavy);
    EXPECT_FALSE(heavy.empty()) << "the glass gives no angles: the defaults hold";
    EXPECT_EQ(ply.getMaterialName(), L"Glass plain 300");

    ply.setUseLayupMaterial(true);
    EXPECT_EQ(ply.getMaterialName(), L"Carbon twill 245");
    EXPECT_EQ(ply.getMaterialLocation(), LR"(<location id="twill"/>)");
    EXPECT_DOUBLE_EQ(ply.getThickness(ThickenssType::common), 0.00028);
    double warn = 0.0;
    EXPECT_TRUE(ply.getAnalyseWarnValue(atDrape, warn));
    EXPECT_NEAR(warn, 60 * kDegree, 1e-12);
    ply.analyseModel(0.05, atDrape, nullptr);
    heavy.clear();
    ply.getMaxPlaces(heavy);
    EXPECT_TRUE(heavy.empty()) << "no cell past the twill's limit";
  }

  // A core that uses the layup's material names it too; a layup with no
  // material leaves each element its own.
  CoreBaseEditor core(*layup);
  core.setMaterialXML(kGlass);
  core.setUseLayupMaterial(true);
  EXPECT_EQ(core.getMaterialName(), L"Carbon twill 245");
  layup->setMaterialXML(L"");
  EXPECT_EQ(core.getMaterialName(), L"Glass plain 300");
}

// A ply and a core whose layup is removed while their editors live on
// answer their own material and no layup, and reach into none.
TEST_F(ObjectModelTest, AnElementThatOutlivesItsLayupAnswersItsOwnMaterial) {
  auto layup = layupOnSkin();
  layup->setMaterialXML(kTwill);
  PlyBaseEditor ply(*layup);
  ply.setMaterialXML(kGlass);
  ply.setUseLayupMaterial(true);
  CoreBaseEditor core(*layup);
  core.setMaterialXML(kGlass);
  core.setUseLayupMaterial(true);
  ASSERT_EQ(ply.getMaterialName(), L"Carbon twill 245");
  ASSERT_EQ(ply.getOwner(), layup.get());
  // A copy of the layup (as a read keeps one) is a layup of its own.
  std::optional<CompBaseEditor> copy(*layup);
  copy.reset();
  EXPECT_EQ(ply.getOwner(), layup.get());

  layup.reset();
  EXPECT_EQ(ply.getOwner(), nullptr);
  EXPECT_EQ(core.getOwner(), nullptr);
  EXPECT_FALSE(ply.getFaceShellForAnalyse());
  EXPECT_FALSE(core.getFaceShellForAnalyse());
  EXPECT_EQ(ply.getMaterialName(), L"Glass plain 300");
  EXPECT_EQ(core.getMaterialName(), L"Glass plain 300");
  EXPECT_EQ(ply.getMaterialLocation(), LR"(<location id="glass"/>)");
  double warn = 0.0;
  EXPECT_FALSE(ply.getAnalyseWarnValue(atDrape, warn));
  EXPECT_NEAR(warn, kDefaultWarn * kDegree, 1e-12);
  ply.updateModel(0.05);  // with no surface to lie on
  EXPECT_TRUE(ply.getMathMarkers().empty());
}
