#pragma once

namespace Korvane::Platform::AppModel {

// A point in a view's coordinates.
struct Point {
  float X = 0;
  float Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace Korvane::Platform::AppModel
