// Looking at the preview: the active document's visible preview objects
// drawn into a PNG as seen along a view direction, so that what a process
// shows (a ply's area, a shear map, a net) can be looked at.
//
//   render preview FILE [X Y Z [PIXELS]]
//
// The picture is a parallel projection along (X, Y, Z) (by default
// (-1, -1, -2): from above, the x and y axes toward the viewer), fitted into
// PIXELS (800) across: meshes filled in their colours and shaded by how
// squarely they face the viewer, nearer faces over farther ones, and
// polylines in their colours and widths wherever no face lies in front of
// them; then the texts.
#include "Picture.h"
#include "PreviewPicture.h"
#include "ScriptVerbs.h"
#include "TessellationManager.h"

#include "Tessellation.h"
#include "Text.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace zenmar {

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec cross(const Vec& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double length() const { return std::sqrt(dot(*this)); }
  Vec unit() const {
    const double l = length();
    return l > 0 ? Vec{x / l, y / l, z / l} : *this;
  }
};

Vec pointAt(const std::vector<float>& points, int index) {
  const std::size_t k = static_cast<std::size_t>(index) * 3;
  return {points[k], points[k + 1], points[k + 2]};
}

bool validIndex(const std::vector<float>& points, int index) {
  return index >= 0 && static_cast<std::size_t>(index) * 3 + 2 < points.size();
}

// The view: screen axes and the depth along the view direction.
struct View {
  Vec along, right, up;
  explicit View(Vec direction) : along(direction.unit()) {
    const Vec z{0, 0, 1};
    right = std::fabs(along.dot(z)) > 0.999 ? Vec{1, 0, 0} : along.cross(z).unit();
    up = right.cross(along).unit();
  }
  QPointF plan(const Vec& p) const { return {p.dot(right), -p.dot(up)}; }
  double depth(const Vec& p) const { return p.dot(along); }
};

struct Triangle {
  std::array<QPointF, 3> corners;
  std::array<double, 3> depths;  // the corners'
  QColor color;
  double centre() const { return (depths[0] + depths[1] + depths[2]) / 3.0; }
};

// One straight piece of a polyline, shown where no face lies nearer.
struct Segment {
  QPointF from, to;
  double fromDepth, toDepth;
  QColor color;
  double width;
};

struct Label {
  QPointF at;
  QString text;
  QColor color;
};

// What the preview objects give to draw, in the view's plane, and its
// extent (a rectangle of no size is left out by Qt's union, so the corners
// are kept apart).
struct Scene {
  explicit Scene(const Vec& direction) : view(direction) {}

  // The texts, the shaded triangles and the polylines of one object.
  void addTexts(const zmapi::host::TessellationState& s, const QColor& base);
  void addTriangles(const zmapi::host::TessellationState& s, const QColor& base);
  void addPolylines(const zmapi::host::TessellationState& s, const QColor& base);
  void include(const QPointF& p) {
    left = any ? std::min(left, p.x()) : p.x();
    right = any ? std::max(right, p.x()) : p.x();
    top = any ? std::min(top, p.y()) : p.y();
    bottom = any ? std::max(bottom, p.y()) : p.y();
    any = true;
  }
  QRectF bounds() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
  // The triangles, farther ones first (a larger depth lies farther along
  // the view), then the segments over them, each shown only where no face
  // lies nearer than it at that pixel: a line on a face is taken a little
  // nearer than the face, so that it shows over it. A large flat face
  // thus hides no line that runs on it, whatever the depth of its centre.
  void paint(QPainter& painter, const std::function<QPointF(const QPointF&)>& toImage, int width, int height) const;

  const View view;
  std::vector<Triangle> triangles;
  std::vector<Segment> segments;
  std::vector<Label> labels;
  double left = 0, right = 0, top = 0, bottom = 0;
  bool any = false;
};

void Scene::addTexts(const zmapi::host::TessellationState& s, const QColor& base) {
  for (std::size_t i = 0; i < s.texts.size() && i * 3 + 2 < s.positions.size(); ++i) {
    const QPointF at = view.plan({s.positions[i * 3], s.positions[i * 3 + 1], s.positions[i * 3 + 2]});
    include(at);
    labels.push_back(
        {at, QString::fromStdString(zmapi::utf8(s.texts[i])), i < s.colors.size() ? colorOf(s.colors[i]) : base});
  }
}

