#pragma once

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <QPointF>
#include <QPointer>

#include "AppLogic/App/IContentDialog.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/App/IKeyboardController.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Dialogs/IDialogViewModel.h"
#include "AppLogic/Editor/EditorPageKeys.h"
#include "AppLogic/Editor/EditorPageLayout.h"
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/ImportExport/IFileImportHandler.h"
#include "Core/Dispatcher.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "Korvane/Layout/Sidebar.h"
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"
#include "Korvane/Overlay/Overlay.h"
#include "Korvane/Overlay/OverlayBase.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/ViewLifetime.h"
#include "Platform/AppModel/InputEvents.h"
#include "UI.Controls/ITutorialModePage.h"

class QAction;
class QKeyEvent;
class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace ModelCore {
class RenderPanel;
}

namespace Korvane::App {
class ThemeManager;
}

namespace Korvane::Onboarding {
class OnboardingDialogViewModel;
}

namespace Korvane::Editor {
class ThumbnailUpdaterDelegate;
}

namespace Korvane::Platform::UI {
class CommandBar;
class Frame;
class GlobalInputHooks;
class Popup;
}  // namespace Korvane::Platform::UI

namespace Korvane::Layout {
class IMenuBarPopoverContentGenerator;
class NonModalPanel;
}  // namespace Korvane::Layout

namespace Korvane::UI::Controls {
class DimOverlayControl;
class LoadingOverlayControl;
class RotatingIcon;
class SharingOverlay;
class ThemedImage;
class TitleBarControl;
}  // namespace Korvane::UI::Controls

namespace Korvane::ProjectSidebar {
class ProjectNavigationView;
}

namespace Korvane::Sync {
class SyncMenu;
}

