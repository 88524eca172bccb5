/*
 * Turns a host shape into XML nodes and back: writeGeometry adds a child node for each part the
 * shape has, and readGeometry rebuilds those parts and checks them as it goes. Coordinates pass
 * through numberText on the way out and parseNumbers on the way in, so the two must agree on the
 * notation. The Reader helper carries the caller's error string through the nested readers; the
 * first failure fills it and every level above returns false at once. Faces from a file are turned
 * to agree with each other before a shell is made of them.
 */
#include "Geometry.h"

#include "Host.h"
#include "Text.h"

#include "MbContour3D.h"
#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "MbSphereSurface.h"
#include "ShellOrientation.h"

#include <pugixml.hpp>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace zmapi::host {

namespace {

std::string numbers(const std::vector<double>& values) {
  return numberText(values);
}

// Numbers in the file's own notation whatever the process's locale; a value
// that is not finite (nan, inf, or past the range of a double) is refused,
// and `bad`, when given, is set to its text.
bool parseNumbers(const char* text, std::vector<double>& values, std::string* bad = nullptr) {
  // Tokens are split at white space and appended to what `values` already holds. On a refusal the
  // numbers before the bad one stay in it, so the list is of use only after a true answer.
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    double value = 0.0;
    const char* end = token.data() + token.size();
    const auto [last, error] = std::from_chars(token.data(), end, value);
    // Three refusals in one: from_chars reports bad text or a value out of range, `last != end`
    // catches a tail as in "2.5mm", where 2.5 parses and "mm" is left over, and isfinite catches
    // "nan" and "inf", which from_chars takes as valid.
    if (error != std::errc() || last != end || !std::isfinite(value)) {
      if (bad) *bad = token;
      return false;
    }
    values.push_back(value);
  }
  return true;
}

// A stored text as a message shows it: its start when it is long.
std::wstring shown(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return L"\"" + wide(std::string(text.substr(0, kShown))) + (text.size() > kShown ? L"...\"" : L"\"");
}

std::string point(const MbCartPoint3D& p) {
  return numbers({p.x, p.y, p.z});
}

std::string vector(const MbVector3D& v) {
  return numbers({v.x, v.y, v.z});
}

std::string points(const std::vector<MbCartPoint3D>& list) {
  std::vector<double> values;
  for (const MbCartPoint3D& p : list) values.insert(values.end(), {p.x, p.y, p.z});
  return numbers(values);
}

// Only the origin and the axes Z and X go into the file. Reader::placement builds the placement
// from these three, so the attribute names here and there must match.
void writePlacement(pugi::xml_node node, const MbPlacement3D& place) {
  node.append_attribute("origin") = point(place.GetOrigin()).c_str();
  node.append_attribute("axisZ") = vector(place.GetAxisZ()).c_str();
  node.append_attribute("axisX") = vector(place.GetAxisX()).c_str();
}

// Reads what a failed parse leaves out: each reader answers false on a
// missing or malformed attribute.
struct Reader {
  std::wstring& error;

