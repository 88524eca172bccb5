/*
 * Creates, saves, exports and closes 2D documents through the current host application, and
 * answers the message dialog. Functions that need the application or the document's host object
 * look it up on each call and keep nothing between calls. A DXF export reads its settings,
 * flattens the drawing container into polylines and texts, and then writes the file. Successful
 * saves and exports, dialogs and folder windows are entered in the journal; failures go back to
 * the caller as a result, with an error text where there is a parameter for it.
 */
#include "DrawingDocuments.h"

#include "Drawing.h"
#include "DxfWriter.h"
#include "Host.h"
#include "Journal.h"
#include "Dialogs.h"
#include "FileAccess.h"

#include <fmt/xchar.h>

#include <cmath>

namespace ZenmarAppl {

namespace {

using zmapi::host::Application;
using zmapi::host::JournalKind;
using zmapi::host::journal;

// The points of an arc, as chords of at most 5 degrees.
std::vector<std::pair<double, double>> arcPoints(const zmapi::IArc& arc) {
  const zmapi::DrawingPoint c = arc.GetCentre();
  double start = arc.GetStartAngle(), end = arc.GetEndAngle();
  // An end at or before the start means that the arc passes through angle zero. From 350 to 2
  // degrees the end becomes 362, a sweep of 12 degrees; equal angles give a full circle.
  if (end <= start) end += 2.0 * M_PI;
  // Rounding up keeps each chord within 5 degrees: a sweep of 12 degrees gives 3 chords and 4
  // points. The minimum of two chords keeps a point in the middle of even a very short arc.
  const int steps = std::max(2, static_cast<int>(std::ceil((end - start) / (5.0 * M_PI / 180.0))));
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k <= steps; ++k) {
    const double a = start + (end - start) * k / steps;
    points.emplace_back(c.x + arc.GetRadius() * std::cos(a), c.y + arc.GetRadius() * std::sin(a));
  }
  return points;
}

// The content of a 2D document as the DXF export takes it: curves as
// polylines, texts as texts; hatches and tables are not exported.
zmapi::DxfContent dxfContentOf(const zmapi::IDrawingContainerPtr& container) {
  zmapi::DxfContent content;
  for (const zmapi::IDrawingObjectPtr& object : container->GetObjects()) {
    const std::wstring layer = object->GetLayer();
    // Each branch is a cast that is empty when the object is of another kind, and the first that
    // fits wins. An object that fits none is skipped without an error.
    if (zmapi::IPolyline2DPtr line{object}) {
      zmapi::DxfPolyline polyline{layer, {}, line->IsClosed()};
      for (const zmapi::DrawingPoint& p : line->GetPoints()) polyline.points.emplace_back(p.x, p.y);
      content.polylines.push_back(std::move(polyline));
    } else if (zmapi::ILineSegmentPtr segment{object}) {
      content.polylines.push_back({layer,
                                   {{segment->GetStart().x, segment->GetStart().y},
                                    {segment->GetEnd().x, segment->GetEnd().y}},
                                   false});
    } else if (zmapi::IArcPtr arc{object}) {
      content.polylines.push_back({layer, arcPoints(*arc), false});
    } else if (zmapi::IDrawingTextPtr text{object}) {
      // The drawing keeps the text angle in radians, while the export content takes degrees.
      content.texts.push_back({layer, text->GetPosition().x, text->GetPosition().y, text->GetHeight(),
                               text->GetAngle() * 180.0 / M_PI, text->GetText()});
    }
  }
  return content;
}

}  // namespace

zmapi::SmartPtr<zmapi::IZenmarDocument2D> CreateZenmarDocumentEx(const std::wstring& path,
                                                                zmapi::DocumentTypeEnum type, int format, bool) {
  Application* app = Application::current();
  // A path is required because the document is saved before it is handed out; document types other
  // than drawing and fragment are refused.
  if (!app || path.empty() || (type != zmapi::zmDocumentDrawing && type != zmapi::zmDocumentFragment)) return {};
  zmapi::SmartPtr<zmapi::host::Document> document = app->newDocument(type);
  zmapi::SmartPtr<zmapi::IZenmarDocument2D> document2D(document);
  if (!document2D) return {};
  // A fragment has no sheet and skips this. A format outside 0 to 5 falls back to 4, so both -1
  // and 7 give 4.
  if (zmapi::ISheetFormatPtr sheetFormat = FirstSheetFormat(document2D))
    sheetFormat->SetFormat(static_cast<zmapi::zmDocumentFormatEnum>(format >= 0 && format <= 5 ? format : 4),
                               false);
  // If the first save fails, the new document is closed again, so that no document without a file
  // stays open. It becomes active only after the save, which leaves the previous active document
  // alone on failure.
  if (!app->saveDocument(*document, path)) {
    app->closeDocument(*document);
    return {};
  }
  app->setActiveDocument(document.get());
  return document2D;
}

