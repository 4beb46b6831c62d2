#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/Preference.h"

namespace Korvane::Overlay::NewSideMenu {

// The menu bar's drop-downs, which the side menu's flyouts show too.

// The six snapping switches. It keeps no copy: each read goes to the kernel preferences, a change
// sends the switch's toggle command only when it differs, and the component's report of the
// change refreshes the views. Subscriptions nest: each SubscribeToEvents needs its own
// UnsubscribeFromEvents, so an owner that subscribes once for its life stays subscribed while
// views come and go.
class SnappingSideMenuFlyoutViewModel : public Foundation::BindableBase, public IPopoverViewModel {
public:
  SnappingSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                  std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
      : _modelEditor(std::move(modelEditor)), _commandStore(std::move(commandStore)) {}

  bool SnapToGrid() const;
  void SetSnapToGrid(bool value);
  bool SnapToSketchGuidelines() const;
  void SetSnapToSketchGuidelines(bool value);
  bool SnapToSketchGuidepoints() const;
  void SetSnapToSketchGuidepoints(bool value);
  bool SnapTo3dGuidepoints() const;
  void SetSnapTo3dGuidepoints(bool value);
  // Off whenever both guidepoint snappings are off, whatever the stored show setting.
  bool ShowGuidepoints() const;
  void SetShowGuidepoints(bool value);
  bool ShowSnappingHints() const;
  void SetShowSnappingHints(bool value);
  // One of the four snap-to settings is on; the show settings do not count.
  bool IsAnySnappingEnabled() const;
  bool ShowGuidepointsEnabled() const;

  void SubscribeToEvents();
  void UnsubscribeFromEvents();

private:
  void SetSwitch(ModelCore::Preference preference, bool current, bool value);
  void OnKernelPreferenceChanged(ModelCore::Preference preference);
  void UpdateShowGuidepointsView();

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  int _subscribers = 0;
  Subscription _kernelPreferenceChanged;
};

class UnitsSideMenuFlyoutViewModel : public IPopoverViewModel {
public:
  explicit UnitsSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
      : _modelEditor(std::move(modelEditor)) {}

private:
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
};

class ViewsSideMenuFlyoutViewModel : public IPopoverViewModel {
public:
  ViewsSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                               std::shared_ptr<ModelCore::IMTCommandStore> commandStore, bool isInVisualization)
      : _modelEditor(std::move(modelEditor)), _commandStore(std::move(commandStore)),
        _isInVisualization(isInVisualization) {}

  bool IsInVisualization() const { return _isInVisualization; }

private:
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  bool _isInVisualization;
};

}  // namespace Korvane::Overlay::NewSideMenu
