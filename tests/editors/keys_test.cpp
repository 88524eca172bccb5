// Element keys, colours, designations and typed editor access.
#include "ImpVisualEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"

#include "EditorKeeper.h"

#include <gtest/gtest.h>

using vcm3D::elementKey;

// Pins the exact decimal strings, so a change to the hash fails here even when keys still agree
// with each other.
TEST(ElementKey, KnownValuesOfTheHash) {
  struct Row {
    std::wstring id;
    const wchar_t* key;
  };
  // Fourteen characters are 28 bytes: two whole 12-byte blocks and a tail.
  const std::wstring fourteen(14, L'x');
  // A host object's id, and an id longer than any the host gives.
  const std::wstring host = L"{0000002A-5A4D-4F42-8A45-000000000000}";
  // At two bytes a character this is 200 bytes: sixteen whole 12-byte blocks and a tail of 8.
  const std::wstring hundred(100, L'y');
  for (const Row& r : {Row{L"abc", L"3105969264"}, Row{L"abcdefgh", L"2333051736"}, Row{L"", L"1730070022"},
                       Row{fourteen, L"1478461331"}, Row{host, L"3233558110"}, Row{hundred, L"3896413126"}})
    EXPECT_EQ(elementKey(r.id), r.key) << std::string(r.id.begin(), r.id.end());
}

TEST(ElementKey, WideCharactersBecomeQuestionMarksAndNulEndsTheId) {
  EXPECT_EQ(elementKey(std::wstring(L"a") + wchar_t(0x1F600) + L"c"), elementKey(L"a?c"));
  // The explicit length 7 keeps the embedded NUL and "def" in the string; built from the literal
  // alone it would already end at "abc".
  EXPECT_EQ(elementKey(std::wstring(L"abc\0def", 7)), elementKey(L"abc"));
  // 26 and 28 bytes both fill two blocks, so only the tails, 2 and 4 bytes long, tell these ids
  // apart.
  EXPECT_NE(elementKey(std::wstring(13, L'x')), elementKey(std::wstring(14, L'x')));
}

TEST(Colours, LowestAndThirdBytesSwapAndTheTopByteGoes) {
  EXPECT_EQ(vcm3D::swapRedBlue(0x332211), 0x112233u);
  EXPECT_EQ(vcm3D::swapRedBlue(0xFF0000FF), 0xFF0000u);
  // Swapping twice restores the colour only because its top byte is already zero.
  EXPECT_EQ(vcm3D::swapRedBlue(vcm3D::swapRedBlue(0x00ABCDEF)), 0x00ABCDEFu);
}

namespace {
struct Owner : ocm3D::IRebuilderSource {
  SPtr<MbFaceShell> getFaceShell() const override { return {}; }
};
}  // namespace

TEST(EditorAccess, KindsAreReachedThroughTheKeeperWithoutThrowing) {
  Owner owner;
  ocm3D::CompositeSettings settings;
  auto ply = std::make_shared<vcm3D::ImpVisualPlyEditor>(owner, settings);
  ocm3D::EditorKeeper& keeper = *ply;
  // Counted after the keeper reference, which owns nothing, so the rise by one below comes from
  // asVisual alone.
  long before = ply.use_count();
  auto asVisual = keeper.getEditor<vcm3D::IVisualEditor>();
  // The result must share the ply's ownership; a separate owner would leave this count unchanged
  // and delete the object twice.
  EXPECT_EQ(ply.use_count(), before + 1);
  EXPECT_EQ(dynamic_cast<vcm3D::ImpVisualPlyEditor*>(asVisual.get()), ply.get());
  EXPECT_TRUE(keeper.getEditor<ocm3D::IRebuilderResult>());
  EXPECT_TRUE(keeper.getEditor<vcm3D::BaseVisualSingleEditor>());
  EXPECT_FALSE(keeper.getEditor<vcm3D::ImpVisualCompEditor>());

  // A keeper no shared pointer owns answers empty instead of throwing.
  vcm3D::ImpVisualPlyEditor unowned(owner, settings);
  EXPECT_FALSE(unowned.getEditor<vcm3D::IVisualEditor>());
  // Numbers are zero-padded to three digits, and longer ones are kept whole.
  EXPECT_EQ(unowned.buildDesignation(L"P", 7), L"P007");
  EXPECT_EQ(unowned.buildDesignation(L"P", 1234), L"P1234");
  EXPECT_EQ(unowned.buildDesignation(L"", 0), L"000");
  EXPECT_EQ(unowned.getUseColor(), zmapi::useColorOur);
  EXPECT_EQ(unowned.getPrefix(), L"") << "a ply without a layup has no prefix";
}
