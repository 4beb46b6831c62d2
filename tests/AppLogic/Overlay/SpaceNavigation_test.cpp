#include "AppLogic/Overlay/SpaceNavigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/RecordingDialogs.h"
#include "tests/AppLogic/Overlay/NewSideMenu/ModelSpaceMenusTestSupport.h"

namespace Korvane::Overlay {
namespace {

using ModelCore::EditorType;
using ModelCore::LoadingState;
using ModelCore::MTDrawingID;

// The main tool as the test sets it; the calls that ask for another are written down.
class SpaceTools : public Testing::FakeMainToolHandler {
public:
  bool ChangeToToolWithCommand(ModelCore::CommandType command, std::optional<ModelCore::MTCommandContext>) override {
    calls.push_back(command == ModelCore::CommandType::CommandType_ToolVisualization ? "visualization tool" : "tool");
    return true;
  }
  void FinishCurrentTool(ModelCore::ToolModality) override { calls.push_back("finish tool"); }
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom>) override { calls.push_back("drawing tool"); }
  std::vector<std::string> calls;
};

// The navigation over the fake editor controller, whose drawings editor opens a drawing at once
// and reports it ready; the page's active editor follows the reports, as the page's does.
class SpaceNavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    following = controller->ActiveEditorStateChanged.Subscribe([this](EditorType editor, LoadingState) { activeEditor = editor; });
    navigation = std::make_unique<SpaceNavigation>(
        [this]() -> std::shared_ptr<IOverlayToolHandler> { return tools; }, controller, dialogs,
        [this] { return activeEditor; }, [this] { ++thumbnailsSaved; });
    navigation->AttachToolHandler(tools);
    heard = navigation->Navigated.Subscribe([this](Space space, const std::optional<MTDrawingID>& drawing) {
      places.push_back(std::to_string(static_cast<int>(space)) + (drawing ? ":" + drawing->PersistentValue : ""));
    });
  }
  static MTDrawingID Drawing(std::int64_t volatileValue, std::string persistent) { return {volatileValue, std::move(persistent)}; }
  void GoTo(Space space, std::optional<MTDrawingID> drawing = std::nullopt) { navigation->NavigateTo(space, drawing, {}); }
  // The component's report that the modelling editor runs the tool.
  void ToolRuns(MainToolKind kind) {
    activeEditor = EditorType::Model;
    tools->SetMainTool(kind);
  }

  std::shared_ptr<Testing::FakeEditorController> controller = std::make_shared<Testing::FakeEditorController>();
  std::shared_ptr<SpaceTools> tools = std::make_shared<SpaceTools>();
  std::shared_ptr<Testing::RecordingDialogs> dialogs = std::make_shared<Testing::RecordingDialogs>();
  EditorType activeEditor = EditorType::Model;
  int thumbnailsSaved = 0;
  std::vector<std::string> places;
  Subscription following, heard;
  std::unique_ptr<SpaceNavigation> navigation;
};

// A switch is asked of the component; the place follows its reports. Requests while one is
// unanswered, or for the place shown, are dropped.
TEST_F(SpaceNavigationTest, ThePlaceFollowsTheComponentsReports) {
  EXPECT_EQ(navigation->CurrentSpace(), std::nullopt);
  ToolRuns(MainToolKind::Default);
  EXPECT_EQ(navigation->CurrentSpace(), Space::Modeling);

  GoTo(Space::Visualization);
  EXPECT_TRUE(navigation->IsNavigating());
  GoTo(Space::Drawings, Drawing(1, "a"));
  EXPECT_EQ(controller->SpaceCalls, std::vector<std::string>{}) << "dropped while the first is unanswered";
  EXPECT_EQ(navigation->CurrentSpace(), Space::Modeling) << "not before the tool runs";
  ToolRuns(MainToolKind::Visualization);
  EXPECT_FALSE(navigation->IsNavigating());
  EXPECT_EQ(navigation->CurrentSpace(), Space::Visualization);
  EXPECT_EQ(navigation->PreviousSpaceID(), (SpaceNavigation::NavigationStateId{Space::Modeling, std::nullopt}));
  GoTo(Space::Visualization);
  EXPECT_FALSE(navigation->IsNavigating()) << "already there";

  // Out of visualization the tool is finished; the model's default tool is the modelling space.
  GoTo(Space::Modeling);
  ToolRuns(MainToolKind::Default);
  EXPECT_EQ(tools->calls, (std::vector<std::string>{"visualization tool", "finish tool"}));

  // Into a drawing and between drawings: the thumbnail is saved once per switch; the same drawing
  // under another volatile number is the same.
  controller->DrawingsEditor->OpenDrawingID.reset();
  GoTo(Space::Drawings, Drawing(1, "a"));
  EXPECT_EQ(navigation->CurrentSpace(), Space::Drawings);
  EXPECT_EQ(navigation->CurrentDrawingID(), Drawing(1, "a"));
  GoTo(Space::Drawings, Drawing(7, "a"));
  GoTo(Space::Drawings, Drawing(2, "b"));
  controller->ActiveEditorStateChanged.Raise(EditorType::Drawings, LoadingState::Ready);
  EXPECT_EQ(controller->SpaceCalls,
            (std::vector<std::string>{"CreateAndOpenPaperspaceFromDrawing a", "CreateAndOpenPaperspaceFromDrawing b"}));
  EXPECT_EQ(thumbnailsSaved, 2);

  // From the drawings space the editor is switched, back to modelling or on to visualization.
  GoTo(Space::Visualization);
  ToolRuns(MainToolKind::Visualization);
  EXPECT_EQ(controller->SpaceCalls.back(), "GoToVisualization");
  EXPECT_EQ(places, (std::vector<std::string>{"0", "2", "0", "1:a", "1:b", "2"}));
  EXPECT_EQ(navigation->PreviousSpaceID(), (SpaceNavigation::NavigationStateId{Space::Drawings, Drawing(2, "b")}));

  navigation->ClearNavigationHistory();
  EXPECT_EQ(navigation->CurrentSpace(), std::nullopt);
  EXPECT_EQ(navigation->PreviousSpaceID(), std::nullopt);
}

