// The contour and reference-points exports driven as the host drives them
// (commands 8 and 13, picks, panel values, Enter), their files compared with
// the text they must hold and checked by xmllint, and the preview of what
// the contour export will write.
#include "ExportFixture.h"

#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "PlyToXmlProcess.h"
#include "PointsToXmlProcess.h"
#include "preview_editor.h"
#include "res/ResourceIds.h"
#include "xml_saver.h"

#include <pugixml.hpp>

#include <regex>

using namespace zmapi;

namespace {

class XmlExportTest : public ExportFixture {
protected:
  static std::shared_ptr<vcm3D::PlyToXmlProcess> plyExport() {
    return std::dynamic_pointer_cast<vcm3D::PlyToXmlProcess>(running());
  }
  static std::shared_ptr<vcm3D::PointsToXmlProcess> pointsExport() {
    return std::dynamic_pointer_cast<vcm3D::PointsToXmlProcess>(running());
  }
  // The elements of a contour file: name attribute, step, and the Z of its
  // origin point.
  static std::vector<std::string> summary(const fs::path& file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file.c_str()));
    std::vector<std::string> lines;
    for (const pugi::xpath_node& n : doc.select_nodes("/Root/Document/ApplicationData/Ply")) {
      pugi::xml_node e = n.node();
      lines.push_back(std::string(e.attribute("name").value()) + " step " + e.child_value("Step") + " z " +
                      e.child("ObjectData").child("Origin").child("Polydata").child("Point").child_value("Z"));
    }
    return lines;
  }
};

// ---------------------------------------------------------------- points

const char* const kPointsFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
	<FileDetails>
		<RootVersion>13</RootVersion>
		<BuildNumber>25.0.0.0</BuildNumber>
		<ExportDateTime>2026-01-02T03:04:05</ExportDateTime>
	</FileDetails>
	<Document name="" type="hpx">
		<FileName />
		<Unit>
			<Length>mm</Length>
			<Mass>g</Mass>
			<Weight>g</Weight>
			<Force>N</Force>
			<Temperature>C</Temperature>
			<Time>s</Time>
			<Angle>deg</Angle>
		</Unit>
		<ApplicationData name="Zenmar-composite">
			<ApplicationReference>
				<Name>Zenmar-composite</Name>
				<MajorVersion>1</MajorVersion>
				<MinorVersion>0</MinorVersion>
			</ApplicationReference>
			<ReferencePoints>
				<Point>
					<X>20.000000</X>
					<Y>30.000000</Y>
					<Z>40.000000</Z>
				</Point>
				<Point>
					<X>20.000000</X>
					<Y>30.000000</Y>
					<Z>0.000000</Z>
				</Point>
			</ReferencePoints>
		</ApplicationData>
	</Document>
</Root>
)";

TEST_F(XmlExportTest, PointsAreWrittenInPickingOrderAndASecondPickTakesOneOut) {
  run(13);
  ASSERT_TRUE(pointsExport());
  EXPECT_TRUE(session.pick(L"Above"));
  EXPECT_FALSE(session.pick(L"Cut A"));  // no point: refused
  EXPECT_TRUE(session.pick(L"Start"));
  EXPECT_FALSE(session.pick(L"Cut B"));
  EXPECT_EQ(pointsExport()->getPointRefs().size(), 2u);
  EXPECT_FALSE(pointsExport()->getEnterEnable());  // no folder yet
  ASSERT_TRUE(session.setControl(kFolder, folder()));
  EXPECT_TRUE(pointsExport()->getEnterEnable());
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
  ASSERT_TRUE(session.enter());
  const fs::path file = out / "Part.xml";
  EXPECT_EQ(readFile(file), kPointsFile);
  EXPECT_TRUE(xmllintAccepts(file));

  // Picking the same point twice leaves it out; without points Enter stays off.
  run(13);
  ASSERT_TRUE(session.setControl(kFolder, folder()));
  session.pick(L"Start");
  session.pick(L"Start");
  EXPECT_TRUE(pointsExport()->getPointRefs().empty());
  EXPECT_FALSE(pointsExport()->getEnterEnable());
}

TEST_F(XmlExportTest, PointsFileNamesStayInTheChosenFolder) {
  // The document's name and a typed name are cleaned as the ply export's are.
  const std::pair<std::wstring, std::string> cases[] = {
      {L"../up", ".._up.xml"}, {L"a/b:c", "a_b_c.xml"}, {L" .. ", "points.xml"}};
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(zmapi::utf8(typed));
    run(13);
    session.pick(L"Start");
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
    ASSERT_TRUE(session.setControl(kFileName, typed));
    ASSERT_TRUE(session.enter());
    EXPECT_TRUE(fs::exists(out / expected));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
  EXPECT_FALSE(fs::exists(out.parent_path() / "up.xml"));
}