namespace Korvane::Editor {

class EditorPanelHost;
class EditorPopoverPresenter;

// The editor page's own observable properties: the menu bar sets them, the bindings read them.
class EditorPageProperties : public Foundation::BindableBase {
public:
  bool CanGoBack() const { return _canGoBack; }
  void SetCanGoBack(bool value) { SetProperty(_canGoBack, value, "CanGoBack"); }
  bool IsNavigationBarEnabled() const { return _isNavigationBarEnabled; }
  void SetIsNavigationBarEnabled(bool value) { SetProperty(_isNavigationBarEnabled, value, "IsNavigationBarEnabled"); }
  bool IsMiddleMenuAreaHidden() const { return _isMiddleMenuAreaHidden; }
  void SetIsMiddleMenuAreaHidden(bool value) { SetProperty(_isMiddleMenuAreaHidden, value, "IsMiddleMenuAreaHidden"); }

private:
  bool _canGoBack = false;
  bool _isNavigationBarEnabled = false;
  bool _isMiddleMenuAreaHidden = false;
};

// The modelling page: hosts the render panel, the overlays, the menu bar, the sidebars, the
// floating-panel layer and the popover presenter, and turns the view model's requests into views.
// One page for the process (cached by the frame); what must be undone between two visits is wired
// on arriving and unwired on leaving. The popover presenter (EditorPopoverPresenter) and the
// floating panels with the dialogs (EditorPanelHost) are objects of their own that the page holds;
// the page's own concerns have a source file each: EditorPage.cpp (construction),
// EditorPageNavigation.cpp, EditorPageImport.cpp, EditorPageLayout.cpp (element tree, bindings),
// EditorPagePanels.cpp (its own dialogs), EditorPageKeyboard.cpp, EditorPageMenus.cpp,
// EditorPageSidebars.cpp.
class EditorPage : public Platform::UI::Page,
                   public UI::Controls::ITutorialModePage,
                   public ImportExport::IFileImportHandler,
                   public App::IKeyboardController {
  Q_OBJECT
public:
  using EditorType = ModelCore::EditorType;
  using KeyEvent = Platform::AppModel::KeyEvent;

  explicit EditorPage(QWidget* parent = nullptr);
  ~EditorPage() override;

  // Registers the page with the frames.
  static void RegisterPageType();

  // ---- Navigation, opening and import ----
  QWidget* TutorialModeGrid() const override { return tutorialModeGrid; }
  ModelCore::RenderPanel* TutorialModeRenderPanel() const override { return RenderPanel; }
  Task<void> HandleImportFileAsync(std::filesystem::path file, bool shouldShowDialog) override;
  App::KeyboardCaptureScope CreateCaptureScope() override;

  // Completes when no design is loading and no dialog is open.
  Task<void> WaitForWorkspaceLoadingAsync();
  Task<bool> TryRedirectFileImport(std::filesystem::path file, bool shouldShowDialog);
  Task<void> ImportToCurrentWorkspaceAsync(std::filesystem::path file);
  Task<void> ImportToNewWorkspaceAsync(std::filesystem::path file);
  void OnImportButtonClick();
  Task<void> GoBackToDashboardPage();
  // The importer's completion: back to the dashboard on Cancel or Fail, after deleting the design
  // made for the import when `shouldDeleteWorkspaceIfImportFails`.
  std::function<void(Foundation::ImportResult)> GetOpenCallback(bool shouldDeleteWorkspaceIfImportFails);
  const std::shared_ptr<ModelCore::IKorvaAppInterface>& GetKorvaAppInterface() const { return _app; }
  const std::shared_ptr<EditorPageViewModel>& GetEditorPageViewModel() const { return _editorPageVM; }
  ModelCore::RenderPanel* GetRenderPanel() const { return RenderPanel; }
  void OnBackButtonExecuteRequested();
  void OnActiveEditorChanged(EditorType type);
  void Current_Suspending();
  void Current_Resuming();
  void OnLoaded();
  void OnOverlaySizeChanged();
  void DoNextOnboardingStep();
  Task<void> OpenNewUITourDialogIfNeeded();
  static std::optional<std::string> GetWorkspaceThumbnail(const std::optional<ModelCore::MTProjectID>& id);
  static bool GetIndeterminateLoadingProgressIndicatorVisibility(bool isKernelBusy, bool isIndeterminateLoadingInProgress,
                                                                 bool isNavigatingBack) {
    return isKernelBusy || isIndeterminateLoadingInProgress || isNavigatingBack;
  }

  // The overlay of the active editor: Model gives Overlay, Drawings gives DrawingsOverlay, None none.
  Korvane::Overlay::OverlayBase* ActiveOverlay() const;
  // True when the application's theme is dark.
  static bool IsInDarkMode();

  // Page properties the menu bar sets and the bindings read.
  EditorPageProperties& Properties() { return *_properties; }
  bool CanGoBack() const { return _properties->CanGoBack(); }
  void SetCanGoBack(bool value) { _properties->SetCanGoBack(value); }
  bool IsNavigationBarEnabled() const { return _properties->IsNavigationBarEnabled(); }
  void SetIsNavigationBarEnabled(bool value) { _properties->SetIsNavigationBarEnabled(value); }
  bool IsMiddleMenuAreaHidden() const { return _properties->IsMiddleMenuAreaHidden(); }
  void SetIsMiddleMenuAreaHidden(bool value) { _properties->SetIsMiddleMenuAreaHidden(value); }

  // ---- Popover presenter, floating panels and dialogs ----
  EditorPopoverPresenter& Popovers() { return *_popovers; }
  EditorPanelHost& Panels() { return *_panels; }

  // ---- The page's own dialogs (EditorPagePanels.cpp) ----
  void OnImportFailed(const ImportExport::Importer::ImportFailureInfo& info);
  void OnImportAssemblyFolderAccessPermissionDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel);
  void OnImportAssemblyDialogRequired(std::shared_ptr<ImportExport::ImportAssemblyViewModel> viewModel);
  void OnImportAssemblyFailed(const std::string& title, const std::string& message);
  void OnSyncConflictResolutionRequested();
  void OnSyncDownloadRequested();
  void OnSyncAppUpdateRequired();
  void OnAppUpdateRequested();
  void OnSyncTriggered();
  void OnSyncButtonClick();
  void OnWebExportPublished();
  void OnSharingActionFailed();
  void OnWebExportPublishRequested();
  void OnWebExportUnpublishRequested();
  void OnDrawingGetStartedDialogRequested();
  void OnVisualizationGetStartedDialogRequested();
  void OnSettingsClicked();
  void OnExportClicked();
  void OnDrawingExportRequested();

