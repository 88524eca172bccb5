// The host interface's contracts: conversion by interface, identity,
// reference counting, deletion, and documents that save and load unchanged.
#include "Host.h"
#include "Selection.h"
#include "Text.h"

#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace zmapi;
using zmapi::host::Application;
using zmapi::host::Document;
using zmapi::host::Entity;
using zmapi::host::EntityKind;

namespace {

// Makes the shared folder when needed but not the file itself. The path is the same on every run,
// so a file left by an earlier run may already be there, and tests must use different names to
// stay apart.
std::filesystem::path tempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "torvela-platform-tests";
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Reads the whole file. One that cannot be opened reads as an empty string, so the tests assert
// that a save succeeded before they compare two files.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a new application, part document and part. The members are initialised in the
// order they are declared, and each uses the one before it, so this order must stay.
class HostTest : public ::testing::Test {
protected:
  SmartPtr<Application> app = Application::create();
  SmartPtr<Document> doc = app->newDocument(zmDocumentPart, L"Part");
  IPartPtr part = doc->GetWorkPart();
};

}  // namespace

// UTF-8 reads as the characters it encodes; each byte of what is no
// shortest UTF-8 of a character reads as one replacement character.
TEST(Text, Utf8ReadsAsItsCharactersAndEachBadByteAsAReplacement) {
  struct Row {
    std::string bytes;
    std::wstring text;
  };
  // The literal "a\xc0\xaf" is split before "b" because b is a hex digit and would otherwise be
  // read as part of the escape. In the good row, the bytes e2 82 ac give 0x2000 + 0x80 + 0x2c =
  // 0x20ac, one character from three bytes; without the last byte, the two that are left give two
  // replacements.
  const Row rows[] = {
      {"", L""},
      {"Ply 1\t", L"Ply 1\t"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", L"\u00e9\u20ac\U0001F600"},
      {"a\xc0\xaf" "b", L"a\ufffd\ufffdb"},                  // an overlong "/"
      {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},                 // a surrogate
      {"\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},        // past the last character
      {"x\xe2\x82", L"x\ufffd\ufffd"},                        // cut short at the end
      {"\x80z\xe2\x82\xac", L"\ufffdz\u20ac"},               // a stray continuation byte
  };
  for (const Row& r : rows) EXPECT_EQ(wide(r.bytes), r.text) << r.bytes;
}

TEST_F(HostTest, ConversionAnswersEmptyForOtherKinds) {
  IUserFolderPtr folder = part->CreateUserFolder(L"{A}", 997, 0xE07D, L"Folder");
  IModelObjectPtr user = folder->CreateObject(o3d_UserDesignationCompObj);
  IModelObjectPtr plain = part->NewEntity(o3d_polyline);

  struct Row {
    const char* what;
    SmartPtr<IAPIObject> object;
    bool isPart, isFolder, hasUserParameters, hasColor;
  };
  // Every object is handed over as the base interface, so only the conversion can tell the kinds
  // apart. The folder is the one without a colour, and the user object the one with user
  // parameters.
  for (const Row& r : {Row{"part", SmartPtr<IAPIObject>(part), true, false, false, true},
                       Row{"folder", SmartPtr<IAPIObject>(folder), false, true, false, false},
                       Row{"user object", SmartPtr<IAPIObject>(user), false, false, true, true},
                       Row{"curve", SmartPtr<IAPIObject>(plain), false, false, false, true}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(static_cast<bool>(SmartPtr<IPart>(r.object)), r.isPart);
    EXPECT_EQ(static_cast<bool>(SmartPtr<IUserFolder>(r.object)), r.isFolder);
    EXPECT_EQ(static_cast<bool>(SmartPtr<IUserParameters>(r.object)), r.hasUserParameters);
    EXPECT_EQ(static_cast<bool>(SmartPtr<IColorParam>(r.object)), r.hasColor);
    // These two views are common to all four kinds, the part and the folder included.
    EXPECT_TRUE(SmartPtr<IModelObject>(r.object));
    EXPECT_TRUE(SmartPtr<IFeature>(r.object));
  }

  SmartPtr<Document> drawing = app->newDocument(zmDocumentDrawing);
  SmartPtr<IZenmarDocument> asDoc(drawing);
  EXPECT_TRUE(asDoc);
  // The type given to newDocument decides the view: a drawing converts to the 2D interface only,
  // and a part document does not convert to it.
  EXPECT_FALSE(SmartPtr<IZenmarDocument3D>(asDoc));
  EXPECT_TRUE(SmartPtr<IZenmarDocument2D>(asDoc));
  EXPECT_FALSE(SmartPtr<IZenmarDocument2D>(SmartPtr<IZenmarDocument>(doc)));
  // Converting an empty pointer gives an empty pointer, so conversions can be chained and checked
  // once at the end.
  EXPECT_FALSE(SmartPtr<IPart>(SmartPtr<IModelObject>()));
}

TEST_F(HostTest, IdentityHoldsAcrossInterfaceViews) {
  IModelObjectPtr a = part->NewEntity(o3d_polyline);
  IModelObjectPtr b = part->NewEntity(o3d_polyline);
  SmartPtr<IFeature> aFeature = a->GetFeature();
  SmartPtr<IColorParam> aColor(a);

  // Two views of one object have different addresses. Comparing raw pointers would therefore call
  // them different objects, and identity has to be asked through isSameObject.
  EXPECT_NE(static_cast<void*>(a.get()), static_cast<void*>(aFeature.get()));
  EXPECT_TRUE(isSameObject(a, aFeature));
  EXPECT_TRUE(isSameObject(aColor, aFeature->GetModelObject()));
  EXPECT_FALSE(isSameObject(a, b));
  // Two empty pointers count as the same object even when their interface types differ; an empty
  // one never equals a real one here.
  EXPECT_TRUE(isSameObject(IModelObjectPtr(), SmartPtr<IFeature>()));
  EXPECT_FALSE(isSameObject(a, IModelObjectPtr()));
}

TEST_F(HostTest, DeletedObjectsAreMissingButHandlesStayValid) {
  IUserFolderPtr folder = part->CreateUserFolder(L"{A}", 1, 2, L"F");
  IModelObjectPtr inFolder = folder->CreateObject(o3d_UserDesignationCompObj);
  // These are plain pointers; the handles folder and inFolder must live on through the test so
  // that the entities can still be asked after the removal.
  Entity* folderEntity = host::entityOf(SmartPtr<IAPIObject>(folder));
  Entity* objectEntity = host::entityOf(SmartPtr<IAPIObject>(inFolder));
  unsigned objectId = objectEntity->id();

  // Only the folder is named here. The object made inside it has to disappear through its owner.
  doc->remove(folderEntity->id());

  EXPECT_EQ(doc->find(objectId), nullptr) << "a folder takes its objects with it";
  EXPECT_TRUE(objectEntity->isDeleted());
  // A deleted object still answers calls: an update reports false and the name reads as empty.
  EXPECT_FALSE(inFolder->Update());
  EXPECT_EQ(inFolder->GetName(), L"");  // still a valid object to talk to
  EXPECT_TRUE(part->GetUserFolders().empty());
}

TEST_F(HostTest, FoldersAreFoundByGuidWhateverItsCase) {
  IUserFolderPtr made = part->CreateUserFolder(L"{0AD21414-BAB3-4DC5-A9E6-CD034565B0A6}", 997, 57469, L"Composite");
  // The same GUID with its hex letters in lower case must lead to the folder already made.
  IUserFolderPtr found = part->FindUserFolder(L"{0ad21414-bab3-4dc5-a9e6-cd034565b0a6}");
  EXPECT_TRUE(isSameObject(made, found));
  // An unknown GUID gives an empty pointer; finding does not create a folder.
  EXPECT_FALSE(part->FindUserFolder(L"{4D47FCB2-10CA-4342-9C40-84F1243C81AE}"));
}

// Fills a part with one example of each kind of stored data, saves it, opens it, saves it again
// and compares the two files, then checks single values in the opened document.
TEST_F(HostTest, DocumentSavesAndLoadsUnchanged) {
  part->SetName(L"Bracket \u00e9\u4e2d");
  // Quotes and angle brackets have a meaning of their own in the file, so the name comes back
  // whole only if it is escaped on saving.
  IUserFolderPtr folder = part->CreateUserFolder(L"{G}", 997, 0xE07D, L"Composite \"structure\" <1>");
  IModelObjectPtr layup = folder->CreateObject(o3d_UserDesignationCompObj);
  IModelObjectPtr ply = part->NewEntity(o3d_UserDesignationObject3D);
  IModelObjectPtr curve = part->NewEntity(o3d_polyline);
  layup->SetName(L"Layup");
  SmartPtr<IUserParameters> params(layup);
  params->SetLibraryObjectId(998);
  params->SetTypeGuid(L"{841EA66E-4A5C-4497-8AB4-0F4130C6D1E9}");
  params->SetIconChar(static_cast<wchar_t>(0xE07F));
  params->SetLibraryName(L"Torvela");
  SmartPtr<IUserObject3D>(layup)->SetParametersEditable(true);
  ply->GetFeature()->SetExcluded(true);
  ply->SetHidden(true);
  SmartPtr<IColorParam>(ply)->SetColor(0x112233);
  SmartPtr<IColorParam>(ply)->SetUseColor(useColorOur);
  layup->GetFeature()->SetVariable({L"m", L"Mass", 1.25});
  // The record is markup itself, with a line end, a tab and an ampersand. It must come back as
  // text, not be read as elements of the document around it.
  host::entityOf(SmartPtr<IAPIObject>(layup))->setRecord(L"<record a=\"1\">\n\ttext & more</record>");
  doc->storage().Write(L"TorvelaConfiguration", L"<configuration>\n\t<x a=\"&lt;\" />\n</configuration>");

  // Shapes: a skin of a plane, a cylinder and a mesh face; a curve; a point; a placement.
  MbPlacement3D place(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), false);
  MbPolymesh mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 1}}, {{0, 1, 2}});
  host::Geometry skin;
  // The cylinder is the one face given false for its sense, so that the check after loading has
  // something to tell apart from the other faces.
  skin.shell = std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(place, 0, 100, 0, 50), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(place, 25.5, 0, 1.5, 0, 40), MbName(L"F1"), false),
      std::make_shared<MbFace>(std::make_shared<MbMeshSurface>(place, mesh), MbName(L"F2"))});
  // Geometry is filled by position: shell, curve, point, placement. The coordinate 1.0 / 3 has no
  // finite decimal form, so the number read back must be one that is written with the same digits
  // again.
  host::entityOf(SmartPtr<IAPIObject>(curve))->setGeometry(
      {nullptr, std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{0, 0, 0}, {1.0 / 3, 2, 0}}), std::nullopt,
       std::nullopt});
  IModelObjectPtr body = part->NewEntity(o3d_body);
  host::entityOf(SmartPtr<IAPIObject>(body))->setGeometry(skin);
  IModelObjectPtr lcs = part->NewEntity(o3d_localCS);
  host::entityOf(SmartPtr<IAPIObject>(lcs))->setGeometry({nullptr, nullptr, MbCartPoint3D(5, 6, 7), place});
  // A property is found by the number and the library path together, so reading it back needs the
  // same pair.
  host::entityOf(SmartPtr<IAPIObject>(ply))->setProperty({390441307098ull, L"/Torvela/plies_properties.hqx"},
                                                         PropertyValue(1));
  // The user's current coordinate system and the part's tessellation sag.
  doc->setCurrentLCS(host::entityOf(SmartPtr<IAPIObject>(lcs))->id());
  ASSERT_TRUE(part->SetVisualSag(0.2));

  auto first = tempFile("roundtrip-1.hpx");
  auto second = tempFile("roundtrip-2.hpx");
  ASSERT_TRUE(app->saveDocument(*doc, first.wstring()));
  SmartPtr<Document> loaded = app->openDocument(first.wstring());
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(app->saveDocument(*loaded, second.wstring()));
  EXPECT_EQ(readFile(first), readFile(second)) << "a saved document reads back as it was";

  // Equal files are not enough: a value that the save leaves out would be missing from both. The
  // values are therefore checked one by one against what was set at the start.
  IPartPtr loadedPart = loaded->GetWorkPart();
  EXPECT_EQ(loadedPart->GetName(), L"Bracket \u00e9\u4e2d");
  IUserFolderPtr loadedFolder = loadedPart->FindUserFolder(L"{G}");
  ASSERT_TRUE(loadedFolder);
  EXPECT_EQ(loadedFolder->GetName(), L"Composite \"structure\" <1>");
  EXPECT_EQ(loadedFolder->GetCommandId(), 997);
  ASSERT_EQ(loadedFolder->GetObjects().size(), 1u);
  IModelObjectPtr loadedLayup = loadedFolder->GetObjects()[0];
  SmartPtr<IUserParameters> loadedParams(loadedLayup);
  EXPECT_EQ(loadedParams->GetLibraryObjectId(), 998);
  EXPECT_EQ(loadedParams->GetIconChar(), static_cast<wchar_t>(0xE07F));
  EXPECT_EQ(host::entityOf(SmartPtr<IAPIObject>(loadedLayup))->record(),
            L"<record a=\"1\">\n\ttext & more</record>");
  EXPECT_EQ(loadedLayup->GetFeature()->GetVariables().at(0).note, L"Mass");
  EXPECT_EQ(loadedPart->GetVisualSag(), 0.2);
  ASSERT_TRUE(loaded->currentLCS());
  // Objects keep their ids through the file, which lets the original document's id be used to
  // check the loaded one.
  EXPECT_EQ(loaded->currentLCS()->id(), host::entityOf(SmartPtr<IAPIObject>(lcs))->id());
  EXPECT_EQ(*loaded->storage().Read(L"TorvelaConfiguration"),
            L"<configuration>\n\t<x a=\"&lt;\" />\n</configuration>");
  std::vector<IModelObjectPtr> objects = loadedPart->GetObjects();
  // The ply, the curve, the body and the coordinate system, in the order they were made. The layup
  // is not among them because it was created in the folder, so index 2 below is the body.
  ASSERT_EQ(objects.size(), 4u);
  const host::Geometry& loadedSkin = host::entityOf(SmartPtr<IAPIObject>(objects[2]))->geometry();
  ASSERT_TRUE(loadedSkin.shell);
  ASSERT_EQ(loadedSkin.shell->GetFacesCount(), 3u);
  EXPECT_FALSE(loadedSkin.shell->GetFace(1)->IsSameSense());
  MbCartPoint3D onCylinder, expected;
  // The two shells are compared by evaluating the same parameters on both, which tests the
  // placement, radius and ranges at once. The pair (0.7, 12) lies within the ranges 0 to 1.5 and 0
  // to 40.
  skin.shell->GetFace(1)->PointOn(0.7, 12, expected);
  loadedSkin.shell->GetFace(1)->PointOn(0.7, 12, onCylinder);
  EXPECT_TRUE(onCylinder.IsSame(expected, 1e-12));
  EXPECT_EQ(host::entityOf(SmartPtr<IAPIObject>(objects[0]))
                ->property({390441307098ull, L"/Torvela/plies_properties.hqx"})
                ->GetInt(),
            1);
  EXPECT_TRUE(objects[0]->GetFeature()->isExluded());
  EXPECT_TRUE(objects[0]->IsHidden());
  EXPECT_EQ(SmartPtr<IColorParam>(objects[0])->GetColor(), 0x112233u);
  EXPECT_EQ(objects[1]->GetType(), o3d_polyline);
}