// ---------------------------------------------------------------- contour writer

// The writer's element for a given option set and border, as text.
std::string elementText(PlyToXmlOptions options, const std::vector<MbCartPoint3D>& points,
                        const std::vector<MbVector3D>& normals, const MbVector3D& direction,
                        std::vector<std::wstring>* skipped = nullptr) {
  auto selection = vcm3D::createCompositeSelection(nullptr);
  vcm3D::ImpVisualCompositeEditorPtr editor;
  vcm3D::edge_saver::ImpSavePliesEdgeXml saver(L"", *selection, editor, options, MbMatrix3D(), false);
  pugi::xml_document doc;
  pugi::xml_node parent = doc.append_child("ApplicationData");
  vcm3D::MarkerInfo marker{{MbCartPoint3D(1, 2, 3)}, {MbVector3D(0, 0, 1)}, true};
  saver.AppendElementNode(ocm3D::SingleModelType::Ply, parent, 2, points, normals, L"P001 Skin", L"Skin", L"P001",
                          MbCartPoint3D(0, 0, 0), direction, {marker}, {});
  if (skipped) *skipped = saver.getSkipped();
  std::ostringstream text;
  doc.save(text, "\t", pugi::format_indent | pugi::format_no_declaration);
  return text.str();
}

TEST_F(XmlExportTest, ContourElementsFollowTheOptions) {
  const std::vector<MbCartPoint3D> points{{-0.0000001, 1234.5, 0}};
  const std::vector<MbVector3D> normals{{0, 0, 1}};
  PlyToXmlOptions all;
  EXPECT_EQ(elementText(all, points, normals, MbVector3D(0, 2, 0)), R"(<ApplicationData>
	<Ply name="P001 Skin">
		<Name type="FixedString">P001 Skin</Name>
		<Sequence type="FixedString">A</Sequence>
		<Step type="Real">2</Step>
		<ObjectData>
			<Boundary type="ii">
				<Polydata>
					<Point>
						<X>-0.000000</X>
						<Y>1234.500000</Y>
						<Z>0.000000</Z>
						<Normal>
							<I>0.000000</I>
							<J>0.000000</J>
							<K>1.000000</K>
						</Normal>
					</Point>
				</Polydata>
			</Boundary>
			<Direction>
				<Polydata closed="false">
					<Point>
						<X>0.000000</X>
						<Y>0.000000</Y>
						<Z>0.000000</Z>
					</Point>
					<Point>
						<X>0.000000</X>
						<Y>10.000000</Y>
						<Z>0.000000</Z>
					</Point>
				</Polydata>
			</Direction>
			<Marker>
				<Polydata closed="true">
					<Point>
						<X>1.000000</X>
						<Y>2.000000</Y>
						<Z>3.000000</Z>
						<Normal>
							<I>0.000000</I>
							<J>0.000000</J>
							<K>1.000000</K>
						</Normal>
					</Point>
				</Polydata>
			</Marker>
			<Origin>
				<Polydata closed="false">
					<Point>
						<X>0.000000</X>
						<Y>0.000000</Y>
						<Z>0.000000</Z>
					</Point>
				</Polydata>
			</Origin>
		</ObjectData>
	</Ply>
</ApplicationData>
)");

  // Points off: an empty Polydata. Normals off: the border loses its
  // normals, the marker keeps its own. Labels by designation or name alone.
  PlyToXmlOptions lean;
  lean.Points = 0;
  lean.Name = 0;
  lean.FiberDir = lean.OriginPoint = 0;
  const std::string noPoints = elementText(lean, points, normals, MbVector3D(1, 0, 0));
  EXPECT_NE(noPoints.find("<Ply name=\"P001\">"), std::string::npos);
  EXPECT_NE(noPoints.find("<Polydata />"), std::string::npos);
  EXPECT_EQ(noPoints.find("<Direction>"), std::string::npos);
  lean.Points = 1;
  lean.Normals = 0;
  lean.Id = 0;
  lean.Name = 1;
  const std::string noNormals = elementText(lean, points, normals, MbVector3D(1, 0, 0));
  EXPECT_NE(noNormals.find("<Ply name=\"Skin\">"), std::string::npos);
  EXPECT_EQ(std::count(noNormals.begin(), noNormals.end(), 'K'), 2) << noNormals;  // the marker's <K>...</K>

  // A border whose normals do not match its points is left out and reported.
  std::vector<std::wstring> skipped;
  EXPECT_EQ(elementText(all, points, {}, MbVector3D(1, 0, 0), &skipped), "<ApplicationData />\n");
  EXPECT_EQ(skipped, std::vector<std::wstring>{L"P001 Skin"});
}

// ---------------------------------------------------------------- contour export

