#pragma once
// The host's DXF export: 2D content (polylines, texts and points, each on a
// named layer) written as an ASCII DXF file by the DXF library.
#include "ZmCoreExport.h"

#include <string>
#include <vector>

namespace zmapi {

struct ZMCORE_EXPORT DxfPolyline {
  std::wstring layer;
  std::vector<std::pair<double, double>> points;  // mm
  bool closed = false;
};

struct ZMCORE_EXPORT DxfText {
  std::wstring layer;
  double x = 0.0, y = 0.0;  // the insertion point, mm
  double height = 3.5;      // mm
  double angle = 0.0;       // degrees
  std::wstring text;
};

struct ZMCORE_EXPORT DxfPoint {
  std::wstring layer;
  double x = 0.0, y = 0.0;
};

struct ZMCORE_EXPORT DxfContent {
  std::vector<DxfPolyline> polylines;
  std::vector<DxfText> texts;
  std::vector<DxfPoint> points;
};

// What the export settings file may set: the DXF version ("R12" or
// "2000"), a scale applied to every coordinate and text height, and the
// layer given to content without one.
inline constexpr double kMinDxfScale = 1e-6;
inline constexpr double kMaxDxfScale = 1e6;

struct ZMCORE_EXPORT DxfSettings {
  std::wstring version = L"2000";
  double scale = 1.0;
  std::wstring defaultLayer = L"0";
};

// Reads the settings from an XML file `<dxfExport version=".." scale=".."
// defaultLayer=".."/>`; a path that names nothing (or a folder) gives the
// defaults. False, with `error` filled, for a file that cannot be read as
// such settings (one that is no regular file, a scale outside
// kMinDxfScale..kMaxDxfScale, or a default layer name longer than a line of
// a DXF file holds).
ZMCORE_EXPORT bool readDxfSettings(const std::wstring& path, DxfSettings& settings, std::wstring& error);

// Writes `content` to `path`: the layers used (and layer "0"), then every
// polyline as a POLYLINE with its vertices, every text as a TEXT (characters
// past ASCII written as \U+XXXX), every point as a POINT. Nothing is left
// behind on failure: the file is written beside its place and moved there.
// False, with `error` filled with the reason (not the path), when the file
// cannot be written or a layer name or a text is longer than a line of a
// DXF file holds (nothing is written then).
ZMCORE_EXPORT bool writeDxf(const std::wstring& path, const DxfContent& content, const DxfSettings& settings,
                            std::wstring& error);

}  // namespace zmapi
