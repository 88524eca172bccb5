#pragma once
// Objects of 2D documents: what a drawing holds besides its sheets (tables,
// lines, texts ...), each known to libraries by its host type.
#include "Interfaces.h"

#include <vector>

namespace zmapi {

// Host types of drawing objects, as the drawing-object events list them.
enum zmDrawingObjectTypeEnum : int {
  zmDrLineSeg = 1,
  zmDrTable = 25,
};

// Host type of a drawing table among all host objects.
constexpr int zmObjectDrawingTable = 13062;

struct ZM_EXPORT IDrawingObject : IAPIObject {
  ZM_INTERFACE(IDrawingObject, 1500, IAPIObject)
  // The drawing-object type (zmDrawingObjectTypeEnum).
  virtual int GetDrawingObjectType() const = 0;
  // The type among all host objects (zmObjectDrawingTable for a table).
  virtual int GetType() const = 0;
};

using IDrawingObjectPtr = SmartPtr<IDrawingObject>;

namespace host {

// Makes a drawing object of `type` in a 2D document; empty for a 3D one.
ZM_EXPORT IDrawingObjectPtr newDrawingObject(const SmartPtr<IZenmarDocument>& document, int type);
// The drawing objects made in the document, in order.
ZM_EXPORT std::vector<IDrawingObjectPtr> drawingObjects(const SmartPtr<IZenmarDocument>& document);

}  // namespace host

}  // namespace zmapi