void Scene::addTriangles(const zmapi::host::TessellationState& s, const QColor& base) {
  for (std::size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
    const int a = s.triangles[t], b = s.triangles[t + 1], c = s.triangles[t + 2];
    if (!validIndex(s.points, a) || !validIndex(s.points, b) || !validIndex(s.points, c)) continue;
    const Vec pa = pointAt(s.points, a), pb = pointAt(s.points, b), pc = pointAt(s.points, c);
    const Vec normal = (pb - pa).cross(pc - pa).unit();
    const double light = 0.45 + 0.55 * std::fabs(normal.dot(view.along));
    const QColor shaded =
        QColor::fromRgbF(static_cast<float>(base.redF() * light), static_cast<float>(base.greenF() * light),
                         static_cast<float>(base.blueF() * light));
    Triangle tri{{view.plan(pa), view.plan(pb), view.plan(pc)},
                 {view.depth(pa), view.depth(pb), view.depth(pc)},
                 shaded};
    for (const QPointF& p : tri.corners) include(p);
    triangles.push_back(tri);
  }
}

// Polylines: a count, then that many point indices, loop after loop.
void Scene::addPolylines(const zmapi::host::TessellationState& s, const QColor& base) {
  std::size_t loop = 0;
  for (std::size_t k = 0; k < s.polygons.size(); ++loop) {
    const std::size_t count = static_cast<std::size_t>(std::max(0, s.polygons[k]));
    const QColor color = loop < s.colors.size() ? colorOf(s.colors[loop]) : base;
    const double width = loop < s.widths.size() ? s.widths[loop] : (s.widths.empty() ? 1.0 : s.widths.front());
    std::optional<Vec> last;
    for (std::size_t i = 0; i < count && k + 1 + i < s.polygons.size(); ++i) {
      const int index = s.polygons[k + 1 + i];
      if (!validIndex(s.points, index)) continue;
      const Vec p = pointAt(s.points, index);
      include(view.plan(p));
      if (last)
        segments.push_back({view.plan(*last), view.plan(p), view.depth(*last), view.depth(p), color, width});
      last = p;
    }
    k += count + 1;
  }
}

// The nearest depth of the faces at each pixel of the picture.
class DepthBuffer {
public:
  DepthBuffer(int width, int height)
      : m_width(width), m_height(height),
        m_depth(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)),
                std::numeric_limits<double>::infinity()) {}

  // The triangle's corners in the picture with their depths; the pixels
  // whose centres it covers take its depth there when nearer.
  void add(const std::array<QPointF, 3>& p, const std::array<double, 3>& depth) {
    const double area = (p[1].x() - p[0].x()) * (p[2].y() - p[0].y()) - (p[2].x() - p[0].x()) * (p[1].y() - p[0].y());
    if (std::fabs(area) < 1e-12) return;
    const double left = std::min({p[0].x(), p[1].x(), p[2].x()});
    const double right = std::max({p[0].x(), p[1].x(), p[2].x()});
    const double top = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double bottom = std::max({p[0].y(), p[1].y(), p[2].y()});
    const int x0 = std::max(0, static_cast<int>(std::floor(left))), x1 = std::min(m_width - 1, static_cast<int>(right));
    const int y0 = std::max(0, static_cast<int>(std::floor(top))), y1 = std::min(m_height - 1, static_cast<int>(bottom));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const double w0 = ((p[1].x() - cx) * (p[2].y() - cy) - (p[2].x() - cx) * (p[1].y() - cy)) / area;
        const double w1 = ((p[2].x() - cx) * (p[0].y() - cy) - (p[0].x() - cx) * (p[2].y() - cy)) / area;
        const double w2 = 1.0 - w0 - w1;
        if (w0 < -1e-9 || w1 < -1e-9 || w2 < -1e-9) continue;
        double& nearest = at(x, y);
        nearest = std::min(nearest, w0 * depth[0] + w1 * depth[1] + w2 * depth[2]);
      }
  }
  // The nearest face's depth at the pixel holding `p`; infinity where no
  // face is or outside the picture.
  double nearestAt(const QPointF& p) const {
    const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y()));
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return std::numeric_limits<double>::infinity();
    return m_depth[indexOf(x, y)];
  }

private:
  std::size_t indexOf(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
  }
  double& at(int x, int y) { return m_depth[indexOf(x, y)]; }
  int m_width, m_height;
  std::vector<double> m_depth;
};

