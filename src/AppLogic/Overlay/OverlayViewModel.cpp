#include "AppLogic/Overlay/OverlayViewModel.h"

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay {

using ModelCore::Localization;

OverlayViewModel::OnboardingOverlayUIProvider::OnboardingOverlayUIProvider(
    std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTOnboardingHandler>)
    : _secondarySideMenuViewModel(std::make_shared<SideMenus::EmptyMenuViewModel>()),
      _editorPageVM(std::move(editorPageVM)) {
  // The tutorial's own header and content come with the in-editor onboarding; until then every
  // new-menu slot is blank.
  _primaryHeader = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _primaryContent = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _primaryFooter = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryHeader = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryContent = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
  _secondaryFooter = std::make_shared<NewSideMenu::EmptySideMenuViewModel>();
}

std::shared_ptr<SideMenus::SideMenuViewModel> OverlayViewModel::OnboardingOverlayUIProvider::PrimarySideMenuViewModel()
    const {
  auto page = _editorPageVM.lock();
  return page ? page->OnboardingSideMenuVM() : nullptr;
}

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

void OverlayViewModel::Construct() {
  auto page = _editorPageVM.lock();
  auto controller = _app ? _app->GetEditorController() : nullptr;
  _modelEditor = controller ? controller->GetModelEditor() : nullptr;
  _infoBubbleViewModel = page ? page->InfoBubbleVM() : nullptr;

  _bottomInfoBarViewModel = std::make_shared<BottomInfoBar::BottomInfoBarViewModel>(_modelEditor);
  _orientationCubeMenuViewModel = std::make_shared<Overlay::OrientationCubeMenuViewModel>(_modelEditor);
  _modelspaceMenuSystem = ModelspaceMenuSystem::Create(weak_from_this(), _dialogManager, controller, _commandStore,
                                                      _popOverManager);
  if (auto tools = _modelEditor ? _modelEditor->GetToolsController() : nullptr)
    tools->SetUIToolsControllerDelegate(weak_from_this());
  SubscribeToEvents();
  UpdateUI();
}

void OverlayViewModel::SubscribeToEvents() {
  if (_modelEditor) {
    _undoRedoStateChanged = _modelEditor->UndoRedoStateChanged.Subscribe([this](bool canUndo, bool canRedo) {
      SetCanUndo(canUndo);
      SetCanRedo(canRedo);
    });
    // The measurements command switches the panel in the component; the overlay's state follows.
    _measurementPanelStateChanged = _modelEditor->MeasurementPanelStateChanged.Subscribe([this](ModelCore::MeasurementState state) {
      if (state == _measurementModeState) return;
      _measurementModeState = state;
      OnPropertyChanged("MeasureModeEnabled");
      UpdateMeasurementNonModals();
    });
    if (auto areaSelection = _modelEditor->GetAreaSelection())
      _areaSelectionStateChanged = areaSelection->StateChanged.Subscribe(
          [this](const std::optional<ModelCore::MTAreaSelectionHandlerState>& state) { OnAreaSelectionStateChanged(state); });
  }
  _menuSystemUIConfigurationChanged = _modelspaceMenuSystem->UIConfigurationChanged.Subscribe([this] { UpdateUI(); });
  if (_commandStore) _shortcutsChanged = _commandStore->ShortcutsChanged.Subscribe([this] { OnShortcutsChanged(); });
}

void OverlayViewModel::Init() {
  if (_isInitialized) return;
  _isInitialized = true;
  _modelspaceMenuSystem->Init();
  _modelspaceMenuSystem->ShowMainMenu();
  OnToolChanged();
  UpdateMeasurementNonModals();
  if (auto manager = _nonModalManager.lock(); manager && _infoBubbleViewModel) manager->Show(_infoBubbleViewModel);
}

void OverlayViewModel::Reset() {
  _modelspaceMenuSystem->Reset();
  SetMeasurementModeState(ModelCore::MeasurementState::Disabled);
  if (auto manager = _nonModalManager.lock(); manager && _infoBubbleViewModel) manager->Hide(_infoBubbleViewModel);
  _isInitialized = false;
}

bool OverlayViewModel::CanUndo() const {
  return _canUndo && HasFlag(_uiConfiguration, OverlayUIConfiguration::UndoRedoButtons);
}
bool OverlayViewModel::CanRedo() const {
  return _canRedo && HasFlag(_uiConfiguration, OverlayUIConfiguration::UndoRedoButtons);
}
void OverlayViewModel::SetCanUndo(bool value) { SetProperty(_canUndo, value, "CanUndo"); }
void OverlayViewModel::SetCanRedo(bool value) { SetProperty(_canRedo, value, "CanRedo"); }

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
  OnPropertyChanged("CanUndo");
  OnPropertyChanged("CanRedo");
}

