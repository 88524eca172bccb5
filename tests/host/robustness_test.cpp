// Faults a careless user, a full disk or a foreign file bring, played through
// zenmar as a person would meet them: the program ends normally, says why
// in words, and leaves the document and the folder as they should be.
#include "RobustnessFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace robustness;

// The spar cap's plies exported to HDF5 into the work folder.
const std::string kExportH5 = "run 14\nchoose .\ncommand 11135 11137\ncheck 10114 0\ncheck 10114 1\nenter\n";

// A disk that fills while the file is written: the export says the
// system's reason, leaves no file, and the host ends normally (libhdf5 kept
// no file open to close at exit).
TEST_F(RobustnessTest, AnHdf5ExportOnAFullDiskSaysWhyAndLeavesNothing) {
  auto [status, output] = play(open("wing-panel.hpx") + kExportH5 + "expect balloon\n", "trap '' XFSZ; ulimit -f 4;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[balloon] error: The file out/Spar cap.h5 (cannot write the file: File too large) could not "
                        "be written."),
            std::string::npos)
      << output;
  EXPECT_TRUE(written().empty());

  std::tie(status, output) = play(open("wing-panel.hpx") + kExportH5 + "expect balloon\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(written(), std::vector<std::string>{"Spar cap.h5"});
}

// Plies named in Cyrillic and with emoji get their flat patterns under
// those names in UTF-8, though the process's locale is plain C; nothing
// escapes, and no temporary file stays.
TEST_F(RobustnessTest, FlatPatternsOfForeignNamesAreWrittenWhateverTheLocale) {
  fs::create_directories(folder / "tmp");
  auto [status, output] = play(open("wing-panel.hpx") +
                                   "property \"P002 Ply 2\" 3011 Обшивка верхняя\n"
                                   "property \"P003 Ply 3\" 3011 Ply 🙂🚀\n"
                                   "run 5\nset 10108 Upper skin\ncheck 10114 1\ncheck 10114 2\nchoose .\n"
                                   "command 11135 11137\nset 10126 DXF file\nenter\nesc\n",
                               "export LANG=C LC_ALL=C TMPDIR=tmp;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(written(), (std::vector<std::string>{"Upper skin", "Upper skin/P002_Обшивка верхняя.dxf",
                                                 "Upper skin/P003_Ply 🙂🚀.dxf"}))
      << output;
  for (const auto& e : fs::directory_iterator(folder / "tmp"))
    EXPECT_NE(e.path().filename().string().rfind("zenmar-", 0), 0u) << e.path() << " stayed";
}

// A file read as the navigator's table that is no table of the part (bytes
// of a picture, a header alone, a key column renamed, another part's rows)
// changes nothing and says why; a real table of the part without a layup's
// rows removes that layup only when the user agrees.
TEST_F(RobustnessTest, AFileThatIsNoTableOfThePartChangesNothingAndSaysWhy) {
  static constexpr char kPngStart[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
  const std::string header =
      "Structure\tElement ID\tStep\tDesignation\tName\tParent\tDirection\tCS\tMaterial\tMaterial ID\n";
  const std::string upperSkin =
      "Laminate\t1380956032\t\t\tUpper skin\t\t\t\t\t\n"
      "Ply\t1665830172\t\tP001\tPly 1\tUpper skin\t0\t\t\t\n";
  struct Case {
    const char* name;
    std::string table;
    const char* told;
    const char* shown = "balloon";
  } cases[] = {
      // Its NUL bytes are refused before anything is read as a cell.
      {"picture", std::string(kPngStart, sizeof kPngStart - 1), "line 3 holds a NUL character", "message"},
      {"header only", header, "The table read has no rows: nothing is changed."},
      {"key renamed", "Structure\tElement\tName\n" + upperSkin, "it has no column \"Element ID\""},
      {"another part's",
       header + "Laminate\t77\t\t\tOther skin\t\t\t\t\t\nPly\t78\t\tP001\tPly 1\tOther skin\t0\t\t\t\n",
       "No row of the table read names a layup or an element of this part"},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / "table.txt", std::ios::binary) << c.table;
    auto [status, output] =
        play(open("wing-panel.hpx") + "run 4\nnavigator load table.txt\nexpect " + c.shown + "\nnavigator esc\nshow tree\n");
    EXPECT_EQ(status, 0) << c.name << "\n" << output;
    EXPECT_TRUE(has(output, c.told)) << c.name << "\n" << output;
    EXPECT_TRUE(has(output, "object \"Upper skin\"") && has(output, "object \"Spar cap\"") &&
                has(output, "element \"P006 Ply 6\""))
        << c.name << "\n"
        << output;
  }

  // The spar cap has no row: the user is asked; no keeps it, yes removes it.
  std::ofstream(folder / "table.txt", std::ios::binary) << header << upperSkin;
  for (const char* reply : {"no", "yes"}) {
    auto [status, output] = play(open("wing-panel.hpx") + "run 4\nreply " + reply +
                                 "\nnavigator load table.txt\nexpect message\nnavigator esc\nshow tree\n");
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(has(output, "Load the structure from a table: Reading the table removes the layups that have no "
                            "row in it"))
        << output;
    EXPECT_EQ(has(output, "object \"Spar cap\""), std::string(reply) == "no") << reply << "\n" << output;
  }
}

