// Menu bar, help menu and page layout: enabling, availability, the title row, sidebars and the camera shift.
#include "Korvane/Editor/EditorPage.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Editor/EditorPageLayout.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Editor/HelpLinks.h"
#include "Korvane/Editor/KeyboardCaptureScope.h"
#include "Korvane/Layout/MenuBarPopover.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Layout/SidebarHelper.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/CommandBar.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/FlyoutPlacement.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/Popup.h"
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"

namespace Korvane::Editor {

using ModelCore::EditorType;

namespace {
// Lets a handler that returns void start a task without waiting for it. The task is taken by
// value, so the coroutine frame owns it for the whole await.
FireAndForget Run(Task<void> task) { co_await task; }
}  // namespace

// ---- Title row ----

void EditorPage::UpdateMenuLayout(double windowWidth) {
  // An earlier call may have hidden the middle bar, so it is put back before the measuring and the
  // fit is judged afresh. The last line hides it again if the row is too narrow.
  middleMenuCommandBar->setVisible(true);
  const QMargins margins = designTitleTextBlock->contentsMargins();
  const TitleRowMeasure measure{.leftDesiredWidth = double(leftMenuCommandBar->sizeHint().width()),
                                .middleDesiredWidth = double(middleMenuCommandBar->sizeHint().width()),
                                .rightDesiredWidth = double(rightMenuCommandBar->sizeHint().width()),
                                .titleMarginLeft = double(margins.left()),
                                .titleMarginRight = double(margins.right())};
  const TitleRowLayout layout = FitTitleRow(windowWidth, measure);
  designTitleTextBlock->setMinimumWidth(static_cast<int>(layout.titleMinWidth));
  // The flag is stored as well as applied, because OnOpenMenuBarPopoverRequested reads it to
  // decide whether a button in the middle bar can still anchor a drop-down.
  SetIsMiddleMenuAreaHidden(layout.isMiddleMenuAreaHidden);
  middleMenuCommandBar->setVisible(!layout.isMiddleMenuAreaHidden);
}

void EditorPage::OnWindowSizeChanged(double windowWidth) {
  _editorPageVM->CloseCurrentPopover();
  UpdateInfoBubbleVisibility();
  UpdateMenuLayout(windowWidth);
}

// One generator per view model type: registering a type again replaces its generator and anchor.
// The anchor may be null, in which case the drop-down opens at moreButton.
void EditorPage::RegisterMenuBarContentGenerator(std::type_index viewModelType,
                                                 std::shared_ptr<Layout::IMenuBarPopoverContentGenerator> generator,
                                                 QToolButton* anchor) {
  _menuBarContentGenerators[viewModelType] = {std::move(generator), anchor};
}

void EditorPage::OnOpenMenuBarPopoverRequested(std::shared_ptr<Korvane::Overlay::IPopoverViewModel> viewModel) {
  if (!viewModel) return;
  // typeid on the dereferenced pointer gives the object's dynamic type, so a generator has to be
  // registered under the concrete class. One registered under a base class is not found.
  const auto found = _menuBarContentGenerators.find(std::type_index(typeid(*viewModel)));
  if (found == _menuBarContentGenerators.end() || !found->second.first) {
    // The drop-downs' contents come with the overlay popovers; until then nothing opens.
    static bool logged = false;
    // std::exchange returns the previous value, so the message is logged at the first miss only,
    // whichever view model type caused it.
    if (!std::exchange(logged, true))
      ModelCore::MTDebugLogger::Logger()->info("A menu-bar drop-down has no content generator yet; nothing is shown");
    return;
  }
  QWidget* content = found->second.first->CreateContent(viewModel);
  if (!content) return;
  QToolButton* anchor = found->second.second;
  // An anchor is of no use when it is null, when it or a parent below the window is hidden, or
  // when it sits in the folded middle bar. The drop-down then hangs from moreButton instead.
  if (!anchor || !anchor->isVisibleTo(window()) || (IsMiddleMenuAreaHidden() && middleMenuCommandBar->isAncestorOf(anchor)))
    anchor = moreButton;
  // The flyout is closed before its child is swapped, and the new child is in place before Open,
  // because the position below is worked out from the flyout's size hint.
  MenuBarFlyout->Close();
  MenuBarFlyout->SetChild(content);
  MenuBarFlyout->adjustSize();
  QWidget* content_window = window();
  // The anchor's rectangle is mapped to window coordinates, the same origin as the window
  // rectangle passed below as bounds. Anchor coordinates local to its bar would put the flyout in
  // the wrong place.
  const QRect target(anchor->mapTo(content_window, QPoint(0, 0)), anchor->size());
  MenuBarFlyout->Open(Platform::UI::FlyoutPosition(target, MenuBarFlyout->sizeHint(),
                                                   Layout::MenuBarPopover::GetFlyoutPlacementMode(content),
                                                   content_window->rect()));
}

void EditorPage::OnHelpMenuFlyoutOpening() {
  // Evaluated each time the menu opens, so the item shows the state at that moment and does not
  // follow changes while the menu stays open.
  searchCommandsMenuItem->setEnabled(_editorPageVM->CanShowCommandSearchOrProjectSidebar() &&
                                     !KeyboardCaptureScope::IsKeyboardCaptured());
}

// ---- Enabling and availability ----

void EditorPage::UpdateNavigationBarEnabledState() {
  // Gathers all inputs anew on each call and keeps nothing from the last one, so handlers can call
  // it after any change without saying what changed.
  const auto& vm = *_editorPageVM;
  NavigationBarInputs inputs{.uiAvailable = _uiAvailability.IsAvailable(),
                             .isUserInteracting = vm.IsUserInteracting(),
                             .activeEditor = vm.ActiveEditor(),
                             .isInExportFlow = vm.Exporter() && vm.Exporter()->IsInExportFlow()};
  // Without a drawings or overlay view model the matching input keeps its default from
  // NavigationBarInputs.
  if (const auto& drawings = vm.DrawingsOverlayVM()) inputs.projectionState = drawings->ProjectionState();
  if (const auto& overlay = vm.OverlayVM()) inputs.uiConfiguration = overlay->UIConfiguration();
  const NavigationBarEnabling enabling = NavigationBarEnabledState(inputs);
  SetCanGoBack(enabling.canGoBack);
  SetIsNavigationBarEnabled(enabling.isNavigationBarEnabled);
  _editorPageVM->SetIsImportEnabled(enabling.isImportEnabled);
  _editorPageVM->SetIsExportEnabled(enabling.isExportEnabled);
  // The waiters need more than the availability tracker's yes: IsUIAvailable also requires that
  // the user is not in the middle of an interaction.
  if (IsUIAvailable()) ReleaseUIAvailableWaiters();
}

bool EditorPage::IsUIAvailable() const { return _uiAvailability.IsAvailable() && !_editorPageVM->IsUserInteracting(); }

// Always queues, even if the controls are available at the time of the call, so check
// IsUIAvailable first. Completion is not proof of availability either: OnNavigatedFrom releases
// the waiters too, so look at the page again after the await.
Task<void> EditorPage::WaitForUIAvailableAsync() {
  TaskCompletionSource<void> available;
  _uiAvailableWaiters.push_back(available);
  co_await available.Task();
}

void EditorPage::ReleaseUIAvailableWaiters() {
  if (_uiAvailableWaiters.empty()) return;
  // After the notification that made the controls available: the waiters look at the page again.
  Dispatcher::Current()->Post([waiters = std::exchange(_uiAvailableWaiters, {})]() mutable {
    for (auto& waiter : waiters) waiter.TrySetResult();
  });
}

// The argument is ignored because the update reads the exporter's state itself.
void EditorPage::OnIsExportingChanged(bool) { UpdateNavigationBarEnabledState(); }

void EditorPage::OnProjectionStateChanged(ModelCore::DrawingProjectionState) { UpdateNavigationBarEnabledState(); }

void EditorPage::SetUIInteractionsAvailability(bool value) {
  _uiAvailability.SetReported(value);
  // The tracker is asked for the result instead of copying the value, because it also holds the
  // sidebar slides, the fake pointer and the temporary override.
  _uiAvailable = _uiAvailability.IsAvailable();
  UpdateUIAvailability(false);
}

void EditorPage::SetUIInteractionsAvailabilityTemporarily(bool value) {
  _uiAvailability.SetTemporaryOverride(value);
  _uiAvailableTemporaryOverride = value;
  // The value doubles as the flag that lets the override decide. Switching the override on passes
  // true, while switching it off passes false and so returns to the ordinary rule.
  UpdateUIAvailability(value);
}

void EditorPage::OnUserInteractivityChanged() { UpdateUIAvailability(false); }

void EditorPage::UpdateUIAvailability(bool temporaryOverrideDecides) {
  const bool available = _uiAvailability.IsHitTestVisible(temporaryOverrideDecides, _editorPageVM->IsUserInteracting());
  // The render panel always keeps its input; the fake pointer takes none anyway. A layer made
  // available still lets the pointer through wherever it shows nothing.
  for (QObject* child : MainGrid->children()) {
    // children() also returns objects that are not widgets, such as layouts. The cast gives null
    // for those and they are skipped.
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget == RenderPanel || widget == FakePointerCanvas) continue;
    Platform::UI::HitTest::SetIsHitTestVisible(widget, available);
  }
  UpdateNavigationBarEnabledState();
}

