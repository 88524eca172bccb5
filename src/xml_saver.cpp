/*
 * Writes chosen plies and cores, or a list of reference points, to an XML file. Both savers follow
 * one path: AddHeader builds the common frame and returns the ApplicationData node, the saver
 * appends its content there, and saveDocument turns the finished tree into text and writes it. In
 * the ply export the layups are walked in the editor's order, and each exported ply may raise the
 * offset of the later ones on its side. Geometry is moved by m_transform exactly once, in
 * AddPoints for borders, holes and markers, and in Save for a ply's origin and direction.
 */
#include "xml_saver.h"

#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"

#include "FileAccess.h"
#include "FileServices.h"
#include "Text.h"
#include "UnitExchange.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <fmt/format.h>

namespace vcm3D {

namespace {

// Text as an XML 1.0 file can hold it: a control character other than tab,
// line feed and carriage return, and U+FFFE and U+FFFF, have no form there,
// not even as a character reference, and would make the whole file one no
// XML reader (the projector formats' style sheets among them) takes. They
// are written as U+FFFD.
std::string u8(const std::wstring& text) {
  // Works on a copy and replaces character for character, so the length stays the same: a name
  // made of A, code 1 and B comes out as A, U+FFFD, B.
  std::wstring kept = text;
  for (wchar_t& c : kept) {
    const auto code = static_cast<std::uint32_t>(c);
    if ((code < 0x20 && code != L'\t' && code != L'\n' && code != L'\r') || code == 0xFFFE || code == 0xFFFF)
      c = static_cast<wchar_t>(0xFFFD);
  }
  return zmapi::utf8(kept);
}

void setText(pugi::xml_node node, const std::wstring& text) {
  node.text().set(u8(text).c_str());
}

// An empty text still leaves an empty element, so the tag is present whatever the value is.
pugi::xml_node child(pugi::xml_node parent, const char* name, const std::wstring& text) {
  pugi::xml_node node = parent.append_child(name);
  if (!text.empty()) setText(node, text);
  return node;
}

pugi::xml_node typed(pugi::xml_node parent, const char* name, const char* type) {
  pugi::xml_node node = parent.append_child(name);
  node.append_attribute("type").set_value(type);
  return node;
}

// Returns the inner Polydata node, not the named element around it, because the points belong
// inside Polydata.
pugi::xml_node polydata(pugi::xml_node parent, const char* name, bool closed) {
  pugi::xml_node data = parent.append_child(name).append_child("Polydata");
  data.append_attribute("closed").set_value(closed ? "true" : "false");
  return data;
}

}  // namespace

// An element that is not a ply, such as a core, gives 0 and so does not lift what follows. A ply's
// thickness is taken in the layup's own thickness type and scaled by the millimetre coefficient.
double offsetThicknessOf(const ImpVisualCompEditor& layup, const std::wstring& elementKey) {
  auto ply = layup.getElementEditor<ImpVisualPlyEditor>(elementKey);
  if (!ply) return 0.0;
  return ply->getThickness(layup.getThicknessType()) * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
}

// Returns a reference so that the caller's additions stay in this object. With layups normal,
// inverted, normal, the third goes on from the height the first one reached, while the second
// counts from 0 on the other side.
double& SideOffsets::of(const ImpVisualCompEditor& layup) {
  return layup.isInvertLayupNormal() ? against : along;
}

namespace edge_saver {

// The units are labels for the reader of the file; nothing here uses them to convert a value.
XMLHeader::XMLHeader()
    : Unit_Length(L"mm"),
      Unit_Mass(L"g"),
      Unit_Weight(L"g"),
      Unit_Force(L"N"),
      Unit_Temperature(L"C"),
      Unit_Time(L"s"),
      Unit_Angle(L"deg"),
      ApplicationData_att_name(L"Zenmar-composite"),
      ApplicationReference_Name(L"Zenmar-composite") {}

XmlHeaderSaver::XmlHeaderSaver(std::wstring path, const MbMatrix3D& transform) : m_transform(transform) {
  hp.Document_att_name = fileStemOf(path);
  const std::wstring extension = extensionOf(path);
  // The first character of the extension, its dot, is dropped. An extension of one character or
  // none would leave an empty type, so hpx is written instead.
  hp.Document_att_type = extension.size() > 1 ? extension.substr(1) : L"hpx";
  // Has to come last: the move empties `path`, which the stem and the extension are read from.
  hp.Document_FileName = std::move(path);
}

// Expects an empty document, since an XML declaration may only stand at the very start.
// `applicationData` is the output the callers go on with; the result is always true.
bool XmlHeaderSaver::AddHeader(pugi::xml_document& doc, pugi::xml_node& applicationData) {
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  pugi::xml_node root = doc.append_child("Root");

  pugi::xml_node details = root.append_child("FileDetails");
  details.append_child("RootVersion").text().set(hp.FileDetails_RootVersion);
  child(details, "BuildNumber", ZenmarAppl::getZenmarVerStr());
  child(details, "ExportDateTime", ZenmarAppl::getCurTimeStr());

  pugi::xml_node document = root.append_child("Document");
  document.append_attribute("name").set_value(u8(hp.Document_att_name).c_str());
  document.append_attribute("type").set_value(u8(hp.Document_att_type).c_str());
  child(document, "FileName", hp.Document_FileName);
  pugi::xml_node unit = document.append_child("Unit");
  child(unit, "Length", hp.Unit_Length);
  child(unit, "Mass", hp.Unit_Mass);
  child(unit, "Weight", hp.Unit_Weight);
  child(unit, "Force", hp.Unit_Force);
  child(unit, "Temperature", hp.Unit_Temperature);
  child(unit, "Time", hp.Unit_Time);
  child(unit, "Angle", hp.Unit_Angle);

  applicationData = document.append_child("ApplicationData");
  applicationData.append_attribute("name").set_value(u8(hp.ApplicationData_att_name).c_str());
  pugi::xml_node reference = applicationData.append_child("ApplicationReference");
  child(reference, "Name", hp.ApplicationReference_Name);
  reference.append_child("MajorVersion").text().set(hp.ApplicationReference_MajorVersion);
  reference.append_child("MinorVersion").text().set(hp.ApplicationReference_MinorVersion);
  return true;
}

// Six fixed decimals keep the file free of exponents: 0.00000012 is written as 0.000000 and a
// third as 0.333333. The rvalue parameter lets callers pass the node fresh from append_child.
void XmlHeaderSaver::setCoordinate(pugi::xml_node&& node, double value) {
  node.text().set(fmt::format("{:.6f}", value).c_str());
}

// Writes the coordinates as given; a caller that needs m_transform applies it beforehand.
void XmlHeaderSaver::AddPoint(pugi::xml_node& parent, const MbCartPoint3D& point) {
  pugi::xml_node node = parent.append_child("Point");
  setCoordinate(node.append_child("X"), point.x);
  setCoordinate(node.append_child("Y"), point.y);
  setCoordinate(node.append_child("Z"), point.z);
}

// `normals` must be empty or hold at least one entry per point, because it is indexed by the
// point's position. Empty means points without normals.
void XmlHeaderSaver::AddPoints(pugi::xml_node& parent, const std::vector<MbCartPoint3D>& points,
                               const std::vector<MbVector3D>& normals) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    AddPoint(parent, m_transform.TransformPoint(points[i]));
    if (normals.empty()) continue;
    const MbVector3D n = m_transform.TransformVector(normals[i]);
    // The normal goes inside the Point that AddPoint has just appended, found as the last child,
    // so nothing may be appended to `parent` between the two.
    pugi::xml_node normal = parent.last_child().append_child("Normal");
    setCoordinate(normal.append_child("I"), n.x);
    setCoordinate(normal.append_child("J"), n.y);
    setCoordinate(normal.append_child("K"), n.z);
  }
}