// A layup removed from the navigator takes its plies with it; undo brings
// them back.
TEST_F(RobustnessTest, ALayupRemovedTakesItsPlies) {
  auto [status, output] = play(open("wing-panel.hpx") +
                               "run 4\nnavigator select 5\nnavigator button remove\nnavigator button ok\n"
                               "show tree\nundo\nshow tree\n");
  EXPECT_EQ(status, 0) << output;
  const std::size_t undo = output.find("> undo");
  ASSERT_NE(undo, std::string::npos) << output;
  const std::string removed = output.substr(0, undo), back = output.substr(undo);
  EXPECT_FALSE(has(removed.substr(removed.find("> show tree")), "Ply 5")) << removed;
  EXPECT_FALSE(has(removed.substr(removed.find("> show tree")), "Ply 6")) << removed;
  EXPECT_TRUE(has(back, "object \"P005 Ply 5\", designation object") && has(back, "object \"P006 Ply 6\", designation object")) << back;
}

// A device or a pipe named as a table or a document is refused at once with
// the reason, instead of read without end or waited on.
TEST_F(RobustnessTest, ADeviceOrAPipeIsNoTableAndNoDocument) {
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  for (const char* file : {"/dev/zero", "pipe"}) {
    auto [status, output] = play(open("wing-panel.hpx") + "run 4\nnavigator load " + file +
                                 "\nexpect message\nnavigator esc\nopen " + file + "\n");
    EXPECT_EQ(status, 1) << file << "\n" << output;
    EXPECT_TRUE(has(output, "could not be read: it is not a regular file.")) << file << "\n" << output;
    EXPECT_TRUE(has(output, "is not a readable document: it is not a regular file.")) << file << "\n" << output;
  }
}

// Values stored past their range or not finite are refused where they are
// read, with a notice: a ply counter at the top of its type does not wrap to
// give a second P001, a zone's group of a million plies is told, a face of
// no finite radius or a point at infinity makes the document damaged.
TEST_F(RobustnessTest, StoredValuesPastTheirRangeAreRefusedWithANotice) {
  const std::string counter = edited("wing-panel.hpx", "plyNumber=\"6\"", "plyNumber=\"4294967295\"");
  auto [status, output] =
      play("open " + counter + "\nrun 3\npick Ply start\ncommand 10041\npick Spar line\nenter\nesc\nshow tree\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "the field \"settings/plyNumber\" holds 4294967295, out of its range")) << output;
  EXPECT_TRUE(has(output, "element \"P007 Ply 7\"")) << output;
  EXPECT_EQ(output.find("object \"P001 Ply 1\""), output.rfind("object \"P001 Ply 1\"")) << output;

  const std::string zones = edited("wing-zones.hpx", "group count=\"3\"", "group count=\"1000000\"");
  std::tie(status, output) = play("open " + zones + "\nrun 4\nnavigator esc\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "the field \"groups/group/count\" holds 1000000, out of its range")) << output;

  struct Damaged {
    const char* from;
    const char* to;
    const char* told;
  } damaged[] = {
      {"radius=\"50\"", "radius=\"nan\"", "a curved face's radius holds \"nan\", which is no finite number above 0"},
      {"radius=\"50\"", "", "a curved face has no radius"},
      {"origin=\"0 100 50\"", "origin=\"0 inf 50\"",
       "the attribute origin of a shape holds \"inf\", which is no finite number"},
      {"origin=\"0 100 50\"", "origin=\"0 100\"", "the attribute origin of a shape holds 2 numbers where 3 are wanted"},
      {"origin=\"0 100 50\"", "", "the attribute origin of a shape is missing"}};
  for (const Damaged& d : damaged) {
    std::tie(status, output) = play("open " + edited("wing-panel.hpx", d.from, d.to) + "\n");
    EXPECT_EQ(status, 1) << output;
    EXPECT_TRUE(has(output, "is damaged: object 2: " + std::string(d.told))) << output;
  }
}

