// Naming counters and unit tables.
#include "ObjectModelFixture.h"

// Walks one settings object through a fixed sequence, so each expectation rests on the counters
// left by the calls before it: the ply counter goes 1, 2, 7 and at last 17. A call inserted in
// between shifts the numbers after it.
TEST(Naming, CountersGiveNamesDesignationsAndNumbers) {
  CompositeSettings settings;
  // Checks the three parts of one result together. The designation is the letter of the kind and
  // the number padded to at least three digits, so 7 gives P007 while 1234 stays whole as P1234.
  auto expectName = [](const FullNameElementParam& p, const wchar_t* name, const wchar_t* designation,
                       std::uint32_t number) {
    EXPECT_EQ(p.name, name);
    EXPECT_EQ(p.designation, designation);
    EXPECT_EQ(p.number, number);
  };
  expectName(settings.getNameElementParam(SingleModelType::Ply), L"Ply 1", L"P001", 1);
  expectName(settings.getNameElementParam(SingleModelType::Ply), L"Ply 2", L"P002", 2);
  expectName(settings.getNameElementParam(SingleModelType::Core), L"Core 1", L"C001", 1);
  expectName(settings.getNameElementParam(SingleModelType::Zone), L"Zone 1", L"Z001", 1);
  // The step is added to the last number given, not rounded to a multiple: 2 + 5 = 7.
  settings.m_desElemStep = 5;
  expectName(settings.getNameElementParam(SingleModelType::Ply), L"Ply 7", L"P007", 7);
  expectName(settings.getNameElementParam(SingleModelType::Ply, 1234), L"Ply 1234", L"P1234", 1234);
  EXPECT_EQ(settings.m_plyNumber, 7u) << "a given number leaves the counter";
  // A kind without a counter gives empty texts and the number 0 rather than a failure.
  expectName(settings.getNameElementParam(SingleModelType::Unknown), L"", L"", 0);

  // With true the counter stays put: from 7 in steps of 5 the three names take 12, 17 and 22, yet
  // the counter still reads 7. The later call with false starts from 7 again, takes 12 and 17, and
  // leaves 17 behind.
  std::vector<FullNameElementParam> kept = settings.getNameElementParams(SingleModelType::Ply, 3, true);
  ASSERT_EQ(kept.size(), 3u);
  expectName(kept[0], L"Ply 12", L"P012", 12);
  expectName(kept[2], L"Ply 22", L"P022", 22);
  EXPECT_EQ(settings.m_plyNumber, 7u);
  EXPECT_EQ(settings.getNameElementParams(SingleModelType::Ply, 2, false).back().number, 17u);
  EXPECT_EQ(settings.m_plyNumber, 17u);

  settings.m_desLayupStep = 2;
  EXPECT_EQ(settings.incrementLayupNumber(), 2u);
  EXPECT_EQ(settings.incrementLayupNumber(), 4u);
  EXPECT_EQ(settings.m_elementCount, 0u) << "the main editor's counter is its own";
}

// A name of the default form of its kind moves that kind's counter up to
// its number, never down; any other name, or a number past the counter's
// stored bound, leaves the counters.
TEST(Naming, ADefaultNameKeepsItsKindsCounterPastIt) {
  struct Case {
    SingleModelType type;
    std::wstring name;
    std::uint32_t ply, core;
  };
  const Case cases[] = {
      {SingleModelType::Ply, L"Ply 11", 11, 4},        {SingleModelType::Ply, L"Ply 3", 6, 4},
      {SingleModelType::Core, L"Core 9", 6, 9},        {SingleModelType::Core, L"Ply 11", 6, 4},
      {SingleModelType::Ply, L"Ply 999999999", 999999999, 4},
      {SingleModelType::Ply, L"Ply 1000000000", 6, 4}, {SingleModelType::Ply, L"Ply 11a", 6, 4},
      {SingleModelType::Ply, L"Ply 1 1", 6, 4},        {SingleModelType::Ply, L"Ply -11", 6, 4},
      {SingleModelType::Ply, L"Ply  11", 6, 4},        {SingleModelType::Ply, L"Ply ", 6, 4},
      {SingleModelType::Ply, L"Ply", 6, 4},            {SingleModelType::Ply, L"Ply11", 6, 4},
      {SingleModelType::Ply, L"ply 11", 6, 4},         {SingleModelType::Ply, L"Spar 11", 6, 4},
      {SingleModelType::Ply, L"Ply ١١", 6, 4}, {SingleModelType::Unknown, L"Ply 11", 6, 4},
  };
  // Fresh settings for each case, with plies at 6 and cores at 4, so no case sees a counter
  // another has moved. Ply 11 lifts 6 to 11, Ply 3 lies below 6 and changes nothing, and 999999999
  // is still taken while 1000000000 is not.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    CompositeSettings settings;
    settings.m_plyNumber = 6;
    settings.m_coreNumber = 4;
    settings.continuePastName(c.type, c.name);
    EXPECT_EQ(settings.m_plyNumber, c.ply);
    EXPECT_EQ(settings.m_coreNumber, c.core);
    EXPECT_EQ(settings.m_zoneNumber, 0u);
  }
}

