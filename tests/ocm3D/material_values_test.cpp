// Numbers the module reads from a material's catalogue description (cured
// thickness, density, areal weight, roll width): a number written in full,
// in the root's attribute or a property row, and nothing for a text that is
// no finite number, so no thickness or width is ever infinite or undefined.
#include "RebuilderBaseImp.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ValueCase {
  const wchar_t* xml;
  std::optional<double> expected;
};

class MaterialValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(MaterialValueTest, IsAFiniteNumberOrNone) {
  EXPECT_EQ(ocm3D::materialValueOf(GetParam().xml, "CuredThickness"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, MaterialValueTest,
    ::testing::Values(ValueCase{LR"(<material CuredThickness="0.25"/>)", 0.25},
                      ValueCase{LR"(<material><property code="CuredThickness" value="-1e3"/></material>)", -1000.0},
                      ValueCase{LR"(<material CuredThickness="inf"/>)", std::nullopt},
                      ValueCase{LR"(<material CuredThickness="-INFINITY"/>)", std::nullopt},
                      ValueCase{LR"(<material CuredThickness="nan"/>)", std::nullopt},
                      ValueCase{LR"(<material CuredThickness="1e999"/>)", std::nullopt},
                      ValueCase{LR"(<material><property code="CuredThickness" value="NaN"/></material>)", std::nullopt},
                      ValueCase{LR"(<material CuredThickness="0.25 mm"/>)", std::nullopt},
                      ValueCase{LR"(<material Density="1.5"/>)", std::nullopt}));

}  // namespace
