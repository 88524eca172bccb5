// The material an element answers: the drape angles a description gives in
// each form the catalogue writes them.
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

}  // namespace
