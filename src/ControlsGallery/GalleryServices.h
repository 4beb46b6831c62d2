#pragma once

#include <memory>

namespace Korvane::Platform::UI {
class GlobalInputHooks;
class QtDispatcher;
}  // namespace Korvane::Platform::UI

namespace Korvane::ControlsGallery {

// What the application installs at its start and the controls rely on: the UI thread's dispatcher
// (a touch hold, queued work) and the keys held (Ctrl- and Shift-click). Made before the gallery,
// ended after it.
class GalleryServices {
public:
  GalleryServices();
  ~GalleryServices();
  GalleryServices(const GalleryServices&) = delete;
  GalleryServices& operator=(const GalleryServices&) = delete;

private:
  std::shared_ptr<Platform::UI::QtDispatcher> _dispatcher;
  std::unique_ptr<Platform::UI::GlobalInputHooks> _hooks;
};

}  // namespace Korvane::ControlsGallery
