#include "AppLogic/ToolControllers/DefaultToolController.h"

#include <gtest/gtest.h>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "ModelCore/ConversionHelpers.h"
#include "tests/AppLogic/ToolControllers/ToolControllersTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::InputType;
using ModelCore::SketchPen;
using ModelCore::SketchState;

// The drawings the test says show the selection, answered at once.
class ScriptedDrawingItems : public ModelCore::IMTDrawingItemsHandler {
public:
  void GetDrawingItems(DrawingItemsDelegate answer) override { answer({}); }
  // Related is read at the moment of the call, so a test can change it between two deletions on
  // the same tool.
  void GetRelatedDrawingsForBodiesInCurrentSelection(RelatedDrawingsDelegate answer) override { answer(Related); }
  std::vector<ModelCore::MTDrawingID> Related;
};
class ModelEditorWithDrawings : public ModelCore::MTModelEditor {
public:
  std::shared_ptr<ModelCore::IMTDrawingItemsHandler> GetDrawingItemsHandler() override { return Items; }
  std::shared_ptr<ScriptedDrawingItems> Items = std::make_shared<ScriptedDrawingItems>();
};
class EditorDeletingDrawings : public Korvane::Testing::FakeEditorController {
public:
  // Records the call and deletes nothing. For the id sheet-7 the text is "DeleteDrawing sheet-7",
  // and a manual deletion adds " manually", so a test comparing the bare text does not count
  // manual ones.
  void DeleteDrawing(const ModelCore::MTDrawingID& id, bool manually) override {
    Calls.push_back("DeleteDrawing " + id.PersistentValue + (manually ? " manually" : ""));
  }
};

class Panels : public Layout::INonModalManager {
public:
  // The position is ignored. A panel shown twice is listed twice, which lets a test that expects
  // one entry notice a second Show.
  void Show(std::shared_ptr<Layout::INonModalViewModel> panel, std::optional<Platform::AppModel::Point>) override {
    Shown.push_back(panel);
  }
  void Hide(const std::shared_ptr<Layout::INonModalViewModel>& panel) override { std::erase(Shown, panel); }
  bool IsShown(const std::shared_ptr<Layout::INonModalViewModel>& panel) const override {
    return std::find(Shown.begin(), Shown.end(), panel) != Shown.end();
  }
  // Show and Hide do not raise this event here; a test reads Shown instead.
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() override { return _changed; }
  std::vector<std::shared_ptr<Layout::INonModalViewModel>> Shown;

private:
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&> _changed;
};


class DefaultToolControllerTest : public ToolHandlerTest {
protected:
  // The recording editor goes into editor before the base setup runs, so that setup already finds
  // it there and not a plain one.
  void SetUp() override {
    deleting->ModelEditor = modelEditor;
    editor = deleting;
    ToolHandlerTest::SetUp();
    // The shortcut is what puts "(C)" into the circle pen's title.
    commandStore->Shortcuts[ModelCore::ConversionHelpers::SketchPenToAutoCommandType(SketchPen::CirclePen)] = "C";
    tool = std::make_shared<DefaultToolController>(native, deleting, panels, dialogs, commandStore, overlay, handler,
                                                   SketchState::Off);
    // A change to no pen is logged as -1, so that it shows up in the list beside the pens'
    // numbers.
    _subs.push_back(tool->PenChanged.Subscribe([this](std::optional<SketchPen> pen) {
      pens.push_back(pen ? static_cast<int>(*pen) : -1);
    }));
    // Subscribed before the tool becomes the main one, so the count may already be above zero when
    // a test starts; compare with an earlier value, not with zero.
    _subs.push_back(tool->UIConfigurationChanged.Subscribe([this] { ++uiChanged; }));
    handler->SetMainToolForTesting(tool);
  }
  static void Use(InputType input) { Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(input); }
  void State(std::optional<SketchPen> pen) { native->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{pen}); }

  // Has to stay above native: members are initialised in the order of their declaration, and
  // native's initialiser is given this list.
  std::vector<std::string> calls;
  std::shared_ptr<FakeDefaultTool> native = std::make_shared<FakeDefaultTool>(calls);
  std::shared_ptr<ModelEditorWithDrawings> modelEditor = std::make_shared<ModelEditorWithDrawings>();
  std::shared_ptr<EditorDeletingDrawings> deleting = std::make_shared<EditorDeletingDrawings>();
  std::shared_ptr<Panels> panels = std::make_shared<Panels>();
  std::shared_ptr<DefaultToolController> tool;
  std::vector<int> pens;
  int uiChanged = 0;

private:
  std::vector<Subscription> _subs;
};

