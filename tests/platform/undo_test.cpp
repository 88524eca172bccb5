// Undo steps: one step for everything a process changes, rolled back exactly.
#include "ProcessFixture.h"
#include "Undo3DHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace zmapi;
using namespace testing_process;

namespace {

// A process whose life is one undo step, as the library's processes keep
// one: a pick renames the object, adds a new one and writes a stored text,
// the last two inside a scope of their own.
class UndoingProcess : public LoggingProcess {
public:
  using LoggingProcess::LoggingProcess;
  bool init() override {
    m_undo = std::make_unique<Undo3DHelper>(getDocument(), true);
    return true;
  }
  bool CreateTakeObject(IModelObjectPtr object) override {
    object->SetName(L"renamed");
    Undo3DHelper writeBack(getDocument(), false);
    getDocument()->GetWorkPart()->NewEntity(o3d_point3D)->SetName(L"made");
    getDocument()->GetUserDataStorage()->Write(L"record", L"text");
    return true;
  }

private:
  Undo3DHelperPtr m_undo;
};

}  // namespace

using UndoTest = ProcessFixture;

TEST_F(UndoTest, AWholeProcessIsOneStepThatUndoRollsBackExactly) {
  IZenmarDocumentPtr document(doc);
  std::string before = doc->snapshot();
  IModelObjectPtr face = object(L"face");
  {
    auto process = std::make_shared<UndoingProcess>(manager, log);
    process->init();
    process->runProcess();
  }
  driver().pick(face);
  EXPECT_EQ(Undo3DHelper::openScopeCount(document), 1) << "the step stays open while the process runs";
  EXPECT_FALSE(Undo3DHelper::undo(document));

  driver().pressButton(vzx22::pbEnter);
  ASSERT_EQ(Undo3DHelper::stepCount(document), 1);
  EXPECT_EQ(Undo3DHelper::openScopeCount(document), 0);
  IModelObjectPtr made;
  for (IModelObjectPtr& o : doc->GetWorkPart()->GetObjects())
    if (o->GetName() == L"made") made = o;
  ASSERT_TRUE(made);

  EXPECT_TRUE(Undo3DHelper::undo(document));
  EXPECT_EQ(doc->snapshot(), before);
  EXPECT_EQ(face->GetName(), L"face") << "an object that was there keeps its identity";
  EXPECT_TRUE(host::entityOf(SmartPtr<IAPIObject>(made)) == nullptr || host::entityOf(SmartPtr<IAPIObject>(made))->isDeleted());
  EXPECT_FALSE(doc->GetUserDataStorage()->Read(L"record"));
  EXPECT_EQ(Undo3DHelper::stepCount(document), 0);
  EXPECT_FALSE(Undo3DHelper::undo(document)) << "nothing left to undo";
}

TEST_F(UndoTest, NestedScopesJoinTheOuterStepAndAnUnchangedScopeMakesNone) {
  IZenmarDocumentPtr document(doc);
  { Undo3DHelper nothing(document3D(), false); }
  EXPECT_EQ(Undo3DHelper::stepCount(document), 0);
  {
    Undo3DHelper outer(document3D(), true);
    object(L"face")->SetName(L"first");
    {
      Undo3DQueueHelper queue(document3D());
      object(L"edge")->SetName(L"second");
    }
    EXPECT_EQ(Undo3DHelper::stepCount(document), 0);
  }
  {
    Undo3DQueueHelper alone(document3D());
    object(L"refused")->SetName(L"third");
  }
  EXPECT_EQ(Undo3DHelper::stepCount(document), 2);
  Undo3DHelper::undo(document);
  EXPECT_EQ(object(L"third")->GetName(), L"third") << "object(name) makes one when none is named so";
  Undo3DHelper::undo(document);
  std::vector<std::wstring> names;
  for (IModelObjectPtr& o : doc->GetWorkPart()->GetObjects()) names.push_back(o->GetName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"face", L"edge", L"refused"}));
}

namespace {
bool hasObjectNamed(const SmartPtr<host::Document>& doc, const std::wstring& name) {
  for (const IModelObjectPtr& o : doc->GetWorkPart()->GetObjects())
    if (o->GetName() == name) return true;
  return false;
}
}  // namespace

