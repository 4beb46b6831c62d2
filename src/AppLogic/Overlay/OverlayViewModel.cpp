/*
 * Works out what the editor overlay shows and publishes it as properties that raise change
 * notices. Create constructs the object and then wires it up; Init starts the menus and Reset
 * stops them again, and the pair can be repeated. Events from the editor, the menus, the tool
 * handler and area selection update state held here, and those that affect the menus end in
 * UpdateUI, which asks the tutorial, the running tool and the modelspace menus in that order. Taps
 * on annotations take a separate path: they open a popover whose callback hands the choice back to
 * the editor or to the delegate that came with the tap. The page and the managers are held weakly,
 * so code here locks them before use and does without them when they are gone.
 */
#include "AppLogic/Overlay/OverlayViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Overlay/BooleanOptionSelectorViewModel.h"
#include "AppLogic/Foundation/AnnotationExtensions.h"
#include "AppLogic/Overlay/FilletOptionSelectorViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuHeaderViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/OnboardingMenuViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay {

using ModelCore::Localization;

// Builds the tutorial's menu parts once, when the tutorial starts. The page is stored first
// because the body locks the stored pointer, the parameter having been moved from.
OverlayViewModel::OnboardingOverlayUIProvider::OnboardingOverlayUIProvider(
    std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
    std::weak_ptr<Dialogs::IDialogManager> dialogManager)
    : _secondarySideMenuViewModel(std::make_shared<SideMenus::EmptyMenuViewModel>()),
      _editorPageVM(std::move(editorPageVM)) {
  // The tutorial's own header and content; its menus' presses go to the page's tutorial.
  auto page = _editorPageVM.lock();
  // The cast yields null when the page is gone, when it has no onboarding menu, or when that menu
  // does not implement the actions interface. The content view model is then built with a null
  // tutorial.
  auto tutorial = page ? std::dynamic_pointer_cast<NewSideMenu::IOnboardingMenuActions>(page->OnboardingSideMenuVM())
                       : nullptr;
  _primaryHeader = std::make_shared<NewSideMenu::OnboardingMenuHeaderViewModel>(std::move(onboardingHandler),
                                                                                std::move(dialogManager));
  _primaryContent = std::make_shared<NewSideMenu::OnboardingMenuViewModel>(tutorial);
  // These slots hold empty view models rather than null. FirstAnswer takes a non-null pointer as
  // an answer, so an empty model ends the search, while null would let the running tool's or the
  // modelspace menus' part show through.
  _primaryFooter = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryHeader = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryContent = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryFooter = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
}

// Asks the page on each call instead of keeping the menu. A null result is not final: UpdateUI
// then goes on to area selection, the running tool and the modelspace menus.
std::shared_ptr<SideMenus::SideMenuViewModel> OverlayViewModel::OnboardingOverlayUIProvider::PrimarySideMenuViewModel()
    const {
  auto page = _editorPageVM.lock();
  return page ? page->OnboardingSideMenuVM() : nullptr;
}

// Creation takes two steps because weak_from_this gives an empty pointer until a shared_ptr owns
// the object. Construct passes such pointers to the menu system and the tools controller, so it
// cannot run inside the constructor.
std::shared_ptr<OverlayViewModel> OverlayViewModel::Create(
    std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IKorvaAppInterface> app,
    std::weak_ptr<IPopOverManager> popOverManager, std::weak_ptr<Layout::INonModalManager> nonModalManager,
    std::weak_ptr<Dialogs::IDialogManager> dialogManager, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler) {
  std::shared_ptr<OverlayViewModel> overlay(new OverlayViewModel(
      std::move(editorPageVM), std::move(app), std::move(popOverManager), std::move(nonModalManager),
      std::move(dialogManager), std::move(commandStore), std::move(onboardingHandler)));
  overlay->Construct();
  return overlay;
}

// Only stores what it is given. The app, the command store and the onboarding handler are owned
// jointly; the page and the three managers stay weak, so the overlay does not keep them alive.
OverlayViewModel::OverlayViewModel(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                                   std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                                   std::weak_ptr<IPopOverManager> popOverManager,
                                   std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                   std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                   std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                   std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler)
    : _app(std::move(app)),
      _popOverManager(std::move(popOverManager)),
      _nonModalManager(std::move(nonModalManager)),
      _dialogManager(std::move(dialogManager)),
      _onboardingHandler(std::move(onboardingHandler)),
      _commandStore(std::move(commandStore)),
      _editorPageVM(std::move(editorPageVM)) {}

// The order matters. The editor is fetched first because the bars and the menu system are built
// with it, and the menu system must exist before SubscribeToEvents and UpdateUI, which use it
// without a null check. Without an app or a controller the editor stays null and the editor's
// events are not subscribed.
void OverlayViewModel::Construct() {
  auto page = _editorPageVM.lock();
  auto controller = _app ? _app->GetEditorController() : nullptr;
  _modelEditor = controller ? controller->GetModelEditor() : nullptr;
  // Taken from the page once and kept. It is null when there is no page, which is why code that
  // touches the bubbles tests it first.
  _infoBubbleViewModel = page ? page->InfoBubbleVM() : nullptr;

  _bottomInfoBarViewModel = std::make_shared<BottomInfoBar::BottomInfoBarViewModel>(_modelEditor);
  _orientationCubeMenuViewModel = std::make_shared<Overlay::OrientationCubeMenuViewModel>(_modelEditor);
  _modelspaceMenuSystem = ModelspaceMenuSystem::Create(weak_from_this(), _dialogManager, controller, _commandStore,
                                                      _popOverManager);
  if (auto tools = _modelEditor ? _modelEditor->GetToolsController() : nullptr) {
    // The controller gets a weak pointer to the overlay, so being its delegate does not extend the
    // overlay's life.
    tools->SetUIToolsControllerDelegate(weak_from_this());
    // The flag is inverted on the way: an annotation that leaves the screen (false) asks for the
    // zoom button (true), and one that returns takes it away.
    _nativeEvents.push_back(tools->IsAnnotationOnScreenChanged.Subscribe(
        [this](bool isOnScreen) { SetShouldZoomToSelectionButtonBeVisible(!isOnScreen); }));
  }
  SubscribeToEvents();
  UpdateUI();
}

