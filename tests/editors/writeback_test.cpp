// Writing edited and created elements back into their host objects, and the
// whole model into the composite folder: what is written, and in which order.
#include "support/CompositeFixture.h"

#include "controller.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

using namespace zmapi;

namespace {

// Checks both the resulting objects and the sequence of recorded host calls. The recording is a
// member, so it exists before SetUp runs; a test that wants only its own calls notes the size of
// the list first.
class WriteBackTest : public CompositeFixture {
protected:
  unsigned id(const IModelObjectPtr& o) { return entity(o)->id(); }
  // The recorded host calls that touch these objects, in order.
  std::vector<std::wstring> callsSince(std::size_t from) {
    // The start index must be a size taken earlier from the same list; one past the end would give
    // an invalid range.
    auto& all = host::calls();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }
  host::CallRecording recording;
};

}  // namespace

TEST_F(WriteBackTest, EditingWritesRecordNameAndSwappedColourLayupFirst) {
  makeLayup(L"Skin", 2);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  auto ply = run.editor->getPlyEditor({0, 1});
  ply->setName(L"Renamed");
  // The host stores the colour with its outer bytes swapped, so 0x332211 is expected there as
  // 0x112233.
  ply->setColor(0x332211);
  // Taken after loading and the setters, so that only the calls of the write itself are compared.
  std::size_t mark = host::calls().size();
  run.editor->createOrEdit(true, layup, {ply}, {});

  unsigned l = id(layup->getModelObject()), p = id(ply->getModelObject());
  unsigned first = id(run.editor->getPlyEditor({0, 0})->getModelObject());
  unsigned folder = id(run.editor->getFolderObject());
  // Only the second ply is passed in. The first gets its modified and kind calls and appears in
  // the element list, but no record, name or colour is written for it. The layup's record and name
  // precede the ply's, and the folder's record comes last.
  std::vector<std::wstring> expected = {
      fmt::format(L"modified {}", first), fmt::format(L"modified {}", p), fmt::format(L"modified {}", l),
      fmt::format(L"modified {}", p),    fmt::format(L"kind {}", l),         fmt::format(L"kind {}", first),
      fmt::format(L"kind {}", p),        fmt::format(L"record {}", l),       fmt::format(L"name {} Skin", l),
      fmt::format(L"record {}", p),      fmt::format(L"name {} P002 Renamed", p),
      fmt::format(L"color {} 0x112233", p), fmt::format(L"elements {}: {} {}", l, first, p),
      fmt::format(L"update {}", l),      fmt::format(L"record {}", folder)};
  // The whole sequence is compared, so an extra, missing or swapped call fails the test.
  EXPECT_EQ(callsSince(mark), expected);
  EXPECT_EQ(SmartPtr<IColorParam>(ply->getModelObject())->GetColor(), 0x112233u);
  EXPECT_NE(SmartPtr<IColorParam>(layup->getModelObject())->GetColor(), 0x112233u) << "layups get no colour";
}

TEST_F(WriteBackTest, CreatedPliesJoinTheLayupOnceAndANewLayupJoinsTheFolderOnce) {
  IModelObjectPtr layupObject = makeLayup(L"Skin", 1);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  auto made = layup->createElementEditor(run.manager, ocm3D::SingleModelType::Ply, true, nullptr);
  auto ply = std::dynamic_pointer_cast<vcm3D::ImpVisualPlyEditor>(made);
  ASSERT_TRUE(ply);
  // Index 1, since the layup already held one ply at index 0.
  EXPECT_EQ(layup->getActiveElement(), 1u) << "the new ply is the active element";
  EXPECT_TRUE(isSameObject(ply->getStartPoint().first, IModelObjectPtr())) << "no coordinate system on the skin";

  // Written twice: the second write finds it listed already.
  run.editor->createOrEdit(std::nullopt, layup, {ply}, {});
  run.editor->createOrEdit(std::nullopt, layup, {ply}, {});
  // One ply from the start plus the created one; the second write must not list it again.
  EXPECT_EQ(layupObject->GetFeature()->GetSubFeatures().size(), 2u);
  EXPECT_EQ(run.manager->getCompositeFolder()->GetObjects().size(), 1u) << "no folder given: nothing added";

  // This time the folder is given, but the layup is already in it, so the count has to stay at
  // one.
  run.editor->createOrEdit(std::nullopt, layup, {}, run.manager->getCompositeFolder());
  EXPECT_EQ(run.manager->getCompositeFolder()->GetObjects().size(), 1u);
}

// The list passed to updateAll replaces the layup's list. Given the third and first of three
// plies, the layup ends up with exactly those two in that order, and the second ply drops out.
TEST_F(WriteBackTest, UpdateAllSetsTheListInTheGivenOrderWithoutObjectlessEditors) {
  IModelObjectPtr layupObject = makeLayup(L"Skin", 3);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  vcm3D::VisualEditors reordered = {run.editor->getPlyEditor({0, 2}), run.editor->getPlyEditor({0, 0})};
  vcm3D::controller::updateAll(false, layup, reordered, {}, {});
  auto subs = layupObject->GetFeature()->GetSubFeatures();
  // Stops the test here on a wrong size, because the next lines index into the list.
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_TRUE(isSameObject(subs[0], run.editor->getPlyEditor({0, 2})->getModelObject()));
  EXPECT_TRUE(isSameObject(subs[1], run.editor->getPlyEditor({0, 0})->getModelObject()));

  // A comp editor whose object is not a layup object makes the pass do nothing.
  std::size_t mark = host::calls().size();
  // A ply editor stands in the place of the layup's, and no host call at all may follow.
  vcm3D::controller::updateModels(true, *run.editor->getPlyEditor({0, 0}), {});
  EXPECT_EQ(host::calls().size(), mark);
}

TEST_F(WriteBackTest, AWrittenLayupLoadsBackWithItsReferences) {
  IModelObjectPtr layupObject = makeLayup(L"Skin", 1);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  // Sets a real curve first, so that the point given below has something to clear.
  layup->setCut(cutA);
  layup->setLCSBasePoint(startPoint);
  layup->setCut(offSkin);  // a point gives no curve: the cut is cleared
  run.editor->createOrEdit(true, layup, {}, {});

  Run again = load();
  // Starts as true so that the missing cut has to turn it to false; the base point must then turn
  // it back to true.
  bool specified = true;
  EXPECT_FALSE(again.editor->getLayupEditor(0u)->getCut(specified));
  EXPECT_FALSE(specified);
  EXPECT_TRUE(isSameObject(again.editor->getLayupEditor(0u)->getLCSBasePoint(specified), startPoint));
  EXPECT_TRUE(specified);
  // The test never sets this reference, so it shows that writing the layup keeps what it already
  // had.
  EXPECT_TRUE(isSameObject(again.editor->getLayupEditor(0u)->getObj(specified), skin));
  IModelObjectPtr point = startPoint;
  EXPECT_TRUE(again.editor->getLayupEditor(0u)->isPointValid(point));
  point = offSkin;
  EXPECT_FALSE(again.editor->getLayupEditor(0u)->isPointValid(point));
}
