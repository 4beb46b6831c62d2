/*
 * Builds the editor page's view model and keeps it in step with the native editor. Create makes
 * the object and then runs Construct, which makes the child view models in dependency order and
 * wires them to each other and to the native events. From then on an event reaches a handler here,
 * which stores the new state or passes the request on, and the page hears of it by a property
 * notification or an event. The active editor decides which overlay and sidebars the getters hand
 * out.
 */
#include "AppLogic/Editor/EditorPageViewModel.h"

#include <stdexcept>
#include <string>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/DrawingExportToolController.h"
#include "AppLogic/ToolControllers/VisualizationToolController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "ModelCore/Localization.h"

namespace Korvane::Editor {

using ModelCore::Localization;
using ModelCore::WorkspaceComplexityTrigger;

namespace {

// Fills the first {0} alone; a text without one comes back unchanged, so a translation that drops
// the placeholder still shows. "Exported {0}" with "STL" gives "Exported STL".
std::string FormatPlaceholder(std::string text, const std::string& argument) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, argument);
  return text;
}

}  // namespace

// Two phases, because weak_from_this and shared_from_this work once a shared_ptr owns the object,
// which is not yet so inside the constructor. Callers thus receive a view model with its children
// in place.
std::shared_ptr<EditorPageViewModel> EditorPageViewModel::Create(
    std::shared_ptr<ModelCore::IKorvaAppInterface> app, std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ImportExport::IImportFolderPicker> importFolderPicker,
    std::shared_ptr<ImportExport::IImportFilePicker> importFilePicker,
    std::shared_ptr<ImportExport::IExportFilePicker> exportFilePicker,
    std::shared_ptr<Foundation::ICoreDispatcherTrampoline> coreDispatcherTrampoline,
    std::shared_ptr<Sync::ISyncController> syncController, std::shared_ptr<ModelCore::IMTSync> sync,
    SaveThumbnailOperation saveThumbnailAsync, std::shared_ptr<ModelCore::IMTSpaceMouseHandler> spaceMouseHandler) {
  std::shared_ptr<EditorPageViewModel> viewModel(new EditorPageViewModel(
      std::move(app), std::move(editorSettings), std::move(syncController), std::move(sync),
      std::move(saveThumbnailAsync), std::move(spaceMouseHandler)));
  viewModel->Construct(std::move(commandStore), std::move(importFolderPicker), std::move(importFilePicker),
                       std::move(exportFilePicker), std::move(coreDispatcherTrampoline));
  return viewModel;
}

// Steps 1 and 2: the children need this object's shared ownership, so they are made in Construct.
EditorPageViewModel::EditorPageViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                                         std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings,
                                         std::shared_ptr<Sync::ISyncController> syncController,
                                         std::shared_ptr<ModelCore::IMTSync> sync,
                                         SaveThumbnailOperation saveThumbnailAsync,
                                         std::shared_ptr<ModelCore::IMTSpaceMouseHandler> spaceMouseHandler)
    : _app(std::move(app)),
      _syncController(std::move(syncController)),
      _sync(std::move(sync)),
      _saveThumbnailAsync(std::move(saveThumbnailAsync)),
      _spaceMouseHandler(std::move(spaceMouseHandler)),
      _editorSettings(std::move(editorSettings)) {}

// Cancels the two timers that may still be pending, so that neither fires for a view model that is
// gone. The subscriptions need no step here; they end with their fields.
EditorPageViewModel::~EditorPageViewModel() {
  auto dispatcher = UIDispatcher();
  if (dispatcher && _busyTimer) dispatcher->Cancel(*_busyTimer);
  if (dispatcher && _projectChangeCheckTimer) dispatcher->Cancel(*_projectChangeCheckTimer);
}

