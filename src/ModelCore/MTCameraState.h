#pragma once

#include <array>
#include <optional>
#include <string>

namespace ModelCore {

enum class CameraProjection { Perspective, Orthographic };

// Where the view's camera stands: its eye, the point it looks at, its up direction, the view's
// scale (the height it shows, in model units) and its projection. As text it is one JSON object:
//   {"eye": [x, y, z], "centre": [x, y, z], "up": [x, y, z], "scale": s, "projection": "perspective"}
struct MTCameraState {
  std::array<double, 3> Eye{0, 0, 1};
  std::array<double, 3> Centre{0, 0, 0};
  std::array<double, 3> Up{0, 1, 0};
  double Scale = 1;
  CameraProjection Projection = CameraProjection::Perspective;

  friend bool operator==(const MTCameraState&, const MTCameraState&) = default;

  std::string ToText() const;
  // None for anything a camera cannot be: not JSON, a field missing or of the wrong kind, a
  // number not finite, the eye on the centre, up along the line of sight, a scale not above 0.
  // `why` gets the reason.
  static std::optional<MTCameraState> FromText(const std::string& text, std::string* why = nullptr);
};

}  // namespace ModelCore
