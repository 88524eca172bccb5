// libxsltproc-static-dll driven through its C entry as the module drives it.
#include "RuntimeLibrary.h"

#include <vector>

namespace {

using TransformX = bool(const wchar_t*, const wchar_t*, const wchar_t*);
using TransformXError = const char*();

// One transformation as the module makes it: load, find the entry, call,
// unload. Anything the library prints lands in `printed`, the reason it
// gives for a failure in `reason`.
bool transform(const fs::path& xml, const fs::path& xsl, const fs::path& out, std::string* printed = nullptr,
               std::string* reason = nullptr) {
  // The library is a local and stays loaded only until the function returns, so whatever is taken
  // from it must be copied before then.
  RuntimeLibrary library(XSLT_LIBRARY);
  auto* entry = library.entry<TransformX>("transform_x");
  auto* error = library.entry<TransformXError>("transform_x_error");
  EXPECT_NE(entry, nullptr) << library.error();
  EXPECT_NE(error, nullptr) << library.error();
  // The EXPECTs above record a failure and run on, and ASSERT cannot be used in a function that
  // returns a value, so this line keeps a null entry from being called. It also leaves before
  // either capture begins.
  if (!entry || !error) return false;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const bool done = entry(wide(xml).c_str(), wide(xsl).c_str(), wide(out).c_str());
  // Both captures must be taken back here, since GoogleTest allows one capturer per stream and the
  // next call starts new ones. `said` does not keep the order in which the two streams were
  // written.
  std::string said = ::testing::internal::GetCapturedStdout();
  said += ::testing::internal::GetCapturedStderr();
  if (printed) *printed = said;
  if (reason) *reason = error();
  return done;
}

const char* const kPlies = R"x(<?xml version="1.0" encoding="UTF-8"?>
<plies>
  <ply name="P1" x="1.5" y="-2"/>
  <ply name="Lage ä" x="0" y="10"/>
</plies>
)x";

// A text sheet whose line template comes from a sheet beside it.
const char* const kTextSheet = R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="line.xsl"/>
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/plies">
    <xsl:value-of select="count(ply)"/>
    <xsl:text>&#10;</xsl:text>
    <xsl:apply-templates select="ply"/>
  </xsl:template>
</xsl:stylesheet>
)x";

const char* const kLineSheet = R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="ply">
    <xsl:value-of select="concat(@name, ';', @x * 2, ';', @y)"/>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>
</xsl:stylesheet>
)x";

// count(ply) gives 2. For P1, 1.5 * 2 is printed as 3 without a decimal point and -2 is copied;
// for Lage ä, 0 * 2 stays 0. The blanks between the plies do not appear because the sheet applies
// templates to ply elements only.
const char* const kText = "2\nP1;3;-2\nLage ä;0;10\n";

// A sheet of one template for the document, after any top-level `head`.
std::string sheet(const std::string& body, const std::string& head = "") {
  // The raw string starts directly with the XML declaration, since nothing may stand before it in
  // a document. Both arguments go in unescaped, so they must already be XML markup.
  return R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  )x" + head + R"x(<xsl:template match="/">)x" +
         body + R"x(</xsl:template>
</xsl:stylesheet>
)x";
}

// Tests either go through transform(), which loads the library anew for each call, or take
// loadedEntry() and make several calls on one loaded library.
class XsltTransformTest : public ScratchFolder {
protected:
  // plies.xml, the text sheet laser.xsl and line.xsl that it includes.
  void writeInputs() {
    writeFile(folder / "plies.xml", kPlies);
    writeFile(folder / "laser.xsl", kTextSheet);
    writeFile(folder / "line.xsl", kLineSheet);
  }
  // The entry of the library loaded once for the rest of the test.
  TransformX* loadedEntry() {
    // emplace drops a library loaded earlier, so a second call in the same test could leave the
    // first entry pointer dangling.
    library.emplace(XSLT_LIBRARY);
    auto* entry = library->entry<TransformX>("transform_x");
    EXPECT_NE(entry, nullptr) << library->error();
    return entry;
  }
  std::wstring path(const char* name) const { return wide(folder / name); }

  // Empty until loadedEntry() fills it. Entry pointers are good only as long as it holds the
  // library.
  std::optional<RuntimeLibrary> library;
};

TEST_F(XsltTransformTest, TurnsXmlIntoTextWithAnIncludedSheet) {
  writeInputs();
  std::string printed;
  ASSERT_TRUE(transform(folder / "plies.xml", folder / "laser.xsl", folder / "plies.dat", &printed));
  EXPECT_EQ(readFile(folder / "plies.dat"), kText);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(listing(folder), (std::vector<std::string>{"laser.xsl", "line.xsl", "plies.dat", "plies.xml"}));
}

