#pragma once
// 2D documents: drawings, which lay their content out on sheets of a paper
// format, and fragments, which have no sheets; and the objects both hold:
// line segments, arcs, polylines, texts, hatches, groups and tables, each
// known by its drawing-object type. Coordinates are millimetres in the
// document's plane, angles radians counter-clockwise from the x axis.
#include "Interfaces.h"

#include <string>
#include <vector>

namespace zmapi {

// Host types of drawing objects, as the drawing-object events list them.
enum zmDrawingObjectTypeEnum : int {
  zmDrLineSeg = 1,
  zmDrArc = 2,
  zmDrPolyline = 3,
  zmDrText = 4,
  zmDrHatch = 5,
  zmDrGroup = 6,
  zmDrTable = 25,
};

// Host type of a drawing table among all host objects.
constexpr int zmObjectDrawingTable = 13062;

// Paper formats of a sheet; a user format has the size it is given.
enum zmDocumentFormatEnum : int {
  zmFormatA0 = 0,
  zmFormatA1 = 1,
  zmFormatA2 = 2,
  zmFormatA3 = 3,
  zmFormatA4 = 4,
  zmFormatA5 = 5,
  zmFormatUser = 6,
};

// The size of a standard format, A0 to A5, upright: width and height in mm.
struct zmSheetSize {
  double width;
  double height;
};
constexpr zmSheetSize zmStandardSheetSize(zmDocumentFormatEnum format) {
  constexpr zmSheetSize sizes[] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}, {148, 210}};
  return sizes[format];
}

// Line styles of curves.
enum zmLineStyleEnum : int {
  zmLineMain = 1,
  zmLineThin = 2,
  zmLineAxis = 3,
  zmLineDashed = 4,
};

// How a hatch fills its boundary.
enum zmHatchStyleEnum : int {
  zmHatchSolid = 0,
  zmHatchLines = 1,
  zmHatchCross = 2,
};

struct DrawingPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const DrawingPoint&) const = default;
};

struct IDrawingGroup;

struct ZM_EXPORT IDrawingObject : IAPIObject {
  ZM_INTERFACE(IDrawingObject, 1500, IAPIObject)
  // The drawing-object type (zmDrawingObjectTypeEnum).
  virtual int GetDrawingObjectType() const = 0;
  // The type among all host objects (zmObjectDrawingTable for a table).
  virtual int GetType() const = 0;
  // The line style (zmLineStyleEnum) of a curve; 0 for objects without one.
  virtual int GetStyle() const = 0;
  virtual void SetStyle(int style) = 0;
  virtual COLORREF GetColor() const = 0;
  virtual void SetColor(COLORREF color) = 0;
  // The layer the object lies on; empty: the document's own.
  virtual std::wstring GetLayer() const = 0;
  virtual void SetLayer(const std::wstring& layer) = 0;
  // The group that holds the object; empty when none does.
  virtual SmartPtr<IDrawingGroup> GetGroup() const = 0;
};

struct ZM_EXPORT ILineSegment : IDrawingObject {
  ZM_INTERFACE(ILineSegment, 1501, IDrawingObject)
  virtual DrawingPoint GetStart() const = 0;
  virtual DrawingPoint GetEnd() const = 0;
};

// An arc from the start angle counter-clockwise to the end angle; a full
// circle when they are 2 pi apart.
struct ZM_EXPORT IArc : IDrawingObject {
  ZM_INTERFACE(IArc, 1502, IDrawingObject)
  virtual DrawingPoint GetCentre() const = 0;
  virtual double GetRadius() const = 0;
  virtual double GetStartAngle() const = 0;
  virtual double GetEndAngle() const = 0;
};

struct ZM_EXPORT IPolyline2D : IDrawingObject {
  ZM_INTERFACE(IPolyline2D, 1503, IDrawingObject)
  virtual std::vector<DrawingPoint> GetPoints() const = 0;
  // A closed polyline runs from its last point back to its first.
  virtual bool IsClosed() const = 0;
};

// A text: one line or several (separated by line feeds), its first line's
// baseline starting at the position.
struct ZM_EXPORT IDrawingText : IDrawingObject {
  ZM_INTERFACE(IDrawingText, 1504, IDrawingObject)
  virtual std::wstring GetText() const = 0;
  virtual DrawingPoint GetPosition() const = 0;
  virtual double GetHeight() const = 0;
  virtual double GetAngle() const = 0;
};

// A filled or hatched area inside a closed boundary.
struct ZM_EXPORT IHatch : IDrawingObject {
  ZM_INTERFACE(IHatch, 1505, IDrawingObject)
  virtual std::vector<DrawingPoint> GetBoundary() const = 0;
  virtual int GetHatchStyle() const = 0;  // zmHatchStyleEnum
  virtual double GetHatchAngle() const = 0;
  // The distance between hatch lines.
  virtual double GetHatchStep() const = 0;
};