TEST_F(DefaultToolControllerTest, APensHintFollowsThePointerKindAndShowsOnlyWhileSketching) {
  Use(InputType::Mouse);
  State(std::nullopt);
  State(SketchPen::CirclePen);
  State(SketchPen::CirclePen);
  // The second CirclePen state adds no entry: a pen equal to the current one is not announced
  // again.
  EXPECT_EQ(pens, (std::vector<int>{-1, 1}));
  EXPECT_EQ(tool->InstructionBubble(), nullptr);  // not sketching
  EXPECT_EQ(tool->SecondarySideMenuViewModel(), nullptr);

  tool->OnSketchStateChanged(SketchState::On);
  ASSERT_NE(tool->InstructionBubble(), nullptr);
  EXPECT_EQ(tool->InstructionBubble()->Title(), "Overlay.SketchingSubMenu.circle (C)");
  EXPECT_EQ(tool->InstructionBubble()->Description(), "Overlay.SketchingSubMenu.Instructions.circle.pointer.Win");
  EXPECT_EQ(tool->SecondarySideMenuViewModel(), tool->ConstraintsMenuVM());
  EXPECT_EQ(tool->UIConfiguration(), Overlay::OverlayUIConfiguration::AllVisible);

  Use(InputType::Pencil);
  State(SketchPen::CirclePen);
  // With the pencil the same pen loses both the shortcut in its title and the pointer ending of
  // its instruction.
  EXPECT_EQ(tool->InstructionBubble()->Title(), "Overlay.SketchingSubMenu.circle");
  EXPECT_EQ(tool->InstructionBubble()->Description(), "Overlay.SketchingSubMenu.Instructions.circle");

  // A pen without a mouse variant: no title text and no line.
  Use(InputType::Mouse);
  State(SketchPen::CurveArcPen);
  EXPECT_EQ(tool->InstructionBubble()->Title(), "");
  EXPECT_EQ(tool->InstructionBubble()->Description(), std::nullopt);
  // Touch gets an empty hint even for the circle pen, which has texts for both mouse and pencil.
  EXPECT_EQ(DefaultToolController::GetToolHint(SketchPen::CirclePen, InputType::Touch), ToolHint(nullptr, {}));

  // Leaving the sketch keeps the hint while a side tool runs, and clears it otherwise.
  handler->SetSideToolForTesting(Tool("side", ToolType::Extrude, ModelCore::ToolModality::NonModal));
  tool->OnSketchStateChanged(SketchState::Off);
  EXPECT_NE(tool->InstructionBubble(), nullptr);
  // The sketch is entered again so that the next Off is a real leave, this time with the side tool
  // already ended.
  tool->OnSketchStateChanged(SketchState::On);
  handler->DidEndSideTool();
  tool->OnSketchStateChanged(SketchState::Off);
  EXPECT_EQ(tool->InstructionBubble(), nullptr);
  EXPECT_EQ(tool->SecondaryNewSideMenuContent(), nullptr);
}

TEST_F(DefaultToolControllerTest, EverySketchStateEventRecomposesTheOverlay) {
  int before = uiChanged;
  tool->OnSketchStateChanged(SketchState::WaitingForPlane);
  tool->OnSketchStateChanged(SketchState::WaitingForPlane);
  // The second event counts although the state is the same as before: repeated states are not
  // filtered out here, unlike repeated pens.
  EXPECT_EQ(uiChanged, before + 2);
}

TEST_F(DefaultToolControllerTest, DeletingAsksOnlyWhenDrawingsShowTheSelection) {
  // Related is still empty, so the native request leads straight to the deletion without a
  // question.
  native->DeleteSelectedEntitiesInitiated.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"DeleteSelectedEntities"}));
  EXPECT_TRUE(dialogs->Opened.empty());

  ModelCore::MTDrawingID drawing{7, "sheet-7"};
  modelEditor->Items->Related = {drawing};
  // The number is the index of the answer in the question: 0 deletes the selection and its
  // drawing, 1 deletes the selection and keeps the drawing, 2 deletes nothing. Both call lists are
  // cleared on each pass, so a count belongs to one answer.
  for (std::size_t choice : {2u, 1u, 0u}) {
    calls.clear();
    deleting->Calls.clear();
    tool->DeleteSelectedEntities();
    ASSERT_EQ(dialogs->Opened.size(), 1u);
    auto question = std::dynamic_pointer_cast<Korvane::Dialogs::ConfirmationDialogViewModel>(dialogs->Opened.front());
    dialogs->Opened.clear();
    ASSERT_EQ(question->ActionsWithLabels().size(), 3u);
    // Until an answer is chosen the native tool must not have been told to delete.
    EXPECT_TRUE(calls.empty());
    // An answer may carry no action, and calling an empty std::function throws, hence the check.
    if (const auto& act = question->ActionsWithLabels()[choice].second) act();
    std::vector<std::string> expected;
    if (choice < 2) expected.push_back("DeleteSelectedEntities");
    EXPECT_EQ(calls, expected) << choice;
    EXPECT_EQ(std::count(deleting->Calls.begin(), deleting->Calls.end(), "DeleteDrawing " + drawing.PersistentValue),
              choice == 0 ? 1 : 0);
  }
}

TEST_F(DefaultToolControllerTest, TheLineTooltipFollowsTheToolAndGoesWithIt) {
  native->TooltipLocationChanged.Raise(Platform::AppModel::Point{10, 20});
  native->TooltipLocationChanged.Raise(Platform::AppModel::Point{30, 40});
  // Two locations but one entry: the second moves the tooltip already shown and does not show
  // another.
  ASSERT_EQ(panels->Shown.size(), 1u);
  EXPECT_EQ(tool->LineToolTipVM()->TooltipLocation(), (Platform::AppModel::Point{30, 40}));
  handler->DidEndMainTool();
  EXPECT_TRUE(panels->Shown.empty());
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