// Records are kept as the file gives them and saved as they were read; a
// record that is not plain UTF-8 (an overlong sequence, an encoded surrogate,
// a stray byte) is kept as the wide text it reads to, as it always was.
TEST_F(HostTest, RecordsSaveAsTheyWereRead) {
  struct Row {
    const char* name;
    std::string record;
  };
  for (const Row& r : {Row{"plain", "<ply name=\"B\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x99\x82\" a=\"&lt;\"/>"},
                       Row{"overlong", "<ply name=\"\xc0\xaf\"/>"}, Row{"surrogate", "<ply name=\"\xed\xa0\x80\"/>"},
                       Row{"stray byte", "<ply name=\"\xff x\"/>"}, Row{"cut short", "<ply name=\"\xe4\xb8\"/>"}}) {
    SCOPED_TRACE(r.name);
    auto path = tempFile(std::string("records-") + r.name + ".hpx");
    std::string escaped;
    // Only < and & are escaped, as these two cannot stand as themselves in XML text. A record that
    // already contains &lt; goes into the file as &amp;lt; and so reads back with its own &lt;.
    // All other bytes, broken ones included, go in unchanged.
    for (char c : r.record)
      escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    // The stream is a temporary that ends with this statement, so the file is written out and
    // closed before it is opened below.
    std::ofstream(path) << "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\" nextId=\"3\">"
                           "<object id=\"1\" kind=\"part\" type=\"11000\" children=\"2\"/>"
                           "<object id=\"2\" kind=\"user\" type=\"9\" owner=\"1\"><record>"
                        << escaped << "</record></object></zenmarDocument>";
    SmartPtr<Document> opened = app->openDocument(path.wstring());
    ASSERT_TRUE(opened);
    const Entity* holder = opened->find(2);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->record(), wide(r.record));
    // For a plain record this gives the row's own bytes. For a broken one it gives the UTF-8 of
    // the text with its replacements: the stray ff becomes the three bytes ef bf bd.
    EXPECT_EQ(holder->recordText(), utf8(wide(r.record)));
    auto first = tempFile(std::string("records-1-") + r.name + ".hpx");
    auto second = tempFile(std::string("records-2-") + r.name + ".hpx");
    ASSERT_TRUE(app->saveDocument(*opened, first.wstring()));
    SmartPtr<Document> again = app->openDocument(first.wstring());
    ASSERT_TRUE(again);
    ASSERT_TRUE(app->saveDocument(*again, second.wstring()));
    // The comparison is between the first and the second save, not with the file written by hand
    // above, whose layout need not be what a save produces.
    EXPECT_EQ(readFile(first), readFile(second));
    EXPECT_EQ(again->find(2)->record(), holder->record());
  }
}

