#pragma once
// A part with one planar face as the skin and a composite folder holding one
// object whose record the harness sets: where records are read and written.
#include "CompRebuilder.h"
#include "Handles.h"
#include "Host.h"

#include "MbPlane.h"

namespace fuzz {

using namespace ocm3D;
using zmapi::SmartPtr;
using zmapi::host::Application;
using zmapi::host::Document;
using zmapi::host::Entity;

struct RecordWorld {
  SmartPtr<Application> app = Application::create();
  SmartPtr<Document> doc = app->newDocument(zmapi::zmDocumentPart, L"Part");
  WrapSomething skin, holder;
  std::shared_ptr<CompBaseEditor> layup = std::make_shared<CompBaseEditor>();

  RecordWorld() {
    zmapi::IModelObjectPtr body = doc->GetWorkPart()->NewEntity(zmapi::o3d_body);
    zmapi::host::entityOf(SmartPtr<zmapi::IAPIObject>(body))
        ->setGeometry({std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                           std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0"))}),
                       nullptr, std::nullopt, std::nullopt});
    skin = zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(body));
    zmapi::IUserFolderPtr folder = doc->GetWorkPart()->CreateUserFolder(L"{G}", 997, 0xE07D, L"Composite");
    holder =
        zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(folder->CreateObject(zmapi::o3d_UserDesignationCompObj)));
    layup->setObj(skin);
  }
  Entity* entity() const { return zmapi::host::resolve(holder); }
};

}  // namespace fuzz
