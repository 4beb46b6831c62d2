#pragma once

#include <TDocStd_Document.hxx>

#include <vector>

#include "ModelCore.UI/RenderBodies.h"

namespace ModelCore {

// The bodies of an XCAF document as the render panel draws them (ForEachDesignBody: solids,
// then loose shells and faces), with their surface colours, meshed here, in parallel, where no
// triangulation came with them. Runs where the document lives (the editor's worker); the bodies
// answered are copies that share nothing with the document, free to go to another thread.
std::vector<RenderBody> BodiesOfDocument(const Handle(TDocStd_Document)& document, double deflection = 0.1);

}  // namespace ModelCore