TEST_F(UndoTest, ADiscardedScopeThrowsAwayItsOwnChangesOnly) {
  IZenmarDocumentPtr document(doc);
  object(L"face");
  std::string before = doc->snapshot();
  {
    Undo3DHelper process(document3D(), true);
    doc->GetWorkPart()->NewEntity(o3d_point3D)->SetName(L"made");
    process.discard();
    EXPECT_NE(doc->snapshot(), before) << "the scope goes back only when it closes";
  }
  EXPECT_EQ(doc->snapshot(), before);
  EXPECT_EQ(Undo3DHelper::stepCount(document), 0) << "a discarded process leaves no step";

  {
    Undo3DHelper outer(document3D(), true);
    object(L"face")->SetName(L"renamed");
    {
      Undo3DHelper inner(document3D(), false);
      doc->GetWorkPart()->NewEntity(o3d_point3D)->SetName(L"made");
      inner.discard();
    }
    EXPECT_FALSE(hasObjectNamed(doc, L"made")) << "the inner scope's object is gone";
    EXPECT_TRUE(hasObjectNamed(doc, L"renamed")) << "the outer scope's change stays";
  }
  EXPECT_EQ(Undo3DHelper::stepCount(document), 1);
}

TEST_F(UndoTest, AnOverlappingScopesDiscardNeverTakesTheLaterScopesWork) {
  IZenmarDocumentPtr document(doc);
  object(L"face");
  auto first = std::make_unique<Undo3DHelper>(document3D(), true);
  doc->GetWorkPart()->NewEntity(o3d_point3D)->SetName(L"first");
  auto second = std::make_unique<Undo3DHelper>(document3D(), true);
  doc->GetWorkPart()->NewEntity(o3d_point3D)->SetName(L"second");
  first->discard();
  first.reset();  // closes while the second is still open
  EXPECT_TRUE(hasObjectNamed(doc, L"second"));
  second.reset();
  EXPECT_TRUE(hasObjectNamed(doc, L"second")) << "the later process's work is kept";
  EXPECT_EQ(Undo3DHelper::stepCount(document), 1);
}

namespace {
// The document as a saved file holds it.
std::string savedBytes(host::Document& doc, const std::string& name) {
  // The process's id in the name: ctest runs the tests of this file side by side.
  auto path =
      std::filesystem::temp_directory_path() / ("torvela-undo-" + std::to_string(::getpid()) + "-" + name + ".hpx");
  std::wstring error;
  EXPECT_TRUE(doc.save(path.wstring(), error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}
}  // namespace

// A step keeps only the objects written, made and deleted inside it; objects
// made, written and deleted in scopes inside it, kept or thrown away, all come
// back exactly: a save after undo is byte for byte the save before.
TEST_F(UndoTest, WritesMadeAndDeletedObjectsInNestedScopesUndoToTheSameSavedBytes) {
  IZenmarDocumentPtr document(doc);
  IUserFolderPtr folder = doc->GetWorkPart()->CreateUserFolder(L"{F}", 1, 2, L"Folder");
  IModelObjectPtr kept = folder->CreateObject(o3d_UserDesignationObject3D);
  IModelObjectPtr doomed = folder->CreateObject(o3d_UserDesignationObject3D);
  kept->SetName(L"kept");
  doomed->SetName(L"doomed");
  host::entityOf(SmartPtr<IAPIObject>(doomed))->setRecord(L"<ply format=\"1\"/>");
  const std::string before = savedBytes(*doc, "before");
  const unsigned doomedId = host::entityOf(SmartPtr<IAPIObject>(doomed))->id();
  {
    Undo3DHelper process(document3D(), true);
    host::entityOf(SmartPtr<IAPIObject>(kept))->setRecord(L"<ply format=\"1\" angle=\"45\"/>");
    doc->remove(doomedId);
    IModelObjectPtr made = folder->CreateObject(o3d_UserDesignationObject3D);
    made->SetName(L"made");
    const std::string afterOuter = savedBytes(*doc, "outer");
    {
      Undo3DHelper thrownAway(document3D(), false);
      kept->SetName(L"renamed");
      doc->remove(host::entityOf(SmartPtr<IAPIObject>(made))->id());
      folder->CreateObject(o3d_UserDesignationObject3D)->SetName(L"other");
      doc->GetUserDataStorage()->Write(L"settings", L"changed");
      thrownAway.discard();
    }
    EXPECT_EQ(savedBytes(*doc, "discarded"), afterOuter) << "the discarded scope's changes are gone, the outer ones stay";
    {
      Undo3DQueueHelper joined(document3D());
      kept->SetName(L"kept again");
    }
  }
  ASSERT_EQ(Undo3DHelper::stepCount(document), 1);
  EXPECT_EQ(doc->find(doomedId), nullptr);

  ASSERT_TRUE(Undo3DHelper::undo(document));
  EXPECT_EQ(savedBytes(*doc, "undone"), before);
  ASSERT_NE(doc->find(doomedId), nullptr) << "the deleted object is back with its id";
  EXPECT_EQ(doc->find(doomedId)->GetName(), L"doomed");
  EXPECT_EQ(doc->find(doomedId)->record(), L"<ply format=\"1\"/>");
  EXPECT_EQ(folder->GetObjects().size(), 2u) << "the folder lists its two objects again";
}

TEST_F(UndoTest, RedoPutsBackExactlyWhatTheUndoTookUntilANewStepForgetsIt) {
  IZenmarDocumentPtr document(doc);
  IUserFolderPtr folder = doc->GetWorkPart()->CreateUserFolder(L"{F}", 1, 2, L"Folder");
  IModelObjectPtr kept = folder->CreateObject(o3d_UserDesignationObject3D);
  const unsigned doomedId =
      host::entityOf(SmartPtr<IAPIObject>(folder->CreateObject(o3d_UserDesignationObject3D)))->id();
  const std::string before = savedBytes(*doc, "before");
  EXPECT_FALSE(Undo3DHelper::redo(document)) << "nothing undone yet";
  {
    Undo3DHelper step(document3D(), true);
    kept->SetName(L"renamed");
    doc->remove(doomedId);
    folder->CreateObject(o3d_UserDesignationObject3D)->SetName(L"made");
    doc->GetUserDataStorage()->Write(L"settings", L"changed");
  }
  const std::string first = savedBytes(*doc, "first");
  {
    Undo3DHelper step(document3D(), true);
    kept->SetName(L"second");
  }
  const std::string second = savedBytes(*doc, "second");

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Undo3DHelper::undo(document));
    ASSERT_TRUE(Undo3DHelper::undo(document));
    EXPECT_EQ(savedBytes(*doc, "undone"), before);
    ASSERT_TRUE(Undo3DHelper::redo(document));
    EXPECT_EQ(savedBytes(*doc, "redone"), first);
    ASSERT_TRUE(Undo3DHelper::redo(document));
    EXPECT_EQ(savedBytes(*doc, "redone"), second);
    EXPECT_EQ(Undo3DHelper::stepCount(document), 2);
  }
  EXPECT_EQ(kept->GetName(), L"second") << "an object that was there keeps its identity";
  EXPECT_FALSE(Undo3DHelper::redo(document)) << "nothing left to redo";