bool SaveDocumentAs(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document, const std::wstring& path,
                    std::wstring& error) {
  Application* app = Application::current();
  zmapi::host::Document* doc = zmapi::host::documentOf(zmapi::IZenmarDocumentPtr(document));
  if (!app || !doc) {
    error = L"There is no document to save.";
    return false;
  }
  // The reason alone: the caller names the file.
  if (!doc->write(path, error)) return false;
  journal().add({JournalKind::Document, 0, doc->GetDocumentType(), L"saved " + doc->GetName(), path});
  return true;
}

bool SaveAsDXF(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document, const std::wstring& path,
               const std::wstring& settingsFile, std::wstring& error) {
  zmapi::IDrawingContainerPtr container = document ? document->GetDrawingContainer() : nullptr;
  if (!container) {
    error = L"There is no drawing to write as DXF.";
    return false;
  }
  zmapi::DxfSettings settings;
  // The settings are read before the writer is called, so broken settings fail without the output
  // path being touched.
  if (!zmapi::readDxfSettings(settingsFile, settings, error)) return false;
  if (!zmapi::writeDxf(path, dxfContentOf(container), settings, error)) return false;
  journal().add({JournalKind::Document, 0, zmapi::zmDocumentFragment, L"written as DXF", path});
  return true;
}

void CloseDocument(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document) {
  Application* app = Application::current();
  zmapi::host::Document* doc = zmapi::host::documentOf(zmapi::IZenmarDocumentPtr(document));
  // Without an application or a host document there is nothing to close, and the call does
  // nothing.
  if (app && doc) app->closeDocument(*doc);
}

zmapi::ISheetFormatPtr FirstSheetFormat(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document) {
  zmapi::ILayoutSheetsPtr sheets = document ? document->GetLayoutSheets() : nullptr;
  // Both a null document and one without sheets end here, so callers need to test only the
  // returned pointer.
  if (!sheets || sheets->GetCount() <= 0) return nullptr;
  zmapi::ILayoutSheetPtr sheet = sheets->GetItem(0);
  return sheet ? sheet->GetSheetFormat() : nullptr;
}

MbVector firstPatternOffset(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document) {
  if (!document || document->GetDocumentType() != zmapi::zmDocumentDrawing) return {};
  zmapi::ISheetFormatPtr format = FirstSheetFormat(document);
  // A sheet no taller than 1 mm counts as having no usable size and gives the zero offset. A
  // height of 297 gives (25, 148.5).
  if (!format || format->GetHeight() <= 1.0) return {};
  return {25.0, format->GetHeight() * 0.5};
}

bool CheckDxfSettingsFile(const std::wstring& path, std::wstring& error) {
  std::string bytes;
  std::wstring why;
  // This read comes first so that an unreadable path is reported with its name and the reason. The
  // bytes themselves are not used: readDxfSettings takes the path and parses the settings on its
  // own.
  if (!zmapi::readRegularFile(path, bytes, why)) {
    error = L"The DXF export settings \"" + path + L"\" cannot be read: " + why + L".";
    return false;
  }
  zmapi::DxfSettings settings;
  return zmapi::readDxfSettings(path, settings, error);
}

zmapi::zmMessageButtonEnum showMessageDialog(const std::wstring& text, const std::wstring& caption,
                                             const std::wstring&, const std::wstring& first,
                                             const std::wstring& second, const std::wstring& third,
                                             zmapi::zmMessageTypeEnum type, zmapi::zmMessageButtonSetEnum buttons,
                                             bool) {
  const zmapi::zmMessageButtonEnum fallback =
      buttons == zmapi::zmButtonSetYesNo || buttons == zmapi::zmButtonSetYesNoCancel ? zmapi::zmButtonYes
                                                                                     : zmapi::zmButtonOk;
  // A queued answer wins; without one, the fallback is Yes for the sets that start with Yes and Ok
  // for the others.
  const zmapi::zmMessageButtonEnum answer = zmapi::host::dialogs().takeMessage().value_or(fallback);
  std::wstring shown = first;
  // Empty second and third texts are left out of the journal line: "Keep", "" and "Stop" are shown
  // as "Keep | Stop".
  for (const std::wstring* button : {&second, &third})
    if (!button->empty()) shown += L" | " + *button;
  journal().add({JournalKind::Message, 0, type, caption + L": " + text,
                 fmt::format(L"buttons {}; answered {}", shown, zmapi::host::messageButtonName(answer))});
  return answer;
}

void NoteFolderOpened(const std::wstring& path) {
  journal().add({JournalKind::File, 0, 0, L"folder window " + path, L"open"});
}

}  // namespace ZenmarAppl