// A new drawing is made by the drawing tool from the model, by the drawings editor in the drawings
// space; the request is over at once, and the place changes when the drawings editor reports it.
TEST_F(SpaceNavigationTest, ANewDrawingComesFromTheToolOrTheDrawingsEditor) {
  ToolRuns(MainToolKind::Default);
  GoTo(Space::Drawings);
  EXPECT_FALSE(navigation->IsNavigating());
  EXPECT_EQ(tools->calls, std::vector<std::string>{"drawing tool"});
  controller->DrawingsEditor->OpenDrawingID = Drawing(3, "c");
  activeEditor = EditorType::Drawings;
  controller->ActiveEditorStateChanged.Raise(EditorType::Drawings, LoadingState::Ready);
  EXPECT_EQ(navigation->CurrentDrawingID(), Drawing(3, "c"));
  GoTo(Space::Drawings);
  EXPECT_EQ(controller->SpaceCalls, std::vector<std::string>{"CreateNewDrawing"});
  // The list changing shows the drawing open now.
  controller->DrawingsEditor->OpenDrawingID = Drawing(4, "d");
  controller->ModelEditor->GetDrawingItemsHandler()->DrawingItemsChanged.Raise({});
  EXPECT_EQ(navigation->CurrentDrawingID(), Drawing(4, "d"));
}

// A drawing that does not open shows why and leaves the place, which its listeners hear again; a
// deleted drawing that was the place before is forgotten, so back goes nowhere.
TEST_F(SpaceNavigationTest, AFailedDrawingStaysAndADeletedOneIsForgotten) {
  ToolRuns(MainToolKind::Default);
  controller->OpeningError = "broken";
  GoTo(Space::Drawings, Drawing(1, "a"));
  const auto alert = dialogs->Take<Dialogs::ConfirmationDialogViewModel>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->Message(), "broken");
  EXPECT_FALSE(navigation->IsNavigating());
  EXPECT_EQ(navigation->CurrentSpace(), Space::Modeling);
  EXPECT_EQ(places, (std::vector<std::string>{"0", "0"}));

  controller->OpeningError.reset();
  GoTo(Space::Drawings, Drawing(1, "a"));
  GoTo(Space::Modeling);
  activeEditor = EditorType::Model;
  ToolRuns(MainToolKind::Default);
  ASSERT_EQ(navigation->PreviousSpaceID(), (SpaceNavigation::NavigationStateId{Space::Drawings, Drawing(1, "a")}));
  controller->ModelEditor->GetDrawingItemsHandler()->DrawingItemsChanged.Raise(
      {std::make_shared<ModelCore::MTDrawingItem>(Drawing(2, "b"))});
  EXPECT_EQ(navigation->PreviousSpaceID(), std::nullopt);
  const auto asked = controller->SpaceCalls.size();
  navigation->NavigateBack({});
  EXPECT_EQ(controller->SpaceCalls.size(), asked);
}

}  // namespace
}  // namespace Korvane::Overlay
