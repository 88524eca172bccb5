#pragma once
// What the object-model tests share: a part document with a flat skin
// (ObjectModelTest), the wing panel of a flat face and a quarter cylinder
// (WingPanelTest), a closed box, and the handles of a document's objects.
#include "CompositeModel.h"
#include "CompRebuilder.h"
#include "CoreRebuilder.h"
#include "Handles.h"
#include "NetFiberBaseEditor.h"
#include "PlyChecker.h"
#include "PlyRebuilder.h"
#include "PointAnalysis.h"
#include "Polygons2D.h"
#include "ShellRegion.h"
#include "UnitExchange.h"
#include "ZoneRebuilder.h"

#include "Host.h"
#include "support/RecordText.h"
#include "Text.h"

#include "MbAttribute.h"
#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "MbSphereSurface.h"

#include <fmt/xchar.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>

using namespace ocm3D;
using zmapi::IModelObjectPtr;
using zmapi::SmartPtr;
using zmapi::host::Application;
using zmapi::host::Document;
using zmapi::host::Entity;

// The host order of an object-model colour: red and blue exchanged.
inline std::uint32_t hostColor(std::uint32_t rgb) {
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

inline std::filesystem::path tempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "torvela-ocm3d-tests";
  std::filesystem::create_directories(dir);
  return dir / name;
}

inline Entity* entityOf(const WrapSomething& handle) {
  return zmapi::host::resolve(handle);
}

// The handle of the object with that id in `doc`.
inline WrapSomething handleIn(Document& doc, unsigned id) {
  Entity* entity = doc.find(id);
  if (!entity) return {};
  return zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(SmartPtr<zmapi::IModelObject>(entity->asModelObject())));
}

// Handles name the same object of `doc`, which is live.
inline void expectNames(const WrapSomething& read, const WrapSomething& written, Document& doc) {
  EXPECT_EQ(read.m_id, written.m_id);
  ASSERT_NE(doc.find(written.m_id), nullptr);
  EXPECT_EQ(entityOf(read), doc.find(written.m_id));
  EXPECT_TRUE(read.obj);
}

inline MbVector3D vectorOf(const MbFloatPoint3D& p) {
  return {p.x, p.y, p.z};
}

// The triangle's (a, b, c) side vectors crossed: its normal, twice its area long.
inline MbVector3D crossOf(const MbFloatGrid& grid, const MbFloatGrid::Triangle& t) {
  const std::vector<MbFloatPoint3D>& p = grid.GetPoints();
  return (vectorOf(p[t[1]]) - vectorOf(p[t[0]])).Cross(vectorOf(p[t[2]]) - vectorOf(p[t[0]]));
}

// A part with a flat skin of one face "F0" over [0, 200] x [0, 100] in the
// plane z = 0, and curves, points and a coordinate system on it.
class ObjectModelTest : public ::testing::Test {
protected:
  WrapSomething add(int type, zmapi::host::Geometry geometry = {}) {
    IModelObjectPtr object = doc->GetWorkPart()->NewEntity(type);
    Entity* entity = zmapi::host::entityOf(SmartPtr<zmapi::IAPIObject>(object));
    entity->setGeometry(std::move(geometry));
    return handleIn(*doc, entity->id());
  }
  WrapSomething curve(std::vector<MbCartPoint3D> points) {
    return add(zmapi::o3d_polyline,
               {nullptr, std::make_shared<MbPolyline3D>(std::move(points)), std::nullopt, std::nullopt});
  }
  WrapSomething square(double low, double high) {
    return curve({{low, low, 0}, {high, low, 0}, {high, high, 0}, {low, high, 0}, {low, low, 0}});
  }
  WrapSomething point(double x, double y) {
    return add(zmapi::o3d_point3D, {nullptr, nullptr, MbCartPoint3D(x, y, 0), std::nullopt});
  }
  WrapSomething userObject(int type) {
    if (type == zmapi::o3d_UserDesignationObject3D) return add(type);
    zmapi::IUserFolderPtr folder = doc->GetWorkPart()->FindUserFolder(L"{G}");
    if (!folder) folder = doc->GetWorkPart()->CreateUserFolder(L"{G}", 997, 0xE07D, L"Composite");
    return zmapi::host::handleOf(SmartPtr<zmapi::IAPIObject>(folder->CreateObject(type)));
  }
  std::shared_ptr<CompBaseEditor> layupOnSkin() {
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(skin);
    return layup;
  }
  // A layup whose skin is the upper hemisphere of radius 100 round the
  // origin: one face "S", its pole at (0, 0, 100).
  std::shared_ptr<CompBaseEditor> layupOnDome() {
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(
        add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                                  std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0, 2 * std::numbers::pi, 0,
                                                                    std::numbers::pi / 2),
                                  MbName(L"S"))}),
                              nullptr, std::nullopt, std::nullopt}));
    return layup;
  }

  SmartPtr<Application> app = Application::create();
  SmartPtr<Document> doc = app->newDocument(zmapi::zmDocumentPart, L"Part");
  WrapSomething skin =
      add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                                std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0"))}),
                            nullptr, std::nullopt, std::nullopt});
};

