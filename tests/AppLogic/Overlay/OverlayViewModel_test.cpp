/*
 * Drives a real OverlayViewModel from both of its sides and checks what comes out. Tests install
 * fake tools, raise the model editor's events, run store commands or sign a user in; then they
 * read the overlay's slots and the logs kept by the fake page, menus and analytics recorder. The
 * fixture builds the overlay first and the tool handler on top of it, and each test calls Init
 * itself when it needs it. Work in the controller is asynchronous, so Settle has to run before its
 * effects are read. Most tables are sequences: a row starts from the state the row before it left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppLogic/Layout/NonModalData.h"
#include "AppLogic/Overlay/BooleanOptionSelectorViewModel.h"
#include "AppLogic/Overlay/FilletOptionSelectorViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuViewModel.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTToolsController.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Overlay {
namespace {

namespace fs = std::filesystem;
using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::CommandType;

// A classic menu that records what the overlay tells it.
struct RecordingMenu : SideMenus::SideMenuViewModel {
  // The menu keeps only a pointer to the list, so the list has to live as long as the menu is told
  // things. Menus sharing one list reveal the order between them: starting the onboarding gives
  // "activate onboarding" and then "deactivate secondary".
  explicit RecordingMenu(std::string name, std::vector<std::string>* heard) : name(std::move(name)), heard(heard) {}
  void Activate() override { heard->push_back("activate " + name); }
  void Deactivate() override { heard->push_back("deactivate " + name); }
  void ReturnPressed() override { heard->push_back("return " + name); }
  void EscapePressed() override { heard->push_back("escape " + name); }
  std::string name;
  std::vector<std::string>* heard;
};

// Counts how often the overlay makes the group current. EachSlotTakesTheFirstProvidersAnswer
// compares the count at its end, so an activation too many or too few shows there even if the slot
// itself looks right.
struct Group : NewSideMenu::SideMenuSectionGroupViewModel {
  void Activated() override { ++activations; }
  int activations = 0;
};

// A tool controller that answers for the overlay as it is told.
struct ProviderTool : ToolControllers::ToolControllerBase {
  // The type matters only to the measurement mode: a Visualization tool turns it off and a Default
  // tool turns it on again, while the Measure type used here by default leaves it as it was. The
  // other tests can therefore install this tool without moving the info bar.
  explicit ProviderTool(std::weak_ptr<ToolControllers::ToolHandler> handler,
                        ToolControllers::ToolType type = ToolControllers::ToolType::Measure)
      : ToolControllerBase(nullptr, std::move(handler), type, nullptr, ModelCore::ToolModality::Modal) {}
  // An empty optional means the tool has no opinion, and the overlay then falls back to its last
  // resort, which shows the cube. False is a real answer and hides it.
  std::optional<bool> AllowsOrientationCube() const override { return cube; }
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
  std::shared_ptr<SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return primary; }
  std::shared_ptr<SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override { return secondary; }
  // Reads the field at the moment of asking. A test that changes the field on an installed tool
  // has to raise UIConfigurationChanged afterwards, because assigning it tells nobody.
  std::optional<OverlayUIConfiguration> UIConfiguration() const override { return configuration; }
  std::shared_ptr<InfoBubble::InstructionBubbleData> InstructionBubble() const override { return instruction; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override { return content; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override { return footer; }
  // The three secondary slots of the new menu get no answer from this tool. They are null with and
  // without it, so installing it must not notify them; only the onboarding makes them change.
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override { return nullptr; }

  // The fields start empty, so a tool fresh from InstallTool answers nothing and leaves the
  // overlay as it is without a tool.
  std::optional<bool> cube;
  std::shared_ptr<SideMenus::SideMenuViewModel> primary, secondary;
  std::optional<OverlayUIConfiguration> configuration;
  std::shared_ptr<InfoBubble::InstructionBubbleData> instruction;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> content, footer;
};

// The editor page as the overlay sees it, with its floating panels counted.
struct FakeEditorPage : IOverlayEditorPage, Layout::INonModalManager, Dialogs::IDialogManager, IPopOverManager {
  ModelCore::EditorType ActiveEditor() const override { return activeEditor; }
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return bubbles; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return nullptr; }
  std::shared_ptr<SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return onboardingMenu; }
  bool IsZebraTurnedOn() const override { return false; }
  bool IsZebraDirectionHorizontal() const override { return false; }
  // Goes into the same log as the panel and popover calls, so a test comparing the whole log also
  // proves that nothing else was asked of the page in between.
  void SetUIAvailabilityForAreaSelection(bool isBeginning) override {
    calls.push_back(std::string("area selection ") + (isBeginning ? "begins" : "ends"));
  }
  void CloseCurrentPopover() override { calls.push_back("close popover"); }

  // Appends without looking for duplicates, so a panel shown twice stands in the list twice. The
  // measurement test relies on this when it counts the bar and expects exactly one.
  void Show(std::shared_ptr<Layout::INonModalViewModel> viewModel, std::optional<Platform::AppModel::Point>) override {
    calls.push_back("show " + Name(viewModel));
    shown.push_back(viewModel);
  }
  // The call is logged even when the panel was not shown. The erase removes each equal entry, so a
  // panel that was shown twice is gone after one Hide.
  void Hide(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override {
    calls.push_back("hide " + Name(viewModel));
    std::erase(shown, viewModel);
  }
  // The bubble panel is recognised by identity, since the page owns that one object; the bar is
  // made by the overlay and can only be told by its type. Anything else is logged as "other" and
  // makes an exact comparison of the log fail.
  std::string Name(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) const {
    if (viewModel == bubbles) return "bubbles";
    return dynamic_cast<const BottomInfoBar::BottomInfoBarViewModel*>(viewModel.get()) ? "bar" : "other";
  }
  bool IsShown(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) const override {
    return std::find(shown.begin(), shown.end(), viewModel) != shown.end();
  }
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() override { return changed; }
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel>) override { calls.push_back("dialog"); }
  bool IsLoadingWorkspace() const override { return loading; }
  // Hands out the address of a member, so the event lives as long as the page.
  // ErrorsWhileLoadingWaitForTheEditor raises it by hand to play the editor becoming usable or
  // not.
  Event<bool>* UIAvailableChanged() override { return &uiAvailable; }
  bool HasCompletedOnboarding() const override { return onboarded; }
  // Import and export share one flag, so a row of the import and export test switches both
  // together.
  bool IsImportEnabled() const override { return importAndExportEnabled; }
  bool IsExportEnabled() const override { return importAndExportEnabled; }
  // The log tells no restriction from a list of types: nullopt gives "import all", a list gives
  // the numeric values of its types in order, as in "import 4 6", and an empty list would give
  // just "import".
  void ImportByPickingFile(std::optional<std::vector<Foundation::KnownFileTypes>> types) override {
    std::string call = "import";
    if (!types) call += " all";
    for (auto type : types.value_or(std::vector<Foundation::KnownFileTypes>{}))
      call += " " + std::to_string(static_cast<int>(type));
    calls.push_back(call);
  }
  // A null editor gets its own wording, so a request that reaches the page without the model
  // editor does not pass as a proper "export".
  void ShowExportDialog(const std::shared_ptr<ModelCore::IMTModelEditor>& modelEditor) override {
    calls.push_back(modelEditor ? "export" : "export of no editor");
  }

  // One record serves both kinds of popover. The done function is empty for those opened without
  // one, so it has to be tested before it is called.
  struct Popover {
    std::shared_ptr<IPopoverViewModel> viewModel;
    std::function<void()> done;
    Platform::AppModel::Point at;
  };
  void ShowPopOver(std::shared_ptr<IPopoverViewModel> viewModel, Platform::AppModel::Point position) override {
    popovers.push_back({std::move(viewModel), nullptr, position});
  }
  // Keeps the done action instead of running it, which lets a test close the popover when it
  // chooses and look at the analytics before and after.
  void ShowPopOver(std::shared_ptr<IPopoverViewModelWithPopoverDone> viewModel, std::function<void()> done,
                   Platform::AppModel::Point position) override {
    popovers.push_back({std::move(viewModel), std::move(done), position});
  }

  // A real bubble queue rather than a recorder, so its own rules apply: a bubble may wait behind
  // another, and tests remove the feedback bubble to see what comes next.
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> bubbles = std::make_shared<InfoBubble::InfoBubbleViewModel>();
  // Filled in by SetUp before the overlay is created, with a menu that writes to the fixture's
  // log.
  std::shared_ptr<SideMenus::SideMenuViewModel> onboardingMenu;
  std::vector<std::string> calls;
  std::vector<std::shared_ptr<Layout::INonModalViewModel>> shown;
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&> changed;
  std::vector<Popover> popovers;
  bool loading = false;
  Event<bool> uiAvailable;
  ModelCore::EditorType activeEditor = ModelCore::EditorType::Model;
  bool onboarded = true;
  bool importAndExportEnabled = true;
};

// The account as the overlay hears it: who is signed in now, and each change.
struct FakeAccount : Analytics::ISignedInUser {
  std::optional<std::string> SignedInUserID() const override { return user; }
  Subscription SubscribeSignedInUserChanged(std::function<void(std::optional<std::string>)> changed) override {
    return userChanged.Subscribe(std::move(changed));
  }
  // Stores the user before raising the event, so a listener that asks SignedInUserID from within
  // its callback already gets the new answer. The event is raised on each call, even when the id
  // is the same as before.
  void SignIn(std::optional<std::string> id) {
    user = std::move(id);
    userChanged.Raise(user);
  }
  std::optional<std::string> user;
  Event<std::optional<std::string>> userChanged;
};

// The overlay over the stand-in's own editor controller, model editor and command store, with a
// design of two boxes opened from its file.
class OverlayViewModelTest : public ModelCoreTest {
protected:
  // The order matters: the base environment and the UI dispatcher come first, then the app's own
  // objects, then the overlay that is built on them, then the tool handler that needs the overlay.
  // The subscriptions come last, so the logs start empty of whatever creation itself notified.
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    // The interfaces are cast to their concrete classes because the tests need members such as
    // OpenProject and WaitIdleForTesting, or events they can raise themselves.
    controller = std::dynamic_pointer_cast<ModelCore::MTEditorController>(app->GetEditorController());
    modelEditor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
    store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
    // The feed works in two steps: the outer function reads the body ids from the document, and
    // the function it returns stores them. The ids travel in the closure by copy, so the second
    // step does not touch the document. A null document yields an empty list.
    controller->SetDesignFeed([this](const Handle(TDocStd_Document)& document) -> std::function<void()> {
      auto seen = document.IsNull() ? std::vector<ModelCore::MTBodyId>{} : ModelCore::DesignBodyIds(document);
      return [this, seen] { bodies = seen; };
    });
    page->onboardingMenu = std::make_shared<RecordingMenu>("onboarding", &heard);
    // The same page is passed four times because it plays four roles here: editor page, panel
    // manager, dialog manager and popover manager. Their calls therefore end up in one log, in
    // order.
    overlay = OverlayViewModel::Create(page, app, page, page, page, store, nullptr);
    // The editor makes the tool handler once it has made the overlay.
    handler = ToolControllers::ToolHandler::Create(controller, overlay, store);
    _notified = overlay->PropertyChanged.Subscribe([this](const std::string& name) { ++notified[name]; });
    // Writes to the list the menus use, so a row can state where the cube's change falls among the
    // menu calls: "cube hidden" comes after "activate secondary".
    _cube = modelEditor->OrientationCubeVisibilityChanged.Subscribe([this](bool visible) {
      heard.push_back(visible ? "cube shown" : "cube hidden");
    });
  }
  // Takes things down in the reverse direction: first the subscriptions, whose callbacks write to
  // the fixture, then the handler, then the overlay it was built on. Only then is the app shut
  // down, with up to 60 seconds to finish, and the controller and model editor are let go after
  // that.
  void TearDown() override {
    _cube.Reset();
    _notified.Reset();
    handler.reset();
    overlay.reset();
    ASSERT_TRUE(ModelCore::MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    controller.reset();
    modelEditor.reset();
    ModelCoreTest::TearDown();
  }

  // Callbacks run on the dispatcher can start new work in the controller, so one pass is not
  // enough. If RunUntilIdle reports 3 tasks, the controller is waited for again; the loop ends
  // with the first pass in which the dispatcher had nothing to run.
  void Settle() {
    do controller->WaitIdleForTesting();
    while (_dispatcher->RunUntilIdle() > 0);
  }

  // Goes through a real project folder under the environment's home, so the design arrives the way
  // a user's would. The file is written with the version of the Stable mode and opened in that
  // same mode. After the final Settle the feed has filled bodies, which tests index directly.
  void OpenTwoBoxes() {
    const fs::path folder = _home->Path() / "workspaces" / "d" / "project";
    fs::create_directories(folder);
    const auto doc = CadFixtures::MakeTwoRoots();
    ASSERT_TRUE(ModelCore::MTDesignDocument::Write(
        folder / ModelCore::MTProjectVersion::kDocumentFileName, doc,
        ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ModelCore::ProjectMode::Stable)));
    CadFixtures::Close(doc);
    controller->OpenProject(folder, ModelCore::ProjectMode::Stable);
    Settle();
  }

  // Installs the tool before any field is set, so the overlay first meets a tool without opinions.
  // Tests that want all answers taken up in a single update build the tool themselves and fill it
  // before installing it.
  std::shared_ptr<ProviderTool> InstallTool() {
    auto tool = std::make_shared<ProviderTool>(handler);
    handler->SetMainToolForTesting(tool);
    return tool;
  }
  void EndTool() { handler->SetMainToolForTesting(nullptr); }

  // Folds both flags into one text to compare: "undo -" means only undo is possible, "- redo" only
  // redo, "- -" neither.
  std::string UndoRedo() const {
    return std::string(overlay->CanUndo() ? "undo" : "-") + " " + (overlay->CanRedo() ? "redo" : "-");
  }

  std::shared_ptr<FakeEditorPage> page = std::make_shared<FakeEditorPage>();
  std::shared_ptr<ModelCore::IKorvaAppInterface> app;
  std::shared_ptr<ModelCore::MTEditorController> controller;
  std::shared_ptr<ModelCore::MTModelEditor> modelEditor;
  std::shared_ptr<ModelCore::MTCommandStore> store;
  std::shared_ptr<OverlayViewModel> overlay;
  std::shared_ptr<ToolControllers::ToolHandler> handler;
  // Indexing a name that was not notified inserts it with 0. That suits checks of single names,
  // but a test comparing the whole map must not index it first, or the extra zero entry would make
  // the maps differ.
  std::map<std::string, int> notified;
  std::vector<std::string> heard;
  // Ids of the open design's bodies as the feed last reported them. Empty until a design is open
  // and Settle has run.
  std::vector<ModelCore::MTBodyId> bodies;

private:
  Subscription _notified, _cube;
};

// The title bar's undo and redo follow the open design's history, each change notified once, and
// are off while the running tool hides the buttons; its end notifies them again.
TEST_F(OverlayViewModelTest, UndoAndRedoFollowTheDesignAndTheChrome) {
  overlay->Init();
  OpenTwoBoxes();
  auto selection = modelEditor->GetSelection();
  struct Row {
    const char* name;
    std::function<void()> act;
    std::string undoRedo;
    int canUndoNotified, canRedoNotified;
  };
  // Declared outside the rows because one row installs the tool and sets it up, while the rows'
  // closures hold it by reference.
  std::shared_ptr<ProviderTool> tool;
  const std::vector<Row> rows = {
      {"Opened", [] {}, "- -", 0, 0},
      {"Deleted", [&] {
         selection->Select({{bodies.at(0), ModelCore::MTBodyPartKind::Body, 0}});
         store->PerformActionOfCommand(CommandType::CommandType_Delete);
         Settle();
       }, "undo -", 1, 0},
      {"ToolHidesTheChrome", [&] {
         // Installing the tool changes nothing by itself, since it has no opinion yet. The one
         // notification of each flag comes from raising the event after the configuration is set.
         // CanRedo is notified too, although it was off before and stays off: the notice follows
         // the buttons' visibility, not the flag's value.
         tool = InstallTool();
         tool->configuration = OverlayUIConfiguration::None;
         tool->UIConfigurationChanged.Raise();
       }, "- -", 1, 1},
      {"ToolEnds", [&] { EndTool(); }, "undo -", 1, 1},
      {"Undone", [&] { store->PerformActionOfCommand(CommandType::CommandType_Undo); Settle(); }, "- redo", 1, 1},
      {"Redone", [&] { store->PerformActionOfCommand(CommandType::CommandType_Redo); Settle(); }, "undo -", 1, 1},
      {"ToolWithoutOpinion", [&] { InstallTool(); }, "undo -", 0, 0},
  };
  // Each row acts on the design the previous one left: Undone takes back the delete of the second
  // row, and Redone brings it back. The counts are cleared before each step, so they belong to
  // that step alone.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    notified.clear();
    row.act();
    EXPECT_EQ(UndoRedo(), row.undoRedo);
    // After the delete this is 1 while CanRedo stays at 0, because only the undo side changed.
    // Undoing moves both, so each is told once.
    EXPECT_EQ(notified["CanUndo"], row.canUndoNotified);
    EXPECT_EQ(notified["CanRedo"], row.canRedoNotified);
  }
}

// Each slot takes the first answer of onboarding, area selection, the main tool and the last
// resort, in that order; views hear only of slots that changed, and the cube follows each update.
TEST_F(OverlayViewModelTest, EachSlotTakesTheFirstProvidersAnswer) {
  overlay->Init();
  auto toolMenu = std::make_shared<RecordingMenu>("tool", &heard);
  auto toolSecondary = std::make_shared<RecordingMenu>("secondary", &heard);
  auto toolContent = std::make_shared<Group>(), toolFooter = std::make_shared<Group>();
  std::shared_ptr<ProviderTool> tool;
  // Plays a pen selection whose first filter is the active one, so the list must not be empty.
  // With one filter there is nothing to choose and the tool keeps its slots; with two the filters
  // take over the primary menu and the new menu's content.
  auto pen = [&](std::vector<AreaSelectionFilter> filters) {
    modelEditor->AreaSelection()->StateChanged.Raise(
        ModelCore::MTAreaSelectionHandlerState{filters, filters.front(), AreaSelectionInputDevice::Pen, {}});
  };
  // Turns the slot's object into a word the table can hold. Recording menus answer with their own
  // name, which covers both the tool's and the onboarding's; "none" is kept apart from "empty",
  // since a null slot and an empty menu are different answers.
  auto menuName = [&]() -> std::string {
    const auto& menu = overlay->PrimarySideMenuVM();
    if (!menu) return "none";
    if (auto recording = std::dynamic_pointer_cast<RecordingMenu>(menu)) return recording->name;
    if (std::dynamic_pointer_cast<SideMenus::AreaSelectionSideFilterViewModel>(menu)) return "filters";
    if (std::dynamic_pointer_cast<SideMenus::EmptyMenuViewModel>(menu)) return "empty";
    return "other";
  };
  // The tool's content is compared by identity, the overlay's own contents by type, because the
  // overlay makes those itself and the test holds no pointer to them.
  auto contentName = [&]() -> std::string {
    const auto& content = overlay->PrimaryNewSideMenuContent();
    if (!content) return "none";
    if (content == toolContent) return "tool";
    if (std::dynamic_pointer_cast<NewSideMenu::AreaSelectionSideMenuViewModel>(content)) return "filters";
    if (std::dynamic_pointer_cast<NewSideMenu::EmptySideMenuViewModel>(content)) return "empty";
    if (std::dynamic_pointer_cast<NewSideMenu::ModelSpaceSideMenuContentViewModel>(content)) return "menus";
    if (std::dynamic_pointer_cast<NewSideMenu::OnboardingMenuViewModel>(content)) return "onboarding";
    return "other";
  };
  struct Row {
    const char* name;
    std::function<void()> act;
    std::string primary, secondary, content;
    OverlayUIConfiguration configuration;
    bool cube;
    // Compared as an exact sequence, so the order of the calls counts and not only their presence.
    std::vector<std::string> heard;  // menus told and cube changes
    std::map<std::string, int> notified;
  };
  const std::vector<Row> rows = {
      {"NoTool", [] {}, "empty", "none", "menus", OverlayUIConfiguration::AllVisible, true, {}, {}},
      {"ToolAnswersAll", [&] {
         // The fields are filled before the tool is installed, so the overlay takes them up in one
         // update and notifies each changed slot once. Undo and redo are notified as well, since
         // the configuration goes from AllVisible to UndoRedoButtons.
         tool = std::make_shared<ProviderTool>(handler);
         tool->cube = false;
         tool->primary = toolMenu;
         tool->secondary = toolSecondary;
         tool->configuration = OverlayUIConfiguration::UndoRedoButtons;
         tool->content = toolContent;
         tool->footer = toolFooter;
         handler->SetMainToolForTesting(tool);
       }, "tool", "secondary", "tool", OverlayUIConfiguration::UndoRedoButtons, false,
       {"activate tool", "activate secondary", "cube hidden"},
       {{"PrimarySideMenuVM", 1}, {"SecondarySideMenuVM", 1}, {"PrimaryNewSideMenuContent", 1},
        {"PrimaryNewSideMenuFooter", 1}, {"CanUndo", 1}, {"CanRedo", 1}}},
      {"ToolRepeatsItself", [&] { tool->UIConfigurationChanged.Raise(); }, "tool", "secondary", "tool",
       OverlayUIConfiguration::UndoRedoButtons, false, {}, {}},
      {"PenWithOneFilter", [&] { pen({AreaSelectionFilter::Faces}); }, "tool", "secondary", "tool",
       OverlayUIConfiguration::UndoRedoButtons, false, {}, {}},
      {"PenWithFilters", [&] { pen({AreaSelectionFilter::AllItems, AreaSelectionFilter::Faces}); }, "filters",
       "secondary", "filters", OverlayUIConfiguration::UndoRedoButtons, false, {"deactivate tool"},
       {{"PrimarySideMenuVM", 1}, {"PrimaryNewSideMenuContent", 1}}},
      {"Onboarding", [&] { overlay->SetIsOnboardingActive(true); }, "onboarding", "other", "onboarding",
       OverlayUIConfiguration::None, false, {"activate onboarding", "deactivate secondary"},
       {{"PrimarySideMenuVM", 1}, {"SecondarySideMenuVM", 1}, {"PrimaryNewSideMenuHeader", 1},
        {"PrimaryNewSideMenuContent", 1}, {"PrimaryNewSideMenuFooter", 1}, {"SecondaryNewSideMenuHeader", 1},
        {"SecondaryNewSideMenuContent", 1}, {"SecondaryNewSideMenuFooter", 1}, {"CanUndo", 1}, {"CanRedo", 1},
        {"IsOnboardingActive", 1}}},
      {"OnboardingEnds", [&] { overlay->SetIsOnboardingActive(false); }, "filters", "secondary", "filters",
       OverlayUIConfiguration::UndoRedoButtons, false, {"deactivate onboarding", "activate secondary"},
       {{"PrimarySideMenuVM", 1}, {"SecondarySideMenuVM", 1}, {"PrimaryNewSideMenuHeader", 1},
        {"PrimaryNewSideMenuContent", 1}, {"PrimaryNewSideMenuFooter", 1}, {"SecondaryNewSideMenuHeader", 1},
        {"SecondaryNewSideMenuContent", 1}, {"SecondaryNewSideMenuFooter", 1}, {"CanUndo", 1}, {"CanRedo", 1},
        {"IsOnboardingActive", 1}}},
      {"AreaSelectionEnds", [&] { modelEditor->AreaSelection()->StateChanged.Raise(std::nullopt); }, "tool",
       "secondary", "tool", OverlayUIConfiguration::UndoRedoButtons, false, {"activate tool"},
       {{"PrimarySideMenuVM", 1}, {"PrimaryNewSideMenuContent", 1}}},
      {"ToolEnds", [&] { handler->SetMainToolForTesting(nullptr); }, "empty", "none", "menus",
       OverlayUIConfiguration::AllVisible, true, {"deactivate tool", "deactivate secondary", "cube shown"},
       {{"PrimarySideMenuVM", 1}, {"SecondarySideMenuVM", 1}, {"PrimaryNewSideMenuContent", 1},
        {"PrimaryNewSideMenuFooter", 1}, {"CanUndo", 1}, {"CanRedo", 1}}},
  };
  // The rows form one story and cannot be reordered: the pen selection is still going on when the
  // onboarding starts, so the filters, and not the tool's menu, come back when it ends.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    heard.clear();
    notified.clear();
    row.act();
    EXPECT_EQ(menuName(), row.primary);
    // The tool's menu is told by identity. "other" covers a menu that is neither null nor the
    // tool's, as the onboarding puts there.
    EXPECT_EQ(overlay->SecondarySideMenuVM() == nullptr ? "none"
              : overlay->SecondarySideMenuVM() == toolSecondary ? "secondary"
                                                               : "other",
              row.secondary);
    EXPECT_EQ(contentName(), row.content);
    EXPECT_EQ(overlay->UIConfiguration(), row.configuration);
    EXPECT_EQ(modelEditor->IsOrientationCubeVisible(), row.cube);
    EXPECT_EQ(heard, row.heard);
    // The whole map is compared, so a notice for a slot that did not change fails the row just as
    // a missing one does.
    EXPECT_EQ(notified, row.notified);
  }
  // The tool's content becomes current twice: when the tool is installed and when the area
  // selection ends. Going from the onboarding back to the filters does not count, because the
  // content slot then holds the filters.
  EXPECT_EQ(toolContent->activations, 2);
}

// A tool's instruction is the bubble queue's while it runs; a pen area selection with several
// filters takes the page's controls out of use until it ends, its bubble in either case.
TEST_F(OverlayViewModelTest, InstructionAndAreaSelectionBubbles) {
  overlay->Init();
  // Lists the types in the queue's own order and is evaluated anew on each call, so it reflects
  // the bubbles of that moment.
  auto types = [&] {
    std::vector<InfoBubble::InfoBubbleType> result;
    for (const auto& bubble : page->bubbles->InfoBubbleData()) result.push_back(bubble->Type());
    return result;
  };
  auto tool = std::make_shared<ProviderTool>(handler);
  tool->instruction = std::make_shared<InfoBubble::InstructionBubbleData>("Fillet", std::nullopt);
  handler->SetMainToolForTesting(tool);
  EXPECT_EQ(types(), std::vector{InfoBubble::InfoBubbleType::Instruction});
  // Taking the instruction away is noticed only when the tool says it has changed; the event makes
  // the overlay ask again, get null and drop the bubble.
  tool->instruction = nullptr;
  tool->UIConfigurationChanged.Raise();
  EXPECT_TRUE(types().empty());

  // Init has already logged the panels it showed. Clearing here leaves only what the area
  // selection causes.
  page->calls.clear();
  const std::vector<AreaSelectionFilter> two = {AreaSelectionFilter::AllItems, AreaSelectionFilter::Faces};
  modelEditor->AreaSelection()->StateChanged.Raise(
      ModelCore::MTAreaSelectionHandlerState{two, AreaSelectionFilter::Faces, AreaSelectionInputDevice::Mouse, {}});
  EXPECT_EQ(types(), std::vector{InfoBubble::InfoBubbleType::AreaSelection});
  EXPECT_TRUE(page->calls.empty()) << "a mouse's selection shows only the bubble";
  // The same two filters, now reported for a pen. This is what brings up the filter menu and takes
  // the controls away; the log below holds one "begins", so the mouse's state before it did not
  // count as a beginning.
  modelEditor->AreaSelection()->StateChanged.Raise(
      ModelCore::MTAreaSelectionHandlerState{two, AreaSelectionFilter::Faces, AreaSelectionInputDevice::Pen, {}});
  auto filters = std::dynamic_pointer_cast<SideMenus::AreaSelectionSideFilterViewModel>(overlay->PrimarySideMenuVM());
  ASSERT_TRUE(filters);
  EXPECT_EQ(filters->Filters(), two);
  EXPECT_EQ(filters->ActiveFilter(), AreaSelectionFilter::Faces);
  filters->SelectFilter(AreaSelectionFilter::AllItems);  // reaches the component's area selection
  modelEditor->AreaSelection()->StateChanged.Raise(std::nullopt);
  EXPECT_TRUE(types().empty());
  EXPECT_EQ(page->calls, (std::vector<std::string>{"area selection begins", "area selection ends"}));
}

// Init twice shows the bubble panel once; Reset hides it and a later Init shows it again. Return
// and Escape of a running tool go to the primary menu.
TEST_F(OverlayViewModelTest, InitResetAndTheToolKeys) {
  // The second Init must add nothing to the log, while the one after Reset must show the bubbles
  // again. Repeating Init is therefore harmless only until Reset has run.
  overlay->Init();
  overlay->Init();
  overlay->Reset();
  overlay->Init();
  // The bar comes back with the default tool, not with Init: Reset turned the measurements off.
  EXPECT_EQ(page->calls, (std::vector<std::string>{"show bar", "show bubbles", "hide bar", "hide bubbles", "show bubbles"}));
  EXPECT_TRUE(page->IsShown(page->bubbles));

  auto tool = std::make_shared<ProviderTool>(handler);
  tool->primary = std::make_shared<RecordingMenu>("tool", &heard);
  handler->SetMainToolForTesting(tool);
  // Installing the tool has already written "activate tool" to the log, which would stand before
  // the two keys.
  heard.clear();
  overlay->DidHitReturn();
  overlay->DidHitEscape();
  EXPECT_EQ(heard, (std::vector<std::string>{"return tool", "escape tool"}));
}

// The visualization tool turns the measurements off and the default tool brings the bar back; the
// toggle, the overlay's or the component's, swaps bar and panel and does nothing while they are off; Reset
// turns them off. The bar is on the layer exactly while the mode is InfoBar. Each change
// is notified once.
TEST_F(OverlayViewModelTest, MeasurementModeFollowsTheToolsAndTheToggle) {
  using ModelCore::MeasurementState;
  using ToolControllers::ToolType;
  overlay->Init();
  // Returns the step instead of running it. The type is captured by copy because it is a parameter
  // of this function and is gone by the time the row runs.
  auto install = [&](ToolType type) {
    return [&, type] { handler->SetMainToolForTesting(std::make_shared<ProviderTool>(handler, type)); };
  };
  // Two routes to one switch: the first asks the overlay, the second the model editor, which the
  // overlay has to follow. Both must give the same states and the same number of notices.
  auto toggle = [&] { overlay->ToggleMeasurements(); };
  auto nativeToggle = [&] { modelEditor->ToggleMeasurementPanel(); };
  struct Row {
    const char* name;
    std::function<void()> act;
    MeasurementState state;
    int notified;
  };
  // The sequence starts from InfoBar, which Init sets. The Measure tool after the visualization
  // leaves the mode off, which shows that only the default tool restores it; installing a default
  // tool a second time changes nothing and notifies nothing.
  const std::vector<Row> rows = {
      {"Toggled", toggle, MeasurementState::Panel, 1},
      {"ToggledBack", toggle, MeasurementState::InfoBar, 1},
      {"Visualization", install(ToolType::Visualization), MeasurementState::Disabled, 1},
      {"ToggledWhileOff", toggle, MeasurementState::Disabled, 0},
      {"AnotherTool", install(ToolType::Measure), MeasurementState::Disabled, 0},
      {"DefaultTool", install(ToolType::Default), MeasurementState::InfoBar, 1},
      {"DefaultToolAgain", install(ToolType::Default), MeasurementState::InfoBar, 0},
      {"ToggledByTheComponent", nativeToggle, MeasurementState::Panel, 1},
      {"ToggledBackByTheComponent", nativeToggle, MeasurementState::InfoBar, 1},
      {"Reset", [&] { overlay->Reset(); }, MeasurementState::Disabled, 1},
  };
  // Taken once before the loop. The overlay has to show and hide this same object throughout, or
  // the count below would not find it.
  const auto bar = overlay->BottomInfoBarViewModel();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    notified.clear();
    row.act();
    EXPECT_EQ(overlay->MeasurementModeState(), row.state);
    EXPECT_EQ(overlay->MeasureModeEnabled(), row.state == MeasurementState::Panel);
    // The notice follows the three-way state, not the flag: going from InfoBar to Disabled
    // notifies once although MeasureModeEnabled is false before and after.
    EXPECT_EQ(notified["MeasureModeEnabled"], row.notified);
    // The bar is on the layer once while the mode is InfoBar, and not otherwise.
    EXPECT_EQ(std::count(page->shown.begin(), page->shown.end(), bar), row.state == MeasurementState::InfoBar ? 1 : 0);
  }
}

}  // namespace
}  // namespace Korvane::Overlay

namespace Korvane::Overlay {
namespace {

using ModelCore::AnnotationBooleanOption;
using Continuity = ModelCore::AnnotationFilletContinuityOption;
using Corner = ModelCore::AnnotationFilletCornerOption;

// Adds a recording analytics delegate and a few readers to the overlay fixture, for tests that
// raise the component's events directly.
class OverlayNativeEventsTest : public OverlayViewModelTest {
protected:
  // The delegate goes in after the base setup and after a reset, so nothing the overlay reports
  // while it is created ends up among the recorded events. The helper is reached through static
  // calls, hence the second reset in TearDown.
  void SetUp() override {
    OverlayViewModelTest::SetUp();
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
  }
  void TearDown() override {
    Analytics::AnalyticsHelper::ResetForTesting();
    OverlayViewModelTest::TearDown();
  }

  // The overlay's design of two boxes open, a fillet running on the first box's edge: the tool a
  // tapped label hands its value to.
  std::shared_ptr<ModelCore::MTToolRun> RunAFillet() {
    // Calls Init itself, so tests using this helper do not. The edge is selected before the tool
    // begins because the fillet takes its input from the selection. It returns null when there is
    // no tools controller or no running tool, so callers check the result first.
    overlay->Init();
    OpenTwoBoxes();
    auto tools = std::dynamic_pointer_cast<ModelCore::MTToolsController>(controller->ToolsController());
    if (!tools) return nullptr;
    modelEditor->GetSelection()->Select({{bodies.at(0), ModelCore::MTBodyPartKind::Edge, 1}});
    tools->BeginTool({ModelCore::MTToolKind::FilletChamfer}, std::nullopt);
    Settle();
    // A side tool is preferred over the main one, so the result is the fillet's run whichever of
    // the two places it is in.
    return tools->SideTool() ? tools->SideTool() : tools->MainTool();
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : analytics->events) names.push_back(e.Name());
    return names;
  }
  // The shown bubble's message of that type; empty when none is shown.
  std::string Shown(InfoBubble::InfoBubbleType type) const {
    // A bubble of the right type that carries no message is passed over. An empty result therefore
    // means that no message of this type is up.
    for (const auto& bubble : page->bubbles->InfoBubbleData())
      if (bubble->Type() == type)
        if (auto message = std::dynamic_pointer_cast<const InfoBubble::MessageBubbleData>(bubble)) return message->Message();
    return {};
  }
  // Expected texts are looked up by key, so a change of wording in the string table does not break
  // the tests.
  static std::string Text(const char* key) { return ModelCore::Localization::LocalizedString(key); }

  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
};

// Each tapped annotation opens its popover at the tapped point, counted as designed; the popover's
// pick reaches the callback the component handed in.
TEST_F(OverlayNativeEventsTest, AnnotationTapsOpenTheirPopoverAtThePoint) {
  overlay->Init();
  std::vector<std::string> picked;
  struct Row {
    const char* name;
    std::function<void()> tap;
    std::vector<std::string> opened;  // analytics on opening
    // Plays the user's choice on the popover's own view model. The ASSERT inside such a function
    // leaves only that function, not the test.
    std::function<void(const std::shared_ptr<IPopoverViewModel>&)> pick;
    std::vector<std::string> picks;  // what the component's callback heard
    std::vector<std::string> closed;  // analytics when the popover's done action runs
  };
  const std::vector<Row> rows = {
      {"boolean",
       [&] {
         modelEditor->BooleanOptionAnnotationTapped.Raise(
             120, 80, AnnotationBooleanOption::Subtract,
             [&](AnnotationBooleanOption option) { picked.push_back("boolean " + std::to_string(int(option))); });
       },
       {"body_change_boolean_mode_opened"},
       [](const std::shared_ptr<IPopoverViewModel>& vm) {
         auto selector = std::dynamic_pointer_cast<BooleanOptionSelectorViewModel>(vm);
         ASSERT_TRUE(selector);
         EXPECT_EQ(selector->PreselectedOption(), AnnotationBooleanOption::Subtract);
         // Picks something other than the preselected Subtract. The callback logs the option's
         // number, hence "boolean 2" for Union.
         selector->BooleanOptionSelected(AnnotationBooleanOption::Union);
       },
       {"boolean 2"},
       {}},
      {"fillet",
       [&] {
         modelEditor->FilletOptionAnnotationTapped.Raise(
             120, 80, Continuity::G1, Corner::RollingBall, [&](Continuity continuity, Corner corner) {
               picked.push_back("fillet " + std::to_string(int(continuity)) + " " + std::to_string(int(corner)));
             });
       },
       {"fillet_flyout_opened"},
       [](const std::shared_ptr<IPopoverViewModel>& vm) {
         auto selector = std::dynamic_pointer_cast<FilletOptionSelectorViewModel>(vm);
         ASSERT_TRUE(selector);
         EXPECT_EQ(selector->CornerOption(), Corner::RollingBall);
         EXPECT_EQ(selector->ContinuityOption(), Continuity::G1);
         // Keeps the continuity and changes only the corner. Both values must reach the callback
         // together: "fillet 1 2" is G1 with Setback.
         selector->FilletOptionSelected(Continuity::G1, Corner::Setback);
       },
       {"fillet 1 2"},
       {"fillet_flyout_closed"}},
      {"dimension value",
       [&] {
         // The numpad is the case without analytics and without a callback, so its row expects
         // three empty lists. Only its title is checked here; the path of its value has tests of
         // its own.
         modelEditor->DimensionAnnotationValueTapped.Raise(ModelCore::DimensionAnnotationName::FilletRadius, 2.0,
                                                           ModelCore::NumpadValueType::Scalar,
                                                           ModelCore::DimensionAnnotationSign::Unsigned, 120, 80,
                                                           ModelCore::Unit::Millimeter, ModelCore::ImperialFormatType::Decimal,
                                                           ModelCore::DegreeFormatType::Decimal);
       },
       {},
       [](const std::shared_ptr<IPopoverViewModel>& vm) {
         auto numpad = std::dynamic_pointer_cast<Numpad::CalculatorNumpadViewModel>(vm);
         ASSERT_TRUE(numpad);
         EXPECT_EQ(numpad->Title(), ModelCore::Localization::LocalizedString("Overlay.DimensionAnnotation.filletRadius"));
       },
       {},
       {}},
  };
  // These rows are independent of each other, which the clearing at the top of the loop secures.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    page->popovers.clear();
    analytics->ClearEvents();
    picked.clear();
    row.tap();
    ASSERT_EQ(page->popovers.size(), 1u);
    const auto& popover = page->popovers.front();
    EXPECT_EQ(popover.at, (Platform::AppModel::Point{120, 80}));
    EXPECT_EQ(EventNames(), row.opened);
    // Separates the events of opening from those of picking and closing.
    analytics->ClearEvents();
    row.pick(popover.viewModel);
    EXPECT_EQ(picked, row.picks);
    // Popovers opened without a done action leave it empty, and calling an empty std::function
    // would throw.
    if (popover.done) popover.done();
    // A pick may record that the fillet option changed. That event is left out here, so the list
    // holds only what closing causes.
    std::vector<std::string> closed;
    for (const auto& name : EventNames())
      if (name != "fillet_option_changed") closed.push_back(name);
    EXPECT_EQ(closed, row.closed);
  }
}

// The component's section view and zebra switches: a feedback bubble unless a design loads, and
// their own bubbles outside the drawings (the section view's only with the classic menu).
TEST_F(OverlayNativeEventsTest, SectionViewAndZebraSwitchesShowTheirBubbles) {
  overlay->Init();
  using ModelCore::EditorType;
  using T = InfoBubble::InfoBubbleType;
  const auto shows = [&](T type) {
    const auto& shown = page->bubbles->InfoBubbleData();
    return std::any_of(shown.begin(), shown.end(), [type](const auto& bubble) { return bubble->Type() == type; });
  };
  struct Row {
    const char* name;
    bool newSideMenu;
    EditorType editor;
    bool loading;
    std::function<void()> act;
    std::string feedback;  // empty: none
    bool sectionViewBubble;
    bool zebraBubble;
  };
  // Calls the overlay's handler directly instead of raising an event, so the result does not
  // depend on whether the model editor considers the section view changed.
  const auto section = [&](bool on) { return [this, on] { overlay->HandleIsSectionViewEnabledChanged(on); }; };
  const auto zebra = [&](bool on, bool horizontal) {
    return [this, on, horizontal] { overlay->HandleCurvatureVisualizationChanged(on, horizontal); };
  };
  // The section view gives feedback on each report, even when it was already on, as in the row for
  // the drawings. The zebra gives it only when it goes on or off: turning the stripes or repeating
  // the state stays silent while its own bubble remains.
  const std::vector<Row> rows = {
      {"section view on", false, EditorType::Model, false, section(true), Text("Overlay.InfoBubble.sectionViewOn"), true, false},
      {"section view off", false, EditorType::Model, false, section(false), Text("Overlay.InfoBubble.sectionviewOff"), false, false},
      {"on with the new menu", true, EditorType::Model, false, section(true), Text("Overlay.InfoBubble.sectionViewOn"), false, false},
      {"on in the drawings", false, EditorType::Drawings, false, section(true), Text("Overlay.InfoBubble.sectionViewOn"), false, false},
      {"off while a design loads", false, EditorType::Model, true, section(false), "", false, false},
      {"zebra on", false, EditorType::Model, false, zebra(true, false), Text("Overlay.InfoBubble.zebraAnalysisOn"), false, true},
      {"zebra turned", false, EditorType::Model, false, zebra(true, true), "", false, true},
      {"zebra as it was", false, EditorType::Model, false, zebra(true, true), "", false, true},
      {"zebra off", false, EditorType::Model, false, zebra(false, true), Text("Overlay.InfoBubble.zebraAnalysisOff"), false, false},
      {"zebra on in the drawings", false, EditorType::Drawings, false, zebra(true, false), Text("Overlay.InfoBubble.zebraAnalysisOn"), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The preference is set through a static call and is not part of the fixture, so each row sets
    // it explicitly and the end of the test puts it back to false for whatever runs next.
    Preferences::UserPreferences::SetNewSideMenuEnabled(row.newSideMenu);
    page->activeEditor = row.editor;
    page->loading = row.loading;
    // Drops feedback left by the previous row. Without this, a row that expects none could read
    // the old text.
    page->bubbles->RemoveBubble(T::Feedback);
    row.act();
    EXPECT_EQ(Shown(T::Feedback), row.feedback);
    // The feedback shows first; the switches' bubbles once it has gone.
    page->bubbles->RemoveBubble(T::Feedback);
    EXPECT_EQ(shows(T::SectionView), row.sectionViewBubble);
    EXPECT_EQ(shows(T::Zebra), row.zebraBubble);
  }
  Preferences::UserPreferences::SetNewSideMenuEnabled(false);
}

// The component's word that the view may turn to the sketch plane puts up one badge for it in the
// model, none in the drawings; a repeated word adds none, and the badge goes when it is withdrawn.
TEST_F(OverlayNativeEventsTest, TheNormalToSketchBadgeFollowsTheComponentsWord) {
  overlay->Init();
  const auto sketches = modelEditor->GetSketchStateHandler();
  ASSERT_TRUE(sketches);
  const auto badges = [&] {
    int count = 0;
    // Adds the comparison as 0 or 1. A count is needed instead of a yes or no, because the second
    // offer must leave one badge and not two.
    for (const auto& bubble : page->bubbles->InfoBubbleData()) count += bubble->Type() == InfoBubble::InfoBubbleType::NormalToSketch;
    return count;
  };
  struct Row {
    const char* name;
    ModelCore::EditorType editor;
    bool visible;
    int badges;
  };
  // The rows build on each other: the offer is repeated while the badge is up, then withdrawn, and
  // only then does the editor switch to the drawings, where the same offer must leave the count at
  // 0.
  for (const Row& row : {Row{"offered", ModelCore::EditorType::Model, true, 1}, Row{"offered again", ModelCore::EditorType::Model, true, 1},
                         Row{"withdrawn", ModelCore::EditorType::Model, false, 0}, Row{"in the drawings", ModelCore::EditorType::Drawings, true, 0},
                         Row{"withdrawn there", ModelCore::EditorType::Drawings, false, 0}}) {
    SCOPED_TRACE(row.name);
    page->activeEditor = row.editor;
    sketches->NormalToSketchVisibilityChanged.Raise(row.visible);
    EXPECT_EQ(badges(), row.badges);
  }
}

// While the running tool's value is out of sight a bubble offers to zoom to what it works on; its
// tap frames the tool's picks, and the bubble goes once the value is in sight again.
TEST_F(OverlayNativeEventsTest, TheZoomToSelectionBubbleFramesTheToolsPicks) {
  overlay->Init();
  OpenTwoBoxes();
  auto tools = std::dynamic_pointer_cast<ModelCore::MTToolsController>(controller->ToolsController());
  ASSERT_TRUE(tools);
  // One entry per request, each with the parts it asked for, so both the number of requests and
  // their content can be compared.
  std::vector<std::vector<ModelCore::MTSelectedPart>> framed;
  auto zoom = tools->ZoomToPartsRequested.Subscribe([&](const std::vector<ModelCore::MTSelectedPart>& parts) { framed.push_back(parts); });
  const ModelCore::MTSelectedPart face{bodies.at(0), ModelCore::MTBodyPartKind::Face, 1};
  modelEditor->GetSelection()->Select({face});
  tools->BeginTool({ModelCore::MTToolKind::FaceOffset}, std::nullopt);
  Settle();
  // Null when no such bubble is up, and also when it is not of the tappable kind, so the non-null
  // check below covers both.
  const auto badge = [&]() -> std::shared_ptr<const InfoBubble::TappableBadgeBubbleData> {
    for (const auto& bubble : page->bubbles->InfoBubbleData())
      if (bubble->Type() == InfoBubble::InfoBubbleType::ZoomToSelection)
        return std::dynamic_pointer_cast<const InfoBubble::TappableBadgeBubbleData>(bubble);
    return nullptr;
  };
  ASSERT_EQ(badge(), nullptr);
  tools->IsAnnotationOnScreenChanged.Raise(false);
  ASSERT_NE(badge(), nullptr);
  EXPECT_EQ(badge()->Message(), Text("Overlay.Items.ContextMenu.zoomToSelection"));
  // The first call fetches the function, the second runs it, as a tap would.
  badge()->TapCallback()();
  // One request with one part: the face picked before the tool began, and nothing of the rest of
  // the body.
  EXPECT_EQ(framed, (std::vector<std::vector<ModelCore::MTSelectedPart>>{{face}}));
  tools->IsAnnotationOnScreenChanged.Raise(true);
  EXPECT_EQ(badge(), nullptr);
}

// The numpad opened for the running fillet's radius hands its value to the tool, which only
// previews it: nothing is stored until the tool is confirmed.
TEST_F(OverlayNativeEventsTest, TheNumpadsValueReachesTheRunningTool) {
  const auto run = RunAFillet();
  ASSERT_TRUE(run);
  // Taken while the fillet already runs, so the comparison at the end shows whether the new value
  // alone touched the history.
  const std::string undoRedo = UndoRedo();
  modelEditor->DimensionAnnotationValueTapped.Raise(ModelCore::DimensionAnnotationName::FilletRadius, 2.0,
                                                    ModelCore::NumpadValueType::Scalar,
                                                    ModelCore::DimensionAnnotationSign::Unsigned, 10, 10,
                                                    ModelCore::Unit::Millimeter, ModelCore::ImperialFormatType::Decimal,
                                                    ModelCore::DegreeFormatType::Decimal);
  ASSERT_EQ(page->popovers.size(), 1u);
  auto numpad = std::dynamic_pointer_cast<Numpad::CalculatorNumpadViewModel>(page->popovers.front().viewModel);
  ASSERT_TRUE(numpad);
  // Plays the numpad reporting an entered 4, where the tap had opened it with 2. The value must
  // arrive in the running tool, whose last value is the radius here.
  numpad->ValueUpdateCallback.Raise(4.0);
  Settle();
  EXPECT_EQ(run->Commit().Values.back(), 4.0);
  EXPECT_FALSE(run->Stored());
  EXPECT_EQ(UndoRedo(), undoRedo);
}

// A point-to-point dimension's distance kind opens the mode chooser beside it: a new pick hands
// that distance's value to the running tool, the shown one changes nothing. An actionable value
// opens the numpad titled by its kind, whose value reaches the tool too.
TEST_F(OverlayNativeEventsTest, DistanceKindAndActionableValueTapsReachTheRunningTool) {
  using ModelCore::DimensionAnnotationPointDistanceOption;
  const auto run = RunAFillet();
  ASSERT_TRUE(run);
  // The value to compare with after the pick that must change nothing.
  const double before = run->Commit().Values.back();

  const ModelCore::DimensionAnnotationDistanceOptions options{{DimensionAnnotationPointDistanceOption::Absolute, "a", 5.0},
                                                              {DimensionAnnotationPointDistanceOption::Horizontal, "h", 3.0},
                                                              {DimensionAnnotationPointDistanceOption::Vertical, "v", 4.0}};
  // Reports Horizontal as the distance now shown. The options carry their values with them, which
  // is where the 4.0 further down comes from.
  modelEditor->DimensionAnnotationDistanceTypeTapped.Raise(options, DimensionAnnotationPointDistanceOption::Horizontal, 100, 50);
  ASSERT_EQ(page->popovers.size(), 1u);
  // The chooser opens 142.5 to the right of the tapped point at the same height: a tap at 100, 50
  // places it at 242.5, 50.
  EXPECT_EQ(page->popovers.front().at, (Platform::AppModel::Point{100 + 142.5f, 50}));
  auto flyout = std::dynamic_pointer_cast<NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(page->popovers.front().viewModel);
  ASSERT_TRUE(flyout);
  EXPECT_EQ(flyout->CurrentMode()->Mode(), Foundation::BoxedEnum(DimensionAnnotationPointDistanceOption::Horizontal));
  // Picks the distance already shown. Its 3.0 must not be handed over, so the tool keeps the value
  // it had.
  flyout->SelectionChanged.Raise(DimensionAnnotationPointDistanceOption::Horizontal);
  Settle();
  EXPECT_EQ(run->Commit().Values.back(), before) << "the distance shown";
  // Vertical carries 4.0 in the options above, and exactly that has to be the tool's last value
  // now.
  flyout->SelectionChanged.Raise(DimensionAnnotationPointDistanceOption::Vertical);
  Settle();
  EXPECT_EQ(run->Commit().Values.back(), 4.0);
  page->calls.clear();
  flyout->PopoverDone.Raise();
  EXPECT_EQ(page->calls, std::vector<std::string>{"close popover"});

  // The flyout stays alive through its own pointer; clearing only makes sure that the next tap is
  // the one popover found.
  page->popovers.clear();
  modelEditor->ActionableAnnotationTapped.Raise(ModelCore::UIActionableAnnotationValueType::CylinderDiameter, 8.0, "mm",
                                                ModelCore::NumpadValueType::Scalar, ModelCore::DimensionAnnotationSign::Unsigned,
                                                30, 40, ModelCore::Unit::Millimeter, ModelCore::ImperialFormatType::Decimal,
                                                ModelCore::DegreeFormatType::Decimal);
  ASSERT_EQ(page->popovers.size(), 1u);
  // The numpad opens at the tapped point itself, without the sideways shift of the mode chooser.
  EXPECT_EQ(page->popovers.front().at, (Platform::AppModel::Point{30, 40}));
  auto numpad = std::dynamic_pointer_cast<Numpad::CalculatorNumpadViewModel>(page->popovers.front().viewModel);
  ASSERT_TRUE(numpad);
  EXPECT_EQ(numpad->Title(), Text("Overlay.ActionableAnnotation.cylinderDiameter"));
  // The entered diameter reaches the tool as it is, 6.0 and not half of it.
  numpad->ValueUpdateCallback.Raise(6.0);
  Settle();
  EXPECT_EQ(run->Commit().Values.back(), 6.0);
  EXPECT_FALSE(run->Stored());
}

// The constraint preferences the component reports reach the constraint settings, which show
// them; no bubble is shown for them.
TEST_F(OverlayNativeEventsTest, ConstraintPreferencesReachTheConstraintSettings) {
  overlay->Init();
  const auto settings = overlay->MenuSystem()->ConstraintsMenuVM()->ConstraintSettingsMenuVM();
  std::vector<std::string> announced;
  const auto heard = settings->PropertyChanged.Subscribe([&](const std::string& name) { announced.push_back(name); });
  // Runs on and then off, so both directions of each preference are seen to arrive.
  for (const bool on : {true, false}) {
    modelEditor->KernelPreferenceChanged.Raise(ModelCore::Preference::AutoConstraints, on, "Auto constraints");
    EXPECT_EQ(settings->IsAutoConstraintsOn(), on);
    modelEditor->KernelPreferenceChanged.Raise(ModelCore::Preference::ShowAllConstraints, on, "Show all");
    EXPECT_EQ(settings->IsShowAllConstraintsOn(), on);
    // The visibility mode is another view of the show-all preference: 1 while all constraints are
    // shown, 0 otherwise. It gets no entry of its own among the announced names below.
    EXPECT_EQ(settings->VisibilityModeIndex(), on ? 1 : 0);
  }
  EXPECT_EQ(announced, (std::vector<std::string>{"IsAutoConstraintsOn", "IsShowAllConstraintsOn", "IsAutoConstraintsOn",
                                                 "IsShowAllConstraintsOn"}));
  EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Feedback), "");
}

// Feedback bubbles: the copy badge, a saved view, a snapping switch, and isolation only when it
// begins or ends and no design loads.
TEST_F(OverlayNativeEventsTest, FeedbackBubbles) {
  overlay->Init();
  using ModelCore::MTFolderItemIndex;
  // One and two items in the same folder, and no item at all; the isolation rows go through them
  // in this order.
  const std::vector<MTFolderItemIndex> one = {{1, 0}}, two = {{1, 0}, {1, 1}}, none;
  struct Row {
    const char* name;
    std::function<void()> act;
    std::string feedback;  // empty: no feedback bubble
  };
  // The isolation rows depend on each other: going from one item to two is still the same
  // isolation and stays silent, and going to none ends it. The last row switches loading on and
  // leaves it on, so it has to stay last. Snapping preferences use the name they arrive with,
  // followed by the word for on or off.
  const std::vector<Row> rows = {
      {"copy on", [&] { modelEditor->CopyBadgeTapped.Raise(true); }, Text("Overlay.InfoBubble.copyOn")},
      {"copy off", [&] { modelEditor->CopyBadgeTapped.Raise(false); }, Text("Overlay.InfoBubble.copyOff")},
      {"view saved", [&] { modelEditor->ViewSaved.Raise(); }, Text("Overlay.InfoBubble.viewSaved")},
      {"snapping on", [&] { modelEditor->KernelPreferenceChanged.Raise(ModelCore::Preference::SnappingSnapToGrid, true, "Snap to grid"); },
       "Snap to grid " + Text("Overlay.SearchCommands.Toggles.On")},
      {"snapping off", [&] { modelEditor->KernelPreferenceChanged.Raise(ModelCore::Preference::SnappingShowSnappingHints, false, "Hints"); },
       "Hints " + Text("Overlay.SearchCommands.Toggles.Off")},
      {"another preference", [&] { modelEditor->KernelPreferenceChanged.Raise(ModelCore::Preference::ShowRadiusOnly, true, "Radius"); }, ""},
      {"isolation begins", [&] { modelEditor->IsolationChanged.Raise(one, {1}); }, Text("Overlay.InfoBubble.isolationModeOn")},
      {"the isolated set changes", [&] { modelEditor->IsolationChanged.Raise(two, {1}); }, ""},
      {"isolation ends", [&] { modelEditor->IsolationChanged.Raise(none, {}); }, Text("Overlay.InfoBubble.isolationModeOff")},
      {"isolation begins while loading", [&] { page->loading = true; modelEditor->IsolationChanged.Raise(one, {1}); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    page->bubbles->RemoveBubble(InfoBubble::InfoBubbleType::Feedback);
    row.act();
    EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Feedback), row.feedback);
  }
  // Only the bubble is held back while a design loads. The isolated items and their folders are
  // taken over all the same.
  EXPECT_EQ(overlay->IsolatedItems(), (std::set<MTFolderItemIndex>{{1, 0}})) << "kept while loading";
  EXPECT_EQ(overlay->IsolatedItemContainingFolders(), (std::set<std::uint64_t>{1}));
  modelEditor->HasSelectionChanged.Raise(true, true, false);
  EXPECT_TRUE(overlay->HasSelection());
}

// An error reported while a design loads waits until the editor is usable again; several wait
// together, and a later error shows at once.
TEST_F(OverlayNativeEventsTest, ErrorsWhileLoadingWaitForTheEditor) {
  overlay->Init();
  page->loading = true;
  // Two errors, so that keeping only one of them, or showing them too early, would be noticed.
  app->ErrorOccurred.Raise("first");
  app->ErrorOccurred.Raise("second");
  EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Error), "");
  page->uiAvailable.Raise(false);
  EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Error), "") << "unavailable again: still waiting";
  // Loading ends before the page reports itself usable, so when the event arrives both conditions
  // for showing the errors are met.
  page->loading = false;
  page->uiAvailable.Raise(true);
  EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Error), "second") << "both shown in turn, the later one last";
  page->bubbles->RemoveBubble(InfoBubble::InfoBubbleType::Error);
  // A second report of the same kind must not bring the errors back: they leave the waiting list
  // once they have been shown.
  page->uiAvailable.Raise(true);
  EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Error), "") << "each waits only once";
  app->ErrorOccurred.Raise("third");
  EXPECT_EQ(Shown(InfoBubble::InfoBubbleType::Error), "third");
}

// The pattern's measure and orientation annotations open the mode chooser beside the tapped
// point; a new pick becomes the default and reaches the component, the current one changes nothing.
TEST_F(OverlayNativeEventsTest, PatternAnnotationsOpenTheModeChooser) {
  using Preferences::UserPreferences;
  using ModelCore::AnnotationPatternMeasureOption;
  using ModelCore::AnnotationPatternOrientationOption;
  using ModelCore::AnnotationPatternTypeOption;
  // Gives the preferences a mock store, so the test starts from the built-in defaults and its
  // picks do not go to the user's settings. It comes before Init, so the overlay finds the mock in
  // place.
  UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
  overlay->Init();
  // Reads the three stored defaults anew on each call, as numbers in a fixed order: linear
  // measure, circular measure, circular orientation.
  const auto defaults = [] {
    return std::to_string(int(UserPreferences::PatternInitialLinearMeasureType())) + " " +
           std::to_string(int(UserPreferences::PatternInitialCircularMeasureType())) + " " +
           std::to_string(int(UserPreferences::PatternInitialCircularOrientation()));
  };
  std::vector<std::string> heard;
  struct Row {
    const char* name;
    std::function<void()> tap;
    Foundation::BoxedEnum shownMode;
    Foundation::BoxedEnum pick;
    std::vector<std::string> heard;
    std::string defaults;  // linear measure, circular measure, orientation
  };
  // Builds a tap with or without the component's callback. Without one a null delegate is passed,
  // and the pick must still be stored as the default.
  const auto measure = [&](AnnotationPatternTypeOption type, AnnotationPatternMeasureOption option, bool withCallback) {
    return [&, type, option, withCallback] {
      modelEditor->PatternMeasureOptionAnnotationTapped.Raise(
          100, 50, type, option,
          withCallback ? ModelCore::PatternMeasureOptionSelectedDelegate([&](AnnotationPatternTypeOption t, AnnotationPatternMeasureOption o) {
            heard.push_back("measure " + std::to_string(int(t)) + " " + std::to_string(int(o)));
          })
                       : nullptr);
    };
  };
  const auto orientation = [&](AnnotationPatternOrientationOption option) {
    return [&, option] {
      modelEditor->PatternOrientationOptionAnnotationTapped.Raise(100, 50, option, [&](AnnotationPatternOrientationOption o) {
        heard.push_back("orientation " + std::to_string(int(o)));
      });
    };
  };
  using ModelCore::CircularPatternMeasureType;
  using ModelCore::LinearPatternMeasureType;
  ASSERT_EQ(defaults(), "1 0 1") << "neighbour distance, total angle, rotated";
  // The defaults carry over from row to row: "1 0 1" becomes "0 0 1" once the linear measure turns
  // to total, then "0 1 1" with the circular neighbour angle, then "0 1 0" with the absolute
  // orientation. Rows that pick the current mode leave the text as it was and call nobody.
  const std::vector<Row> rows = {
      {"linear neighbour, the current pick",
       measure(AnnotationPatternTypeOption::Linear, AnnotationPatternMeasureOption::Neighbour, true),
       LinearPatternMeasureType::CentralNeighbourDistance, LinearPatternMeasureType::CentralNeighbourDistance, {}, "1 0 1"},
      {"linear neighbour to total", measure(AnnotationPatternTypeOption::Linear, AnnotationPatternMeasureOption::Neighbour, true),
       LinearPatternMeasureType::CentralNeighbourDistance, LinearPatternMeasureType::CentralTotalLength, {"measure 0 0"}, "0 0 1"},
      {"circular total to neighbour, no callback",
       measure(AnnotationPatternTypeOption::Circular, AnnotationPatternMeasureOption::Total, false),
       CircularPatternMeasureType::TotalAngle, CircularPatternMeasureType::NeighbourAngle, {}, "0 1 1"},
      {"orientation, the current pick", orientation(AnnotationPatternOrientationOption::Tangential),
       AnnotationPatternOrientationOption::Tangential, AnnotationPatternOrientationOption::Tangential, {}, "0 1 1"},
      {"orientation to absolute", orientation(AnnotationPatternOrientationOption::Tangential),
       AnnotationPatternOrientationOption::Tangential, AnnotationPatternOrientationOption::Absolute, {"orientation 0"}, "0 1 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    page->popovers.clear();
    page->calls.clear();
    heard.clear();
    row.tap();
    ASSERT_EQ(page->popovers.size(), 1u);
    EXPECT_EQ(page->popovers.front().at, (Platform::AppModel::Point{100 + 142.5f, 50}));
    auto flyout = std::dynamic_pointer_cast<NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
        page->popovers.front().viewModel);
    ASSERT_TRUE(flyout);
    // The tap reports a pattern type and a general measure, while the chooser shows the mode
    // belonging to that type: Neighbour on a linear pattern is CentralNeighbourDistance, Total on
    // a circular one is TotalAngle.
    EXPECT_EQ(flyout->CurrentMode()->Mode(), row.shownMode);
    flyout->SelectionChanged.Raise(row.pick);
    EXPECT_EQ(heard, row.heard);
    EXPECT_EQ(defaults(), row.defaults);
    // Closing goes through the page, which is asked exactly once; picking alone must not have
    // closed anything, or the log would hold more.
    flyout->PopoverDone.Raise();
    EXPECT_EQ(page->calls, std::vector<std::string>{"close popover"});
  }
}

// The component's import and export commands, and the page's export button, are answered only for
// a signed-in user who has finished the onboarding, and only while the page can import and export;
// each answered request asks the page once.
TEST_F(OverlayNativeEventsTest, ImportAndExportNeedASignedInUserWhoFinishedTheOnboarding) {
  overlay->Init();
  OpenTwoBoxes();
  auto account = std::make_shared<FakeAccount>();
  overlay->FollowSignedInUser(account);
  struct Request {
    const char* name;
    std::function<void()> make;
    std::string asked;  // what the page is asked when the request is answered
  };
  // Two imports and two exports, by different routes. The plain command asks for all types, and
  // the image request limits them to two; the export command and the button must look the same to
  // the page.
  const std::vector<Request> requests = {
      {"import command", [&] { store->PerformActionOfCommand(CommandType::CommandType_ImportFile); }, "import all"},
      {"image import", [&] { modelEditor->ImportRequested.Raise(true); }, "import 4 6"},
      {"export command", [&] { store->PerformActionOfCommand(CommandType::CommandType_Export); }, "export"},
      {"export button", [&] { overlay->ShowExportDialog(); }, "export"},
  };
  struct Row {
    const char* name;
    std::optional<std::string> user;
    bool onboarded;
    bool pageAllows;  // no design loading, no export running
    bool answered;
  };
  const Row rows[] = {
      {"signed in and onboarded", "u1", true, true, true},
      {"onboarding not finished", "u1", false, true, false},
      {"signed out", std::nullopt, true, true, false},
      {"signed out, not onboarded", std::nullopt, false, true, false},
      {"the page cannot import or export now", "u1", true, false, false},
  };
  // Each of the five rows runs all four requests, twenty cases in total. Only the first row has
  // its three conditions met, and each of the others lacks at least one.
  for (const Row& row : rows) {
    account->SignIn(row.user);
    page->onboarded = row.onboarded;
    page->importAndExportEnabled = row.pageAllows;
    for (const Request& request : requests) {
      SCOPED_TRACE(std::string(row.name) + ", " + request.name);
      page->calls.clear();
      analytics->ClearEvents();
      request.make();
      // The commands go through the store, so an effect, or its absence, can be judged only once
      // everything has settled.
      Settle();
      EXPECT_EQ(page->calls, row.answered ? std::vector<std::string>{request.asked} : std::vector<std::string>{});
      std::vector<std::string> opened;
      for (const auto& e : analytics->events)
        if (e.Name() == "export_dialog_opened") opened.push_back(Analytics::Testing::TextOf(e, "opened_from"));
      // The analytics event belongs to answered exports only. A refused export must not be counted
      // as opened, and an import records no such event at all.
      const bool exported = request.asked == "export" && row.answered;
      EXPECT_EQ(opened, exported ? std::vector<std::string>{"model_space"} : std::vector<std::string>{});
    }
  }
}

// The overlay follows the account it is handed: the user signed in then, each change after, and
// none once disposed; a request after signing out is ignored.
TEST_F(OverlayNativeEventsTest, TheOverlayFollowsTheSignedInUser) {
  EXPECT_EQ(overlay->CurrentLoginUser(), std::nullopt) << "before an account is handed in";
  modelEditor->ImportRequested.Raise(false);
  EXPECT_EQ(page->calls, std::vector<std::string>{});
  auto account = std::make_shared<FakeAccount>();
  // Set directly, without raising a change, so the overlay can learn of this user only by asking
  // the account when it is handed in.
  account->user = "u1";
  overlay->FollowSignedInUser(account);
  EXPECT_EQ(overlay->CurrentLoginUser(), "u1");
  account->SignIn(std::nullopt);
  EXPECT_EQ(overlay->CurrentLoginUser(), std::nullopt);
  modelEditor->ImportRequested.Raise(false);
  EXPECT_EQ(page->calls, std::vector<std::string>{});
  account->SignIn("u2");
  EXPECT_EQ(overlay->CurrentLoginUser(), "u2");
  // False asks for no particular kind of file, so the page is asked for all types. The log holds
  // this one request, which shows that the two earlier ones, made with nobody signed in, were
  // dropped and not kept for later.
  modelEditor->ImportRequested.Raise(false);
  EXPECT_EQ(page->calls, std::vector<std::string>{"import all"});
  overlay->Dispose();
  // The account still raises its change, but after Dispose the overlay no longer listens and keeps
  // the last user it knew.
  account->SignIn(std::nullopt);
  EXPECT_EQ(overlay->CurrentLoginUser(), "u2") << "no longer followed";
  // Handing in no account clears the user that was kept, even on a disposed overlay.
  overlay->FollowSignedInUser(nullptr);
  EXPECT_EQ(overlay->CurrentLoginUser(), std::nullopt) << "no account: nobody signs in";
}

}  // namespace
}  // namespace Korvane::Overlay
