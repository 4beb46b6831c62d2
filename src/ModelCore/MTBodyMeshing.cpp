/*
 * Works in two passes: a serial one collects the distinct solids and finds which share a face or
 * an edge, then a parallel one meshes those that share nothing.
 */
#include "ModelCore/MTBodyMeshing.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_TShape.hxx>

#include <atomic>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace ModelCore {

int MeshSolidsSideBySide(const std::vector<TopoDS_Shape>& bodies, double linearDeflection, double angularDeflection) {
  std::vector<TopoDS_Shape> solids;
  std::unordered_set<const TopoDS_TShape*> placed;
  // Each face and edge with the solid it belongs to; kShared once a second solid has it too.
  constexpr std::size_t kShared = static_cast<std::size_t>(-1);
  std::unordered_map<const TopoDS_TShape*, std::size_t> owners;
  std::vector<bool> alone;
  for (const TopoDS_Shape& body : bodies)
    for (TopExp_Explorer solid(body, TopAbs_SOLID); solid.More(); solid.Next()) {
      // Compared by TShape, so the same solid at another location counts as already seen.
      if (!placed.insert(solid.Current().TShape().get()).second) continue;
      const std::size_t index = solids.size();
      solids.push_back(solid.Current());
      alone.push_back(true);
      for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE})
        for (TopExp_Explorer part(solid.Current(), kind); part.More(); part.Next()) {
          auto [owner, first] = owners.emplace(part.Current().TShape().get(), index);
          // A solid meets its own edge again through each face the edge bounds; that is no
          // sharing.
          if (first || owner->second == index) continue;
          // With an edge in solids 0, 1 and 2, solid 1 rules out 0 and itself; solid 2 finds
          // kShared, which is no index, and rules out only itself.
          if (owner->second != kShared) alone[owner->second] = false;
          alone[index] = false;
          owner->second = kShared;
        }
    }
  std::atomic<int> meshed = 0;
  OSD_Parallel::For(0, static_cast<int>(solids.size()), [&](int i) {
    if (!alone[static_cast<std::size_t>(i)]) return;
    try {
      // The last argument keeps each mesher on one thread, as the loop already spreads the solids.
      BRepMesh_IncrementalMesh mesher(solids[static_cast<std::size_t>(i)], linearDeflection, Standard_False,
                                      angularDeflection, Standard_False);
      if (mesher.IsDone()) ++meshed;
    } catch (const Standard_Failure&) {
    } catch (const std::exception&) {
    }
  });
  return meshed;
}

}  // namespace ModelCore