// Names and designations are kept compactly while they are plain ASCII; any
// other text, even one no record could hold, comes back letter for letter.
TEST(Naming, NamesComeBackAsGiven) {
  // The explicit length 10 keeps the text past its embedded nul; without it the constructor would
  // stop after three letters.
  const std::wstring texts[] = {L"",
                                L"Ply 1",
                                L"A name longer than any short text is",
                                L"Couche \u00e9 <1>",
                                std::wstring(L"lone \xD800 surrogate"),
                                std::wstring(L"nul\0inside", 10),
                                L"\U0001F600"};
  // One editor serves all 49 pairs, so a text left over from the pair before would show up in the
  // next.
  CompBaseEditor editor;
  for (const std::wstring& name : texts)
    for (const std::wstring& designation : texts) {
      editor.setName(name);
      editor.setDesignation(designation);
      EXPECT_EQ(editor.getName(), name);
      EXPECT_EQ(editor.getDesignation(), designation);
      // The designation comes first, and the separator appears just where both parts have text;
      // otherwise the non-empty part stands alone.
      const std::wstring joined = designation.empty() ? name : name.empty() ? designation : designation + L"/" + name;
      EXPECT_EQ(editor.getFullName(L"/", true, true), joined);
      EXPECT_EQ(editor.getFullName(L"/", false, true), name);
    }
}

// The expected factors are worked out from the base facts instead of being typed in as results, so
// a wrong power of ten shows: kg/m3 to g/mm3 is 1000 / 1e9 = 1e-6.
TEST(Units, CoefficientsAreTheConversionsTheirNamesSay) {
  // Every coefficient follows from three facts: a metre is 1000 mm (and
  // 1e6 micrometres), a kilogram is 1000 g, a half turn is pi radians.
  using U = UnitExchange;
  const double mmPerM = 1000, gPerKg = 1000, pi = 3.14159265358979323846;
  const std::vector<std::pair<U::UnitType, double>> table = {
      {U::unknown, 1},
      {U::mcm, mmPerM * 1000},  // m -> micrometres
      {U::mm, mmPerM},          // m -> mm
      {U::mm_to_m, 1 / mmPerM},
      {U::mm2, 1},                                          // areas are kept in mm2
      {U::m2, 1 / (mmPerM * mmPerM)},                       // mm2 -> m2
      {U::g, gPerKg},                                       // kg -> g
      {U::g_per_mm3, gPerKg / (mmPerM * mmPerM * mmPerM)},  // kg/m3 -> g/mm3
      {U::g_per_cm3, gPerKg / (100.0 * 100.0 * 100.0)},     // kg/m3 -> g/cm3
      {U::kg_per_m3_to_g_per_m3, gPerKg},
      {U::g_per_m3_to_g_per_mm3, 1 / (mmPerM * mmPerM * mmPerM)},
      {U::g_per_m2_to_kg_per_mm2, 1 / (gPerKg * mmPerM * mmPerM)},
      {U::g_per_m2_to_g_per_mm2, 1 / (mmPerM * mmPerM)},
      {U::cm3_to_mm3, 10.0 * 10.0 * 10.0},
      {U::mm3_to_m3, 1 / (mmPerM * mmPerM * mmPerM)},
      {U::g_to_kg, 1 / gPerKg},
      {U::angle_to_rad, pi / 180},
      {U::rad_to_angle, 180 / pi},
  };
  for (auto [type, coefficient] : table) EXPECT_DOUBLE_EQ(U::getCoeff(type), coefficient) << type;
  EXPECT_NEAR(U::getCoeff(U::angle_to_rad) * U::getCoeff(U::rad_to_angle), 1.0, 1e-15);
  // Raw numbers cast to the unit type, one of them negative, must give the neutral factor 1, which
  // leaves a multiplied value as it was.
  EXPECT_EQ(U::getCoeff(static_cast<U::UnitType>(18)), 1.0);
  EXPECT_EQ(U::getCoeff(static_cast<U::UnitType>(-1)), 1.0);

  // The vectors are compared element by element, so the order of the codes counts as much as their
  // text.
  EXPECT_EQ(getPropCodes(),
            (std::vector<std::wstring>{
                L"c:MaterialsReference::c:CompositeMaterialsRoot::c:CostWeight::pd:ArealWeight",
                L"001c17e4-5c0f-4bfc-91fd-68330eaecb0a", L"LimitAngleDrapery", L"WarningAngleDrapery",
                L"8efb215c-dfe4-411c-b0ce-0b5018d5f718", L"MaterialForm", L"CuredThickness",
                L"c:MaterialsReference::c:CompositeMaterialsRoot::c:CompositeMaterialBasicProperties::pd:03565ad2-"
                L"d08f-11d6-9930-000021274e8e"}));
  EXPECT_EQ(defLocation(),
            L"<location producer=\"1EB9C616-BC33-4B47-A045-A171F86CDD07\" ver=\"2\" "
            L"cls=\"CatalogData\" id=\"52ed34b8-4216-4204-b720-4698757cc987\"></location>");
}