void EditorPageViewModel::Construct(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                    std::shared_ptr<ImportExport::IImportFolderPicker> importFolderPicker,
                                    std::shared_ptr<ImportExport::IImportFilePicker> importFilePicker,
                                    std::shared_ptr<ImportExport::IExportFilePicker> exportFilePicker,
                                    std::shared_ptr<Foundation::ICoreDispatcherTrampoline> coreDispatcherTrampoline) {
  // Handlers capture this weak pointer. A strong one would form a cycle, as the view model owns
  // the subscriptions and the subscriptions own the handlers, and the destructor would not run.
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();

  // 3. The handler may report from its own thread; notifications go through the UI thread.
  if (_spaceMouseHandler)
    _subscriptions.push_back(_spaceMouseHandler->SpaceMouseConnectionStateChanged.Subscribe([weak] {
      auto self = weak.lock();
      // The trampoline is stored further down, in step 4, so a report that comes in before then is
      // dropped instead of calling through null.
      if (!self || !self->_coreDispatcherTrampoline) return;
      self->_coreDispatcherTrampoline->RunAsync([weak] {
        // Locked a second time: the view model may go away between the report and its turn on the
        // UI thread.
        if (auto self = weak.lock()) {
          self->OnPropertyChanged("IsSpaceMouseConnected");
          self->OnPropertyChanged("IsSpaceMouseDriverDetected");
        }
      });
    }));

  // 4.
  _editorController = _app->GetEditorController();
  _modelEditor = _editorController->GetModelEditor();
  _onboardingHandler = _modelEditor->GetOnboardingHandler();
  _commandStore = std::move(commandStore);
  _coreDispatcherTrampoline = std::move(coreDispatcherTrampoline);

  // 5.
  _infoBubbleVM = std::make_shared<Overlay::InfoBubble::InfoBubbleViewModel>();
  Input::KeyboardAndPointerInputDetector::Instance().SetKorvaApp(_app);

  // 6.
  auto self = shared_from_this();
  _progressTracker = std::make_shared<ImportExport::WorkspaceLoadingProgressTracker>(_editorController);
  _importer = std::make_shared<ImportExport::Importer>(std::weak_ptr<ImportExport::IImportEditorPage>(self),
                                                       _editorController, _progressTracker,
                                                       std::move(importFolderPicker), std::move(importFilePicker), _app);

  // 7.
  _overlayVM = Overlay::OverlayViewModel::Create(self, _app, self, self, self, _commandStore, _onboardingHandler);
  _subscriptions.push_back(_overlayVM->UIConfigurationChanged.Subscribe([weak] {
    if (auto self = weak.lock()) self->UpdateMenuButtonEnabledStates();
  }));
  _toolHandler = ToolControllers::ToolHandler::Create(_editorController, _overlayVM, _commandStore);
  if (auto toolHandler = _toolHandler)
    _subscriptions.push_back(toolHandler->ToolChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnToolHandlerToolChanged();
    }));

  // 8.
  _exporter = std::make_shared<ImportExport::Exporter>(_editorController, std::move(exportFilePicker), self);
  // The exporter's events go three ways: the start of an export and a finished drawing to the
  // app's statistics, a success to the info bubble, a failure to a dialog.
  _subscriptions.push_back(_exporter->ExportInitiated.Subscribe([weak](const std::string&) {
    if (auto self = weak.lock()) self->_app->SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger::WorkspaceExportSavingInitiated);
  }));
  _subscriptions.push_back(_exporter->ExportDrawingInitiated.Subscribe([weak] {
    if (auto self = weak.lock()) self->_app->SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger::DrawingExportInitiated);
  }));
  _subscriptions.push_back(_exporter->ExportDrawingSucceeded.Subscribe(
      [weak](const ModelCore::MTDrawingID& drawingID, ModelCore::DrawingFileFormat fileFormat, std::uint64_t fileSize) {
        if (auto self = weak.lock()) self->_app->SendDrawingExportedEvent(drawingID, fileFormat, fileSize);
      }));
  _subscriptions.push_back(_exporter->ExportSucceeded.Subscribe([weak](const std::string& format) {
    if (auto self = weak.lock())
      self->_infoBubbleVM->AddFeedback(FormatPlaceholder(Localization::LocalizedString("Export.Feedback.success.Win"), format));
  }));
  // The second text of the event is left unused; the dialog shows the message and offers no extra
  // actions, as the list is empty.
  _subscriptions.push_back(_exporter->ExportFailed.Subscribe([weak](const std::string& message, const std::string&) {
    if (auto self = weak.lock())
      self->DialogRequested.Raise(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
          Localization::LocalizedString("ImportExport.Export.ExportOptions.exportFailed"), message, nullptr,
          std::nullopt, std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
  }));

  // 9. to 12.
  _drawingsOverlayVM = std::make_shared<Drawings::DrawingsOverlayViewModel>(_editorController, _infoBubbleVM);
  _onboardingVM = std::make_shared<Onboarding::OnboardingViewModel>(_overlayVM, _infoBubbleVM, self, _onboardingHandler,
                                                                    _modelEditor->GetSketchStateHandler());
  // The overlay shows the tutorial's menus while it runs.
  _subscriptions.push_back(_onboardingVM->PropertyChanged.Subscribe([weak](const std::string& name) {
    if (name != "IsOnboardingActive") return;
    if (auto self = weak.lock()) {
      // The overlay hears of the change first; the button states are worked out after it, so they
      // see a configuration the overlay may have changed in response.
      self->_overlayVM->SetIsOnboardingActive(self->_onboardingVM->IsOnboardingActive());
      self->UpdateMenuButtonEnabledStates();
    }
  }));
  _snappingMenuViewModel =
      std::make_shared<Overlay::NewSideMenu::SnappingSideMenuFlyoutViewModel>(_modelEditor, _commandStore);
  // For the page's life, so that the menu bar's snapping icon follows changes made anywhere.
  _snappingMenuViewModel->SubscribeToEvents();
  SetSyncMenuVM(std::make_shared<Sync::SyncMenuViewModel>(_syncController, std::nullopt,
                                                         Sync::SyncMenuViewModel::Placement::Editor));

  // 13. Storage closes the native project through the tools and the editor controller.
  Workspace::WorkspaceKernelInterop::SetCloseProjectAction([weak](Workspace::WorkspaceKernelInterop::CompletionCallback callback) {
    auto self = weak.lock();
    if (!self) {
      // With no editor left there is nothing to close, yet a caller that waits for the callback
      // would otherwise wait forever.
      if (callback) callback();
      return;
    }
    // Tools are closed before the project, so that none is still at work on a design that is going
    // away.
    if (auto toolHandler = self->_toolHandler) toolHandler->CloseTools();
    self->_editorController->CloseProject(std::move(callback));
  });

  // 14.
  _subscriptions.push_back(_importer->WorkspaceOpened.Subscribe([weak] {
    if (auto self = weak.lock()) self->_app->GetEditorController()->ObserveCurrentProjectChanged();
  }));

  // 15.
  _app->NewInputTypeDetected(Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType());

  // 16.
  SubscribeNativeEvents();

  // 17.
  if (_syncController) {
    // One handler for both events. The bool is ignored, because the getters work the answer out
    // again from the controller, and the share button depends on the sync button, so both names
    // are announced.
    auto notifySyncButton = [weak](bool) {
      if (auto self = weak.lock()) {
        self->OnPropertyChanged("ShouldShowSyncButton");
        self->OnPropertyChanged("ShouldShowShareButton");
      }
    };
    _subscriptions.push_back(_syncController->IsVisibleChanged.Subscribe(notifySyncButton));
    _subscriptions.push_back(_syncController->IsEnabledChanged.Subscribe(notifySyncButton));
  }

  // 18.
  _subscriptions.push_back(_app->Initialized.Subscribe([weak] {
    if (auto self = weak.lock()) Preferences::UserPreferences::MigrateColors(*self->_editorController->GetModelEditor());
  }));

  // 19.
  // The drawings list moves through the overlay's space navigation.
  auto drawingsNavigation = _overlayVM->MenuSystem() ? _overlayVM->MenuSystem()->Navigation() : nullptr;
  // The export dialog's Create drawing goes there too: a new drawing, made in the drawings space.
  _exporter->SetDrawingsNavigation([navigation = std::weak_ptr<Overlay::SpaceNavigation>(drawingsNavigation)] {
    // Held weakly: if the navigation is gone, or the overlay had no menu system and it was null
    // from the start, the request does nothing.
    if (auto to = navigation.lock())
      to->NavigateTo(Overlay::Space::Drawings,
                     Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  });
  // The navigation pointer is moved away here, so the weak copy for the exporter has to be taken
  // first.
  _drawingsSidebarMenuVM = Overlay::Items::Drawings::DrawingItemsViewModel::Create<Overlay::Items::Drawings::DrawingsSidebarViewModel>(
      std::move(drawingsNavigation), std::weak_ptr<Dialogs::IDialogManager>(weak_from_this()), _editorController);
  _modelingSidebarMenuVM = Overlay::Items::ModelingSidebarViewModel::Create(_editorController, _toolHandler, _commandStore);
  // The sidebar follows a workspace through both ends of its life: the importer reports it opened,
  // this view model's own event reports it closing.
  _subscriptions.push_back(_importer->WorkspaceOpened.Subscribe([weak] {
    if (auto self = weak.lock()) self->_modelingSidebarMenuVM->OnWorkspaceOpened();
  }));
  _subscriptions.push_back(ClosingWorkspace.Subscribe([weak] {
    if (auto self = weak.lock()) self->_modelingSidebarMenuVM->OnClosingWorkspace();
  }));
}

// Connects the native events to this view model. The handlers use both overlays without a null
// check, so this runs after they are made, and once, as a second call would register the handlers
// twice.
void EditorPageViewModel::SubscribeNativeEvents() {
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  auto add = [this](Subscription subscription) { _subscriptions.push_back(std::move(subscription)); };
  add(_editorController->ActiveEditorStateChanged.Subscribe([weak](EditorType editor, ModelCore::LoadingState state) {
    if (auto self = weak.lock()) self->OnActiveEditorStateChanged(editor, state);
  }));
  add(_editorController->WorkspaceLoaded.Subscribe([weak] {
    if (auto self = weak.lock()) self->SetIsActivatingEditor(true);  // the component shows it in an editor next
  }));
  add(_editorController->IsKernelBusyChanged.Subscribe([weak](bool isBusy) {
    if (auto self = weak.lock()) self->OnIsKernelBusyChanged(isBusy);
  }));
  add(_editorController->ToggleProjectSidebar.Subscribe([weak] {
    if (auto self = weak.lock()) self->ToggleProjectSidebar();
  }));
  add(_modelEditor->IsSectionViewEnabledChanged.Subscribe([weak](bool isEnabled) {
    auto self = weak.lock();
    if (!self) return;
    // The overlay reacts only while it is the active one, but the flag below is stored in either
    // case, so the menu state stays right while drawings are shown.
    if (self->ActiveOverlayVM() == self->_overlayVM) self->_overlayVM->HandleIsSectionViewEnabledChanged(isEnabled);
    self->SetIsSectionViewTurnedOn(isEnabled);
  }));
  add(_modelEditor->CurvatureVisualizationChanged.Subscribe([weak](bool isEnabled, bool isHorizontal) {
    auto self = weak.lock();
    if (!self) return;
    if (self->ActiveOverlayVM() == self->_overlayVM)
      self->_overlayVM->HandleCurvatureVisualizationChanged(isEnabled, isHorizontal);
    self->SetIsZebraTurnedOn(isEnabled);
    self->SetIsZebraDirectionHorizontal(isHorizontal);
  }));
  add(_app->UserInteractivityChanged.Subscribe([weak](bool value) {
    if (auto self = weak.lock()) self->SetIsUserInteracting(value);
  }));
  add(_modelEditor->GridScaleChanged.Subscribe([weak](const std::string& text) {
    // A scale text of "10 mm" is shown as "# 10 mm".
    if (auto self = weak.lock()) self->SetGridScaleText("# " + text);
  }));
  add(_modelEditor->ToggleItemsMenuCommandReceived.Subscribe([weak] {
    if (auto self = weak.lock()) self->ToggleItemsMenu();
  }));
  add(_modelEditor->ScreenCaptureRequested.Subscribe([weak](bool isTransparent) {
    if (auto self = weak.lock()) self->CaptureScreenShotRequested.Raise(isTransparent);
  }));
  add(_modelEditor->GridLockChanged.Subscribe([weak](bool value) {
    // Written straight to the field with its property name, as the grid lock has no setter: the
    // native editor decides it, the page reads it.
    if (auto self = weak.lock()) self->SetProperty(self->_isGridLocked, value, "IsGridLocked");
  }));
  add(_app->ContextMenuRequested.Subscribe([weak](const ModelCore::MTContextMenuRequestedArgs& args) {
    if (auto self = weak.lock()) self->ContextMenuRequested.Raise(args);
  }));
  add(_app->ShowCommandSearchRequested.Subscribe(
      [weak](const std::string& text, std::optional<ModelCore::CommandOpenFrom> openFrom, Point position) {
        if (auto self = weak.lock()) self->ShowCommandSearchRequested.Raise(text, openFrom, position);
      }));
  add(_app->TogglePropertiesSidebarRequested.Subscribe([weak] {
    if (auto self = weak.lock()) self->TogglePropertiesSidebar();
  }));
  add(_modelEditor->ToggleDesignHistorySidebarCommandReceived.Subscribe([weak] {
    if (auto self = weak.lock()) self->ToggleDesignHistorySidebar();
  }));
  // Without settings no label changes are followed. The event carries no mode, so the handler
  // reads the current one from the settings.
  if (_editorSettings)
    add(_editorSettings->SideMenuLabelVisibilityModeChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->SetSideMenuLabelVisibility(self->_editorSettings->GetSideMenuLabelVisibilityMode());
    }));
}

