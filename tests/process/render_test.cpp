// The preview: a rebuild result drawn as host tessellation objects, reused
// by item identity, its analysis mesh coloured line by line, cleared,
// recoloured and highlighted.
#include "support/CompositeFixture.h"
#include "TessellationManager.h"

#include "CompositeProcessBase.h"
#include "PhantomController.h"
#include "Render.h"
#include "Tessellation.h"

#include "MbAttribute.h"
#include "RebuilderBaseImp.h"

using namespace zmapi;
using zmapi::host::TessellationRequest;
using zmapi::host::TessellationState;

namespace {

// A rebuild result whose items, lines and outcome a test sets.
class Result : public ocm3D::RebuilderBaseImp {
public:
  // Items are held by shared pointer, and that pointer is their identity to the preview: the same
  // pointer on the next redraw keeps its drawn object, while an equal copy counts as a new item.
  std::vector<SPtr<MbFloatGrid>> grids;
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  std::vector<SPtr<ocm3D::TextData3D>> texts;
  ocm3D::AnalysisLines lines;
  // Positions in `lines`, not analysis keys. A position past the end is allowed and has no effect.
  std::vector<unsigned> heavy;
  bool succeed = true;

  bool updateModel(double) override { return succeed; }
  // The three item getters append to the caller's vector and leave what is already in it, whereas
  // getMaxPlaces replaces the contents.
  void getGrids(std::vector<SPtr<MbFloatGrid>>& out) const override { out.insert(out.end(), grids.begin(), grids.end()); }
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& out) const override { out.insert(out.end(), polys.begin(), polys.end()); }
  void getTexts(std::vector<SPtr<ocm3D::TextData3D>>& out) const override { out.insert(out.end(), texts.begin(), texts.end()); }
  ocm3D::AnalysisLines analyseModel(double, ocm3D::AnalysisType, ocm3D::IProgressIndicator*) override { return lines; }
  void getMaxPlaces(std::vector<unsigned>& places) const override { places = heavy; }
};

// The first normal has length 2 on purpose: it shows whether the preview normalises normals before
// handing them to the host.
SPtr<MbFloatGrid> triangle(std::uint32_t colour) {
  auto grid = std::make_shared<MbFloatGrid>();
  grid->AddPoint({0, 0, 0}, {0, 0, 2});
  grid->AddPoint({1, 0, 0}, {0, 0, 1});
  grid->AddPoint({0, 1, 0}, {0, 0, 1});
  grid->AddTriangle(0, 1, 2);
  grid->SetColor(colour);
  return grid;
}

// Each call makes a new object, so two lines of the same colour are equal in content but different
// in identity.
SPtr<MbFloatPolygon3D> line(std::uint32_t colour) {
  auto poly = std::make_shared<MbFloatPolygon3D>();
  poly->AddPoint({0, 0, 0});
  poly->AddPoint({5, 0, 0});
  poly->SetColor(colour);
  poly->SetWidth(3);
  return poly;
}

class RenderTest : public CompositeFixture {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    result = std::make_shared<Result>();
    manager = host::tessellationOf(SmartPtr<IAPIObject>(document3D()));
    ASSERT_NE(manager, nullptr);
  }
  // Each call builds a separate preview over the shared `result`, so a test can change the items
  // between redraws of one preview.
  std::shared_ptr<Render> render() { return std::make_shared<Render>(document3D(), result, 0.05); }
  // Counts over the whole request log, so the numbers add up across redraws and do not start again
  // with each one.
  std::size_t requestsOf(TessellationRequest::Kind kind) const {
    std::size_t n = 0;
    for (const auto& r : manager->requests()) n += r.kind == kind;
    return n;
  }

  std::shared_ptr<Result> result;
  host::TessellationManager* manager = nullptr;
};

}  // namespace

