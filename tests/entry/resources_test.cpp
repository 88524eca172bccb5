// The module's resource-name table and its registration.
#include "GlobalDefines.h"
#include "res/Resources.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Scans the whole table by number, not by name, because one id may stand in several rows. The
// pointers lead into g_idArr itself, and an id without a row gives an empty vector.
std::vector<const ResourceRow*> rowsWithId(unsigned id) {
  std::vector<const ResourceRow*> rows;
  for (std::size_t i = 0; i < g_idArrSize; ++i)
    if (g_idArr[i].second.m_id == id) rows.push_back(&g_idArr[i]);
  return rows;
}

}  // namespace

TEST(ResourceTable, MenuIdStandsAsMenuAndAsString) {
  auto rows = rowsWithId(2001);
  ASSERT_EQ(rows.size(), 2u);
  std::map<ResourceIdType, std::wstring_view> byKind;
  // Keyed by kind, so two rows of the same kind would overwrite each other and leave the other
  // kind's lookup an empty view, which fails below.
  for (const ResourceRow* r : rows) byKind[r->first.m_t] = r->first.m_ids;
  EXPECT_EQ(byKind[ResourceIdType::menu], L"IDR_LIBID");
  EXPECT_EQ(byKind[ResourceIdType::string], L"IDR_LIBID_RELEASE");
  EXPECT_EQ(GetResourceLoader().idOf(L"Torvela", L"IDR_LIBID", ResourceIdType::menu), 2001u);
  EXPECT_EQ(GetResourceLoader().idOf(L"Torvela", L"IDR_LIBID_RELEASE", ResourceIdType::string), 2001u);
}

TEST(ResourceTable, CommandIdsAreMenuRowsOnlyAndTwentyIsMissing) {
  for (unsigned id = 2; id <= 28; ++id) {
    SCOPED_TRACE(id);
    auto rows = rowsWithId(id);
    if (id == 20) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    // Must be an ASSERT, since rows[0] is read next; a failure ends the test with the later ids
    // unchecked.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->first.m_t, ResourceIdType::menu);
    EXPECT_EQ(rows[0]->second.m_t, ResourceIdType::menu);
    EXPECT_EQ(rows[0]->first.m_ids.substr(0, 3), L"CM_");
  }
}

TEST(ResourceTable, NamesAreUniqueAndEveryStringHasItsOwnText) {
  std::set<std::wstring_view> names;
  std::map<std::wstring, unsigned> texts;
  for (std::size_t i = 0; i < g_idArrSize; ++i) {
    const ResourceRow& row = g_idArr[i];
    // The set holds the name without its kind, so one name used for both a menu and a string also
    // fails.
    EXPECT_TRUE(names.insert(row.first.m_ids).second) << "repeated name";
    if (row.first.m_t != ResourceIdType::string) continue;
    std::wstring text = LoadString(static_cast<int>(row.second.m_id));
    EXPECT_FALSE(text.empty()) << "no text for id " << row.second.m_id;
    // emplace keeps the first id stored for a text, so rows sharing an id may share a text, but
    // two different ids may not.
    auto [it, added] = texts.emplace(text, row.second.m_id);
    EXPECT_TRUE(added || it->second == row.second.m_id) << "ids " << it->second << " and " << row.second.m_id
                                                        << " share a text";
  }
  for (int unnamed : {10071, 10875, 11106}) EXPECT_FALSE(LoadString(unnamed).empty()) << unnamed;
  EXPECT_EQ(LoadString(0), L"");
  EXPECT_EQ(LoadString(1), L"");
}

TEST(ResourceTable, LoadKeepsTheFirstValueOfAKey) {
  ResourceIdTable table;
  table.emplace(ResourceName{L"IDS_NO_DOCUMENT_ERROR", ResourceIdType::string}, 1);
  Load(table);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ((table[ResourceName{L"IDS_NO_DOCUMENT_ERROR", ResourceIdType::string}]), 1u);
  EXPECT_EQ((table[ResourceName{L"IDS_NO_LAYUP_PLY_ERROR", ResourceIdType::string}]), 10237u);
  // The seeded key is one of the table's own, so it adds no extra entry to the count.
  EXPECT_EQ(table.size(), g_idArrSize);
}

TEST(ResourceTable, TheModuleRegistersOnceWithOneHandle) {
  ResourceModuleHandle first = ModuleInstance();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ModuleInstance(), first);
  EXPECT_EQ(g_resModuleInstance, first);
  // Six calls to ModuleInstance above must still leave a single registration.
  EXPECT_EQ(GetResourceLoader().registrationCount(L"Torvela"), 1);
}