// A carriage return given by a character reference, in an object's record or
// a stored one, reads as the line end a save turns it into: the part reads the
// same after a save, and the second save writes what the first did.
TEST_F(HostTest, ACarriageReturnInARecordReadsAsTheLineEndASaveMakesOfIt) {
  auto path = tempFile("carriage-return.hpx");
  // The carriage returns are given as character references because an XML reader turns a literal
  // one into a line end by itself, while a reference reaches the text as the character.
  std::ofstream(path) << "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\" nextId=\"3\">"
                         "<object id=\"1\" kind=\"part\" type=\"11000\" children=\"2\"/>"
                         "<object id=\"2\" kind=\"user\" type=\"9\" owner=\"1\"><record>&lt;a/&gt;&#13;&#10;x&#xd;y"
                         "</record></object><storage><record name=\"kept\">1.8&#xd;\n2&#13;</record></storage>"
                         "</zenmarDocument>";
  SmartPtr<Document> opened = app->openDocument(path.wstring());
  ASSERT_TRUE(opened);
  // The carriage return and line feed after <a/> make one line end, and the lone carriage return
  // between x and y makes another.
  EXPECT_EQ(opened->find(2)->record(), L"<a/>\nx\ny");
  // Taken before any save. Comparing it with the reopened document also covers the stored record,
  // where a carriage return stands before a line end and another at the very end.
  const std::string snapshot = opened->snapshot();
  auto first = tempFile("carriage-return-1.hpx"), second = tempFile("carriage-return-2.hpx");
  ASSERT_TRUE(app->saveDocument(*opened, first.wstring()));
  SmartPtr<Document> again = app->openDocument(first.wstring());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->snapshot(), snapshot);
  ASSERT_TRUE(app->saveDocument(*again, second.wstring()));
  EXPECT_EQ(readFile(first), readFile(second));
}