// The settings dialog refuses what lies outside a row's range (a text
// height of nan, a ply step of 100, a negative rounding radius) and marks
// the row; apply stays disabled and nothing is written.
TEST_F(RobustnessTest, TheSettingsDialogRefusesValuesOutOfRange) {
  auto [status, output] = play(open("wing-panel.hpx") +
                               "run 16\nsettings set 10929 nan\nsettings set 10690 100\nsettings set 10955 -1\n"
                               "show settings\nsettings cancel\nexpect no undo\n");
  EXPECT_EQ(status, 0) << output;
  for (const char* row : {"10929  Text height: nan  (refused: Enter a number from 0.1 to 1000)",
                          "10690  Ply numbering step: 100  (refused: Enter a number from 1 to 99)",
                          "10955  Rounding radius: -1  (refused: Enter a number from 0 to 99)", "apply disabled"})
    EXPECT_TRUE(has(output.substr(output.find("> show settings")), row)) << row << "\n" << output;
}

// The navigator opened on one document edits nothing of another opened
// while it shows: it says which document it shows instead.
TEST_F(RobustnessTest, TheNavigatorEditsOnlyItsOwnDocument) {
  auto [status, output] = play(open("wing-panel.hpx") + "run 4\n" + open("wing-zones.hpx") +
                               "navigator select 1\nnavigator button edit\nexpect balloon\nnavigator esc\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "The navigator shows the structure of \"Wing panel\", which is not the active document"))
      << output;
  EXPECT_FALSE(has(output, "[process] started")) << output;
}

// Opened again after its document closed, the navigator edits the document
// it is opened on now, not the one it showed first.
TEST_F(RobustnessTest, TheNavigatorOpenedAgainEditsTheDocumentItShowsNow) {
  auto [status, output] = play(open("wing-panel.hpx") + "run 4\nnavigator esc\nclose\n" + open("wing-zones.hpx") +
                               "run 4\nnavigator select 1\nnavigator button edit\nexpect process\nesc\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "which is not the active document")) << output;
}

// An export that cannot write its file says the system's reason, and leaves
// nothing: a name too long for the file system.
TEST_F(RobustnessTest, AnExportThatCannotWriteSaysTheSystemsReason) {
  const std::string name(300, 'N');
  auto [status, output] = play(open("wing-panel.hpx") +
                               "run 13\npick Ply start\nchoose .\ncommand 11135 11137\nset 10509 XML file (*.xml)\n"
                               "set 11136 " +
                               name +
                               "\nenter\nexpect balloon\n"
                               "run 8\nchoose .\ncommand 11135 11137\ncheck 10114 0\nset 10509 XML file (*.xml)\n"
                               "set 11136 " +
                               name + "\nenter\nexpect balloon\n");
  EXPECT_EQ(status, 0) << output;
  const std::string told =
      "The file out/" + name + ".xml (replacing the file: File name too long) could not be written.";
  EXPECT_NE(output.find(told), output.rfind(told)) << output;
  EXPECT_TRUE(written().empty());
}

// On a part without a composite folder, the navigator, the settings dialog
// (even left with Cancel) and the navigator's reset make none; the first
// write makes it inside its undo step, which takes it away again.
TEST_F(RobustnessTest, DialogsMakeNoFolderUntilTheyWrite) {
  for (const char* steps : {"run 4\nnavigator esc\n", "run 4\nnavigator button cancel\n", "run 16\nsettings cancel\n",
                            "run 16\nsettings set 10691 K-\nsettings esc\n", "run 25\n"}) {
    auto [status, output] = play(open("bracket.hpx") + steps + "expect no undo\nshow tree\n");
    EXPECT_EQ(status, 0) << steps << output;
    EXPECT_FALSE(has(output, "Composite structure")) << steps << output;
  }
  auto [status, output] = play(open("bracket.hpx") +
                               "run 16\nsettings set 10691 K-\nsettings ok\nexpect undo\nshow tree\nundo\nshow tree\n");
  EXPECT_EQ(status, 0) << output;
  const std::size_t undo = output.find("> undo");
  ASSERT_NE(undo, std::string::npos) << output;
  EXPECT_TRUE(has(output.substr(0, undo), "folder \"Composite structure\"")) << output;
  EXPECT_FALSE(has(output.substr(undo), "folder \"Composite structure\"")) << output;
}

// A ply whose record cannot be read is not renamed through its property
// page: the page says why and does not apply the row (the player stops
// there), and nothing is about to change.
TEST_F(RobustnessTest, AnUnreadablePlyIsNotRenamedThroughItsPropertyPage) {
  auto [status, output] = play(open("damaged-panel.hpx") + "property \"P006 Ply 6\" 3011 Renamed\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "\"P006 Ply 6\" cannot be edited: its stored record cannot be read")) << output;
  EXPECT_TRUE(has(output, "row 3011 not applied")) << output;
  EXPECT_FALSE(has(output, "row 3011 applied")) << output;
  EXPECT_FALSE(has(output, "the object is about to change")) << output;
  EXPECT_FALSE(has(output, "closed: step")) << output;
}

