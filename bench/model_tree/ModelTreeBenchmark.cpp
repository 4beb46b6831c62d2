// The model tree's view over the component's items against our tree view over the same nodes
// built directly, in the same 400 × 800 offscreen viewport, in the same run: 50,110 items (10
// folders of 10 folders of 500 bodies), all expanded. Ours: the design's items reach the model
// editor, the sidebar opens and every folder is expanded, painted; then one body is renamed (the
// design answers with the new name, ItemsChanged rebuilds the tree), painted; the design's records
// reach the editor moved, as its worker hands them over. The baseline: the nodes are built and
// expanded, painted; then one node's text is changed, painted. Each operation ends with the events
// processed and the viewport painted.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <map>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Dispatcher.h"
#include "Korvane/Overlay/Items/ModelingSidebar.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTDesignItems.h"
#include "Platform.UI/QtDispatcher.h"
#include "TestSupport/FakeEditorController.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"

namespace {

using namespace Korvane;
using Overlay::Items::ModelingSidebar;
using Overlay::Items::ModelingSidebarViewModel;
using UI::Controls::KorvaTreeView;
using UI::Controls::KorvaTreeViewNode;

// Index 62, which both benchmarks change, is a body only while kBodies is above 60.
constexpr int kFolders = 10, kSubfolders = 10, kBodies = 500;
constexpr int kWidth = 400, kHeight = 800;

// Events go first, so that layout work already posted is done before the paint. repaint() paints
// within the call, where update() would only schedule it and leave the cost outside the timed
// part.
void Settle(QWidget& view) {
  QCoreApplication::processEvents();
  view.repaint();
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The design's items as the component's feed hands them over: a folder before what it holds.
std::vector<ModelCore::MTDesignItemRecord> Design() {
  std::vector<ModelCore::MTDesignItemRecord> records;
  // One counter numbers both levels, so no two folders share an id: the first folder gets 1, its
  // subfolders 2 to 11, the second folder 12. It starts at 1 because the baseline reads a
  // ParentFolderID of 0 as top level.
  std::uint64_t nextFolder = 1;
  for (int f = 0; f < kFolders; ++f) {
    const std::uint64_t folder = nextFolder++;
    records.push_back({.BodyId = "folder:" + std::to_string(folder), .Name = "Folder " + std::to_string(f),
                       .Type = ModelCore::MTItemType::Folder, .FolderID = folder});
    for (int s = 0; s < kSubfolders; ++s) {
      const std::uint64_t sub = nextFolder++;
      records.push_back({.BodyId = "folder:" + std::to_string(sub), .Name = "Folder " + std::to_string(f) + "." + std::to_string(s),
                         .Type = ModelCore::MTItemType::Folder, .ParentFolderID = folder, .FolderID = sub});
      for (int b = 0; b < kBodies; ++b) {
        const std::string name = std::to_string(f) + "." + std::to_string(s) + "." + std::to_string(b);
        // The name is unique among the bodies, and so is the BodyId made from it: f=0, s=0, b=60
        // gives "Body 0.0.60" and "0:1:1:0.0.60/0".
        records.push_back({.BodyId = "0:1:1:" + name + "/0", .Name = "Body " + name, .ParentFolderID = sub});
      }
    }
  }
  return records;
}

// Whatever tool runs lets every item be picked.
class AllTypesTool : public ModelCore::IMTToolController {
public:
  void GetSelectableItemTypes(std::function<void(ModelCore::SelectableItemTypeFlags)> callback) override {
    callback(ModelCore::SelectableItemTypeFlags::All);
  }
};

// Offers one running tool and every items operation; the sidebar, side menu and bubble getters
// answer with null, so the benchmark runs without that UI.
class ToolHandler : public Overlay::IOverlayToolHandler {
public:
  std::shared_ptr<ModelCore::IMTGroupsToolController> MakeGroupsTool() override { return nullptr; }
  Overlay::Items::ItemsOperations EnabledItemsOperations() const override { return Overlay::Items::ItemsOperations::All; }
  std::shared_ptr<ModelCore::IMTToolController> MainNativeToolController() const override { return tool; }
  Overlay::MainToolKind MainToolKind() const override { return {}; }
  bool HasSideTool() const override { return false; }
  bool ChangeToToolWithCommand(ModelCore::CommandType, std::optional<ModelCore::MTCommandContext>) override { return true; }
  void FinishCurrentTool(ModelCore::ToolModality) override {}
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom>) override {}
  std::optional<bool> AllowsOrientationCube() const override { return std::nullopt; }
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override { return nullptr; }
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return std::nullopt; }
  std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> InstructionBubble() const override { return nullptr; }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override { return nullptr; }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override { return nullptr; }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override { return nullptr; }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override { return nullptr; }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override { return nullptr; }
  std::shared_ptr<ModelCore::IMTToolController> tool = std::make_shared<AllTypesTool>();
};

class CommandStore : public ModelCore::IMTCommandStore {
public:
  void CanPerform(ModelCore::CommandType, ModelCore::CommandStoreCanPerformDelegate answer) override { answer(false); }
  void PerformActionOfCommand(ModelCore::CommandType) override {}
  bool IsCommandBlocked(ModelCore::CommandType) const override { return false; }
  std::string GetShortcutForCommand(ModelCore::CommandType) const override { return {}; }
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return true; }
};