  // Returns false so that a reader can fill the error and leave in one statement, `return
  // fail(...)`.
  bool fail(const std::wstring& what) {
    error = what;
    return false;
  }
  // A `count` of 0 takes a list of any length, the empty one included; a missing attribute is
  // still an error. Any other count must match exactly: a point stored as "1 2" is refused as 2
  // numbers where 3 are wanted. `out` is cleared first, since parseNumbers appends.
  bool values(pugi::xml_node node, const char* name, std::size_t count, std::vector<double>& out) {
    out.clear();
    const pugi::xml_attribute attribute = node.attribute(name);
    const std::wstring field = L"the attribute " + wide(name) + L" of a shape";
    if (!attribute) return fail(field + L" is missing");
    std::string bad;
    if (!parseNumbers(attribute.value(), out, &bad))
      return fail(field + L" holds " + shown(bad) + L", which is no finite number");
    if (count && out.size() != count)
      return fail(field + L" holds " + std::to_wstring(out.size()) + L" numbers where " + std::to_wstring(count) +
                  L" are wanted");
    return true;
  }
  bool pointAt(pugi::xml_node node, const char* name, MbCartPoint3D& p) {
    std::vector<double> v;
    if (!values(node, name, 3, v)) return false;
    p = MbCartPoint3D(v[0], v[1], v[2]);
    return true;
  }
  bool vectorAt(pugi::xml_node node, const char* name, MbVector3D& d) {
    std::vector<double> v;
    if (!values(node, name, 3, v)) return false;
    d = MbVector3D(v[0], v[1], v[2]);
    return true;
  }
  bool placement(pugi::xml_node node, MbPlacement3D& place) {
    MbCartPoint3D origin;
    MbVector3D z, x;
    if (!pointAt(node, "origin", origin) || !vectorAt(node, "axisZ", z) || !vectorAt(node, "axisX", x)) return false;
    // Axes that give no direction would be replaced by made-up ones, and
    // the shape read somewhere the file does not put it. Each is measured
    // scaled to its largest coordinate, so that no length overflows.
    auto scaled = [](MbVector3D& v) {
      // An axis of (0, 0, 1e200) would overflow once its coordinates are squared for a length;
      // divided by its largest coordinate it is (0, 0, 1). A zero axis has nothing to divide by,
      // stays as it is and gives false.
      const double largest = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
      if (largest > 0.0) v = MbVector3D(v.x / largest, v.y / largest, v.z / largest);
      return largest > 0.0;
    };
    // The stored axes are kept aside because `scaled` changes z and x in place: a unit axis of
    // (0.6, 0.8, 0) becomes (0.75, 1, 0), and making that unit again need not give the same bits.
    const MbVector3D storedZ = z, storedX = x;
    if (!scaled(z) || !scaled(x)) return fail(L"an axis of a shape has no length");
    // The dot product of two unit vectors is the cosine of their angle, and fabs refuses opposite
    // axes as well as equal ones. The bound turns away angles below about 1.4e-6 radians, where
    // the two axes no longer fix a plane dependably.
    if (std::fabs(x.Unit().Dot(z.Unit())) > 1.0 - 1e-12) return fail(L"a shape's axis X runs along its axis Z");
    // Axes stored unit are taken as they are, so that they read back to the
    // bit; others are made unit from their scaled copies.
    const auto unit = [](const MbVector3D& v) { return std::fabs(v.Length2() - 1.0) <= 1e-14; };
    place = unit(storedZ) && unit(storedX) ? MbPlacement3D(origin, storedZ, storedX) : MbPlacement3D(origin, z, x);
    return true;
  }
  // Points are appended to `list`, three numbers each. An attribute with no text gives no points
  // and is accepted; seven numbers are refused, as the last point would lack two coordinates.
  bool pointList(pugi::xml_node node, std::vector<MbCartPoint3D>& list) {
    std::vector<double> v;
    if (!values(node, "points", 0, v)) return false;
    if (v.size() % 3 != 0) return fail(L"a point list of a shape is incomplete");
    for (std::size_t i = 0; i < v.size(); i += 3) list.emplace_back(v[i], v[i + 1], v[i + 2]);
    return true;
  }
};

