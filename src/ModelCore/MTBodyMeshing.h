#pragma once

#include <TopoDS_Shape.hxx>

#include <vector>

namespace ModelCore {

// Meshes the solids of `bodies` side by side, one mesher per solid on the machine's cores: one mesher
// for everything spreads only the faces, and much of its work stays on one thread. A solid placed
// twice is meshed once. Solids that share a face or an edge with another solid are left alone (two
// meshers would write to the shared part at once), as are faces outside any solid and a solid the
// mesher fails on: the caller's mesher of the whole body takes what is left. Answers the solids meshed.
int MeshSolidsSideBySide(const std::vector<TopoDS_Shape>& bodies, double linearDeflection, double angularDeflection);

}  // namespace ModelCore