// Both overlays are set, not just the active one, so a later switch of editor shows the same label
// mode.
void EditorPageViewModel::SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode mode) {
  _overlayVM->SetSideMenuLabelVisibility(mode);
  _drawingsOverlayVM->SetSideMenuLabelVisibility(mode);
}

std::shared_ptr<Overlay::IOverlayBase> EditorPageViewModel::ActiveOverlayVM() const {
  switch (_activeEditor) {
    case EditorType::Drawings: return _drawingsOverlayVM;
    case EditorType::Model: return _overlayVM;
    case EditorType::None: return nullptr;
  }
  // Reached when the field holds a value outside the three enumerators, for example a cast
  // integer.
  throw std::invalid_argument("Unknown editor encountered: " + std::to_string(static_cast<int>(_activeEditor)));
}

std::shared_ptr<Layout::ISidebarViewModel> EditorPageViewModel::ItemsSidebarVM() const {
  switch (_activeEditor) {
    case EditorType::Model: return _modelingSidebarMenuVM;
    case EditorType::Drawings:
      // With the new side menu the drawings editor has no items sidebar; the preference is read on
      // each call, so the answer can change without a switch of editor.
      if (Preferences::UserPreferences::NewSideMenuEnabled()) return nullptr;
      return _drawingsSidebarMenuVM;
    default: return nullptr;
  }
}