  ASSERT_TRUE(Undo3DHelper::undo(document));
  {
    Undo3DHelper open(document3D(), false);
    EXPECT_FALSE(Undo3DHelper::redo(document)) << "not while a step is open";
    kept->SetName(L"another");
  }
  EXPECT_FALSE(Undo3DHelper::redo(document)) << "a new step forgets the step undone before it";
  ASSERT_TRUE(Undo3DHelper::undo(document));
  EXPECT_EQ(savedBytes(*doc, "first again"), first);
}

// An edit the host makes beside a running process (its property panel's)
// is a step of its own, made at once after the steps before it: the
// process's discard leaves it made, and its undo gives back the bytes
// before it, the next id and stored records it moved included. An edit of
// an object the process has changed already cannot be parted from it and
// goes with the process.
TEST_F(UndoTest, AnEditBesideARunningProcessIsAStepOfItsOwn) {
  IZenmarDocumentPtr document(doc);
  IUserFolderPtr folder = doc->GetWorkPart()->CreateUserFolder(L"{F}", 1, 2, L"Folder");
  IModelObjectPtr kept = folder->CreateObject(o3d_UserDesignationObject3D);
  IModelObjectPtr other = folder->CreateObject(o3d_UserDesignationObject3D);
  const std::wstring otherName = other->GetName();
  {
    Undo3DHelper step(document3D(), false);
    kept->SetName(L"first");
  }
  const std::string before = savedBytes(*doc, "before");
  {
    Undo3DHelper process(document3D(), true);
    folder->CreateObject(o3d_UserDesignationObject3D)->SetName(L"draft");
    other->SetName(L"changed by the process");
    doc->GetUserDataStorage()->Write(L"process", L"draft");
    {
      Undo3DHelper edit(document3D(), false, true);
      kept->SetName(L"edited");
      doc->GetWorkPart()->NewEntity(o3d_point3D)->SetName(L"made by the edit");
      doc->GetUserDataStorage()->Write(L"edit", L"text");
    }
    EXPECT_EQ(Undo3DHelper::stepCount(document), 2) << "the edit's step is made at once";
    EXPECT_FALSE(Undo3DHelper::undo(document)) << "not while the process runs";
    {
      Undo3DHelper edit(document3D(), false, true);
      other->SetName(L"edited too");
    }
    EXPECT_EQ(Undo3DHelper::stepCount(document), 2);
    process.discard();
  }
  EXPECT_EQ(kept->GetName(), L"edited");
  EXPECT_EQ(other->GetName(), otherName);
  EXPECT_TRUE(doc->GetUserDataStorage()->Read(L"edit"));
  EXPECT_FALSE(doc->GetUserDataStorage()->Read(L"process"));
  const std::string edited = savedBytes(*doc, "edited");
  ASSERT_TRUE(Undo3DHelper::undo(document));
  EXPECT_EQ(savedBytes(*doc, "undone"), before);
  ASSERT_TRUE(Undo3DHelper::redo(document));
  EXPECT_EQ(savedBytes(*doc, "redone"), edited);
}

