#pragma once

#include <memory>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/Overlay/IOverlayBase.h"
#include "AppLogic/Overlay/IPopOverManager.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/OverlayUIConfiguration.h"
#include "Core/Event.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/SideMenuLabelVisibilityMode.h"

namespace Korvane::Overlay {

// The modelling overlay. This starting form holds the overlay chrome (all of it), the properties
// sidebar and the view switches it is told about; composing side menus,
// sidebars and bubbles from the content providers comes with the overlay view model itself.
class OverlayViewModel : public IOverlayBase {
public:
  OverlayViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app, std::weak_ptr<IPopOverManager> popOverManager,
                   std::weak_ptr<Layout::INonModalManager> nonModalManager,
                   std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                   std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                   std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
                   std::shared_ptr<InfoBubble::InfoBubbleViewModel> infoBubbleViewModel = nullptr)
      : _app(std::move(app)),
        _popOverManager(std::move(popOverManager)),
        _nonModalManager(std::move(nonModalManager)),
        _dialogManager(std::move(dialogManager)),
        _commandStore(std::move(commandStore)),
        _onboardingHandler(std::move(onboardingHandler)),
        _infoBubbleViewModel(std::move(infoBubbleViewModel)) {}

  // The bubble panel is a floating panel of the editor while modelling is active.
  void Reset() override {
    if (auto manager = _nonModalManager.lock(); manager && _infoBubbleViewModel) manager->Hide(_infoBubbleViewModel);
    _isActive = false;
  }
  void Init() override {
    if (_isActive) return;
    _isActive = true;
    if (auto manager = _nonModalManager.lock(); manager && _infoBubbleViewModel) manager->Show(_infoBubbleViewModel);
  }
  bool IsActive() const { return _isActive; }
  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }

  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarVM() const override { return _propertiesSidebarVM; }
  void SetPropertiesSidebarVM(std::shared_ptr<Layout::ISidebarViewModel> value) {
    SetProperty(_propertiesSidebarVM, std::move(value), "PropertiesSidebarVM");
  }

  // The editor's bubble queue.
  const std::shared_ptr<InfoBubble::InfoBubbleViewModel>& InfoBubbleViewModel() const { return _infoBubbleViewModel; }

  // The editor page's services, which the tool controllers use too.
  std::shared_ptr<IPopOverManager> PopOverManager() const { return _popOverManager.lock(); }
  std::shared_ptr<Layout::INonModalManager> NonModalManager() const { return _nonModalManager.lock(); }
  std::shared_ptr<Dialogs::IDialogManager> DialogManager() const { return _dialogManager.lock(); }

  OverlayUIConfiguration UIConfiguration() const { return _uiConfiguration; }
  void SetUIConfiguration(OverlayUIConfiguration value) {
    if (value == _uiConfiguration) return;
    _uiConfiguration = value;
    UIConfigurationChanged.Raise();
  }

  ModelCore::SideMenuLabelVisibilityMode SideMenuLabelVisibility() const { return _sideMenuLabelVisibility; }
  void SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode value) {
    SetProperty(_sideMenuLabelVisibility, value, "SideMenuLabelVisibility");
  }
  bool IsNewSideMenuVisible() const { return _isNewSideMenuVisible; }
  void SetIsNewSideMenuVisible(bool value) { SetProperty(_isNewSideMenuVisible, value, "IsNewSideMenuVisible"); }

  void HandleIsSectionViewEnabledChanged(bool isEnabled) { _isSectionViewEnabled = isEnabled; }
  void HandleCurvatureVisualizationChanged(bool isEnabled, bool isHorizontal) {
    _isZebraEnabled = isEnabled;
    _isZebraHorizontal = isHorizontal;
  }
  bool IsSectionViewEnabled() const { return _isSectionViewEnabled; }
  bool IsZebraEnabled() const { return _isZebraEnabled; }
  bool IsZebraHorizontal() const { return _isZebraHorizontal; }

  // Any of the overlay's answers may have changed.
  Event<> UIConfigurationChanged;

private:
  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::weak_ptr<IPopOverManager> _popOverManager;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> _infoBubbleViewModel;
  std::shared_ptr<Layout::ISidebarViewModel> _propertiesSidebarVM;
  OverlayUIConfiguration _uiConfiguration = OverlayUIConfiguration::AllVisible;
  ModelCore::SideMenuLabelVisibilityMode _sideMenuLabelVisibility = ModelCore::SideMenuLabelVisibilityMode::Always;
  bool _isNewSideMenuVisible = false;
  bool _isActive = false;
  bool _isSectionViewEnabled = false;
  bool _isZebraEnabled = false;
  bool _isZebraHorizontal = false;
};

}  // namespace Korvane::Overlay
