#pragma once
// Making a preview for a rebuild result, and drawing a ply's analysis mesh
// with the colours of the document's configuration.
#include "GlobalDefines.h"
#include "Render.h"

namespace PhantomController {

// Empty when either is missing; construction draws nothing.
RenderPhantomPtr createPhantom(std::shared_ptr<ocm3D::IRebuilderResult> editor, CompositeAppMngPtr manager);
void redrawAnalysisMesh(RenderPhantomPtr render, ocm3D::AnalysisType type, CompositeAppMngPtr manager);

}  // namespace PhantomController
