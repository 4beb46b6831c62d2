/*
 * Reads both settings straight from the kernel preferences and keeps no copy of its own. The
 * setters do not write a preference; they send a command through the command store. The two
 * On…Changed handlers write the reported value and then raise the property change.
 */
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyoutViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Preferences/KernelPreferences.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

using ModelCore::CommandType;
using ModelCore::Preference;
using Preferences::KernelPreferences;

bool ConstraintSettingsFlyoutViewModel::IsAutoConstraintsOn() const {
  return KernelPreferences::IsPreferenceEnabled(Preference::AutoConstraints);
}

void ConstraintSettingsFlyoutViewModel::SetIsAutoConstraintsOn(bool value) {
  // The toggle command carries no target value, so sending it for an equal value would turn the
  // setting away from what was asked.
  if (value == IsAutoConstraintsOn()) return;
  _commandStore->PerformActionOfCommand(CommandType::CommandType_ToggleAutoConstraints);
  Analytics::AnalyticsHelper::TrackEvent(Analytics::AutoConstraintToggled(value));
}

bool ConstraintSettingsFlyoutViewModel::IsShowAllConstraintsOn() const {
  return KernelPreferences::IsPreferenceEnabled(Preference::ShowAllConstraints);
}

void ConstraintSettingsFlyoutViewModel::SetIsShowAllConstraintsOn(bool value) {
  if (value == IsShowAllConstraintsOn()) return;
  // Each value has its own command here, so the command itself names the wanted state.
  _commandStore->PerformActionOfCommand(value ? CommandType::CommandType_ShowAllConstraints
                                              : CommandType::CommandType_ShowSelectionBasedConstraints);
}

void ConstraintSettingsFlyoutViewModel::OnAutoConstraintsChanged(bool newValue) {
  // Stored before the notification, because a listener reads the value back through the getter,
  // which asks the preferences.
  KernelPreferences::SetPreference(Preference::AutoConstraints, newValue);
  OnPropertyChanged("IsAutoConstraintsOn");
}

void ConstraintSettingsFlyoutViewModel::OnShowConstraintsChanged(bool newValue) {
  KernelPreferences::SetPreference(Preference::ShowAllConstraints, newValue);
  OnPropertyChanged("IsShowAllConstraintsOn");
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
