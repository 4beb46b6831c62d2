// The get-started dialogs' choices over the real importer and the component's stand-in: the
// packaged samples go into the open design, the import's progress stays until the tool or the
// drawing is up, and an import that fails or never begins leaves the tools as they were.

#include "AppLogic/Onboarding/DrawingGetStartedViewModel.h"
#include "AppLogic/Onboarding/GetStartedViewModel.h"
#include "AppLogic/Onboarding/VisualizationGetStartedViewModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/ScopedEnvironment.h"
#include "tests/AppLogic/ImportExport/ImporterTestSupport.h"

namespace Korvane::Onboarding {
namespace {

namespace fs = std::filesystem;
using ImportExport::Testing::ImporterFixture;
using ModelCore::CommandType;
using ToolControllers::ToolType;

// The commands performed, written down; the test begins the tools they would start.
class ToolCommands : public ModelCore::IMTCommandStore {
public:
  void PerformActionOfCommand(CommandType command) override { Performed.push_back(command); }
  void PerformActionOfCommand(CommandType command, const ModelCore::MTCommandContext&) override {
    Performed.push_back(command);
  }
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return true; }
  std::vector<CommandType> Performed;
};

// A tool of the given kind, as the tool handler installs one when the component begins it.
class PlainTool : public ToolControllers::ToolControllerBase {
public:
  PlainTool(std::weak_ptr<ToolControllers::ToolHandler> handler, ToolControllers::ToolType type)
      : ToolControllerBase(nullptr, std::move(handler), type, nullptr, ModelCore::ToolModality::Modal) {}
};

class FakeDrawingEditorPage : public IDrawingGetStartedEditorPage {
public:
  Task<void> SaveThumbnail() override {
    Calls.push_back("SaveThumbnail");
    return Task<void>::CompletedTask();
  }
  Event<ModelCore::EditorType>& ActiveEditorChangedEvent() override { return ActiveEditorChanged; }
  Event<ModelCore::EditorType> ActiveEditorChanged;
  std::vector<std::string> Calls;
};

class GetStartedTest : public ImporterFixture<ModelCore::MTEditorController> {
protected:
  void SetUp() override {
    ImporterFixture::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    page->Handler = ImportExport::Testing::MakeToolHandler(tools, modelEditor, page, commands);
    Init();
    SignIn("user-a");
  }

  // Runs the UI thread and the component's worker until `done` holds.
  void Settle(const std::function<bool()>& done) {
    EXPECT_TRUE(dispatcher->RunUntil([&] {
      controller->WaitIdleForTesting();
      return done();
    }));
    controller->WaitIdleForTesting();
    dispatcher->RunUntilIdle();
  }
  // The dialogs are offered on an empty design open in the editor.
  void OpenEmptyDesign() {
    auto id = MakeDesign("user-a", "Empty", 1000);
    const auto folder = Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(id);
    controller->CreateProject(folder, ModelCore::ProjectMode::Stable);
    Settle([] { return true; });
    ASSERT_TRUE(Workspace::WorkspaceKernelInterop::SetActiveProject(id));
    controller->OpenProject(folder, ModelCore::ProjectMode::Stable);
    Settle([] { return true; });
    tools->Calls.clear();
  }
  int SolidsOfOpenDesign() {
    auto id = Workspace::WorkspaceKernelInterop::CurrentProjectID();
    if (!id) return -1;
    auto read = ModelCore::MTDesignDocument::Read(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(*id) / "workspace", nullptr);
    if (read.status != ModelCore::DesignReadStatus::Done) return -1;
    const int solids = CadFixtures::CountSolids(read.document);
    CadReading::CloseDocument(read.document);
    return solids;
  }
  bool ProgressShown() const { return tracker->LoadingWorkspaceInfo() != nullptr; }
  void BeginTool(ToolType type) { page->Handler->SetMainToolForTesting(std::make_shared<PlainTool>(page->Handler, type)); }
  // The "action" of each event of that name, in order.
  std::vector<std::string> Actions(const std::string& name) const {
    std::vector<std::string> actions;
    for (const auto& e : analytics->events)
      if (e.Name() == name)
        if (const auto* action = e.Properties().Find("action")) actions.push_back(std::get<std::string>(*action));
    return actions;
  }

