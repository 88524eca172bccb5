#pragma once
// What the ply export will write, shown as a preview while its process runs:
// the sampled border points and their normals, the origins and fibre
// directions, and a label per element, of every chosen element of every
// chosen layup, lifted by the same offsets as the export writes them.
#include "CompositeSelected.h"
#include "xml_saver.h"

#include "EditorKeeper.h"
#include "IRebuilderResult.h"

#include <memory>
#include <vector>

namespace vcm3D {

class ImpVisualCompositeEditor;

// A rebuild result of its own: polygons and texts, nothing else.
class BasePreviewViewer : public ocm3D::IRebuilderResult, public ocm3D::EditorKeeper {
public:
  void Assign(const ocm3D::IRebuilderResult&) override {}
  void initModels() override {}
  void setNeedRebuiltModels(std::uint32_t) override {}
  void getFaces(std::vector<SPtr<MbFace>>&) const override {}
  void getGrids(std::vector<SPtr<MbFloatGrid>>&) const override {}
  void getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const override { polys = m_polys; }
  void getPoints(std::vector<MbCartPoint3D>&) const override {}
  void getCurves(std::vector<SPtr<MbCurve3D>>&) const override {}
  void getTexts(std::vector<SPtr<ocm3D::TextData3D>>& texts) const override { texts = m_texts; }
  bool getPlace(MbPlacement3D&) const override { return false; }
  void getHotPointPlace(MbPlacement3D&) const override {}
  std::vector<std::wstring> getErrors() const override { return {}; }
  ocm3D::AnalysisLines analyseModel(double, ocm3D::AnalysisType, ocm3D::IProgressIndicator*) override { return {}; }
  void getMaxPlaces(std::vector<unsigned>&) const override {}
  void getWarnings(std::vector<ocm3D::WarningDartData>&, ocm3D::WarningData&) const override {}
  void clearRebuildResult() override {}
  void clearDrapeShellResult() override {}

protected:
  std::vector<SPtr<MbFloatPolygon3D>> m_polys;
  std::vector<SPtr<ocm3D::TextData3D>> m_texts;
};

class PreviewVisualEditor : public BasePreviewViewer {
public:
  explicit PreviewVisualEditor(PlyToXmlOptions& options) : m_options(options) {}

  void setCompositeEditor(std::shared_ptr<ImpVisualCompositeEditor> editor) { m_compositeEditor = std::move(editor); }
  void setElementSelection(CompositeSelectionPtr selection) { m_elementSelection = std::move(selection); }
  const CompositeSelectionPtr& getElementSelection() const { return m_elementSelection; }

  // Rebuilds the content from the chosen elements; false when there is no
  // editor, no selection, or nothing chosen.
  bool updateModel(double sag) override;

private:
  std::shared_ptr<ImpVisualCompositeEditor> m_compositeEditor;
  CompositeSelectionPtr m_elementSelection;
  PlyToXmlOptions& m_options;
};

}  // namespace vcm3D