// Meant to run once, from Construct: a second run would append a second set of handlers to
// _nativeEvents, and each tap would then open two popovers. The handlers capture a plain this, so
// the subscriptions are kept in members and must not outlive the overlay.
void OverlayViewModel::SubscribeToEvents() {
  if (_modelEditor) {
    // The editor's two flags are stored as they come. CanUndo and CanRedo combine them with the
    // current UI configuration when they are read.
    _undoRedoStateChanged = _modelEditor->UndoRedoStateChanged.Subscribe([this](bool canUndo, bool canRedo) {
      SetCanUndo(canUndo);
      SetCanRedo(canRedo);
    });
    // The measurements command switches the panel in the component; the overlay's state follows.
    _measurementPanelStateChanged = _modelEditor->MeasurementPanelStateChanged.Subscribe([this](ModelCore::MeasurementState state) {
      // Stops an echo. SetMeasurementModeState stores its value before telling the editor, so the
      // notice that comes back finds the same state and ends here. For a change that began in the
      // editor, the code below does not call the editor again.
      if (state == _measurementModeState) return;
      _measurementModeState = state;
      OnPropertyChanged("MeasureModeEnabled");
      UpdateMeasurementNonModals();
    });
    // Taps on the running tool's annotations and the editor's status, which the overlay answers.
    _nativeEvents.push_back(_modelEditor->BooleanOptionAnnotationTapped.Subscribe(
        [this](double x, double y, ModelCore::AnnotationBooleanOption option, ModelCore::BooleanOptionSelectedDelegate callback) {
          App_BooleanOptionAnnotationTapped(x, y, option, std::move(callback));
        }));
    _nativeEvents.push_back(_modelEditor->FilletOptionAnnotationTapped.Subscribe(
        [this](double x, double y, ModelCore::AnnotationFilletContinuityOption continuity,
               ModelCore::AnnotationFilletCornerOption corner, ModelCore::FilletOptionSelectedDelegate callback) {
          App_FilletOptionAnnotationTapped(x, y, continuity, corner, std::move(callback));
        }));
    _nativeEvents.push_back(_modelEditor->PatternMeasureOptionAnnotationTapped.Subscribe(
        [this](double x, double y, ModelCore::AnnotationPatternTypeOption patternType,
               ModelCore::AnnotationPatternMeasureOption measureType, ModelCore::PatternMeasureOptionSelectedDelegate callback) {
          App_PatternMeasureOptionAnnotationTapped(x, y, patternType, measureType, std::move(callback));
        }));
    _nativeEvents.push_back(_modelEditor->PatternOrientationOptionAnnotationTapped.Subscribe(
        [this](double x, double y, ModelCore::AnnotationPatternOrientationOption orientation,
               ModelCore::PatternOrientationOptionSelectedDelegate callback) {
          App_PatternOrientationOptionAnnotationTapped(x, y, orientation, std::move(callback));
        }));
    _nativeEvents.push_back(_modelEditor->CopyBadgeTapped.Subscribe([this](bool on) { App_CopyBadgeTapped(on); }));
    _nativeEvents.push_back(_modelEditor->DimensionAnnotationValueTapped.Subscribe(
        [this](ModelCore::DimensionAnnotationName name, double value, ModelCore::NumpadValueType type,
               ModelCore::DimensionAnnotationSign sign, double x, double y, ModelCore::Unit unit,
               ModelCore::ImperialFormatType imperial, ModelCore::DegreeFormatType degree) {
          App_DimensionAnnotationValueTapped(name, value, type, sign, x, y, unit, imperial, degree);
        }));
    _nativeEvents.push_back(_modelEditor->DimensionAnnotationDistanceTypeTapped.Subscribe(
        [this](const ModelCore::DimensionAnnotationDistanceOptions& options,
               ModelCore::DimensionAnnotationPointDistanceOption current, double x, double y) {
          App_DimensionAnnotationDistanceTypeTapped(options, current, x, y);
        }));
    // The unit text the component sends along is not shown: the numpad writes the workspace unit.
    _nativeEvents.push_back(_modelEditor->ActionableAnnotationTapped.Subscribe(
        [this](ModelCore::UIActionableAnnotationValueType name, double value, const std::string&,
               ModelCore::NumpadValueType type, ModelCore::DimensionAnnotationSign sign, double x, double y,
               ModelCore::Unit unit, ModelCore::ImperialFormatType imperial, ModelCore::DegreeFormatType degree) {
          App_ActionableAnnotationTapped(name, value, type, sign, x, y, unit, imperial, degree);
        }));
    // The component's import and export commands; whether the user may use them is decided here.
    _nativeEvents.push_back(
        _modelEditor->ImportRequested.Subscribe([this](bool importImagesOnly) { OnImportRequested(importImagesOnly); }));
    _nativeEvents.push_back(_modelEditor->ExportRequested.Subscribe([this] { ShowExportDialog(); }));
    _nativeEvents.push_back(_modelEditor->IsolationChanged.Subscribe(
        [this](const std::vector<ModelCore::MTFolderItemIndex>& items, const std::vector<std::uint64_t>& folders) {
          OnIsolationChanged(items, folders);
        }));
    _nativeEvents.push_back(
        _modelEditor->HasSelectionChanged.Subscribe([this](bool hasSelection, bool, bool) { OnHasSelectionChanged(hasSelection); }));
    _nativeEvents.push_back(_modelEditor->ViewSaved.Subscribe([this] { OnViewSaved(); }));
    // The sketch handler and the area selection are optional parts of the editor. If one is null
    // at this point, its event is not subscribed later either.
    if (auto sketches = _modelEditor->GetSketchStateHandler())
      _nativeEvents.push_back(
          sketches->NormalToSketchVisibilityChanged.Subscribe([this](bool isVisible) { OnNormalToSketchChanged(isVisible); }));
    if (auto areaSelection = _modelEditor->GetAreaSelection())
      _areaSelectionStateChanged = areaSelection->StateChanged.Subscribe(
          [this](const std::optional<ModelCore::MTAreaSelectionHandlerState>& state) { OnAreaSelectionStateChanged(state); });
  }
  // The menu system is one of the providers UpdateUI asks, so a change in its configuration means
  // the slots have to be worked out again.
  _menuSystemUIConfigurationChanged = _modelspaceMenuSystem->UIConfigurationChanged.Subscribe([this] { UpdateUI(); });
  if (_commandStore) _shortcutsChanged = _commandStore->ShortcutsChanged.Subscribe([this] { OnShortcutsChanged(); });
  if (_app)
    _nativeEvents.push_back(_app->ErrorOccurred.Subscribe([this](const std::string& message) { App_ErrorOccurred(message); }));
}

// Ends the account subscription only; the last user ID stays in _currentLoginUser.
void OverlayViewModel::Dispose() { _loginUserChanged.Reset(); }

// Replaces the followed account. The old subscription and user are dropped first, so a null
// account leaves the overlay signed out instead of holding the previous user.
void OverlayViewModel::FollowSignedInUser(const std::shared_ptr<Analytics::ISignedInUser>& account) {
  _loginUserChanged.Reset();
  _currentLoginUser.reset();
  if (!account) return;
  _loginUserChanged = account->SubscribeSignedInUserChanged(
      [this](std::optional<std::string> userID) { _currentLoginUser = std::move(userID); });
  // Read after subscribing, so a change that falls between the two steps is not missed: either the
  // handler or this read picks it up.
  _currentLoginUser = account->SignedInUserID();
}

// A page that is gone counts as not onboarded, so import and export are refused then as well.
bool OverlayViewModel::IsSignedInAndOnboarded() const {
  auto page = _editorPageVM.lock();
  return _currentLoginUser && page && page->HasCompletedOnboarding();
}