// A wide record that UTF-8 does not carry exactly reads back as it was
// given; every change of an object gives it a new change stamp.
TEST_F(HostTest, RecordsKeepTheirTextAndChangesTheirStamp) {
  // This document hides the fixture's member of the same name for the rest of the test.
  SmartPtr<Document> doc = app->newDocument(zmDocumentPart, L"Stamps");
  Entity* object = doc->create(EntityKind::UserObject, 9, 0);
  ASSERT_TRUE(object);
  // Built character by character because a string literal may not name a lone surrogate with a
  // universal character name. UTF-8 has no form for 0xD800, so keeping this record only as UTF-8
  // would lose it.
  const std::wstring odd{L'<', L'a', L' ', L'n', L'=', L'"', static_cast<wchar_t>(0xD800), L'"', L'/', L'>'};
  std::uint64_t stamp = object->changeStamp();
  object->setRecord(odd);
  EXPECT_EQ(object->record(), odd);
  // A stamp grows with a change. It is taken afresh before each of the three setters, so every one
  // of them has to move it by itself.
  EXPECT_GT(object->changeStamp(), stamp);
  stamp = object->changeStamp();
  object->setRecordText("<a n=\"\xc3\xa9\"/>");
  // The record was given as UTF-8 bytes and is read as wide text: c3 a9 comes back as one
  // character.
  EXPECT_EQ(object->record(), L"<a n=\"\u00e9\"/>");
  EXPECT_GT(object->changeStamp(), stamp);
  stamp = object->changeStamp();
  object->SetName(L"Renamed");
  EXPECT_GT(object->changeStamp(), stamp);
  Entity* other = doc->create(EntityKind::UserObject, 9, 0);
  // Stamps are not counted from the same start for each object; two objects made in one document
  // carry different ones.
  EXPECT_NE(other->changeStamp(), object->changeStamp());
}

