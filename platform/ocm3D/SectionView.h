#pragma once
// Section views: a plane cut through chosen layups. The record keeps the
// cutting plane, the layups (with a side inversion each), the thickness
// scale and how the cut is drawn. The rebuild cuts each layup's surface by
// the plane, lays its plies on the cut in stacking order (each lifted off
// the surface by the plies below it, the thickness times the scale), and
// gives the result twice: as 3D polylines for the preview, and as 2D
// contours in the plane's coordinates (mm) with a hatch, a line style and a
// label per ply, for a drawing.
#include "CompRebuilder.h"
#include "LayupSection.h"
#include "Ocm3DExport.h"
#include "RebuilderBaseImp.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ocm3D {

class OCM3D_EXPORT SectionModel {
public:
  // The cutting plane, and whether one was given (a plane whose object was
  // deleted is given but missing).
  void getPlane(WrapSomething& handle, bool& isSpecified) const {
    handle = m_plane;
    isSpecified = m_planeSpecified;
  }
  void setPlane(const WrapSomething& handle);
  // How thick the plies are drawn: their thickness times the scale, from
  // MIN_SCALE to MAX_SCALE. At 0 the bands of a layup draw as one line;
  // past MAX_SCALE a ply of a tenth of a millimetre stands more than a metre
  // across the cut.
  static constexpr double MIN_SCALE = 0.01;
  static constexpr double MAX_SCALE = 10000.0;
  double getScale() const { return m_scale; }
  void setScale(double scale) { m_scale = scale; }
  // True: each ply is drawn as a closed band with its hatch; false: as one
  // line along its middle.
  bool getFillingMode() const { return m_filling; }
  void setFillingMode(bool filling) { m_filling = filling; }
  // True: the hatch of each band of a ply follows its draped fibres where
  // they cross the plane halfway along the band; false: the ply's designed
  // direction.
  bool getDrapeMode() const { return m_drape; }
  void setDrapeMode(bool drape) { m_drape = drape; }
  // The layups cut, in order, and one side inversion per layup.
  const WrapSomethings& getPartsRefs() const { return m_parts; }
  void setPartsRefs(const WrapSomethings& handles) { m_parts = handles; }
  const std::vector<bool>& getPartsInv() const { return m_partsInv; }
  void setPartsInv(const std::vector<bool>& flags) { m_partsInv = flags; }

private:
  WrapSomething m_plane;
  bool m_planeSpecified = false;
  double m_scale = 1.0;
  bool m_filling = true;
  bool m_drape = false;
  WrapSomethings m_parts;
  std::vector<bool> m_partsInv;
};

// Which elements of a section are drawn: for a part (by its position among
// the view's layups) the positions of its elements. A part the filter does
// not list draws none.
using SectionElementFilter = std::map<std::size_t, std::vector<std::size_t>>;

// The labels of a section's plies: bit 0 the designation, bit 1 the name.
enum SectionTextOption : std::uint8_t { stoDesignation = 1, stoName = 2 };

class OCM3D_EXPORT BaseSectionEditor : public RebuilderBaseImp {
public:
  // Finds the layup editor of a layup object's handle.
  using LayupFinder = std::function<std::shared_ptr<CompRebuilder>(const WrapSomething&)>;

  explicit BaseSectionEditor(std::shared_ptr<SectionModel> model);
  const std::shared_ptr<SectionModel>& getSectionModel() const { return m_model; }
  void setLayupFinder(LayupFinder finder) { m_finder = std::move(finder); }
  // No filter (the default) draws every element.
  void setElementFilter(std::optional<SectionElementFilter> filter) { m_filter = std::move(filter); }
  const std::optional<SectionElementFilter>& getElementFilter() const { return m_filter; }
  std::uint8_t getTextOptions() const { return m_textOptions; }
  void setTextOptions(std::uint8_t options) { m_textOptions = options; }

  // Fails, with an error text, without a plane that has a placement.
  bool updateModel(double sag) override;
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override;
  void getContours(std::vector<SPtr<MbContour>>& contours) const override;
  void getHatch(std::vector<std::optional<HatchData>>& hatches) const override;
  void getStyles(std::vector<WsStyleId>& styles) const override;
  void getTexts(std::vector<SPtr<TextData3D>>& texts) const override;
  void clearRebuildResult() override;
  // The part (position among the view's layups) of each contour and each
  // text, in their order.
  const std::vector<std::size_t>& getContourParts() const { return m_contourParts; }
  const std::vector<std::size_t>& getTextParts() const { return m_textParts; }
  // A section has no place, grids or hot point.
  void Assign(const IRebuilderResult&) override {}
  void setNeedRebuiltModels(std::uint32_t) override {}

  void saveRecord(pugi::xml_node& node) const override;
  void loadRecord(const pugi::xml_node& node) override;
  // Read into a copy, taken when sound (see RebuilderBaseImp::readModel).
  std::unique_ptr<RebuilderBaseImp> copyForRead() const override { return copyAs(*this); }
  void takeRead(RebuilderBaseImp&& read) override { takeAs(*this, std::move(read)); }

protected:
  const char* recordName() const override { return "section"; }
  // The cut of one of the view's layups (by its position), each shown
  // element drawn; the first run of each goes to `labelRuns`.
  void drawPart(std::size_t part, const MbPlacement3D& plane, double sag, std::vector<SectionRunSides>& labelRuns);
  void drawElement(std::size_t part, const CompRebuilder& layup, const std::shared_ptr<RebuilderBaseImp>& element,
                   const SectionLayerCurves& curves, const MbPlacement3D& plane, double sag,
                   std::vector<SectionRunSides>& labelRuns);
  // The labels' places, once every contour is drawn.
  void placeLabels(const MbPlacement3D& plane, const std::vector<SectionRunSides>& labelRuns);

  std::shared_ptr<SectionModel> m_model;
  LayupFinder m_finder;
  std::optional<SectionElementFilter> m_filter;
  std::uint8_t m_textOptions = stoDesignation | stoName;
  std::vector<SPtr<MbFloatPolygon3D>> m_polys;
  std::vector<SPtr<MbContour>> m_contours;
  std::vector<std::optional<HatchData>> m_hatches;
  std::vector<WsStyleId> m_styles;
  std::vector<SPtr<TextData3D>> m_texts;
  std::vector<std::size_t> m_contourParts, m_textParts;
};

}  // namespace ocm3D
