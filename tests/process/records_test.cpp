// Stored records the module cannot read, met by commands as the host runs
// them: each is reported with its object and field, refused for editing and
// kept byte for byte, while the rest of the structure stays editable.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "LayupVisualProcess.h"

#include "Host.h"
#include "Text.h"

#include <pugixml.hpp>

using namespace zmapi;

namespace {

// Both tests need this folder: one damages its own record, the other adds a foreign object to it.
const wchar_t* const kFolderGuid = L"{0AD21414-BAB3-4DC5-A9E6-CD034565B0A6}";
constexpr int kSystems = 10067;

// One row of the table below: a single attribute set to a single bad value, and what must follow.
// A row with layupEditable false also lists 998 in refused, because the test runs 998 again at its
// end and expects the two to agree.
struct Damage {
  const char* what;
  const char* target;  // "ply" (the second ply), "layup" or "folder"
  const char* path;    // the element of the record to change ("" for its root)
  const char* attribute;
  const char* value;
  const wchar_t* field;  // what the messages name
  std::vector<unsigned> refused;  // commands that must not start
  bool layupEditable;  // editing the layup is still allowed (and keeps the record)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage;
// failures then show the row's text instead of raw bytes.
void PrintTo(const Damage& d, std::ostream* out) {
  *out << d.what;
}

class DamagedRecordTest : public ProcessFixture<vcm3D::LayupVisualProcess>,
                          public ::testing::WithParamInterface<Damage> {
protected:
  // Anything but "folder" or "layup" falls through to sub-feature 1, the second ply, so the layup
  // must already be made with at least two plies.
  host::Entity* target(const Damage& d) {
    if (std::string_view(d.target) == "folder") return entity(IModelObjectPtr(part->FindUserFolder(kFolderGuid)));
    if (std::string_view(d.target) == "layup") return entity(layup);
    return entity(layup->GetFeature()->GetSubFeatures().at(1)->GetModelObject());
  }
  static void damage(host::Entity* holder, const Damage& d) {
    pugi::xml_document record;
    ASSERT_TRUE(record.load_string(utf8(holder->record()).c_str()));
    // Only a direct child of the root can be named: the "base/ref" row has path "base" and
    // attribute "ref".
    pugi::xml_node node = *d.path ? record.document_element().child(d.path) : record.document_element();
    ASSERT_TRUE(node);
    (node.attribute(d.attribute) ? node.attribute(d.attribute) : node.append_attribute(d.attribute)) = d.value;
    std::ostringstream out;
    record.save(out, "  ", pugi::format_indent | pugi::format_no_declaration);
    holder->setRecord(wide(out.str()));
  }
  // The balloons since the journal was cleared that name both texts.
  std::size_t balloonsNaming(const std::wstring& a, const std::wstring& b) const {
    std::size_t count = 0;
    for (const host::JournalEntry& e : entries(Kind::Balloon))
      if (e.text.find(a) != std::wstring::npos && e.text.find(b) != std::wstring::npos) ++count;
    return count;
  }

  IModelObjectPtr layup;
};

}  // namespace

TEST_P(DamagedRecordTest, IsReportedRefusedForEditingAndKept) {
  const Damage& d = GetParam();
  layup = makeLayup(L"Skin", 2);
  IModelObjectPtr system = modelbuilder::addObject(part, o3d_localCS, L"Panel CS");
  entity(system)->setGeometry(
      {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(50, 50, 0), MbVector3D(0, 0, 1), false)});
  host::Entity* holder = target(d);
  damage(holder, d);
  // Taken after the damage, so the later comparisons are against the broken text and not the
  // record as first written.
  const std::wstring stored = holder->record();
  const std::wstring name = holder->GetName();
  session.journal().clear();

  for (unsigned id : d.refused) {
    SCOPED_TRACE(id);
    // Cleared for each command, so one command's balloons cannot make up for another's missing
    // ones.
    session.journal().clear();
    // An unregistered id would also leave nothing running and pass for a refusal.
    ASSERT_TRUE(Command::getCommand(id));
    // The indices count from zero: targetPly 1 is the ply that target() damages in the ply rows.
    Command::runCommand(id, L"<settings targetLayup=\"0\" targetPly=\"1\"/>");
    EXPECT_FALSE(running()) << "a process that would write over it does not start";
    EXPECT_GE(balloonsNaming(name, d.field), 2u) << "reported when read, and refused naming object and field";
  }
  EXPECT_EQ(holder->record(), stored);

  session.journal().clear();
  run(998);
  // The ply rows go on from here with the process running; the layup and folder rows end at the
  // return below.
  ASSERT_EQ(running() != nullptr, d.layupEditable);
  if (!d.layupEditable) return;
  EXPECT_EQ(balloonsNaming(name, d.field), 1u) << "the read reports it";
  ASSERT_TRUE(session.setControl(kSystems, L"Panel CS"));
  ASSERT_TRUE(session.enter());
  // Only ply rows get this far, so the holder is the second ply, whose record must survive Enter
  // on its layup.
  EXPECT_EQ(holder->record(), stored) << "writing the layup keeps the record it could not read";
  EXPECT_EQ(holder->GetName(), name);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(
        Damage{"ply flag", "ply", "", "useLayupMaterial", "yes", L"\"useLayupMaterial\"", {999}, true},
        Damage{"ply kind", "ply", "", "angleType", "99", L"\"angleType\"", {999}, true},
        Damage{"ply newer format", "ply", "", "format", "2", L"format 2", {999}, true},
        Damage{"layup newer format", "layup", "", "format", "2", L"format 2", {998, 3}, false},
        Damage{"layup reference", "layup", "base", "ref", "x", L"\"base/ref\"", {998, 3}, false},
        Damage{"folder step", "folder", "settings", "plyStep", "-1", L"\"settings/plyStep\"", {2, 3, 998}, false}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique: "ply newer format" becomes "ply_newer_format".
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(DamagedRecordTest, AFolderObjectThatIsNoLayupIsNotLoadedAsOne) {
  layup = makeLayup(L"Skin", 1);
  IUserFolderPtr folder = part->FindUserFolder(kFolderGuid);
  // Shares the layups' folder but is given only a name here, no layup record.
  IModelObjectPtr stray = folder->CreateObject(o3d_UserDesignationObject3D);
  stray->SetName(L"Stray");
  Run run = load();
  ASSERT_EQ(run.editor->getLayupCount(), 1u);
  run.editor->findActiveLayupEditor(document3D(), L"");
  ASSERT_TRUE(run.editor->getActiveLayupEditor());
  // The count alone would not tell which of the two objects was loaded.
  EXPECT_TRUE(isSameObject(run.editor->getActiveLayupEditor()->getModelObject(), layup));
}