  Korvane::Testing::ScopedEnvironment environment;
  std::shared_ptr<ToolCommands> commands = std::make_shared<ToolCommands>();
  // The drawing dialog's editor controller and page, apart from the importer's.
  std::shared_ptr<Korvane::Testing::FakeEditorController> drawings;
  std::shared_ptr<FakeDrawingEditorPage> editorPage;
};

// The sample's five bodies join the open design; the import's progress stays until the
// visualization tool is up, also with nobody holding the view model.
TEST_F(GetStartedTest, TheHeadphonesGoIntoTheDesignAndTheProgressStaysUntilVisualizationIsUp) {
  OpenEmptyDesign();
  auto vm = std::make_shared<VisualizationGetStartedViewModel>(importer, page->Handler);
  vm->OpenSampleFile();
  vm.reset();  // the dialog has gone
  Settle([&] { return !commands->Performed.empty(); });
  EXPECT_EQ(tools->Calls, std::vector<std::string>{"CloseTools"});
  EXPECT_EQ(commands->Performed, std::vector<CommandType>{CommandType::CommandType_ToolVisualization});
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(SolidsOfOpenDesign(), 5);
  EXPECT_TRUE(ProgressShown());
  BeginTool(ToolType::Visualization);
  EXPECT_FALSE(ProgressShown());
  EXPECT_EQ(Actions("visualization_get_started_modal_acted"), std::vector<std::string>{"sample"});
}

// An import that fails or never begins leaves the tools as they were: the progress goes at once
// (or never came), no tool is asked for; a sample missing from the package fails as any import.
TEST_F(GetStartedTest, AFailedOrAbsentImportSwitchesNoTool) {
  struct Case {
    const char* name;
    bool drawing;
    std::function<void(const std::function<void()>& choose)> run;
    std::vector<std::string> toolCalls;
    std::size_t failures;
    const char* action;
  };
  const auto pickBroken = [this](const std::function<void()>& choose) {
    const auto file = Outside("broken.step");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "not a STEP file";
    choose();
    Settle([&] { return platformFilePicker->IsOpen(); });
    platformFilePicker->Answer(file);
    Settle([&] { return !failures.empty(); });
  };
  const auto pickNothing = [this](const std::function<void()>& choose) {
    choose();
    Settle([&] { return platformFilePicker->IsOpen(); });
    platformFilePicker->Cancel();
    Settle([] { return true; });
  };
  const auto sampleMissing = [this](const std::function<void()>& choose) {
    const auto empty = Home() / "no-assets";
    fs::create_directories(empty);
    environment.Set("KORVANE_ASSETS", empty.c_str());
    choose();
    Settle([&] { return !failures.empty(); });
  };
  const std::vector<Case> cases{
      {"visualization, a picked file that cannot be read", false, pickBroken, {"CloseTools"}, 1, "import"},
      {"drawing, a picked file that cannot be read", true, pickBroken, {"CloseTools"}, 1, "import"},
      {"visualization, no file picked", false, pickNothing, {}, 0, "import"},
      {"drawing, no file picked", true, pickNothing, {}, 0, "import"},
      {"visualization, the sample missing", false, sampleMissing, {}, 1, "sample"},
      {"drawing, the sample missing", true, sampleMissing, {}, 1, "sample"},
  };
  OpenEmptyDesign();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools->Calls.clear();
    commands->Performed.clear();
    failures.clear();
    analytics->ClearEvents();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    std::function<void()> choose;
    const bool sample = std::string(c.action) == "sample";
    if (c.drawing) {
      auto vm = std::make_shared<DrawingGetStartedViewModel>(importer, page->Handler, std::weak_ptr<IDrawingGetStartedEditorPage>(),
                                                             controller);
      choose = [vm, sample] { sample ? vm->OpenSampleFile() : vm->ImportFile(); };
    } else {
      auto vm = std::make_shared<VisualizationGetStartedViewModel>(importer, page->Handler);
      choose = [vm, sample] { sample ? vm->OpenSampleFile() : vm->ImportFile(); };
    }
    c.run(choose);
    EXPECT_EQ(tools->Calls, c.toolCalls);
    EXPECT_TRUE(commands->Performed.empty());
    EXPECT_EQ(failures.size(), c.failures);
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(Actions(c.drawing ? "drawings_get_started_modal_acted" : "visualization_get_started_modal_acted"),
              std::vector<std::string>{c.action});
  }
}