TEST_F(XsltTransformTest, WritesXmlOutputAndReplacesAnExistingFileUnderNonAsciiNames) {
  const fs::path dir = folder / "Müller φ";
  fs::create_directory(dir);
  writeFile(dir / "Lagen 漢.xml", kPlies);
  // The %20 is part of the file name. Were the name decoded as a URI, the sheet would be looked
  // for as "Blatt ä .xsl" and not found.
  writeFile(dir / "Blatt ä%20.xsl", R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="/plies">
    <contours count="{count(ply)}"><xsl:for-each select="ply"><c n="{@name}"/></xsl:for-each></contours>
  </xsl:template>
</xsl:stylesheet>
)x");
  writeFile(dir / "Ausgabe ü.xml", "an older projector file");
  ASSERT_TRUE(transform(dir / "Lagen 漢.xml", dir / "Blatt ä%20.xsl", dir / "Ausgabe ü.xml"));
  EXPECT_EQ(readFile(dir / "Ausgabe ü.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<contours count=\"2\"><c n=\"P1\"/><c n=\"Lage ä\"/></contours>\n");
  EXPECT_EQ(listing(dir), (std::vector<std::string>{"Ausgabe ü.xml", "Blatt ä%20.xsl", "Lagen 漢.xml"}));
}

// A template that calls itself twice a level, 60 levels deep: 2^60 calls,
// none nested deeper than 61.
const char* const kDoublingSheet = R"x(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text"/>
  <xsl:template match="/"><xsl:call-template name="t"><xsl:with-param name="n" select="60"/></xsl:call-template></xsl:template>
  <xsl:template name="t"><xsl:param name="n"/><xsl:if test="$n &gt; 0">
    <xsl:call-template name="t"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
    <xsl:call-template name="t"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
  </xsl:if></xsl:template>
</xsl:stylesheet>
)x";

// Every failure answers false quietly, leaves an existing output as it was
// and no other file behind, and gives its reason: libxml2's and libxslt's
// own words where they report it. A sheet whose work grows without bound
// is stopped.
TEST_F(XsltTransformTest, FailuresAnswerFalseWithTheirReasonAndLeaveTheOutputAlone) {
  // `reason` holds fragments that must all occur in the reported text, in any order. `out` is
  // relative to the scratch folder and keeps its default unless a case sets it.
  struct Case {
    const char* name;
    const char* xml;  // null: no such file
    std::string xsl;  // empty: no such file
    std::vector<const char*> reason;
    const char* out = "out.txt";
  } cases[] = {
      {"missing input", nullptr, kTextSheet, {"plies.xml cannot be read, it cannot be opened: No such file"}},
      {"malformed input", "<plies><ply name='P1'></plies>", kTextSheet,
       {"plies.xml cannot be read, it is not well-formed XML: line 1: Opening and ending tag mismatch"}},
      {"missing sheet", kPlies, "", {"laser.xsl cannot be read, it cannot be opened: No such file"}},
      {"sheet not XML", kPlies, "laser format, version 2", {"laser.xsl cannot be read, it is not well-formed XML"}},
      {"sheet not a style sheet", kPlies, "<contours/>", {"laser.xsl is not a usable XSLT style sheet"}},
      {"sheet with a broken expression", kPlies, sheet("<xsl:value-of select=\"count(((\"/>"),
       {"laser.xsl is not a usable XSLT style sheet", "could not compile select expression 'count((('"}},
      {"sheet that stops", kPlies, sheet("<xsl:message terminate=\"yes\">no plies</xsl:message>"),
       {"the style sheet stopped with an error", "no plies"}},
      {"sheet that writes another file", kPlies,
       R"x(<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><xsl:document href="side.txt" method="text">side</xsl:document>main</xsl:template>
</xsl:stylesheet>)x",
       {"the style sheet stopped with an error", "side.txt"}},
      {"sheet that recurses without end", kPlies, sheet("<xsl:call-template name=\"r\"/>",
                                                        "<xsl:template name=\"r\"><xsl:call-template name=\"r\"/></xsl:template>"),
       {"the style sheet stopped with an error", "infinite template recursion"}},
      {"sheet whose work doubles a level", kPlies, kDoublingSheet,
       {"the style sheet was stopped after 2000000 steps", "Operation limit exceeded"}},
      {"output folder missing", kPlies, kTextSheet, {"the output file cannot be made: No such file"},
       "missing/out.txt"},
      {"output is a folder", kPlies, kTextSheet, {"the output file cannot be replaced: it is a folder"}, "folder"},
  };
  // The two runaway sheets need different guards: endless recursion is caught by its depth, while
  // the doubling one goes from n = 60 to 0, only 61 levels, and would make about 1.15 * 10^18
  // calls at the last level, so a count of steps has to end it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an emptied folder, so that a file of the case before cannot stand in
    // for one meant to be missing. create_directories then makes both the scratch folder and the
    // subfolder that the last case names as its output.
    fs::remove_all(folder);
    fs::create_directories(folder / "folder");
    if (c.xml) writeFile(folder / "plies.xml", c.xml);
    if (!c.xsl.empty()) writeFile(folder / "laser.xsl", c.xsl);
    // Written for every case because kTextSheet includes it; without it those cases could fail for
    // the wrong reason.
    writeFile(folder / "line.xsl", kLineSheet);
    writeFile(folder / "out.txt", "an older projector file");
    const auto before = listing(folder);

    std::string printed, reason;
    EXPECT_FALSE(transform(folder / "plies.xml", folder / "laser.xsl", folder / c.out, &printed, &reason));
    // libxslt prints messages to standard error by default, so the text of xsl:message has to end
    // up in the reason instead.
    EXPECT_EQ(printed, "");
    for (const char* part : c.reason) EXPECT_NE(reason.find(part), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_EQ(readFile(folder / "out.txt"), "an older projector file");
    EXPECT_EQ(listing(folder), before);
    // Shows that the output was not written inside the folder it was meant to replace.
    EXPECT_TRUE(fs::is_empty(folder / "folder"));
  }
}