// Every way an object can leave an open document moves the stamp of
// objects gone, which the module's kept reads rely on to forget the reads
// of objects gone; making and editing objects leaves it.
TEST_F(HostTest, EveryWayAnObjectLeavesMovesTheGoneStamp) {
  // Returns a plain pointer whose temporary handles are gone by the time it is used; the document
  // still holds the object.
  auto newObject = [&] { return host::entityOf(SmartPtr<IAPIObject>(part->NewEntity(o3d_polyline))); };
  struct Row {
    const char* way;
    std::function<void()> leave;
  };
  // Each row makes the thing it is going to lose, so the rows do not depend on one another. Making
  // it does not count as a move of the stamp, as the end of the test shows.
  const Row rows[] = {
      {"deleted", [&] { doc->remove(newObject()->id()); }},
      {"made in a step rolled back",
       [&] {
         // openChanges gives the depth that closeChanges needs, and rollBack takes what
         // closeChanges returns. The object made in between goes without remove being called.
         const std::size_t depth = doc->openChanges();
         newObject();
         doc->rollBack(doc->closeChanges(depth));
       }},
      {"made since a snapshot restored",
       [&] {
         // Restoring text drops whatever the text does not contain, here the object made after it
         // was taken.
         const std::string state = doc->snapshot();
         newObject();
         ASSERT_TRUE(doc->restore(state));
       }},
      {"made since the document was kept, then put back",
       [&] {
         Document::Kept kept = doc->keep();
         newObject();
         ASSERT_TRUE(doc->putBack(kept));
       }},
      {"its document closed", [&] { app->closeDocument(*app->newDocument(zmDocumentPart, L"Closed")); }},
      {"another application made current", [&] { SmartPtr<Application> other = Application::create(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.way);
    // Taken again for each row, so a move caused by an earlier row cannot make a later one pass.
    const std::uint64_t before = host::objectsGoneStamp();
    r.leave();
    EXPECT_NE(host::objectsGoneStamp(), before);
  }
  // The opposite case: two objects made, one renamed and one given a record, must leave the stamp
  // alone. If they moved it, reads kept for objects still there would be forgotten for nothing.
  const std::uint64_t before = host::objectsGoneStamp();
  newObject()->SetName(L"Edited");
  newObject()->setRecordText("<a/>");
  EXPECT_EQ(host::objectsGoneStamp(), before) << "nothing left";
}

TEST_F(HostTest, AStoredLibraryNameIsFoundInTheApplicationsFolder) {
  app->setApplicationsFolder(L"/opt/zenmar/apps");
  IModelObjectPtr layup = part->NewEntity(o3d_UserDesignationCompObj);
  SmartPtr<IUserParameters> params(layup);
  struct Row {
    const wchar_t* stored;
    const wchar_t* found;
  };
  // A plain name is put after the folder, a "." step is dropped and an absolute path is left as it
  // is. A relative path that climbs out gives an empty answer: Torvela/../../libX.so goes one
  // folder down and two up, which ends above the folder. An empty name stays empty.
  for (const Row& r : {Row{L"libTorvela.so", L"/opt/zenmar/apps/libTorvela.so"},
                       Row{L"Torvela/./libTorvela.so", L"/opt/zenmar/apps/Torvela/libTorvela.so"},
                       Row{L"/usr/lib/zenmar/libTorvela.so", L"/usr/lib/zenmar/libTorvela.so"},
                       Row{L"../../etc/libX.so", L""}, Row{L"Torvela/../../libX.so", L""}, Row{L"", L""}}) {
    SCOPED_TRACE(zmapi::utf8(r.stored));
    params->SetLibraryPath(r.stored);
    EXPECT_EQ(params->GetLibraryPath(), r.found);
    // The folder is applied only when the path is read, so the stored text does not change, not
    // even for a path that gives no answer.
    EXPECT_EQ(host::entityOf(SmartPtr<IAPIObject>(layup))->storedLibraryPath(), r.stored) << "stored as given";
  }
}

TEST_F(HostTest, BadFilesAreRefusedWithAMessage) {
  // A row without a reason of its own falls back to "hpx", which is looked for in every message
  // anyway, so for such rows only the refusal and its single message are tested.
  struct Row {
    const char* name;
    std::string content;
    const wchar_t* why = L"hpx";
  };
  // Wraps the given objects in a document that is otherwise in order, with a part as object 1 and
  // a next id above those in use, so that what the row adds is the reason for the refusal.
  auto withObjects = [](const std::string& objects, const char* nextId = "10") {
    return std::string("<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\" nextId=\"") + nextId +
           "\"><object id=\"1\" kind=\"part\" type=\"11000\"/>" + objects + "</zenmarDocument>";
  };
  // Ten thousand contours, one inside the other and all properly closed, so only the depth can be
  // objected to. A reader that followed them by recursion without a limit could run out of stack.
  std::string nested = "<curve kind=\"contour\">";
  for (int i = 0; i < 10000; ++i) nested += "<segment kind=\"contour\">";
  for (int i = 0; i < 10000; ++i) nested += "</segment>";
  nested += "</curve>";
  // Owner and children are two separate attributes, so loops are tried through each: an object
  // naming itself, and objects 2 and 3 naming one another. The largest 32-bit number, 4294967295,
  // is tried both as an object's id and as the next id; it lies above kMaxObjectId.
  for (const Row& r : {Row{"not-xml.hpx", "this is not a document"},
                       Row{"other-root.hpx", "<drawing/>"},
                       Row{"bad-type.hpx", "<zenmarDocument format=\"1\" type=\"99\"/>"},
                       Row{"no-part.hpx", "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\"/>"},
                       Row{"dangling.hpx",
                           "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\">"
                           "<object id=\"1\" kind=\"part\" type=\"11000\"/>"
                           "<object id=\"2\" kind=\"user\" type=\"611\" owner=\"7\"/></zenmarDocument>"},
                       Row{"repeated-id.hpx",
                           "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\">"
                           "<object id=\"1\" kind=\"part\" type=\"11000\"/>"
                           "<object id=\"1\" kind=\"object\" type=\"9\"/></zenmarDocument>"},
                       Row{"bad-children.hpx",
                           "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\">"
                           "<object id=\"1\" kind=\"part\" type=\"11000\" children=\"2 x\"/></zenmarDocument>"},
                       Row{"owns-itself.hpx", withObjects("<object id=\"2\" kind=\"folder\" type=\"9\" owner=\"2\"/>"),
                           L"object 2 owns itself"},
                       Row{"owners-cycle.hpx",
                           withObjects("<object id=\"2\" kind=\"folder\" type=\"9\" owner=\"3\"/>"
                                       "<object id=\"3\" kind=\"folder\" type=\"9\" owner=\"2\"/>"),
                           L"owns itself"},
                       Row{"holds-itself.hpx", withObjects("<object id=\"2\" kind=\"folder\" type=\"9\" children=\"2\"/>"),
                           L"object 2 holds itself"},
                       Row{"children-cycle.hpx",
                           withObjects("<object id=\"2\" kind=\"object\" type=\"9\" children=\"3\"/>"
                                       "<object id=\"3\" kind=\"object\" type=\"9\" children=\"2\"/>"),
                           L"holds itself through"},
                       Row{"held-twice.hpx",
                           withObjects("<object id=\"2\" kind=\"folder\" type=\"9\" children=\"3 3\"/>"
                                       "<object id=\"3\" kind=\"object\" type=\"9\" owner=\"2\"/>"),
                           L"object 2 lists object 3 twice"},
                       Row{"held-by-two.hpx",
                           withObjects("<object id=\"2\" kind=\"user\" type=\"611\" children=\"4\"/>"
                                       "<object id=\"3\" kind=\"user\" type=\"611\" children=\"4\"/>"
                                       "<object id=\"4\" kind=\"user\" type=\"607\"/>"),
                           L"object 4 is held by both object 2 and object 3"},
                       Row{"id-too-large.hpx", withObjects("<object id=\"4294967295\" kind=\"object\" type=\"9\"/>"),
                           L"\"4294967295\""},
                       Row{"next-id-too-large.hpx", withObjects("", "4294967295"), L"next object id"},
                       Row{"deep-curve.hpx", withObjects("<object id=\"2\" kind=\"object\" type=\"9\">" + nested + "</object>"),
                           L"deeper than"}}) {
    SCOPED_TRACE(r.name);
    auto path = tempFile(r.name);
    std::ofstream(path) << r.content;
    // Counted before the attempt, to show that a refused file leaves no half-read document in the
    // application.
    std::size_t before = app->documents().size();
    host::journal().clear();
    EXPECT_FALSE(app->openDocument(path.wstring()));
    EXPECT_EQ(app->documents().size(), before);
    // Exactly one message per file. This is an assertion that ends the test because the checks
    // below index the first message.
    ASSERT_EQ(host::journal().ofKind(host::JournalKind::Message).size(), 1u);
    EXPECT_NE(host::journal().ofKind(host::JournalKind::Message)[0].text.find(L"hpx"), std::wstring::npos);
    EXPECT_NE(host::journal().ofKind(host::JournalKind::Message)[0].text.find(r.why), std::wstring::npos)
        << utf8(host::journal().ofKind(host::JournalKind::Message)[0].text);
  }
  // A path where no file exists is refused in the same way as a file with bad content.
  EXPECT_FALSE(app->openDocument(tempFile("missing-file.hpx").wstring()));
}

TEST_F(HostTest, IdsNeverWrapAndTheLastIdEndsCreation) {
  auto path = tempFile("last-ids.hpx");
  // The next id is set to the last one allowed, so a single creation uses up all that is left;
  // counting there from 1 would take far too long.
  std::ofstream(path) << "<zenmarDocument format=\"1\" type=\"4\" workPart=\"1\" nextId=\"999999999\">"
                         "<object id=\"1\" kind=\"part\" type=\"11000\"/></zenmarDocument>";
  SmartPtr<Document> opened = app->openDocument(path.wstring());
  ASSERT_TRUE(opened);
  Entity* last = opened->create(EntityKind::Object, 9, 0);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id(), Document::kMaxObjectId);
  // Creation answers with a null pointer once the ids are used up. Callers near the limit must
  // check it before using the object.
  EXPECT_FALSE(opened->create(EntityKind::Object, 9, 0)) << "no id 0 after the last one";
  // The same refusal reached through the interface: the handle comes back empty.
  EXPECT_FALSE(opened->GetWorkPart()->NewEntity(9));
  std::wstring error;
  // Saving a document whose ids are used up must give a file that still opens. The loader's limit
  // for the next id therefore has to admit what such a document writes, although it refuses much
  // larger numbers.
  ASSERT_TRUE(opened->save(path.wstring(), error));
  host::journal().clear();
  EXPECT_TRUE(Document::load(app.get(), path.wstring(), error)) << utf8(error);
}

TEST_F(HostTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  auto folder = tempFile("failed-save");
  // Clears what an earlier run left, because the files in this folder are counted further down.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  auto path = folder / "kept.hpx";
  std::wstring error;
  ASSERT_TRUE(doc->save(path.wstring(), error));
  const std::string before = readFile(path);
  // Fifty named objects make the new content longer than the old file, which is what makes the
  // limit below take effect.
  for (int i = 0; i < 50; ++i) doc->create(EntityKind::Object, 9, 0)->SetName(L"A longer document than before");

  // Files may grow no larger than the old one: the write fails half way.
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // By default this signal ends the process when a write passes the limit. With the signal
  // ignored, the write fails with an error instead, and that error is what the save has to report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = limit;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = before.size();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here. The limit and the signal handler are put back before anything
  // is checked, so that neither the test's output nor later files are written under the small
  // limit.
  bool saved = doc->save(path.wstring(), error);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(path), before) << "the old file is intact";
  EXPECT_NE(error.find(L"File too large"), std::wstring::npos) << utf8(error);
  // The one entry is kept.hpx itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";

  // A second cause of failure, the folder that does not exist, must give its own reason and not
  // the one from the save before.
  EXPECT_FALSE(doc->save((tempFile("no-such-folder") / "x.hpx").wstring(), error));
  EXPECT_NE(error.find(L"No such file or directory"), std::wstring::npos) << utf8(error);
  // With the limit gone the same call succeeds and replaces the old content, so the failed attempt
  // has left nothing that blocks a later save.
  ASSERT_TRUE(doc->save(path.wstring(), error));
  EXPECT_NE(readFile(path).find("A longer document"), std::string::npos);
}