// A named set of objects of one document, moved and deleted together.
struct ZM_EXPORT IDrawingGroup : IDrawingObject {
  ZM_INTERFACE(IDrawingGroup, 1506, IDrawingObject)
  virtual std::wstring GetName() const = 0;
  virtual std::vector<SmartPtr<IDrawingObject>> GetObjects() const = 0;
  // Adds objects of the same document (an object leaves the group it was
  // in); false, adding nothing, when one is of another document, is this
  // group or holds it.
  virtual bool AddObjects(const std::vector<SmartPtr<IDrawingObject>>& objects) = 0;
};

struct ZM_EXPORT ISheetFormat : IAPIObject {
  ZM_INTERFACE(ISheetFormat, 1520, IAPIObject)
  virtual zmDocumentFormatEnum GetFormat() const = 0;
  // A standard format takes its size (portrait, or landscape when not
  // vertical); a user format keeps the size it has.
  virtual void SetFormat(zmDocumentFormatEnum format, bool vertical) = 0;
  virtual bool IsVertical() const = 0;
  virtual double GetWidth() const = 0;
  virtual double GetHeight() const = 0;
  // Makes the format a user format of this size; false for a size that is
  // not positive.
  virtual bool SetSize(double width, double height) = 0;
};

struct ZM_EXPORT ILayoutSheet : IAPIObject {
  ZM_INTERFACE(ILayoutSheet, 1521, IAPIObject)
  virtual SmartPtr<ISheetFormat> GetSheetFormat() const = 0;
};

struct ZM_EXPORT ILayoutSheets : IAPIObject {
  ZM_INTERFACE(ILayoutSheets, 1522, IAPIObject)
  virtual int GetCount() const = 0;
  virtual SmartPtr<ILayoutSheet> GetItem(int index) const = 0;
  // A new sheet at the end; empty in a fragment, which has no sheets.
  virtual SmartPtr<ILayoutSheet> Add(zmDocumentFormatEnum format, bool vertical) = 0;
};

// What a 2D document holds, and the making of it.
struct ZM_EXPORT IDrawingContainer : IAPIObject {
  ZM_INTERFACE(IDrawingContainer, 1530, IAPIObject)
  virtual SmartPtr<ILineSegment> NewLineSeg(DrawingPoint start, DrawingPoint end, int style) = 0;
  // Empty for a radius that is not positive.
  virtual SmartPtr<IArc> NewArc(DrawingPoint centre, double radius, double startAngle, double endAngle, int style) = 0;
  // Empty for fewer than two points.
  virtual SmartPtr<IPolyline2D> NewPolyline(const std::vector<DrawingPoint>& points, bool closed, int style) = 0;
  // Empty for a height that is not positive.
  virtual SmartPtr<IDrawingText> NewText(DrawingPoint position, const std::wstring& text, double height,
                                         double angle) = 0;
  // Empty for fewer than three boundary points or a step that is not positive.
  virtual SmartPtr<IHatch> NewHatch(const std::vector<DrawingPoint>& boundary, int hatchStyle, double angle,
                                    double step) = 0;
  // A group of the objects; empty when one cannot join it (see AddObjects).
  virtual SmartPtr<IDrawingGroup> NewGroup(const std::wstring& name,
                                           const std::vector<SmartPtr<IDrawingObject>>& objects) = 0;
  // Every object of the document, in the order they were made.
  virtual std::vector<SmartPtr<IDrawingObject>> GetObjects() const = 0;
  // Deletes an object of this document (a group with what it holds);
  // false when it is none.
  virtual bool DeleteObject(const SmartPtr<IDrawingObject>& object) = 0;
};

using IDrawingObjectPtr = SmartPtr<IDrawingObject>;
using ILineSegmentPtr = SmartPtr<ILineSegment>;
using IArcPtr = SmartPtr<IArc>;
using IPolyline2DPtr = SmartPtr<IPolyline2D>;
using IDrawingTextPtr = SmartPtr<IDrawingText>;
using IHatchPtr = SmartPtr<IHatch>;
using IDrawingGroupPtr = SmartPtr<IDrawingGroup>;
using ISheetFormatPtr = SmartPtr<ISheetFormat>;
using ILayoutSheetPtr = SmartPtr<ILayoutSheet>;
using ILayoutSheetsPtr = SmartPtr<ILayoutSheets>;
using IDrawingContainerPtr = SmartPtr<IDrawingContainer>;

}  // namespace zmapi