void OverlayViewModel::SetIsOnboardingActive(bool active) {
  _onboardingOverlayUIProvider = active ? std::make_shared<OnboardingOverlayUIProvider>(_editorPageVM, _onboardingHandler)
                                        : nullptr;
  auto page = _editorPageVM.lock();
  auto settings = page ? page->EditorSettings() : nullptr;
  SetSideMenuLabelVisibility(active || !settings ? ModelCore::SideMenuLabelVisibilityMode::Always
                                                 : settings->GetSideMenuLabelVisibilityMode());
  UpdateUI();
  OnPropertyChanged("IsOnboardingActive");
}

void OverlayViewModel::SetPrimarySideMenuVM(std::shared_ptr<SideMenus::SideMenuViewModel> value) {
  if (value == _primarySideMenuVM) return;
  auto previous = std::exchange(_primarySideMenuVM, std::move(value));
  if (previous) previous->Deactivate();
  if (_primarySideMenuVM) _primarySideMenuVM->Activate();
  OnPropertyChanged("PrimarySideMenuVM");
}

void OverlayViewModel::SetSecondarySideMenuVM(std::shared_ptr<SideMenus::SideMenuViewModel> value) {
  if (value == _secondarySideMenuVM) return;
  auto previous = std::exchange(_secondarySideMenuVM, std::move(value));
  if (previous) previous->Deactivate();
  if (_secondarySideMenuVM) _secondarySideMenuVM->Activate();
  OnPropertyChanged("SecondarySideMenuVM");
}

void OverlayViewModel::SetPrimaryNewSideMenuContent(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value) {
  if (value == _primaryNewSideMenuContent) return;
  _primaryNewSideMenuContent = std::move(value);
  if (_primaryNewSideMenuContent) _primaryNewSideMenuContent->Activated();
  OnPropertyChanged("PrimaryNewSideMenuContent");
}

std::shared_ptr<IOverlayUIProvider> OverlayViewModel::MainToolProvider() const { return _toolHandler.lock(); }

void OverlayViewModel::SetToolHandler(const std::shared_ptr<IOverlayToolHandler>& toolHandler) {
  _toolHandler = toolHandler;
  _toolUIConfigurationChanged.Reset();
  _toolChanged.Reset();
  if (toolHandler) {
    _toolUIConfigurationChanged = toolHandler->UIConfigurationChanged.Subscribe([this] { UpdateUI(); });
    // Heard only while modelling is active; Init catches up.
    _toolChanged = toolHandler->ToolChanged.Subscribe([this] {
      if (_isInitialized) OnToolChanged();
    });
  }
  UpdateUI();
}

void OverlayViewModel::OnToolChanged() {
  UpdateUI();
  auto handler = _toolHandler.lock();
  const auto mainTool = handler ? handler->MainToolKind() : MainToolKind::None;
  if (mainTool == MainToolKind::Visualization)
    SetMeasurementModeState(ModelCore::MeasurementState::Disabled);
  else if (mainTool == MainToolKind::Default && _measurementModeState == ModelCore::MeasurementState::Disabled)
    SetMeasurementModeState(ModelCore::MeasurementState::InfoBar);
}

void OverlayViewModel::SetMeasurementModeState(ModelCore::MeasurementState value) {
  if (value == _measurementModeState) return;
  _measurementModeState = value;
  OnPropertyChanged("MeasureModeEnabled");
  UpdateMeasurementNonModals();
  if (_modelEditor) _modelEditor->SetMeasurementState(value);
}

void OverlayViewModel::UpdateMeasurementNonModals() {
  // The measurements panel has no view model yet: Panel only takes the bar away.
  if (_measurementModeState == ModelCore::MeasurementState::InfoBar)
    ShowBottomInfoBar();
  else
    HideBottomInfoBar();
}

void OverlayViewModel::ShowBottomInfoBar() {
  auto manager = _nonModalManager.lock();
  if (manager && !manager->IsShown(_bottomInfoBarViewModel)) manager->Show(_bottomInfoBarViewModel);
}