// The drawing dialog's ways to its end, from the choice to the progress gone: what the tools, the
// page and the editor were asked on the way.
TEST_F(GetStartedTest, DrawingRows) {
  using ModelCore::MTDrawingID;
  struct Case {
    const char* name;
    std::function<void(DrawingGetStartedViewModel&)> choose;
    // Run once the choice waits with the progress shown; none when nothing waits.
    std::function<void()> answer;
    std::vector<std::string> toolCalls;
    std::vector<std::string> editorCalls;  // the page's, then the drawing editor controller's spaces
    std::vector<CommandType> performed;
    const char* action;
  };
  const auto sample = [](DrawingGetStartedViewModel& vm) { vm.OpenSampleFile(); };
  const auto withDrawing = [this](DrawingGetStartedViewModel& vm) {
    drawings->ModelEditor->DesignDrawings()->SetDrawings(
        {std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{7, "front"}, "Front"),
         std::make_shared<ModelCore::MTDrawingItem>(MTDrawingID{8, "side"}, "Side")});
    vm.OpenSampleFile();
  };
  const auto picked = [this](DrawingGetStartedViewModel& vm) {
    const auto file = Outside("part.step");
    fs::create_directories(file.parent_path());
    CadFixtures::WriteStep(CadFixtures::MakeSinglePart(), file);
    vm.ImportFile();
    Settle([&] { return platformFilePicker->IsOpen(); });
    platformFilePicker->Answer(file);
  };
  const std::vector<Case> cases{
      {"the sample without drawings: the drawing tool goes", sample, nullptr, {"CloseTools", "Dismiss"}, {}, {}, "sample"},
      {"the sample's first drawing opens",
       withDrawing,
       [this] { editorPage->ActiveEditorChanged.Raise(ModelCore::EditorType::Drawings); },
       {"CloseTools"},
       {"SaveThumbnail", "CreateAndOpenPaperspaceFromDrawing front"},
       {},
       "sample"},
      {"the sample's drawing cannot open: the drawing tool goes",
       [this, withDrawing](DrawingGetStartedViewModel& vm) {
         drawings->OpeningError = "no sheet";
         withDrawing(vm);
       },
       nullptr,
       {"CloseTools", "Dismiss"},
       {"SaveThumbnail", "CreateAndOpenPaperspaceFromDrawing front"},
       {},
       "sample"},
      {"a picked file: the progress stays until the drawing tool is up",
       picked,
       [this] {
         BeginTool(ToolType::Default);  // not the drawing tool yet
         EXPECT_TRUE(ProgressShown());
         BeginTool(ToolType::DrawingExport);
       },
       {"CloseTools"},
       {},
       {CommandType::CommandType_ToolDrawingExport},
       "import"},
      {"not now: the drawing tool goes",
       [](DrawingGetStartedViewModel& vm) { vm.Skip(); },
       nullptr,
       {"Dismiss"},
       {},
       {},
       "cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEmptyDesign();
    drawings = std::make_shared<Korvane::Testing::FakeEditorController>();
    editorPage = std::make_shared<FakeDrawingEditorPage>();
    commands->Performed.clear();
    analytics->ClearEvents();
    auto vm = std::make_shared<DrawingGetStartedViewModel>(importer, page->Handler, editorPage, drawings);
    c.choose(*vm);
    vm.reset();
    // Until the choice waits for its answer, or has ended with the drawing tool gone.
    Settle([&] {
      return !commands->Performed.empty() || !drawings->SpaceCalls.empty() ||
             (!tools->Calls.empty() && tools->Calls.back() == "Dismiss");
    });
    if (c.answer) {
      EXPECT_TRUE(ProgressShown());
      c.answer();
      dispatcher->RunUntilIdle();
    }
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(failures.empty());
    std::vector<std::string> editorCalls = editorPage->Calls;
    for (const auto& call : drawings->SpaceCalls) editorCalls.push_back(call);
    EXPECT_EQ(editorCalls, c.editorCalls);
    EXPECT_EQ(tools->Calls, c.toolCalls);
    EXPECT_EQ(commands->Performed, c.performed);
    EXPECT_EQ(Actions("drawings_get_started_modal_acted"), std::vector<std::string>{c.action});
    // A late word of another editor ends nothing twice.
    editorPage->ActiveEditorChanged.Raise(ModelCore::EditorType::Model);
    EXPECT_EQ(tools->Calls, c.toolCalls);
  }
}

// The get-started dialog's reports: its tutorial card and its not-now choice.
TEST_F(GetStartedTest, TheGetStartedReports) {
  GetStartedViewModel vm;
  vm.ReportStartingModeling();
  vm.ReportSkipping();
  EXPECT_EQ(Actions("pencil_modal_seen"), (std::vector<std::string>{"Bracket mount tutorial", "Close"}));
}

}  // namespace
}  // namespace Korvane::Onboarding
