#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "Platform.UI/ContentDialog.h"

namespace Korvane::ControlsGallery {

// A dialog the gallery can open, with sample inputs.
struct GalleryDialog {
  QString name;
  std::function<std::shared_ptr<Platform::UI::ContentDialog>()> make;
};

// Every dialog of UI.Controls, and the first-run dialog on the pages it opens on.
const std::vector<GalleryDialog>& GalleryDialogs();

}  // namespace Korvane::ControlsGallery