// Refuses silently when a condition fails; the user gets no message from here.
void OverlayViewModel::OnImportRequested(bool importImagesOnly) {
  auto page = _editorPageVM.lock();
  // The page's word as well: no picker while a design loads or an export runs.
  if (!page || !IsSignedInAndOnboarded() || !page->IsImportEnabled()) return;
  using Foundation::KnownFileTypes;
  // Left unset for a general import, which means no restriction is passed on. With
  // importImagesOnly it holds exactly two types, image and pdf.
  std::optional<std::vector<KnownFileTypes>> allowed;
  if (importImagesOnly) allowed = std::vector<KnownFileTypes>{KnownFileTypes::image, KnownFileTypes::pdf};
  page->ImportByPickingFile(std::move(allowed));
}

void OverlayViewModel::ShowExportDialog() {
  auto page = _editorPageVM.lock();
  // The checks come before the analytics call, so a refused request is not counted as an opened
  // dialog.
  if (!page || !IsSignedInAndOnboarded() || !page->IsExportEnabled()) return;
  Analytics::AnalyticsHelper::TrackExportDialogOpened(Analytics::ExportDialogOpened::OpenedFrom::ModelSpace);
  page->ShowExportDialog(_modelEditor);
}

// Starts modelling. The flag makes a repeated call do nothing until Reset clears it, and it is set
// before the menus start so that a ToolChanged raised meanwhile is already handled.
void OverlayViewModel::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  _modelspaceMenuSystem->Init();
  // Subscribed here and not in SubscribeToEvents because it is dropped by Reset: preference
  // changes are followed only between Init and Reset.
  if (_modelEditor)
    _kernelPreferenceChanged = _modelEditor->KernelPreferenceChanged.Subscribe(
        [this](ModelCore::Preference preference, bool newValue, const std::string& name) {
          OnKernelPreferenceChanged(preference, newValue, name);
        });
  _modelspaceMenuSystem->ShowMainMenu();
  // Catches up with tool changes that were ignored while the overlay was not initialised, and
  // brings the measurement state into line with the current tool.
  OnToolChanged();
  // Needed even after OnToolChanged. If the state is already InfoBar, nothing changes there and
  // the setter is not called, so the bar would not appear without this call.
  UpdateMeasurementNonModals();
  if (auto manager = _nonModalManager.lock(); manager && _infoBubbleViewModel) manager->Show(_infoBubbleViewModel);
}

// Undoes Init. Disabling measurements also hides the bottom bar and tells the editor. If the
// default tool is active at the next Init, OnToolChanged finds Disabled and turns it back into
// InfoBar.
void OverlayViewModel::Reset() {
  _kernelPreferenceChanged.Reset();
  _modelspaceMenuSystem->Reset();
  SetMeasurementModeState(ModelCore::MeasurementState::Disabled);
  if (auto manager = _nonModalManager.lock(); manager && _infoBubbleViewModel) manager->Hide(_infoBubbleViewModel);
  _isInitialized = false;
}

// Both conditions must hold: the editor has something to undo and the configuration shows the
// buttons. A tool that hides the buttons thereby turns undo off without losing the editor's flag.
bool OverlayViewModel::CanUndo() const {
  return _canUndo && HasFlag(_uiConfiguration, OverlayUIConfiguration::UndoRedoButtons);
}
bool OverlayViewModel::CanRedo() const {
  return _canRedo && HasFlag(_uiConfiguration, OverlayUIConfiguration::UndoRedoButtons);
}
void OverlayViewModel::SetCanUndo(bool value) { SetProperty(_canUndo, value, "CanUndo"); }
void OverlayViewModel::SetCanRedo(bool value) { SetProperty(_canRedo, value, "CanRedo"); }

// The key goes to the primary side menu that is set at the moment, so during an area selection
// that can be the filter menu and not the tool's. Without a menu the key press is dropped.
void OverlayViewModel::DidHitReturn() {
  if (_primarySideMenuVM) _primarySideMenuVM->ReturnPressed();
}
void OverlayViewModel::DidHitEscape() {
  if (_primarySideMenuVM) _primarySideMenuVM->EscapePressed();
}

void OverlayViewModel::SetUIConfiguration(OverlayUIConfiguration value) {
  if (value == _uiConfiguration) return;
  _uiConfiguration = value;
  UIConfigurationChanged.Raise();
  // CanUndo and CanRedo depend on the configuration, so they are announced here too. If _canUndo
  // is true and the new configuration lacks UndoRedoButtons, CanUndo turns false although the
  // editor reported nothing.
  OnPropertyChanged("CanUndo");
  OnPropertyChanged("CanRedo");
}

// Each activation builds a new provider, so the tutorial's menus start fresh; deactivation drops
// it. The provider must be in place before UpdateUI runs, since it is the first one asked.
void OverlayViewModel::SetIsOnboardingActive(bool active) {
  _onboardingOverlayUIProvider = active ? std::make_shared<OnboardingOverlayUIProvider>(_editorPageVM, _onboardingHandler, _dialogManager)
                                        : nullptr;
  auto page = _editorPageVM.lock();
  auto settings = page ? page->EditorSettings() : nullptr;
  // Labels are shown at all times during the tutorial, and also when the page or its settings are
  // missing. Otherwise the user's own setting is restored, which is how leaving the tutorial puts
  // it back.
  SetSideMenuLabelVisibility(active || !settings ? ModelCore::SideMenuLabelVisibilityMode::Always
                                                 : settings->GetSideMenuLabelVisibilityMode());
  UpdateUI();
  OnPropertyChanged("IsOnboardingActive");
}

void OverlayViewModel::SetPrimarySideMenuVM(std::shared_ptr<SideMenus::SideMenuViewModel> value) {
  // UpdateUI calls this on every pass, so an unchanged menu must not be deactivated and activated
  // again.
  if (value == _primarySideMenuVM) return;
  // The new menu is stored before the old one is deactivated, so code that runs during Deactivate
  // already sees the new one. The old menu is let go before the new one starts, and listeners hear
  // of the change last.
  auto previous = std::exchange(_primarySideMenuVM, std::move(value));
  if (previous) previous->Deactivate();
  if (_primarySideMenuVM) _primarySideMenuVM->Activate();
  OnPropertyChanged("PrimarySideMenuVM");
}

// Follows the same order as the primary menu: store, deactivate the old one, activate the new one,
// notify.
void OverlayViewModel::SetSecondarySideMenuVM(std::shared_ptr<SideMenus::SideMenuViewModel> value) {
  if (value == _secondarySideMenuVM) return;
  auto previous = std::exchange(_secondarySideMenuVM, std::move(value));
  if (previous) previous->Deactivate();
  if (_secondarySideMenuVM) _secondarySideMenuVM->Activate();
  OnPropertyChanged("SecondarySideMenuVM");
}

// Unlike the two side menus, the outgoing content is not told that it is replaced; only the
// incoming one gets a call.
void OverlayViewModel::SetPrimaryNewSideMenuContent(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value) {
  if (value == _primaryNewSideMenuContent) return;
  _primaryNewSideMenuContent = std::move(value);
  if (_primaryNewSideMenuContent) _primaryNewSideMenuContent->Activated();
  OnPropertyChanged("PrimaryNewSideMenuContent");
}

// Returns an owning pointer, or null once the handler is gone. The caller has to hold on to it for
// as long as it uses the provider.
std::shared_ptr<IOverlayUIProvider> OverlayViewModel::MainToolProvider() const { return _toolHandler.lock(); }