// The former error is cleared first, so m_error speaks only of this call; an empty file name fails
// with no text in it. The whole document is put together in memory before the file is touched.
bool XmlHeaderSaver::saveDocument(const pugi::xml_document& doc, const std::wstring& fileName) {
  m_error.clear();
  if (fileName.empty()) return false;
  std::ostringstream text;
  doc.save(text, "\t", pugi::format_indent, pugi::encoding_utf8);
  return zmapi::writeFileReplacing(fileName, text.str(), m_error);
}

// ---------------------------------------------------------------- contours

ImpSavePliesEdgeXml::ImpSavePliesEdgeXml(const std::wstring& path, const ICompositeSelection& selection,
                                         ImpVisualCompositeEditorPtr& editor, PlyToXmlOptions& options,
                                         const MbMatrix3D& transform, bool translit)
    : XmlHeaderSaver(path, transform),
      m_compSelection(selection),
      m_editor(editor),
      m_options(options),
      m_translit(translit) {}

// Gives up before building anything when nothing is selected or there is no editor. Otherwise the
// file is written even if every chosen element was left out, so the result tells only about the
// writing.
bool ImpSavePliesEdgeXml::Save(const std::wstring& fileName) {
  m_skipped.clear();
  if (!m_compSelection.anySelected() || !m_editor) return false;
  pugi::xml_document doc;
  pugi::xml_node applicationData;
  AddHeader(doc, applicationData);

  // Negative settings are raised to 0 before the cast, as an unsigned -5 would be an enormous
  // value.
  const auto straight = static_cast<unsigned>(std::max(m_options.SplittingMaxStep, 0));
  const auto sag = static_cast<unsigned>(std::max(m_options.SplittingDensity, 0));
  // The plies are stacked from 0 once for the whole file: a later layup's
  // plies lie on the earlier layups' exported plies on their side.
  SideOffsets offsets;
  for (const std::wstring& layupKey : m_editor->getLayupObjectModelIds()) {
    if (!m_compSelection.isLayupSelected(layupKey)) continue;
    ImpVisualCompEditorPtr layup = m_editor->getLayupEditorById(layupKey);
    if (!layup) continue;
    double& offset = offsets.of(*layup);
    const std::vector<std::wstring> elements = m_editor->getElementObjectModelIds(layupKey);
    // The index counts all elements of the layup, chosen or not, and is written as the Step. With
    // only the second and fourth chosen, the steps are 1 and 3; the next layup starts again from
    // 0.
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (!m_compSelection.isElementSelected(layupKey, elements[i])) continue;
      auto element = layup->getElementEditor<ocm3D::RebuilderBaseImp>(elements[i]);
      if (!element) continue;
      std::vector<MbCartPoint3D> points;
      std::vector<MbVector3D> normals;
      if (element->getModelType() == ocm3D::SingleModelType::Core) {
        auto core = layup->getElementEditor<ImpVisualCoreEditor>(elements[i]);
        if (!core) continue;
        // A core is sampled on the surface itself, at offset 0, and neither uses nor raises the
        // plies' offset.
        core->getPointsAndNormalsOnEdges(points, normals, 0.0, straight, sag);
        AppendElementNode(ocm3D::SingleModelType::Core, applicationData, static_cast<unsigned>(i), points, normals,
                          core->getObjectName(), core->getName(), core->getDesignation(), MbCartPoint3D(0, 0, 0),
                          core->getRigidyDirection(), {}, {});
        continue;
      }
      auto ply = layup->getElementEditor<ImpVisualPlyEditor>(elements[i]);
      if (!ply) continue;
      // Must be a named object that lives to the end of the pass: the rebuild, the border, the
      // markers and the holes below all depend on the dart setting it holds.
      const ocm3D::DartsIgnoredScope darts(*ply, m_options.ExcludeCuts);
      // Sampling reads the rebuilt ply, so the rebuild comes first. A ply that fails adds no
      // thickness, and the next one takes its place in the stack.
      if (!ply->updateModel(0.05)) continue;
      ply->getPointsAndNormalsOnEdges(points, normals, offset, straight, sag);
      const std::vector<MarkerInfo> markers = ply->getMarkersInfo(offset, straight, sag);
      MbCartPoint3D origin;
      MbVector3D direction;
      ply->getOriginAndDirection(origin, direction, offset);
      // Origin and direction are transformed here because AppendDirection and AppendOrigin write
      // them unchanged; the points, markers and holes are passed untransformed, as AddPoints does
      // it for them.
      AppendElementNode(ocm3D::SingleModelType::Ply, applicationData, static_cast<unsigned>(i), points, normals,
                        ply->getObjectName(), ply->getName(), ply->getDesignation(), m_transform.TransformPoint(origin),
                        m_transform.TransformVector(direction), markers, ply->getHolesInfo(offset, straight, sag));
      // Raised after the ply is written, so a ply lies below its own thickness: three plies of
      // 0.25 are written at 0, 0.25 and 0.5. With AddOffset off they are all written at 0.
      if (m_options.AddOffset) offset += offsetThicknessOf(*layup, elements[i]);
    }
  }

  // Written with a capital letter, unlike the lower-case true and false of the closed attribute.
  pugi::xml_node includeNormals = typed(applicationData.append_child("LaserProjection"), "IncludeNormals", "Boolean");
  includeNormals.text().set(m_options.Normals ? "True" : "False");
  return saveDocument(doc, fileName);
}

