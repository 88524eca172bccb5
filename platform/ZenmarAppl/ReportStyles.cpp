/*
 * Turns report sample names into style numbers and draws the matching samples. The two name
 * readers share one field splitter and fill in defaults for what a name lacks. The two drawing
 * functions look up the active document's drawing at each call and return false when there is
 * none.
 */
#include "ReportStyles.h"

#include "Drawing.h"
#include "Host.h"

#include <cwchar>
#include <vector>

namespace {

constexpr const wchar_t* kLinePrefix = L"LineStyle_";
constexpr const wchar_t* kHatchPrefix = L"HatchStyle_";

// The numbers after the prefix, separated by "_"; stops at the first
// field that is no number.
std::vector<double> fieldsOf(const std::wstring& name, const std::wstring& prefix) {
  std::vector<double> fields;
  if (name.rfind(prefix, 0) != 0) return fields;
  std::size_t at = prefix.size();
  while (at < name.size()) {
    // Without a further "_" the search gives npos, which the minimum turns into the end of the
    // name, so the last field is taken too.
    const std::size_t end = std::min(name.find(L'_', at), name.size());
    const std::wstring field = name.substr(at, end - at);
    wchar_t* stop = nullptr;
    const double value = std::wcstod(field.c_str(), &stop);
    // An empty field needs its own test, since wcstod stops at the terminator there as well;
    // "1_2x_3" after the prefix gives only 1.
    if (field.empty() || *stop != L'\0') break;
    fields.push_back(value);
    at = end + 1;
  }
  return fields;
}

zmapi::IDrawingContainerPtr currentDrawing() {
  zmapi::host::Application* app = zmapi::host::Application::current();
  zmapi::host::Document* doc = app ? app->activeDocument() : nullptr;
  const zmapi::SmartPtr<zmapi::host::Document> held(doc);
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> document(held);
  return document ? document->GetDrawingContainer() : nullptr;
}

}  // namespace

namespace ZenmarAppl {

std::wstring getLineStyleFragmentNamePrefixForReport() { return kLinePrefix; }
std::wstring getHatchStyleFragmentPrefixForReport() { return kHatchPrefix; }

int getLineStyleFromFragmentNameForReport(const std::wstring& name) {
  const std::vector<double> fields = fieldsOf(name, kLinePrefix);
  return fields.empty() ? 0 : static_cast<int>(fields[0]);
}

std::tuple<int, int, unsigned int, double> getHatchStyleFromFragmentNameForReport(const std::wstring& name) {
  const std::vector<double> f = fieldsOf(name, kHatchPrefix);
  auto at = [&](std::size_t k, double fallback) { return k < f.size() ? f[k] : fallback; };
  // "HatchStyle_1_2" gives (1, 2, 0, 1.0); a step of zero or below also becomes 1.
  return {static_cast<int>(at(0, 0)), static_cast<int>(at(1, 0)), static_cast<unsigned int>(at(2, 0)),
          at(3, 1.0) > 0.0 ? at(3, 1.0) : 1.0};
}

}  // namespace ZenmarAppl

namespace cu {

bool SaveLine(int style) {
  zmapi::IDrawingContainerPtr drawing = currentDrawing();
  return drawing && drawing->NewLineSeg({0.0, 0.0}, {20.0, 0.0}, style);
}

bool SaveHatchedRectangle(int lineStyle, int hatchStyle, unsigned int color, double step) {
  zmapi::IDrawingContainerPtr drawing = currentDrawing();
  if (!drawing) return false;
  const std::vector<zmapi::DrawingPoint> box{{0.0, 0.0}, {20.0, 0.0}, {20.0, 8.0}, {0.0, 8.0}};
  zmapi::IHatchPtr hatch = drawing->NewHatch(box, hatchStyle, 0.785398163397448, step);
  if (hatch) hatch->SetColor(color);
  // The outline is drawn even when no hatch was made, but success needs both.
  return drawing->NewPolyline(box, true, lineStyle) && hatch;
}

}  // namespace cu

int convertSystemCurveStyleFromApi(int style) { return style; }
int convertSystemHatchFromApi(int style) { return style; }