// Passing null detaches the current handler. The handler is held weakly, so its owner has to keep
// it alive.
void OverlayViewModel::SetToolHandler(const std::shared_ptr<IOverlayToolHandler>& toolHandler) {
  _toolHandler = toolHandler;
  if (_modelspaceMenuSystem && _modelspaceMenuSystem->Navigation()) _modelspaceMenuSystem->Navigation()->AttachToolHandler(toolHandler);
  // Both subscriptions to the previous handler are dropped first, so a tool that is no longer
  // attached cannot refresh the overlay.
  _toolUIConfigurationChanged.Reset();
  _toolChanged.Reset();
  if (toolHandler) {
    _toolUIConfigurationChanged = toolHandler->UIConfigurationChanged.Subscribe([this] { UpdateUI(); });
    // Heard only while modelling is active; Init catches up.
    _toolChanged = toolHandler->ToolChanged.Subscribe([this] {
      if (_isInitialized) OnToolChanged();
    });
  }
  // Runs for null as well, so the previous tool's menus, sidebar and instruction disappear when it
  // is detached.
  UpdateUI();
}

// Visualization switches measurements off, and the default tool switches them on again as the info
// bar, but only from Disabled. A Panel state therefore survives a return to the default tool, and
// other tools, or no handler, leave the state as it is.
void OverlayViewModel::OnToolChanged() {
  UpdateUI();
  auto handler = _toolHandler.lock();
  const auto mainTool = handler ? handler->MainToolKind() : MainToolKind::None;
  if (mainTool == MainToolKind::Visualization)
    SetMeasurementModeState(ModelCore::MeasurementState::Disabled);
  else if (mainTool == MainToolKind::Default && _measurementModeState == ModelCore::MeasurementState::Disabled)
    SetMeasurementModeState(ModelCore::MeasurementState::InfoBar);
}

// The way for the overlay's own code to change the measurement state. Changes that start in the
// editor arrive through the handler in SubscribeToEvents, which stores the value without sending
// it back.
void OverlayViewModel::SetMeasurementModeState(ModelCore::MeasurementState value) {
  if (value == _measurementModeState) return;
  _measurementModeState = value;
  OnPropertyChanged("MeasureModeEnabled");
  UpdateMeasurementNonModals();
  // The editor is told last, after the new state is stored; its notice about this very change is
  // then recognised as already known.
  if (_modelEditor) _modelEditor->SetMeasurementState(value);
}

// May be called at any time and repeatedly, since both helpers ask the manager whether the bar is
// shown before they act.
void OverlayViewModel::UpdateMeasurementNonModals() {
  // The measurements panel has no view model yet: Panel only takes the bar away.
  if (_measurementModeState == ModelCore::MeasurementState::InfoBar)
    ShowBottomInfoBar();
  else
    HideBottomInfoBar();
}

void OverlayViewModel::ShowBottomInfoBar() {
  auto manager = _nonModalManager.lock();
  // The question comes first so that a bar already on screen is not shown a second time.
  if (manager && !manager->IsShown(_bottomInfoBarViewModel)) manager->Show(_bottomInfoBarViewModel);
}

void OverlayViewModel::HideBottomInfoBar() {
  auto manager = _nonModalManager.lock();
  if (manager && manager->IsShown(_bottomInfoBarViewModel)) manager->Hide(_bottomInfoBarViewModel);
}

// Switches between the bar and the panel only. Disabled stays Disabled; leaving it is up to
// OnToolChanged or the editor.
void OverlayViewModel::ToggleMeasurements() {
  switch (_measurementModeState) {
    case ModelCore::MeasurementState::InfoBar: SetMeasurementModeState(ModelCore::MeasurementState::Panel); break;
    case ModelCore::MeasurementState::Panel: SetMeasurementModeState(ModelCore::MeasurementState::InfoBar); break;
    case ModelCore::MeasurementState::Disabled: break;
  }
}

namespace {

// The first provider's answer that is set, in the providers' order; a provider not installed is
// skipped.
template <typename T, typename Ask>
T FirstAnswer(std::initializer_list<const IOverlayUIProvider*> providers, Ask ask) {
  // An answer counts when it converts to true, which for an optional means that it holds a value,
  // whatever that value is. An optional<bool> holding false is therefore an answer: if the
  // tutorial returns nothing and the tool returns false, the result is false and the menus are not
  // asked.
  for (const auto* provider : providers)
    if (provider)
      if (auto answer = ask(*provider)) return answer;
  // Null for pointers and empty for optionals. Callers that need a definite value supply the
  // default themselves.
  return T{};
}

}  // namespace

// Works out the slots from scratch, so an event handler only has to change its own state and call
// this. The menu system must not be null. The new side menu's header is an exception to the usual
// order: the tool is not asked, and during the tutorial its answer stands even if it is null.
void OverlayViewModel::UpdateUI() {
  // Keeps the tool handler alive for the whole pass, because the raw pointer taken from it below
  // does not.
  const auto tool = MainToolProvider();
  const IOverlayUIProvider* onboarding = _onboardingOverlayUIProvider.get();
  const IOverlayUIProvider* mainTool = tool.get();
  const IOverlayUIProvider* menus = _modelspaceMenuSystem.get();

  // 1. The cube, kept for the end.
  const auto allowsCube = FirstAnswer<std::optional<bool>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.AllowsOrientationCube(); });
  // The cube is allowed unless a provider says otherwise.
  const bool cubeAllowed = allowsCube.value_or(true);

  // 2. to 5.
  SetPropertiesSidebarVM(FirstAnswer<std::shared_ptr<Layout::ISidebarViewModel>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.PropertiesSidebarViewModel(); }));

  // Written out instead of using FirstAnswer because the area selection menu comes between the
  // tutorial and the tool and is a plain view model, not a provider. So a running area selection
  // covers the tool's menu but not the tutorial's.
  std::shared_ptr<SideMenus::SideMenuViewModel> primary;
  if (onboarding) primary = onboarding->PrimarySideMenuViewModel();
  if (!primary) primary = _areaSelectionViewModel;
  if (!primary && mainTool) primary = mainTool->PrimarySideMenuViewModel();
  if (!primary) primary = menus->PrimarySideMenuViewModel();
  SetPrimarySideMenuVM(std::move(primary));

  // Area selection has no part in this slot, so the usual order of the three providers applies.
  SetSecondarySideMenuVM(FirstAnswer<std::shared_ptr<SideMenus::SideMenuViewModel>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.SecondarySideMenuViewModel(); }));

  const auto configuration = FirstAnswer<std::optional<OverlayUIConfiguration>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.UIConfiguration(); });
  // Without an answer everything is visible, so a provider has to speak up only when it wants to
  // hide something.
  SetUIConfiguration(configuration.value_or(OverlayUIConfiguration::AllVisible));

  // 6. to 11.: the new side menu's slots.
  SetProperty(_primaryNewSideMenuHeader,
              _onboardingOverlayUIProvider ? _onboardingOverlayUIProvider->PrimaryNewSideMenuHeader()
                                           : _modelspaceMenuSystem->PrimaryNewSideMenuHeader(),
              "PrimaryNewSideMenuHeader");
  // The same four steps as for the primary side menu, with the area selection's counterpart for
  // the new menu in second place.
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> content;
  if (onboarding) content = onboarding->PrimaryNewSideMenuContent();
  if (!content) content = _areaSelectionSideMenuViewModel;
  if (!content && mainTool) content = mainTool->PrimaryNewSideMenuContent();
  if (!content) content = menus->PrimaryNewSideMenuContent();
  SetPrimaryNewSideMenuContent(std::move(content));
  using Group = std::shared_ptr<NewSideMenu::ISectionGroupViewModel>;
  SetProperty(_primaryNewSideMenuFooter,
              FirstAnswer<Group>({onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.PrimaryNewSideMenuFooter(); }),
              "PrimaryNewSideMenuFooter");
  SetProperty(_secondaryNewSideMenuHeader,
              FirstAnswer<Group>({onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.SecondaryNewSideMenuHeader(); }),
              "SecondaryNewSideMenuHeader");
  SetProperty(_secondaryNewSideMenuContent,
              FirstAnswer<Group>({onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.SecondaryNewSideMenuContent(); }),
              "SecondaryNewSideMenuContent");
  SetProperty(_secondaryNewSideMenuFooter,
              FirstAnswer<Group>({onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.SecondaryNewSideMenuFooter(); }),
              "SecondaryNewSideMenuFooter");

  // 12. The running tool's instruction.
  if (_infoBubbleViewModel) {
    // Only the tool is asked here. When it has no instruction, or there is no tool, the bubble is
    // removed; otherwise the last tool's text would stay on screen.
    if (auto instruction = mainTool ? mainTool->InstructionBubble() : nullptr)
      _infoBubbleViewModel->AddBubble(std::move(instruction));
    else
      _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::Instruction);
  }

  // 13.
  _isOrientationCubeAllowed = cubeAllowed;
  // Sent on each pass without comparing it to the previous value.
  if (_modelEditor) _modelEditor->SetOrientationCubeVisibility(cubeAllowed);
}