  // ---- Keyboard, command search and context menu (EditorPageKeyboard.cpp) ----
  void SetKeyboardCapturedByUI(bool value);
  // The root grid's preview of a key; true marks it handled.
  bool InterceptKeyboardEvents(const KeyEvent& key);
  // A key of the window content, also when a control handled it already.
  void OnKeyDown(const KeyEvent& key, bool handled);
  // A typed character; true when it opened the command search and is taken from the widgets.
  bool OnCharacterReceived(char32_t character);
  // Letters and digits begin command names.
  static bool StartsCommandSearch(char32_t character);
  void OnShowCommandSearchRequested(const std::string& text, std::optional<ModelCore::CommandOpenFrom> openFrom,
                                    Platform::AppModel::Point position);
  void ShowCommandSearch();
  void OnSearchCommandsClicked();
  Platform::AppModel::Point GetCommandSearchDisplayPositionForCursorPosition();
  Platform::AppModel::Point GetMidPointOfAppWindowInRenderPanelCoordinates();
  void OnContextMenuRequested(const ModelCore::MTContextMenuRequestedArgs& args);
  void OnRenderPanelPointerPressed(const Platform::AppModel::PointerEvent& pointer);
  void OnProjectSidebarOpened();
  void OnProjectSidebarClosed();
  // The window content's key-down handler (also for handled keys) and the typed characters,
  // wired for one visit.
  void InstallWindowKeyHandler();
  void RemoveWindowKeyHandler();

  // ---- Menu bar, help menu and page layout (EditorPageMenus.cpp) ----
  void UpdateMenuLayout(double windowWidth);
  void OnWindowSizeChanged(double windowWidth);
  void OnOpenMenuBarPopoverRequested(std::shared_ptr<Korvane::Overlay::IPopoverViewModel> viewModel);
  // The drop-down a menu-bar popover view-model type opens, and the button it opens at.
  void RegisterMenuBarContentGenerator(std::type_index viewModelType,
                                       std::shared_ptr<Layout::IMenuBarPopoverContentGenerator> generator,
                                       QToolButton* anchor);
  void OnHelpMenuFlyoutOpening();
  void UpdateNavigationBarEnabledState();
  void OnIsExportingChanged(bool isExporting);
  void OnProjectionStateChanged(ModelCore::DrawingProjectionState state);
  void SetUIInteractionsAvailability(bool value);
  void SetUIInteractionsAvailabilityTemporarily(bool value);
  void OnUserInteractivityChanged();
  void UpdateUIAvailability(bool temporaryOverrideDecides);
  // The controls take input: available (reported, no slide, no fake pointer) and no drag in the viewport.
  bool IsUIAvailable() const;
  // Completes once the controls take input again, or the page is left.
  Task<void> WaitForUIAvailableAsync();
  void OnSidebarShowing(Layout::Sidebar& sidebar, const Layout::SidebarAnimationData& data);
  void OnSidebarHiding(Layout::Sidebar& sidebar, const Layout::SidebarAnimationData& data);
  void OnSidebarShown(Layout::Sidebar& sidebar);
  void OnSidebarHidden(Layout::Sidebar& sidebar);
  void SetupSidebarAnimation(Layout::Sidebar& sidebar, const Layout::SidebarAnimationData& data);
  void OnFakePointerPositionChanged(std::optional<QPointF> position);
  void UpdateRenderingPanel(bool animate);
  void UpdateItemsSidebarMaxWidth();
  void OnItemsMenuResizing();
  void OnItemsMenuResized();
  void OnItemsSideBarSizeChanged();
  void UpdateInfoBubbleVisibility();
  void OnToggleProjectSidebarRequested();
  void CreateVisualizationSnapshot();
  void OnCaptureScreenShotRequested(bool isTransparent);
  void OnManualClicked();
  void OnKeyboardShortcutsClicked();
  void OnNavigationShortcutsClicked();
  void OnIntroToModelingButtonClicked();
  void OnTutorialsClicked();
  void OnWorkflowsClicked();
  void OnStoriesClicked();
  void OnForumClicked();
  void OnContactSupportClicked();
  // Binding functions: whether the element is visible.
  static bool IsInModelSpace(EditorType editor) { return editor == EditorType::Model; }
  static bool IsInModelSpaceAndNotInVisualization(EditorType editor, bool isInVisualization) {
    return editor == EditorType::Model && !isInVisualization;
  }
  static bool IsInModelSpaceMoreMenu(EditorType editor, bool isMiddleMenuAreaHidden) {
    return editor == EditorType::Model && isMiddleMenuAreaHidden;
  }
  static bool IsInModelSpaceMoreMenuAndNotInVisualization(EditorType editor, bool isMiddleMenuAreaHidden,
                                                          bool isInVisualization) {
    return editor == EditorType::Model && isMiddleMenuAreaHidden && !isInVisualization;
  }
  static bool GetDrawingsVisibility(EditorType editor);
  static std::string GetSnapButtonIconSource(bool isAnySnappingEnabled);
  static std::string GetPropertiesSidebarVisibilityToggleButtonTooltip(bool isOpen);
  static std::string GetPropertiesSidebarVisibilityToggleButtonMenuTitle(bool isOpen);

