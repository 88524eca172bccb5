// The projector formats: every style sheet of the module applied by the
// module's XSLT library gives what xsltproc gives for the same sheet and
// input, calibration files are checked against their format and put in
// front of the projector file, and a missing library is reported.
#include "ExportFixture.h"

#include "ModuleLibrary.h"
#include "PlyToXmlProcess.h"
#include "res/ResourceIds.h"

using namespace zmapi;

namespace {

constexpr int kCalibration = 10889, kSelectFile = 10892;

class ProjectorTest : public ExportFixture {
protected:
  // Exports the first two plies of the Wing layup in the format of list
  // row `text` under the file name `name`.
  void exportPlies(int text, const std::wstring& name) {
    start(8, {0, 1});
    ASSERT_TRUE(session.setControl(kFormat, LoadString(text)));
    ASSERT_TRUE(session.setControl(kFileName, name));
    ASSERT_TRUE(session.enter());
  }
  void exportPoints(int text, const std::wstring& name) {
    run(13);
    session.pick(L"Start");
    session.pick(L"Above");
    ASSERT_TRUE(session.setControl(kFolder, folder()));
    ASSERT_TRUE(session.setControl(kFormat, LoadString(text)));
    ASSERT_TRUE(session.setControl(kFileName, name));
    ASSERT_TRUE(session.enter());
  }
  void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

struct Format {
  int text;                // the row of the format list
  const char* sheet;       // the module's style sheet
  const char* file;        // what the export writes for the name "out"
};

TEST_F(ProjectorTest, EveryLaserFormatIsWhatXsltprocMakesOfTheContourFile) {
  exportPlies(10512, L"contour");
  const fs::path contour = out / "contour.xml";
  ASSERT_TRUE(fs::exists(contour));
  const Format formats[] = {
      {10514, "lpt_laser_format.xsl", "out.xml"},         {10513, "lap_laser_format.xsl", "out.lpd"},
      {10533, "ag_laser_format.xsl", "out.dat"},          {10532, "sl_laser_format.xsl", "out.sl"},
      {10695, "virtek_laser_format.xsl", "out.dat"},      {10694, "virtek_v4.2_laser_format.xsl", "out.ply"},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.sheet);
    host::dialogs().queueMessage(zmButtonYes);  // the two ".dat" formats share a name
    exportPlies(f.text, L"out");
    const std::optional<std::string> expected = xsltproc(styleSheet(f.sheet), contour);
    ASSERT_TRUE(expected.has_value());
    EXPECT_GT(expected->size(), 200u);
    EXPECT_EQ(readFile(out / f.file), *expected);
    fs::remove(out / f.file);
  }
  // The temporary contour files are gone: only the contour export is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
  EXPECT_TRUE(balloons().empty());
}

TEST_F(ProjectorTest, EveryCalibrationFormatIsWhatXsltprocMakesOfThePointsFile) {
  exportPoints(10512, L"points");
  const fs::path points = out / "points.xml";
  ASSERT_TRUE(fs::exists(points));
  const Format formats[] = {
      {10535, "lpt_calibration_format.xsl", "Partlpt.cal"},
      {10534, "lap_calibration_format.xsl", "Partlpd.cal"},
      {10536, "sl_calibration_format.xsl", "Partsl.cal"},
      {10696, "virtek_calibration_format.xsl", "Partvir.cal"},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.sheet);
    // A name with a dot: what follows it gives way to the suffix.
    exportPoints(f.text, L"Part.a");
    const std::optional<std::string> expected = xsltproc(styleSheet(f.sheet), points);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(readFile(out / f.file), *expected);
  }
  // A calibration file made by the points export fits its ply format.
  EXPECT_TRUE(vcm3D::PlyToXmlProcess::is_calibration_file(zmapi::wide((out / "Partsl.cal").string()), format_SL_LASER));
  EXPECT_TRUE(vcm3D::PlyToXmlProcess::is_calibration_file(zmapi::wide((out / "Partlpd.cal").string()), format_LAP));
  EXPECT_TRUE(vcm3D::PlyToXmlProcess::is_calibration_file(zmapi::wide((out / "Partlpt.cal").string()), format_LPT));
}

