/*
 * Installs the Qt dispatcher and the key states from the input hooks for as long as the object
 * lives, and withdraws both when it ends.
 */
#include "ControlsGallery/GalleryServices.h"

#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "Core/Dispatcher.h"
#include "Platform.UI/GlobalInputHooks.h"
#include "Platform.UI/QtDispatcher.h"

namespace Korvane::ControlsGallery {

GalleryServices::GalleryServices()
    : _dispatcher(std::make_shared<Platform::UI::QtDispatcher>()),
      _hooks(std::make_unique<Platform::UI::GlobalInputHooks>()) {
  Dispatcher::SetCurrent(_dispatcher);
  UI::Controls::KeyboardHelper::SetKeyStateSource(_hooks->KeyStates());
}

GalleryServices::~GalleryServices() {
  // Withdrawn here, while _hooks, which supplied the key states, still exists.
  UI::Controls::KeyboardHelper::SetKeyStateSource(nullptr);
  if (Dispatcher::Current() == _dispatcher) Dispatcher::SetCurrent(nullptr);
}

}  // namespace Korvane::ControlsGallery