// The name, the sense and the box are written for every face, then what the surface's class adds.
// The kind strings and attribute names are the ones readFace looks for, so both must change
// together.
void writeFace(pugi::xml_node node, const MbFace& face) {
  node.append_attribute("name") = utf8(face.GetName().GetText()).c_str();
  node.append_attribute("sense") = face.IsSameSense();
  const MbSurface* surface = face.GetSurface().get();
  // The order is U from and to, then V from and to; readFace takes them by position as box[0] to
  // box[3].
  node.append_attribute("box") =
      numbers({surface->GetUMin(), surface->GetUMax(), surface->GetVMin(), surface->GetVMax()}).c_str();
  if (auto* plane = dynamic_cast<const MbPlane*>(surface)) {
    node.append_attribute("kind") = "plane";
    writePlacement(node, plane->GetPlacement());
  } else if (auto* cylinder = dynamic_cast<const MbCylinderSurface*>(surface)) {
    node.append_attribute("kind") = "cylinder";
    writePlacement(node, cylinder->GetPlacement());
    node.append_attribute("radius") = numbers({cylinder->GetRadius()}).c_str();
  } else if (auto* sphere = dynamic_cast<const MbSphereSurface*>(surface)) {
    node.append_attribute("kind") = "sphere";
    writePlacement(node, sphere->GetPlacement());
    node.append_attribute("radius") = numbers({sphere->GetRadius()}).c_str();
  } else if (auto* mesh = dynamic_cast<const MbMeshSurface*>(surface)) {
    node.append_attribute("kind") = "mesh";
    writePlacement(node, mesh->GetPlacement());
    node.append_attribute("points") = points(mesh->GetMesh().GetPoints()).c_str();
    std::vector<double> triangles;
    // Indices go out through the same number list as coordinates. A double holds whole numbers
    // exactly up to 2^53, so an index below that is not rounded.
    for (const auto& t : mesh->GetMesh().GetTriangles())
      triangles.insert(triangles.end(), {double(t[0]), double(t[1]), double(t[2])});
    node.append_attribute("triangles") = numbers(triangles).c_str();
  }
}

bool readFace(pugi::xml_node node, Reader& r, SPtr<MbFace>& face) {
  std::string kind = node.attribute("kind").as_string();
  std::vector<double> box;
  MbPlacement3D place;
  if (!r.values(node, "box", 4, box) || !r.placement(node, place)) return false;
  // A patch of no area has no point of its own, and a latitude past a pole
  // names no point of a sphere.
  if (kind != "mesh" && !(box[1] > box[0] && box[3] > box[2])) return r.fail(L"a face has no area");
  // V is the sphere's latitude in radians, so it runs from -pi/2 to pi/2. The 1e-12 lets through a
  // pole that rounding has moved slightly past the bound.
  if (kind == "sphere" && (box[2] < -0.5 * Math::pi - 1e-12 || box[3] > 0.5 * Math::pi + 1e-12))
    return r.fail(L"a sphere's face runs past a pole");
  SPtr<MbSurface> surface;
  if (kind == "plane") {
    surface = std::make_shared<MbPlane>(place, box[0], box[1], box[2], box[3]);
  } else if (kind == "cylinder" || kind == "sphere") {
    const pugi::xml_attribute stored = node.attribute("radius");
    if (!stored) return r.fail(L"a curved face has no radius");
    std::vector<double> radii;
    // A text that does not parse, an empty list and a list of two radii all become -1, so the
    // single test below refuses them together with a stored zero or negative radius.
    const double radius = parseNumbers(stored.value(), radii) && radii.size() == 1 ? radii[0] : -1.0;
    if (!(radius > 0.0))
      return r.fail(L"a curved face's radius holds " + shown(stored.value()) + L", which is no finite number above 0");
    if (kind == "cylinder")
      surface = std::make_shared<MbCylinderSurface>(place, radius, box[0], box[1], box[2], box[3]);
    else
      surface = std::make_shared<MbSphereSurface>(place, radius, box[0], box[1], box[2], box[3]);
  } else if (kind == "mesh") {
    // A mesh face must carry a box of four numbers like the other kinds, but the box is not handed
    // to its surface, so an empty one does no harm here.
    std::vector<MbCartPoint3D> pts;
    std::vector<double> idx;
    if (!r.pointList(node, pts) || !r.values(node, "triangles", 0, idx)) return false;
    if (idx.size() % 3 != 0) return r.fail(L"a mesh face lists its triangles badly");
    std::vector<MbPolymesh::Triangle> triangles;
    // Each index is looked at as the number it is before it is taken as
    // one: a fraction or a number past the points is no point of the mesh.
    for (double k : idx) {
      if (k != std::floor(k)) return r.fail(L"a mesh face lists its triangles badly");
      // With 4 points the indices 0 to 3 pass and 4 is refused. The range is tested on the double
      // because casting a negative or far too large value to size_t is undefined.
      if (!(k >= 0.0 && k < static_cast<double>(pts.size())))
        return r.fail(L"a mesh face names a point it does not have");
    }
    for (std::size_t i = 0; i < idx.size(); i += 3)
      triangles.push_back({std::size_t(idx[i]), std::size_t(idx[i + 1]), std::size_t(idx[i + 2])});
    surface = std::make_shared<MbMeshSurface>(place, MbPolymesh(std::move(pts), std::move(triangles)));
  } else {
    return r.fail(L"a face is of an unknown kind");
  }
  // A face without a `sense` attribute counts as having the sense of its surface, and one without
  // a name gets an empty name.
  face = std::make_shared<MbFace>(surface, MbName(wide(node.attribute("name").as_string())),
                                  node.attribute("sense").as_bool(true));
  return true;
}