// A host that puts the document back as it was opened forgets its steps:
// nothing is left to undo or redo, and the document changes no more.
TEST_F(UndoTest, ForgettingTheStepsLeavesNothingToUndoOrRedo) {
  IZenmarDocumentPtr document(doc);
  IModelObjectPtr face = object(L"face");
  for (const wchar_t* name : {L"first", L"second"}) {
    Undo3DHelper step(document3D(), true);
    face->SetName(name);
  }
  ASSERT_TRUE(Undo3DHelper::undo(document));
  {
    Undo3DHelper open(document3D(), false);
    EXPECT_FALSE(Undo3DHelper::forget(document)) << "not while a step is open";
  }
  EXPECT_EQ(Undo3DHelper::stepCount(document), 1) << "an unchanged scope makes no step";
  const std::string kept = savedBytes(*doc, "kept");
  ASSERT_TRUE(Undo3DHelper::forget(document));
  EXPECT_EQ(Undo3DHelper::stepCount(document), 0);
  EXPECT_FALSE(Undo3DHelper::undo(document));
  EXPECT_FALSE(Undo3DHelper::redo(document)) << "the step undone before is gone too";
  EXPECT_EQ(savedBytes(*doc, "forgotten"), kept);
  {
    Undo3DHelper step(document3D(), true);
    face->SetName(L"third");
  }
  ASSERT_TRUE(Undo3DHelper::undo(document));
  EXPECT_EQ(savedBytes(*doc, "undone"), kept) << "a new step after forgetting undoes as any other";
}

// A document closed with its steps keeps none: forgetting the steps of the
// one opened afresh numbers the next step 1, as in a session just begun.
TEST_F(UndoTest, TheStepsOfAClosedDocumentAreForgottenWithThoseOfAnOpenOne) {
  auto stepNumbers = [] {
    std::vector<int> numbers;
    for (const auto& e : zmapi::host::journal().ofKind(Kind::Undo))
      if (e.text.find(L"closed: step") != std::wstring::npos) numbers.push_back(e.id);
    return numbers;
  };
  for (const wchar_t* name : {L"first", L"second"}) {
    Undo3DHelper step(document3D(), true);
    object(L"face")->SetName(name);
  }
  zmapi::SmartPtr<zmapi::host::Document> other = app->newDocument(zmapi::zmDocumentPart, L"Other");
  app->closeDocument(*doc);
  zmapi::host::journal().clear();
  const zmapi::IZenmarDocumentPtr otherHandle(other);
  ASSERT_TRUE(Undo3DHelper::forget(otherHandle));
  {
    Undo3DHelper step(zmapi::IZenmarDocument3DPtr(other), true);
    other->GetWorkPart()->NewEntity(zmapi::o3d_face)->SetName(L"made");
  }
  EXPECT_EQ(stepNumbers(), std::vector<int>{1});
  EXPECT_EQ(Undo3DHelper::stepCount(otherHandle), 1);
  ASSERT_TRUE(Undo3DHelper::undo(otherHandle));
  // Its steps go with it, so that the next test's numbers start at 1 too.
  app->closeDocument(*other);
  EXPECT_TRUE(Undo3DHelper::forget(otherHandle));
}

// A document closed while a process's scope is open on it keeps that scope:
// the scope still ends in its step, as with the document open.
TEST_F(UndoTest, ADocumentClosedWithAScopeOpenKeepsTheScopeToItsEnd) {
  const IZenmarDocumentPtr document(doc);
  {
    Undo3DHelper step(document3D(), true);
    object(L"face")->SetName(L"renamed");
    app->closeDocument(*doc);
    EXPECT_EQ(Undo3DHelper::openScopeCount(document), 1);
  }
  EXPECT_EQ(Undo3DHelper::openScopeCount(document), 0);
  EXPECT_EQ(Undo3DHelper::stepCount(document), 1);
}