// Both options give the full name, Id alone the designation, Name alone the bare name. With
// neither the bare name would be returned too, but AppendElementNode does not ask for a label
// then. Transliteration comes last, on the text already chosen.
std::wstring ImpSavePliesEdgeXml::label(const std::wstring& elemName, const std::wstring& elemNameOnly,
                                        const std::wstring& elemDesignation) const {
  std::wstring text = m_options.Id && m_options.Name ? elemName : m_options.Id ? elemDesignation : elemNameOnly;
  return m_translit ? ZenmarAppl::transliterate(text) : text;
}

// Checks the border before appending anything, so a rejected element leaves no half-written node.
// Then come the name, sequence and step, and inside ObjectData the boundaries, direction, markers
// and origin, each as the options ask.
void ImpSavePliesEdgeXml::AppendElementNode(ocm3D::SingleModelType kind, pugi::xml_node& parent, unsigned index,
                                            const std::vector<MbCartPoint3D>& points,
                                            const std::vector<MbVector3D>& normals, const std::wstring& elemName,
                                            const std::wstring& elemNameOnly, const std::wstring& elemDesignation,
                                            const MbCartPoint3D& originPoint, const MbVector3D& direction,
                                            const std::vector<MarkerInfo>& markersInfo,
                                            const std::vector<MarkerInfo>& holesInfo) {
  const bool labelled = m_options.Id || m_options.Name;
  const std::wstring text = labelled ? label(elemName, elemNameOnly, elemDesignation) : std::wstring();
  // A border whose normals do not match its points cannot be written as
  // points with normals; the element is left out and reported.
  if (points.size() != normals.size()) {
    // Without label options `text` is empty, so the full name is reported instead and the entry
    // still tells which element is meant.
    m_skipped.push_back(labelled ? text : elemName);
    return;
  }
  const bool isPly = kind != ocm3D::SingleModelType::Core;
  pugi::xml_node element = parent.append_child(isPly ? "Ply" : "ParametricConstantCore");
  if (labelled) {
    element.append_attribute("name").set_value(u8(text).c_str());
    setText(typed(element, "Name", "FixedString"), text);
  }
  AppendSequenceNode(element);
  AppendStepNode(element, index);
  pugi::xml_node objectData = element.append_child("ObjectData");
  pugi::xml_node boundary = typed(objectData, "Boundary", isPly ? "ii" : "Net").append_child("Polydata");
  // The Boundary and its Polydata are written even with Points off, only empty. With Normals off
  // an empty list is passed, which AddPoints takes as points alone.
  if (m_options.Points) AddPoints(boundary, points, m_options.Normals ? normals : std::vector<MbVector3D>());
  // Each hole of a ply is one more closed boundary after its outer one: every
  // projector format draws the boundaries of an element as closed lines.
  for (const MarkerInfo& hole : holesInfo) {
    // A hole whose lists differ in length is dropped by itself; the element and its other holes
    // are still written.
    if (hole.m_points.size() != hole.m_normals.size()) continue;
    pugi::xml_node data = typed(objectData, "Boundary", "ii").append_child("Polydata");
    if (m_options.Points)
      AddPoints(data, hole.m_points, m_options.Normals ? hole.m_normals : std::vector<MbVector3D>());
  }
  if (m_options.FiberDir) AppendDirection(objectData, originPoint, direction);
  if (isPly && m_options.Markers)
    for (const MarkerInfo& marker : markersInfo) AppendMarker(objectData, marker);
  if (isPly && m_options.OriginPoint) AppendOrigin(objectData, originPoint);
}

