#pragma once
// The host's preview of a 3D document behind the tessellation interfaces:
// the objects it draws beside the model, as tests and the renderer read them.
#include "Tessellation.h"
#include "ZmCoreExport.h"

#include <array>
#include <string>
#include <vector>

namespace zmapi {

namespace host {

// What a tessellation object holds, as the host draws it.
struct TessellationState {
  int id = 0;
  bool text = false;
  bool visible = true;
  std::vector<float> points, normals;
  std::vector<int> triangles, polygons;
  std::vector<COLORREF> colors;
  std::vector<double> widths;
  std::vector<int> styles;
  bool hasColor = false;
  COLORREF color = 0;
  Lighting lighting;
  bool hasMatrix = false;
  Matrix16 matrix{};
  std::array<bool, 3> fixedSize{};
  bool hasDoubleSided = false;
  bool doubleSided = false;
  int doubleSidedMode = 0;
  bool hasDrawOnTop = false;
  bool drawOnTop = false;
  // Text objects.
  std::vector<std::wstring> texts;
  std::vector<double> positions;
  std::wstring fontName;
  double fontHeight = 0.0;
  std::size_t fontCount = 0;
  bool textSwitch = false;
  std::vector<int> properties;
};

// One request the manager received, in order.
struct TessellationRequest {
  enum Kind { Create, CreateText, Delete, Visibility, Remove } kind;
  std::vector<int> ids;
  bool visible = false;
};

class ZMCORE_EXPORT TessellationManager final : public Object<IExternalTessellationManager> {
public:
  ~TessellationManager() override;
  SmartPtr<IExternalTessellationObject> CreateObject() override;
  SmartPtr<IExternalTextObject> CreateTextObject() override;
  SmartPtr<IExternalTessellationObject> FindObject(int id) const override;
  SmartPtr<IExternalTextObject> FindTextObject(int id) const override;
  bool DeleteObjects(const std::vector<int>& ids) override;
  bool SetVisible(const std::vector<int>& ids, bool visible) override;

  // The live objects in creation order.
  std::vector<const TessellationState*> objects() const;
  const TessellationState* state(int id) const;
  const std::vector<TessellationRequest>& requests() const { return m_requests; }
  // One line per live object for a person to read.
  std::vector<std::wstring> describe() const;
  // Removes an object (its own removal).
  void removeObject(int id);
  // Numbers the next object 1 again and forgets the requests, as for a
  // document just opened; false (and nothing changes) while an object lives.
  bool restart();

private:
  struct Entry {
    SmartPtr<IAPIObject> object;
    TessellationState* state;
  };
  int m_nextId = 1;
  std::vector<Entry> m_live;
  std::vector<TessellationRequest> m_requests;
};

// The manager of a document, made on first request; null when the document
// has none.
ZMCORE_EXPORT TessellationManager* tessellationOf(const SmartPtr<IAPIObject>& document);

}  // namespace host

}  // namespace zmapi