TEST_F(XmlExportTest, PliesAreExportedWithTheirStepsAndOffsetsGrowingOverTheLayups) {
  start(8, {0, 2});
  ASSERT_TRUE(plyExport());
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
  // The Spar layup too: its first ply lies on the plies exported before it.
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  ASSERT_TRUE(session.checkRow(kPlies, 3, true));
  ASSERT_TRUE(session.enter());
  // Two layups chosen: the file is named after the part, here the fallback.
  const fs::path file = out / "plies.xml";
  ASSERT_TRUE(fs::exists(file)) << fs::directory_iterator(out)->path();
  EXPECT_TRUE(xmllintAccepts(file));
  EXPECT_EQ(summary(file), (std::vector<std::string>{"P001 Ply 1 step 0 z 0.000000", "P003 Ply 3 step 2 z 0.250000",
                                                     "P004 Ply 4 step 0 z 0.500000"}));
  pugi::xml_document doc;
  doc.load_file(file.c_str());
  EXPECT_STREQ(doc.select_node("//LaserProjection/IncludeNormals").node().child_value(), "True");
  EXPECT_TRUE(entries(Kind::Balloon).empty());
}

TEST_F(XmlExportTest, TheSamplingDensityLaysTheBorderOnTheRoll) {
  // P001 runs from the flat face up the roll (radius 50): the denser the
  // sampling, the more border points, each on the skin.
  constexpr int kDensity = 10903;
  auto boundary = [&](const wchar_t* density) {
    start(8, {0});
    EXPECT_TRUE(session.setControl(kFormat, LoadString(10512)));
    EXPECT_TRUE(session.setControl(kFileName, std::wstring(L"density ") + density));
    session.setControl(kDensity, density);
    EXPECT_TRUE(session.enter());
    session.escape();
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((out / (std::string("density ") + zmapi::utf8(density) + ".xml")).c_str()));
    std::vector<MbCartPoint3D> points;
    for (const pugi::xpath_node& n : doc.select_nodes("//Ply/ObjectData/Boundary/Polydata/Point")) {
      const pugi::xml_node p = n.node();
      points.emplace_back(std::stod(p.child_value("X")), std::stod(p.child_value("Y")), std::stod(p.child_value("Z")));
    }
    return points;
  };
  const std::vector<MbCartPoint3D> sparse = boundary(L"0"), dense = boundary(L"10");
  ASSERT_FALSE(sparse.empty());
  EXPECT_GT(dense.size(), sparse.size());
  // Every point of the dense border lies on the flat face or within 0.1 mm
  // of the roll's surface.
  for (const MbCartPoint3D& p : dense) {
    const bool flat = std::abs(p.z) < 1e-6 && p.y <= 100 + 1e-6;
    const double fromAxis = std::hypot(p.y - 100, p.z - 50);
    EXPECT_TRUE(flat || std::abs(fromAxis - 50) < 0.1) << p.x << " " << p.y << " " << p.z;
  }
}