TEST_F(ProjectorTest, CalibrationFilesAreCheckedAgainstTheirFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    FileFormats format;
    bool valid;
  };
  const Case cases[] = {
      {"two records", "2\n1 2 3\n4 5 6\n", format_SL_LASER, true},
      {"last number not ended", "2\n1 2 3\n4 5 6", format_SL_LASER, false},
      {"Windows line ends", "2\r\n1 2 3\r\n4 5 6\r\n", format_VIRTEK, true},
      {"count of 0", "0\n", format_VIRTEK_4, false},
      {"count not a number", "x\n1 2 3\n", format_SL_LASER, false},
      {"two spaces make an empty token", "1\n1  2\n", format_SL_LASER, true},
      {"LAP records", "2\nT1 1 0 0 0\nT2 2 1 1 1\n", format_LAP, true},
      {"LAP records of four tokens", "2\nT1 1 0 0\nT2 2 1 1\n", format_LAP, false},
      {"empty", "", format_SL_LASER, false},
      {"XML for LPT", "<targets/>", format_LPT, true},
      {"broken XML for the guide", "<targets>", format_LASERGUIDE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = out / "calibration";
    writeFile(file, c.bytes);
    EXPECT_EQ(vcm3D::PlyToXmlProcess::is_calibration_file(zmapi::wide(file.string()), c.format), c.valid);
  }
  EXPECT_FALSE(vcm3D::PlyToXmlProcess::is_calibration_file(zmapi::wide((out / "missing").string()), format_LAP));
}

TEST_F(ProjectorTest, ACalibrationFileGoesInFrontOfTheProjectorFile) {
  // Text: the calibration's bytes, then the projector file's.
  const fs::path text = out / "targets.txt";
  writeFile(text, "1\n1 2 3\n");
  start(8, {0});
  session.app().queueFileChoice(zmapi::wide(text.string()));
  ASSERT_TRUE(session.controlCommand(kCalibration, kSelectFile));
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10532)));
  ASSERT_TRUE(session.enter());
  const std::string sl = readFile(out / "Wing.sl");
  EXPECT_TRUE(sl.starts_with("1\n1 2 3\nPART P001 Ply 1\n")) << sl.substr(0, 80);

  // XML: the calibration's root becomes the first element of the output's,
  // so the file stays one well-formed document.
  const fs::path xml = out / "targets.xml";
  writeFile(xml, "<?xml version=\"1.0\"?>\n<Targets><T x=\"1\"/></Targets>\n");
  start(8, {0});
  session.app().queueFileChoice(zmapi::wide(xml.string()));
  ASSERT_TRUE(session.controlCommand(kCalibration, kSelectFile));
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10514)));
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(xmllintAccepts(out / "Wing.xml"));
  pugi::xml_document merged;
  ASSERT_TRUE(merged.load_file((out / "Wing.xml").c_str()));
  EXPECT_STREQ(merged.document_element().name(), "LPTProject");
  EXPECT_STREQ(merged.document_element().first_child().name(), "Targets");
  EXPECT_TRUE(entries(Kind::Message).empty());

  // A calibration that does not fit the format: the warning, and the
  // projector file as the style sheet made it.
  start(8, {0});
  session.app().queueFileChoice(zmapi::wide(xml.string()));
  ASSERT_TRUE(session.controlCommand(kCalibration, kSelectFile));
  ASSERT_TRUE(session.setControl(kFormat, LoadString(10695)));
  ASSERT_TRUE(session.enter());
  ASSERT_EQ(entries(Kind::Message).size(), 1u);
  EXPECT_EQ(entries(Kind::Message)[0].text, LoadString(IDS_ADD_POINTS_MSG));
  EXPECT_TRUE(readFile(out / "Wing.dat").starts_with("#PLY 0 P001 Ply 1\n"));
}

