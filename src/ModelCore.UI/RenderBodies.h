#pragma once

#include <TopoDS_Shape.hxx>

#include <string>
#include <vector>

#include "Core/Event.h"

namespace ModelCore {

// One body as the render panel draws it. The shape carries its triangulation already: the
// panel draws what it is given and never meshes.
struct RenderBody {
  struct FaceColor {
    TopoDS_Shape Face;  // one of Shape's faces, as exploring Shape gives it
    double Red, Green, Blue;
  };

  std::string Id;
  TopoDS_Shape Shape;
  double Red = 0.7, Green = 0.7, Blue = 0.72;  // 0..1
  // Faces whose colour is not the body's.
  std::vector<FaceColor> FaceColors;
  // 0 opaque .. 1 unseen: a construction plane lets the bodies behind it show.
  double Transparency = 0;
};

// The bodies of the open design, fed by whoever owns the design; the panel redraws on
// BodiesChanged.
class RenderBodies {
public:
  const std::vector<RenderBody>& Bodies() const { return _bodies; }
  void SetBodies(std::vector<RenderBody> bodies) {
    _bodies = std::move(bodies);
    BodiesChanged.Raise();
  }

  Korvane::Event<> BodiesChanged;

private:
  std::vector<RenderBody> _bodies;
};

}  // namespace ModelCore