// Contours nest at most kMaxNesting deep; a deeper one is written as the
// polyline of its vertices, which is the same curve.
void writeCurve(pugi::xml_node node, const MbCurve3D& curve, int depth = 0) {
  auto* contour = dynamic_cast<const MbContour3D*>(&curve);
  // The top curve has depth 0. A contour met at depth kMaxNesting is flattened below, and
  // readCurve refuses a contour at that same depth, so what is written stays within what can be
  // read. Null segments are left out.
  if (contour && depth < Document::kMaxNesting) {
    node.append_attribute("kind") = "contour";
    for (const SPtr<MbCurve3D>& segment : contour->GetSegments())
      if (segment) writeCurve(node.append_child("segment"), *segment, depth + 1);
    return;
  }
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  node.append_attribute("kind") = "polyline";
  node.append_attribute("points") = points(vertices).c_str();
}

bool readCurve(pugi::xml_node node, Reader& r, SPtr<MbCurve3D>& curve, int depth = 0) {
  std::string kind = node.attribute("kind").as_string();
  if (kind == "contour") {
    // Bounds the recursion, whose depth the file decides; without it a file nested deep enough
    // would exhaust the stack.
    if (depth >= Document::kMaxNesting)
      return r.fail(L"a curve nests contours deeper than " + std::to_wstring(Document::kMaxNesting) + L" levels");
    std::vector<SPtr<MbCurve3D>> segments;
    for (pugi::xml_node s : node.children("segment")) {
      SPtr<MbCurve3D> segment;
      if (!readCurve(s, r, segment, depth + 1)) return false;
      segments.push_back(segment);
    }
    curve = std::make_shared<MbContour3D>(std::move(segments));
    return true;
  }
  if (kind != "polyline") return r.fail(L"a curve is of an unknown kind");
  std::vector<MbCartPoint3D> pts;
  if (!r.pointList(node, pts)) return false;
  curve = std::make_shared<MbPolyline3D>(std::move(pts));
  return true;
}

}  // namespace

std::string numberText(const std::vector<double>& values) {
  std::string out;
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 are enough. to_chars writes no terminator, which is why the text is appended up to `end`.
  char buffer[32];
  // The values 1, 0.5 and 1e300 give "1 0.5 1e+300". An empty list gives an empty text, which
  // Reader::values takes back as an empty list when its count is 0.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ' ';
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
    out.append(buffer, error == std::errc() ? end : buffer);
  }
  return out;
}

