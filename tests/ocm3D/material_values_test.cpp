// Numbers the module reads from a material's catalogue description (cured
// thickness, density, areal weight, roll width): a number written in full,
// in the root's attribute or a property row, and nothing for a text that is
// no finite number, so no thickness or width is ever infinite or undefined.
#include "RebuilderBaseImp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ValueCase {
  const char* name;
  const wchar_t* xml;
  std::optional<double> expected;
};

class MaterialValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(MaterialValueTest, IsAFiniteNumberOrNone) {
  EXPECT_EQ(ocm3D::materialValueOf(GetParam().xml, "CuredThickness"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, MaterialValueTest,
    ::testing::Values(ValueCase{"Attribute", LR"(<material CuredThickness="0.25"/>)", 0.25},
                      ValueCase{"PropertyRow",
                                LR"(<material><property code="CuredThickness" value="-1e3"/></material>)", -1000.0},
                      ValueCase{"Infinite", LR"(<material CuredThickness="inf"/>)", std::nullopt},
                      ValueCase{"MinusInfinite", LR"(<material CuredThickness="-INFINITY"/>)", std::nullopt},
                      ValueCase{"NotANumber", LR"(<material CuredThickness="nan"/>)", std::nullopt},
                      ValueCase{"Overflowing", LR"(<material CuredThickness="1e999"/>)", std::nullopt},
                      ValueCase{"PropertyRowNotANumber",
                                LR"(<material><property code="CuredThickness" value="NaN"/></material>)", std::nullopt},
                      ValueCase{"WithUnit", LR"(<material CuredThickness="0.25 mm"/>)", std::nullopt},
                      ValueCase{"Absent", LR"(<material Density="1.5"/>)", std::nullopt}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

}  // namespace