void OverlayViewModel::HideBottomInfoBar() {
  auto manager = _nonModalManager.lock();
  if (manager && manager->IsShown(_bottomInfoBarViewModel)) manager->Hide(_bottomInfoBarViewModel);
}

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
  for (const auto* provider : providers)
    if (provider)
      if (auto answer = ask(*provider)) return answer;
  return T{};
}

}  // namespace

void OverlayViewModel::UpdateUI() {
  const auto tool = MainToolProvider();
  const IOverlayUIProvider* onboarding = _onboardingOverlayUIProvider.get();
  const IOverlayUIProvider* mainTool = tool.get();
  const IOverlayUIProvider* menus = _modelspaceMenuSystem.get();

  // 1. The cube, kept for the end.
  const auto allowsCube = FirstAnswer<std::optional<bool>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.AllowsOrientationCube(); });
  const bool cubeAllowed = allowsCube.value_or(true);

  // 2. to 5.
  SetPropertiesSidebarVM(FirstAnswer<std::shared_ptr<Layout::ISidebarViewModel>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.PropertiesSidebarViewModel(); }));

  std::shared_ptr<SideMenus::SideMenuViewModel> primary;
  if (onboarding) primary = onboarding->PrimarySideMenuViewModel();
  if (!primary) primary = _areaSelectionViewModel;
  if (!primary && mainTool) primary = mainTool->PrimarySideMenuViewModel();
  if (!primary) primary = menus->PrimarySideMenuViewModel();
  SetPrimarySideMenuVM(std::move(primary));

  SetSecondarySideMenuVM(FirstAnswer<std::shared_ptr<SideMenus::SideMenuViewModel>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.SecondarySideMenuViewModel(); }));

  const auto configuration = FirstAnswer<std::optional<OverlayUIConfiguration>>(
      {onboarding, mainTool, menus}, [](const IOverlayUIProvider& p) { return p.UIConfiguration(); });
  SetUIConfiguration(configuration.value_or(OverlayUIConfiguration::AllVisible));

  // 6. to 11.: the new side menu's slots.
  SetProperty(_primaryNewSideMenuHeader,
              _onboardingOverlayUIProvider ? _onboardingOverlayUIProvider->PrimaryNewSideMenuHeader()
                                           : _modelspaceMenuSystem->PrimaryNewSideMenuHeader(),
              "PrimaryNewSideMenuHeader");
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
    if (auto instruction = mainTool ? mainTool->InstructionBubble() : nullptr)
      _infoBubbleViewModel->AddBubble(std::move(instruction));
    else
      _infoBubbleViewModel->RemoveBubble(InfoBubble::InfoBubbleType::Instruction);
  }

  // 13.
  _isOrientationCubeAllowed = cubeAllowed;
  if (_modelEditor) _modelEditor->SetOrientationCubeVisibility(cubeAllowed);
}

void OverlayViewModel::SetAreaSelectionFilter(ModelCore::AreaSelectionFilter filter) {
  if (auto areaSelection = _modelEditor ? _modelEditor->GetAreaSelection() : nullptr) areaSelection->SetFilter(filter);
}

void OverlayViewModel::OnAreaSelectionStateChanged(const std::optional<ModelCore::MTAreaSelectionHandlerState>& state) {
  auto page = _editorPageVM.lock();
  auto setFilter = [weak = weak_from_this()](ModelCore::AreaSelectionFilter filter) {
    if (auto self = weak.lock()) self->SetAreaSelectionFilter(filter);
  };
  if (!state) {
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
  _areaSelectionFilterState->SetState(filters, state->ActiveFilter, setFilter);
  if (!_areaSelectionViewModel)
    _areaSelectionViewModel = std::make_shared<SideMenus::AreaSelectionSideFilterViewModel>(_areaSelectionFilterState);
  if (!_areaSelectionSideMenuViewModel)
    _areaSelectionSideMenuViewModel =
        std::make_shared<NewSideMenu::AreaSelectionSideMenuViewModel>(_areaSelectionFilterState);
  UpdateUI();
}

void OverlayViewModel::OnShortcutsChanged() {
  if (_primarySideMenuVM) _primarySideMenuVM->OnShortcutsChanged();
  if (_secondarySideMenuVM) _secondarySideMenuVM->OnShortcutsChanged();
}

}  // namespace Korvane::Overlay