TEST_F(XsltTransformTest, MissingOrDamagedNamesAnswerFalse) {
  auto* entry = loadedEntry();
  ASSERT_NE(entry, nullptr);
  writeInputs();
  // These three names are good by themselves, so each call below differs from a working one only
  // in the argument it spoils.
  const std::wstring xml = path("plies.xml"), xsl = path("laser.xsl"), out = path("out.txt");
  EXPECT_FALSE(entry(nullptr, xsl.c_str(), out.c_str()));
  EXPECT_FALSE(entry(xml.c_str(), nullptr, out.c_str()));
  EXPECT_FALSE(entry(xml.c_str(), xsl.c_str(), nullptr));
  EXPECT_FALSE(entry(xml.c_str(), xsl.c_str(), L""));
  // 0xDC00 is the second half of a surrogate pair without its first half, so the name is not valid
  // Unicode. Replacing the bad character would create a file under another name, which the listing
  // below would show.
  EXPECT_FALSE(entry(xml.c_str(), xsl.c_str(), (out + L"\xDC00").c_str()));
  EXPECT_EQ(listing(folder), (std::vector<std::string>{"laser.xsl", "line.xsl", "plies.xml"}));
}

// The module keeps the library loaded for an export's two steps: a failed
// call must not spoil the next one.
TEST_F(XsltTransformTest, CallsOnOneLoadedLibraryStayIndependent) {
  auto* entry = loadedEntry();
  ASSERT_NE(entry, nullptr);
  writeInputs();
  writeFile(folder / "stop.xsl", sheet("<xsl:message terminate=\"yes\">stop</xsl:message>"));
  // The head sets text output; by default the result would be XML and begin with a declaration.
  writeFile(folder / "names.xsl", sheet("<xsl:for-each select=\"//ply\"><xsl:value-of select=\"@name\"/>,</xsl:for-each>",
                                           "<xsl:output method=\"text\"/>"));

  ::testing::internal::CaptureStderr();
  // a.txt and e.txt come from the same inputs, before and after the two failures and a different
  // sheet, so state left over from those calls would show as a difference.
  EXPECT_TRUE(entry(path("plies.xml").c_str(), path("laser.xsl").c_str(), path("a.txt").c_str()));
  EXPECT_FALSE(entry(path("plies.xml").c_str(), path("stop.xsl").c_str(), path("b.txt").c_str()));
  EXPECT_FALSE(entry(path("nothing.xml").c_str(), path("laser.xsl").c_str(), path("c.txt").c_str()));
  EXPECT_TRUE(entry(path("plies.xml").c_str(), path("names.xsl").c_str(), path("d.txt").c_str()));
  EXPECT_TRUE(entry(path("plies.xml").c_str(), path("laser.xsl").c_str(), path("e.txt").c_str()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  EXPECT_EQ(readFile(folder / "a.txt"), kText);
  EXPECT_EQ(readFile(folder / "d.txt"), "P1,Lage ä,");
  EXPECT_EQ(readFile(folder / "e.txt"), kText);
  EXPECT_FALSE(fs::exists(folder / "b.txt"));
  EXPECT_FALSE(fs::exists(folder / "c.txt"));
}

}  // namespace
