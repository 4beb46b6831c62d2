/*
 * Builds six fixed items, each in a section of its own, and shows the sections whose action flags
 * the tool offers. Done, Next, Cancel and Delete report their tag through ButtonClicked, while the
 * options and switch items open flyouts instead. The switch state lives in both the flyout and the
 * item, and SetSwitchState keeps the two in step. The items are made once in the constructor, so
 * labels and images set from outside survive a change of the offered actions.
 */
#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"

#include <array>
#include <utility>

#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using Foundation::UIAutomationTestId;
using ModelCore::Localization;
using Action = ModelCore::ModalToolActionFlags;

namespace {

// One item per section lets an action be shown or left out as a whole section, and lets
// OnItemTapped read the item at index 0.
std::shared_ptr<SideMenuSectionDescriptor> SectionOf(std::shared_ptr<SideMenuItemDescriptor> item) {
  auto section = std::make_shared<SideMenuSectionDescriptor>();
  section->Items()->Append(std::move(item));
  return section;
}

std::shared_ptr<SideMenuItemDescriptor> Item(const char* labelKey, const char* imageKey, SideMenuItemRole role,
                                             std::optional<UIAutomationTestId> automationId, Action tag) {
  auto item = std::make_shared<SideMenuItemDescriptor>(true);
  // The options and switch items pass no key and start without a label; the owner sets it later
  // through SetOptionsLabel and SetSwitchLabel.
  if (labelKey) item->SetLabel(Localization::LocalizedString(labelKey));
  item->SetImageConfiguration(ThemedImageConfiguration(imageKey, EnumImageType::NoTheming));
  item->SetRole(role);
  item->SetAutomationID(automationId);
  item->SetTag(tag);
  return item;
}

}  // namespace

ConfirmSideMenuViewModel::ConfirmSideMenuViewModel() {
  // The callbacks capture a weak pointer to the flag next to the raw this, and have to lock it
  // before they touch any member.
  std::weak_ptr<bool> alive = _alive;
  auto onClick = [this, alive](SideMenuItemDescriptor& item) {
    if (alive.lock()) OnClick(item);
  };

  auto done = Item("General.done", "confirmMenu_doneButton", SideMenuItemRole::Done,
                   UIAutomationTestId::ConfirmMenu_DoneButton, Action::Done);
  done->Click = onClick;
  auto next = Item("General.next", "confirmMenu_nextButton", SideMenuItemRole::Continue,
                   UIAutomationTestId::ConfirmMenu_NextButton, Action::Next);
  next->Click = onClick;
  _options = Item(nullptr, "confirmMenu_options", SideMenuItemRole::Default, std::nullopt, Action::SelectMode);
  _options->Click = [this, alive](SideMenuItemDescriptor& item) {
    if (!alive.lock() || !_createOptionsFlyout) return;
    // The factory may return null, in which case the tap opens nothing.
    if (auto flyout = _createOptionsFlyout()) item.ShowFlyout(flyout);
  };
  _switch = Item(nullptr, "confirmMenu_options", SideMenuItemRole::Default, std::nullopt, Action::Switch);
  // Reads _switchFlyout at the time of the tap, so it does not matter that the flyout is created
  // further down.
  _switch->Click = [this, alive](SideMenuItemDescriptor& item) {
    if (alive.lock()) item.ShowFlyout(_switchFlyout);
  };
  auto cancel = Item("General.cancel", "confirmMenu_cancelButton", SideMenuItemRole::Cancel,
                     UIAutomationTestId::ConfirmMenu_CancelButton, Action::Cancel);
  cancel->Click = onClick;
  auto remove = Item("General.delete", "sideMenu_delete", SideMenuItemRole::Default,
                     UIAutomationTestId::ConfirmMenu_DeleteButton, Action::Delete);
  remove->Click = onClick;

  _doneSection = SectionOf(done);
  _nextSection = SectionOf(next);
  _optionsSection = SectionOf(_options);
  _switchSection = SectionOf(_switch);
  _cancelSection = SectionOf(cancel);
  _deleteSection = SectionOf(remove);

  _switchFlyout = std::make_shared<Flyouts::ToggleSideMenuFlyoutViewModel>([this, alive] {
    if (alive.lock()) OnSwitchToggle();
  });
}

ConfirmSideMenuViewModel::~ConfirmSideMenuViewModel() = default;

// The item must be set before the secondary text is updated, because that text is read from the
// item's toggled state.
void ConfirmSideMenuViewModel::SetSwitchState(bool value) {
  _switchFlyout->SetIsToggled(value);
  _switch->SetIsToggled(value);
  UpdateSwitchSecondaryText();
}

void ConfirmSideMenuViewModel::SetSwitchText(Helpers::ConfirmMenuSwitchText value) {
  _switchText = std::move(value);
  _switchFlyout->SetTextOn(_switchText.TextOn);
  _switchFlyout->SetTextOff(_switchText.TextOff);
}

void ConfirmSideMenuViewModel::SetAvailableActions(ModelCore::ModalToolActionFlags value) {
  _availableActions = value;
  UpdateModalToolActions(value);
}

void ConfirmSideMenuViewModel::OnClick(SideMenuItemDescriptor& item) {
  // An item without a tag, or with a tag of another type, raises nothing.
  if (!item.Tag()) return;
  if (auto action = item.Tag()->As<Action>()) ButtonClicked.Raise(*action);
}

void ConfirmSideMenuViewModel::OnItemTapped(ModalToolAction action) {
  // Searches the six sections held in the fields, not Sections(), so an item is found whether or
  // not it is currently shown.
  for (const auto* section : {&_doneSection, &_nextSection, &_optionsSection, &_switchSection, &_cancelSection, &_deleteSection}) {
    const auto& item = (*section)->Items()->GetAt(0);
    if (item->Tag() == Foundation::BoxedEnum(action)) return item->OnClick();
  }
}

// The flyout already holds the new value here. It is copied to the item before the event is
// raised, so listeners see SwitchState and the secondary text up to date.
void ConfirmSideMenuViewModel::OnSwitchToggle() {
  bool toggled = _switchFlyout->IsToggled();
  SetSwitchState(toggled);
  SwitchToggled.Raise(toggled);
}

void ConfirmSideMenuViewModel::UpdateModalToolActions(ModelCore::ModalToolActionFlags flags) {
  // _flags starts as None and Sections() starts empty, so a first call with None is rightly
  // skipped.
  if (flags == _flags) return;
  _flags = flags;
  auto& sections = Sections();
  sections.Clear();
  const std::array<std::pair<const std::shared_ptr<SideMenuSectionDescriptor>*, Action>, 6> shown{{
      {&_doneSection, Action::Done},
      {&_nextSection, Action::Next},
      {&_optionsSection, Action::SelectMode},
      {&_switchSection, Action::Switch},
      {&_cancelSection, Action::Cancel},
      {&_deleteSection, Action::Delete},
  }};
  // The order comes from the table, not from the flags: Done together with Cancel gives the Done
  // section, then the Cancel section, and leaves out the four others.
  for (const auto& [section, action] : shown) {
    if ((flags & action) == action) sections.Append(*section);
  }
}

void ConfirmSideMenuViewModel::UpdateSwitchSecondaryText() {
  // Uses the general on and off texts; the texts given to SetSwitchText go to the flyout only.
  _switch->SetSecondaryText(Localization::LocalizedString(_switch->IsToggled() ? "Tools.Switch.on" : "Tools.Switch.off"));
}

}  // namespace Korvane::Overlay::NewSideMenu
