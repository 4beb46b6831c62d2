/*
 * Checks small view models: the progress ring hands the chosen finish type to its handler, and the
 * checkbox and line hint raise change events only when a setter alters the stored value. Both
 * panels write to one list of property names, so a surplus announcement from either shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/NonModals/CheckBoxWithTextViewModel.h"
#include "AppLogic/NonModals/LineToolTipViewModel.h"
#include "AppLogic/NonModals/OnboardingProgressRingViewModel.h"
#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::NonModals {
namespace {

// The ring ends the tutorial through the component's handler with the way it ends.
TEST(OnboardingProgressRingViewModelTest, FinishPassesTheWayToTheHandler) {
  auto handler = std::make_shared<Onboarding::Testing::RecordingOnboardingHandler>();
  OnboardingProgressRingViewModel ring(handler);
  ring.Finish(ModelCore::OnboardingFinishType::Done);
  ring.Finish(ModelCore::OnboardingFinishType::Quit);
  // The handler writes the finish type as its number, 0 for Done and 2 for Quit.
  EXPECT_EQ(handler->Calls, (std::vector<std::string>{"Finish 0", "Finish 2"}));
  OnboardingProgressRingViewModel{nullptr}.Finish(ModelCore::OnboardingFinishType::Quit);  // no handler: nothing
}

// A change is announced once; the same value again announces nothing.
TEST(SmallPanelViewModelsTest, ChangesAreAnnouncedOnlyWhenTheyChangeSomething) {
  CheckBoxWithTextViewModel box;
  LineToolTipViewModel hint;
  std::vector<std::string> changes;
  std::vector<bool> checked;
  auto a = box.PropertyChanged.Subscribe([&](const std::string& name) { changes.push_back(name); });
  auto b = hint.PropertyChanged.Subscribe([&](const std::string& name) { changes.push_back(name); });
  auto c = box.IsCheckedChanged.Subscribe([&](bool value) { checked.push_back(value); });

  box.SetTitle("Copy");
  box.SetTitle("Copy");
  // A new box is already unchecked, so this must stay silent.
  box.SetIsChecked(false);  // the default
  box.SetIsChecked(true);
  box.SetIsChecked(true);
  box.SetIsChecked(false);
  hint.SetTooltipLocation({10, 20});
  hint.SetTooltipLocation({10, 20});
  // A change in one coordinate is enough to announce the location again.
  hint.SetTooltipLocation({10, 21});
  // Of two title calls one is announced, of four checkbox calls two, and of three location calls
  // two.
  EXPECT_EQ(changes, (std::vector<std::string>{"Title", "IsChecked", "IsChecked", "TooltipLocation", "TooltipLocation"}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace Korvane::NonModals
