// The editor page's sidebars, offscreen with the headless render panel: each view model's view
// from the table, built as the view model's sidebars change, and the open state following them.

#include "AppLogic/DesignHistory/DesignHistorySidebarViewModel.h"
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Overlay/Items/ModelingSidebar.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"

namespace Korvane::Testing {
namespace {

using Editor::EditorPage;
using Editor::TestSidebarViewModel;
using Layout::Sidebar;
using Workspace::WorkspaceStorage;

TEST(EditorPageSidebarTableTest, EachViewModelTypeHasItsViewOrNone) {
  auto test = std::make_shared<TestSidebarViewModel>();
  std::unique_ptr<Layout::SidebarContent> view(EditorPage::CreateSidebarContentView(test));
  ASSERT_NE(view, nullptr);
  EXPECT_NE(dynamic_cast<Editor::TestSidebarContent*>(view.get()), nullptr);
  EXPECT_EQ(view->SidebarViewModel(), test);
  // The exact type decides; the later parts' sidebars have no view yet, asked for twice.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(EditorPage::CreateSidebarContentView(std::make_shared<DesignHistory::DesignHistorySidebarViewModel>()), nullptr);
  auto modelTree = Overlay::Items::ModelingSidebarViewModel::Create(nullptr, {});
  std::unique_ptr<Layout::SidebarContent> treeView(EditorPage::CreateSidebarContentView(modelTree));
  ASSERT_NE(dynamic_cast<Overlay::Items::ModelingSidebar*>(treeView.get()), nullptr);
  EXPECT_EQ(treeView->SidebarViewModel(), modelTree);
  EXPECT_EQ(EditorPage::CreateSidebarContentView(nullptr), nullptr);
}

// The model tree's view as the test sidebar's, so that the items sidebar has a view to show.
struct ModelTreeStandIn : Layout::ISidebarContentViewGenerator {
  Layout::SidebarContent* CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) override {
    ++made;
    return Editor::TestSidebarGenerator().CreateView(viewModel);
  }
  int made = 0;
};

class EditorPageSidebarsTest : public EditorPageAppTest {
protected:
  void SetUp() override {
    EditorPageAppTest::SetUp();
    StartOnTheEditorPage();
    ASSERT_FALSE(HasFatalFailure());
    FlushDeferredDeletes();
  }
  void TearDown() override {
    EditorPage::SetSidebarContentViewGeneratorForTesting(typeid(Overlay::Items::ModelingSidebarViewModel),
                                                         std::make_shared<Overlay::Items::ModelingSidebarGenerator>());
    EditorPageAppTest::TearDown();
  }
  // The component switches to the model editor; the overlay is not set up, so its sidebar stays ours.
  void EnterModelEditor() { vm->OnActiveEditorStateChanged(ModelCore::EditorType::Model, ModelCore::LoadingState::ProgressLoading); }
  static bool SettlesIn(Sidebar* sidebar, Sidebar::State state) {
    return ProcessEventsUntil([&] {
      FinishAnimations(sidebar);
      return sidebar->CurrentState() == state;
    }, 5000);
  }
};

TEST_F(EditorPageSidebarsTest, ThePropertiesSidebarShowsANewViewOfEachViewModelAndOpensWithIt) {
  EnterModelEditor();
  auto first = std::make_shared<TestSidebarViewModel>();
  vm->OverlayVM()->SetPropertiesSidebarVM(first);
  Layout::SidebarContent* view = page->PropertiesSidebar->Content();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->SidebarViewModel(), first);
  EXPECT_FALSE(page->PropertiesSidebar->IsOpen());

  first->SetIsOpen(true);
  EXPECT_TRUE(page->PropertiesSidebar->IsOpen());
  ASSERT_TRUE(SettlesIn(page->PropertiesSidebar, Sidebar::State::Opened));
  EXPECT_EQ(page->PropertiesSidebar->DisplayedContent(), view);

  // Another view model: its own view, and the sidebar follows its state rather than the old one's.
  auto second = std::make_shared<TestSidebarViewModel>();
  vm->OverlayVM()->SetPropertiesSidebarVM(second);
  ASSERT_NE(page->PropertiesSidebar->Content(), nullptr);
  EXPECT_EQ(page->PropertiesSidebar->Content()->SidebarViewModel(), second);
  EXPECT_FALSE(page->PropertiesSidebar->IsOpen());
  ASSERT_TRUE(SettlesIn(page->PropertiesSidebar, Sidebar::State::Closed));
  first->SetIsOpen(false);
  first->SetIsOpen(true);
  EXPECT_FALSE(page->PropertiesSidebar->IsOpen()) << "the old view model no longer drives it";
  second->SetIsOpen(true);
  EXPECT_TRUE(page->PropertiesSidebar->IsOpen());

  // A type without a view, then none at all: nothing shown.
  vm->OverlayVM()->SetPropertiesSidebarVM(std::make_shared<DesignHistory::DesignHistorySidebarViewModel>());
  EXPECT_EQ(page->PropertiesSidebar->Content(), nullptr);
  vm->OverlayVM()->SetPropertiesSidebarVM(nullptr);
  EXPECT_EQ(page->PropertiesSidebar->Content(), nullptr);
  EXPECT_FALSE(page->PropertiesSidebar->IsOpen());
  ASSERT_TRUE(SettlesIn(page->PropertiesSidebar, Sidebar::State::Closed));
}

TEST_F(EditorPageSidebarsTest, TheItemsSidebarKeepsItsViewForTheSameViewModelAndTheDraggedWidth) {
  auto modelTree = std::make_shared<ModelTreeStandIn>();
  EditorPage::SetSidebarContentViewGeneratorForTesting(typeid(Overlay::Items::ModelingSidebarViewModel), modelTree);
  EnterModelEditor();
  ASSERT_EQ(modelTree->made, 1);
  Layout::SidebarContent* view = page->ItemsMenuSidebar->Content();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->SidebarViewModel(), vm->ModelingSidebarMenuVM());
  vm->SetItemsSidebarIsOpen(true);
  EXPECT_TRUE(page->ItemsMenuSidebar->IsOpen());
  ASSERT_TRUE(SettlesIn(page->ItemsMenuSidebar, Sidebar::State::Opened));

  // The same view model looked at again keeps the view.
  page->UpdateItemsSidebarContent();
  EXPECT_EQ(page->ItemsMenuSidebar->Content(), view);
  EXPECT_EQ(modelTree->made, 1);

  // The user drags the grip; the next items view takes the width.
  page->OnItemsMenuResizing();
  view->resize(390, view->height());
  page->OnItemsSideBarSizeChanged();
  page->OnItemsMenuResized();
  vm->OnActiveEditorStateChanged(ModelCore::EditorType::None, ModelCore::LoadingState::ProgressLoading);
  EXPECT_EQ(page->ItemsMenuSidebar->Content(), nullptr);
  EXPECT_FALSE(page->ItemsMenuSidebar->IsOpen());
  EnterModelEditor();
  ASSERT_EQ(modelTree->made, 2);
  ASSERT_NE(page->ItemsMenuSidebar->Content(), nullptr);
  EXPECT_EQ(page->ItemsMenuSidebar->Content()->Width(), 390);
  EXPECT_TRUE(page->ItemsMenuSidebar->IsOpen());
}

}  // namespace
}  // namespace Korvane::Testing
