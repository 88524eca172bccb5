#include "Drawing.h"

#include "Host.h"

#include <map>

namespace zmapi {

namespace {

class DrawingObject final : public Object<IDrawingObject> {
public:
  explicit DrawingObject(int type) : m_type(type) {}
  int GetDrawingObjectType() const override { return m_type; }
  int GetType() const override { return m_type == zmDrTable ? zmObjectDrawingTable : m_type; }

private:
  int m_type;
};

// The drawing objects of each open 2D document. The document is held, so
// that its address is not reused while the list lives.
std::map<host::Document*, std::pair<SmartPtr<host::Document>, std::vector<IDrawingObjectPtr>>>& lists() {
  static std::map<host::Document*, std::pair<SmartPtr<host::Document>, std::vector<IDrawingObjectPtr>>> all;
  return all;
}

}  // namespace

namespace host {

IDrawingObjectPtr newDrawingObject(const SmartPtr<IZenmarDocument>& document, int type) {
  Document* doc = documentOf(document);
  if (!doc || doc->is3D()) return {};
  IDrawingObjectPtr object(new DrawingObject(type));
  auto& entry = lists()[doc];
  entry.first = SmartPtr<Document>(doc);
  entry.second.push_back(object);
  return object;
}

std::vector<IDrawingObjectPtr> drawingObjects(const SmartPtr<IZenmarDocument>& document) {
  auto it = lists().find(documentOf(document));
  return it == lists().end() ? std::vector<IDrawingObjectPtr>() : it->second.second;
}

}  // namespace host

}  // namespace zmapi
