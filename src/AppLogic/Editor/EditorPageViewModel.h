/*
 * Holds the state of the editor page and hands it over in two forms: bindable properties, which
 * announce a change by name through PropertyChanged, and events, which ask the page to do
 * something or carry a change with its value. Bindable flags change through SetProperty, which
 * reports whether the value differed; computed properties are derived on each call and are
 * announced by the code that changes their inputs. The children exist once Create has returned and
 * are null before Construct has made them. Through the service interfaces the children call back
 * into this one object.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Analytics/ISignedInUser.h"
#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Drawings/DrawingsOverlayViewModel.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/ICoreDispatcherTrampoline.h"
#include "AppLogic/ImportExport/Exporter.h"
#include "AppLogic/ImportExport/IExportFilePicker.h"
#include "AppLogic/ImportExport/IImportEditorPage.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/Foundation/ImportResult.h"
#include "AppLogic/ImportExport/Importer.h"
#include "AppLogic/ImportExport/WorkspaceLoadingProgressTracker.h"
#include "AppLogic/Layout/NonModalData.h"
#include "AppLogic/NonModals/ICommandSearchAwareNonModalManager.h"
#include "AppLogic/Onboarding/DrawingGetStartedViewModel.h"
#include "AppLogic/Onboarding/IOnboardingFlowService.h"
#include "AppLogic/Onboarding/OnboardingData.h"
#include "AppLogic/Onboarding/OnboardingViewModel.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/IPopOverManager.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/Items/ModelingSidebarViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "AppLogic/Overlay/PopoverData.h"
#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"
#include "AppLogic/Sharing/SharingViewModel.h"
#include "AppLogic/Sync/IProjectSnapshotProvider.h"
#include "AppLogic/Sync/ISyncController.h"
#include "AppLogic/Sync/SyncMenuViewModel.h"
#include "Core/Dispatcher.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTEditorSettings.h"
#include "ModelCore/IMTSpaceMouseHandler.h"
#include "ModelCore/LoadingState.h"
#include "ModelCore/MTSync.h"
#include "ModelCore/ModelingSetupEnum.h"
#include "ModelCore/ProjectChangeFlags.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::Editor {

// The root view model of the editor page: the native editor objects of the open design, the
// editor's child view models, the native editor events turned into page requests, and the
// editor's popover, floating-panel, dialog and snapshot services. One for the process; UI thread only.
class EditorPageViewModel : public Foundation::BindableBase,
                            public Overlay::IPopOverManager,
                            public Sync::IProjectSnapshotProvider,
                            public NonModals::ICommandSearchAwareNonModalManager,
                            public Dialogs::IDialogManager,
                            public ImportExport::IImportEditorPage,
                            public Overlay::IOverlayEditorPage,
                            public Onboarding::IDrawingGetStartedEditorPage,
                            public std::enable_shared_from_this<EditorPageViewModel> {
public:
  using Point = Platform::AppModel::Point;
  using EditorType = ModelCore::EditorType;
  using SaveThumbnailOperation = std::function<Task<void>()>;
  using ImportFinishedCallback = ToolControllers::ImportFinishedCallback;

  static constexpr std::int64_t kSlowOperationMilliSec = 500;
  static constexpr std::int32_t kProjectChangeCheckIntervalMsec = 2000;
  // How long leaving the editor waits for the component to switch to no editor.
  static constexpr std::int64_t kNativeAnswerBoundMilliSec = 10000;

  // The public way to make the page, since the constructor is private. The app must not be null,
  // as its editor controller is fetched at once; the settings, the sync controller and the space
  // mouse handler may be, and the subscriptions that depend on them are then left out.
  static std::shared_ptr<EditorPageViewModel> Create(
      std::shared_ptr<ModelCore::IKorvaAppInterface> app, std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings,
      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
      std::shared_ptr<ImportExport::IImportFolderPicker> importFolderPicker,
      std::shared_ptr<ImportExport::IImportFilePicker> importFilePicker,
      std::shared_ptr<ImportExport::IExportFilePicker> exportFilePicker,
      std::shared_ptr<Foundation::ICoreDispatcherTrampoline> coreDispatcherTrampoline,
      std::shared_ptr<Sync::ISyncController> syncController, std::shared_ptr<ModelCore::IMTSync> sync,
      SaveThumbnailOperation saveThumbnailAsync, std::shared_ptr<ModelCore::IMTSpaceMouseHandler> spaceMouseHandler);
  ~EditorPageViewModel() override;

  // Lives as long as the page; only the overlay's following of the account ends.
  void Dispose() {
    // The null check covers a page whose overlay is not made. Subscriptions, timers and the other
    // children are left as they are and end with the object.
    if (_overlayVM) _overlayVM->Dispose();
  }

  // ---- Editor view model: state, children and page requests ----
  const std::optional<std::string>& GridScaleText() const { return _gridScaleText; }
  // The native scale event passes the text in with "# " already in front; an empty optional stands
  // for no scale text yet.
  void SetGridScaleText(std::optional<std::string> value) { SetProperty(_gridScaleText, std::move(value), "GridScaleText"); }
  EditorType ActiveEditor() const override { return _activeEditor; }
  // Null while no editor is active, so check before use. Throws std::invalid_argument if the
  // stored editor is none of the three known values.
  std::shared_ptr<Overlay::IOverlayBase> ActiveOverlayVM() const;
  // Null with no editor active, and also in the drawings editor once the new side menu is enabled
  // in the preferences.
  std::shared_ptr<Layout::ISidebarViewModel> ItemsSidebarVM() const override;
  // Hands out the address of this object's own event; it stays valid as long as the page lives,
  // and the caller must not delete it.
  Event<const std::string&>* PagePropertyChanged() override { return &PropertyChanged; }
  void StartSavingThumbnail() override;
  // The account and the onboarding record, which decide whether the component's import and export
  // requests are answered; handed in by the page once it has made this view model. The onboarding
  // flow is asked for each time (it may be registered later); without one the onboarding counts as
  // finished.
  using OnboardingFlowSource = std::function<std::shared_ptr<Onboarding::IOnboardingFlowService>()>;
  void UseAccount(std::shared_ptr<Analytics::ISignedInUser> account, OnboardingFlowSource onboardingFlow);
  bool HasCompletedOnboarding() const override;
  void ImportByPickingFile(std::optional<std::vector<Foundation::KnownFileTypes>> allowedFileTypes) override;
  // Not while an export flow runs: one request, one dialog.
  void ShowExportDialog(const std::shared_ptr<ModelCore::IMTModelEditor>& modelEditor) override;
  bool IsToggleItemsMenuButtonVisible() const;
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarVM() const;
  // Asks again on each call, so it cannot drift from PropertiesSidebarVM; the two are announced
  // together.
  bool HasPropertiesSidebar() const { return PropertiesSidebarVM() != nullptr; }
  bool IsIntroToModelingEnabled() const { return _activeEditor == EditorType::Model; }
  const std::shared_ptr<Sync::SyncMenuViewModel>& SyncMenuVM() const { return _syncMenuViewModel; }
  const std::shared_ptr<Sharing::SharingViewModel>& SharingVM() const { return _sharingViewModel; }
  bool IsImportEnabled() const override { return _isImportEnabled; }
  // Stored as given: neither this setter nor the export one checks the editor or its busy state,
  // so the caller works the value out first. Both flags start as false.
  void SetIsImportEnabled(bool value) { SetProperty(_isImportEnabled, value, "IsImportEnabled"); }
  bool IsExportEnabled() const override { return _isExportEnabled; }
  void SetIsExportEnabled(bool value) { SetProperty(_isExportEnabled, value, "IsExportEnabled"); }
  // Not a bindable property; changes come through the UserInteractivityChanged event.
  bool IsUserInteracting() const { return _isUserInteracting; }
  bool IsSectionViewTurnedOn() const { return _isSectionViewTurnedOn; }
  // Called with the native editor's report. It records the state and does not switch the section
  // view itself.
  void SetIsSectionViewTurnedOn(bool value) { SetProperty(_isSectionViewTurnedOn, value, "IsSectionViewTurnedOn"); }
  bool IsZebraTurnedOn() const override { return _isZebraOn; }
  // Zebra and its direction come from one native event and are set one after the other, so a
  // listener to the first may still read the old direction.
  void SetIsZebraTurnedOn(bool value) { SetProperty(_isZebraOn, value, "IsZebraTurnedOn"); }
  bool IsZebraDirectionHorizontal() const override { return _isZebraHorizontal; }
  void SetIsZebraDirectionHorizontal(bool value) { SetProperty(_isZebraHorizontal, value, "IsZebraDirectionHorizontal"); }
  bool CanCreateVisualizationSnapshot() const { return _canCreateVisualizationSnapshot; }
  void SetCanCreateVisualizationSnapshot(bool value) {
    SetProperty(_canCreateVisualizationSnapshot, value, "CanCreateVisualizationSnapshot");
  }
  bool IsSyncButtonEnabled() const { return _isSyncButtonEnabled; }
  void SetIsSyncButtonEnabled(bool value) { SetProperty(_isSyncButtonEnabled, value, "IsSyncButtonEnabled"); }
  // Read-only for the page: the value changes on the native editor's event.
  bool IsGridLocked() const { return _isGridLocked; }
  bool IsSectionViewButtonEnabled() const { return _isSectionViewButtonEnabled; }
  bool IsSnappingButtonEnabled() const { return _isSnappingButtonEnabled; }
  bool IsItemsButtonEnabled() const { return _isItemsButtonEnabled; }
  bool IsNavigatingBack() const { return _isNavigatingBack; }
  bool IsKernelBusy() const { return _isKernelBusy; }
  bool IsIndeterminateLoadingInProgress() const { return _isIndeterminateLoadingInProgress; }
  // From a loaded design, or a request to switch editors, until the component answers that the
  // editor is ready: the component reports a load complete before its editor has taken the design.
  bool IsActivatingEditor() const { return _isActivatingEditor; }
  // A reference to the live field, so its content changes with the next popover. Code that needs
  // the data later should copy it, as SetPopoverData does for the old value.
  const Overlay::PopoverData& PopoverData() const { return _popoverData; }
  bool CanShowCommandSearchOrProjectSidebar() const;
  bool IsInVisualization() const;
  bool ShouldShowSyncButton() const;
  bool ShouldShowShareButton() const;
  bool IsSpaceMouseConnected() const override;
  bool IsSpaceMouseDriverDetected() const override;

  // Returns the collection itself, not a copy, so whoever changes it changes the page's panels.
  // Changed hands out this same collection's VectorChanged event.
  Layout::NonModalDataCollection& NonModalData() { return _nonModalData; }
  const Layout::NonModalDataCollection& NonModalData() const { return _nonModalData; }
  const std::shared_ptr<Overlay::NewSideMenu::SnappingSideMenuFlyoutViewModel>& SnappingMenuViewModel() const {
    return _snappingMenuViewModel;
  }
  const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const override { return _commandStore; }
  std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const override { return _editorSettings; }
  const std::shared_ptr<ImportExport::WorkspaceLoadingProgressTracker>& ProgressTracker() const { return _progressTracker; }
  bool IsLoadingWorkspace() const override { return _progressTracker && _progressTracker->IsLoadingWorkspace(); }
  // Null while there is no tracker, so callers check before subscribing. The event belongs to the
  // tracker, and the pointer is good as long as that lives.
  Event<bool>* UIAvailableChanged() override { return _progressTracker ? &_progressTracker->IsUIAvailableChanged : nullptr; }
  const std::shared_ptr<ImportExport::Importer>& Importer() const { return _importer; }
  const std::shared_ptr<ImportExport::Exporter>& Exporter() const { return _exporter; }
  const std::shared_ptr<Overlay::OverlayViewModel>& OverlayVM() const { return _overlayVM; }
  const std::shared_ptr<Drawings::DrawingsOverlayViewModel>& DrawingsOverlayVM() const { return _drawingsOverlayVM; }
  const std::shared_ptr<Onboarding::OnboardingViewModel>& OnboardingVM() const { return _onboardingVM; }
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const override { return _infoBubbleVM; }
  // The onboarding view model itself, seen as a side menu. It is null while the overlay is being
  // made, since it needs the finished overlay.
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const override { return _onboardingVM; }
  const std::shared_ptr<Overlay::Items::Drawings::DrawingsSidebarViewModel>& DrawingsSidebarMenuVM() const {
    return _drawingsSidebarMenuVM;
  }
  const std::shared_ptr<Overlay::Items::ModelingSidebarViewModel>& ModelingSidebarMenuVM() const {
    return _modelingSidebarMenuVM;
  }

  void SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode mode);

  // Separate from the "ActiveEditor" property notification; SetActiveEditorValue sends that one
  // and does not raise this event.
  Event<EditorType> ActiveEditorChanged;
  Event<EditorType>& ActiveEditorChangedEvent() override { return ActiveEditorChanged; }
  // Raising this also reaches the modelling sidebar's OnClosingWorkspace, not just outside
  // listeners.
  Event<> ClosingWorkspace;
  // True means that input is possible. The value is the negation of whichever flag changed, kernel
  // busy or indeterminate loading, not a combination of the two.
  Event<bool> UIInteractionsAvailabilityChanged;
  Event<bool> TemporaryUIInteractionsAvailabilityChanged;
  Event<> UserInteractivityChanged;
  // The second argument refers to the live field, the first to a copy that lasts for the raise.
  Event<const Overlay::PopoverData&, const Overlay::PopoverData&> PopoverDataChanged;  // old, new
  Event<std::shared_ptr<Overlay::IPopoverViewModel>> OpenMenuBarPopover;
  Event<std::shared_ptr<Dialogs::IDialogViewModel>> DialogRequested;
  Event<> SyncConflictResolutionRequested;
  Event<> SyncDownloadRequested;
  Event<const ModelCore::MTContextMenuRequestedArgs&> ContextMenuRequested;
  // The app's own command search requests are passed on here unchanged; the open-from value may be
  // absent.
  Event<const std::string&, std::optional<ModelCore::CommandOpenFrom>, Point> ShowCommandSearchRequested;
  Event<> ToggleProjectSidebarRequested;
  Event<bool> CaptureScreenShotRequested;  // transparent
  // Raised when the visualization tool reports that it opened on an empty workspace; the drawing
  // export tool has its counterpart below. With another tool active neither report is subscribed.
  Event<> VisualizationGetStartedDialogRequested;
  Event<> DrawingGetStartedDialogRequested;

  // ---- A design's life in the editor ----
  void OnActiveEditorStateChanged(EditorType editorToActivate, ModelCore::LoadingState loadingState);
  void SetActiveEditor(EditorType newEditor) override;
  void OnModelLoadedIntoCurrentWorkspace() override;
  Task<void> BeforeClosingWorkspace() override;
  std::shared_ptr<ToolControllers::ToolHandler> ToolHandler() override;
  std::shared_ptr<ModelCore::IMTDrawingsEditor> DrawingsEditor() override;
  Task<void> CleanUpEditorBeforeClosing();
  void OnIsKernelBusyChanged(bool isBusy);
  void StartObservingProjectSyncState();
  void StopObservingProjectSyncState();
  // Sets a flag and nothing more: the tutorial does not open during this call.
  void OpenTutorialAfterLoadingWorkspace() { _shouldOpenTutorialAfterWorkspaceIsLoaded = true; }
  void OpenTutorial();
  void CloseTutorial();
  // Answers false when the tutorial design could not be copied; the loading screen is gone then.
  Task<bool> ShowOnboarding(std::function<void()> startCallback);
  void TrackModelingSetupChosen(ModelCore::ModelingSetupEnum modelingSetup);
  void ContinueOnboardingAfterInputDeviceSelection(const Onboarding::OnboardingData& onboardingData,
                                                   std::function<void(bool)> finishCallback);
  Task<void> OnVisualizationGetStartedDialogCloseButtonClick();

  // ---- Popover, floating-panel and dialog requests ----
  void ShowPopOver(std::shared_ptr<Overlay::IPopoverViewModel> viewModel, Point position) override;
  void ShowPopOver(std::shared_ptr<Overlay::IPopoverViewModelWithPopoverDone> viewModel,
                   std::function<void()> popoverDoneAction, Point position) override;
  void CloseCurrentPopover() override;
  void TryShowSharingPopover();
  void TryHideSharingPopover();
  void Show(std::shared_ptr<Layout::INonModalViewModel> viewModel, std::optional<Point> initialOffset = std::nullopt) override;
  void Hide(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
  bool IsShown(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) const override;
  Event<Layout::NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() override {
    return _nonModalData.VectorChanged;
  }
  bool ShouldBlockCommandSearch() const override;
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) override;

  // ---- Thumbnails and project snapshots ----
  Task<void> SaveThumbnail() override;
  Task<std::shared_ptr<Sync::ProjectSnapshotResult>> GetSnapshotForProject(
      ModelCore::MTProjectID projectID, bool isIterativeEnabledForUser, bool isForceBlocking,
      std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken) override;
  Task<void> CreateVisualizationSnapshot(Task<std::shared_ptr<ModelCore::IMTSnapshot>> completion);

  // ---- Editor actions ----
  void Undo();
  void Redo();
  // The loading overlay's cancel: the import under way ends, nothing of it kept.
  void CancelLoading();
  void ToggleSectionView();
  void OpenSnappingMenu();
  void OpenUnitsMenu();
  void OpenViewsMenu();
  void OpenCommandSearchIfPossible(ModelCore::CommandOpenFrom openedFrom, Point position, const std::string& initialText);
  void TogglePropertiesSidebar();
  void ToggleDesignHistorySidebar();
  void ToggleItemsMenu();
  void SetItemsSidebarIsOpen(bool newState);
  void ToggleProjectSidebar();
  void SetUIAvailabilityForAreaSelection(bool isBeginning) override;
  void LoadImage(ImportFinishedCallback importFinishedCallback, std::string pngBase64, std::int32_t width,
                 std::int32_t height);
  void LoadDrawing(ImportFinishedCallback importFinishedCallback, std::string path, std::string originalFileName);
  void LoadSTLFile(ImportFinishedCallback importFinishedCallback, std::string path);
  void ExportActiveDrawing();

private:
  EditorPageViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                      std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings,
                      std::shared_ptr<Sync::ISyncController> syncController, std::shared_ptr<ModelCore::IMTSync> sync,
                      SaveThumbnailOperation saveThumbnailAsync,
                      std::shared_ptr<ModelCore::IMTSpaceMouseHandler> spaceMouseHandler);
  // Called once, by Create. A second run would make new children and subscribe to the native
  // events again next to the old handlers. The step order matters: the overlay precedes the tool
  // handler and the onboarding, which take it as an argument.
  void Construct(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                 std::shared_ptr<ImportExport::IImportFolderPicker> importFolderPicker,
                 std::shared_ptr<ImportExport::IImportFilePicker> importFilePicker,
                 std::shared_ptr<ImportExport::IExportFilePicker> exportFilePicker,
                 std::shared_ptr<Foundation::ICoreDispatcherTrampoline> coreDispatcherTrampoline);
  void SubscribeNativeEvents();

  // Also moves the overlay subscription and announces the properties derived from the editor, so
  // code that wrote _activeEditor directly would leave the page with the old overlay.
  void SetActiveEditorValue(EditorType value);
  void SetIsUserInteracting(bool value);
  void SetIsKernelBusy(bool value);
  void SetIsIndeterminateLoadingInProgress(bool value);
  // Set to true as soon as a workspace is loaded, which is before an editor shows it.
  void SetIsActivatingEditor(bool value) { SetProperty(_isActivatingEditor, value, "IsActivatingEditor"); }
  void SetPopoverData(Overlay::PopoverData value);
  void SetIsNavigatingBack(bool value) { SetProperty(_isNavigatingBack, value, "IsNavigatingBack"); }
  void SetSharingVM(std::shared_ptr<Sharing::SharingViewModel> value) { SetProperty(_sharingViewModel, std::move(value), "SharingVM"); }
  void SetSyncMenuVM(std::shared_ptr<Sync::SyncMenuViewModel> value) { SetProperty(_syncMenuViewModel, std::move(value), "SyncMenuVM"); }
  void OnOverlayVMPropertyChanged(const std::string& name);
  void OnToolHandlerToolChanged();
  // Recomputes three flags at once. It is triggered by a change of the overlay's configuration and
  // by the start or end of the onboarding.
  void UpdateMenuButtonEnabledStates();

  void OnKernelOpHanging(TimerId timer);
  void StartObservingProjectContentChanges();
  void StopObservingProjectContentChanges();
  void OnProjectHasChanged(ModelCore::ProjectChangeFlags changes);
  void ScheduleProjectChangeCheck();
  void FlushPendingProjectChanges();
  void OnInEditorSyncStateChanged(const ModelCore::MTProjectID& projectID, const Sync::InEditorSyncState& newState);

  void AddPopover(std::shared_ptr<Overlay::IPopoverViewModel> viewModel, Point position,
                  std::function<void()> customPopoverDoneAction);

  std::shared_ptr<IDispatcher> UIDispatcher() const;

  // Fields in the designed order.
  const std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  // Fetched from the app during Construct, so it cannot be const like the injected members. The
  // model editor comes from it, and the onboarding handler from the model editor.
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  // Can be null; the command search check then takes it as no onboarding running.
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  // Can be null, in which case the sync and share buttons stay hidden and no sync events are
  // subscribed.
  const std::shared_ptr<Sync::ISyncController> _syncController;
  const std::shared_ptr<ModelCore::IMTSync> _sync;
  const SaveThumbnailOperation _saveThumbnailAsync;
  // Its changes go out twice, as a property notification and, negated, in
  // UIInteractionsAvailabilityChanged; the next flag works the same way.
  bool _isKernelBusy = false;
  bool _isIndeterminateLoadingInProgress = false;
  bool _isActivatingEditor = false;
  bool _isImportEnabled = false;
  bool _isExportEnabled = false;
  bool _isUserInteracting = false;
  bool _shouldOpenTutorialAfterWorkspaceIsLoaded = false;
  bool _isSnappingButtonEnabled = false;
  bool _isSectionViewTurnedOn = false;
  bool _isSectionViewButtonEnabled = false;
  bool _isGridLocked = false;
  bool _isNavigatingBack = false;
  // False until the button states are first worked out, then the opposite of the onboarding being
  // active.
  bool _isItemsButtonEnabled = false;
  bool _isZebraOn = false;
  bool _isZebraHorizontal = false;
  std::optional<std::string> _gridScaleText;
  // The one flag here that starts as true.
  bool _canCreateVisualizationSnapshot = true;
  bool _isSyncButtonEnabled = false;
  std::optional<ModelCore::ProjectChangeFlags> _pendingProjectChangeUpdate;
  // Holds a timer id when one is scheduled; the destructor cancels it, and _busyTimer likewise.
  std::optional<TimerId> _projectChangeCheckTimer;
  // The overlay and both sidebars are picked from this on each call. It starts as None, so a fresh
  // page has none of them.
  EditorType _activeEditor = EditorType::None;
  std::optional<ModelCore::MTProjectID> _observedProjectID;
  std::shared_ptr<Foundation::ICoreDispatcherTrampoline> _coreDispatcherTrampoline;
  std::optional<TimerId> _busyTimer;
  Overlay::PopoverData _popoverData;
  std::shared_ptr<Overlay::PostOnboardingVideoPlayerViewModel> _videoPlayerViewModel;
  std::shared_ptr<Sync::SyncMenuViewModel> _syncMenuViewModel;
  std::shared_ptr<Sharing::SharingViewModel> _sharingViewModel;
  std::function<void()> _customPopoverDoneAction;
  // Can be null; connection and driver then both read as absent.
  const std::shared_ptr<ModelCore::IMTSpaceMouseHandler> _spaceMouseHandler;
  // A strong reference to the main tool's controller, kept so that the one whose event
  // _openedOnEmptyWorkspace follows stays alive until the tool changes.
  std::shared_ptr<ToolControllers::ToolControllerBase> _toolController;
  OnboardingFlowSource _onboardingFlow;

  // Owned children.
  Layout::NonModalDataCollection _nonModalData;
  std::shared_ptr<Overlay::NewSideMenu::SnappingSideMenuFlyoutViewModel> _snappingMenuViewModel;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  const std::shared_ptr<ModelCore::IMTEditorSettings> _editorSettings;
  std::shared_ptr<ImportExport::WorkspaceLoadingProgressTracker> _progressTracker;
  std::shared_ptr<ImportExport::Exporter> _exporter;
  std::shared_ptr<Overlay::OverlayViewModel> _overlayVM;
  // Made with the overlay, for its tools; null while the component offers no tools controller.
  std::shared_ptr<ToolControllers::ToolHandler> _toolHandler;
  std::shared_ptr<Drawings::DrawingsOverlayViewModel> _drawingsOverlayVM;
  std::shared_ptr<Onboarding::OnboardingViewModel> _onboardingVM;
  // One bubble for the whole page: the drawings overlay and the onboarding get the same object,
  // and a successful export adds its feedback here.
  std::shared_ptr<Overlay::InfoBubble::InfoBubbleViewModel> _infoBubbleVM;
  std::shared_ptr<Overlay::Items::Drawings::DrawingsSidebarViewModel> _drawingsSidebarMenuVM;
  std::shared_ptr<Overlay::Items::ModelingSidebarViewModel> _modelingSidebarMenuVM;
  std::shared_ptr<ImportExport::Importer> _importer;

  // Subscriptions: the native ones live as long as this view model.
  std::vector<Subscription> _subscriptions;
  // Follows the active overlay and is dropped on a switch of editor. The subscriptions are
  // declared after the children, so C++ destroys them first, while the objects they are attached
  // to are still held.
  Subscription _overlayPropertyChanged;
  // One slot for two tools, the visualization and the drawing export; a change of tool clears it
  // before it is filled again.
  Subscription _openedOnEmptyWorkspace;
  Subscription _popoverDoneSubscription;
  Subscription _projectHasChanged;
  Subscription _inEditorSyncStateChanged;
  Subscription _videoClosing;
};

}  // namespace Korvane::Editor