TEST_F(RenderTest, ItemsAreDrawnOnceAndRecognisedOnTheNextRedraw) {
  result->grids = {triangle(0x112233)};
  result->polys = {line(0x445566)};
  auto text = std::make_shared<ocm3D::TextData3D>();
  text->text = L"P001";
  result->texts = {text};
  auto preview = render();
  EXPECT_TRUE(preview->redrawPhantom());
  ASSERT_EQ(preview->phantoms().size(), 3u);
  // Texts are created by a request kind of their own, so both kinds are summed: the grid and the
  // line, plus one text.
  std::size_t created = requestsOf(TessellationRequest::Create) + requestsOf(TessellationRequest::CreateText);
  EXPECT_EQ(created, 3u);
  const TessellationState* mesh = manager->state(*preview->phantoms().begin());
  ASSERT_NE(mesh, nullptr);
  // One triangle is stored as three vertex indices, hence 3. The z of the first vertex's normal is
  // at index 2, given as 2 and expected as 1.
  EXPECT_EQ(mesh->triangles.size(), 3u);
  EXPECT_FLOAT_EQ(mesh->normals[2], 1.0f) << "normals are handed over normalised";
  EXPECT_TRUE(mesh->visible);

  preview->redrawPhantom();
  EXPECT_EQ(requestsOf(TessellationRequest::Create) + requestsOf(TessellationRequest::CreateText), created);
  EXPECT_EQ(requestsOf(TessellationRequest::Delete), 0u);

  // A new item replaces the old one: one creation, one deletion in one request.
  result->polys = {line(0x445566)};
  preview->redrawPhantom();
  // Creations so far: the grid, the first line and its replacement. The text is counted under
  // CreateText.
  EXPECT_EQ(requestsOf(TessellationRequest::Create), 3u);
  EXPECT_EQ(requestsOf(TessellationRequest::Delete), 1u);
  EXPECT_EQ(preview->phantoms().size(), 3u);

  preview->clearPhantom();
  EXPECT_TRUE(preview->isEmpty());
  EXPECT_TRUE(manager->objects().empty());
}

TEST_F(RenderTest, TextsAloneAreDrawnHidden) {
  auto text = std::make_shared<ocm3D::TextData3D>();
  text->text = L"only text";
  result->texts = {text};
  auto preview = render();
  preview->redrawPhantom();
  ASSERT_EQ(preview->phantoms().size(), 1u);
  EXPECT_FALSE(manager->state(*preview->phantoms().begin())->visible);
  EXPECT_EQ(manager->state(*preview->phantoms().begin())->fontName, L"Microsoft Sans Serif");
}

TEST_F(RenderTest, AnalysisLinesTakeTheirKeysColourAndTheHeavyPlacesWeigh) {
  result->grids = {triangle(0x112233)};
  // Keys 2, 7 and 0 are out of order and one is outside the colour list, so the expected colours
  // can only come from a lookup by key, not from the line's position.
  result->lines = {{2, {{0, 0, 0}, {1, 0, 0}}}, {7, {{0, 1, 0}, {1, 1, 0}}}, {0, {{0, 2, 0}, {1, 2, 0}}}};
  // Place 0 is the first line, whose key is 2, and it gets width 6. The third line has key 0 but
  // keeps width 1. Place 99 is beyond the three lines and is ignored.
  result->heavy = {0, 99};
  auto preview = render();
  EXPECT_TRUE(preview->redrawAnalysisMesh(ocm3D::atDrape));
  const TessellationState* mesh = nullptr;
  // The analysis mesh is not listed among the phantoms, so it is found as the host object whose id
  // is missing there. The pointer is read again after later redraws, which relies on the mesh
  // being updated in place and not created anew.
  for (const TessellationState* s : manager->objects())
    if (!preview->phantoms().count(s->id)) mesh = s;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->colors, (std::vector<COLORREF>{0x0000FF, 0x808080, 0xFF0000}))
      << "a key outside the colour list gets the fallback colour";
  EXPECT_EQ(mesh->widths, (std::vector<double>{6, 1, 1}));

  preview->setAnalysisMeshColor({1, 2, 3, 4});
  preview->redrawAnalysisMesh(ocm3D::atDrape);
  EXPECT_TRUE(mesh->colors.empty()) << "four colours or fewer: the lines take the object's colour";

  // With no lines the redraw reports false and empties the mesh but keeps its object. Asking to
  // show the analysis then leaves that empty mesh hidden, while the model's own phantom stays
  // visible.
  result->lines.clear();
  EXPECT_FALSE(preview->redrawAnalysisMesh(ocm3D::atDeviation));
  EXPECT_TRUE(mesh->polygons.empty());
  preview->setAnalysisVisible(true);
  EXPECT_FALSE(mesh->visible);
  EXPECT_TRUE(manager->state(*preview->phantoms().begin())->visible);
}