// The choice goes to the editor's area selection and nothing is stored here. Without an editor or
// an area selection it is dropped.
void OverlayViewModel::SetAreaSelectionFilter(ModelCore::AreaSelectionFilter filter) {
  if (auto areaSelection = _modelEditor ? _modelEditor->GetAreaSelection() : nullptr) areaSelection->SetFilter(filter);
}

// An empty state means the selection has ended. A running one always updates the bubble, but gets
// side menus only for a pen with at least two filters: a pen with three filters shows both, while
// a pen with one filter, or another device with three, shows the bubble alone.
void OverlayViewModel::OnAreaSelectionStateChanged(const std::optional<ModelCore::MTAreaSelectionHandlerState>& state) {
  auto page = _editorPageVM.lock();
  // The callback is handed to the bubble and to the filter state, which may keep it. A weak
  // pointer prevents a cycle in which the overlay would keep itself alive through them.
  auto setFilter = [weak = weak_from_this()](ModelCore::AreaSelectionFilter filter) {
    if (auto self = weak.lock()) self->SetAreaSelectionFilter(filter);
  };
  if (!state) {
    // Both view models have to be cleared before UpdateUI, which otherwise would go on choosing
    // them over the running tool's menus.
    _areaSelectionViewModel = nullptr;
    if (page) page->SetUIAvailabilityForAreaSelection(false);
    _areaSelectionSideMenuViewModel = nullptr;
    if (_infoBubbleViewModel) _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::AreaSelection);
    UpdateUI();
    return;
  }
  const auto& filters = state->AvailableFilters;
  if (_infoBubbleViewModel)
    _infoBubbleViewModel->AddAreaSelection(Localization::LocalizedString("Overlay.AreaSelection.infoBubbleTitle"),
                                           state->ActiveFilter, filters, state->InputDevice, state->Logic, setFilter);
  if (state->InputDevice != ModelCore::AreaSelectionInputDevice::Pen || filters.size() <= 1) return;
  if (page) page->SetUIAvailabilityForAreaSelection(true);
  // Both filter view models are built on this one state object, so updating it serves the old and
  // the new side menu together.
  _areaSelectionFilterState->SetState(filters, state->ActiveFilter, setFilter);
  // Created once and kept until the selection ends. Later changes of the filter then leave the
  // menu pointer the same, and SetPrimarySideMenuVM does not restart the menu.
  if (!_areaSelectionViewModel)
    _areaSelectionViewModel = std::make_shared<SideMenus::AreaSelectionSideFilterViewModel>(_areaSelectionFilterState);
  if (!_areaSelectionSideMenuViewModel)
    _areaSelectionSideMenuViewModel =
        std::make_shared<NewSideMenu::AreaSelectionSideMenuViewModel>(_areaSelectionFilterState);
  UpdateUI();
}

// Only the menus set at the moment are told. Either may be null.
void OverlayViewModel::OnShortcutsChanged() {
  if (_primarySideMenuVM) _primarySideMenuVM->OnShortcutsChanged();
  if (_secondarySideMenuVM) _secondarySideMenuVM->OnShortcutsChanged();
}

