// Looking at 2D documents: what the active drawing or fragment holds, listed
// object by object, and drawn into a PNG.
//
//   show drawing
//   render drawing FILE [PIXELS]
//
// The picture shows the sheets' frames and every object in the document's
// plane (y up), fitted into PIXELS (1000) across: curves in their colours
// (main lines thicker than thin ones), hatches filled or hatched, texts at
// their height.
#include "ScriptVerbs.h"
#include "Picture.h"

#include "Drawing.h"
#include "Text.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zenmar {

namespace {

// Degrees in one radian: the document's angles go to cos and sin as they are and are multiplied by
// this for printing, for the arc's step count and for the painter's rotation.
constexpr double kDegree = 180.0 / std::numbers::pi;

// The conversion to the 2D interface gives null for a document of another kind, so callers test
// one result for both "no document" and "not a 2D document".
zmapi::SmartPtr<zmapi::IZenmarDocument2D> activeDrawing(Step& step) {
  zmapi::host::Document* doc = step.session().activeDocument();
  if (!doc) return {};
  return zmapi::SmartPtr<zmapi::IZenmarDocument2D>(zmapi::SmartPtr<zmapi::host::Document>(doc));
}

std::wstring pointText(zmapi::DrawingPoint p) {
  return fmt::format(L"({:.2f}, {:.2f})", p.x, p.y);
}

// An enum value other than the user format is printed as the number of an A size, so a value of 4
// reads "A4".
std::wstring formatName(zmapi::zmDocumentFormatEnum format) {
  return format == zmapi::zmFormatUser ? std::wstring(L"user format") : fmt::format(L"A{}", static_cast<int>(format));
}

double chainLength(const std::vector<zmapi::DrawingPoint>& points, bool closed) {
  double length = 0.0;
  // Written as i + 1 < size because the size is unsigned: size - 1 would wrap round for an empty
  // chain. Chains of no points or one point have length 0.
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    length += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
  // The closing side counts only from three points on; with two it would measure the same segment
  // twice. For (0,0), (3,0), (3,4) the open length is 3 + 4 = 7 and the closed one 12.
  if (closed && points.size() > 2) length += std::hypot(points.front().x - points.back().x, points.front().y - points.back().y);
  return length;
}

// Sums the cross products of neighbouring corners, the last corner pairing with the first, and
// halves the sum. For (0,0), (4,0), (4,3) the terms are 0, 12 and 0, so the area is 6. The sign
// depends on the direction of the boundary, hence fabs. An empty boundary gives 0, as the loop
// with its modulo is not entered.
double area(const std::vector<zmapi::DrawingPoint>& points) {
  double twice = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const zmapi::DrawingPoint& a = points[i];
    const zmapi::DrawingPoint& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(0.5 * twice);
}

// One line for one object, without its number.
std::wstring describe(const zmapi::IDrawingObjectPtr& object) {
  std::wstring text;
  // Each branch converts the object to one interface and tests the result, which is null when the
  // object is of another kind. The first match decides the wording; the style, layer and group are
  // added after the chain for whatever kind was found.
  if (zmapi::ILineSegmentPtr segment{object}) {
    text = L"segment " + pointText(segment->GetStart()) + L" - " + pointText(segment->GetEnd());
  } else if (zmapi::IArcPtr arc{object}) {
    text = fmt::format(L"arc centre {} radius {:.2f} from {:.1f} to {:.1f} degrees", pointText(arc->GetCentre()),
                       arc->GetRadius(), arc->GetStartAngle() * kDegree, arc->GetEndAngle() * kDegree);
  } else if (zmapi::IPolyline2DPtr polyline{object}) {
    const auto points = polyline->GetPoints();
    text = fmt::format(L"polyline{} of {} points from {} to {}, length {:.2f}", polyline->IsClosed() ? L" closed" : L"",
                       points.size(), pointText(points.front()), pointText(points.back()),
                       chainLength(points, polyline->IsClosed()));
  } else if (zmapi::IDrawingTextPtr label{object}) {
    text = fmt::format(L"text \"{}\" at {} height {:.2f} angle {:.1f} degrees", label->GetText(),
                       pointText(label->GetPosition()), label->GetHeight(), label->GetAngle() * kDegree);
  } else if (zmapi::IHatchPtr hatch{object}) {
    const auto boundary = hatch->GetBoundary();
    text = fmt::format(L"hatch style {} angle {:.1f} degrees step {:.2f}, {} points, area {:.2f}", hatch->GetHatchStyle(),
                       hatch->GetHatchAngle() * kDegree, hatch->GetHatchStep(), boundary.size(), area(boundary));
  } else if (zmapi::IDrawingGroupPtr group{object}) {
    text = fmt::format(L"group \"{}\" of {} object(s)", group->GetName(), group->GetObjects().size());
  } else {
    // Tables are told apart by their drawing object type, since no interface is tried for them
    // here. Anything else still gets a line with its type number, so that no object drops out of
    // the listing.
    text = object->GetDrawingObjectType() == zmapi::zmDrTable ? std::wstring(L"table")
                                                               : fmt::format(L"object of type {}", object->GetType());
  }
  // Style 0, an empty layer name and a missing group are left out of the line.
  if (object->GetStyle()) text += fmt::format(L" style {}", object->GetStyle());
  if (!object->GetLayer().empty()) text += L" layer \"" + object->GetLayer() + L"\"";
  if (zmapi::IDrawingGroupPtr group = object->GetGroup()) text += L" in \"" + group->GetName() + L"\"";
  return text;
}

bool showDrawing(Step& step) {
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc = activeDrawing(step);
  if (!doc) return step.fail(L"the active document is no drawing or fragment");
  zmapi::ILayoutSheetsPtr sheets = doc->GetLayoutSheets();
  const auto objects = doc->GetDrawingContainer()->GetObjects();
  step.print(fmt::format(L"{} \"{}\": {} sheet(s), {} object(s)",
                         doc->GetDocumentType() == zmapi::zmDocumentDrawing ? L"drawing" : L"fragment", doc->GetName(),
                         sheets->GetCount(), objects.size()));
  for (int i = 0; i < sheets->GetCount(); ++i) {
    zmapi::ISheetFormatPtr format = sheets->GetItem(i)->GetSheetFormat();
    step.print(fmt::format(L"sheet {}: {} {:.0f} x {:.0f} mm", i + 1, formatName(format->GetFormat()),
                           format->GetWidth(), format->GetHeight()));
  }
  // The printed numbers start at 1 and follow the container's order, so object number n is
  // objects[n - 1].
  for (std::size_t i = 0; i < objects.size(); ++i) step.print(fmt::format(L"{}. {}", i + 1, describe(objects[i])));
  return true;
}

// ---------------------------------------------------------------- picture

QPolygonF polygonOf(const std::vector<zmapi::DrawingPoint>& points) {
  QPolygonF polygon;
  for (const zmapi::DrawingPoint& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

// The arc as a chain of points, at most 2 degrees apart.
QPolygonF arcPoints(const zmapi::IArcPtr& arc) {
  // Angles are in radians and the arc runs in the direction of growing angle. An end at or before
  // the start is carried on by full turns: from 350 to 15 degrees the difference of -335 becomes a
  // sweep of 25. Equal angles give a full circle.
  double sweep = arc->GetEndAngle() - arc->GetStartAngle();
  while (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
  // Rounded up so that no step is longer than 2 degrees: a sweep of 25 degrees takes 13 steps and
  // so 14 points. At least two steps are made, which keeps a point between the ends of even a tiny
  // arc.
  const int steps = std::max(2, static_cast<int>(std::ceil(sweep * kDegree / 2.0)));
  QPolygonF polygon;
  for (int i = 0; i <= steps; ++i) {
    // Multiplying by i before dividing by steps spreads the points evenly, with i = 0 at the start
    // angle and i = steps at the end angle.
    const double a = arc->GetStartAngle() + sweep * i / steps;
    polygon << QPointF(arc->GetCentre().x + arc->GetRadius() * std::cos(a),
                       arc->GetCentre().y + arc->GetRadius() * std::sin(a));
  }
  return polygon;
}

// The outline of each object in the document's plane, empty for one that is
// not drawn (a group, a table); a text's is the corners of its box.
std::vector<QPolygonF> shapesOf(const std::vector<zmapi::IDrawingObjectPtr>& objects) {
  // One entry for each object at the same index, also for those not drawn: renderDrawing pairs
  // shapes[i] with objects[i], so nothing may be skipped or reordered here.
  std::vector<QPolygonF> shapes(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const zmapi::IDrawingObjectPtr& object = objects[i];
    if (zmapi::ILineSegmentPtr segment{object}) shapes[i] = polygonOf({segment->GetStart(), segment->GetEnd()});
    if (zmapi::IArcPtr arc{object}) shapes[i] = arcPoints(arc);
    if (zmapi::IPolyline2DPtr polyline{object}) shapes[i] = polygonOf(polyline->GetPoints());
    if (zmapi::IHatchPtr hatch{object}) shapes[i] = polygonOf(hatch->GetBoundary());
    if (zmapi::IDrawingTextPtr label{object}) {
      const zmapi::DrawingPoint p = label->GetPosition();
      const double h = label->GetHeight();
      // The width is an estimate of 0.6 of the height for each character, as no font is measured
      // here: ten characters at height 5 give a box 30 by 5. Two opposite corners are enough,
      // because a text's shape only serves for the bounding rectangle and is not painted.
      shapes[i] << QPointF(p.x, p.y) << QPointF(p.x + 0.6 * h * label->GetText().size(), p.y + h);
    }
  }
  return shapes;
}

// The index i counts from 0. The rectangle starts at the document's origin and has the size of the
// sheet's format.
QRectF sheetRect(const zmapi::ILayoutSheetsPtr& sheets, int i) {
  zmapi::ISheetFormatPtr format = sheets->GetItem(i)->GetSheetFormat();
  return QRectF(0, 0, format->GetWidth(), format->GetHeight());
}

// The extent of the sheets and the shapes; a null rectangle when there is
// nothing to draw.
QRectF drawingBounds(const zmapi::ILayoutSheetsPtr& sheets, const std::vector<QPolygonF>& shapes) {
  QRectF bounds;
  // The first rectangle replaces the null one instead of being united with an assumed origin, so a
  // drawing far from (0, 0) is not stretched back to it.
  auto include = [&bounds](const QRectF& r) { bounds = bounds.isNull() ? r : bounds.united(r); };
  for (int i = 0; i < sheets->GetCount(); ++i) include(sheetRect(sheets, i));
  // The tiny margin gives a width and a height to shapes that have none, such as a horizontal
  // segment or a single point. Without it a lone point would leave the bounds null and be reported
  // as an empty drawing.
  for (const QPolygonF& shape : shapes)
    if (!shape.isEmpty()) include(shape.boundingRect().adjusted(-1e-6, -1e-6, 1e-6, 1e-6));
  return bounds;
}

// A hatch's area filled, or lined at its step and angle (crossed for a
// cross hatch) within its boundary `shape`.
void paintHatch(QPainter& painter, const QTransform& toImage, const zmapi::IHatchPtr& hatch, const QPolygonF& shape) {
  const QColor color = colorOf(hatch->GetColor());
  QPainterPath area;
  // The boundary is mapped to pixels here, as the painter itself carries no transform; the hatch
  // lines below are mapped one by one for the same reason.
  area.addPolygon(toImage.map(shape));
  area.closeSubpath();
  if (hatch->GetHatchStyle() == zmapi::zmHatchSolid) {
    painter.fillPath(area, color);
    return;
  }
  // The clip and the pen belong to this hatch alone. Without the matching restore everything
  // painted later would be cut to its area.
  painter.save();
  painter.setClipPath(area);
  painter.setPen(QPen(color, 1.0));
  // The box is taken in the document's plane, not in pixels, so the step and the angle of the
  // lines keep their document meaning at any picture size.
  const QRectF box = shape.boundingRect();
  // The diagonal of the box is enough for lines through its centre to leave it at any angle. A box
  // of 30 by 40 gives 50, and with a step of 5 the offsets run from -50 to 50, which makes 21
  // lines; the clip cuts off what lies outside.
  const double reach = std::hypot(box.width(), box.height());
  const double step = hatch->GetHatchStep();
  std::vector<double> angles{hatch->GetHatchAngle()};
  if (hatch->GetHatchStyle() == zmapi::zmHatchCross) angles.push_back(hatch->GetHatchAngle() + std::numbers::pi / 2);
  for (double a : angles) {
    // A unit vector along the lines and one at right angles to it, on which the offset d is
    // measured.
    const QPointF along(std::cos(a), std::sin(a)), across(-std::sin(a), std::cos(a));
    for (double d = -reach; d <= reach; d += step) {
      const QPointF base = box.center() + across * d;
      painter.drawLine(toImage.map(base - along * reach), toImage.map(base + along * reach));
    }
  }
  painter.restore();
}

// A curve in its colour and line style, main lines thicker than thin ones.
void paintCurve(QPainter& painter, const QTransform& toImage, const zmapi::IDrawingObjectPtr& object,
                const QPolygonF& shape) {
  // Any style but the main line is thin. The widths are in pixels, since the points are mapped
  // before drawing and the pen is not scaled with the drawing.
  const bool thin = object->GetStyle() != zmapi::zmLineMain;
  Qt::PenStyle style = object->GetStyle() == zmapi::zmLineDashed ? Qt::DashLine
                       : object->GetStyle() == zmapi::zmLineAxis ? Qt::DashDotLine
                                                                 : Qt::SolidLine;
  painter.setPen(QPen(colorOf(object->GetColor()), thin ? 1.0 : 2.0, style, Qt::RoundCap, Qt::RoundJoin));
  const QPolygonF mapped = toImage.map(shape);
  // Only a closed polyline has its last point joined to the first. Segments, arcs and open
  // polylines stay open, including a full circle, whose chain already ends where it began.
  zmapi::IPolyline2DPtr polyline{object};
  if (polyline && polyline->IsClosed())
    painter.drawPolygon(mapped);
  else
    painter.drawPolyline(mapped);
}

// A text at its height and angle, line under line. Texts need the
// application's fonts; without one the picture goes without them.
void paintText(QPainter& painter, const QTransform& toImage, double scale, const zmapi::IDrawingTextPtr& label) {
  if (!QGuiApplication::instance()) return;
  QFont font(QStringLiteral("DejaVu Sans"));
  // The height in document units becomes pixels, with 6 as the least so that small texts in a
  // reduced picture still leave a mark.
  font.setPixelSize(std::max(6, static_cast<int>(std::lround(label->GetHeight() * scale))));
  painter.setFont(font);
  painter.setPen(colorOf(label->GetColor()));
  painter.save();
  const zmapi::DrawingPoint p = label->GetPosition();
  // The painter's origin moves to the text's position, so the rotation turns the text about that
  // point and the lines are placed from it.
  painter.translate(toImage.map(QPointF(p.x, p.y)));
  // The document's angles grow counterclockwise with y up, while the painter turns clockwise for
  // positive angles, hence the minus sign.
  painter.rotate(-label->GetAngle() * kDegree);
  const QStringList lines = QString::fromStdString(zmapi::utf8(label->GetText())).split(QLatin1Char('\n'));
  // drawText takes the baseline, so the first line stands on the text's position and the others
  // follow at 1.2 of the font size: 0, 12 and 24 pixels for a font of 10. The steps are along the
  // rotated axis.
  for (int line = 0; line < lines.size(); ++line)
    painter.drawText(QPointF(0, line * font.pixelSize() * 1.2), lines[line]);
  painter.restore();
}

bool renderDrawing(Step& step) {
  int pixels = 1000;
  // The count is tested before the arguments, so the second one is read only when it is there;
  // without it pixels stays at 1000.
  if (step.size() < 1 || step.size() > 2 ||
      (step.size() == 2 && (!step.intArg(1, pixels) || pixels < 16 || pixels > 4096)))
    return step.fail(L"render drawing needs a file, and may take a size in pixels from 16 to 4096.");
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc = activeDrawing(step);
  if (!doc) return step.fail(L"the active document is no drawing or fragment");
  const auto objects = doc->GetDrawingContainer()->GetObjects();
  zmapi::ILayoutSheetsPtr sheets = doc->GetLayoutSheets();
  // The shapes are made once and used both for the bounds and for painting, so the picture is
  // fitted to the very points that are drawn.
  const std::vector<QPolygonF> shapes = shapesOf(objects);
  const QRectF bounds = drawingBounds(sheets, shapes);
  if (bounds.isNull()) return step.fail(L"the drawing is empty");

  const PictureFit fit = fitPicture(bounds, pixels, 0.92, 0.08);
  QImage image(fit.width, fit.height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Millimetres in the document, y up, to pixels.
  QTransform toImage;
  // The calls apply to a point in reverse order: the centre of the bounds goes to the origin, then
  // the scale flips y, then the origin goes to the middle of the image. With a picture of 1000 by
  // 700, a scale of 2 and a centre at (210, 148.5), the point (220, 158.5) becomes (10, 10), (20,
  // -20) and at last (520, 330).
  toImage.translate(0.5 * fit.width, 0.5 * fit.height);
  toImage.scale(fit.scale, -fit.scale);
  toImage.translate(-bounds.center().x(), -bounds.center().y());

  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.0));
  // Without a brush the frames and the closed polylines are drawn as outlines only and do not
  // cover the hatches painted before them.
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < sheets->GetCount(); ++i) painter.drawPolygon(toImage.map(QPolygonF(sheetRect(sheets, i))));
  // Hatches under the curves, texts over them.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (zmapi::IHatchPtr hatch{objects[i]}) paintHatch(painter, toImage, hatch, shapes[i]);
  // Texts have a non-empty shape too, so they are excluded by kind; otherwise the diagonal of
  // their box would be drawn as a line.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (!shapes[i].isEmpty() && !zmapi::IDrawingTextPtr(objects[i]) && !zmapi::IHatchPtr(objects[i]))
      paintCurve(painter, toImage, objects[i], shapes[i]);
  for (const zmapi::IDrawingObjectPtr& object : objects)
    if (zmapi::IDrawingTextPtr label{object}) paintText(painter, toImage, fit.scale, label);
  // Painting is ended before the image is saved, so the painter no longer holds it.
  painter.end();
  const std::filesystem::path file = step.output(step.arg(0));
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    return step.fail(L"the picture cannot be written to " + zmapi::wide(file));
  step.print(L"picture " + zmapi::wide(file.filename()));
  return true;
}

// The initialiser registers the verbs as the program starts; the value itself is of no interest.
// Each entry gives the verb's words, its usage line and the function that carries it out.
const bool added = addVerbs({
    {L"show drawing", L"show drawing", showDrawing},
    {L"render drawing", L"render drawing FILE [PIXELS]", renderDrawing},
});

}  // namespace

}  // namespace zenmar
