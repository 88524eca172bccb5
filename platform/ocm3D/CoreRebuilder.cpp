/*
 * Measures the solid body of a core and makes what is drawn of it: its box, enclosed volume, mass
 * and thickness at a point. updateModel turns the source shell into a triangle mesh with its faces
 * turned outward, and hands the list of turned faces on to the volume integral, so that mesh and
 * volume agree on what is outside. The mesh stays in m_body for getThicknessAt, while the box
 * gives the drawn grid and lines. Volume and mass are stored and assigned, but mesh, grid and
 * lines are not: updateModel has to run before they exist.
 */
#include "CoreRebuilder.h"

#include "HostGeometry.h"
#include "RecordFields.h"
#include "Text.h"

#include "MbFloatGrid.h"
#include "MbFloatPolygon3D.h"
#include "MbMeshSurface.h"
#include "ShellOrientation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace ocm3D {

namespace {

// Samples per parameter direction of a face when its box is measured.
constexpr int kBoxSamples = 8;
constexpr double kMm3ToM3 = 1e-9;

// The corners of a box, bottom loop then top loop.
std::array<MbCartPoint3D, 8> cornersOf(const BodyBox& box) {
  // Corner k + 4 lies straight above corner k; the index tables of boxMesh and boxEdges rest on
  // this order.
  const MbCartPoint3D& a = box.min;
  const MbCartPoint3D& b = box.max;
  return {MbCartPoint3D(a.x, a.y, a.z), MbCartPoint3D(b.x, a.y, a.z), MbCartPoint3D(b.x, b.y, a.z),
          MbCartPoint3D(a.x, b.y, a.z), MbCartPoint3D(a.x, a.y, b.z), MbCartPoint3D(b.x, a.y, b.z),
          MbCartPoint3D(b.x, b.y, b.z), MbCartPoint3D(a.x, b.y, b.z)};
}

SPtr<MbFloatGrid> boxMesh(const BodyBox& box) {
  // Two triangles a side, each wound so that its normal points out of the box: for 0, 2, 1 the
  // cross product of the edges from corner 0 points down, away from the top.
  static constexpr std::uint32_t kTriangles[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7},
                                                      {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5},
                                                      {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  auto grid = std::make_shared<MbFloatGrid>();
  for (const MbCartPoint3D& corner : cornersOf(box)) grid->AddPoint(MbFloatPoint3D(corner));
  for (const auto& t : kTriangles) grid->AddTriangle(t[0], t[1], t[2]);
  return grid;
}

// The box's edges: the bottom and top loops closed, and two lines that each
// run up one vertical edge, along the top and down the next.
std::vector<SPtr<MbFloatPolygon3D>> boxEdges(const BodyBox& box) {
  static constexpr std::array<std::array<int, 5>, 2> kLoops = {{{0, 1, 2, 3, 0}, {4, 5, 6, 7, 4}}};
  // The two lines cover the uprights 0-4, 5-1, 2-6 and 7-3; the top edges 4-5 and 6-7 are drawn a
  // second time on the way.
  static constexpr std::array<std::array<int, 4>, 2> kUprights = {{{0, 4, 5, 1}, {2, 6, 7, 3}}};
  const auto corners = cornersOf(box);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  auto line = [&](const auto& indices) {
    auto poly = std::make_shared<MbFloatPolygon3D>();
    for (int i : indices) poly->AddPoint(MbFloatPoint3D(corners[static_cast<std::size_t>(i)]));
    polys.push_back(poly);
  };
  for (const auto& loop : kLoops) line(loop);
  for (const auto& pair : kUprights) line(pair);
  return polys;
}

}  // namespace

std::optional<BodyBox> bodyBoxOf(const MbFaceShell* shell) {
  if (!shell || shell->IsEmpty()) return std::nullopt;
  std::optional<BodyBox> box;
  for (const SPtr<MbFace>& face : shell->GetFaces()) {
    for (int i = 0; i <= kBoxSamples; ++i) {
      for (int j = 0; j <= kBoxSamples; ++j) {
        // Both ends of the range are sampled, 9 by 9 points a face. The range is multiplied by i
        // before the division, so the arithmetic stays in doubles: over 0 to 4, i = 3 gives 4 * 3
        // / 8 = 1.5, where i / kBoxSamples alone would be 0.
        const double u = face->GetUMin() + (face->GetUMax() - face->GetUMin()) * i / kBoxSamples;
        const double v = face->GetVMin() + (face->GetVMax() - face->GetVMin()) * j / kBoxSamples;
        MbCartPoint3D p;
        if (!face->PointOn(u, v, p)) continue;
        // The first point found starts the box, so no made-up limits get into it; when no face
        // gives a point, the result stays empty.
        if (!box) {
          box = BodyBox{p, p};
          continue;
        }
        box->min = MbCartPoint3D(std::min(box->min.x, p.x), std::min(box->min.y, p.y), std::min(box->min.z, p.z));
        box->max = MbCartPoint3D(std::max(box->max.x, p.x), std::max(box->max.y, p.y), std::max(box->max.z, p.z));
      }
    }
  }
  return box;
}

namespace {

// The triangles of one face over its parameter box, wound along the face's
// normal where it has one.
void faceTriangles(const MbFace& face, int samples, MbPolymesh& mesh) {
  const SPtr<MbSurface>& surface = face.GetSurface();
  if (!surface) return;
  // A mesh surface hands over its own triangles and is not sampled, so `samples` has no effect on
  // it. Its winding follows the face's sense flag, and swapping two corners turns a triangle
  // round.
  if (surface->IsA() == st_MeshSurface) {
    const MbPolymesh& own = static_cast<const MbMeshSurface&>(*surface).GetMesh();
    for (const MbPolymesh::Triangle& t : own.GetTriangles()) {
      if (t[0] >= own.GetPoints().size() || t[1] >= own.GetPoints().size() || t[2] >= own.GetPoints().size()) continue;
      const MbCartPoint3D& a = own.GetPoints()[t[0]];
      const MbCartPoint3D& b = own.GetPoints()[t[1]];
      const MbCartPoint3D& c = own.GetPoints()[t[2]];
      if (face.IsSameSense())
        mesh.AddTriangle(a, b, c);
      else
        mesh.AddTriangle(a, c, b);
    }
    return;
  }
  // One cell is enough for a plane, being flat; for other surfaces the count is kept at 1 or more
  // because it divides the parameter range.
  const int n = surface->IsA() == st_Plane ? 1 : std::max(samples, 1);
  const double u0 = face.GetUMin(), u1 = face.GetUMax(), v0 = face.GetVMin(), v1 = face.GetVMax();
  auto point = [&](int i, int j, MbCartPoint3D& p) {
    return face.PointOn(u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n, p);
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      MbCartPoint3D p00, p10, p11, p01;
      // A cell with a corner the face cannot give is left out whole.
      if (!point(i, j, p00) || !point(i + 1, j, p10) || !point(i + 1, j + 1, p11) || !point(i, j + 1, p01)) continue;
      MbVector3D normal;
      // The face's normal at the middle of the cell is compared with the cross product of the
      // cell's two edges from p00. A negative product swaps the corners of both triangles; a cell
      // without a normal keeps the order of its parameters.
      const bool along = !face.Normal(u0 + (u1 - u0) * (i + 0.5) / n, v0 + (v1 - v0) * (j + 0.5) / n, normal) ||
                         (p10 - p00).Cross(p01 - p00).Dot(normal) >= 0.0;
      for (const auto& [a, b, c] : {std::tuple{p00, p10, p11}, std::tuple{p00, p11, p01}})
        if (along)
          mesh.AddTriangle(a, b, c);
        else
          mesh.AddTriangle(a, c, b);
    }
}

// Whether the mesh's triangle faces into the body: a ray from its middle
// along its normal crosses the body an odd number of times. The ray is
// tilted a little off the normal so that it does not run along edges.
bool facesInward(const MbPolymesh& body, std::size_t triangle) {
  const MbPolymesh::Triangle& t = body.GetTriangles()[triangle];
  const MbCartPoint3D& a = body.GetPoints()[t[0]];
  const MbCartPoint3D& b = body.GetPoints()[t[1]];
  const MbCartPoint3D& c = body.GetPoints()[t[2]];
  const MbCartPoint3D middle((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
  const MbVector3D ray = body.TriangleNormal(triangle) + (b - a).Unit() * 0.0123 + (c - a).Unit() * 0.0071;
  std::vector<MbPolymesh::LineHit> hits;
  body.IntersectLine(middle, ray, hits);
  const double own = 1e-9 * std::max(1.0, (b - a).Length());
  std::size_t ahead = 0;
  // Neither the triangle itself nor a hit behind or right at the start counts. On a cube, a side
  // wound outward meets nothing ahead, 0 hits, while one wound inward meets the opposite side, 1
  // hit, which is odd.
  for (const MbPolymesh::LineHit& hit : hits) ahead += hit.triangle != triangle && hit.t > own;
  return ahead % 2 == 1;
}

}  // namespace

namespace {

// The body's triangles facing out, and for each face whether its triangles
// were turned against its own normal to face out.
MbPolymesh orientedBody(const MbFaceShell* shell, int samples, std::vector<bool>* turned) {
  if (!shell || shell->IsEmpty()) return {};
  // Two passes are needed: facesInward counts crossings with the whole body, so the triangles of
  // all faces have to be gathered before the first face can be judged.
  MbPolymesh all;
  std::vector<std::pair<std::size_t, std::size_t>> faces;  // first triangle and count of each face
  for (const SPtr<MbFace>& face : shell->GetFaces()) {
    const std::size_t first = all.GetTriangles().size();
    if (face) faceTriangles(*face, samples, all);
    // A face that gave no triangles, or a null one, still gets its entry here and in `turned`, so
    // that index k stays the k-th face of the shell.
    faces.emplace_back(first, all.GetTriangles().size() - first);
  }
  MbPolymesh body;
  for (const auto& [first, count] : faces) {
    if (count == 0) {
      if (turned) turned->push_back(false);
      continue;
    }
    // The face's largest triangle tells which way it faces.
    std::size_t largest = first;
    double area = -1.0;
    for (std::size_t k = first; k < first + count; ++k) {
      const MbPolymesh::Triangle& t = all.GetTriangles()[k];
      const double a =
          (all.GetPoints()[t[1]] - all.GetPoints()[t[0]]).Cross(all.GetPoints()[t[2]] - all.GetPoints()[t[0]]).Length();
      if (a > area) area = a, largest = k;
    }
    // One ray decides for the whole face, which relies on faceTriangles having wound all triangles
    // of a face to the same side.
    const bool flip = facesInward(all, largest);
    if (turned) turned->push_back(flip);
    for (std::size_t k = first; k < first + count; ++k) {
      const MbPolymesh::Triangle& t = all.GetTriangles()[k];
      const MbCartPoint3D& a = all.GetPoints()[t[0]];
      const MbCartPoint3D& b = all.GetPoints()[t[1]];
      const MbCartPoint3D& c = all.GetPoints()[t[2]];
      if (flip)
        body.AddTriangle(a, c, b);
      else
        body.AddTriangle(a, b, c);
    }
  }
  return body;
}

// Gauss-Legendre nodes and weights of four points on [-1, 1].
constexpr std::array<double, 4> kGaussNodes = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                               0.8611363115940526};
// The weights add up to 2, the length of [-1, 1].
constexpr std::array<double, 4> kGaussWeights = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                                 0.3478548451374538};
// Panels per parameter direction of a curved face: with four points each,
// a sphere's or a cylinder's flux comes to within 1e-9 of its closed form
// relatively.
constexpr int kFluxPanels = 16;

// The flux of the position vector out through a face along its own normal,
// the integral of P . N over its area (mm3). A plane or mesh face sums its
// flat triangles exactly; a curved face is integrated over its parameter
// box, its area element from the surface's derivatives by central
// differences.
double positionFlux(const MbFace& face) {
  const SPtr<MbSurface>& surface = face.GetSurface();
  if (!surface) return 0.0;
  // Over a flat triangle P . N is constant, so its flux is that value times the area, which comes
  // to a . (b x c) / 2. For the corners (1,0,0), (0,1,0) and (0,0,1) this gives 1/2: a distance of
  // 1/sqrt(3) from the origin times an area of sqrt(3)/2.
  if (surface->IsA() == st_MeshSurface || surface->IsA() == st_Plane) {
    MbPolymesh flat;
    faceTriangles(face, 1, flat);
    const auto& p = flat.GetPoints();
    double flux = 0.0;
    for (const MbPolymesh::Triangle& t : flat.GetTriangles()) {
      if (t[0] >= p.size() || t[1] >= p.size() || t[2] >= p.size()) continue;
      const MbVector3D a(p[t[0]].x, p[t[0]].y, p[t[0]].z), b(p[t[1]].x, p[t[1]].y, p[t[1]].z),
          c(p[t[2]].x, p[t[2]].y, p[t[2]].z);
      flux += a.Dot(b.Cross(c)) / 2.0;
    }
    return flux;
  }
  const double u0 = face.GetUMin(), v0 = face.GetVMin();
  const double du = (face.GetUMax() - u0) / kFluxPanels, dv = (face.GetVMax() - v0) / kFluxPanels;
  // The outermost nodes lie about 0.07 of a panel inside its edges, far more than this step of
  // 0.0001 panel, so the points at u - hu and u + hu never leave the face's parameter range.
  const double hu = du * 1e-4, hv = dv * 1e-4;
  double flux = 0.0;
  for (int i = 0; i < kFluxPanels; ++i)
    for (int j = 0; j < kFluxPanels; ++j)
      for (std::size_t a = 0; a < kGaussNodes.size(); ++a)
        for (std::size_t b = 0; b < kGaussNodes.size(); ++b) {
          // Moves a node from [-1, 1] into panel i: for i = 2 the node -0.34 becomes (1 - 0.34) /
          // 2 = 0.33, that is 2.33 panels from u0.
          const double u = u0 + du * (i + (1.0 + kGaussNodes[a]) / 2.0);
          const double v = v0 + dv * (j + (1.0 + kGaussNodes[b]) / 2.0);
          MbCartPoint3D p, ua, ub, va, vb;
          MbVector3D normal;
          // A node where the face gives no point or no normal is skipped and adds nothing to the
          // flux.
          if (!face.PointOn(u, v, p) || !face.Normal(u, v, normal) || !face.PointOn(u - hu, v, ua) ||
              !face.PointOn(u + hu, v, ub) || !face.PointOn(u, v - hv, va) || !face.PointOn(u, v + hv, vb))
            continue;
          // The length of the cross product of the two derivatives is the area per unit of u and
          // v. It has no sign, so the sign of the flux comes from the face's normal alone.
          const double element = ((ub - ua) * (1.0 / (2.0 * hu))).Cross((vb - va) * (1.0 / (2.0 * hv))).Length();
          const MbVector3D position(p.x, p.y, p.z);
          // The square [-1, 1] by [-1, 1] has an area of 4 and the panel one of du * dv, hence the
          // factor du * dv / 4.
          flux += kGaussWeights[a] * kGaussWeights[b] * du * dv / 4.0 * position.Dot(normal) * element;
        }
  return flux;
}

}  // namespace

MbPolymesh bodyMeshOf(const MbFaceShell* shell, int samples, std::vector<bool>* turned) {
  return orientedBody(shell, samples, turned);
}

// Builds the mesh just to learn which faces are turned. A caller that already has the list from
// bodyMeshOf passes it to the other overload and saves this work, as updateModel does.
double bodyEnclosedVolume(const MbFaceShell* shell) {
  std::vector<bool> turned;  // one entry a face
  if (orientedBody(shell, 48, &turned).IsEmpty()) return 0.0;
  return bodyEnclosedVolume(shell, turned);
}

// Takes `turned` in the order of the shell's faces, as bodyMeshOf fills it from an empty list. By
// the divergence theorem the outward flux of the position vector is three times the volume: a cube
// of side 2 about the origin has a flux of 1 * 4 through each of its six sides, 24 in all, and 24
// / 3 = 8.
double bodyEnclosedVolume(const MbFaceShell* shell, const std::vector<bool>& turned) {
  if (!shell) return 0.0;
  const auto& faces = shell->GetFaces();
  double flux = 0.0;
  for (std::size_t k = 0; k < faces.size() && k < turned.size(); ++k)
    if (faces[k]) flux += turned[k] ? -positionFlux(*faces[k]) : positionFlux(*faces[k]);
  return std::fabs(flux) / 3.0;
}

// Adds up the signed tetrahedra between the origin and each triangle, every product being six
// times such a volume. The parts outside the body cancel out, wherever the origin lies, provided
// the mesh is closed and wound to one side throughout, as bodyMeshOf winds it.
double bodyVolume(const MbPolymesh& mesh) {
  double six = 0.0;
  const auto& p = mesh.GetPoints();
  for (const MbPolymesh::Triangle& t : mesh.GetTriangles()) {
    if (t[0] >= p.size() || t[1] >= p.size() || t[2] >= p.size()) continue;
    const MbVector3D a(p[t[0]].x, p[t[0]].y, p[t[0]].z), b(p[t[1]].x, p[t[1]].y, p[t[1]].z),
        c(p[t[2]].x, p[t[2]].y, p[t[2]].z);
    six += a.Dot(b.Cross(c));
  }
  return std::fabs(six) / 6.0;
}

// Gives the reason why a shell cannot serve as a core body, or an empty text when none is found.
// Openness is tested before the volume, since the sum in bodyVolume means something for a closed
// body only.
std::wstring coreBodyFault(const MbFaceShell* shell) {
  if (!shell || shell->IsEmpty()) return L"it has no faces";
  const std::size_t faces = shell->GetFacesCount();
  if (freeBoundaryPieces(shell->GetFaces()) > 0)
    return faces == 1 ? L"it is one open face, which encloses no volume"
                      : L"it is open: its " + std::to_wstring(faces) + L" faces do not close up round a volume";
  const MbPolymesh mesh = bodyMeshOf(shell);
  const auto& p = mesh.GetPoints();
  double area = 0.0;
  for (const MbPolymesh::Triangle& t : mesh.GetTriangles())
    if (t[0] < p.size() && t[1] < p.size() && t[2] < p.size())
      area += 0.5 * (p[t[1]] - p[t[0]]).Cross(p[t[2]] - p[t[0]]).Length();
  // Volume over area measures thickness: a thin slab of thickness t has about t / 2 for every unit
  // of its area, so it has to be thicker than about twice the length accuracy. Written as a
  // negation, the test also refuses a volume that is not a number.
  if (!(bodyVolume(mesh) > Math::lengthAccuracy * area)) return L"its faces close up round no volume";
  return {};
}

double bodyExtentAlong(const MbPolymesh& mesh, const MbCartPoint3D& point, const MbVector3D& direction) {
  if (direction.Length2() == 0.0) return 0.0;
  const MbVector3D unit = direction.Unit();
  std::vector<MbPolymesh::LineHit> hits;
  mesh.IntersectLine(point, unit, hits);
  std::vector<double> t;
  for (const MbPolymesh::LineHit& hit : hits) t.push_back(hit.t);
  // Sorted first, because std::unique compares neighbours only and the pairing below needs the
  // hits in order along the line.
  std::sort(t.begin(), t.end());
  // A line through an edge or a corner hits each triangle there once.
  t.erase(std::unique(t.begin(), t.end(), [](double a, double b) { return b - a < 1e-9; }), t.end());
  if (t.size() < 2) return 0.0;
  // An odd count leaves an entry without its exit, and pairing would then take gaps for material,
  // so the whole span is given instead: hits at 0, 2 and 5 give 5. An even count adds up entry to
  // exit: 0, 2, 5 and 7 give 2 + 2 = 4, without the gap from 2 to 5.
  if (t.size() % 2 == 1) return t.back() - t.front();
  double inside = 0.0;
  for (std::size_t k = 0; k + 1 < t.size(); k += 2) inside += t[k + 1] - t[k];
  return inside;
}

// ---------------------------------------------------------------- CoreRebuilder

SPtr<MbFaceShell> CoreRebuilder::getFaceShellForAnalyse() const {
  // This is the owner's surface, not the source body; without an owner it is null, and
  // getThicknessAt then answers 0.
  IRebuilderSource* owner = getOwner();
  return owner ? owner->getFaceShell() : nullptr;
}

double CoreRebuilder::getDensity(DensityType& type) const {
  type = m_densityType;
  return m_density;
}

std::optional<BodyBox> CoreRebuilder::sourceBox() const {
  SPtr<MbFaceShell> shell = detail::shellOf(m_sourceCore);
  return bodyBoxOf(shell.get());
}

bool CoreRebuilder::updateModel(double) {
  // Cleared before anything can fail, so that a rebuild that stops early leaves no mesh, volume or
  // drawing of the previous body.
  clearRebuildResult();
  if (!startRebuild()) return false;
  std::optional<BodyBox> box = sourceBox();
  if (!box) {
    m_errors.push_back(L"The core has no source body with faces.");
    return false;
  }
  SPtr<MbFaceShell> shell = detail::shellOf(m_sourceCore);
  std::vector<bool> turned;
  m_body = bodyMeshOf(shell.get(), 48, &turned);
  // The mesh's chords fall short of a curved face (0.4 % of a ball's
  // volume): the volume is that of the faces themselves, turned as the mesh
  // turned them.
  m_volume = m_body.IsEmpty() ? 0.0 : bodyEnclosedVolume(shell.get(), turned);
  // Has to follow the volume, which it reads.
  updateMass();
  m_grids.push_back(boxMesh(*box));
  m_polys = boxEdges(*box);
  return true;
}

// Takes the point of the owner's surface nearest to `point` and measures how much of the body lies
// along the surface's normal there. The answer is 0 before a rebuild has filled m_body or when the
// point has no projection.
double CoreRebuilder::getThicknessAt(const MbCartPoint3D& point) const {
  SPtr<MbFaceShell> surface = getFaceShellForAnalyse();
  MbShellPoint at;
  if (m_body.IsEmpty() || !surface || !surface->NearPointProjection(point, at)) return 0.0;
  return bodyExtentAlong(m_body, at.point, at.normal);
}

// Appends to what the caller has gathered, and shares the grids with it rather than copying them.
void CoreRebuilder::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  grids.insert(grids.end(), m_grids.begin(), m_grids.end());
}

void CoreRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), m_polys.begin(), m_polys.end());
}

bool CoreRebuilder::getPlace(MbPlacement3D& place) const {
  std::optional<BodyBox> box = sourceBox();
  if (!box) return false;
  // The place sits in the middle of the source body's box, with fixed directions that do not
  // follow the body's own orientation.
  const MbCartPoint3D centre((box->min.x + box->max.x) / 2, (box->min.y + box->max.y) / 2,
                             (box->min.z + box->max.z) / 2);
  place = MbPlacement3D(centre, MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
  return true;
}

void CoreRebuilder::updateMass() {
  // Just a density by volume gives a mass here; for an areal one it is set to 0. A volume of
  // 2,000,000 mm3 is 0.002 m3, so a density of 50 makes a mass of 0.1.
  m_mass = m_densityType == DensityType::dtVolume ? zmapi::readableNumber(m_volume * kMm3ToM3 * m_density) : 0.0;
}

void CoreRebuilder::clearRebuildResult() {
  m_volume = 0.0;
  m_body = {};
  m_grids.clear();
  m_polys.clear();
}

void CoreRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const CoreRebuilder*>(&rebuilder);
  // From a rebuilder of another kind just the base part is taken. From a core the measured volume
  // and mass come along but not its mesh, so getThicknessAt answers 0 on a fresh copy until
  // updateModel has run.
  if (!other || other == this) return;
  m_sourceCore = other->m_sourceCore;
  m_borders = other->m_borders;
  m_density = other->m_density;
  m_densityType = other->m_densityType;
  m_volume = other->m_volume;
  m_mass = other->m_mass;
  m_defaultDisplayProp = other->m_defaultDisplayProp;
  m_curveStyle = other->m_curveStyle;
  m_hatchStyle = other->m_hatchStyle;
  m_hatchColor = other->m_hatchColor;
  m_hatchAngle = other->m_hatchAngle;
  assignCs(*other);
}

