#pragma once

#include <filesystem>
#include <optional>

#include "Core/Task.h"
#include "Platform/AppModel/BitmapSize.h"

namespace ModelCore {

// A picture the render panel made of the open design.
class IMTSnapshot {
public:
  virtual ~IMTSnapshot() = default;
  virtual bool IsEmpty() const = 0;
  // Writes the picture in the format the file's extension names, scaled to `size` when given.
  virtual Korvane::Task<void> SaveToFileAsync(std::filesystem::path destinationFile,
                                              std::optional<Korvane::Platform::AppModel::BitmapSize> size) = 0;
};

}  // namespace ModelCore