TEST_F(XmlExportTest, DeclinedOverwriteAndUnwritableTargetsLeaveFilesAsTheyWere) {
  // One layup chosen: the file is named after it.
  const fs::path file = out / "Wing.xml";
  std::ofstream(file) << "older";
  start(8, {0});
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
  host::dialogs().queueMessage(zmButtonNo);
  ASSERT_TRUE(session.enter());
  EXPECT_EQ(readFile(file), "older");
  ASSERT_EQ(entries(Kind::Message).size(), 1u);
  EXPECT_EQ(entries(Kind::Message)[0].detail, L"answered No");
  EXPECT_TRUE(balloons().empty());

  // A folder in the place of the file: it cannot be written, and says why;
  // no temporary file stays beside it.
  fs::remove(file);
  fs::create_directory(file);
  start(8, {0});
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
  ASSERT_TRUE(session.enter());
  ASSERT_EQ(balloons().size(), 1u);
  EXPECT_EQ(balloons()[0].text, fmt::format(fmt::runtime(LoadString(IDS_EXPORT_WRITE_ERROR)),
                                            file.wstring() + L" (replacing the file: it is a folder)"));
  EXPECT_TRUE(fs::is_empty(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------- preview

TEST_F(XmlExportTest, ThePreviewShowsWhatTheExportWrites) {
  start(8, {0, 1});
  auto preview = plyExport()->previewEditor();
  ASSERT_TRUE(preview);
  auto labels = [&] {
    std::vector<std::wstring> texts;
    std::vector<SPtr<ocm3D::TextData3D>> found;
    preview->updateModel(0.1);
    preview->getTexts(found);
    for (const auto& t : found) texts.push_back(fmt::format(L"{} z {:.2f}", t->text, t->location.z));
    return texts;
  };
  // The selection reaches the preview at once; the labels sit at the
  // export's offsets (the first ply on the tool).
  EXPECT_EQ(labels(), (std::vector<std::wstring>{L" P001 Ply 1 z 0.00", L" P002 Ply 2 z 0.25"}));
  // Both chosen layups stay shown, the second's ply on the plies before it
  // as the file has it. (Before, each layup was shown from the tool, P004
  // at 0 where the file writes it at 0.5.)
  ASSERT_TRUE(session.checkRow(kLayups, 1, true));
  ASSERT_TRUE(session.checkRow(kPlies, 3, true));
  EXPECT_EQ(labels(),
            (std::vector<std::wstring>{L" P001 Ply 1 z 0.00", L" P002 Ply 2 z 0.25", L" P004 Ply 4 z 0.50"}));

  // Unchecking every content row and pressing Preview removes it; one row back
  // and Preview shows it again.
  constexpr int kContents = 10500, kPreview = 10895;
  const int rows = control<IPropertyEditList>(kContents)->GetRowCount();
  for (int r = 0; r < rows; ++r) ASSERT_TRUE(session.checkRow(kContents, r, false));
  session.controlCommand(kPreview, 0);
  EXPECT_FALSE(running()->getVisualData());
  ASSERT_TRUE(session.checkRow(kContents, 0, true));
  session.controlCommand(kPreview, 0);
  EXPECT_TRUE(running()->getVisualData());
}

}  // namespace

TEST_F(XmlExportTest, ContoursAndPointsAreWrittenInTheUsersCurrentCoordinateSystem) {
  // The current system: origin (100, 50, 10), x along the part's y, z along
  // its z, so y runs along -x. A point p of the part is written as
  // (p.y - 50, 100 - p.x, p.z - 10), a normal n as (n.y, -n.x, n.z).
  IModelObjectPtr lcs = modelbuilder::addObject(part, o3d_localCS, L"Jig");
  entity(lcs)->setGeometry({nullptr, nullptr, std::nullopt,
                            MbPlacement3D(MbCartPoint3D(100, 50, 10), MbVector3D(0, 0, 1), MbVector3D(0, 1, 0))});
  struct Point {
    double x, y, z;
    std::optional<MbVector3D> normal;
  };
  auto pointsOf = [](const fs::path& file) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(file.c_str())) << file;
    std::vector<Point> points;
    for (const pugi::xpath_node& n : doc.select_nodes("//Point")) {
      pugi::xml_node p = n.node();
      Point point{std::stod(p.child_value("X")), std::stod(p.child_value("Y")), std::stod(p.child_value("Z")), {}};
      if (pugi::xml_node normal = p.child("Normal"))
        point.normal = MbVector3D(std::stod(normal.child_value("I")), std::stod(normal.child_value("J")),
                                  std::stod(normal.child_value("K")));
      points.push_back(point);
    }
    return points;
  };
  auto exportContour = [&](const std::wstring& name) {
    start(8, {0});
    ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
    ASSERT_TRUE(session.setControl(kFileName, name));
    ASSERT_TRUE(session.enter());
  };
  exportContour(L"part");
  document->setCurrentLCS(entity(lcs)->id());
  exportContour(L"jig");
  const std::vector<Point> inPart = pointsOf(out / "part.xml"), inJig = pointsOf(out / "jig.xml");
  ASSERT_GT(inPart.size(), 4u);
  ASSERT_EQ(inJig.size(), inPart.size());
  for (std::size_t k = 0; k < inPart.size(); ++k) {
    const Point &p = inPart[k], &q = inJig[k];
    EXPECT_NEAR(q.x, p.y - 50, 2e-6);
    EXPECT_NEAR(q.y, 100 - p.x, 2e-6);
    EXPECT_NEAR(q.z, p.z - 10, 2e-6);
    ASSERT_EQ(q.normal.has_value(), p.normal.has_value());
    if (!p.normal) continue;
    EXPECT_NEAR(q.normal->x, p.normal->y, 2e-6);
    EXPECT_NEAR(q.normal->y, -p.normal->x, 2e-6);
    EXPECT_NEAR(q.normal->z, p.normal->z, 2e-6);
  }

  // The reference point at (20, 30, 0), and the part's own system again once
  // the current one is deleted.
  const unsigned lcsId = entity(lcs)->id();
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted);
    if (deleted) document->remove(lcsId);
    run(13);
    ASSERT_TRUE(session.pick(L"Start"));
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    ASSERT_TRUE(session.setControl(kFormat, LoadString(10512)));
    if (fs::exists(out / "Part.xml")) host::dialogs().queueMessage(zmButtonYes);
    ASSERT_TRUE(session.enter());
    const std::vector<Point> reference = pointsOf(out / "Part.xml");
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_EQ(MbCartPoint3D(reference[0].x, reference[0].y, reference[0].z),
              deleted ? MbCartPoint3D(20, 30, 0) : MbCartPoint3D(-20, 80, -10));
  }
}