// An empty position means that no fake pointer is shown. The tracker is told before the controls
// are updated, so the update already counts the new state.
void EditorPage::OnFakePointerPositionChanged(std::optional<QPointF> position) {
  _uiAvailability.SetFakePointerShown(position.has_value());
  _uiAvailable = _uiAvailability.IsAvailable();
  UpdateUIAvailability(false);
  if (position) {
    // The position is the pointer's centre, while move takes the top left corner. A pointer 40
    // wide and 20 high at (300, 200) is moved to (280, 190); fractions are cut off.
    FakePointer->move(static_cast<int>(position->x() - FakePointer->width() * 0.5),
                      static_cast<int>(position->y() - FakePointer->height() * 0.5));
    FakePointerCanvas->show();
    FakePointer->show();
  } else {
    FakePointerCanvas->hide();
  }
}

// ---- Sidebar slides ----
// While a sidebar slides the controls take no input; the other layers join its slide.

void EditorPage::SetSidebarSliding(const Layout::Sidebar& sidebar, bool sliding) {
  // The sidebar is recognised by its address, so any sidebar other than ItemsMenuSidebar is
  // counted as the properties one.
  _uiAvailability.SetSliding(&sidebar == ItemsMenuSidebar ? UIAvailability::Sidebar::Items : UIAvailability::Sidebar::Properties,
                             sliding);
  _uiAvailable = _uiAvailability.IsAvailable();
  UpdateUIAvailability(false);
}