  // ---- Sidebars (EditorPageSidebars.cpp) ----
  // The view of a sidebar view model, by its exact type; none, said once per type, for a type whose
  // view comes with a later part. The caller owns the view.
  static Layout::SidebarContent* CreateSidebarContentView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel);
  void UpdatePropertiesSidebarContent();
  void UpdateItemsSidebarContent();

  // ---- Named elements, in document order ----
  QWidget* rootGrid = nullptr;  // the first, unnamed grid in the design
  ProjectSidebar::ProjectNavigationView* projectSidebar = nullptr;
  UI::Controls::TitleBarControl* titleBarControl = nullptr;
  QWidget* tutorialModeGrid = nullptr;
  UI::Controls::LoadingOverlayControl* loadingOverlay = nullptr;  // exists only while a design loads
  UI::Controls::SharingOverlay* sharingOverlay = nullptr;
  UI::Controls::DimOverlayControl* kernelBusyOverlay = nullptr;
  QWidget* menuGrid = nullptr;
  QWidget* MainGrid = nullptr;
  ModelCore::RenderPanel* RenderPanel = nullptr;
  QWidget* shadowGrid = nullptr;
  Korvane::Overlay::Overlay* Overlay = nullptr;
  Korvane::Overlay::OverlayBase* DrawingsOverlay = nullptr;
  // The sub-menus of the modelling overlay's new side menus show here, above the overlay.
  Korvane::Overlay::NewSideMenu::SideMenuContainer* SideMenuContainer = nullptr;
  Layout::Sidebar* ItemsMenuSidebar = nullptr;
  Layout::Sidebar* PropertiesSidebar = nullptr;
  Layout::NonModalPanel* nonModalPanel = nullptr;
  Platform::UI::Popup* PopoverPresenter = nullptr;
  QWidget* FakePointerCanvas = nullptr;
  QLabel* FakePointer = nullptr;
  QWidget* PopoverContentPresenter = nullptr;
  Platform::UI::Popup* MenuBarFlyout = nullptr;
  // The flyout a row of either new side menu opens beside itself.
  Korvane::Overlay::NewSideMenu::SideMenuItemFlyout* SideMenuFlyout = nullptr;
  // Title bar.
  Platform::UI::CommandBar* leftMenuCommandBar = nullptr;
  QLabel* designTitleTextBlock = nullptr;
  Platform::UI::CommandBar* middleMenuCommandBar = nullptr;
  Platform::UI::CommandBar* rightMenuCommandBar = nullptr;
  QToolButton* sharingButton = nullptr;
  QToolButton* searchButton = nullptr;
  QToolButton* helpButton = nullptr;
  QToolButton* moreButton = nullptr;
  QToolButton* toggleSectionViewButton = nullptr;
  QToolButton* snapButton = nullptr;
  QWidget* snapViewsSeparator = nullptr;
  QToolButton* viewsButton = nullptr;
  QWidget* viewsSeparator = nullptr;
  QToolButton* captureVisualizationSnapshotButton = nullptr;
  QToolButton* togglePropertiesSidebarButton = nullptr;
  QToolButton* unitsButton = nullptr;
  QToolButton* drawingsExportButton = nullptr;
  QWidget* unitsAndDrawingsSeparator = nullptr;
  UI::Controls::ThemedImage* gridLockIcon = nullptr;
  QLabel* gridScaleText = nullptr;
  QWidget* sectionViewIconGrid = nullptr;
  UI::Controls::ThemedImage* sectionViewIconA = nullptr;
  UI::Controls::ThemedImage* sectionViewIconB = nullptr;
  UI::Controls::ThemedImage* sectionViewIconC = nullptr;
  QToolButton* itemsButton = nullptr;
  QToolButton* undoButton = nullptr;
  QToolButton* redoButton = nullptr;
  QToolButton* SyncButton = nullptr;
  UI::Controls::RotatingIcon* syncIcon = nullptr;
  Platform::UI::Popup* SyncMenuFlyout = nullptr;
  Sync::SyncMenu* SyncMenu = nullptr;
  // More menu.
  QMenu* toolbarMenuFlyout = nullptr;
  QAction* toggleSectionViewMenuItem = nullptr;
  QAction* sectionViewMenuItemSeparatorTop = nullptr;
  QAction* snapButtonMenuItem = nullptr;
  QAction* visualizationCaptureMenuItem = nullptr;
  QAction* toggleVisualizationPropertiesSidebarMenuItem = nullptr;
  QAction* viewsButtonMenuItem = nullptr;
  QAction* unitsButtonMenuItem = nullptr;
  QAction* sectionViewMenuItemSeparatorBottom = nullptr;
  QAction* importMenuItem = nullptr;
  QAction* exportMenuItem = nullptr;
  QAction* settingsMenuItem = nullptr;
  // Help menu.
  QMenu* helpMenuFlyout = nullptr;
  QAction* manualMenuItem = nullptr;
  QAction* keyboardShortcutsMenuItem = nullptr;
  QAction* ViewNavShortcuts = nullptr;
  QAction* modelingIntroMenuItem = nullptr;
  QAction* tutorialsMenuItem = nullptr;
  QAction* workflowsMenuItem = nullptr;
  QAction* searchCommandsMenuItem = nullptr;
  QAction* storiesMenuItem = nullptr;
  QAction* forumMenuItem = nullptr;
  QAction* contactSupportMenuItem = nullptr;
  // Commands of the title bar.
  QAction* ToggleSectionViewCommand = nullptr;
  QAction* SnapButtonCommand = nullptr;
  QAction* ViewMenuCommand = nullptr;
  QAction* CaptureVisualizationCommand = nullptr;
  QAction* TogglePropertiesSidebarCommand = nullptr;
  QAction* UnitsMenuCommand = nullptr;
  QAction* DrawingsExportCommand = nullptr;
  QAction* OpenSharingMenuCommand = nullptr;
  QAction* BackButtonCommand = nullptr;

  Foundation::ThemedImageConfiguration SectionViewBaseImageConfiguration{"overlay_sectionView", Foundation::EnumImageType::BaseOnly};
  Foundation::ThemedImageConfiguration SectionViewActiveImageConfiguration{"overlay_sectionView_active", Foundation::EnumImageType::DarkLight};

