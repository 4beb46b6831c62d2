#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/Preference.h"
#include "ModelCore/Units.h"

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

// The units of the open design, its imperial and angle notations and the grid lock, mirrored
// from the model editor: a choice is written back, the editor's reports are followed while a view
// is shown, and each subscription first catches up on what changed meanwhile. The imperial
// entries name the notations of the chosen imperial unit; a metric unit leaves them as they are.
class UnitsSideMenuFlyoutViewModel : public Foundation::BindableBase, public IPopoverViewModel {
public:
  // One entry of a list, shown by its name.
  template <typename T>
  class FormatListItem : public Foundation::BindableBase {
  public:
    FormatListItem(T format, std::string name) {
      SetFormat(format);
      SetName(std::move(name));
    }
    T Format() const { return _format; }
    void SetFormat(T value) { SetProperty(_format, value, "Format"); }
    const std::string& Name() const { return _name; }
    void SetName(std::string value) { SetProperty(_name, std::move(value), "Name"); }
    const std::string& ToString() const { return _name; }

  private:
    T _format{};
    std::string _name;
  };
  using UnitListItem = FormatListItem<ModelCore::Unit>;
  using ImperialFormatTypeListItem = FormatListItem<ModelCore::ImperialFormatType>;
  using DegreeFormatListItem = FormatListItem<ModelCore::DegreeFormatType>;

  explicit UnitsSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  ~UnitsSideMenuFlyoutViewModel() override;

  // Raised when the user's choice changed the unit (not for the editor's reports).
  Event<> UnitFormatChanged;

  bool IsGridLocked() const { return _isGridLockEnabled; }
  // A change flips the editor's lock; its report confirms it.
  void SetIsGridLocked(bool value);
  // Throws std::logic_error for a unit outside the five: the editor keeps only those.
  bool IsImperialUnit() const;
  std::shared_ptr<UnitListItem> SelectedUnit() const;
  void SetSelectedUnit(const std::shared_ptr<UnitListItem>& value);
  std::shared_ptr<ImperialFormatTypeListItem> SelectedImperialFormat() const;
  void SetSelectedImperialFormat(const std::shared_ptr<ImperialFormatTypeListItem>& value);
  std::shared_ptr<DegreeFormatListItem> SelectedDegreeFormat() const;
  void SetSelectedDegreeFormat(const std::shared_ptr<DegreeFormatListItem>& value);
  const std::optional<std::string>& GridLockText() const { return _gridLockText; }
  void SetGridLockText(std::optional<std::string> value) { SetProperty(_gridLockText, std::move(value), "GridLockText"); }
  const std::vector<std::shared_ptr<UnitListItem>>& UnitList() const { return _unitList; }
  const std::vector<std::shared_ptr<ImperialFormatTypeListItem>>& ImperialFormatList() const { return _imperialFormatList; }
  const std::vector<std::shared_ptr<DegreeFormatListItem>>& DegreeFormatList() const { return _degreeFormatList; }
  ModelCore::Unit CurrentUnit() const { return _workspaceUnit; }
  void SetCurrentUnit(ModelCore::Unit value);
  ModelCore::DegreeFormatType DegreeFormat() const { return _degreeFormat; }
  void SetDegreeFormat(ModelCore::DegreeFormatType value);
  ModelCore::ImperialFormatType ImperialFormat() const { return _imperialFormat; }
  void SetImperialFormat(ModelCore::ImperialFormatType value);

  // A view calls these when it is shown and hidden; they nest like the snapping flyout's.
  void SubscribeToEvents();
  void UnsubscribeFromEvents();

private:
  void UpdateImperialFormat();
  void OnWorkspaceUnitChanged(ModelCore::Unit unit);
  void OnImperialFormatChanged(ModelCore::ImperialFormatType imperialFormat);
  void OnDegreeFormatChanged(ModelCore::DegreeFormatType degreeFormat);
  void OnGridScaleChanged(const std::string& gridScaleText);
  void OnGridLockChanged(bool isLocked);

  std::vector<std::shared_ptr<UnitListItem>> _unitList;
  std::vector<std::shared_ptr<ImperialFormatTypeListItem>> _imperialFormatList;
  std::vector<std::shared_ptr<DegreeFormatListItem>> _degreeFormatList;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  bool _isGridLockEnabled = false;
  ModelCore::Unit _workspaceUnit = ModelCore::Unit::Millimeter;
  ModelCore::DegreeFormatType _degreeFormat = ModelCore::DegreeFormatType::Decimal;
  ModelCore::ImperialFormatType _imperialFormat = ModelCore::ImperialFormatType::Fractional;
  std::optional<std::string> _gridLockText;
  int _subscribers = 0;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Overlay::NewSideMenu
