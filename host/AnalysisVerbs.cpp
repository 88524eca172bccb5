// Script verbs of the module's answers about the active part: the laminate
// of every layup at a point, asked of the module as a user asks it.
#include "Handles.h"
#include "HostSession.h"
#include "ScriptVerbs.h"

#include "res/ResourceIds.h"

#include "Host.h"
#include "Journal.h"
#include "Objects.h"
#include "ProcessHost.h"
#include "PropertyControls.h"
#include "ResourceLoader.h"
#include "Text.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <regex>

namespace zenmar {

namespace {

// The module's point-analysis command and the controls of its panel that
// the verb uses.
constexpr unsigned kAnalysisCommand = 15;
constexpr int kLayupsList = IDC_LAYUPS_LIST;
constexpr int kDecimalPlaces = IDS_DECIMALNUM_FORMAT_LIST;
constexpr int kLengthUnit = IDS_LENGTH_FORMAT_LIST;
constexpr int kAngleUnit = IDS_FORMAT_ANGLE_LIST;
constexpr int kShortInformation = IDS_FORMAT_SHORT_CHECK;
constexpr int kShowInformation = IDS_DISPLAY_INFO_BUTTON;

std::wstring millimetres(double mm) {
  return fmt::format(L"{:.3f} mm", mm);
}

// What the information window tells of one point, as the verb prints it.
struct LayupAtPoint {
  std::wstring name;
  double thickness = 0.0;  // mm
  std::vector<std::wstring> names;  // of its elements there
};

struct MaterialAtPoint {
  std::wstring name;
  double thickness = 0.0;  // mm
  std::vector<std::pair<double, long>> angles;
};

struct LaminateAtPoint {
  std::optional<double> total;  // mm
  std::vector<MaterialAtPoint> materials;
  std::vector<LayupAtPoint> layups;
};

// A text of the module's resource file; empty when it has none of that name.
std::wstring moduleText(const wchar_t* name) {
  const auto& texts = ::resourceTexts(L"Torvela");
  auto it = texts.find(name);
  return it == texts.end() ? std::wstring() : it->second;
}

// A pattern that matches a line made from a text of the module's resource
// file: each argument a group, a number where the text formats one.
std::wregex linePattern(const std::wstring& text, bool whole) {
  std::wstring pattern = L"^";
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == L'{') {
      std::size_t end = k;
      for (int depth = 0; end < text.size(); ++end) {
        if (text[end] == L'{') ++depth;
        if (text[end] == L'}' && --depth == 0) break;
      }
      const bool number = text.compare(k, end - k + 1, L"{}") != 0;
      pattern += number ? L"([-+0-9.eE]+)" : L"(.*?)";
      k = end;
    } else {
      if (std::wstring(L"\\^$.|?*+()[]{}").find(text[k]) != std::wstring::npos) pattern += L'\\';
      pattern += text[k];
    }
  }
  return std::wregex(whole ? pattern + L"$" : pattern);
}

// The lines of the information window: each with the number of tabs it
// starts with, blank lines left out.
std::vector<std::pair<std::size_t, std::wstring>> indentedLines(const std::wstring& text) {
  std::vector<std::pair<std::size_t, std::wstring>> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    const std::size_t tabs = line.find_first_not_of(L'\t');
    if (tabs != std::wstring::npos) lines.emplace_back(tabs, line.substr(tabs));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return lines;
}

// The full texts of one point in millimetres and degrees: the point's total,
// then its materials (a line a material, its lines one tab further in),
// then its layups (a line a layup, its sums one tab in, its elements two).
LaminateAtPoint readLaminate(const std::wstring& text) {
  const std::wstring materials = moduleText(L"IDS_MATERIALS");
  const std::wstring noMaterial = moduleText(L"IDS_WITHOUT_MATERIALS");
  const std::wregex thickness = linePattern(moduleText(L"IDS_SUM_THICKNESS"), false);
  const std::wregex angle = linePattern(moduleText(L"IDS_TEMPLATE_MATERIALS"), true);
  LaminateAtPoint laminate;
  enum { Point, Materials, Layups } part = Point;
  std::wsmatch m;
  for (const auto& [depth, line] : indentedLines(text)) {
    if (part == Point) {
      if (line == materials)
        part = Materials;
      else if (depth == 0 && std::regex_search(line, m, thickness))
        laminate.total = std::stod(m[1].str());
      continue;
    }
    if (depth == 0) {
      part = Layups;
      laminate.layups.push_back(LayupAtPoint{line, 0.0, {}});
    } else if (part == Materials && depth == 1 && line.back() == L':') {
      std::wstring name = line.substr(0, line.size() - 1);
      laminate.materials.push_back(MaterialAtPoint{name == noMaterial ? std::wstring() : name, 0.0, {}});
    } else if (part == Materials && depth == 2 && !laminate.materials.empty()) {
      MaterialAtPoint& material = laminate.materials.back();
      if (std::regex_match(line, m, angle))
        material.angles.emplace_back(std::stod(m[1].str()), std::stol(m[m.size() - 1].str()));
      else if (std::regex_search(line, m, thickness))
        material.thickness = std::stod(m[1].str());
    } else if (part == Layups && depth == 1) {
      // The counts of plies (a zone's plies one by one) and cores are not
      // the elements: those are the names listed below.
      if (std::regex_search(line, m, thickness)) laminate.layups.back().thickness = std::stod(m[1].str());
    } else if (part == Layups && depth == 2) {
      laminate.layups.back().names.push_back(line);
    }
  }
  return laminate;
}

