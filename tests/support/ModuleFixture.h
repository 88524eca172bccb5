#pragma once
// A host with a part document and the module initialised on it, for tests
// that reach the module's classes directly.
#include "HostSession.h"
#include "LibFunctions.h"
#include "ZenmarAppl.h"
#include "zmEvent.h"

#include <gtest/gtest.h>

class ModuleFixture : public ::testing::Test {
protected:
  void SetUp() override {
    document = session.newDocument(zmapi::zmDocumentPart, L"Part");
    InitLibrary(&session.app());
    session.journal().clear();
  }
  void TearDown() override { UnloadZenmarLibrary(); }

  zmapi::IZenmarDocument3DPtr document3D() const {
    return zmapi::IZenmarDocument3DPtr(zmapi::SmartPtr<zmapi::host::Document>(document));
  }
  using Kind = zmapi::host::JournalKind;
  std::vector<zmapi::host::JournalEntry> entries(Kind kind) const {
    return zmapi::host::journal().ofKind(kind);
  }

  zenmar::Session session;
  zmapi::host::Document* document = nullptr;
};
