#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"
#include "AppLogic/Overlay/OverlayUIConfiguration.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"

namespace Korvane::Overlay {

// What a mode or a tool supplies to the overlay. An empty answer supplies nothing for that slot,
// and the overlay asks its next provider.
class IOverlayUIProvider {
public:
  virtual ~IOverlayUIProvider() = default;

  // Any answer below may have changed.
  Event<> UIConfigurationChanged;

  // None: no opinion.
  virtual std::optional<bool> AllowsOrientationCube() const = 0;
  virtual std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const = 0;
  virtual std::shared_ptr<SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const = 0;
  virtual std::shared_ptr<SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const = 0;
  virtual std::optional<OverlayUIConfiguration> UIConfiguration() const = 0;
  virtual std::shared_ptr<InfoBubble::InstructionBubbleData> InstructionBubble() const = 0;
  virtual std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const = 0;
  virtual std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const = 0;
  virtual std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const = 0;
  virtual std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const = 0;
  virtual std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const = 0;
};

}  // namespace Korvane::Overlay