void ImpSavePliesEdgeXml::AppendSequenceNode(pugi::xml_node& parent) {
  typed(parent, "Sequence", "FixedString").text().set("A");
}

void ImpSavePliesEdgeXml::AppendStepNode(pugi::xml_node& parent, unsigned index) {
  typed(parent, "Step", "Real").text().set(index);
}

// Written as an open line of two points, the origin and a point 10 units along the direction. A
// direction (0, 3, 4) has length 5, so the scale is 2 and the end lies at (0, 6, 8) from the
// origin.
void ImpSavePliesEdgeXml::AppendDirection(pugi::xml_node& parent, const MbCartPoint3D& origin,
                                          const MbVector3D& direction) {
  pugi::xml_node data = polydata(parent, "Direction", false);
  const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  // A zero direction has no unit vector: its end point is the origin itself.
  const double scale = length > 0.0 ? 10.0 / length : 0.0;
  const MbCartPoint3D end(origin.x + direction.x * scale, origin.y + direction.y * scale,
                          origin.z + direction.z * scale);
  for (const MbCartPoint3D& p : {origin, end}) {
    pugi::xml_node point = data.append_child("Point");
    setCoordinate(point.append_child("X"), p.x);
    setCoordinate(point.append_child("Y"), p.y);
    setCoordinate(point.append_child("Z"), p.z);
  }
}