TEST_F(HostTest, ClosingKeepsTheLastOpenDocumentActive) {
  SmartPtr<Document> second = app->newDocument(zmDocumentDrawing);
  // A new document becomes the active one at once, and closing it hands that place to the one
  // still open. With none open, the interface gives an empty pointer.
  EXPECT_EQ(app->activeDocument(), second.get());
  app->closeDocument(*second);
  EXPECT_EQ(app->activeDocument(), doc.get());
  EXPECT_TRUE(isSameObject(app->GetActiveDocument(), SmartPtr<IZenmarDocument>(doc)));
  app->closeDocument(*doc);
  EXPECT_FALSE(app->GetActiveDocument());
}

TEST_F(HostTest, RestoringASnapshotUndoesEveryChangeAndKeepsIdentity) {
  IModelObjectPtr kept = part->NewEntity(o3d_polyline);
  IModelObjectPtr removed = part->NewEntity(o3d_polyline);
  IModelObjectPtr lcs = part->NewEntity(o3d_localCS);
  host::entityOf(SmartPtr<IAPIObject>(lcs))->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D()});
  kept->SetName(L"before");
  doc->storage().Write(L"R", L"1");
  std::string state = doc->snapshot();
  // Set after the snapshot was taken, so restoring has to take it back. The assertion below makes
  // sure it was really set; otherwise the check at the end would prove nothing.
  doc->setCurrentLCS(host::entityOf(SmartPtr<IAPIObject>(lcs))->id());
  ASSERT_TRUE(doc->currentLCS());

  kept->SetName(L"after");
  SmartPtr<IColorParam>(kept)->SetColor(0xABCDEF);
  // The changes cover every direction: an object edited, one removed, one added, a folder made and
  // a stored record overwritten.
  doc->remove(host::entityOf(SmartPtr<IAPIObject>(removed))->id());
  IModelObjectPtr added = part->NewEntity(o3d_Contour3D);
  part->CreateUserFolder(L"{F}", 997, 1, L"F");
  doc->storage().Write(L"R", L"2");

  ASSERT_TRUE(doc->restore(state));
  EXPECT_EQ(doc->snapshot(), state);
  EXPECT_EQ(kept->GetName(), L"before") << "the same handle sees the state rolled back";
  EXPECT_FALSE(added->Update()) << "what the step added is gone";
  // The kept polyline, the removed one and the coordinate system. The removed one is back in its
  // old place, index 1, and the contour made later is not in the list.
  ASSERT_EQ(part->GetObjects().size(), 3u);
  EXPECT_EQ(part->GetObjects()[1]->GetType(), o3d_polyline);
  EXPECT_TRUE(part->GetUserFolders().empty());
  EXPECT_EQ(*doc->storage().Read(L"R"), L"1");
  EXPECT_FALSE(doc->currentLCS()) << "the user's coordinate system is the part's own again";
  // Text that is no snapshot is refused with false.
  EXPECT_FALSE(doc->restore("not a snapshot"));
}