TEST_F(RenderTest, HighlightingRecolouringAndAHostWithoutAManager) {
  result->grids = {triangle(0x112233)};
  auto preview = render();
  preview->redrawPhantom();
  int id = *preview->phantoms().begin();
  COLORREF choose2 = session.app().systemSettings().GetEditColor(zmECChooseObject2);
  preview->highlightFace(static_cast<std::uint32_t>(id));
  EXPECT_EQ(manager->state(id)->color, choose2);
  EXPECT_EQ(manager->state(id)->widths, (std::vector<double>{5}));
  // Applied on top of the face highlight with no reset between them: the later colour replaces the
  // earlier one.
  preview->highlight(std::list<int>{id}, zmECChooseObject1, 2);
  EXPECT_EQ(manager->state(id)->color, session.app().systemSettings().GetEditColor(zmECChooseObject1));

  // The last of the six factors is the emission, 0.6; all six differ, so a mix-up in their order
  // would show.
  AdvColor own{0x00AB00, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  preview->setAllPhantomColors(false, own);
  EXPECT_EQ(manager->state(id)->color, 0x00AB00u);
  EXPECT_DOUBLE_EQ(manager->state(id)->lighting.emission, 0.6);

  document->setExtensionEnabled(IExternalTessellationManager::IID, false);
  auto without = render();
  EXPECT_FALSE(without->redrawPhantom());
  // Taken after the failed redraw, so that only what clearPhantom adds to the journal is measured.
  std::size_t journalled = session.journal().size();
  without->clearPhantom();
  EXPECT_EQ(session.journal().size(), journalled) << "nothing to clear, nothing refreshed";
}

TEST_F(RenderTest, AProcessGoneWithoutClearingItsPreviewLeavesNoPhantoms) {
  makeLayup(L"Skin", 1);
  Run run = load();
  struct Preview : CompositeProcessBase {
    using CompositeProcessBase::CompositeProcessBase;
    int contextMenuState(int, bool&, int&, std::wstring&) const override { return 0; }
    vzx22::CommandResult endExecute() override { return vzx22::Cancel; }
    std::wstring getProcessName() const override { return L"Preview"; }
    void restart() override {}
    void resetState() override {}
    int getHelpID() const override { return 3; }
    // Hands the preview to the base class's member, which is what keeps it alive once the caller's
    // pointer is gone.
    void show(RenderPhantomPtr render) { m_visualData = std::move(render); }
  };
  result->grids = {triangle(0x112233)};
  {
    auto process = std::make_shared<Preview>(run.manager);
    auto preview = std::static_pointer_cast<IRenderAnalysisPhantom>(render());
    preview->redrawPhantom();
    process->show(preview);
    // Proves that something was drawn, without which the empty check after the block would mean
    // nothing.
    EXPECT_FALSE(manager->objects().empty());
  }
  // At the end of the block the local `preview` pointer goes first and the process after it,
  // releasing the last reference. Nobody called clearPhantom, so the objects must go with their
  // owner.
  EXPECT_TRUE(manager->objects().empty());
}