namespace {

// The numpad's title for a tapped dimension; values the application does not name have none.
std::string DimensionAnnotationTitle(ModelCore::DimensionAnnotationName name) {
  using enum ModelCore::DimensionAnnotationName;
  switch (name) {
    case CylinderRadius: return Localization::LocalizedString("Overlay.DimensionAnnotation.cylinderRadius");
    case FilletRadius: return Localization::LocalizedString("Overlay.DimensionAnnotation.filletRadius");
    case Radius: return Localization::LocalizedString("Overlay.DimensionAnnotation.radius");
    case Diameter: return Localization::LocalizedString("Overlay.DimensionAnnotation.diameter");
  }
  return {};
}

// The numpad's title for a tapped actionable value.
std::string ActionableAnnotationTitle(ModelCore::UIActionableAnnotationValueType name) {
  using enum ModelCore::UIActionableAnnotationValueType;
  switch (name) {
    case CylinderRadius: return Localization::LocalizedString("Overlay.ActionableAnnotation.cylinderRadius");
    case CylinderDiameter: return Localization::LocalizedString("Overlay.ActionableAnnotation.cylinderDiameter");
    case FilletRadius: return Localization::LocalizedString("Overlay.ActionableAnnotation.filletRadius");
  }
  return {};
}

// The casts are explicit because the point is brace-initialised, which does not accept an implicit
// narrowing from double to float. Screen positions lose a little precision here.
Platform::AppModel::Point PointAt(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

// The selector takes over the delegate and reports the user's choice through it; the overlay keeps
// no copy.
void OverlayViewModel::App_BooleanOptionAnnotationTapped(double centerX, double centerY,
                                                         ModelCore::AnnotationBooleanOption preselectedOption,
                                                         ModelCore::BooleanOptionSelectedDelegate callback) {
  auto viewModel = std::make_shared<BooleanOptionSelectorViewModel>(std::move(callback), preselectedOption);
  if (auto manager = _popOverManager.lock()) manager->ShowPopOver(std::shared_ptr<IPopoverViewModel>(viewModel), PointAt(centerX, centerY));
  // Recorded for each tap, whether or not a popover manager was there to show the selector.
  Analytics::AnalyticsHelper::TrackEvent(Analytics::BodyChangeBooleanModeOpened());
}

void OverlayViewModel::App_FilletOptionAnnotationTapped(double centerX, double centerY,
                                                        ModelCore::AnnotationFilletContinuityOption continuityOption,
                                                        ModelCore::AnnotationFilletCornerOption cornerOption,
                                                        ModelCore::FilletOptionSelectedDelegate callback) {
  auto viewModel = std::make_shared<FilletOptionSelectorViewModel>(std::move(callback), continuityOption, cornerOption);
  Analytics::AnalyticsHelper::TrackEvent(Analytics::FilletFlyoutOpened());
  // Captures nothing and is the same for all fillet popovers, so one static function serves each
  // of them as the handler for closing.
  static const std::function<void()> kTrackClosed = [] { Analytics::AnalyticsHelper::TrackEvent(Analytics::FilletFlyoutClosed()); };
  if (auto manager = _popOverManager.lock()) manager->ShowPopOver(viewModel, kTrackClosed, PointAt(centerX, centerY));
}

// Differs from App_ActionableAnnotationTapped only in where the title comes from; both continue in
// ShowAnnotationNumpad.
void OverlayViewModel::App_DimensionAnnotationValueTapped(ModelCore::DimensionAnnotationName annotationName, double value,
                                                          ModelCore::NumpadValueType type,
                                                          ModelCore::DimensionAnnotationSign sign, double centerX,
                                                          double centerY, ModelCore::Unit workspaceUnit,
                                                          ModelCore::ImperialFormatType imperialFormat,
                                                          ModelCore::DegreeFormatType degreeFormat) {
  ShowAnnotationNumpad(DimensionAnnotationTitle(annotationName), value, type, sign, centerX, centerY, workspaceUnit,
                       imperialFormat, degreeFormat);
}

void OverlayViewModel::App_ActionableAnnotationTapped(ModelCore::UIActionableAnnotationValueType name, double value,
                                                      ModelCore::NumpadValueType type, ModelCore::DimensionAnnotationSign sign,
                                                      double centerX, double centerY, ModelCore::Unit workspaceUnit,
                                                      ModelCore::ImperialFormatType imperialFormat,
                                                      ModelCore::DegreeFormatType degreeFormat) {
  ShowAnnotationNumpad(ActionableAnnotationTitle(name), value, type, sign, centerX, centerY, workspaceUnit, imperialFormat,
                       degreeFormat);
}

// Opens a numpad that starts from the annotation's present value. The result goes back without the
// name of an annotation, so the editor applies it to the one that is selected when the user enters
// it.
void OverlayViewModel::ShowAnnotationNumpad(std::string title, double value, ModelCore::NumpadValueType type,
                                            ModelCore::DimensionAnnotationSign sign, double centerX, double centerY,
                                            ModelCore::Unit workspaceUnit, ModelCore::ImperialFormatType imperialFormat,
                                            ModelCore::DegreeFormatType degreeFormat) {
  // The editor outlives every popover it hands its value to.
  std::weak_ptr<ModelCore::IMTModelEditor> editor = _modelEditor;
  auto numpad = std::make_shared<Numpad::CalculatorNumpadViewModel>(
      std::move(title), value, type, sign,
      [editor](double newValue) {
        // If the editor is gone by the time a value is entered, the value is dropped.
        if (auto shown = editor.lock()) shown->UpdateSelectedAnnotation(newValue);
      },
      workspaceUnit, imperialFormat, degreeFormat);
  if (auto manager = _popOverManager.lock()) manager->ShowPopOver(std::shared_ptr<IPopoverViewModel>(numpad), PointAt(centerX, centerY));
}

// The tap brings the values for horizontal, vertical and absolute distance along, so switching
// needs no new measurement: the handler picks one of the three and sends it back with the option's
// name.
void OverlayViewModel::App_DimensionAnnotationDistanceTypeTapped(const ModelCore::DimensionAnnotationDistanceOptions& options,
                                                                 ModelCore::DimensionAnnotationPointDistanceOption currentOption,
                                                                 double centerX, double centerY) {
  using Option = ModelCore::DimensionAnnotationPointDistanceOption;
  std::weak_ptr<ModelCore::IMTModelEditor> editor = _modelEditor;
  // The options are captured by copy, because the reference is good only during the event, while
  // the flyout calls back later.
  ShowModeSelectionFlyout(currentOption, centerX, centerY, [editor, options, currentOption](const Foundation::BoxedEnum& selected) {
    const auto option = selected.As<Option>();
    // Ends if the box does not hold this enum or if the user picked the option already in use, so
    // the editor gets an update only for a real change.
    if (!option || *option == currentOption) return;
    // Absolute takes whatever is neither Horizontal nor Vertical. With Vertical picked, for
    // example, the editor receives options.vertical.optionValue together with Vertical.
    const ModelCore::DimensionAnnotationDistanceOption& picked =
        *option == Option::Horizontal ? options.horizontal : *option == Option::Vertical ? options.vertical : options.absolute;
    if (auto shown = editor.lock()) shown->UpdateSelectedAnnotation(picked.optionValue, *option);
  });
}

// Shared by the distance, pattern measure and pattern orientation taps. The mode travels as a
// boxed enum so that one flyout can serve different enum types, and each handler has to unbox the
// type it put in.
void OverlayViewModel::ShowModeSelectionFlyout(Foundation::BoxedEnum currentMode, double centerX, double centerY,
                                               std::function<void(const Foundation::BoxedEnum&)> selected) {
  using NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel;
  // Both handlers are attached before the flyout is shown, so an early choice is not lost.
  auto flyout = std::make_shared<ModeSelectionSideMenuFlyoutViewModel>(
      std::move(currentMode), NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool);
  // The handler lives as long as the flyout.
  flyout->SelectionChanged.Add(std::move(selected));
  // The flyout does not close itself; the page does it. The weak copy keeps the flyout from
  // holding the page.
  flyout->PopoverDone.Add([page = _editorPageVM] {
    if (auto shown = page.lock()) shown->CloseCurrentPopover();
  });
  // The anchor lies half a flyout width to the right of the tapped point. With a width of 200 and
  // centerX at 300, for instance, x becomes 400, while y stays unchanged.
  if (auto manager = _popOverManager.lock())
    manager->ShowPopOver(std::shared_ptr<IPopoverViewModel>(flyout),
                         PointAt(centerX + 0.5 * ModeSelectionSideMenuFlyoutViewModel::InitialPopoverWidth, centerY));
}

// Linear and circular patterns have separate enum types for the same two choices. The value is
// converted to the matching type for the flyout and back to the common one when the user has
// chosen.
void OverlayViewModel::App_PatternMeasureOptionAnnotationTapped(double centerX, double centerY,
                                                                ModelCore::AnnotationPatternTypeOption patternType,
                                                                ModelCore::AnnotationPatternMeasureOption measureType,
                                                                ModelCore::PatternMeasureOptionSelectedDelegate callback) {
  using Foundation::AnnotationPatternMeasureOptionExtensions;
  using ModelCore::AnnotationPatternMeasureOption;
  const bool circular = patternType == ModelCore::AnnotationPatternTypeOption::Circular;
  Foundation::BoxedEnum current =
      circular ? Foundation::BoxedEnum(AnnotationPatternMeasureOptionExtensions::ToCircularPatternMeasureType(measureType))
               : Foundation::BoxedEnum(AnnotationPatternMeasureOptionExtensions::ToLinearPatternMeasureType(measureType));
  // Reads the plain number instead of unboxing, because the box may hold either of the two types:
  // 0 becomes Total and anything else Neighbour. The delegate is captured by value, since it is
  // called after the event has ended.
  ShowModeSelectionFlyout(std::move(current), centerX, centerY,
                          [patternType, measureType, circular, callback](const Foundation::BoxedEnum& selected) {
                            // The first value of either measure type is the total.
                            const auto option = selected.Number() == 0 ? AnnotationPatternMeasureOption::Total
                                                                      : AnnotationPatternMeasureOption::Neighbour;
                            // Picking the current value again changes neither the preference nor
                            // the pattern.
                            if (option == measureType) return;
                            // Circular and linear patterns have a preference of their own, so a
                            // choice made for one does not change the starting value of the other.
                            if (circular)
                              Preferences::UserPreferences::SetPatternInitialCircularMeasureType(
                                  AnnotationPatternMeasureOptionExtensions::ToCircularPatternMeasureType(option));
                            else
                              Preferences::UserPreferences::SetPatternInitialLinearMeasureType(
                                  AnnotationPatternMeasureOptionExtensions::ToLinearPatternMeasureType(option));
                            // The preference is written before the component is answered, and it
                            // is kept even when the delegate is empty.
                            if (callback) callback(patternType, option);
                          });
}

void OverlayViewModel::App_PatternOrientationOptionAnnotationTapped(
    double centerX, double centerY, ModelCore::AnnotationPatternOrientationOption orientationType,
    ModelCore::PatternOrientationOptionSelectedDelegate callback) {
  // The annotation's own enum is boxed here without conversion, so the handler can unbox the same
  // type. Only the preference needs the circular pattern's type.
  ShowModeSelectionFlyout(orientationType, centerX, centerY, [orientationType, callback](const Foundation::BoxedEnum& selected) {
    const auto option = selected.As<ModelCore::AnnotationPatternOrientationOption>();
    if (!option || *option == orientationType) return;
    Preferences::UserPreferences::SetPatternInitialCircularOrientation(
        Foundation::AnnotationPatternOrientationOptionExtensions::ToCircularPatternOrientation(*option));
    if (callback) callback(*option);
  });
}

// Takes a localisation key, not finished text. Messages put together from several parts go
// straight to the info bubble view model instead.
void OverlayViewModel::AddFeedback(const std::string& key) {
  if (_infoBubbleViewModel) _infoBubbleViewModel->AddFeedback(Localization::LocalizedString(key));
}

void OverlayViewModel::App_CopyBadgeTapped(bool isCopyTurnedOn) {
  AddFeedback(isCopyTurnedOn ? "Overlay.InfoBubble.copyOn" : "Overlay.InfoBubble.copyOff");
}

// A page that is gone counts as not loading, so feedback is not held back then.
bool OverlayViewModel::IsLoadingWorkspace() const {
  auto page = _editorPageVM.lock();
  return page && page->IsLoadingWorkspace();
}

void OverlayViewModel::App_ErrorOccurred(const std::string& errorMessage) {
  if (!_infoBubbleViewModel) return;
  auto page = _editorPageVM.lock();
  // Stays null when nothing is loading, and also when the page offers no such event. Without
  // something to wait for, the message is shown at once rather than kept for good.
  Event<bool>* uiAvailable = page && page->IsLoadingWorkspace() ? page->UIAvailableChanged() : nullptr;
  if (!uiAvailable) {
    _infoBubbleViewModel->AddErrorMessage(errorMessage);
    return;
  }
  // A load hides the bubbles: the message waits until the editor can be used again.
  _errorsAwaitingUI.push_back(errorMessage);
  // One subscription serves the whole queue. Three errors during a load subscribe once and appear
  // together afterwards, in the order they came.
  if (_uiAvailableChanged) return;
  _uiAvailableChanged = uiAvailable->Subscribe([this](bool isAvailable) {
    // A notice that the UI is unavailable leaves both the queue and the subscription in place, so
    // the wait goes on.
    if (!isAvailable) return;
    // The queue is emptied before the messages are shown, so an error that arrives meanwhile goes
    // into a new queue and does not disturb the loop.
    auto errors = std::exchange(_errorsAwaitingUI, {});
    _uiAvailableChanged.Reset();
    for (auto& error : errors)
      if (_infoBubbleViewModel) _infoBubbleViewModel->AddErrorMessage(std::move(error));
  });
}

// Feedback is given only when isolation starts or ends. Going from two isolated items to three
// says nothing, and going from three to none says it is off. The earlier state must be read before
// the items are overwritten.
void OverlayViewModel::OnIsolationChanged(const std::vector<ModelCore::MTFolderItemIndex>& isolatedItems,
                                          const std::vector<std::uint64_t>& containingFolders) {
  const bool wasIsolating = !_isolatedItems.empty();
  _isolatedItems = {isolatedItems.begin(), isolatedItems.end()};
  _isolatedItemContainingFolders = {containingFolders.begin(), containingFolders.end()};
  const bool isIsolating = !_isolatedItems.empty();
  // Changes that come with a load are not the user's doing, so they pass without feedback, but the
  // bubble below is still updated.
  if (wasIsolating != isIsolating && !IsLoadingWorkspace())
    AddFeedback(isIsolating ? "Overlay.InfoBubble.isolationModeOn" : "Overlay.InfoBubble.isolationModeOff");
  UpdateIsolation();
}

// Brings the isolation bubble in line with the stored items. It applies to the old side menu only;
// with the new one the method leaves the bubbles alone.
void OverlayViewModel::UpdateIsolation() {
  if (Preferences::UserPreferences::NewSideMenuEnabled() || !_infoBubbleViewModel) return;
  auto page = _editorPageVM.lock();
  // With the page gone this is false, so a lost page alone does not remove the bubble.
  const bool drawings = page && page->ActiveEditor() == ModelCore::EditorType::Drawings;
  if (_isolatedItems.empty() || drawings) {
    _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::Isolation);
    return;
  }
  // The callback ends isolation through a groups tool made on the spot. It looks up the current
  // tool handler when it runs, so it works with whichever handler is attached then, and without
  // one it only records the event.
  _infoBubbleViewModel->AddIsolation(Localization::LocalizedString("Overlay.InfoBubble.isolationInfo"),
                                     [weak = weak_from_this()] {
                                       auto self = weak.lock();
                                       auto handler = self ? self->ToolHandler() : nullptr;
                                       auto groups = handler ? handler->MakeGroupsTool() : nullptr;
                                       if (groups) groups->ExitIsolation();
                                       Analytics::AnalyticsHelper::TrackExitIsolation(
                                           Analytics::ExitIsolation::Trigger::CloseBubble);
                                     });
}

void OverlayViewModel::OnHasSelectionChanged(bool hasSelection) {
  // The model tree's global actions follow the same event on their own.
  _hasSelection = hasSelection;
}

// The feedback appears with both side menus, the lasting bubble only with the old one and outside
// drawings.
void OverlayViewModel::HandleIsSectionViewEnabledChanged(bool isEnabled) {
  _isSectionViewEnabled = isEnabled;
  if (!IsLoadingWorkspace()) AddFeedback(isEnabled ? "Overlay.InfoBubble.sectionViewOn" : "Overlay.InfoBubble.sectionviewOff");
  // The new side menu shows the switch's state itself.
  if (Preferences::UserPreferences::NewSideMenuEnabled() || !_infoBubbleViewModel) return;
  auto page = _editorPageVM.lock();
  if (isEnabled && !(page && page->ActiveEditor() == ModelCore::EditorType::Drawings)) {
    // The bubble's callback runs the toggle command rather than setting a value. As the bubble is
    // added only while the section view is on, the toggle switches it off.
    _infoBubbleViewModel->AddSectionView([store = std::weak_ptr(_commandStore)] {
      if (auto commands = store.lock()) commands->PerformActionOfCommand(ModelCore::CommandType::CommandType_ToggleSectionView);
    });
  } else {
    _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::SectionView);
  }
}

