#pragma once

#include <TDocStd_Document.hxx>

#include <vector>

#include "ModelCore.UI/RenderBodies.h"

namespace ModelCore {

// The bodies of an XCAF document as the render panel draws them: every solid of its free shapes
// (placed as the assembly places it) with its surface colour, meshed here, in parallel, where
// no triangulation came with it. Runs where the document lives (the editor's worker).
std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection = 0.1);

}  // namespace ModelCore