bool EditorPageViewModel::IsToggleItemsMenuButtonVisible() const { return !Preferences::UserPreferences::NewSideMenuEnabled(); }

// Taken from the active overlay on each call and not stored, so a change there has to be
// announced, which OnOverlayVMPropertyChanged does.
std::shared_ptr<Layout::ISidebarViewModel> EditorPageViewModel::PropertiesSidebarVM() const {
  auto overlay = ActiveOverlayVM();
  return overlay ? overlay->PropertiesSidebarVM() : nullptr;
}

// Four things stand in the way: a block from ShouldBlockCommandSearch, a workspace being loaded, a
// running onboarding and a user interaction in progress. A missing onboarding handler counts as no
// onboarding. The progress tracker is read unchecked, so this is for use after Construct.
bool EditorPageViewModel::CanShowCommandSearchOrProjectSidebar() const {
  return !ShouldBlockCommandSearch() && !_progressTracker->IsLoadingWorkspace() &&
         !(_onboardingHandler && _onboardingHandler->IsShowingOnboarding()) && !_isUserInteracting;
}

// The tool in use decides: the answer is true when the main tool controller is of the
// visualization type. A null handler, a null controller or another type gives false.
bool EditorPageViewModel::IsInVisualization() const {
  auto toolHandler = _toolHandler;
  return toolHandler &&
         std::dynamic_pointer_cast<ToolControllers::VisualizationToolController>(toolHandler->MainToolController());
}