#if KORVANE_INTERNAL_BUILD
  // The application interface of the last page made.
  static std::shared_ptr<ModelCore::IKorvaAppInterface> AppInterfaceInstanceForTesting();
  bool IsNavigatingToForTesting() const { return _isNavigatingTo; }
  bool HasDeferredNavigationForTesting() const { return _navigatingFromArgs.has_value(); }
  static void ResetForTesting();
  // The last command search that passed its checks (its popover comes with the overlay popovers).
  struct CommandSearchRequestForTesting {
    std::string Text;
    std::optional<Analytics::Schema::CommandSearchUsed::OpenedFrom> OpenedFrom;
    Platform::AppModel::Point Position;
  };
  const std::optional<CommandSearchRequestForTesting>& LastCommandSearchForTesting() const { return _lastCommandSearch; }
  bool HoldsProjectSidebarScopeForTesting() const { return _projectSidebarKeyboardCaptureScope != nullptr; }
  QMenu* ContextMenuForTesting() const;
  // Sets (or, with null, removes) the view of a sidebar view-model type.
  static void SetSidebarContentViewGeneratorForTesting(std::type_index viewModelType,
                                                       std::shared_ptr<Layout::ISidebarContentViewGenerator> generator);
#endif

protected:
  void OnNavigatingFrom(Platform::UI::NavigatingCancelEventArgs& args) override;
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // A navigation away held back while the page was arriving.
  struct DeferredNavigation {
    std::string SourcePageType;
    std::any Parameter;
    App::NavigationTransition Transition = App::NavigationTransition::Default;
  };

  // Element tree and bindings (EditorPageLayout.cpp).
  void InitializeComponent();
  void BuildTitleBar(QWidget* menuBar);
  void BuildMoreMenu();
  void BuildHelpMenu();
  // What the new side menu offers itself leaves the menu bar.
  void RemoveMenuBarItemsOfTheNewSideMenu();
  void InitializeBindings();
  void BindSidebars();
  void BindNewSideMenus();
  void UpdateLoadingOverlay();
  // Dialogs (EditorPagePanels.cpp).
  FireAndForget ShowImportFailure(ImportExport::Importer::ImportFailureInfo info);
  void SetSidebarSliding(const Layout::Sidebar& sidebar, bool sliding);
  void ReleaseUIAvailableWaiters();
  // Navigation (EditorPageNavigation.cpp).
  FireAndForget RunNavigatedTo(std::any parameter);
  Task<void> OpenFromParameter(const std::any& parameter);
  FireAndForget OnOpenResult(bool shouldDelete, std::optional<ModelCore::MTProjectID> openBefore,
                             Foundation::ImportResult result);
  void SubscribeVisit();
  void UnsubscribeVisit();
  // Shows the device choice, then starts the tutorial with the chosen set-up.
  FireAndForget OnOnboardingStart(std::shared_ptr<Onboarding::OnboardingData> onboardingData);
  FireAndForget ShowOnboardingDialog(std::shared_ptr<Onboarding::OnboardingDialogViewModel> viewModel);
  void OnOnboardingFinished(bool shouldShowSurvey);
  Task<void> OnOnboardingFailed();
  void SubscribeSync();
  void UnsubscribeSync();
  FireAndForget RunBackButton();
  FireAndForget RunDoNextOnboardingStep();
  App::INavigationFrame* NavigationFrame() const;
  Platform::UI::Frame* RootFrame() const;
  bool IsFrameContent() const;

  // Fields in the designed order.
  std::shared_ptr<EditorPageViewModel> _editorPageVM;
  // Not owned: the theme manager holds the window, which holds this page.
  std::weak_ptr<App::ThemeManager> _themeManager;
  bool _uiAvailable = false;
  bool _uiAvailableTemporaryOverride = false;
  bool _isNavigatingTo = false;
  std::optional<DeferredNavigation> _navigatingFromArgs;
  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::shared_ptr<Editor::ThumbnailUpdaterDelegate> _thumbnailGenerator;
  bool _isResizingItemsSidebar = false;
  double _itemsMenuSidebarWidth = 0;
  bool _autoOpenedSidebar = false;
  std::shared_ptr<EditorPageProperties> _properties = std::make_shared<EditorPageProperties>();

  // The page as the dialog and focus managers' keyboard controller (it outlives their use).
  std::shared_ptr<App::IKeyboardController> _asKeyboardController;
  // Ends as the members go (not at the destructor's start: the view model's disposal still saves
  // the thumbnail through the page).
  Platform::UI::ViewLifetime _lifetime;
  // What one visit wires (removed on leaving), and what lives as long as the page.
  std::vector<Subscription> _visitSubscriptions;
  std::vector<Subscription> _syncSubscriptions;
  std::vector<Subscription> _subscriptions;
  App::KeyboardCaptureScope _onboardingKeyboardScope;
  // The project sidebar and the context menu hold their own scopes, each disposed once.
  App::KeyboardCaptureScope _projectSidebarKeyboardCaptureScope;
  App::KeyboardCaptureScope _contextMenuKeyboardCaptureScope;
  QPointer<QMenu> _contextMenu;
  // Whether the page's controls take input: the component's reports, the sidebars' slides and the
  // fake pointer each keep their own say.
  UIAvailability _uiAvailability;
  std::vector<TaskCompletionSource<void>> _uiAvailableWaiters;
  std::map<std::type_index, std::pair<std::shared_ptr<Layout::IMenuBarPopoverContentGenerator>, QPointer<QToolButton>>>
      _menuBarContentGenerators;
  // Keys and typed characters of the window, handled ones included, while a visit lasts.
  QPointer<Platform::UI::GlobalInputHooks> _inputHooks;
  std::vector<Subscription> _keySubscriptions;
#if KORVANE_INTERNAL_BUILD
  std::optional<CommandSearchRequestForTesting> _lastCommandSearch;
#endif
  QPointer<QWidget> _watchedWindow;
  // What one visit binds (reset on leaving), and what is bound for as long as the page lives.
  Platform::UI::Bindings _visitBindings;
  Subscription _loadingOverlayCancel;  // the cancel of the loading overlay, while it exists
  Platform::UI::Bindings _bindings;

  // The popover presenter and the floating-panel layer with the dialogs, made with the element tree.
  std::unique_ptr<EditorPopoverPresenter> _popovers;
  std::unique_ptr<EditorPanelHost> _panels;
};

}  // namespace Korvane::Editor