// Each start of a slide needs its matching end: OnSidebarShown or OnSidebarHidden clears the
// sliding mark set here, and until then the controls stay without input.
void EditorPage::OnSidebarShowing(Layout::Sidebar& sidebar, const Layout::SidebarAnimationData& data) {
  SetSidebarSliding(sidebar, true);
  UpdateRenderingPanel(true);
  SetupSidebarAnimation(sidebar, data);
}

void EditorPage::OnSidebarHiding(Layout::Sidebar& sidebar, const Layout::SidebarAnimationData& data) {
  SetSidebarSliding(sidebar, true);
  UpdateRenderingPanel(true);
  SetupSidebarAnimation(sidebar, data);
}

void EditorPage::OnSidebarShown(Layout::Sidebar& sidebar) {
  SetSidebarSliding(sidebar, false);
  // The slide is over, so the camera shift is worked out again from the final widths and set
  // without animation.
  UpdateRenderingPanel(false);
  UpdateItemsSidebarMaxWidth();
}

void EditorPage::OnSidebarHidden(Layout::Sidebar& sidebar) {
  SetSidebarSliding(sidebar, false);
  UpdateRenderingPanel(false);
  // The room for the items sidebar depends on the properties sidebar, so the limit is renewed when
  // either of them has finished sliding.
  UpdateItemsSidebarMaxWidth();
}

void EditorPage::SetupSidebarAnimation(Layout::Sidebar& sidebar, const Layout::SidebarAnimationData& data) {
  if (!isVisible()) return;
  const auto position = Layout::SidebarHelper::ToDockingPosition(sidebar.Side());
  // The modelling overlay passes the slide on to the new side menus.
  if (auto* overlay = ActiveOverlay()) overlay->SetupSidebarAnimation(data, position);
  SideMenuContainer->SetupSidebarAnimation(data, position);
  nonModalPanel->SetupSidebarAnimation(data, position);
}

// ---- Around the viewport ----

