// The preview objects of a 3D document.
#include "Host.h"
#include "Tessellation.h"
#include "TessellationLists.h"
#include "TessellationManager.h"

#include <gtest/gtest.h>

using namespace zmapi;

namespace {

// Every test gets its own application with one empty part document. The manager comes from
// converting that document to the interface, which gives an empty pointer where the service is not
// offered, so a test checks it before relying on it.
class TessellationTest : public ::testing::Test {
protected:
  void SetUp() override {
    app = host::Application::create();
    doc = app->newDocument(zmDocumentPart);
    manager = SmartPtr<IExternalTessellationManager>(IZenmarDocument3DPtr(doc));
    // The journal is reached through a global function, so entries made while setting up are
    // dropped before the test reads any.
    host::journal().clear();
  }
  // The concrete manager behind the interface; it records the requests and the state that the
  // tests compare with what they sent.
  host::TessellationManager& hostSide() { return *host::tessellationOf(SmartPtr<IAPIObject>(doc)); }

  SmartPtr<host::Application> app;
  SmartPtr<host::Document> doc;
  SmartPtr<IExternalTessellationManager> manager;
};

}  // namespace

TEST_F(TessellationTest, ObjectsAreMadeFoundAndDeletedInOneRequest) {
  ASSERT_TRUE(manager);
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(manager->CreateObject()->GetId());
  int textId = manager->CreateTextObject()->GetId();
  // Ids start at 1 and texts draw from the same counter: three objects take 1 to 3, the text takes
  // 4.
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(textId, 4);
  EXPECT_TRUE(manager->FindObject(2));
  EXPECT_FALSE(manager->FindObject(textId)) << "a text is found as a text";
  EXPECT_TRUE(manager->FindTextObject(textId));

  // The unknown 99 does not spoil the call, since 1 and 3 were there to delete. Asking for 1 again
  // finds nothing and answers false.
  EXPECT_TRUE(manager->DeleteObjects({1, 3, 99}));
  EXPECT_FALSE(manager->FindObject(1));
  EXPECT_FALSE(manager->FindObject(3));
  EXPECT_TRUE(manager->FindObject(2));
  EXPECT_FALSE(manager->DeleteObjects({1}));
  EXPECT_TRUE(manager->SetVisible({2, textId}, false));
  EXPECT_FALSE(manager->FindObject(2)->GetVisible());

  const auto& requests = hostSide().requests();
  // Four creations, two deletions and one visibility change; finding objects sends no request. The
  // deletion that answered false is recorded too, at index 5.
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[4].kind, host::TessellationRequest::Delete);
  EXPECT_EQ(requests[4].ids, (std::vector<int>{1, 3, 99}));
  EXPECT_EQ(requests[6].kind, host::TessellationRequest::Visibility);
  EXPECT_EQ(hostSide().objects().size(), 2u);

  // An object removes itself; its manager then no longer finds it.
  manager->FindObject(2)->Remove();
  EXPECT_FALSE(manager->FindObject(2));
  EXPECT_EQ(host::journal().ofKind(host::JournalKind::Preview).back().text, L"object removed");
}

TEST_F(TessellationTest, ObjectsKeepEveryPropertyAndRefuseListsThatDoNotFit) {
  SmartPtr<IExternalTessellationObject> mesh = manager->CreateObject();
  std::vector<int> triangles;
  ZenmarAppl::FillTriangles({{0, 1, 2}}, triangles);
  std::vector<float> points{0, 0, 0, 1, 0, 0, 0, 1, 0};
  EXPECT_TRUE(mesh->SetTriangleMesh(points, triangles, {0, 0, 1, 0, 0, 1, 0, 0, 1}, {}));
  // Three points allow the indexes 0 to 2.
  EXPECT_FALSE(mesh->SetTriangleMesh(points, {0, 1, 3}, {}, {})) << "an index past the points";
  EXPECT_FALSE(mesh->SetTriangleMesh(points, triangles, {0, 0, 1}, {})) << "one normal per point";
  mesh->SetColor(0x0000FF, {0.5, 0, 0, 0.8, 0.6, 1.0});
  mesh->SetDoubleSided(true, 0);
  mesh->SetDrawOnTop(false);
  mesh->SetFixedSize(true, true, true);
  // A reference to the live state, so the check after the clearing call sees the emptied lists
  // without fetching it again.
  const host::TessellationState& s = *hostSide().state(mesh->GetId());
  // The two refused calls left the accepted triangles in place.
  EXPECT_EQ(s.triangles, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(s.lighting.shininess, 0.8);
  // Whether the flag was ever given is kept apart from its value, so an explicit false can be told
  // from no call.
  EXPECT_TRUE(s.hasDrawOnTop && !s.drawOnTop);
  EXPECT_EQ(s.doubleSidedMode, 0);
  EXPECT_TRUE(mesh->SetTriangleMesh({}, {}, {}, {})) << "empty lists clear the object";
  EXPECT_TRUE(s.points.empty());

  SmartPtr<IExternalTessellationObject> lines = manager->CreateObject();
  std::vector<int> polygons;
  ZenmarAppl::FillGridPolygons({{0, 1, 2}, {}, {2, 0}}, polygons);
  // Each polyline is written as its count and then its indexes: {0, 1, 2} gives 3, 0, 1, 2, the
  // empty one gives nothing, and {2, 0} gives 2, 2, 0.
  EXPECT_EQ(polygons, (std::vector<int>{3, 0, 1, 2, 2, 2, 0}));
  EXPECT_TRUE(lines->SetPolylines(points, polygons, {0xFF, 0xFF00}));
  EXPECT_FALSE(lines->SetPolylines(points, {4, 0, 1, 2}, {})) << "a count past the list";
  lines->SetWidths({6, 1});

  SmartPtr<IExternalTextObject> text = manager->CreateTextObject();
  text->GetFont()->SetName(L"Microsoft Sans Serif");
  text->GetFont()->SetHeight(10);
  text->SetTexts({L"45°"});
  text->SetPositions({1, 2, 3});
  text->SetFonts({text->GetFont()});
  text->SetProperties({62});
  std::vector<std::wstring> shown = hostSide().describe();
  // The cleared mesh still counts as an object, so the polylines are at index 1 and the text at
  // index 2.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[1].find(L"polylines 3 points"), std::wstring::npos);
  EXPECT_NE(shown[2].find(L"\"45°\" font Microsoft Sans Serif 10"), std::wstring::npos);
}

TEST_F(TessellationTest, ADocumentWithoutTheServiceHasNoManager) {
  // The switch acts on new conversions only.
  doc->setExtensionEnabled(IExternalTessellationManager::IID, false);
  EXPECT_FALSE(SmartPtr<IExternalTessellationManager>(IZenmarDocument3DPtr(doc)));
  EXPECT_TRUE(manager) << "a manager handed out before stays usable";
  doc->setExtensionEnabled(IExternalTessellationManager::IID, true);
  EXPECT_TRUE(SmartPtr<IExternalTessellationManager>(IZenmarDocument3DPtr(doc)));

  SmartPtr<host::Document> drawing = app->newDocument(zmDocumentDrawing);
  EXPECT_FALSE(SmartPtr<IExternalTessellationManager>(SmartPtr<IZenmarDocument>(drawing)));
}