// A closed box of six plane faces spanning [x0, x1] x [y0, y1] x [z0, z1].
inline std::shared_ptr<MbFaceShell> boxShell(double x0, double x1, double y0, double y1, double z0, double z1) {
  auto face = [](MbPlacement3D place, double u0, double u1, double v0, double v1) {
    return std::make_shared<MbFace>(std::make_shared<MbPlane>(place, u0, u1, v0, v1), MbName(L"B"));
  };
  const MbVector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  return std::make_shared<MbFaceShell>(
      std::vector<SPtr<MbFace>>{face(MbPlacement3D(MbCartPoint3D(0, 0, z0), Z, X), x0, x1, y0, y1),
                                face(MbPlacement3D(MbCartPoint3D(0, 0, z1), Z, X), x0, x1, y0, y1),
                                face(MbPlacement3D(MbCartPoint3D(x0, 0, 0), X, Y), y0, y1, z0, z1),
                                face(MbPlacement3D(MbCartPoint3D(x1, 0, 0), X, Y), y0, y1, z0, z1),
                                face(MbPlacement3D(MbCartPoint3D(0, y0, 0), Y, Z), z0, z1, x0, x1),
                                face(MbPlacement3D(MbCartPoint3D(0, y1, 0), Y, Z), z0, z1, x0, x1)});
}

// The wing panel: a flat face F0 over [0, 200] x [0, 100] at z = 0 joined
// along y = 100 to a quarter cylinder F1 of radius 50 around the line
// y = 100, z = 50 (u the angle from straight down, v = x over [0, 200]).
class WingPanelTest : public ObjectModelTest {
protected:
  static constexpr double kRadius = 50;
  static MbCartPoint3D onCylinder(double u, double x) {
    return {x, 100 + kRadius * std::sin(u), kRadius - kRadius * std::cos(u)};
  }
  MbFaceShell shell{std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(
                                   MbPlacement3D(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1)),
                                   kRadius, 0, std::numbers::pi / 2, 0, 200),
                               MbName(L"F1"))}};
  // A layup on the panel holding one ply.
  std::pair<std::shared_ptr<CompBaseEditor>, std::shared_ptr<PlyBaseEditor>> plyOnThePanel() {
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
    auto ply = std::make_shared<PlyBaseEditor>(*layup);
    layup->elements().push_back(ply);
    return {layup, ply};
  }
  WrapSomething curveHandle(const SPtr<MbCurve3D>& c) {
    return add(zmapi::o3d_polyline, {nullptr, c, std::nullopt, std::nullopt});
  }
  // The rib y = 60 on the flat face.
  SPtr<MbCurve3D> rib = std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{-10, 60, 0}, {210, 60, 0}});
  // The line at a quarter of the turn along the cylinder.
  SPtr<MbCurve3D> generator = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{onCylinder(std::numbers::pi / 4, 0), onCylinder(std::numbers::pi / 4, 200)});
  // The section x = 100 over both faces: straight on the flat face, round
  // the cylinder.
  SPtr<MbCurve3D> section = [] {
    std::vector<MbCartPoint3D> points{{100, -10, 0}};
    for (int k = 0; k <= 16; ++k) points.push_back(onCylinder(std::numbers::pi / 2 * k / 16, 100));
    return std::make_shared<MbPolyline3D>(points);
  }();
};