// What the fuzz harnesses put back after each input: every kind of change is
// seen, even among objects left untouched, and putting back what was kept
// gives the same text as the snapshot taken with it.
TEST_F(HostTest, WhatWasKeptIsComparedAndPutBackByWhatChanged) {
  IModelObjectPtr named = part->NewEntity(o3d_polyline);
  named->SetName(L"before");
  IModelObjectPtr removed = part->NewEntity(o3d_polyline);
  SmartPtr<IUserFolder> from = part->CreateUserFolder(L"{A}", 997, 1, L"A");
  SmartPtr<IUserFolder> to = part->CreateUserFolder(L"{B}", 997, 1, L"B");
  IModelObjectPtr held = from->CreateObject(o3d_UserDesignationObject3D);
  IModelObjectPtr lcs = part->NewEntity(o3d_localCS);
  host::entityOf(SmartPtr<IAPIObject>(lcs))->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D()});
  doc->storage().Write(L"R", L"1");
  const auto id = [](const IModelObjectPtr& o) { return host::entityOf(SmartPtr<IAPIObject>(o))->id(); };
  // Each entry makes one kind of change through handles taken before the document was kept. The
  // list is run twice, one change at a time and then all together, so each change must still work
  // after the others were put back.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a name", [&] { named->SetName(L"after"); }},
      {"a colour", [&] { SmartPtr<IColorParam>(named)->SetColor(0xABCDEF); }},
      {"a record", [&] { host::entityOf(SmartPtr<IAPIObject>(named))->setRecord(L"<r/>"); }},
      {"an object deleted", [&] { doc->remove(id(removed)); }},
      {"an object made", [&] { part->NewEntity(o3d_Contour3D); }},
      {"an object moved to another folder", [&] { to->AddObjects({held}); }},
      {"a folder's object deleted", [&] { doc->remove(id(held)); }},
      {"a stored record", [&] { doc->storage().Write(L"R", L"2"); }},
      {"the user's coordinate system", [&] { doc->setCurrentLCS(id(lcs)); }},
  };
  // What was kept and the text snapshot describe the same state. The snapshot serves as the
  // independent measure of whether putBack restored everything.
  host::Document::Kept kept = doc->keep();
  const std::string state = doc->snapshot();
  // The answer says whether there was anything to put back, not whether the call worked.
  EXPECT_FALSE(doc->putBack(kept)) << "nothing changed";
  // The setter is called but the value is the one already there, so the answer must rest on the
  // content and not on the fact of writing.
  named->SetName(L"before");
  EXPECT_FALSE(doc->putBack(kept)) << "a field written with the value it had";
  for (const auto& [what, change] : changes) {
    change();
    // The first call finds the change and reverts it, so the second must find none. A change that
    // was missed would show as false here, one only partly reverted in the calls below.
    EXPECT_TRUE(doc->putBack(kept)) << what;
    EXPECT_FALSE(doc->putBack(kept)) << what << ": nothing left to put back";
    EXPECT_EQ(doc->snapshot(), state) << what;
  }
  // All changes at once, in the order of the list: the held object is first moved to the second
  // folder and then deleted from there. It still has to end up in the first folder.
  for (const auto& [what, change] : changes) change();
  EXPECT_TRUE(doc->putBack(kept));
  EXPECT_EQ(doc->snapshot(), state);
  EXPECT_EQ(named->GetName(), L"before") << "the same handle sees the state put back";
  EXPECT_EQ(from->GetObjects().size(), 1u);
  EXPECT_TRUE(to->GetObjects().empty());
}

// The owner of an object is the first object, in id order, whose list holds
// it; the answer follows every change of the lists: a move between folders,
// a new element list, a deletion and an undo scope rolled back.
TEST_F(HostTest, TheOwnerFollowsEveryChangeOfTheLists) {
  // The order of making sets the ids: the first folder, the layup, the second folder, the ply. The
  // layup must come before the second folder for the answers below to hold.
  IUserFolderPtr first = part->CreateUserFolder(L"{A}", 1, 2, L"First");
  IModelObjectPtr layup = first->CreateObject(o3d_UserDesignationCompObj);
  IUserFolderPtr second = part->CreateUserFolder(L"{B}", 1, 2, L"Second");
  IModelObjectPtr ply = first->CreateObject(o3d_UserDesignationCompObj);
  layup->SetName(L"Layup");
  // Gives a visible text when there is no owner, so that this case cannot be mistaken for an owner
  // with an empty name.
  const auto ownerOf = [](const IModelObjectPtr& object) {
    IFeaturePtr owner = object->GetFeature()->GetOwnerFeature();
    return owner ? owner->GetName() : std::wstring(L"(none)");
  };
  EXPECT_EQ(ownerOf(ply), L"First");
  EXPECT_EQ(ownerOf(IModelObjectPtr(first)), L"(none)");

  // Adding to a folder is a move. If the ply stayed in the first folder's list as well, that
  // folder would still be the owner, having the lower id.
  ASSERT_TRUE(second->AddObjects({ply}));
  EXPECT_EQ(ownerOf(ply), L"Second");
  // The layup's element list holds the ply too, and comes first by id.
  SmartPtr<IUserDesignationCompObj>(layup)->SetElementObjects({ply});
  EXPECT_EQ(ownerOf(ply), L"Layup");

  // The deletion happens inside an open step so that it can be rolled back. With the layup gone
  // its list no longer counts, and the second folder, which has held the ply all along, is the
  // owner again.
  const std::size_t depth = doc->openChanges();
  doc->remove(host::entityOf(SmartPtr<IAPIObject>(layup))->id());
  EXPECT_EQ(ownerOf(ply), L"Second");
  // Rolling back restores the layup together with its element list, so it takes precedence again
  // by its id.
  doc->rollBack(doc->closeChanges(depth));
  EXPECT_EQ(ownerOf(ply), L"Layup");
  // The layup came back as a new object of the same id.
  ASSERT_EQ(first->GetObjects().size(), 1u);
  // The layup is fetched from the folder and not through the earlier handle, which belongs to the
  // object deleted. It is the folder's only object, as the ply was moved away. Emptying its list
  // leaves the second folder as owner.
  SmartPtr<IUserDesignationCompObj>(first->GetObjects().front())->SetElementObjects({});
  EXPECT_EQ(ownerOf(ply), L"Second");
}

