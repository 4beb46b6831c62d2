/*
 * Writes a camera as JSON and reads it back, taking only one that defines a picture. Reading
 * checks the fields first, then the geometry they form together, and the first failure gives the
 * reason. The camera is filled in a local and returned only after the last check, so a refused
 * text never yields a half-read one.
 */
#include "ModelCore/MTCameraState.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace ModelCore {

namespace {

using Vec = std::array<double, 3>;

Vec Minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool ReadNumber(const nlohmann::json& value, double& out) {
  if (!value.is_number()) return false;
  out = value.get<double>();
  return std::isfinite(out);
}

// On failure `out` may already hold some of the numbers, so the caller must drop it.
bool ReadVector(const nlohmann::json& object, const char* name, Vec& out, std::string& why) {
  auto found = object.find(name);
  if (found == object.end()) {
    why = std::string("no \"") + name + "\"";
    return false;
  }
  if (!found->is_array() || found->size() != 3) {
    why = std::string("\"") + name + "\" is not three numbers";
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i)
    if (!ReadNumber((*found)[i], out[i])) {
      why = std::string("\"") + name + "\" holds a value that is not a finite number";
      return false;
    }
  return true;
}

}  // namespace

// The keys and projection words must match those FromText looks for. A number that is not finite
// is written as null, which FromText refuses.
std::string MTCameraState::ToText() const {
  nlohmann::json json = {{"eye", Eye},
                         {"centre", Centre},
                         {"up", Up},
                         {"scale", Scale},
                         {"projection", Projection == CameraProjection::Perspective ? "perspective" : "orthographic"}};
  return json.dump(2);
}

std::optional<MTCameraState> MTCameraState::FromText(const std::string& text, std::string* whyOut) {
  std::string why;
  auto fail = [&](std::string reason) -> std::optional<MTCameraState> {
    if (whyOut) *whyOut = std::move(reason);
    return std::nullopt;
  };
  // With exceptions off, malformed text comes back as a discarded value; valid JSON such as [1]
  // still needs the object check.
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
  MTCameraState state;
  if (!ReadVector(json, "eye", state.Eye, why) || !ReadVector(json, "centre", state.Centre, why) ||
      !ReadVector(json, "up", state.Up, why))
    return fail(why);
  auto scale = json.find("scale");
  if (scale == json.end()) return fail("no \"scale\"");
  if (!ReadNumber(*scale, state.Scale)) return fail("\"scale\" is not a finite number");
  if (state.Scale <= 0) return fail("\"scale\" is not above 0");
  auto projection = json.find("projection");
  if (projection == json.end()) return fail("no \"projection\"");
  // A projection that is not a string equals neither word and is refused below.
  if (*projection == "perspective")
    state.Projection = CameraProjection::Perspective;
  else if (*projection == "orthographic")
    state.Projection = CameraProjection::Orthographic;
  else
    return fail("\"projection\" is neither \"perspective\" nor \"orthographic\"");

  // The cross product's length is both lengths times the sine of the angle between them, so the
  // last test does not depend on size. Eye (0,0,10), centre (0,0,0) and up (0,1,0) give 10 against
  // a limit of 0.00001 and pass; up (0,0,1) gives 0 and is refused.
  const Vec sight = Minus(state.Centre, state.Eye);
  const double distance = Length(sight), upLength = Length(state.Up);
  // Both lengths are checked first, because a zero one would make the last test 0 < 0 and let the
  // camera through.
  if (distance < 1e-9) return fail("the eye is on the centre");
  if (upLength < 1e-9) return fail("\"up\" has no direction");
  // Up must leave the line of sight, or the picture has no up.
  if (Length(Cross(sight, state.Up)) < 1e-6 * distance * upLength) return fail("\"up\" lies along the line of sight");
  return state;
}

}  // namespace ModelCore