// Two settings arrive together. If only the direction changes while zebra is on, there is no
// feedback, but the bubble is added again with the new direction.
void OverlayViewModel::HandleCurvatureVisualizationChanged(bool isEnabled, bool isHorizontal) {
  if (isEnabled == _isZebraEnabled && isHorizontal == _isZebraHorizontal) return;
  if (isEnabled != _isZebraEnabled && !IsLoadingWorkspace())
    AddFeedback(isEnabled ? "Overlay.InfoBubble.zebraAnalysisOn" : "Overlay.InfoBubble.zebraAnalysisOff");
  // Stored only after the comparison above, which needs the old value to tell a switch from a
  // change of direction.
  _isZebraEnabled = isEnabled;
  _isZebraHorizontal = isHorizontal;
  if (!_infoBubbleViewModel) return;
  auto page = _editorPageVM.lock();
  if (isEnabled && !(page && page->ActiveEditor() == ModelCore::EditorType::Drawings)) {
    // The callback passes the request to the editor and leaves the flags here untouched, so the
    // notice that follows is still seen as a change.
    _infoBubbleViewModel->AddZebra(isHorizontal, [editor = std::weak_ptr(_modelEditor)](bool show, bool horizontal) {
      if (auto model = editor.lock()) model->SetZebraSettings(show, horizontal);
    });
  } else {
    _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::Zebra);
  }
}

