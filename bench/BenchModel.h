#pragma once
// A part of many layups of many plies with the module initialised on it,
// the structure the benchmarks work on.
#include "support/ModelBuilder.h"

#include "HostSession.h"
#include "LibFunctions.h"

#include <string>

namespace benchmodel {

// Makes a part in the session, initialises the module and lays `layups`
// layups of `plies` plies on its skin; returns the part's document.
inline zmapi::IZenmarDocument3DPtr makeStructure(zenmar::Session& session, int layups, int plies) {
  zmapi::host::Document* document = session.newDocument(zmapi::zmDocumentPart, L"Bench");
  InitLibrary(&session.app());
  session.journal().setListener({});
  zmapi::IZenmarDocument3DPtr doc3d{zmapi::SmartPtr<zmapi::host::Document>(document)};
  zmapi::IPartPtr part = document->GetWorkPart();
  zmapi::IModelObjectPtr skin = modelbuilder::addSkin(part);
  zmapi::IModelObjectPtr start = modelbuilder::addPoint(part, L"Start", MbCartPoint3D(20, 30, 0));
  for (int i = 0; i < layups; ++i) modelbuilder::makeLayup(doc3d, skin, start, L"Layup " + std::to_wstring(i), plies);
  return doc3d;
}

}  // namespace benchmodel
