#pragma once
// The preview of a 3D document: objects drawn in the view beside the model
// (triangle meshes, polylines and texts) that belong to no part. A document
// answers for its tessellation manager by interface:
//
//   SmartPtr<IExternalTessellationManager> manager(document3D);
//
// which is empty for a document without one (a drawing, or a 3D document on
// which the host switched the service off).
//
// Index lists, as the host reads them:
// - triangles: three point indices per triangle, one triangle after another;
// - polygons: for each polyline its point count, then that many point indices.
// Points and normals are float triples (x, y, z); matrices are 16 doubles,
// row by row, as MbMatrix3D::GetValues gives them.
#include "Enums.h"
#include "SmartPtr.h"

#include <array>
#include <string>
#include <vector>

namespace zmapi {

using Matrix16 = std::array<double, 16>;

struct ZM_EXPORT ITextFont : IAPIObject {
  ZM_INTERFACE(ITextFont, 1300, IAPIObject)
  virtual void SetName(const std::wstring& name) = 0;
  virtual std::wstring GetName() const = 0;
  virtual void SetHeight(double height) = 0;
  virtual double GetHeight() const = 0;
};

// The lighting a colour is drawn with.
struct Lighting {
  double ambient = 0.0, diffuse = 0.0, specularity = 0.0, shininess = 0.0, transparency = 0.0, emission = 0.0;
  bool operator==(const Lighting&) const = default;
};

struct ZM_EXPORT IExternalTessellationObject : IAPIObject {
  ZM_INTERFACE(IExternalTessellationObject, 1301, IAPIObject)
  virtual int GetId() const = 0;
  // A triangle mesh; false (nothing changed) when the lists do not fit
  // together. Empty lists clear the object.
  virtual bool SetTriangleMesh(const std::vector<float>& points, const std::vector<int>& triangles,
                               const std::vector<float>& normals, const std::vector<COLORREF>& colors) = 0;
  // Polylines; false (nothing changed) when the lists do not fit together.
  virtual bool SetPolylines(const std::vector<float>& points, const std::vector<int>& polygons,
                            const std::vector<COLORREF>& colors) = 0;
  virtual void SetColors(const std::vector<COLORREF>& colors) = 0;
  virtual void SetWidths(const std::vector<double>& widths) = 0;
  virtual void SetStyles(const std::vector<int>& styles) = 0;
  virtual void SetColor(COLORREF color, const Lighting& lighting) = 0;
  virtual void SetMatrix(const Matrix16& matrix) = 0;
  // Three switches that keep the object's size on screen.
  virtual void SetFixedSize(bool first, bool second, bool third) = 0;
  // Double-sided display with the host's mode value.
  virtual void SetDoubleSided(bool doubleSided, int mode) = 0;
  virtual void SetDrawOnTop(bool onTop) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() const = 0;
  // Removes the object from the view; the manager no longer finds it.
  virtual void Remove() = 0;
};

struct ZM_EXPORT IExternalTextObject : IAPIObject {
  ZM_INTERFACE(IExternalTextObject, 1302, IAPIObject)
  virtual int GetId() const = 0;
  // The object's own font, made with it.
  virtual SmartPtr<ITextFont> GetFont() const = 0;
  virtual void SetTexts(const std::vector<std::wstring>& texts) = 0;
  // One point (x, y, z) per text.
  virtual void SetPositions(const std::vector<double>& positions) = 0;
  virtual void SetFonts(const std::vector<SmartPtr<ITextFont>>& fonts) = 0;
  virtual void SetMatrix(const Matrix16& matrix) = 0;
  virtual void SetFixedSize(bool first, bool second, bool third) = 0;
  // A further presentation switch whose meaning is the host's.
  virtual void SetTextSwitch(bool on) = 0;
  // Host properties of the text, by number.
  virtual void SetProperties(const std::vector<int>& properties) = 0;
  virtual void SetColors(const std::vector<COLORREF>& colors) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() const = 0;
  virtual void Remove() = 0;
};

struct ZM_EXPORT IExternalTessellationManager : IAPIObject {
  ZM_INTERFACE(IExternalTessellationManager, 1303, IAPIObject)
  // A new, empty, visible object with the next free id.
  virtual SmartPtr<IExternalTessellationObject> CreateObject() = 0;
  virtual SmartPtr<IExternalTextObject> CreateTextObject() = 0;
  // The live object of that id, or empty (never made, deleted, or a text).
  virtual SmartPtr<IExternalTessellationObject> FindObject(int id) const = 0;
  virtual SmartPtr<IExternalTextObject> FindTextObject(int id) const = 0;
  // Deletes the objects of these ids in one request; ids not found are
  // skipped. False when none was found.
  virtual bool DeleteObjects(const std::vector<int>& ids) = 0;
  // Shows or hides the objects of these ids in one request.
  virtual bool SetVisible(const std::vector<int>& ids, bool visible) = 0;
};

using IExternalTessellationManagerPtr = SmartPtr<IExternalTessellationManager>;
using IExternalTessellationObjectPtr = SmartPtr<IExternalTessellationObject>;
using IExternalTextObjectPtr = SmartPtr<IExternalTextObject>;

}  // namespace zmapi
