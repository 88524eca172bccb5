#pragma once
// Builds parts with a skin and composite layups through the module's
// editors, as the layup and ply processes do. Shared by the tests and the
// benchmarks.
#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"

#include "Host.h"
#include "MbCylinderSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"

#include <pugixml.hpp>

#include <cmath>
#include <sstream>
#include <string>

namespace modelbuilder {

inline zmapi::host::Entity* entity(const zmapi::IModelObjectPtr& o) {
  return zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(o));
}

inline zmapi::IModelObjectPtr addObject(const zmapi::IPartPtr& part, int type, const std::wstring& name) {
  zmapi::IModelObjectPtr o = part->NewEntity(type);
  o->SetName(name);
  return o;
}

inline zmapi::IModelObjectPtr addPoint(const zmapi::IPartPtr& part, const std::wstring& name, const MbCartPoint3D& at) {
  zmapi::IModelObjectPtr o = addObject(part, zmapi::o3d_point3D, name);
  entity(o)->setGeometry({nullptr, nullptr, at, std::nullopt});
  return o;
}

inline zmapi::IModelObjectPtr addCurve(const zmapi::IPartPtr& part, const std::wstring& name,
                                       std::vector<MbCartPoint3D> points) {
  zmapi::IModelObjectPtr o = addObject(part, zmapi::o3d_polyline, name);
  entity(o)->setGeometry({nullptr, std::make_shared<MbPolyline3D>(std::move(points)), std::nullopt, std::nullopt});
  return o;
}

// The skin: a flat panel 200 x 100 mm on z = 0 that rolls up into a quarter
// cylinder of radius 50 along its far edge, both faces on one side (the
// roll's normal toward its axis, as the flat's is up), as a kernel hands it
// out.
inline zmapi::IModelObjectPtr addSkin(const zmapi::IPartPtr& part) {
  MbPlacement3D flat;
  MbPlacement3D roll(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  zmapi::IModelObjectPtr skin = addObject(part, zmapi::o3d_body, L"Skin");
  entity(skin)->setGeometry(
      {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
           std::make_shared<MbFace>(std::make_shared<MbPlane>(flat, 0, 200, 0, 100), MbName(L"F0")),
           std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(roll, 50, 0, 1.5707963267948966, 0, 200),
                                    MbName(L"F1"), false)}),
       nullptr, std::nullopt, std::nullopt});
  return skin;
}

// A command run's manager and main editor, loaded as a command loads them.
struct Run {
  std::shared_ptr<vcm3D::ImpVisualCompositeEditor> editor;
  CompositeAppMngPtr manager;
};

inline Run load(const zmapi::IZenmarDocument3DPtr& document, ElementFilter filter = std::nullopt,
                LayupFilterType layupFilter = {}) {
  Run run;
  run.editor = std::make_shared<vcm3D::ImpVisualCompositeEditor>();
  run.manager = std::make_shared<vcm3D::CompositeAppMng>(document, run.editor);
  run.editor->init(run.manager->getCompositeFolder(), std::move(filter), std::move(layupFilter));
  return run;
}

// Creates a layup of `plies` plies on the skin and writes it; returns the
// layup's host object.
inline zmapi::IModelObjectPtr makeLayup(const zmapi::IZenmarDocument3DPtr& document, const zmapi::IModelObjectPtr& skin,
                                        const zmapi::IModelObjectPtr& startPoint, const std::wstring& name, int plies,
                                        double angle = 0.0) {
  Run run = load(document);
  auto layup = std::make_shared<vcm3D::ImpVisualCompEditor>(run.editor->getSettings());
  zmapi::IModelObjectPtr object = layup->createCompTreeObject(run.manager);
  layup->setModelObject(object);
  layup->setObj(skin);
  layup->setName(name);
  run.editor->createOrEdit(std::nullopt, layup, {}, run.manager->getCompositeFolder());
  vcm3D::VisualEditors created;
  for (int i = 0; i < plies; ++i) {
    auto ply = std::dynamic_pointer_cast<vcm3D::ImpVisualPlyEditor>(
        layup->createElementEditor(run.manager, ocm3D::SingleModelType::Ply, true, nullptr));
    if (startPoint) ply->setStartPoint(startPoint);
    // Turned 45 degrees each, within a full turn as a record holds angles.
    ply->setAngle(std::fmod(angle + 45.0 * i, 360.0), ocm3D::typeUserAngle);
    created.push_back(ply);
  }
  run.editor->createOrEdit(std::nullopt, layup, created, {});
  return object;
}

// The structure as a load read it: every layup's fields and its elements',
// as their records keep them.
inline std::string structureOf(const Run& run) {
  pugi::xml_document doc;
  for (unsigned i = 0; i < run.editor->getLayupCount(); ++i) {
    auto layup = run.editor->getLayupEditor(i);
    pugi::xml_node node = doc.append_child("layup");
    layup->saveRecord(node);
    for (const auto& element : layup->getElements()) {
      pugi::xml_node child = node.append_child("element");
      element->saveRecord(child);
    }
  }
  std::ostringstream text;
  doc.save(text);
  return text.str();
}

}  // namespace modelbuilder