// An XML projector file keeps every byte it was written with (its
// declaration with its encoding, its indentation): the calibration's root
// goes in after the start tag of the output's, on a line of its own at the
// indentation of the root's first child, and nothing else changes.
TEST_F(ProjectorTest, AnXmlProjectorFileKeepsItsOwnBytesAroundTheCalibration) {
  const std::string targets = "<Targets><T x=\"1\" name=\"Zielpunkt \xc3\xa4\"/></Targets>";
  const fs::path calibration = out / "targets.xml";
  writeFile(calibration, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + targets + "\n");
  const struct {
    int text;           // the row of the format list
    const char* ending;  // of the file it writes
  } formats[] = {{10514, ".xml"}, {10533, ".dat"}, {10512, ".xml"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.text);
    for (const bool withCalibration : {false, true}) {
      start(8, {0});
      if (withCalibration) {
        session.app().queueFileChoice(zmapi::wide(calibration.string()));
        ASSERT_TRUE(session.controlCommand(kCalibration, kSelectFile));
      }
      ASSERT_TRUE(session.setControl(kFormat, LoadString(f.text)));
      ASSERT_TRUE(session.setControl(kFileName, (withCalibration ? L"merged" : L"plain") + std::to_wstring(f.text)));
      ASSERT_TRUE(session.enter());
    }
    const std::string name = std::to_string(f.text) + f.ending;
    const std::string plain = readFile(out / ("plain" + name)), merged = readFile(out / ("merged" + name));
    // Past the declaration, the root's start tag and the line break and
    // indentation after it.
    std::size_t root = plain.find('<');
    while (root != std::string::npos && (plain[root + 1] == '?' || plain[root + 1] == '!'))
      root = plain.find('<', root + 1);
    ASSERT_NE(root, std::string::npos) << plain;
    const std::size_t tagEnd = plain.find('>', root) + 1;
    const std::size_t first = plain.find_first_not_of(" \t\r\n", tagEnd);
    ASSERT_NE(plain.find('\n', tagEnd), std::string::npos);
    ASSERT_LT(plain.find('\n', tagEnd), first) << "the outputs are written a line an element";
    const std::string indentation = plain.substr(tagEnd, first - tagEnd);
    EXPECT_TRUE(merged == plain.substr(0, first) + targets + indentation + plain.substr(first))
        << merged.substr(0, 300);
    EXPECT_TRUE(xmllintAccepts(out / ("merged" + name)));
  }
  // The contour file indents by tabs, the style sheets by spaces.
  const std::string contour = readFile(out / "merged10512.xml"), lpt = readFile(out / "merged10514.xml");
  EXPECT_TRUE(contour.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n\t<Targets>")) << contour;
  EXPECT_TRUE(lpt.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LPTProject ")) << lpt;
  EXPECT_NE(lpt.find(">\n  <Targets>"), std::string::npos) << lpt;
  EXPECT_TRUE(entries(Kind::Message).empty());
}

// Outputs of other shapes and encodings: each byte of the output kept, the
// calibration spelled in the output's encoding, or refused (the output as
// it was) where that encoding cannot spell it.
TEST_F(ProjectorTest, TheCalibrationIsSpelledInTheOutputsOwnEncoding) {
  auto utf16le = [](std::string_view ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const std::string bom = "\xff\xfe";
  const std::string ascii = "<Targets><T x=\"1\"/></Targets>", umlaut = "<Targets><T n=\"\xc3\xa4\"/></Targets>";
  const struct {
    const char* what;
    std::string calibration, output, merged;  // merged empty: refused
  } cases[] = {
      {"UTF-16 with its byte order mark, Windows line ends", ascii,
       bom + utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Job>\r\n  <P/>\r\n</Job>\r\n"),
       bom + utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Job>\r\n  " + ascii + "\r\n  <P/>\r\n</Job>\r\n")},
      {"a '>' in a comment, the document type and an attribute; a root closed in its start tag", ascii,
       "<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE Job [<!ENTITY e \"x>y\">]>\n<Job id=\"a>b\" />\n",
       "<?xml version=\"1.0\"?>\n<!-- a > b -->\n<!DOCTYPE Job [<!ENTITY e \"x>y\">]>\n<Job id=\"a>b\" >" + ascii +
           "</Job>\n"},
      {"one line", ascii, "<Job><P/></Job>", "<Job>" + ascii + "<P/></Job>"},
      {"Latin-1", umlaut, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Job>\n\t<P n=\"\xe9\"/>\n</Job>\n",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Job>\n\t<Targets><T n=\"\xe4\"/></Targets>\n\t<P n=\"\xe9\"/>\n</Job>\n"},
      {"an 8-bit encoding that is not read", umlaut,
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Job>\n\t<P n=\"\xe9\"/>\n</Job>\n", ""},
      {"the same with ASCII", ascii, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Job>\n\t<P n=\"\xe9\"/>\n</Job>\n",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Job>\n\t" + ascii + "\n\t<P n=\"\xe9\"/>\n</Job>\n"},
  };
  const fs::path calibration = out / "calibration.xml", output = out / "output.xml";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(calibration, c.calibration);
    writeFile(output, c.output);
    EXPECT_EQ(vcm3D::PlyToXmlProcess::addCalibrationFile(zmapi::wide(calibration.string()),
                                                         zmapi::wide(output.string()), format_LPT),
              !c.merged.empty());
    EXPECT_EQ(readFile(output), c.merged.empty() ? c.output : c.merged);
  }
}

// A style sheet that makes no projector file says why in the balloon, in
// the XSLT processor's words: one that does not compile, and one that
// recurses without end, which is stopped. No file is left.
TEST_F(ProjectorTest, AStyleSheetThatFailsSaysWhyInTheBalloon) {
  const fs::path apps = out / "apps";
  fs::create_directories(apps / "Torvela");
  const std::wstring shipped = ZenmarAppl::GetSystemPath(zmApplications);
  session.app().setApplicationsFolder(zmapi::wide(apps.string()));
  const std::string head = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)x";
  const struct {
    std::string sheet;
    const wchar_t* reason;
  } cases[] = {
      {head + R"x(<xsl:template match="/"><xsl:value-of select="count((("/></xsl:template></xsl:stylesheet>)x",
       L"could not compile select expression 'count((('"},
      {head + R"x(<xsl:template match="/"><xsl:call-template name="r"/></xsl:template>
<xsl:template name="r"><xsl:call-template name="r"/></xsl:template></xsl:stylesheet>)x",
       L"A potential infinite template recursion was detected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(zmapi::utf8(c.reason));
    writeFile(apps / "Torvela" / "lpt_laser_format.xsl", c.sheet);
    session.journal().clear();
    exportPlies(10514, L"out");
    ASSERT_EQ(balloons().size(), 1u);
    const std::wstring said = balloons()[0].text;
    const std::wstring made = fmt::format(fmt::runtime(LoadString(IDS_EXPORT_TRANSFORM_ERROR)), folder() + L"/out.xml");
    EXPECT_EQ(said.rfind(made + L" ", 0), 0u) << zmapi::utf8(said);
    EXPECT_NE(said.find(c.reason), std::wstring::npos) << zmapi::utf8(said);
    EXPECT_FALSE(fs::exists(out / "out.xml"));
  }
  session.app().setApplicationsFolder(shipped);
}

TEST_F(ProjectorTest, ALibraryThatCannotBeLoadedIsNamedInABalloon) {
  EXPECT_FALSE(vcm3D::loadModuleLibrary(L"libNoSuchLibrary.so"));
  ASSERT_EQ(balloons().size(), 1u);
  const std::wstring path = fs::path(zmapi::utf8(getLibraryPath())).parent_path().wstring() + L"/libNoSuchLibrary.so";
  EXPECT_EQ(balloons()[0].text, fmt::format(fmt::runtime(LoadString(IDS_ERR_FILE)), path));
  EXPECT_EQ(balloons()[0].type, zmMessageInformation);
}

}  // namespace