// Normals are written here whatever the Normals option says.
void ImpSavePliesEdgeXml::AppendMarker(pugi::xml_node& parent, const MarkerInfo& marker) {
  pugi::xml_node data = polydata(parent, "Marker", marker.m_isClosed);
  std::vector<MbVector3D> normals = marker.m_normals;
  // Marker points always carry normals; a sampler that gave none for some
  // points leaves those at zero rather than mismatching the list.
  normals.resize(marker.m_points.size(), MbVector3D(0, 0, 0));
  // The lists now have equal length, as AddPoints needs: a marker of four points with three
  // normals gets a zero fourth one, and surplus normals are cut off.
  AddPoints(data, marker.m_points, normals);
}

// A single point in an open Polydata; the caller has already transformed it.
void ImpSavePliesEdgeXml::AppendOrigin(pugi::xml_node& parent, const MbCartPoint3D& origin) {
  pugi::xml_node point = polydata(parent, "Origin", false).append_child("Point");
  setCoordinate(point.append_child("X"), origin.x);
  setCoordinate(point.append_child("Y"), origin.y);
  setCoordinate(point.append_child("Z"), origin.z);
}

// ---------------------------------------------------------------- points

ImpSavePointsXml::ImpSavePointsXml(std::wstring path, std::vector<MbCartPoint3D>& points, const MbMatrix3D& transform)
    : XmlHeaderSaver(std::move(path), transform), m_points(points) {}

// An empty list fails before a document is built, so an existing file of that name is left alone.
bool ImpSavePointsXml::Save(const std::wstring& fileName) {
  if (m_points.empty()) return false;
  pugi::xml_document doc;
  pugi::xml_node applicationData;
  AddHeader(doc, applicationData);
  pugi::xml_node references = applicationData.append_child("ReferencePoints");
  // The empty normal list makes AddPoints write bare points, each moved by m_transform.
  AddPoints(references, m_points, {});
  return saveDocument(doc, fileName);
}

}  // namespace edge_saver
}  // namespace vcm3D
