#pragma once
// The preview of a process: the rebuilt element shown as host tessellation
// objects (meshes for its grids, polylines for its polygons, texts), and the
// analysis mesh of a ply's drape net with its lines coloured by the analysis.
#include "Configuration.h"

#include "IRebuilderResult.h"
#include "IRenderPhantom.h"
#include "Interfaces.h"
#include "Tessellation.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

class IRenderAnalysisPhantom : public vzx22::IRenderPhantom {
public:
  virtual void setAnalysisVisible(bool visible) = 0;
  virtual bool redrawAnalysisMesh(ocm3D::AnalysisType type) = 0;
  virtual void setAllPhantomColors(bool simple, const AdvColor& color) = 0;
  virtual void setAnalysisMeshColor(const std::list<std::uint32_t>& colors) = 0;
  using vzx22::IRenderPhantom::setVisible;
  virtual void setVisible(const std::list<int>& ids, bool visible) const = 0;
  virtual void highlight(const std::list<int>& ids, zmapi::zmEditColorTypeEnum kind, int width) const = 0;
  virtual void highlight(const std::list<int>& ids, std::uint32_t color, int width) const = 0;
  virtual bool getPolysIDs(std::shared_ptr<ocm3D::IRebuilderResult> result, std::set<int>& used) = 0;
};

using RenderPhantomPtr = std::shared_ptr<IRenderAnalysisPhantom>;

class Render : public IRenderAnalysisPhantom {
public:
  Render(zmapi::IZenmarDocument3DPtr document, std::shared_ptr<ocm3D::IRebuilderResult> maker, double sag);

  bool isSuccessUpdate() const override { return m_successUpdate; }
  bool isEmpty() const override { return m_phantoms.empty(); }
  bool redrawPhantom() override;
  void clearPhantom() override;
  void setVisible(bool visible) override;
  void updateHighlighting(bool) override {}
  void highlightFace(std::uint32_t id) override;

  void setAnalysisVisible(bool visible) override;
  bool redrawAnalysisMesh(ocm3D::AnalysisType type) override;
  void setAllPhantomColors(bool simple, const AdvColor& color) override;
  void setAnalysisMeshColor(const std::list<std::uint32_t>& colors) override;
  void setVisible(const std::list<int>& ids, bool visible) const override;
  void highlight(const std::list<int>& ids, zmapi::zmEditColorTypeEnum kind, int width) const override;
  void highlight(const std::list<int>& ids, std::uint32_t color, int width) const override;
  bool getPolysIDs(std::shared_ptr<ocm3D::IRebuilderResult> result, std::set<int>& used) override;

  const std::set<int>& phantoms() const { return m_phantoms; }
  const std::vector<int>& analysisGrids() const { return m_analysisGrids; }
  // The colour a drape-net line of that key is drawn in.
  std::uint32_t analysisLineColor(int key) const;

private:
  // Shows or hides the preview objects `ids` and refreshes the window.
  void showOrHide(const std::vector<int>& ids, bool visible) const;
  // Grids, polygons and texts of the result; unused phantoms deleted.
  void drawResult();
  void drawGrid(MbFloatGrid& grid, std::set<int>& used);
  void drawPolygon(MbFloatPolygon3D& polygon, std::set<int>& used);
  void drawTexts(std::set<int>& used);
  // The existing object that shows the item, or a new one whose id the item now carries.
  zmapi::SmartPtr<zmapi::IExternalTessellationObject> objectFor(MbAttributeContainer& item, bool& existing);
  void clearUnusedPhantoms(const std::set<int>& used);
  // The result's analysis grids (the shear map) in objects of their own,
  // in their own colours: the preview's colour does not reach them.
  void drawAnalysisGrids();
  void clearAnalysisGrids();

  zmapi::IZenmarDocument3DPtr m_doc3D;
  zmapi::SmartPtr<zmapi::IExternalTessellationManager> m_tessMngPtr;
  std::set<int> m_phantoms;
  zmapi::SmartPtr<zmapi::IExternalTessellationObject> m_edgePhantoms;
  std::vector<int> m_analysisGrids;
  std::shared_ptr<ocm3D::IRebuilderResult> m_maker;
  bool m_successUpdate = false;
  std::uint32_t m_chooseColor1 = 0;
  std::uint32_t m_chooseColor2 = 0;
  double m_sag;
  bool m_lastHadShapes = false;
  std::vector<std::uint32_t> m_analysisMeshColors{0xFF0000, 0x00FFFF, 0x0000FF, 0x1E78FF, 0xFF0000, 0xFF0000};
};
