// What reaches the files a user keeps: a text with a NUL, a disk that fills
// under the flat patterns, a table or document saved onto something that
// is no regular file, and a save while a command is still running. Each is
// played through zenmar and the files are read afterwards.
#include "RobustnessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace robustness;

// The text of the object node that holds `marker`, from "<object" to its end.
std::string objectHolding(const std::string& file, const std::string& marker) {
  const std::size_t at = file.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t begin = file.rfind("<object", at);
  const std::size_t end = file.find("</object>", at);
  return begin == std::string::npos || end == std::string::npos ? std::string() : file.substr(begin, end - begin);
}

// Puts at `path` what `type` names: a pipe, a folder, or a symbolic link to
// `linked`.
void makeTarget(const fs::path& path, mode_t type, const fs::path& linked) {
  if (type == S_IFIFO) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else if (type == S_IFDIR) {
    fs::create_directory(path);
  } else {
    fs::create_symlink(linked, path);
  }
}

const std::string kFlatPatternsAsDxf =
    "run 5\nset 10108 Upper skin\ncheck 10114 1\ncheck 10114 2\nchoose .\ncommand 11135 11137\n"
    "set 10126 DXF file\nenter\n";

// A ply name with a NUL stored as a character reference is no text a
// document may hold: the document is refused at opening with the line, and
// its file stays as it was. Stored as the overlong bytes C0 80 it reads as
// two U+FFFD (neither byte starts a character), and open and save keep the
// whole record, every attribute and child line.
TEST_F(RobustnessTest, ANulInAStoredNameIsNeverCutAtIt) {
  const std::string document = edited("wing-panel.hpx", "&lt;ply format=\"1\" name=\"Ply 2\"",
                                      "&lt;ply format=\"1\" name=\"Ply &#0;x\"");
  const std::string before = readFile(document);
  auto [status, output] = play("open " + document + "\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "is damaged: line ")) << output;
  EXPECT_TRUE(has(output, "holds a NUL character")) << output;
  EXPECT_EQ(readFile(document), before);

  const std::string overlong =
      edited("wing-panel.hpx", "&lt;ply format=\"1\" name=\"Ply 2\"", "&lt;ply format=\"1\" name=\"Ply \xC0\x80x\"");
  std::tie(status, output) = play("open " + overlong + "\nsave kept.hpx\n");
  EXPECT_EQ(status, 0) << output;
  const std::string original = objectHolding(readFile(kExamples / "wing-panel.hpx"), "name=\"Ply 2\"");
  const std::string kept = objectHolding(readFile(folder / "out" / "kept.hpx"), "name=\"Ply \xEF\xBF\xBD\xEF\xBF\xBDx\"");
  ASSERT_FALSE(kept.empty()) << readFile(folder / "out" / "kept.hpx");
  std::string expected = original;
  expected.replace(expected.find("name=\"Ply 2\"", expected.find("&lt;ply")), 12, "name=\"Ply \xEF\xBF\xBD\xEF\xBF\xBDx\"");
  EXPECT_EQ(kept, expected);

  // Inside the record's own text the reference makes the record unreadable
  // with the reason; it is kept as it is stored.
  const std::string inRecord =
      edited("wing-panel.hpx", "&lt;ply format=\"1\" name=\"Ply 2\"", "&lt;ply format=\"1\" name=\"Ply &amp;#0;x\"");
  std::tie(status, output) = play("open " + inRecord + "\nrun 4\nexpect balloon\nnavigator esc\nsave stored.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "cannot be read: it holds a NUL character")) << output;
  EXPECT_EQ(objectHolding(readFile(folder / "out" / "stored.hpx"), "Ply &amp;#0;x"),
            objectHolding(readFile(inRecord), "Ply &amp;#0;x"));
}

// An attribute given twice is read as neither of its values: in a record the
// record is unreadable, with the field named, and kept as stored; in the
// document itself (or an object holding two records) the document is
// refused at opening, as the parser would otherwise take one and the save
// drop the other.
TEST_F(RobustnessTest, AnAttributeGivenTwiceIsNeverReadAsOneOfItsValues) {
  const std::string inRecord =
      edited("wing-panel.hpx", "name=\"Ply 2\" designation=\"P002\"", "name=\"Ply 2\" name=\"Ply 9\" designation=\"P002\"");
  auto [status, output] = play("open " + inRecord + "\nrun 4\nexpect balloon\nnavigator esc\nsave stored.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "\"P002 Ply 2\" cannot be read: the field \"name\" of ply is given twice")) << output;
  EXPECT_EQ(objectHolding(readFile(folder / "out" / "stored.hpx"), "name=\"Ply 9\""),
            objectHolding(readFile(inRecord), "name=\"Ply 9\""));

  struct Case {
    const char* from;
    const char* to;
    const char* told;
  } cases[] = {
      {"name=\"P003 Ply 3\" color=\"255\"", "name=\"P003 Ply 3\" color=\"255\" color=\"0\"",
       "the element \"object\" of object 10 gives the attribute \"color\" twice"},
      {"<point at=\"20 30 0\" />", "<point at=\"20 30 0\" at=\"0 0 0\" />",
       "the element \"point\" of object 3 gives the attribute \"at\" twice"},
      {"&lt;/layup&gt;\n</record>", "&lt;/layup&gt;\n</record><record>&lt;layup format=\"1\" /&gt;</record>",
       "object 7 holds two records"},
  };
  for (const Case& c : cases) {
    const std::string document = edited("wing-panel.hpx", c.from, c.to);
    const std::string before = readFile(document);
    std::tie(status, output) = play("open " + document + "\nsave again.hpx\n");
    EXPECT_EQ(status, 1) << c.to << "\n" << output;
    EXPECT_TRUE(has(output, std::string("is damaged: ") + c.told)) << c.to << "\n" << output;
    EXPECT_FALSE(fs::exists(folder / "out" / "again.hpx")) << c.to;
    EXPECT_EQ(readFile(document), before);
  }
}

// A name given as bytes that are no UTF-8 (a lone surrogate's, an overlong
// "/") reads as U+FFFD for each byte: zenmar's output goes on to its end, and
// the document and the flat pattern's file name hold U+FFFD, never the bytes
// nor a "/" that would leave the folder. A control character in a name
// becomes "_" in its file's name.
TEST_F(RobustnessTest, NamesThatAreNoUtf8ReadAsReplacementCharacters) {
  auto [status, output] = play(open("wing-panel.hpx") +
                               "property \"P002 Ply 2\" 3011 Ply \xED\xA0\x80\xC0\xAF\n"
                               "property \"P003 Ply 3\" 3011 Ply\x1B" "3\n"
                               "save named.hpx\n" +
                               kFlatPatternsAsDxf + "esc\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "zenmar: the script ran to its end")) << output;
  const std::string replaced = "Ply \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
  EXPECT_TRUE(has(output, replaced)) << output;
  EXPECT_TRUE(has(readFile(folder / "out" / "named.hpx"), "name=\"P002 " + replaced + "\"")) << output;
  EXPECT_TRUE(fs::exists(folder / "out" / "Upper skin" / ("P002_" + replaced + ".dxf"))) << output;
  // A control character in a name is no part of a file name.
  EXPECT_TRUE(fs::exists(folder / "out" / "Upper skin" / "P003_Ply_3.dxf")) << output;
}

// A control character in a ply's name has no form in an XML 1.0 file: the
// contour XML holds U+FFFD in its place and stays one an XML reader takes,
// and the projector file made from it by its style sheet is written.
TEST_F(RobustnessTest, AControlCharacterInANameLeavesTheContourXmlWellFormed) {
  const std::string exportAs = "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\ncheck Plies 1\n";
  auto [status, output] = play(open("wing-panel.hpx") + "property \"P001 Ply 1\" 3011 Ply\x1B" "1\n" + exportAs +
                               "set \"File format\" XML file (*.xml)\nset \"File name\" Contours\nenter\n" + exportAs +
                               "set \"File format\" SL laser file\nset \"File name\" Contours\nenter\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "could not be made")) << output;
  const std::string xml = readFile(folder / "out" / "Contours.xml");
  EXPECT_TRUE(has(xml, "<Ply name=\"P001 Ply\xEF\xBF\xBD" "1\">")) << xml;
  const auto [lint, said] = shellOutput("xmllint --noout '" + (folder / "out" / "Contours.xml").string() + "' 2>&1");
  EXPECT_EQ(lint, 0) << said;
  EXPECT_TRUE(has(readFile(folder / "out" / "Contours.sl"), "PART P001 Ply\xEF\xBF\xBD" "1")) << output;
}

// A NUL in a cell of the structure table is refused with the line; the
// names in the saved document are the ones it had.
TEST_F(RobustnessTest, ANulInATableCellIsRefusedWithItsLine) {
  auto [status, output] = play(open("wing-panel.hpx") + "run 4\nnavigator save table.txt\nnavigator esc\n");
  ASSERT_EQ(status, 0) << output;
  std::string table = readFile(folder / "out" / "table.txt");
  const std::size_t name = table.find("Ply 2");
  ASSERT_NE(name, std::string::npos) << table;
  table.replace(name, 5, std::string("Ply \0x", 6));
  std::ofstream(folder / "table.txt", std::ios::binary) << table;
  std::tie(status, output) = play(open("wing-panel.hpx") +
                                  "run 4\nnavigator load table.txt\nexpect message\nnavigator esc\nsave after.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "holds a NUL character, which no cell may hold")) << output;
  const std::string saved = readFile(folder / "out" / "after.hpx");
  EXPECT_TRUE(has(saved, "name=\"P002 Ply 2\"")) << saved;
  EXPECT_TRUE(has(saved, "name=\"Ply 2\"")) << saved;
}

// Under a file-size limit of 4 KiB the flat patterns' DXF files cannot be
// written whole: none is left, cut or whole, and the report lists the plies
// with the system's reason instead of calling the patterns ready. Without
// the limit the same files are written and read back whole.
TEST_F(RobustnessTest, FlatPatternsOnAFullDiskAreNotReportedReady) {
  auto [status, output] =
      play(open("wing-panel.hpx") + kFlatPatternsAsDxf + "expect balloon\nesc\n", "trap '' XFSZ; ulimit -f 4;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "are ready")) << output;
  EXPECT_TRUE(has(output, "The flat patterns of these plies are not written:")) << output;
  EXPECT_TRUE(has(output, "File too large")) << output;
  EXPECT_EQ(written(), std::vector<std::string>{"Upper skin"}) << output;

  std::tie(status, output) = play(open("wing-panel.hpx") + kFlatPatternsAsDxf + "esc\n");
  EXPECT_EQ(status, 0) << output;
  ASSERT_EQ(written(), (std::vector<std::string>{"Upper skin", "Upper skin/P002_Ply 2.dxf", "Upper skin/P003_Ply 3.dxf"}))
      << output;
  const std::string dxf = readFile(folder / "out" / "Upper skin" / "P002_Ply 2.dxf");
  EXPECT_GT(dxf.size(), 4096u);
  EXPECT_EQ(dxf.substr(dxf.size() - 8), "  0\nEOF\n");
}

// A file saved where a pipe, a folder or a symbolic link stands is refused
// with the reason, by the table's save and the document's save alike; the
// pipe stays a pipe, the link a link, and the file the link points at keeps
// its text.
TEST_F(RobustnessTest, ASaveOntoWhatIsNoRegularFileIsRefused) {
  std::ofstream(folder / "elsewhere.txt") << "kept";
  struct Target {
    const char* name;
    const char* made;
    mode_t type;
  } targets[] = {{"pipe", "a pipe", S_IFIFO}, {"folder", "a folder", S_IFDIR}, {"link", "a symbolic link", S_IFLNK}};
  for (const Target& t : targets) {
    const fs::path path = folder / "out" / t.name;
    fs::remove_all(path);
    ASSERT_NO_FATAL_FAILURE(makeTarget(path, t.type, folder / "elsewhere.txt"));
    auto [status, output] = play(open("wing-panel.hpx") + "run 4\nnavigator save " + t.name +
                                 "\nexpect message\nnavigator esc\nsave " + t.name + "\n");
    EXPECT_EQ(status, 1) << t.made << "\n" << output;
    EXPECT_TRUE(has(output, "could not be written: replacing the file: it is ")) << t.made << "\n" << output;
    EXPECT_TRUE(has(output, "could not be written to ")) << t.made << "\n" << output;
    EXPECT_FALSE(has(output, "table saved")) << t.made << "\n" << output;
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << t.made;
    EXPECT_EQ(st.st_mode & S_IFMT, t.type) << t.made;
    EXPECT_EQ(readFile(folder / "elsewhere.txt"), "kept");
  }
}

// A write past the file-size limit fails as on a full disk: the host goes
// on, says why (naming the file asked for), and the file that was there is
// kept with nothing beside it.
// (The signal the limit sends would otherwise end the host with every open
// document.)
TEST_F(RobustnessTest, AFileSizeLimitFailsTheSaveNotTheHost) {
  std::ofstream(folder / "out" / "part.hpx") << "earlier";
  auto [status, output] = play(open("wing-panel.hpx") + "save part.hpx\n", "ulimit -f 1;");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "(writing: File too large)")) << output;
  EXPECT_TRUE(has(output, "zenmar: the script stopped: line 2")) << output;
  EXPECT_EQ(readFile(folder / "out" / "part.hpx"), "earlier");
  EXPECT_EQ(written(), std::vector<std::string>{"part.hpx"}) << output;

  // A projector file whose contour file cannot be written names the file
  // asked for, not the temporary one it is made from.
  std::tie(status, output) = play(open("wing-panel.hpx") +
                                      "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\n"
                                      "set \"File format\" SL laser file\nset \"File name\" Contours\nenter\n",
                                  "ulimit -f 1;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "out/Contours.sl (writing: File too large) could not be written.")) << output;
  EXPECT_EQ(written(), std::vector<std::string>{"part.hpx"}) << output;

  // A flat pattern's drawing says the reason once, after its own name.
  std::tie(status, output) = play(open("wing-panel.hpx") +
                                      "run 5\nset 10108 Upper skin\ncheck 10114 1\nchoose .\ncommand 11135 11137\n"
                                      "set \"Create a subfolder\" 0\nenter\nesc\n",
                                  "ulimit -f 1;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "out/P002_Ply 2.hdx (writing: File too large) could not be written.")) << output;
}

// The flat patterns' contour report is appended to "report.txt" whole or
// not at all: onto a pipe, a folder or a symbolic link it is refused with
// the reason (never waiting on the pipe nor writing where the link points),
// on a full disk the earlier reports are kept as they were, and a name the
// user's encoding cannot spell is written as "?" instead of ending the
// report at it.
TEST_F(RobustnessTest, TheContourReportIsAppendedWholeOrRefusedWithItsReason) {
  const std::string patterns = open("dome.hpx") + "property \"P001 Dome ply\" 3011 \xD0\x9A\xD1\x83\n" +
                               "run 5\nset \"Layup list\" L001 Dome layup\ncheck Plies 0\nchoose .\n"
                               "command Folder \"Choose the folder\"\nset \"Create a subfolder\" 0\n"
                               "set \"Check contours\" 1\nenter\nexpect command 5\nesc\n";
  const fs::path report = folder / "out" / "report.txt";
  std::ofstream(folder / "elsewhere.txt") << "kept";
  struct Target {
    const char* made;
    mode_t type;
  } targets[] = {{"a pipe", S_IFIFO}, {"a folder", S_IFDIR}, {"a symbolic link", S_IFLNK}};
  for (const Target& t : targets) {
    fs::remove_all(report);
    ASSERT_NO_FATAL_FAILURE(makeTarget(report, t.type, folder / "elsewhere.txt"));
    auto [status, output] = play(patterns);
    EXPECT_EQ(status, 0) << t.made << "\n" << output;
    EXPECT_TRUE(has(output, "report.txt (appending to the file: it is ")) << t.made << "\n" << output;
    struct stat st {};
    ASSERT_EQ(::lstat(report.c_str(), &st), 0) << t.made;
    EXPECT_EQ(st.st_mode & S_IFMT, t.type) << t.made;
    EXPECT_EQ(readFile(folder / "elsewhere.txt"), "kept");
  }

  // A locale without the letters of the name: the report is there whole.
  fs::remove_all(report);
  const std::string earlier(4000, '.');
  std::ofstream(report) << earlier;
  auto [status, output] = play(patterns, "export LC_ALL=C;");
  EXPECT_EQ(status, 0) << output;
  const std::string appended = readFile(report);
  ASSERT_GT(appended.size(), earlier.size()) << output;
  EXPECT_EQ(appended.substr(0, earlier.size()), earlier);
  EXPECT_TRUE(has(appended, "Flat pattern contour check\n?? P001\n\tThe flat pattern is distorted.")) << appended;

  // 4 KiB fit the drawing, not the report past the earlier 4000 bytes.
  fs::remove(folder / "out" / "P001_\xD0\x9A\xD1\x83.hdx");
  std::ofstream(report, std::ios::trunc) << earlier;
  std::tie(status, output) = play(patterns, "ulimit -f 4;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "report.txt (writing: File too large) could not be written")) << output;
  EXPECT_EQ(readFile(report), earlier);
}

// A file replaced keeps who may read it: a document, an HDF5 export and a
// projector file kept private (0600) stay so, and a new file takes the
// permissions the user's umask gives it.
TEST_F(RobustnessTest, AFileReplacedKeepsItsPermissions) {
  const char* replaced[] = {"part.hpx", "Analysis.h5", "Contours.sl"};
  for (const char* name : replaced) {
    std::ofstream(folder / "out" / name) << "earlier";
    fs::permissions(folder / "out" / name, fs::perms::owner_read | fs::perms::owner_write);
  }
  auto [status, output] = play(open("wing-panel.hpx") + "save part.hpx\nsave new.hpx\n" +
                                   "run 14\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\n"
                                   "set \"File name\" Analysis\nenter\n"
                                   "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\n"
                                   "set \"File format\" SL laser file\nset \"File name\" Contours\nenter\n",
                               "umask 027;");
  EXPECT_EQ(status, 0) << output;
  for (const char* name : replaced) {
    EXPECT_NE(readFile(folder / "out" / name), "earlier") << name;
    EXPECT_EQ(fs::status(folder / "out" / name).permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
  }
  EXPECT_EQ(fs::status(folder / "out" / "new.hpx").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A file whose name is nearly as long as a name may be (250 bytes of 255)
// is written: the file written first beside it takes a shorter name.
TEST_F(RobustnessTest, AFileWithANameAsLongAsANameMayBeIsWritten) {
  const std::string name(250, 'n');
  auto [status, output] = play(open("wing-panel.hpx") + "save " + name + ".hpx\n" +
                                   "run 14\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\n"
                                   "set \"File name\" " + name + "\nenter\n"
                                   "run 8\nchoose .\ncommand Folder \"Choose the folder\"\ncheck Plies 0\n"
                                   "set \"File format\" SL laser file\nset \"File name\" " + name + "\nenter\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(written(), (std::vector<std::string>{name + ".h5", name + ".hpx", name + ".sl"})) << output;
}

// A save while a command runs holds the document as it was before the
// command: the ply command's object made at its first pick is not stored,
// here or after the user went to another document and back. The command
// still ends as it would.
TEST_F(RobustnessTest, ASaveWhileACommandRunsHoldsNoneOfItsDraft) {
  auto [status, output] = play(open("wing-panel.hpx") + "save plain.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string plain = readFile(folder / "out" / "plain.hpx");
  const std::string scripts[] = {
      "run 3\npick Ply start\nsave mid.hpx\nenter\nesc\nsave after.hpx\n",
      "run 3\npick Ply start\n" + open("dome.hpx") + "activate Wing panel\nsave mid.hpx\nesc\n",
  };
  for (const std::string& steps : scripts) {
    std::tie(status, output) = play(open("wing-panel.hpx") + steps);
    EXPECT_EQ(status, 0) << steps << output;
    EXPECT_EQ(readFile(folder / "out" / "mid.hpx"), plain) << steps << output;
  }
  // The ply made by Enter is saved once the command has ended.
  EXPECT_TRUE(has(readFile(folder / "out" / "after.hpx"), "P007")) << output;
}

// Faces that would be measured wrongly are refused at opening: a face named
// twice in one shell (its area counted twice), a face of no area, a sphere's
// face past its pole, axes that give no direction, a mesh's triangle that
// names no point of it.
TEST_F(RobustnessTest, FacesThatCannotBeMeasuredAreRefusedAtOpening) {
  struct Case {
    const char* example;
    const char* from;
    const char* to;
    const char* told;
  } cases[] = {
      {"wing-panel.hpx", "<face name=\"F1\"", "<face name=\"F0\"", "a shell lists the face \"F0\" twice"},
      {"wing-panel.hpx", "box=\"0 200 0 100\"", "box=\"0 200 0 0\"", "a face has no area"},
      {"dome.hpx", "0 1.5707963267948966\" kind=\"sphere\"", "0 1.6\" kind=\"sphere\"",
       "a sphere's face runs past a pole"},
      // Axes that give no direction are not made up (the plane read as
      // another one); huge or tiny ones that do are read.
      {"wing-panel.hpx", "axisZ=\"0 0 1\" axisX=\"1 0 0\"", "axisZ=\"0 0 0\" axisX=\"1 0 0\"",
       "an axis of a shape has no length"},
      {"wing-panel.hpx", "axisZ=\"0 0 1\" axisX=\"1 0 0\"", "axisZ=\"0 0 1\" axisX=\"0 0 -2\"",
       "a shape's axis X runs along its axis Z"},
      // A mesh's point index past its points (never taken as some other
      // point) or between two.
      {"wing-panel.hpx", "kind=\"plane\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" />",
       "kind=\"mesh\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" points=\"0 0 0 200 0 0 200 100 0\" "
       "triangles=\"0 1 1e30\" />",
       "a mesh face names a point it does not have"},
      {"wing-panel.hpx", "kind=\"plane\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" />",
       "kind=\"mesh\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" points=\"0 0 0 200 0 0 200 100 0\" "
       "triangles=\"0 1 1.5\" />",
       "a mesh face lists its triangles badly"},
  };
  for (const Case& c : cases) {
    auto [status, output] = play("open " + edited(c.example, c.from, c.to) + "\n");
    EXPECT_EQ(status, 1) << c.told << "\n" << output;
    EXPECT_TRUE(has(output, "is damaged: object 2: " + std::string(c.told))) << output;
  }
  auto [status, output] = play("open " +
                               edited("wing-panel.hpx", "axisZ=\"0 0 1\" axisX=\"1 0 0\"",
                                      "axisZ=\"0 0 1e300\" axisX=\"1e-310 0 0\"") +
                               "\nsave scaled.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(readFile(folder / "out" / "scaled.hpx"), "axisZ=\"0 0 1\" axisX=\"1 0 0\"")) << output;
}

// The example wing panel with the foam block's faces as `faces` leaves
// them: without some, or with its top laid onto its bottom.
std::string foamBlockEdited(const std::string& text, const std::vector<std::string>& dropped,
                            bool flattened = false) {
  std::string edited;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    bool keep = true;
    for (const std::string& face : dropped) keep = keep && line.find("<face name=\"" + face + "\"") == std::string::npos;
    if (keep) edited += line;
    at = end;
  }
  if (flattened) {
    const std::string top = "box=\"40 80 20 50\" kind=\"plane\" origin=\"0 0 10\"";
    edited.replace(edited.find(top), top.size(), "box=\"40 80 20 50\" kind=\"plane\" origin=\"0 0 0\"");
  }
  return edited;
}

// The objects of a saved document, without the module's settings stored
// beside them.
std::string objectsOf(const std::string& file) {
  const std::size_t at = file.find("<object");
  return at == std::string::npos ? std::string() : file.substr(at);
}

// A core fills a solid: the core command refuses a body that is open (five
// of the block's faces), one face, or faces that close round no volume,
// says why in a balloon and stays waiting for a body; Esc leaves the part
// as it was. A stored core whose body has lost a face cannot be entered
// again, its hint saying why.
TEST_F(RobustnessTest, CoresOnlyFromBodiesClosedRoundAVolume) {
  const std::string panel = readFile(kExamples / "wing-panel.hpx");
  const std::string layup = "run 2\npick Skin\nset \"Layup name\" Core layup\nenter\nesc\n";
  const struct {
    const char* what;
    std::string part;
    const char* told;
  } cases[] = {
      {"open", foamBlockEdited(panel, {"B5"}), "it is open: its 5 faces do not close up round a volume"},
      {"one face", foamBlockEdited(panel, {"B1", "B2", "B3", "B4", "B5"}), "it is one open face"},
      {"no volume", foamBlockEdited(panel, {"B2", "B3", "B4", "B5"}, true), "its faces close up round no volume"},
  };
  for (const auto& c : cases) {
    std::ofstream(folder / "block.hpx", std::ios::binary) << c.part;
    auto [status, output] =
        play("open " + (folder / "block.hpx").string() + "\n" + layup +
             "save before.hpx\nrun 11\npick Foam block\nexpect refused\nenter\nexpect refused\nesc\nsave after.hpx\n");
    EXPECT_EQ(status, 0) << c.what << "\n" << output;
    EXPECT_TRUE(has(output, std::string("[balloon] warning: This body cannot be a core: ") + c.told)) << output;
    EXPECT_TRUE(has(output, "Enter is disabled | Enter waits for the body of the core")) << output;
    EXPECT_EQ(readFile(folder / "out" / "after.hpx"), readFile(folder / "out" / "before.hpx")) << c.what;
  }

  auto [status, output] = play(open("wing-panel.hpx") + layup +
                               "run 11\npick Foam block\npick Access hole\nenter\nesc\nsave made.hpx\n");
  ASSERT_EQ(status, 0) << output;
  std::ofstream(folder / "core.hpx", std::ios::binary) << foamBlockEdited(readFile(folder / "out" / "made.hpx"), {"B5"});
  std::tie(status, output) = play("open " + (folder / "core.hpx").string() +
                                  "\nsave before.hpx\nrun 4\nnavigator select 9\nnavigator button edit\nexpect process\n"
                                  "enter\nexpect refused\nesc\nsave after.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "Enter is disabled | Enter waits for a closed body: the core's body cannot be a core, as it "
                          "is open: its 5 faces do not close up round a volume"))
      << output;
  EXPECT_EQ(objectsOf(readFile(folder / "out" / "after.hpx")), objectsOf(readFile(folder / "out" / "before.hpx")));
}

// A core's volume was that of its body's mesh, whose chords fall short of
// a curved face: a ball of radius 10 was written as 4172.4 mm3 for its
// 4188.8, and its mass 0.4 % light. The core keeps the volume its faces
// enclose, and the mass of that volume.
TEST_F(RobustnessTest, ACoreOfACurvedBodyKeepsTheVolumeItsFacesEnclose) {
  std::string ball = foamBlockEdited(readFile(kExamples / "wing-panel.hpx"), {"B1", "B2", "B3", "B4", "B5"});
  const std::size_t face = ball.find("<face name=\"B0\"");
  ASSERT_NE(face, std::string::npos);
  ball.replace(face, ball.find("/>", face) + 2 - face,
               "<face name=\"B0\" sense=\"true\" box=\"0 6.283185307179586 -1.5707963267948966 1.5707963267948966\" "
               "kind=\"sphere\" origin=\"60 35 30\" axisZ=\"0 0 1\" axisX=\"1 0 0\" radius=\"10\" />");
  std::ofstream(folder / "ball.hpx", std::ios::binary) << ball;
  auto [status, output] = play("open " + (folder / "ball.hpx").string() +
                               "\nrun 2\npick Skin\nset \"Layup name\" Core layup\nenter\nesc\n"
                               "run 11\npick Foam block\npick Access hole\nenter\nesc\nsave core.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string saved = readFile(folder / "out" / "core.hpx");
  const std::size_t core = saved.find("&lt;core format=\"1\"");
  ASSERT_NE(core, std::string::npos) << saved;
  const std::string record = saved.substr(core, saved.find("</record>", core) - core);
  auto number = [&](const std::string& attribute) {
    const std::size_t at = record.find(" " + attribute + "=\"");
    return at == std::string::npos ? -1.0 : std::stod(record.substr(at + attribute.size() + 3));
  };
  const double ballVolume = 4.0 / 3.0 * std::numbers::pi * 1000.0;
  EXPECT_NEAR(number("volume"), ballVolume, 1e-3) << record;
  EXPECT_NEAR(number("mass"), ballVolume * number("density") * 1e-9, 1e-12) << record;
}

// A zone border's step is a length from 0 to the panel's top: one stored
// outside it (below 0, or 1e308) makes the zone's record unreadable with
// the field, the value and the range, and the record is saved as it was
// stored. A step at the panel's top is read and its plies made.
TEST_F(RobustnessTest, ZoneBorderStepsOutOfTheirRangeAreRefusedAndKept) {
  for (const char* step : {"1e308", "-1e9", "-0.5"}) {
    const std::string zones = edited("wing-zones.hpx", "step=\"2.5\"", std::string("step=\"") + step + "\"");
    auto [status, output] = play("open " + zones + "\nrun 4\nnavigator esc\nsave kept.hpx\n");
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, std::string("The stored record of \"Z001 Zone 1\" cannot be read: the field "
                                        "\"borders/border/step\" holds \"") +
                                step + "\", which is outside 0 to 4294967295."))
        << output;
    EXPECT_TRUE(has(readFile(folder / "out" / "kept.hpx"), std::string("step=\"") + step + "\"")) << step;
  }
  const std::string top = edited("wing-zones.hpx", "step=\"2\"", "step=\"4294967295\"");
  auto [status, output] = play("open " + top +
                               "\nrun 27\npick Skin\nset \"Destination layup\" L001 Doublers\ncommand 11027\n"
                               "set \"Layup name\" Doubler plies\nenter\nsave made.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "cannot be read")) << output;
  EXPECT_TRUE(has(readFile(folder / "out" / "made.hpx"), "Doubler plies")) << output;
}

// Every example part opened and saved again is the same file, byte for
// byte: numbers keep their shortest text, objects their order and the next
// id its value.
TEST_F(RobustnessTest, EveryExamplePartOpenedAndSavedKeepsItsBytes) {
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".hpx") continue;
    const std::string name = entry.path().filename().string();
    auto [status, output] = play("open " + entry.path().string() + "\nsave " + name + "\n");
    EXPECT_EQ(status, 0) << name << "\n" << output;
    EXPECT_EQ(readFile(folder / "out" / name), readFile(entry.path())) << name;
  }
}

// The DXF settings file chooser takes only a file whose settings read: a
// folder, a pipe or settings of scale 0 are refused at once with the reason
// and the row keeps its file. The export folder chooser takes no plain file.
TEST_F(RobustnessTest, ChoosersRefuseWhatTheExportCouldNotUse) {
  fs::create_directory(folder / "settings-folder");
  ASSERT_EQ(::mkfifo((folder / "settings-pipe").c_str(), 0600), 0);
  std::ofstream(folder / "scale-zero.xml") << "<dxfExport version=\"2000\" scale=\"0\"/>";
  std::ofstream(folder / "good.xml") << "<dxfExport version=\"R12\" scale=\"2\"/>";
  struct Case {
    const char* file;
    const char* told;
  } cases[] = {{"settings-folder", "cannot be read: it is a folder."},
               {"settings-pipe", "cannot be read: it is not a regular file."},
               {"scale-zero.xml", "give a scale outside 0.000001 to 1000000."}};
  for (const Case& c : cases) {
    const std::string path = (folder / c.file).string();
    auto [status, output] = play(open("wing-panel.hpx") + "run 16\nsettings section Flat pattern settings\nfile " +
                                 path + "\nsettings click 10944\nexpect balloon\nshow settings\nsettings cancel\n");
    EXPECT_EQ(status, 0) << c.file << "\n" << output;
    EXPECT_TRUE(has(output, c.told)) << c.file << "\n" << output;
    EXPECT_FALSE(has(output.substr(output.find("> show settings")), path)) << c.file << "\n" << output;
  }
  const std::string good = (folder / "good.xml").string();
  auto [status, output] = play(open("wing-panel.hpx") + "run 16\nsettings section Flat pattern settings\nfile " +
                               good + "\nsettings click 10944\nshow settings\nsettings cancel\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output.substr(output.find("> show settings")), good)) << output;

  std::ofstream(folder / "out" / "plain-file") << "a file";
  std::tie(status, output) = play(open("wing-panel.hpx") + "run 14\nchoose plain-file\ncommand 11135 11137\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "plain-file is not a folder")) << output;
}

}  // namespace