// The player's answer with a new object is refused while no process runs to
// take it: the object would be made outside any undo step.
TEST_F(RobustnessTest, ANewObjectAnsweredWithNoProcessIsNotMade) {
  auto [status, output] = play(open("wing-panel.hpx") + "answer new point Stray point\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "no process runs to take the new object")) << output;
  // Named only where the step is echoed or refused.
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(!has(line, "Stray point") || has(line, "answer new point Stray point")) << line;
}

// A document is saved inside the work folder only.
TEST_F(RobustnessTest, SaveStaysInsideTheWorkFolder) {
  for (const char* name : {"../../escaped.hpx", "../escaped.hpx", "/tmp/escaped-robustness.hpx"}) {
    auto [status, output] = play(open("bracket.hpx") + "save " + name + "\n");
    EXPECT_EQ(status, 1) << output;
    EXPECT_TRUE(has(output, "save takes a file name inside the work folder")) << output;
  }
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escaped.hpx"));
  EXPECT_FALSE(fs::exists(folder / "escaped.hpx"));
  EXPECT_FALSE(fs::exists("/tmp/escaped-robustness.hpx"));
  EXPECT_TRUE(written().empty());
}

// The flat patterns' folder for a layup cannot be made (a file holds its
// name): the report names the plies not written and does not call the
// patterns ready.
TEST_F(RobustnessTest, FlatPatternsWhoseFolderCannotBeMadeAreNotReportedReady) {
  std::ofstream(folder / "out" / "Upper skin") << "a file";
  auto [status, output] = play(open("wing-panel.hpx") +
                               "run 5\nset 10108 Upper skin\ncheck 10114 1\nchoose .\ncommand 11135 11137\n"
                               "set 10126 DXF file\nenter\nexpect balloon\nesc\n");
  EXPECT_TRUE(has(output, "The flat patterns of these plies are not written:")) << output;
  EXPECT_TRUE(has(output, " - Ply 2_P002")) << output;
  EXPECT_FALSE(has(output, "are ready")) << output;
  EXPECT_EQ(written(), std::vector<std::string>{"Upper skin"});
}

// A flat-pattern file that is not written is told once, among the plies
// not written: not also as running off its sheet (four skin plies on an A4
// sheet do), as written under a name of its own (the second of two plies
// whose names join alike is), or, when the disk is full before the document
// can even be made, as a ply that cannot be laid flat. (Each document is
// made in a temporary file before it is saved where the user chose.)
TEST_F(RobustnessTest, AFlatPatternFileNotWrittenIsToldOnlyAsNotWritten) {
  const std::string onA4 =
      "run 5\nset 10108 Upper skin\ncheck 10114 0\ncheck 10114 1\ncheck 10114 2\ncheck 10114 3\n"
      "choose .\ncommand 11135 11137\nset \"Sheet format\" A4\n"
      "set \"Each ply in its own document\" 0\nset \"Create a subfolder\" 0\nenter\n";
  // Designation P001 with name "A_B", and P001_A with B: both P001_A_B.
  const std::string alike =
      "property \"P001 Ply 1\" 3011 A_B\nproperty \"P002 Ply 2\" 3010 P001_A\n"
      "property \"P001_A Ply 2\" 3011 B\n"
      "run 5\nset 10108 Upper skin\ncheck 10114 0\ncheck 10114 1\nchoose .\n"
      "command 11135 11137\nset 10126 DXF file\nset \"Create a subfolder\" 0\nenter\n";
  struct Case {
    std::string steps;
    const char* fault;  // ZM_WRITE_FAULT: the write from which the disk is full, or none
    int status;         // 1: the player stops at the host's own error
    std::vector<std::string> files;
    std::vector<std::string> told, untold;
  };
  const std::vector<std::string> none = {"No flat pattern was written.",
                                         "The flat patterns of these plies are not written:",
                                         " - Ply 1_P001\n",
                                         " - Ply 2_P002\n",
                                         " - Ply 3_P003\n",
                                         " - Ply 4_P004\n"};
  const Case cases[] = {
      {onA4,
       nullptr,
       0,
       {"Upper skin.hdx"},
       {"do not all fit on the chosen sheet", " - Upper skin\n"},
       {"are not written"}},
      {onA4 + "expect balloon\n", "2", 0, {}, none, {"do not all fit", " - Upper skin\n"}},
      {onA4, "1", 1, {}, none, {"cannot be laid flat"}},
      {alike,
       nullptr,
       0,
       {"P001_A_B (2).dxf", "P001_A_B.dxf"},
       {"under a name of their own", " - B_P001_A: P001_A_B (2).dxf"},
       {"are not written"}},
      {alike + "expect balloon\n",
       "4",
       0,
       {"P001_A_B.dxf"},
       {"The flat patterns of these plies are not written:", " - B_P001_A\n"},
       {"under a name of their own", "B_P001_A: ", "are ready"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault ? c.fault : "no fault");
    const std::string fault = c.fault ? std::string("export ZM_WRITE_FAULT=") + c.fault + ";" : std::string();
    auto [status, output] = playIntoEmptyOut(open("wing-panel.hpx") + c.steps + "esc\n", fault);
    EXPECT_EQ(status, c.status) << output;
    EXPECT_EQ(written(), c.files) << output;
    for (const std::string& text : c.told) EXPECT_TRUE(has(output, text)) << text << "\n" << output;
    for (const std::string& text : c.untold) EXPECT_FALSE(has(output, text)) << text << "\n" << output;
  }
}

// A table save that fails (no room for a single block) says why and leaves
// the file it was to replace as it was, with nothing beside it.
TEST_F(RobustnessTest, AFailedTableSaveSaysWhyAndKeepsTheTarget) {
  std::ofstream(folder / "out" / "table.txt") << "kept";
  auto [status, output] =
      play(open("wing-panel.hpx") + "run 4\nnavigator save table.txt\nexpect message\nnavigator esc\n",
           "trap '' XFSZ; ulimit -f 0;");
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "table.txt could not be written: writing: File too large.")) << output;
  std::ifstream in(folder / "out" / "table.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
  EXPECT_EQ(written(), std::vector<std::string>{"table.txt"});
}

// A folder opened as a document is told as a folder.
TEST_F(RobustnessTest, AFolderOpenedAsADocumentIsToldAsOne) {
  fs::create_directories(folder / "part.hpx");
  auto [status, output] = play("open part.hpx\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "is not a readable document: it is a folder.")) << output;
  EXPECT_FALSE(has(output, "allocate")) << output;
}

}  // namespace

// A shell is read as a kernel hands it out, its faces on one side of the
// skin: the wing panel read with its roll turned away from the flat face
// opens with the roll turned back, and saves so; a one-sided skin (a Moebius
// band of five triangles) is refused, its shell and faces named.
TEST_F(RobustnessTest, AShellIsOrientedWhenReadAndAOneSidedOneIsRefused) {
  const std::string oriented = "<face name=\"F1\" sense=\"false\"";
  const std::string mixed = edited("wing-panel.hpx", oriented, "<face name=\"F1\" sense=\"true\"");
  auto [status, output] = play("open " + mixed + "\nsave turned.hpx\n");
  EXPECT_EQ(status, 0) << output;
  std::ifstream in(folder / "out" / "turned.hpx");
  const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(saved.find(oriented), std::string::npos) << saved.substr(0, 1200);

  std::ostringstream band;
  band.precision(17);
  auto corner = [&band](int k) {
    const double t = 2 * M_PI * k / 5, s = (k % 2 ? -10.0 : 10.0);
    band << (50 + s * std::cos(t / 2)) * std::cos(t) << ' ' << (50 + s * std::cos(t / 2)) * std::sin(t) << ' '
         << s * std::sin(t / 2) << ' ';
  };
  for (int k = 0; k < 5; ++k) {
    band << "<face name=\"T" << k << "\" box=\"0 1 0 1\" kind=\"mesh\" origin=\"0 0 0\" axisZ=\"0 0 1\" "
         << "axisX=\"1 0 0\" triangles=\"0 1 2\" points=\"";
    for (int c = k; c < k + 3; ++c) corner(c);
    band << "\" />\n";
  }
  const std::string moebius = edited("wing-panel.hpx", "<face name=\"F0\"", band.str() + "<face name=\"F0\"");
  std::tie(status, output) = play("open " + moebius + "\n");
  EXPECT_EQ(status, 1) << output;
  EXPECT_TRUE(has(output, "is damaged: object 2: the shell \"Skin\" is one-sided: its faces T0, T1, T2, T3 and T4 "
                          "cannot all face one way"))
      << output;
}
