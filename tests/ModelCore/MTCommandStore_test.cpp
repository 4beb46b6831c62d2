#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::CommandType;

// The commands the stand-in performs, and what each raises through the UI dispatcher.
TEST_F(ModelCoreTest, CommandStorePerformsItsCommandsAndLogsTheRest) {
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
  auto controller = app->GetEditorController();
  auto modelEditor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  auto store = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore());
  std::vector<std::string> raised;
  std::vector<Korvane::Subscription> s;
  s.push_back(modelEditor->ScreenCaptureRequested.Subscribe([&](bool t) { raised.push_back(t ? "capture transparent" : "capture"); }));
  s.push_back(modelEditor->ImportRequested.Subscribe([&](bool images) { raised.push_back(images ? "import images" : "import"); }));
  s.push_back(modelEditor->IsSectionViewEnabledChanged.Subscribe([&](bool on) { raised.push_back(on ? "section on" : "section off"); }));
  s.push_back(controller->ToggleProjectSidebar.Subscribe([&] { raised.push_back("project sidebar"); }));
  s.push_back(app->ShowCommandSearchRequested.Subscribe(
      [&](const std::string& text, std::optional<ModelCore::CommandOpenFrom> from, Korvane::Platform::AppModel::Point at) {
        raised.push_back("search " + text + " " + std::to_string(static_cast<int>(from.value())) + " " +
                         std::to_string(static_cast<int>(at.X)));
      }));

  struct Row {
    CommandType command;
    bool canPerform;
    std::vector<std::string> raises;
  };
  ModelCore::MTCommandContext context;
  context.ClickPos = Korvane::Platform::AppModel::Point{30, 40};
  context.OpenFrom = ModelCore::CommandOpenFrom::HelpMenu;
  context.CommandSearchInitialText = "sh";
  const Row rows[] = {
      {CommandType::CommandType_CaptureScreenShot, true, {"capture"}},
      {CommandType::CommandType_DefaultView, true, {}},
      {CommandType::CommandType_ImportFile, true, {"import"}},
      {CommandType::CommandType_ShowCommandSearch, true, {"search sh 2 30"}},
      {CommandType::CommandType_ToggleProjectSidebar, true, {"project sidebar"}},
      {CommandType::CommandType_ToggleSectionView, true, {"section on"}},
      {CommandType::CommandType_ToggleSectionView, true, {"section off"}},
      {CommandType::CommandType_Undo, false, {}},
      {CommandType::CommandType_Redo, false, {}},
      {static_cast<CommandType>(999), false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.command));
    EXPECT_EQ(store->CanPerform(row.command), row.canPerform);
    raised.clear();
    store->PerformActionOfCommand(row.command, context);
    EXPECT_TRUE(raised.empty()) << "nothing before the call returns";
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(raised, row.raises);
    EXPECT_EQ(store->PerformedCommands().back(),
              (ModelCore::MTCommandStore::PerformedCommand{row.command, context, row.canPerform}));
  }
  EXPECT_EQ(modelEditor->DefaultViewCount(), 1);
}

TEST_F(ModelCoreTest, TheApplicationInterfaceIsOneAndSaysInitializedOnceAfterRun) {
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto app = ModelCore::MTKorvaAppEntryPoint::GetAppInterface();
  EXPECT_EQ(app, ModelCore::MTKorvaAppEntryPoint::GetAppInterface());
  int initialized = 0;
  auto s = app->Initialized.Subscribe([&] { ++initialized; });
  ModelCore::MTKorvaAppEntryPoint::Run();
  ModelCore::MTKorvaAppEntryPoint::Run();
  EXPECT_EQ(initialized, 0);
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(initialized, 1);
  EXPECT_NE(app->GetEditorController(), nullptr);
  EXPECT_EQ(app->GetEditorController()->GetModelEditor()->GetToolsController(),
            std::dynamic_pointer_cast<ModelCore::MTEditorController>(app->GetEditorController())->ToolsController());
}

TEST_F(ModelCoreTest, GridStepsFollowTheViewInOneTwoFiveSteps) {
  struct Row {
    double extentMm;
    double step;
  };
  for (const Row& row : {Row{100, 10}, Row{120, 20}, Row{400, 50}, Row{0.7, 0.1}, Row{15000, 2000}, Row{-1, 1}}) {
    SCOPED_TRACE(row.extentMm);
    EXPECT_DOUBLE_EQ(ModelCore::MTModelEditor::GridStepForViewExtent(row.extentMm), row.step);
  }
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto editor = std::make_shared<ModelCore::MTModelEditor>();
  std::vector<std::string> texts;
  auto s = editor->GridScaleChanged.Subscribe([&](const std::string& text) { texts.push_back(text); });
  editor->OnViewExtentChanged(100);
  editor->OnViewExtentChanged(95);  // the same step: nothing
  editor->OnViewExtentChanged(15000);
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(texts, (std::vector<std::string>{"10 mm", "2 m"}));
}

}  // namespace