// The selection keeps the order of selecting; an object selected again
// keeps its place, one unselected leaves only its own.
TEST_F(HostTest, TheSelectionKeepsItsOrderThroughSingleChanges) {
  std::vector<IModelObjectPtr> objects;
  for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) {
    objects.push_back(part->NewEntity(o3d_polyline));
    objects.back()->SetName(name);
  }
  SmartPtr<ISelectionManager> selection(doc);
  ASSERT_TRUE(selection);
  // Joins the names in the order the manager lists them, so one string shows both what is selected
  // and in which order.
  const auto selected = [&] {
    std::wstring names;
    for (const IZenmarAPIObjectPtr& o : selection->GetSelectedObjects()) names += IModelObjectPtr(o)->GetName();
    return names;
  };
  std::vector<SmartPtr<IAPIObject>> all(objects.begin(), objects.end());
  EXPECT_TRUE(selection->Select(all));
  // The second object is given through its feature, another view of the same object. It must be
  // recognised and keep its place, neither listed twice nor moved to the end; the call still
  // answers true.
  EXPECT_TRUE(selection->Select({SmartPtr<IAPIObject>(objects[1]->GetFeature())}));
  EXPECT_EQ(selected(), L"abcd");
  // Unselecting goes by identity too, here through the colour view. The second attempt answers
  // false because the object is no longer selected.
  EXPECT_TRUE(selection->Unselect(SmartPtr<IAPIObject>(SmartPtr<IColorParam>(objects[1]))));
  EXPECT_FALSE(selection->Unselect(SmartPtr<IAPIObject>(objects[1])));
  EXPECT_EQ(selected(), L"acd");
  EXPECT_TRUE(selection->Select({SmartPtr<IAPIObject>(objects[1])}));
  // Once unselected, an object has lost its place and joins at the end when selected again.
  EXPECT_EQ(selected(), L"acdb");
  selection->UnselectAll();
  EXPECT_EQ(selected(), L"");
  EXPECT_FALSE(selection->Unselect(SmartPtr<IAPIObject>()));
}

TEST_F(HostTest, APointOnAFaceFollowsItWhileAssociativeAndIsKeptWithTheDocument) {
  // A plane face 100 x 50 at z = 0; a point at the fractions (0.5, 0.5) of
  // its box, one at its own (90, 40), and one not associative.
  auto planeAt = [](double z, double size) {
    // The size is the extent in u and half of it the extent in v, so 100 gives 100 x 50 and 60
    // gives 60 x 30. The face is named F each time, which is how a point finds it again in a new
    // shell.
    return host::Geometry{
        std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
            std::make_shared<MbPlane>(MbPlacement3D(MbCartPoint3D(0, 0, z), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0)),
                                      0.0, size, 0.0, size / 2),
            MbName(L"F"))}),
        nullptr, std::nullopt, std::nullopt};
  };
  IModelObjectPtr plate = part->NewEntity(o3d_body);
  host::entityOf(SmartPtr<IAPIObject>(plate))->setGeometry(planeAt(0.0, 100.0));
  // Makes a point and defines it by a face of the plate. Its position is read only after Update,
  // which comes last, when the face, the kind of parameters and both values are set. Keeping
  // inside is turned on for all points, and the smaller plate below depends on it.
  auto pointOn = [&](int kind, double u, double v, bool associative) {
    IModelObjectPtr point = part->NewEntity(o3d_point3D);
    SmartPtr<IPoint3D> definition(point);
    SmartPtr<IPoint3DParamSurface> params(point);
    EXPECT_TRUE(definition && params);
    definition->SetAssociative(associative);
    definition->SetDefinition(zmPointOnSurface);
    EXPECT_TRUE(params->SetFace(plate, L"F"));
    params->SetParamKind(kind);
    params->SetU(u);
    params->SetV(v);
    params->SetKeepInside(true);
    EXPECT_TRUE(point->Update());
    return point;
  };
  // Reads the optional position directly, so it may be used only on a point that has been placed.
  auto at = [](const IModelObjectPtr& point) { return *host::entityOf(SmartPtr<IAPIObject>(point))->geometry().point; };
  const IModelObjectPtr middle = pointOn(zmSurfaceParamFraction, 0.5, 0.5, true);
  const IModelObjectPtr corner = pointOn(zmSurfaceParamOwn, 90, 40, true);
  const IModelObjectPtr fixed = pointOn(zmSurfaceParamOwn, 10, 10, false);
  // Half of 100 is 50 and half of 50 is 25. The second point's values are taken as they are.
  EXPECT_EQ(at(middle), MbCartPoint3D(50, 25, 0));
  EXPECT_EQ(at(corner), MbCartPoint3D(90, 40, 0));
  EXPECT_EQ(at(fixed), MbCartPoint3D(10, 10, 0)) << "made where its definition says when updated";

  // Raised by 5 and shrunk to 60 x 30: the fractions follow the box, the
  // own parameters are held inside it, the point not associative stays.
  host::entityOf(SmartPtr<IAPIObject>(plate))->setGeometry(planeAt(5.0, 60.0));
  // No update is called on the points: giving the plate a new shape is enough to move them. Half
  // of 60 x 30 is (30, 15), while the corner's 90 and 40 are held at 60 and 30.
  EXPECT_EQ(at(middle), MbCartPoint3D(30, 15, 5));
  EXPECT_EQ(at(corner), MbCartPoint3D(60, 30, 5));
  EXPECT_EQ(at(fixed), MbCartPoint3D(10, 10, 0));

  // Refused: an object without faces, a face the object has not.
  SmartPtr<IPoint3DParamSurface> params(middle);
  EXPECT_FALSE(params->SetFace(part->NewEntity(o3d_polyline), L""));
  EXPECT_FALSE(params->SetFace(plate, L"G"));
  // The two refused calls left the earlier face in place.
  EXPECT_EQ(params->GetFaceName(), L"F");
  EXPECT_FALSE(SmartPtr<IPoint3D>(plate)) << "only points are defined so";

  // Saved and opened again, the definition moves the point with the face.
  const auto path = tempFile("point-on-face.hpx");
  ASSERT_TRUE(app->saveDocument(*doc, path.wstring()));
  SmartPtr<Document> again = app->openDocument(path.wstring());
  ASSERT_TRUE(again);
  // The reopened document has objects of its own, found through the ids, which the file keeps.
  Entity* plateAgain = again->find(host::entityOf(SmartPtr<IAPIObject>(plate))->id());
  Entity* cornerAgain = again->find(host::entityOf(SmartPtr<IAPIObject>(corner))->id());
  ASSERT_TRUE(plateAgain && cornerAgain);
  EXPECT_EQ(cornerAgain->geometry().definition, host::entityOf(SmartPtr<IAPIObject>(corner))->geometry().definition);
  plateAgain->setGeometry(planeAt(-2.0, 100.0));
  // The point was saved while held at (60, 30), yet it returns to (90, 40) on the larger plate.
  // Holding it inside changed only its position; the parameters of its definition stayed as given,
  // through the file as well.
  EXPECT_EQ(*cornerAgain->geometry().point, MbCartPoint3D(90, 40, -2));
}
