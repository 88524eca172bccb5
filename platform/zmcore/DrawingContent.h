#pragma once
// The host's content of 2D documents behind the drawing interfaces: the
// objects a drawing or fragment holds and their sheets.
#include "Drawing.h"
#include "ZmCoreExport.h"

#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zmapi {

namespace host {

class DrawingItem;
class Sheet;

// The content of one 2D document: its sheets and its objects. The document
// owns it; a drawing starts with one A4 sheet, a fragment with none.
class ZMCORE_EXPORT DrawingContent final : public Object<IDrawingContainer, ILayoutSheets> {
public:
  explicit DrawingContent(DocumentTypeEnum type);
  ~DrawingContent() override;

  // IDrawingContainer
  ILineSegmentPtr NewLineSeg(DrawingPoint start, DrawingPoint end, int style) override;
  IArcPtr NewArc(DrawingPoint centre, double radius, double startAngle, double endAngle, int style) override;
  IPolyline2DPtr NewPolyline(const std::vector<DrawingPoint>& points, bool closed, int style) override;
  IDrawingTextPtr NewText(DrawingPoint position, const std::wstring& text, double height, double angle) override;
  IHatchPtr NewHatch(const std::vector<DrawingPoint>& boundary, int hatchStyle, double angle, double step) override;
  IDrawingGroupPtr NewGroup(const std::wstring& name, const std::vector<IDrawingObjectPtr>& objects) override;
  std::vector<IDrawingObjectPtr> GetObjects() const override;
  bool DeleteObject(const IDrawingObjectPtr& object) override;

  // ILayoutSheets
  int GetCount() const override { return static_cast<int>(m_sheets.size()); }
  ILayoutSheetPtr GetItem(int index) const override;
  ILayoutSheetPtr Add(zmDocumentFormatEnum format, bool vertical) override;

  // The host side: a table or another object of `type` without geometry,
  // or a segment of no length; empty for the other kinds with geometry.
  IDrawingObjectPtr newObject(int type);
  // The item behind an object of this content, or null.
  DrawingItem* itemOf(const IDrawingObjectPtr& object) const;
  DrawingItem* find(unsigned id) const;

  // The content in document files: written under `node`, and read back
  // from it in place of what the content holds; false with `error` filled
  // for a content that is damaged (what was read is then dropped).
  void write(pugi::xml_node node) const;
  bool read(pugi::xml_node node, std::wstring& error);

private:
  friend class DrawingItem;
  DrawingItem* add(int type);
  void clear();

  bool m_hasSheets;
  unsigned m_nextId = 1;
  std::vector<SmartPtr<Sheet>> m_sheets;
  std::vector<SmartPtr<DrawingItem>> m_objects;
};

// Makes a drawing object of `type` in a 2D document (see
// DrawingContent::newObject); empty for a 3D one.
ZMCORE_EXPORT IDrawingObjectPtr newDrawingObject(const SmartPtr<IZenmarDocument>& document, int type);
// The drawing objects of the document, in order.
ZMCORE_EXPORT std::vector<IDrawingObjectPtr> drawingObjects(const SmartPtr<IZenmarDocument>& document);

}  // namespace host

}  // namespace zmapi
