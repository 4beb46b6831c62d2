/*
 * Gives side-menu tests inputs they can change by hand and a small design to select from. The two
 * fakes hold a few settable values, and each setter stores its value and then raises the matching
 * event, so a view model that listens and reads back through the interface finds the new state.
 * The remaining overrides give fixed answers, mostly null, false or empty, or do nothing, so a
 * test depending on one of them needs a fake of its own. The fixture builds a fresh model editor
 * for each test, and tests derived from it select bodies by the ids given there.
 */
#pragma once
// What the model-space side menus are given: a tool handler whose main tool the test sets, and an
// editor page with its items sidebar and floating panels.

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "AppLogic/NonModals/ICommandSearchAwareNonModalManager.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTModelEditor.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {

// SetMainTool replaces the main tool and raises ToolChanged, as the real handler does.
class FakeMainToolHandler : public Overlay::IOverlayToolHandler {
  using Group = std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel>;

public:
  // The kind is stored before the event goes out, because a listener calls MainToolKind() from its
  // handler and would otherwise read the previous tool. The event is raised even when the kind is
  // unchanged.
  void SetMainTool(Overlay::MainToolKind kind) {
    mainTool = kind;
    ToolChanged.Raise();
  }

  std::optional<bool> AllowsOrientationCube() const override { return std::nullopt; }
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override { return nullptr; }
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return std::nullopt; }
  std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> InstructionBubble() const override { return nullptr; }
  Group PrimaryNewSideMenuContent() const override { return nullptr; }
  Group PrimaryNewSideMenuFooter() const override { return nullptr; }
  Group SecondaryNewSideMenuHeader() const override { return nullptr; }
  Group SecondaryNewSideMenuContent() const override { return nullptr; }
  Group SecondaryNewSideMenuFooter() const override { return nullptr; }
  Overlay::MainToolKind MainToolKind() const override { return mainTool; }
  bool HasSideTool() const override { return false; }
  // Reports success but leaves mainTool alone and raises nothing, so a command that should switch
  // the tool has no visible effect here; a test has to call SetMainTool itself.
  bool ChangeToToolWithCommand(ModelCore::CommandType, std::optional<ModelCore::MTCommandContext>) override { return true; }
  std::shared_ptr<ModelCore::IMTGroupsToolController> MakeGroupsTool() override { return nullptr; }
  Overlay::Items::ItemsOperations EnabledItemsOperations() const override { return {}; }
  std::shared_ptr<ModelCore::IMTToolController> MainNativeToolController() const override { return nullptr; }
  void FinishCurrentTool(ModelCore::ToolModality) override {}
  void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom>) override {}

  // Open to tests, but writing it directly skips ToolChanged and leaves listeners with the old
  // kind.
  Overlay::MainToolKind mainTool = Overlay::MainToolKind::Default;
};

// The editor page's faces the header reads: its items sidebar (replaced with a notification) and
// its floating panels, of which one may block command search.
class FakeEditorPage : public Overlay::IOverlayEditorPage, public NonModals::ICommandSearchAwareNonModalManager {
public:
  // Stores first and notifies second, for handlers that fetch the new sidebar through
  // ItemsSidebarVM(). The raised string is what listeners compare against, so it has to stay equal
  // to the name they look for. A null sidebar takes the current one away and is announced in the
  // same way.
  void SetItemsSidebar(std::shared_ptr<Layout::ISidebarViewModel> sidebar) {
    itemsSidebar = std::move(sidebar);
    propertyChanged.Raise("ItemsSidebarVM");
  }
  // The event carries an empty collection and default arguments, so it says only that something
  // changed; a listener learns the answer by asking ShouldBlockCommandSearch(), which already
  // returns the new value. The collection is a local passed by reference and must not be kept
  // after the handler returns.
  void SetBlocksCommandSearch(bool blocks) {
    blocksCommandSearch = blocks;
    Layout::NonModalDataCollection panels;
    changed.Raise(panels, UI::Controls::VectorChangedEventArgs{});
  }

  // ---- IOverlayEditorPage ----
  ModelCore::EditorType ActiveEditor() const override { return ModelCore::EditorType::Model; }
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return nullptr; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return nullptr; }
  bool IsZebraTurnedOn() const override { return false; }
  bool IsZebraDirectionHorizontal() const override { return false; }
  void SetUIAvailabilityForAreaSelection(bool) override {}
  void CloseCurrentPopover() override {}
  std::shared_ptr<Layout::ISidebarViewModel> ItemsSidebarVM() const override { return itemsSidebar; }
  // Points at a member, so it is never null here and is valid only as long as this page lives.
  Event<const std::string&>* PagePropertyChanged() override { return &propertyChanged; }

  // ---- ICommandSearchAwareNonModalManager ----
  void Show(std::shared_ptr<Layout::INonModalViewModel>, std::optional<Platform::AppModel::Point>) override {}
  void Hide(const std::shared_ptr<Layout::INonModalViewModel>&) override {}
  // Stays false even while blocksCommandSearch is set; the blocking flag stands on its own and is
  // not derived from any shown panel.
  bool IsShown(const std::shared_ptr<Layout::INonModalViewModel>&) const override { return false; }
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() override { return changed; }
  bool ShouldBlockCommandSearch() const override { return blocksCommandSearch; }

  std::shared_ptr<Layout::ISidebarViewModel> itemsSidebar;
  bool blocksCommandSearch = false;
  Event<const std::string&> propertyChanged;
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&> changed;
};

// The side-menu footers over the stand-in's model editor, its selection and isolation, with a design
// of two bodies; the component's answers come through the UI dispatcher.
class TwoBodyModelEditorTest : public ModelCoreTest {
protected:
  // No TearDown is declared, so the editor lives until the fixture object is destroyed, which
  // GoogleTest does after the base TearDown has run.
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    editor = std::make_shared<ModelCore::MTModelEditor>();
    editor->SetDesignItems({{.BodyId = "left", .Name = "Left"}, {.BodyId = "right", .Name = "Right"}});
  }
  // Selects one whole body. The id has to be one of the BodyId values given in SetUp, "left" or
  // "right", not the capitalised display name.
  void Pick(const char* body = "left") { editor->GetSelection()->Select({{body, ModelCore::MTBodyPartKind::Body, 0}}); }
  static std::string L(const char* key) { return ModelCore::Localization::LocalizedString(key); }

  std::shared_ptr<ModelCore::MTModelEditor> editor;
};

}  // namespace Korvane::Testing
