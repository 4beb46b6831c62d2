/*
 * Puts a tutorial view model on top of a working overlay and tool handler, with recording fakes at
 * the outer edges. Calls that leave the view model end up as strings or numbers in the fakes'
 * lists; tests compare those lists whole, so order and surplus calls both count. One TutorialPage
 * object acts as page, panel manager and dialog manager, and its bubble list is the one the
 * tutorial writes to. SetUp first puts in the preferences, then builds the overlay, on which both
 * the tool handler and the view model rest. Two functions flatten bubbles and side menu into text
 * for comparing.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppLogic/Onboarding/OnboardingViewModel.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuHeaderViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/DefaultToolController.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/RecordingDialogs.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::Onboarding::Testing {

// The component's tutorial handler, writing down what it is asked.
class RecordingOnboardingHandler : public ModelCore::IMTOnboardingHandler {
public:
  // Stays false even after Init and Play, so code asking the handler sees no running tutorial; the
  // tests read the activity from the view model and the overlay instead.
  bool IsShowingOnboarding() const override { return false; }
  void SetOverlayOnboardingControllerDelegate(ModelCore::IMTOverlayOnboardingControllerDelegate* delegate) override {
    // The pointer is borrowed, and setting it leaves no entry in Calls, so a test checks it by
    // comparing Delegate with its view model.
    Delegate = delegate;
  }
  ModelCore::IMTOverlayOnboardingControllerDelegate* OverlayOnboardingControllerDelegate() const override { return Delegate; }
  void Init(ModelCore::OnboardingTypeEnum type, ModelCore::ModelingSetupEnum setup, bool skip) override {
    // Enumerators are written as their numbers and the flag as a trailing word: type 1 with setup
    // 3 and skip set gives "Init 1 3 skip", without the flag "Init 1 3".
    Calls.push_back("Init " + std::to_string(static_cast<int>(type)) + " " + std::to_string(static_cast<int>(setup)) +
                    (skip ? " skip" : ""));
  }
  void Play() override { Calls.push_back("Play"); }
  void Deinit() override { Calls.push_back("Deinit"); }
  void ShowNextStep() override { Calls.push_back("ShowNextStep"); }
  void SkipCurrentStep() override { Calls.push_back("SkipCurrentStep"); }
  void ResetCurrentStep() override { Calls.push_back("ResetCurrentStep"); }
  void Finish(ModelCore::OnboardingFinishType type) override {
    // The request is only noted and the delegate is not called back. A test that wants the
    // tutorial to end calls OnboardingFinished on the view model itself.
    Calls.push_back("Finish " + std::to_string(static_cast<int>(type)));
  }
  void SetupForVideo() override { Calls.push_back("SetupForVideo"); }

  ModelCore::IMTOverlayOnboardingControllerDelegate* Delegate = nullptr;
  std::vector<std::string> Calls;
};

// The tools of the component, writing down the default tool's starts.
class DefaultToolRecordingTools : public Korvane::Testing::FakeToolsController {
public:
  void BeginDefaultTool(std::optional<ModelCore::SketchPen> pen) override {
    // Calls is inherited, so these starts share one list with anything the base class writes
    // there. The pen appears as its number, CurveLinePen as 4, and a missing pen as "none".
    Calls.push_back("BeginDefaultTool " + (pen ? std::to_string(static_cast<int>(*pen)) : std::string("none")));
  }
};

// The component's default tool, writing down its pen switches.
class RecordingDefaultTool : public ModelCore::IMTDefaultToolController {
public:
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)>) override {}
  void FinishEditing() override {}
  void SwitchPenTo(std::optional<ModelCore::SketchPen> pen) override {
    Calls.push_back("SwitchPenTo " + (pen ? std::to_string(static_cast<int>(*pen)) : std::string("none")));
  }
  // Kept in the same list as the pen switches, so a test that compares the whole list also notices
  // a sketch being stopped along the way.
  void StopSketching() override { Calls.push_back("StopSketching"); }
  void CancelSketchingIfInProgress() override {}
  void DeleteSelectedConstraints() override {}
  void DeleteSelectedEntities() override {}
  void UpdateWithEmptySelection(bool) override {}
  ModelCore::ConstraintTypeFlags CurrentConstraints() const override { return {}; }
  ModelCore::SketchPlaneActionTypeFlags CurrentActions() const override { return {}; }
  std::vector<std::string> Calls;
};

// The onboarding flow, writing down the tutorials recorded as done.
class RecordingFlow : public IOnboardingFlowService {
public:
  void Initialize() override {}
  // The flow offers no step of its own and reports onboarding as completed, which leaves it to the
  // tests to start a tutorial directly.
  std::optional<OnboardingFlowStep> NextStep(OnboardingFlowStepSource) override { return std::nullopt; }
  bool HasCompletedOnboarding() override { return true; }
  // Repeated completions are kept, so a tutorial recorded twice shows up as two equal numbers.
  void CompleteTutorial(ModelCore::ModelingSetupEnum setup) override { Completed.push_back(static_cast<int>(setup)); }
  void CompleteWorkSurvey(std::optional<Account::SurveyAppUsageAnswers>, std::optional<Account::SurveyWork3DUsageAnswers>,
                          std::optional<Account::SurveyCompanyScopeAnswers>) override {}
  void CompleteGetStartedDialog() override {}
  std::vector<int> Completed;
};

// The editor page as the overlay and the tutorial see it: its floating panels and dialogs.
class TutorialPage : public Overlay::IOverlayEditorPage, public Layout::INonModalManager, public Dialogs::IDialogManager {
public:
  ModelCore::EditorType ActiveEditor() const override { return ModelCore::EditorType::Model; }
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return Bubbles; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return nullptr; }
  // Gives null until Make has set the pointer, and again once the view model is destroyed.
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return Tutorial.lock(); }
  bool IsZebraTurnedOn() const override { return false; }
  bool IsZebraDirectionHorizontal() const override { return false; }
  void SetUIAvailabilityForAreaSelection(bool) override {}
  void CloseCurrentPopover() override {}

  void Show(std::shared_ptr<Layout::INonModalViewModel> panel, std::optional<Platform::AppModel::Point>) override {
    // A panel shown twice gets two entries; the requested position is ignored.
    Shown.push_back(panel);
  }
  // Drops every entry with this pointer, so one Hide undoes repeated Shows, and hiding a panel
  // that is not listed changes nothing.
  void Hide(const std::shared_ptr<Layout::INonModalViewModel>& panel) override { std::erase(Shown, panel); }
  bool IsShown(const std::shared_ptr<Layout::INonModalViewModel>& panel) const override {
    return std::find(Shown.begin(), Shown.end(), panel) != Shown.end();
  }
  // Show and Hide change the list without raising this event, so a subscriber is not told of them;
  // tests ask IsShown.
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() override { return _changed; }
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> dialog) override { Dialogs.push_back(std::move(dialog)); }

  // Has to stay declared before Bubbles: members are initialised in declaration order, and the
  // initialiser of Bubbles reads this pointer.
  std::shared_ptr<ManualDispatcher> Dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> Bubbles =
      std::make_shared<Overlay::InfoBubble::InfoBubbleViewModel>(Dispatcher);
  // Weak, so the page does not keep the previous view model alive when Make puts in the next one.
  std::weak_ptr<OnboardingViewModel> Tutorial;
  std::vector<std::shared_ptr<Layout::INonModalViewModel>> Shown;
  std::vector<std::shared_ptr<Dialogs::IDialogViewModel>> Dialogs;

private:
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&> _changed;
};

// "Onboarding:text" and "Alert:text" for the shown bubbles, in order.
inline std::string DescribeBubbles(const Overlay::InfoBubble::InfoBubbleViewModel& bubbles) {
  std::string shown;
  for (const auto& bubble : bubbles.InfoBubbleData()) {
    if (!shown.empty()) shown += ", ";
    shown += bubble->Type() == Overlay::InfoBubble::InfoBubbleType::Onboarding ? "Onboarding"
             : bubble->Type() == Overlay::InfoBubble::InfoBubbleType::Alert    ? "Alert"
                                                                                 : "other";
    // Only bubbles that carry a message get the colon and text; others are given by their type
    // word alone. A task and a failure together read "Onboarding:Draw, Alert:No".
    if (auto message = std::dynamic_pointer_cast<Overlay::InfoBubble::MessageBubbleData>(bubble))
      shown += ":" + message->Message();
  }
  return shown;
}

// The onboarding menu's items by name per section, sections parted by " | ".
inline std::string DescribeMenu(const Overlay::NewSideMenu::OnboardingMenuViewModel& menu) {
  const auto& items = menu.MenuItems();
  // Items are recognised by pointer identity, not by label, so the text does not depend on
  // localisation. An item missing from this table is printed as "?", which makes a comparison fail
  // visibly.
  const std::vector<std::pair<std::shared_ptr<Overlay::NewSideMenu::SideMenuItemDescriptor>, const char*>> names = {
      {items.sketch, "Sketch"}, {items.visualization, "Visualization"}, {items.line, "Line"}, {items.arc, "Arc"},
      {items.circle, "Circle"}, {items.rectangle, "Rectangle"}, {items.continueStep, "Continue"}, {items.redo, "Redo"},
      {items.retry, "Retry"}, {items.skip, "Skip"}};
  std::string described;
  for (const auto& section : menu.Sections()) {
    // The separator depends on the text so far, not on the section's index: an empty first section
    // leaves no trace, while an empty later one leaves a trailing " | ".
    if (!described.empty()) described += " | ";
    std::string shown;
    for (const auto& item : *section->Items()) {
      auto found = std::find_if(names.begin(), names.end(), [&](const auto& name) { return name.first == item; });
      shown += std::string(shown.empty() ? "" : " ") + (found == names.end() ? "?" : found->second);
    }
    described += shown;
  }
  return described;
}

// A tutorial view model over a real overlay and tool handler (with the stand-in's model editor and
// recording tools), its page fake, and the new side menu's onboarding slots once it runs.
class TutorialTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Preferences are reached through static calls, so each test gets a new mock store before
    // anything is built. Otherwise a switch set by one test, such as hiding the videos, could
    // reach the next.
    Preferences::UserPreferences::SetLocalSettings(std::make_shared<Preferences::MockLocalApplicationSettings>());
    editor->ModelEditor->SetToolsController(tools);
    // The same page object fills three parameters. The overlay is created once per test; Make
    // replaces only the view model above it.
    overlay = Overlay::OverlayViewModel::Create(page, nullptr, std::weak_ptr<Overlay::IPopOverManager>(), page, page,
                                                commandStore, handler);
    toolHandler = ToolControllers::ToolHandler::Create(editor, overlay, commandStore);
    // The editor page passes the tutorial's activity on to its overlay.
    Make(handler);
  }

  void Make(std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler) {
    // The old subscription has to go first. Its callback reads the vm member rather than the
    // sender, so a late event from the old view model would pass the new one's state to the
    // overlay.
    _active.Reset();
    vm = std::make_shared<OnboardingViewModel>(overlay, page->Bubbles, page, std::move(onboardingHandler), nullptr);
    page->Tutorial = vm;
    vm->SetOnboardingFlow(flow);
    _active = vm->PropertyChanged.Subscribe([this](const std::string& name) {
      if (name == "IsOnboardingActive") overlay->SetIsOnboardingActive(vm->IsOnboardingActive());
    });
  }

  // A default tool as the main tool, its component's tool recording.
  std::shared_ptr<ToolControllers::DefaultToolController> InstallDefaultTool() {
    // The controller wraps the recording tool, so pen switches sent to it land in
    // defaultTool->Calls, and states raised on defaultTool travel back through it.
    auto tool = std::make_shared<ToolControllers::DefaultToolController>(
        defaultTool, editor, page, page, commandStore, overlay, toolHandler, ModelCore::SketchState::Off);
    toolHandler->SetMainToolForTesting(tool);
    return tool;
  }

  std::shared_ptr<Overlay::NewSideMenu::OnboardingMenuViewModel> Menu() const { return vm->SideMenuVM(); }
  std::shared_ptr<Overlay::NewSideMenu::OnboardingMenuHeaderViewModel> Header() const { return vm->SideMenuHeaderVM(); }

  std::shared_ptr<TutorialPage> page = std::make_shared<TutorialPage>();
  std::shared_ptr<Korvane::Testing::FakeEditorController> editor = std::make_shared<Korvane::Testing::FakeEditorController>();
  std::shared_ptr<DefaultToolRecordingTools> tools = std::make_shared<DefaultToolRecordingTools>();
  std::shared_ptr<RecordingDefaultTool> defaultTool = std::make_shared<RecordingDefaultTool>();
  std::shared_ptr<RecordingOnboardingHandler> handler = std::make_shared<RecordingOnboardingHandler>();
  std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>();
  std::shared_ptr<ToolControllers::Testing::RecordingCommandStore> commandStore =
      std::make_shared<ToolControllers::Testing::RecordingCommandStore>();
  std::shared_ptr<Overlay::OverlayViewModel> overlay;
  std::shared_ptr<ToolControllers::ToolHandler> toolHandler;
  std::shared_ptr<OnboardingViewModel> vm;

private:
  // Declared last and therefore destroyed first, which ends the callback before the view model and
  // overlay it uses are gone.
  Subscription _active;
};

}  // namespace Korvane::Onboarding::Testing
