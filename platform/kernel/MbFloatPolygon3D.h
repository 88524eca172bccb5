#pragma once

#include "MbAttributeContainer.h"
#include "MbExport.h"
#include "MbFloatPoint3D.h"
#include "WsStyleId.h"

#include <cstddef>
#include <vector>

// A polyline for display: points in order, a line width (in pixels, 1 until
// set) and a line style (solid until set). Carries colour and attributes.
class MB_EXPORT MbFloatPolygon3D : public MbAttributeContainer {
public:
  void AddPoint(const MbFloatPoint3D& point) { m_points.push_back(point); }
  // Room for `count` points, for a caller that knows how many it adds.
  void Reserve(std::size_t count) { m_points.reserve(count); }
  const std::vector<MbFloatPoint3D>& GetPoints() const { return m_points; }
  std::size_t GetPointsCount() const { return m_points.size(); }

  void SetWidth(int width) { m_width = width; }
  int GetWidth() const { return m_width; }
  void SetStyle(WsStyleId style) { m_style = style; }
  WsStyleId GetStyle() const { return m_style; }

private:
  std::vector<MbFloatPoint3D> m_points;
  int m_width = 1;
  WsStyleId m_style = ws_Solid;
};
