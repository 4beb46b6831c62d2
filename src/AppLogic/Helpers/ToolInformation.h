#pragma once

#include <optional>
#include <string>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"

namespace Korvane::Helpers {

// The description of a classic-menu tool: its label and its icon. The side menu fills it from the
// component's command store.
class ToolInformation {
public:
  ToolInformation(std::optional<std::string> text, std::optional<Foundation::ThemedImageConfiguration> image)
      : _text(std::move(text)), _image(std::move(image)) {}
  virtual ~ToolInformation() = default;

  // None shows as empty.
  const std::optional<std::string>& Text() const { return _text; }
  virtual std::optional<Foundation::ThemedImageConfiguration> GetImageConfig() const { return _image; }

private:
  std::optional<std::string> _text;
  std::optional<Foundation::ThemedImageConfiguration> _image;
};

}  // namespace Korvane::Helpers
