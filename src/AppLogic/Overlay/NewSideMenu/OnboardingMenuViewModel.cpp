/*
 * Builds the tutorial's menu items once and then shows chosen sets of them. Each item's Click
 * forwards to the onboarding actions object, the Show methods replace the menu's sections with the
 * items for one stage, and UpdateToggleState marks the sketch tool that matches the given pen.
 * Since the items are kept in _items and reused, their labels, click handlers and toggle states
 * carry over from one set to the next.
 */
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuViewModel.h"

#include <functional>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using Foundation::UIAutomationTestId;
using ModelCore::Localization;
using ModelCore::SketchPen;
using Button = OnboardingSketchMenuButtons;

OnboardingMenuViewModel::OnboardingMenuViewModel(std::weak_ptr<IOnboardingMenuActions> onboardingViewModel)
    : _onboardingViewModel(std::move(onboardingViewModel)) {
  // Items are shared with the sections and may outlive this menu; the token tells a late tap that
  // the menu is gone.
  std::weak_ptr<bool> alive = _alive;
  // Taps reach the tutorial while this menu and the tutorial both live.
  auto tap = [this, alive](std::function<void(IOnboardingMenuActions&)> action) {
    // Everything is captured by value, because the constructor's locals are gone by the time of a
    // tap. The token is tested before _onboardingViewModel is read, since that read goes through
    // this.
    return [this, alive, action = std::move(action)](SideMenuItemDescriptor&) {
      if (!alive.lock()) return;
      if (auto onboarding = _onboardingViewModel.lock()) action(*onboarding);
    };
  };
  // Labels are looked up once, at construction; showing a set again doesn't look them up anew.
  auto item = [](const char* labelKey, const char* imageKey, EnumImageType imageType,
                 std::optional<UIAutomationTestId> automationId, SideMenuItemRole role) {
    auto made = std::make_shared<SideMenuItemDescriptor>(true);
    made->SetLabel(Localization::LocalizedString(labelKey));
    made->SetImageConfiguration(ThemedImageConfiguration(imageKey, imageType));
    made->SetAutomationID(automationId);
    made->SetRole(role);
    return made;
  };
  // Wraps tap for the four sketch tools. A tap only reports which button was chosen; the toggle
  // state is set separately, by UpdateToggleState.
  auto pen = [tap](Button button) {
    return tap([button](IOnboardingMenuActions& onboarding) { onboarding.OnSketchMenuButtonSelected(button); });
  };
  const auto none = std::nullopt;
  const auto plain = SideMenuItemRole::Default;
  _items.sketch = item("Menubar.sketch", "mainMenu_PenButton", EnumImageType::DarkLight, none, plain);
  // Sketch and visualization make the same call with no argument, so the call doesn't say which of
  // the two was tapped.
  _items.sketch->Click = tap([](IOnboardingMenuActions& onboarding) { onboarding.OnMainMenuButtonSelected(); });
  _items.visualization = item("Tools.Visualization.Name.noun", "toolsMenu_visualization", EnumImageType::DarkLight,
                              UIAutomationTestId::MainMenu_VisualizationButton, plain);
  _items.visualization->Click = tap([](IOnboardingMenuActions& onboarding) { onboarding.OnMainMenuButtonSelected(); });
  _items.line = item("Menubar.Sketch.line", "sketchMenu_line_mouse", EnumImageType::AccentBase, none, plain);
  _items.line->Click = pen(Button::Line);
  _items.arc = item("Menubar.Sketch.arc", "sketchMenu_arc3Point", EnumImageType::AccentBase, none, plain);
  _items.arc->Click = pen(Button::Arc);
  _items.circle = item("Menubar.Sketch.circle", "sketchMenu_circle", EnumImageType::AccentBase, none, plain);
  _items.circle->Click = pen(Button::Circle);
  _items.rectangle = item("Menubar.Sketch.rectangle", "sketchMenu_rectangleCenter", EnumImageType::AccentBase, none, plain);
  _items.rectangle->Click = pen(Button::Rectangle);
  _items.continueStep = item("General.continue", "confirmMenu_nextButton", EnumImageType::NoTheming,
                             UIAutomationTestId::Onboarding_ContinueButton, SideMenuItemRole::Continue);
  _items.continueStep->Click = tap([](IOnboardingMenuActions& onboarding) { onboarding.ShowNextStep(); });
  _items.redo = item("General.redo", "confirmMenu_resetButton", EnumImageType::NoTheming, none, plain);
  _items.redo->Click = tap([](IOnboardingMenuActions& onboarding) { onboarding.ResetCurrentStep(); });
  // Retry and redo reset the current step alike; they differ in label and in retry's automation
  // id.
  _items.retry = item("Overlay.ConfirmMenu.retry", "confirmMenu_resetButton", EnumImageType::NoTheming,
                      UIAutomationTestId::Onboarding_RetryButton, plain);
  _items.retry->Click = tap([](IOnboardingMenuActions& onboarding) { onboarding.ResetCurrentStep(); });
  _items.skip = item("Overlay.ConfirmMenu.skip", "confirmMenu_skipButton", EnumImageType::NoTheming, none, plain);
  _items.skip->Click = tap([](IOnboardingMenuActions& onboarding) { onboarding.SkipCurrentStep(); });
}

void OnboardingMenuViewModel::Show(
    std::initializer_list<std::initializer_list<std::shared_ptr<SideMenuItemDescriptor>>> sections) {
  // Clearing first makes each call a replacement, not an addition. Only the list is emptied;
  // _items still owns the descriptors.
  Sections().Clear();
  for (const auto& items : sections) {
    auto section = std::make_shared<SideMenuSectionDescriptor>();
    for (const auto& item : items) section->Items()->Append(item);
    Sections().Append(std::move(section));
  }
}

void OnboardingMenuViewModel::ShowSketchTools() {
  // Each inner list becomes one section, so this gives two: four tools, then retry on its own.
  Show({{_items.line, _items.arc, _items.rectangle, _items.circle}, {_items.retry}});
}
void OnboardingMenuViewModel::ShowSketchButton() { Show({{_items.sketch}}); }
void OnboardingMenuViewModel::ShowVisualizationButton() { Show({{_items.visualization}}); }
void OnboardingMenuViewModel::ShowSkipButton() { Show({{_items.skip}}); }
void OnboardingMenuViewModel::ShowRetryButton() { Show({{_items.retry}}); }
void OnboardingMenuViewModel::ShowCompletedButtons() { Show({{_items.continueStep}, {_items.redo}}); }

// An empty pen compares unequal to each value, so all four tools go off. CirclePen toggles circle
// alone, while four different rectangle pens share the one rectangle item.
void OnboardingMenuViewModel::UpdateToggleState(std::optional<SketchPen> pen) {
  _items.arc->SetIsToggled(pen == SketchPen::ArcThreePointsPen);
  _items.line->SetIsToggled(pen == SketchPen::CurveLinePen);
  _items.circle->SetIsToggled(pen == SketchPen::CirclePen);
  _items.rectangle->SetIsToggled(pen == SketchPen::RectangleCenterPen || pen == SketchPen::RectangleDiagonalPen ||
                                 pen == SketchPen::RectangleThreePointsDirectPen ||
                                 pen == SketchPen::RectangleThreePointsFittingPen);
}

}  // namespace Korvane::Overlay::NewSideMenu