// Only nodes with children are expanded, 110 of the 50,110. The walk takes the nodes that exist at
// this moment, so whatever fills the tree must have run before it.
void ExpandAll(KorvaTreeView& view) {
  for (const auto& node : view.GetAllNodesInTree())
    if (node->Children().Count() != 0) node->SetIsExpanded(true);
}

// The design is built once, outside the loop, and each iteration opens a new sidebar on a new
// editor. The iteration time covers both the opening and the rename; the rename is also timed by
// itself with its own clock.
void BM_ModelTree_OpenAndRename(benchmark::State& state) {
  const auto design = Design();
  double renameMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto controller = std::make_shared<Testing::FakeEditorController>();
    auto handler = std::make_shared<ToolHandler>();
    // The design hands its records over as the worker made them: moved, not copied on the UI thread.
    auto records = design;
    // Both lists are copied while timing is paused, because they are moved away below and design
    // has to stay whole for the next iteration.
    auto renamed = design;
    // 10 * 11 / 2 + 7 = 62. Records 0 and 1 are the first folder and its first subfolder, so 62 is
    // "Body 0.0.60".
    renamed[kFolders * (1 + kSubfolders) / 2 + 7].Name = "Renamed";
    state.ResumeTiming();
    controller->ModelEditor->SetDesignItems(std::move(records));
    auto viewModel = ModelingSidebarViewModel::Create(controller, handler, std::make_shared<CommandStore>());
    auto sidebar = std::make_unique<ModelingSidebar>(viewModel);
    sidebar->resize(kWidth, kHeight);
    sidebar->show();
    // Runs what has been posted so far before ExpandAll reads the tree; a folder node added after
    // that walk would not be expanded by it.
    Settle(*sidebar);
    ExpandAll(*sidebar->ItemsTreeView);
    Settle(*sidebar);
    const auto start = std::chrono::steady_clock::now();
    // The whole list goes over again although one name differs, so rename_ms includes handing over
    // all 50,110 records, whereas the baseline touches one node.
    controller->ModelEditor->SetDesignItems(std::move(renamed));
    Settle(*sidebar);
    renameMs = MsSince(start);
    state.PauseTiming();
    // Both benchmarks report this count, so differing values show that the two trees did not hold
    // the same nodes; the full design gives 50,110.
    state.counters["rows"] = double(sidebar->ItemsTreeView->GetAllNodesInTree().size());
    sidebar.reset();
    viewModel.reset();
    state.ResumeTiming();
  }
  // Each iteration overwrites renameMs, so this is the last iteration's rename, not a mean.
  state.counters["rename_ms"] = renameMs;
  state.SetLabel("baseline=BM_KorvaTreeView_OpenAndRename");
}

void BM_KorvaTreeView_OpenAndRename(benchmark::State& state) {
  const auto design = Design();
  double renameMs = 0;
  for (auto _ : state) {
    auto view = std::make_unique<KorvaTreeView>();
    view->resize(kWidth, kHeight);
    // Shown while still empty, so the nodes are appended to a visible view; events first run in
    // the Settle after the loop.
    view->show();
    // The same nodes, built directly: each folder's items below it.
    std::map<std::uint64_t, std::shared_ptr<KorvaTreeViewNode>> folders;
    std::vector<std::shared_ptr<KorvaTreeViewNode>> nodes;
    for (const auto& record : design) {
      auto node = std::make_shared<KorvaTreeViewNode>();
      node->SetContent(record.Name);
      // A node joins the tree before it has children of its own. at() throws for a parent not yet
      // seen, so this depends on Design listing a folder ahead of its contents: subfolder 2 looks
      // up folder 1, already stored.
      if (record.ParentFolderID == 0) view->RootNodes().Append(node);
      else folders.at(record.ParentFolderID)->Children().Append(node);
      if (record.Type == ModelCore::MTItemType::Folder) folders[record.FolderID] = node;
      nodes.push_back(node);
    }
    Settle(*view);
    ExpandAll(*view);
    Settle(*view);
    const auto start = std::chrono::steady_clock::now();
    // nodes follows the record order, folders included, so 62 is the same body that the other
    // benchmark renames.
    nodes[kFolders * (1 + kSubfolders) / 2 + 7]->SetContent(std::string("Renamed"));
    Settle(*view);
    renameMs = MsSince(start);
    state.PauseTiming();
    state.counters["rows"] = double(view->GetAllNodesInTree().size());
    view.reset();
    state.ResumeTiming();
  }
  state.counters["rename_ms"] = renameMs;
}

BENCHMARK(BM_ModelTree_OpenAndRename)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KorvaTreeView_OpenAndRename)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin when constructed. The last
  // argument 0 keeps a value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Korvane::Dispatcher::SetCurrent(std::make_shared<Korvane::Platform::UI::QtDispatcher>());
  Korvane::Preferences::UserPreferences::SetLocalSettings(std::make_shared<Korvane::Preferences::MockLocalApplicationSettings>());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Dropped while app still exists, since app is destroyed only when main returns.
  Korvane::Dispatcher::SetCurrent(nullptr);
  return 0;
}