void EditorPage::UpdateRenderingPanel(bool animate) {
  // The sidebar pointer must not be null, but its content may be. Missing content counts as width
  // 0, and without a view model the mode is taken as Overlay.
  const auto geometry = [](const Layout::Sidebar* sidebar) {
    SidebarGeometry g;
    const Layout::SidebarContent* content = sidebar->Content();
    const auto vm = content ? content->SidebarViewModel() : nullptr;
    g.isOpen = sidebar->IsOpen();
    g.hasContent = content != nullptr;
    g.contentMode = vm ? vm->ContentMode() : Layout::SidebarContentMode::Overlay;
    g.actualWidth = sidebar->width();
    g.contentActualWidth = content ? content->width() : 0;
    return g;
  };
  const SidebarGeometry items = geometry(ItemsMenuSidebar);
  const SidebarGeometry properties = geometry(PropertiesSidebar);
  // Each link of this chain may be absent. A null is passed on to the next step, and the camera
  // shift is then simply left out.
  auto controller = _app ? _app->GetEditorController() : nullptr;
  auto modelEditor = controller ? controller->GetModelEditor() : nullptr;
  if (auto camera = modelEditor ? modelEditor->GetCameraController() : nullptr)
    camera->SetHorizontalShift(CameraShift(items, properties), animate);
  if (auto x = OrientationCubeOffsetX(Preferences::UserPreferences::NewSideMenuEnabled(), properties))
    _app->SetOrientationCubeOffset(*x, 0);
}

void EditorPage::UpdateItemsSidebarMaxWidth() {
  if (!isVisible()) return;
  // Only the fields set here differ from the defaults; the content mode and the sidebar's own
  // width are not filled in for this calculation.
  SidebarGeometry properties;
  properties.isOpen = PropertiesSidebar->IsOpen();
  properties.hasContent = PropertiesSidebar->Content() != nullptr;
  properties.contentActualWidth = properties.hasContent ? PropertiesSidebar->Content()->width() : 0;
  const double max = ItemsSidebarMaxWidth(width(), ItemsMenuSidebar->contentsMargins().right(), properties);
  ItemsMenuSidebar->SetMaxWidth(static_cast<int>(max));
}

// The flag tells a resize in progress from other size changes, such as those of a slide, which
// OnItemsSideBarSizeChanged has to ignore.
void EditorPage::OnItemsMenuResizing() { _isResizingItemsSidebar = true; }

void EditorPage::OnItemsMenuResized() { _isResizingItemsSidebar = false; }

void EditorPage::OnItemsSideBarSizeChanged() {
  if (!(ItemsMenuSidebar->IsOpen() && _isResizingItemsSidebar)) return;
  // The width is remembered only while the open sidebar is being resized, so the intermediate
  // widths of a slide never overwrite it.
  if (const Layout::SidebarContent* content = ItemsMenuSidebar->Content()) _itemsMenuSidebarWidth = content->width();
  UpdateRenderingPanel(false);
}

void EditorPage::UpdateInfoBubbleVisibility() {
  Overlay::InfoBubble::InfoBubble* bubble = nullptr;
  // The loop stops at the first bubble. If there is none, the last failed cast has left the
  // pointer null, as it also is for an empty list.
  for (Layout::NonModalContent* content : nonModalPanel->NonModals())
    if ((bubble = qobject_cast<Overlay::InfoBubble::InfoBubble*>(content))) break;
  if (!bubble) return;
  const QWidget* overlay = ActiveOverlay();
  // Without an active overlay the visibility is decided for width 0.
  Platform::UI::ShowIf(bubble, IsInfoBubbleVisible(overlay ? overlay->width() : 0));
}

void EditorPage::OnToggleProjectSidebarRequested() {
  if (!Preferences::UserPreferences::NewSideMenuEnabled() || !_editorPageVM->CanShowCommandSearchOrProjectSidebar()) return;
  projectSidebar->SetIsPaneOpen(!projectSidebar->IsPaneOpen());
}

// ---- Screenshot ----

void EditorPage::CreateVisualizationSnapshot() {
  if (const auto& store = _editorPageVM->CommandStore())
    store->PerformActionOfCommand(ModelCore::CommandType::CommandType_CaptureScreenShot);
}

