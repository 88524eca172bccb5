/*
 * Gives each test a work part holding a skin, two points and two curves, and forwards building and
 * loading to modelbuilder with that part, skin and start point filled in. The base SetUp has to
 * run first, as the part is taken from its document. The object members belong to the open
 * document, so saveAndReopen() replaces them with their namesakes.
 */
#pragma once
// A part with a curved skin and the module initialised on it, and the means
// to build layups of plies through the editors as the processes do.
#include "support/ModelBuilder.h"
#include "support/ModuleFixture.h"

#include <filesystem>

class CompositeFixture : public ModuleFixture {
protected:
  using Run = modelbuilder::Run;

  void SetUp() override {
    ModuleFixture::SetUp();
    part = document->GetWorkPart();
    skin = modelbuilder::addSkin(part);
    startPoint = addPoint(L"Start", MbCartPoint3D(20, 30, 0));
    offSkin = addPoint(L"Above", MbCartPoint3D(20, 30, 40));
    // The cuts cross at (100, 60, 0): the first runs along y at x = 100, the second along x at y =
    // 60.
    cutA = addCurve(L"Cut A", {{100, -10, 0}, {100, 110, 0}});
    cutB = addCurve(L"Cut B", {{-10, 60, 0}, {210, 60, 0}});
    session.journal().clear();
  }

  zmapi::IModelObjectPtr addPoint(const std::wstring& name, const MbCartPoint3D& at) {
    return modelbuilder::addPoint(part, name, at);
  }
  zmapi::IModelObjectPtr addCurve(const std::wstring& name, std::vector<MbCartPoint3D> points) {
    return modelbuilder::addCurve(part, name, std::move(points));
  }
  static zmapi::host::Entity* entity(const zmapi::IModelObjectPtr& o) { return modelbuilder::entity(o); }

  Run load(ElementFilter filter = std::nullopt, LayupFilterType layupFilter = {}) {
    return modelbuilder::load(document3D(), std::move(filter), std::move(layupFilter));
  }
  zmapi::IModelObjectPtr makeLayup(const std::wstring& name, int plies, double angle = 0.0) {
    return modelbuilder::makeLayup(document3D(), skin, startPoint, name, plies, angle);
  }

  std::filesystem::path saveAndReopen(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() / ("torvela-editors-" + name + ".hpx");
    EXPECT_TRUE(session.saveDocument(path));
    session.closeDocument();
    document = session.openDocument(path);
    part = document->GetWorkPart();
    // The old object is still asked for its name after its document is closed. One not found again
    // becomes empty, and pointers a test holds itself are not renewed.
    for (auto* object : {&skin, &startPoint, &offSkin, &cutA, &cutB}) *object = findObject((*object)->GetName());
    return path;
  }
  // The part's object of that name, or empty.
  zmapi::IModelObjectPtr findObject(const std::wstring& name) const {
    for (const zmapi::IModelObjectPtr& o : part->GetObjects())
      if (o->GetName() == name) return o;
    return {};
  }

  zmapi::IPartPtr part;
  zmapi::IModelObjectPtr skin, startPoint, offSkin, cutA, cutB;
};