void Scene::paint(QPainter& painter, const std::function<QPointF(const QPointF&)>& toImage, int width,
                  int height) const {
  double nearest = 0, farthest = 0;
  for (const Triangle& t : triangles) {
    nearest = std::min(nearest, t.centre());
    farthest = std::max(farthest, t.centre());
  }
  const double lift = 0.01 * (farthest - nearest) + 1e-9;
  std::vector<std::size_t> order(triangles.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return triangles[a].centre() > triangles[b].centre(); });
  DepthBuffer depths(width, height);
  for (std::size_t i : order) {
    const Triangle& t = triangles[i];
    QPolygonF polygon;
    std::array<QPointF, 3> corners;
    for (std::size_t c = 0; c < 3; ++c) {
      corners[c] = toImage(t.corners[c]);
      polygon << corners[c];
    }
    painter.setPen(QPen(t.color, 0.8));
    painter.setBrush(t.color);
    painter.drawPolygon(polygon);
    depths.add(corners, t.depths);
  }

  order.resize(segments.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return segments[a].fromDepth + segments[a].toDepth > segments[b].fromDepth + segments[b].toDepth;
  });
  for (std::size_t i : order) {
    const Segment& segment = segments[i];
    painter.setPen(QPen(segment.color, std::max(1.0, 0.5 * segment.width), Qt::SolidLine, Qt::RoundCap));
    const QPointF from = toImage(segment.from), to = toImage(segment.to);
    // Sampled every half pixel; each run of shown samples is one line.
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const int steps = std::max(1, static_cast<int>(std::ceil(2.0 * length)));
    std::optional<QPointF> runStart;
    QPointF last = from;
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const QPointF p = from + (to - from) * t;
      const double depth = segment.fromDepth + (segment.toDepth - segment.fromDepth) * t;
      const bool shown = depth - lift <= depths.nearestAt(p);
      if (shown && !runStart) runStart = p;
      if (!shown && runStart) {
        painter.drawLine(*runStart, last);
        runStart.reset();
      }
      last = p;
    }
    if (runStart) painter.drawLine(*runStart, to);
  }
}

bool renderPreview(Step& step) {
  if (step.size() != 1 && step.size() != 4 && step.size() != 5)
    return step.fail(L"render preview needs a file, and may take a view direction X Y Z and a size in pixels.");
  Vec direction{-1, -1, -2};
  int pixels = 800;
  if (step.size() >= 4 && (!step.numberArg(1, direction.x) || !step.numberArg(2, direction.y) ||
                           !step.numberArg(3, direction.z) || direction.length() == 0.0))
    return step.fail(L"the view direction is three numbers, not all zero.");
  if (step.size() == 5 && (!step.intArg(4, pixels) || pixels < 16 || pixels > 4096))
    return step.fail(L"the size is a whole number of pixels from 16 to 4096.");
  zmapi::host::Document* doc = step.session().activeDocument();
  zmapi::host::TessellationManager* manager =
      doc ? zmapi::host::tessellationOf(zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::host::Document>(doc)))
          : nullptr;
  if (!manager) return step.fail(L"no document is open.");
  const std::filesystem::path file = step.output(step.arg(0));
  std::wstring why;
  if (!renderPreviewImage(*manager, {direction.x, direction.y, direction.z}, pixels, file, why)) return step.fail(why);
  step.print(L"picture " + zmapi::wide(file.filename()));
  return true;
}

const bool added = addVerbs({
    {L"render preview", L"render preview FILE [X Y Z [PIXELS]]", renderPreview},
});

}  // namespace

bool renderPreviewImage(const zmapi::host::TessellationManager& manager, const std::array<double, 3>& direction,
                        int pixels, const std::filesystem::path& file, std::wstring& why) {
  Scene scene(Vec{direction[0], direction[1], direction[2]});
  for (const zmapi::host::TessellationState* s : manager.objects()) {
    if (!s->visible) continue;
    const QColor base = s->hasColor ? colorOf(s->color) : QColor(0x90, 0x90, 0x90);
    if (s->text) {
      scene.addTexts(*s, base);
      continue;
    }
    scene.addTriangles(*s, base);
    scene.addPolylines(*s, base);
  }
  if (!scene.any) {
    why = L"the document shows no preview objects";
    return false;
  }

  const QRectF bounds = scene.bounds();
  // The longer side of the picture gets `pixels`, the preview 90 % of it.
  const PictureFit fit = fitPicture(bounds, pixels, 0.9, 0.1);
  const double scale = fit.scale;
  const QPointF offset(0.5 * fit.width - scale * bounds.center().x(), 0.5 * fit.height - scale * bounds.center().y());
  auto toImage = [&](const QPointF& p) { return QPointF(p.x() * scale, p.y() * scale) + offset; };

  QImage image(fit.width, fit.height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  scene.paint(painter, toImage, fit.width, fit.height);
  // Texts need the application's fonts; without an application (a test
  // program) the picture goes without them.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(10, pixels / 50));
  if (QGuiApplication::instance()) painter.setFont(font);
  for (const Label& label : scene.labels) {
    if (!QGuiApplication::instance()) break;
    painter.setPen(label.color);
    painter.drawText(toImage(label.at), label.text);
  }
  painter.end();
  if (!image.save(QString::fromStdString(file.string()), "PNG")) {
    why = L"the picture cannot be written to " + zmapi::wide(file);
    return false;
  }
  return true;
}

}  // namespace zenmar