// One list of fields serves both saving, with a const Self and a writer, and loading, with a
// reader, so names and ranges cannot differ between the two. A field added here is both stored and
// read.
template <class Self, class Io>
void CoreRebuilder::transferFields(Self& self, Io& io) {
  io.number("density", self.m_density, detail::kAmountLow, detail::kAmountHigh);
  io.kind("densityType", self.m_densityType, static_cast<int>(DensityType::dtAreal),
          static_cast<int>(DensityType::dtVolume));
  io.number("volume", self.m_volume, detail::kAmountLow, detail::kMeasureHigh);
  io.number("mass", self.m_mass, detail::kAmountLow, detail::kMeasureHigh);
  io.flag("defaultDisplay", self.m_defaultDisplayProp);
  io.number("curveStyle", self.m_curveStyle);
  io.reference("sourceCore", self.m_sourceCore);
  io.references("borders", self.m_borders);
  transferCs(self, io);
  io.number("hatchStyle", self.m_hatchStyle);
  io.number("hatchColor", self.m_hatchColor);
  io.number("hatchAngle", self.m_hatchAngle, detail::kAngleLow, detail::kAngleHigh);
}

void CoreRebuilder::saveRecord(pugi::xml_node& node) const {
  // The base class and this one write into the same node, so a field name in transferFields must
  // not be one the base already uses.
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
}

void CoreRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  transferFields(*this, io);
}

// ---------------------------------------------------------------- CoreBaseEditor

void CoreBaseEditor::setDensity(double density, DensityType type) {
  // The mass is not touched here; takeMaterialValues brings it up to date right after.
  m_density = density;
  m_densityType = type;
}

void CoreBaseEditor::setMaterialXML(const std::wstring& xml) {
  RebuilderBaseImp::setMaterialXML(xml);
  takeMaterialValues();
}

void CoreBaseEditor::takeMaterialValues() {
  const std::wstring xml = getMaterialXML();
  // A density by volume wins over an areal weight. A value that is absent, zero or negative counts
  // as not given, and when neither is given the density and its type stay as they were.
  if (std::optional<double> density = materialValueOf(xml, "Density"); density && *density > 0.0)
    setDensity(*density, DensityType::dtVolume);
  else if (std::optional<double> weight = materialValueOf(xml, "ArealWeight"); weight && *weight > 0.0)
    setDensity(*weight, DensityType::dtAreal);
  updateMass();
}

// The sign is kept, so 450 becomes 90 and -450 becomes -90. An infinite angle or one that is not a
// number leaves the old angle in place.
void CoreBaseEditor::setAngleHatch(double degrees) {
  // The record keeps the hatch angle within one turn either way.
  if (std::isfinite(degrees)) m_hatchAngle = std::fmod(degrees, 360.0);
}


}  // namespace ocm3D