void EditorPage::OnCaptureScreenShotRequested(bool isTransparent) {
  // The lambda captures nothing on purpose: a coroutine's parameters are copied into its frame,
  // whereas captures would be gone with the temporary lambda once the call returns at its first
  // wait.
  [](EditorPage* page, bool transparent) -> FireAndForget {
    // The page lives as long as the process; the view model is held across the wait.
    auto vm = page->_editorPageVM;
    // Switched off until the end of this coroutine, so that no second snapshot is offered
    // meanwhile. The catch below swallows any exception, so the line that switches it on again is
    // reached after a failure too.
    vm->SetCanCreateVisualizationSnapshot(false);
    try {
      // The source is shared with the callback, which may run after CreateSnapshot has returned.
      // TrySetResult hands the snapshot to the task that the view model awaits.
      auto source = std::make_shared<TaskCompletionSource<std::shared_ptr<ModelCore::IMTSnapshot>>>();
      page->RenderPanel->CreateSnapshot(
          ModelCore::MTCanvasSnapshotConfiguration{transparent, IsInDarkMode(), false, false},
          [source](std::shared_ptr<ModelCore::IMTSnapshot> snapshot) { source->TrySetResult(std::move(snapshot)); });
      co_await vm->CreateVisualizationSnapshot(source->Task());
    } catch (...) {
      Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    }
    vm->SetCanCreateVisualizationSnapshot(true);
  }(this, isTransparent);
}

// ---- Help menu ----

void EditorPage::OnManualClicked() { Run(HelpLinks::OpenManual()); }

void EditorPage::OnKeyboardShortcutsClicked() { Run(HelpLinks::OpenKeyboardShortcuts()); }

void EditorPage::OnNavigationShortcutsClicked() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  // Without an app configuration the dialog's view model is given a null navigation instead of the
  // dialog being left out.
  auto dialog = Platform::UI::MakeDialog<UI::Controls::NavigationPresetSelectionDialog>(
      std::make_shared<Dialogs::NavigationPresetDialogViewModel>(config ? config->GetViewNavigation() : nullptr),
      UI::Controls::NavigationPresetSelectionDialog::OpenedFrom::Settings);
  // The dialog is passed as a parameter, not captured, so that the coroutine frame keeps it alive
  // while it is shown.
  [](std::shared_ptr<App::IContentDialog> shown) -> FireAndForget {
    co_await App::DialogManager::ShowAsync(std::move(shown), App::DialogMode::Replace);
  }(std::move(dialog));
}

void EditorPage::OnIntroToModelingButtonClicked() { _editorPageVM->OpenTutorial(); }

void EditorPage::OnTutorialsClicked() {
  // While the page is in no frame there is nothing to navigate, and the click has no effect. The
  // two handlers below keep the same rule.
  if (auto* frame = NavigationFrame()) App::NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Tutorials);
}

void EditorPage::OnWorkflowsClicked() {
  if (auto* frame = NavigationFrame()) App::NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Workflows);
}

void EditorPage::OnStoriesClicked() {
  if (auto* frame = NavigationFrame()) App::NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Stories);
}

void EditorPage::OnForumClicked() { Run(HelpLinks::OpenForum()); }

void EditorPage::OnContactSupportClicked() {
  if (auto account = Account::AccountManager::Instance())
    Run(HelpLinks::OpenSupportTicketPage(account->GetCreateSupportTicketPage()));
}

// ---- Binding functions ----

bool EditorPage::GetDrawingsVisibility(EditorType editor) {
  // The qualification is needed: an unqualified name would find this one-argument member and hide
  // the free function that also takes the side menu setting.
  return Editor::GetDrawingsVisibility(editor, Preferences::UserPreferences::NewSideMenuEnabled());
}

std::string EditorPage::GetSnapButtonIconSource(bool isAnySnappingEnabled) {
  return isAnySnappingEnabled ? "overlay_snap_on_base" : "overlay_snap_off_base";
}

std::string EditorPage::GetPropertiesSidebarVisibilityToggleButtonTooltip(bool isOpen) {
  // The text names what a click will do, not the present state: an open sidebar gets the Hide key,
  // a closed one the Show key.
  return isOpen ? "TitleBar.Actions.Modeling.PropertiesSidebarHide.ToolTip.Win"
                : "TitleBar.Actions.Modeling.PropertiesSidebarShow.ToolTip.Win";
}

std::string EditorPage::GetPropertiesSidebarVisibilityToggleButtonMenuTitle(bool isOpen) {
  return isOpen ? "TitleBar.Actions.Modeling.TogglePropertiesSidebarVisibilityHide.Menu.Win"
                : "TitleBar.Actions.Modeling.TogglePropertiesSidebarVisibilityShow.Menu.Win";
}

}  // namespace Korvane::Editor