// The journal keeps what the module shows while it is asked, but the
// command-line host does not echo it: the verb prints its answer alone.
class QuietEcho {
public:
  explicit QuietEcho(zmapi::host::Journal& journal) : m_journal(journal), m_listener(journal.listener()) {
    journal.setListener({});
  }
  ~QuietEcho() { m_journal.setListener(std::move(m_listener)); }
  QuietEcho(const QuietEcho&) = delete;
  QuietEcho& operator=(const QuietEcho&) = delete;

private:
  zmapi::host::Journal& m_journal;
  std::function<void(const zmapi::host::JournalEntry&)> m_listener;
};

// The item a list of the running process's panel shows first, or a list
// of numbers its largest.
std::wstring listItem(Session& session, int controlId) {
  zmapi::host::ProcessHost* processes = session.processes();
  zmapi::IPropertyControlPtr control = processes ? processes->panelControl(controlId) : nullptr;
  if (zmapi::SmartPtr<zmapi::IPropertyList> list(control); list && list->GetItemCount() > 0) return list->GetItem(0);
  zmapi::SmartPtr<zmapi::IPropertyIntList> numbers(control);
  if (!numbers || numbers->GetItemCount() == 0) return {};
  int largest = numbers->GetItem(0);
  for (int k = 1; k < numbers->GetItemCount(); ++k) largest = std::max(largest, numbers->GetItem(k));
  return std::to_wstring(largest);
}

// The information window's text of the point picked in the module's
// analysis, with every layup ticked and the full texts in millimetres and
// degrees to the most decimal places the panel offers. Empty (with `why`)
// when the module did not answer.
std::wstring askModule(Session& session, const std::wstring& point, std::wstring& why) {
  zmapi::host::ProcessHost* processes = session.processes();
  if (!processes || !session.runCommand(kAnalysisCommand) || !processes->isRunning()) {
    why = L"the module's analysis did not start";
    return {};
  }
  zmapi::SmartPtr<zmapi::IPropertyEditList> layups(processes->panelControl(kLayupsList));
  const int rows = layups ? layups->GetRowCount() : 0;
  std::wstring text;
  if (rows == 0)
    why = L"the part has no layups";
  else if (!session.pick(point))
    why = L"the module's analysis does not take \"" + point + L"\"";
  else {
    for (int row = 0; row < rows; ++row) session.checkRow(kLayupsList, row, true);
    session.setControl(kShortInformation, L"off");
    session.setControl(kDecimalPlaces, listItem(session, kDecimalPlaces));
    session.setControl(kLengthUnit, listItem(session, kLengthUnit));
    session.setControl(kAngleUnit, listItem(session, kAngleUnit));
    session.controlCommand(kShowInformation, 0);
    zmapi::IProcessPtr process = processes->hostProcess();
    zmapi::SmartPtr<zmapi::IProcessInfoWindow> window = process ? process->GetInfoWindow() : nullptr;
    text = window ? window->GetText() : std::wstring();
    if (text.empty()) why = L"the module's analysis showed nothing";
  }
  if (processes->isRunning()) session.escape();
  return text;
}

// The laminate at the point named by the rest of the line: each layup of
// the composite folder with the elements whose area holds the point and
// their summed thickness, then the plies by material and angle.
bool analysePoint(Step& step) {
  Session& session = step.session();
  zmapi::host::Document* doc = session.activeDocument();
  if (!doc) return step.fail(L"there is no active document");
  const std::wstring name = step.name();
  if (step.size() == 0) return step.fail(L"analyse point needs a point's name.");
  std::optional<MbCartPoint3D> at;
  for (zmapi::host::Entity* e : doc->entities())
    if (e->GetName() == name) at = GetPointByWrapper(zmapi::host::handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(
                                      zmapi::SmartPtr<zmapi::IModelObject>(e->asModelObject()))));
  if (!at) return step.fail(L"there is no point named \"" + name + L"\"");
  zmapi::host::ProcessHost* processes = session.processes();
  if (processes && processes->isRunning()) return step.fail(L"a process runs: end it first");

  std::wstring why, text;
  {
    QuietEcho quiet(session.journal());
    text = askModule(session, name, why);
  }
  if (text.empty()) return step.fail(why);
  const LaminateAtPoint laminate = readLaminate(text);

  std::wostream& out = step.out();
  out << fmt::format(L"  point \"{}\" at ({:g}, {:g}, {:g})\n", name, at->x, at->y, at->z);
  for (const LayupAtPoint& layup : laminate.layups) {
    out << L"    layup \"" << layup.name << L"\": " << millimetres(layup.thickness) << L", " << layup.names.size()
        << L" element(s)";
    std::wstring separator = L": ";
    for (const std::wstring& element : layup.names) {
      out << separator << element;
      separator = L", ";
    }
    out << L"\n";
  }
  for (const MaterialAtPoint& material : laminate.materials) {
    out << L"    material \"" << (material.name.empty() ? L"(none)" : material.name) << L"\": "
        << millimetres(material.thickness) << L", angles";
    for (const auto& [angle, count] : material.angles) out << fmt::format(L" {:g} x{}", angle, count);
    out << L"\n";
  }
  out << L"    laminate " << millimetres(laminate.total.value_or(0.0)) << L"\n";
  return true;
}

const bool added = addVerbs({
    {L"analyse point", L"analyse point NAME", analysePoint},
});

}  // namespace

}  // namespace zenmar