std::shared_ptr<ToolControllers::ToolHandler> EditorPageViewModel::ToolHandler() {
  return _toolHandler;
}

std::shared_ptr<ModelCore::IMTDrawingsEditor> EditorPageViewModel::DrawingsEditor() {
  return _drawingsOverlayVM ? _drawingsOverlayVM->DrawingsEditor() : nullptr;
}

bool EditorPageViewModel::ShouldShowSyncButton() const {
  return _syncController && _syncController->IsVisible() && _syncController->IsInEditorSyncEnabled();
}

bool EditorPageViewModel::ShouldShowShareButton() const {
  return ShouldShowSyncButton() && _activeEditor == EditorType::Model;
}

bool EditorPageViewModel::IsSpaceMouseConnected() const {
  return _spaceMouseHandler && _spaceMouseHandler->IsSpaceMouseConnected();
}

bool EditorPageViewModel::IsSpaceMouseDriverDetected() const {
  return _spaceMouseHandler && _spaceMouseHandler->IsSpaceMouseDriverDetected();
}

// Switches the page to another editor. Setting the current value again ends at the first line,
// which keeps the overlay subscription and raises nothing. ActiveEditorChanged is not raised here;
// this covers the property notifications.
void EditorPageViewModel::SetActiveEditorValue(EditorType value) {
  if (!SetProperty(_activeEditor, value, "ActiveEditor")) return;
  // Dropped before the new overlay is looked up, so that with no editor active the old overlay's
  // changes no longer reach the page.
  _overlayPropertyChanged.Reset();
  if (auto overlay = ActiveOverlayVM()) {
    std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
    _overlayPropertyChanged = overlay->PropertyChanged.Subscribe([weak](const std::string& name) {
      if (auto self = weak.lock()) self->OnOverlayVMPropertyChanged(name);
    });
  }
  // These getters compute their answer and store nothing, so a switch has to announce them by
  // name; a computed property missing here would leave the page with the old editor's value.
  for (const char* name : {"ActiveOverlayVM", "IsIntroToModelingEnabled", "ItemsSidebarVM", "PropertiesSidebarVM",
                           "HasPropertiesSidebar", "IsToggleItemsMenuButtonVisible", "ShouldShowShareButton"})
    OnPropertyChanged(name);
}

