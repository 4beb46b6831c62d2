/*
 * Drives the editor page view model from its sources (the fake controller, the command store, the
 * settings and the exporter) and checks the state it shows and the notifications it sends. Report
 * and OpenModel raise an editor state and drain the manual dispatcher in one call. A test that
 * raises another event itself has to run the dispatcher wherever the handling is queued, or it
 * would compare too early. Where order matters, the events are written into one shared list, so a
 * single comparison covers both order and count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <thread>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/VisualizationToolController.h"
#include "tests/AppLogic/Editor/EditorTestSupport.h"

namespace Korvane::Editor::Testing {
namespace {

using ModelCore::CommandType;
using Overlay::InfoBubble::InfoBubbleType;

using EditorPageViewModelTest = EditorTest;

TEST_F(EditorPageViewModelTest, StartsWithoutAnEditor) {
  EXPECT_EQ(vm->ActiveEditor(), EditorType::None);
  EXPECT_EQ(vm->ActiveOverlayVM(), nullptr);
  EXPECT_EQ(vm->ItemsSidebarVM(), nullptr);
  EXPECT_FALSE(vm->HasPropertiesSidebar());
  EXPECT_TRUE(vm->CanCreateVisualizationSnapshot());
  EXPECT_EQ(vm->NonModalData().Count(), 0u);
  EXPECT_FALSE(vm->IsInVisualization());
  EXPECT_EQ(vm->SyncMenuVM()->GetPlacement(), Sync::SyncMenuViewModel::Placement::Editor);
  // The app interface already holds the detector's pointer type, although the test has sent no
  // input.
  EXPECT_EQ(app->LastInputType(), Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType());
}

// Which overlay and sidebars each editor gives, under each side menu.
TEST_F(EditorPageViewModelTest, ActiveEditorPicksOverlayAndSidebars) {
  // The flags after the editor are expected results, each compared with what the view model gives
  // once that editor is reported.
  struct Row {
    const char* name;
    bool newSideMenu;
    EditorType editor;
    bool modelOverlay, drawingsOverlay, modelingSidebar, drawingsSidebar, toggleVisible;
  };
  // The modeling sidebar is expected under both menus, but the drawings sidebar and the toggle
  // button only under the classic one. So drawings with the new menu get their overlay and no
  // items sidebar that matches either of the two.
  const Row rows[] = {
      {"model, new menu", true, EditorType::Model, true, false, true, false, false},
      {"drawings, new menu", true, EditorType::Drawings, false, true, false, false, false},
      {"model, classic menu", false, EditorType::Model, true, false, true, false, true},
      {"drawings, classic menu", false, EditorType::Drawings, false, true, false, true, true},
      {"none", true, EditorType::None, false, false, false, false, false},
  };
  auto properties = std::make_shared<Layout::SimpleSidebarViewModel>();
  // Only the drawings overlay is given a properties sidebar, which is why HasPropertiesSidebar is
  // compared with the drawingsOverlay column further down.
  vm->DrawingsOverlayVM()->SetPropertiesSidebarVM(properties);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The preference is set before the report so that the editor change happens under this row's
    // menu.
    Preferences::UserPreferences::SetNewSideMenuEnabled(row.newSideMenu);
    Report(row.editor, LoadingState::Ready);
    // Comparing the pointer test with the flag checks both directions: a row with false here fails
    // if the view model hands out this overlay after all.
    EXPECT_EQ(vm->ActiveOverlayVM() == vm->OverlayVM(), row.modelOverlay);
    EXPECT_EQ(vm->ActiveOverlayVM() == vm->DrawingsOverlayVM(), row.drawingsOverlay);
    EXPECT_EQ(vm->ItemsSidebarVM() == vm->ModelingSidebarMenuVM(), row.modelingSidebar);
    EXPECT_EQ(vm->ItemsSidebarVM() == vm->DrawingsSidebarMenuVM(), row.drawingsSidebar);
    EXPECT_EQ(vm->IsToggleItemsMenuButtonVisible(), row.toggleVisible);
    EXPECT_EQ(vm->HasPropertiesSidebar(), row.drawingsOverlay);
    EXPECT_EQ(vm->IsIntroToModelingEnabled(), row.editor == EditorType::Model);
    EXPECT_EQ(vm->ShouldShowShareButton(), row.editor == EditorType::Model);
    // Going back to no editor lets the next row enter its editor from none instead of switching
    // over from the previous row's editor.
    Report(EditorType::None, LoadingState::Ready);
  }
}

TEST_F(EditorPageViewModelTest, AnEditorChangeNotifiesInOrderOnceAndAnEqualValueNotAtAll) {
  PropertyLog recorder;
  recorder.Watch(*vm);
  std::vector<EditorType> changed;
  // The event is noted in the same log as the property names, so its place among them is checked
  // too.
  auto s1 = vm->ActiveEditorChanged.Subscribe([&](EditorType e) {
    changed.push_back(e);
    recorder.Note("ActiveEditorChanged");
  });
  OpenModel();
  // ActiveEditorChanged comes after the overlay and sidebar properties, so its listeners run when
  // those have been announced, but ahead of the section view, snapping and items buttons. The sync
  // button is announced even before ActiveEditor.
  EXPECT_EQ(recorder.names,
            (std::vector<std::string>{"IsSyncButtonEnabled", "ActiveEditor", "ActiveOverlayVM", "IsIntroToModelingEnabled",
                                      "ItemsSidebarVM", "PropertiesSidebarVM", "HasPropertiesSidebar",
                                      "IsToggleItemsMenuButtonVisible", "ShouldShowShareButton", "ActiveEditorChanged",
                                      "IsSectionViewButtonEnabled", "IsSnappingButtonEnabled", "IsItemsButtonEnabled"}));
  EXPECT_TRUE(vm->OverlayVM()->IsActive());

  recorder.names.clear();
  // Without this reset the last IsActive check could pass on the activation from the first report
  // alone.
  vm->OverlayVM()->Reset();
  OpenModel();  // the same editor again: the overlay starts again, nothing else
  EXPECT_TRUE(recorder.names.empty());
  EXPECT_EQ(changed, std::vector<EditorType>{EditorType::Model});
  EXPECT_TRUE(vm->OverlayVM()->IsActive());

  // The active overlay's properties sidebar is passed on; the inactive one's is not.
  vm->OverlayVM()->SetPropertiesSidebarVM(std::make_shared<Layout::SimpleSidebarViewModel>());
  vm->DrawingsOverlayVM()->SetPropertiesSidebarVM(std::make_shared<Layout::SimpleSidebarViewModel>());
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"PropertiesSidebarVM", "HasPropertiesSidebar"}));
}

// Whichever editor is active, its overlay hands out the editor's one bubble queue.
TEST_F(EditorPageViewModelTest, BothOverlaysHandOutTheEditorsBubbleQueue) {
  // Two null queues would compare equal in the loop, so null is ruled out first.
  ASSERT_NE(vm->InfoBubbleVM(), nullptr);
  for (const std::shared_ptr<Overlay::IOverlayBase>& overlay :
       std::vector<std::shared_ptr<Overlay::IOverlayBase>>{vm->OverlayVM(), vm->DrawingsOverlayVM()})
    EXPECT_EQ(overlay->InfoBubbleViewModel(), vm->InfoBubbleVM());
}

TEST_F(EditorPageViewModelTest, LeavingForNoEditorClosesTheWorkspaceBeforeTheChange) {
  OpenModel();
  // Something has to be on show before leaving; otherwise the final count of zero would prove
  // nothing.
  vm->Show(std::make_shared<Layout::INonModalViewModel>());
  // Both handlers push into this list after the model is open, so it holds only what leaving
  // causes, once each and in order.
  std::vector<std::string> order;
  auto s1 = vm->ClosingWorkspace.Subscribe([&] { order.push_back("ClosingWorkspace"); });
  auto s2 = vm->ActiveEditorChanged.Subscribe([&](EditorType) { order.push_back("ActiveEditorChanged"); });
  Report(EditorType::None, LoadingState::Ready);
  EXPECT_EQ(order, (std::vector<std::string>{"ClosingWorkspace", "ActiveEditorChanged"}));
  EXPECT_FALSE(vm->OverlayVM()->IsActive());
  EXPECT_EQ(vm->NonModalData().Count(), 0u);
}

TEST_F(EditorPageViewModelTest, AnUnknownEditorNumberFails) {
  EXPECT_THROW(
      {
        try {
          // The handler is called directly, so the exception arrives in this try block and not in
          // the middle of a dispatcher run.
          vm->OnActiveEditorStateChanged(static_cast<EditorType>(7), LoadingState::Ready);
        } catch (const std::invalid_argument& error) {
          EXPECT_STREQ(error.what(), "Unknown editor encountered: 7");
          // Rethrown after the text is checked, because EXPECT_THROW has to see the exception as
          // well.
          throw;
        }
      },
      std::invalid_argument);
}

// Each native event, raised through the stand-in, and what the editor makes of it.
TEST_F(EditorPageViewModelTest, NativeEventsReachTheirHandlers) {
  // The model must be open before the rows run: section view and zebra are checked on the overlay
  // too, and it takes view switches only while it is active.
  OpenModel();
  auto modelEditor = controller->ModelEditor;
  // Each request is turned into one line of text, and a row looks only at the last line, which its
  // own raise must have added.
  std::vector<std::string> requests;
  std::vector<Subscription> subscriptions;
  subscriptions.push_back(vm->CaptureScreenShotRequested.Subscribe(
      [&](bool transparent) { requests.push_back(std::string("capture ") + (transparent ? "transparent" : "opaque")); }));
  subscriptions.push_back(vm->ToggleProjectSidebarRequested.Subscribe([&] { requests.push_back("project sidebar"); }));
  subscriptions.push_back(vm->ContextMenuRequested.Subscribe([&](const ModelCore::MTContextMenuRequestedArgs& args) {
    requests.push_back("context menu " + std::to_string(static_cast<int>(args.ClickPos.value_or(Platform::AppModel::Point{}).X)));
  }));
  subscriptions.push_back(vm->ShowCommandSearchRequested.Subscribe(
      [&](const std::string& text, std::optional<ModelCore::CommandOpenFrom> from, Platform::AppModel::Point at) {
        requests.push_back("search '" + text + "' from " + std::to_string(static_cast<int>(from.value_or(ModelCore::CommandOpenFrom::CommandSearch))) +
                           " at " + std::to_string(static_cast<int>(at.X)) + "," + std::to_string(static_cast<int>(at.Y)));
      }));
  int interactivity = 0;
  subscriptions.push_back(vm->UserInteractivityChanged.Subscribe([&] { ++interactivity; }));

  // Raising and checking are separate functions because the dispatcher has to run between them.
  struct Row {
    const char* name;
    std::function<void()> raise;
    std::function<void()> check;
  };
  // The rows share one view model and run in order. The second interactivity row depends on the
  // first: the value is already true, so the counter must stay at 1.
  const Row rows[] = {
      {"section view", [&] { modelEditor->SetSectionViewEnabled(true); },
       [&] {
         EXPECT_TRUE(vm->IsSectionViewTurnedOn());
         EXPECT_TRUE(vm->OverlayVM()->IsSectionViewEnabled());
       }},
      {"zebra", [&] { modelEditor->SetCurvatureVisualization(true, true); },
       [&] {
         EXPECT_TRUE(vm->IsZebraTurnedOn());
         EXPECT_TRUE(vm->IsZebraDirectionHorizontal());
         EXPECT_TRUE(vm->OverlayVM()->IsZebraHorizontal());
       }},
      {"grid scale", [&] { modelEditor->OnViewExtentChanged(120); }, [&] { EXPECT_EQ(vm->GridScaleText(), "# 20 mm"); }},
      {"grid lock", [&] { modelEditor->SetGridLocked(true); }, [&] { EXPECT_TRUE(vm->IsGridLocked()); }},
      {"user interacting", [&] { app->OnUserInteractivityChanged(true); },
       [&] {
         EXPECT_TRUE(vm->IsUserInteracting());
         EXPECT_EQ(interactivity, 1);
       }},
      {"same interactivity again", [&] { app->OnUserInteractivityChanged(true); }, [&] { EXPECT_EQ(interactivity, 1); }},
      {"screen capture command", [&] { commandStore->PerformActionOfCommand(CommandType::CommandType_CaptureScreenShot); },
       [&] { EXPECT_EQ(requests.back(), "capture opaque"); }},
      {"project sidebar command",
       [&] { commandStore->PerformActionOfCommand(CommandType::CommandType_ToggleProjectSidebar); },
       [&] { EXPECT_EQ(requests.back(), "project sidebar"); }},
      {"context menu", [&] { app->ContextMenuRequested.Raise(ModelCore::MTContextMenuRequestedArgs{{}, Platform::AppModel::Point{42, 7}, std::nullopt}); },
       [&] { EXPECT_EQ(requests.back(), "context menu 42"); }},
      {"command search command",
       [&] {
         // All three fields must reach the listener: the text ext, the Toolbar origin, which
         // prints as the number 5, and the point 10,20. Together they give "search 'ext' from 5 at
         // 10,20".
         ModelCore::MTCommandContext context;
         context.ClickPos = Platform::AppModel::Point{10, 20};
         context.OpenFrom = ModelCore::CommandOpenFrom::Toolbar;
         context.CommandSearchInitialText = "ext";
         commandStore->PerformActionOfCommand(CommandType::CommandType_ShowCommandSearch, context);
       },
       [&] { EXPECT_EQ(requests.back(), "search 'ext' from 5 at 10,20"); }},
      {"items menu command", [&] { modelEditor->ToggleItemsMenuCommandReceived.Raise(); },
       [&] { EXPECT_TRUE(vm->ModelingSidebarMenuVM()->IsOpen()); }},
      {"label visibility", [&] { editorSettings->SetSideMenuLabelVisibilityMode(ModelCore::SideMenuLabelVisibilityMode::Never); },
       [&] {
         // The setting reaches both overlays although only the model one is active, unlike the
         // section view switch.
         EXPECT_EQ(vm->OverlayVM()->SideMenuLabelVisibility(), ModelCore::SideMenuLabelVisibilityMode::Never);
         EXPECT_EQ(vm->DrawingsOverlayVM()->SideMenuLabelVisibility(), ModelCore::SideMenuLabelVisibilityMode::Never);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.raise();
    dispatcher->RunUntilIdle();
    row.check();
  }
}

TEST_F(EditorPageViewModelTest, ViewSwitchesReachTheOverlayOnlyWhileItIsActive) {
  // No editor has been opened here, so the page records the switch while the overlay, being
  // inactive, is left as it was.
  controller->ModelEditor->SetSectionViewEnabled(true);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(vm->IsSectionViewTurnedOn());
  EXPECT_FALSE(vm->OverlayVM()->IsSectionViewEnabled());
}

TEST_F(EditorPageViewModelTest, BusyStateTogglesUIAvailability) {
  std::vector<bool> available;
  auto s = vm->UIInteractionsAvailabilityChanged.Subscribe([&](bool a) { available.push_back(a); });
  controller->IsKernelBusyChanged.Raise(true);
  // Virtual time moves on so that any delay before the busy state is announced can run out. The
  // return to idle gets no such time and must be announced within its own raise. The values are
  // the reverse of the busy flag: true gives false, then false gives true.
  dispatcher->AdvanceBy(600);
  controller->IsKernelBusyChanged.Raise(false);
  EXPECT_EQ(available, (std::vector<bool>{false, true}));
}

TEST_F(EditorPageViewModelTest, OnlyTheVisualizationToolOfTheMomentAsksForTheGetStartedDialog) {
  int requested = 0;
  PropertyLog recorder;
  recorder.Watch(*vm);
  auto s = vm->VisualizationGetStartedDialogRequested.Subscribe([&] { ++requested; });
  auto handler = vm->ToolHandler();
  // The tool gets a real tool handler and empty collaborators, which is enough because the test
  // raises its event by hand.
  auto visualization = std::make_shared<ToolControllers::VisualizationToolController>(
      nullptr, nullptr, nullptr, std::weak_ptr<Overlay::IOverlayEditorPage>{}, nullptr, std::weak_ptr<Overlay::IPopOverManager>{},
      std::weak_ptr<Dialogs::IDialogManager>{}, std::weak_ptr<Overlay::IUserNotifications>{}, nullptr, handler);
  handler->SetMainToolForTesting(visualization);
  EXPECT_TRUE(vm->IsInVisualization());
  visualization->OpenedOnEmptyWorkspace.Raise();
  EXPECT_EQ(requested, 1);

  // The smallest tool that is not the visualization tool; its only use is to take that tool's
  // place.
  struct OtherTool : ToolControllers::ToolControllerBase {
    OtherTool() : ToolControllerBase(nullptr, {}, ToolControllers::ToolType::Image, nullptr, ModelCore::ToolModality::Modal) {}
  };
  handler->SetMainToolForTesting(std::make_shared<OtherTool>());
  // The local pointer keeps the replaced tool alive, so its event can still be raised; the count
  // staying at 1 shows that the page no longer listens to it.
  visualization->OpenedOnEmptyWorkspace.Raise();
  EXPECT_EQ(requested, 1);
  EXPECT_FALSE(vm->IsInVisualization());
  // The tool's own chrome moves the page's buttons too; the space is announced on each switch.
  EXPECT_EQ(std::count(recorder.names.begin(), recorder.names.end(), "IsInVisualization"), 2);
}

TEST_F(EditorPageViewModelTest, SpaceMouseChangesFromAnotherThreadNotifyOnTheUIThread) {
  PropertyLog recorder;
  recorder.Watch(*vm);
  // Set before the thread starts, so the new state is in place when the event is raised.
  spaceMouse->connected = true;
  std::thread listener([&] { spaceMouse->SpaceMouseConnectionStateChanged.Raise(); });
  // After the join the raise has fully returned. An empty log then proves that the change was
  // queued for the dispatcher and not announced on the raising thread, and the log is never
  // touched by two threads at once.
  listener.join();
  EXPECT_TRUE(recorder.names.empty());
  dispatcher->RunUntilIdle();
  // Both properties are announced although only the connection changed; the driver flag still
  // reads false afterwards.
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"IsSpaceMouseConnected", "IsSpaceMouseDriverDetected"}));
  EXPECT_TRUE(vm->IsSpaceMouseConnected());
  EXPECT_FALSE(vm->IsSpaceMouseDriverDetected());
}

TEST_F(EditorPageViewModelTest, ExportOutcomesBecomeABubbleADialogAndStatistics) {
  std::vector<std::shared_ptr<Dialogs::IDialogViewModel>> dialogs;
  auto s = vm->DialogRequested.Subscribe([&](std::shared_ptr<Dialogs::IDialogViewModel> d) { dialogs.push_back(d); });
  // The outcomes are raised on the exporter directly, so no export runs.
  vm->Exporter()->ExportInitiated.Raise("STEP");
  vm->Exporter()->ExportDrawingSucceeded.Raise(ModelCore::MTDrawingID{3, "d-3"}, ModelCore::DrawingFileFormat::PDF, 99);
  vm->Exporter()->ExportSucceeded.Raise("STEP");
  vm->Exporter()->ExportFailed.Raise("disk full", "STEP");

  // The complexity entry stands before the drawing entry, so it comes from the start of the
  // export; its counts are zero because no model was opened. The drawing entry carries the text id
  // d-3, the PDF format as the number 3 and the size 99. The STEP success and failure add no
  // entry.
  EXPECT_EQ(app->SentStatistics(),
            (std::vector<std::string>{"workspace_complexity trigger=4 body_count=0 face_count=0",
                                      "drawing_exported drawing_id=d-3 file_format=3 file_size=99"}));
  const auto& shown = vm->InfoBubbleVM()->InfoBubbleData();
  // The count is asserted because the next line indexes the first bubble. The four outcomes
  // together leave just this one.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Type(), InfoBubbleType::Feedback);
  ASSERT_EQ(dialogs.size(), 1u);
  auto dialog = std::dynamic_pointer_cast<Dialogs::ConfirmationDialogViewModel>(dialogs[0]);
  ASSERT_NE(dialog, nullptr);
  // The failure's own text becomes the message, and the dialog offers no labelled actions and so
  // no primary one.
  EXPECT_EQ(dialog->Message(), "disk full");
  EXPECT_TRUE(dialog->ActionsWithLabels().empty());
  EXPECT_FALSE(dialog->PrimaryActionIndex());
}

TEST_F(EditorPageViewModelTest, SyncVisibilityChangesRenotifyTheButtons) {
  PropertyLog recorder;
  recorder.Watch(*vm);
  // The names are compared without a dispatcher run, so the view model must handle this event
  // inside the raise. The share button is announced along with the sync button.
  sync->IsVisibleChanged.Raise(false);
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"ShouldShowSyncButton", "ShouldShowShareButton"}));
  // No event goes with this flag, so the getter must answer false without a further notification.
  sync->inEditorSyncEnabled = false;
  EXPECT_FALSE(vm->ShouldShowSyncButton());
}

}  // namespace
}  // namespace Korvane::Editor::Testing