// The wish is remembered even when no bubble can be shown. The bubble itself needs a live page
// with the model editor active, so here a missing page removes it, unlike the section view and
// zebra bubbles.
void OverlayViewModel::SetShouldZoomToSelectionButtonBeVisible(bool shouldBeVisible) {
  if (shouldBeVisible == _shouldZoomToSelectionBeVisible) return;
  _shouldZoomToSelectionBeVisible = shouldBeVisible;
  if (!_infoBubbleViewModel) return;
  auto page = _editorPageVM.lock();
  if (shouldBeVisible && page && page->ActiveEditor() == ModelCore::EditorType::Model) {
    _infoBubbleViewModel->AddZoomToSelection([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->ZoomToSelection();
    });
  } else {
    _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::ZoomToSelection);
  }
}

// The side tool is asked first and the main tool only if the side tool has no such button. The
// cast gives null for a missing controller as well as for one that cannot zoom, and then nothing
// happens.
void OverlayViewModel::ZoomToSelection() {
  auto handler = ToolHandler();
  if (!handler) return;
  using Zooming = ModelCore::IMTKernelToolControllerWithZoomToSelectionButton;
  auto zooming = std::dynamic_pointer_cast<Zooming>(handler->SideNativeToolController());
  if (!zooming) zooming = std::dynamic_pointer_cast<Zooming>(handler->MainNativeToolController());
  if (zooming) zooming->ZoomToSelection();
}

void OverlayViewModel::OnViewSaved() { AddFeedback("Overlay.InfoBubble.viewSaved"); }

// The badge that turns the view to the sketch plane, while the component offers it in the model.
void OverlayViewModel::OnNormalToSketchChanged(bool isVisible) {
  // A repeated notice with the same value is ignored, so the badge is neither added nor removed
  // twice in a row.
  if (isVisible == _shouldNormalToSketchBeVisible) return;
  if (_infoBubbleViewModel) {
    auto page = _editorPageVM.lock();
    if (isVisible && page && page->ActiveEditor() == ModelCore::EditorType::Model) {
      // A weak pointer, so a badge still on screen does not keep the editor alive.
      _infoBubbleViewModel->AddNormalToSketch([editor = std::weak_ptr(_modelEditor)] {
        if (auto model = editor.lock()) model->NormalToSketch();
      });
    } else {
      _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::NormalToSketch);
    }
  }
  _shouldNormalToSketchBeVisible = isVisible;
}

// Passes a changed preference on to what displays it: the two constraint settings go to their
// menu, and the snapping settings produce a feedback message. Other preferences are ignored.
void OverlayViewModel::OnKernelPreferenceChanged(ModelCore::Preference preference, bool newValue,
                                                 const std::string& preferenceName) {
  using enum ModelCore::Preference;
  // Looked up only when a constraint preference changes, since each link on the way to the
  // settings menu may be null. The change is then not passed on.
  const auto constraintSettings = [&] {
    auto menu = _modelspaceMenuSystem ? _modelspaceMenuSystem->ConstraintsMenuVM() : nullptr;
    return menu ? menu->ConstraintSettingsMenuVM() : nullptr;
  };
  switch (preference) {
    case AutoConstraints:
      if (auto settings = constraintSettings()) settings->OnAutoConstraintsChanged(newValue);
      break;
    case ShowAllConstraints:
      if (auto settings = constraintSettings()) settings->OnShowConstraintsChanged(newValue);
      break;
    case SnappingSnapToGrid:
    case SnappingSnapToSketchGuidelines:
    case SnappingSnapToSketchGuidepoints:
    case SnappingSnapTo3dGuidepoints:
    case SnappingShowGuidepoints:
    case SnappingShowSnappingHints:
      // The six snapping settings share one message: the preference's name as received, a space,
      // and the localised word for on or off. A name such as Grid switched on would read Grid On
      // in English. The finished text bypasses AddFeedback, which would treat it as a key.
      if (_infoBubbleViewModel)
        _infoBubbleViewModel->AddFeedback(
            preferenceName + " " +
            Localization::LocalizedString(newValue ? "Overlay.SearchCommands.Toggles.On" : "Overlay.SearchCommands.Toggles.Off"));
      break;
    default: break;
  }
}

}  // namespace Korvane::Overlay
