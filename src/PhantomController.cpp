/*
 * Binds rebuild results and analysis drawing to the document, part and colours that the composite
 * manager holds.
 */
#include "PhantomController.h"

#include "CompositeAppMng.h"
#include "Objects.h"

RenderPhantomPtr PhantomController::createPhantom(std::shared_ptr<ocm3D::IRebuilderResult> editor,
                                                  CompositeAppMngPtr manager) {
  if (!editor || !manager) return nullptr;
  return std::make_shared<Render>(manager->getDocument(), editor, ZenmarAppl::getSagFromPart(manager->getPart()));
}

void PhantomController::redrawAnalysisMesh(RenderPhantomPtr render, ocm3D::AnalysisType type,
                                           CompositeAppMngPtr manager) {
  if (!manager) return;
  // The cast is empty for a missing configuration or one of another type, and then nothing is
  // drawn.
  auto configuration = std::dynamic_pointer_cast<Configuration>(manager->getConfiguration());
  if (!configuration || !render) return;
  render->redrawAnalysisMesh(type);
  // Colours are applied to the mesh just redrawn, before it is shown.
  render->setAllPhantomColors(configuration->m_SimpleGrid, configuration->m_color);
  render->setAnalysisVisible(true);
}
