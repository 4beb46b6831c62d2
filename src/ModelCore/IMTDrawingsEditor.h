#pragma once

#include <cstdint>
#include <vector>

namespace ModelCore {

// The component's editor of the open drawing.
class IMTDrawingsEditor {
public:
  virtual ~IMTDrawingsEditor() = default;
  // Places the picture on the open drawing at once: RGBA, 8 bits each, width × height × 4 bytes.
  virtual void AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) = 0;
};

}  // namespace ModelCore
