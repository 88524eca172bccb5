#pragma once
// The XML files that carry composite geometry to laser projectors: the
// contour file (the sampled border of every chosen ply and core, with its
// normals, fibre direction, markers and origin) and the reference-points
// file. Both begin with one header. The export processes write them either
// as the final file or as the input of a projector style sheet.
#include "CompositeSelected.h"
#include "GlobalDefines.h"

#include "IRebuilderResult.h"
#include "MbCartPoint3D.h"
#include "MbMatrix3D.h"
#include "MbVector3D.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// The output formats of the exports.
enum FileFormats : int {
  format_LPT = 0,
  format_XML = 1,
  format_LAP = 2,
  format_LASERGUIDE = 3,
  format_SL_LASER = 4,
  format_VIRTEK = 5,
  format_VIRTEK_4 = 6,
};

// What the ply export writes, and how it samples borders.
struct PlyToXmlOptions {
  unsigned Points : 1;       // the border points
  unsigned Normals : 1;      // a normal with each border point
  unsigned Id : 1;           // label with the designation
  unsigned Name : 1;         // label with the name
  unsigned OriginPoint : 1;  // the ply's origin
  unsigned FiberDir : 1;     // the fibre (or rigidity) direction
  unsigned Markers : 1;      // the ply's markers
  unsigned AddOffset : 1;    // lift each further ply by the thicknesses before it
  unsigned ExcludeCuts : 1;  // rebuild plies without their darts
  FileFormats FileFormat = format_LPT;
  int SplittingDensity = 5;  // the sampler's density on curved faces (its curveSag, 0 to 10)
  int SplittingMaxStep = 0;  // the sampler's straight-segment parameter

  PlyToXmlOptions()
      : Points(1), Normals(1), Id(1), Name(1), OriginPoint(1), FiberDir(1), Markers(1), AddOffset(1), ExcludeCuts(1) {}
};

namespace vcm3D {

struct MarkerInfo;
class ImpVisualCompositeEditor;
class ImpVisualCompEditor;
using ImpVisualCompositeEditorPtr = std::shared_ptr<ImpVisualCompositeEditor>;

// The thickness (mm) a ply adds to the offset of the plies after it; 0 for
// anything that is no ply.
double offsetThicknessOf(const ImpVisualCompEditor& layup, const std::wstring& elementKey);

// The offsets (mm) the exported plies are lifted by, stacked from 0 once for
// the whole file, one stack on each side of the base surface: the plies of a
// layup laid against the surface's normal lie on the plies exported before
// them on that side, not on those of the other side.
struct SideOffsets {
  double along = 0.0, against = 0.0;
  // The stack the plies of `layup` lie on.
  double& of(const ImpVisualCompEditor& layup);
};

namespace edge_saver {

struct XMLHeader {
  XMLHeader();
  int FileDetails_RootVersion = 13;
  std::wstring Document_att_name;
  std::wstring Document_att_type;
  std::wstring Document_FileName;
  std::wstring Unit_Length, Unit_Mass, Unit_Weight, Unit_Force, Unit_Temperature, Unit_Time, Unit_Angle;
  std::wstring ApplicationData_att_name;
  std::wstring ApplicationReference_Name;
  int ApplicationReference_MajorVersion = 1;
  int ApplicationReference_MinorVersion = 0;
};

class XmlHeaderSaver {
public:
  XmlHeaderSaver(std::wstring path, const MbMatrix3D& transform);
  virtual bool Save(const std::wstring& fileName) = 0;
  virtual ~XmlHeaderSaver() = default;

  // The declaration, Root, FileDetails and Document; `applicationData` is
  // the node the writer appends its content to.
  bool AddHeader(pugi::xml_document& doc, pugi::xml_node& applicationData);
  // One Point per point, each transformed; Normal children only when
  // `normals` is not empty (one per point).
  void AddPoints(pugi::xml_node& parent, const std::vector<MbCartPoint3D>& points,
                 const std::vector<MbVector3D>& normals);
  static void setCoordinate(pugi::xml_node&& node, double value);
  // Saves indented with tabs, UTF-8, written whole beside the file and then
  // put in its place; false, with the reason in error(), when the file
  // cannot be written.
  bool saveDocument(const pugi::xml_document& doc, const std::wstring& fileName);
  // Why the last save failed (the step and the system's reason).
  const std::wstring& error() const { return m_error; }

  XMLHeader hp;

protected:
  void AddPoint(pugi::xml_node& parent, const MbCartPoint3D& point);
  const MbMatrix3D m_transform;
  std::wstring m_error;
};

// The contour file of the chosen plies and cores.
class ImpSavePliesEdgeXml : public XmlHeaderSaver {
public:
  ImpSavePliesEdgeXml(const std::wstring& path, const ICompositeSelection& selection,
                      ImpVisualCompositeEditorPtr& editor, PlyToXmlOptions& options, const MbMatrix3D& transform,
                      bool translit);
  // False, writing nothing, without a selection; else the result of saving.
  bool Save(const std::wstring& fileName) override;
  // The labels of the elements left out because their border gave
  // different numbers of points and normals, in export order.
  const std::vector<std::wstring>& getSkipped() const { return m_skipped; }

  void AppendElementNode(ocm3D::SingleModelType kind, pugi::xml_node& parent, unsigned index,
                         const std::vector<MbCartPoint3D>& points, const std::vector<MbVector3D>& normals,
                         const std::wstring& elemName, const std::wstring& elemNameOnly,
                         const std::wstring& elemDesignation, const MbCartPoint3D& originPoint,
                         const MbVector3D& direction, const std::vector<MarkerInfo>& markersInfo,
                         const std::vector<MarkerInfo>& holesInfo);

private:
  std::wstring label(const std::wstring& elemName, const std::wstring& elemNameOnly,
                     const std::wstring& elemDesignation) const;
  static void AppendSequenceNode(pugi::xml_node& parent);
  static void AppendStepNode(pugi::xml_node& parent, unsigned index);
  static void AppendDirection(pugi::xml_node& parent, const MbCartPoint3D& origin, const MbVector3D& direction);
  void AppendMarker(pugi::xml_node& parent, const MarkerInfo& marker);
  static void AppendOrigin(pugi::xml_node& parent, const MbCartPoint3D& origin);

  const ICompositeSelection& m_compSelection;
  ImpVisualCompositeEditorPtr& m_editor;
  PlyToXmlOptions& m_options;
  bool m_translit;
  std::vector<std::wstring> m_skipped;
};

// The reference-points file.
class ImpSavePointsXml : public XmlHeaderSaver {
public:
  ImpSavePointsXml(std::wstring path, std::vector<MbCartPoint3D>& points, const MbMatrix3D& transform);
  // False, writing nothing, without points; else the result of saving.
  bool Save(const std::wstring& fileName) override;

private:
  std::vector<MbCartPoint3D> m_points;
};

}  // namespace edge_saver
}  // namespace vcm3D