// A part the shape does not have gets no node, and readGeometry leaves such a part of its result
// untouched.
void writeGeometry(pugi::xml_node node, const Geometry& g) {
  if (g.shell) {
    pugi::xml_node shell = node.append_child("shell");
    for (const SPtr<MbFace>& face : g.shell->GetFaces()) writeFace(shell.append_child("face"), *face);
  }
  if (g.curve) writeCurve(node.append_child("curve"), *g.curve);
  if (g.point) node.append_child("point").append_attribute("at") = point(*g.point).c_str();
  if (g.definition) {
    const PointDefinition& d = *g.definition;
    pugi::xml_node def = node.append_child("definition");
    def.append_attribute("kind") = d.kind;
    def.append_attribute("associative") = d.associative;
    def.append_attribute("carrier") = d.carrier;
    def.append_attribute("face") = utf8(d.face).c_str();
    def.append_attribute("param") = d.paramKind;
    def.append_attribute("uv") = numbers({d.u, d.v}).c_str();
    def.append_attribute("keepInside") = d.keepInside;
  }
  if (g.placement) writePlacement(node.append_child("placement"), *g.placement);
}

// The parts are stored in `g` as each one is read, so after a false answer `g` may hold some of
// them; use it only after a true one. An absent child node is no error.
bool readGeometry(pugi::xml_node node, Geometry& g, std::wstring& error) {
  Reader r{error};
  if (pugi::xml_node shell = node.child("shell")) {
    std::vector<SPtr<MbFace>> faces;
    // Names are compared as the bytes the file holds. A missing name counts as the empty name, so
    // a second unnamed face is refused as well.
    std::set<std::string> names;
    for (pugi::xml_node f : shell.children("face")) {
      SPtr<MbFace> face;
      if (!readFace(f, r, face)) return false;
      // Faces are known by their names: one named twice would be counted twice.
      if (!names.insert(f.attribute("name").as_string()).second)
        return r.fail(L"a shell lists the face \"" + wide(f.attribute("name").as_string()) + L"\" twice");
      faces.push_back(face);
    }
    // As a kernel hands out a shell: faces that share an edge lie on one
    // side of the skin; a one-sided skin is no shell at all.
    const MbShellOrientation orientation = orientShellFaces(faces);
    if (!orientation.orientable) {
      std::wstring names;
      for (std::size_t k = 0; k < orientation.conflict.size(); ++k) {
        // Joins the names as a sentence does: for three faces, k = 1 puts ", " before the second
        // and k = 2 puts " and " before the last, giving "A, B and C".
        if (k > 0) names += k + 1 == orientation.conflict.size() ? L" and " : L", ";
        names += faces[orientation.conflict[k]]->GetName().GetText();
      }
      return r.fail(L"the shell \"" + wide(node.attribute("name").as_string()) + L"\" is one-sided: its faces " + names +
                    L" cannot all face one way");
    }
    // The shell is made of the turned faces, not of `faces` as read, so a face in memory can have
    // another sense than the file gives it.
    g.shell = std::make_shared<MbFaceShell>(turnedFaces(faces, orientation.flip));
  }
  if (pugi::xml_node curve = node.child("curve"))
    if (!readCurve(curve, r, g.curve)) return false;
  if (pugi::xml_node p = node.child("point")) {
    MbCartPoint3D at;
    if (!r.pointAt(p, "at", at)) return false;
    g.point = at;
  }
  if (pugi::xml_node def = node.child("definition")) {
    PointDefinition d;
    std::vector<double> uv;
    // Only `uv` must be there, with two finite numbers; the other attributes fall back to 0, false
    // or an empty text. The carrier is just an id: whether such an object exists is not checked
    // here.
    if (!r.values(def, "uv", 2, uv)) return false;
    d.kind = def.attribute("kind").as_int();
    d.associative = def.attribute("associative").as_bool();
    d.carrier = def.attribute("carrier").as_uint();
    d.face = wide(def.attribute("face").as_string());
    d.paramKind = def.attribute("param").as_int();
    d.u = uv[0];
    d.v = uv[1];
    d.keepInside = def.attribute("keepInside").as_bool();
    g.definition = d;
  }
  if (pugi::xml_node p = node.child("placement")) {
    MbPlacement3D place;
    if (!r.placement(p, place)) return false;
    g.placement = place;
  }
  return true;
}

}  // namespace zmapi::host