void EditorPageViewModel::OnOverlayVMPropertyChanged(const std::string& name) {
  if (name != "PropertiesSidebarVM") return;
  OnPropertyChanged("PropertiesSidebarVM");
  OnPropertyChanged("HasPropertiesSidebar");
}

// Uses an event instead of a property notification; it carries no value, and listeners read
// IsUserInteracting. Equal values are dropped first.
void EditorPageViewModel::SetIsUserInteracting(bool value) {
  if (_isUserInteracting == value) return;
  _isUserInteracting = value;
  UserInteractivityChanged.Raise();
}

// The event says whether input is possible, hence the negation: busy true raises false. It is
// raised when the flag changes, so repeated reports of the same state stay silent.
void EditorPageViewModel::SetIsKernelBusy(bool value) {
  if (SetProperty(_isKernelBusy, value, "IsKernelBusy")) UIInteractionsAvailabilityChanged.Raise(!value);
}

void EditorPageViewModel::SetIsIndeterminateLoadingInProgress(bool value) {
  if (SetProperty(_isIndeterminateLoadingInProgress, value, "IsIndeterminateLoadingInProgress"))
    UIInteractionsAvailabilityChanged.Raise(!value);
}

// The old data is copied before the new is moved in, as the event hands both to its listeners.
void EditorPageViewModel::SetPopoverData(Overlay::PopoverData value) {
  auto old = _popoverData;
  if (SetProperty(_popoverData, std::move(value), "PopoverData")) PopoverDataChanged.Raise(old, _popoverData);
}

// Follows the main tool. One subscription slot serves the visualization and the drawing export
// tool, so it is cleared before anything else is attached; a tool of another type leaves it empty.
void EditorPageViewModel::OnToolHandlerToolChanged() {
  OnPropertyChanged("IsInVisualization");
  _openedOnEmptyWorkspace.Reset();
  auto toolHandler = _toolHandler;
  _toolController = toolHandler ? toolHandler->MainToolController() : nullptr;
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  if (auto visualization = std::dynamic_pointer_cast<ToolControllers::VisualizationToolController>(_toolController)) {
    _openedOnEmptyWorkspace = visualization->OpenedOnEmptyWorkspace.Subscribe([weak] {
      if (auto self = weak.lock()) self->VisualizationGetStartedDialogRequested.Raise();
    });
  }
  if (auto drawing = std::dynamic_pointer_cast<ToolControllers::DrawingExportToolController>(_toolController)) {
    _openedOnEmptyWorkspace = drawing->OpenedOnEmptyWorkspace.Subscribe([weak] {
      if (auto self = weak.lock()) self->DrawingGetStartedDialogRequested.Raise();
    });
  }
}

// Works out which menu buttons can be used. Section view and snapping share the overlay's
// PreferencesMenu flag and are off without an overlay; the items button depends on the onboarding
// alone. The onboarding view model must exist when this is called.
void EditorPageViewModel::UpdateMenuButtonEnabledStates() {
  const bool enabled =
      _overlayVM && Overlay::HasFlag(_overlayVM->UIConfiguration(), Overlay::OverlayUIConfiguration::PreferencesMenu);
  SetProperty(_isSectionViewButtonEnabled, enabled, "IsSectionViewButtonEnabled");
  SetProperty(_isSnappingButtonEnabled, enabled, "IsSnappingButtonEnabled");
  SetProperty(_isItemsButtonEnabled, !_onboardingVM->IsOnboardingActive(), "IsItemsButtonEnabled");
}

std::shared_ptr<IDispatcher> EditorPageViewModel::UIDispatcher() const { return Dispatcher::Current(); }

}  // namespace Korvane::Editor
