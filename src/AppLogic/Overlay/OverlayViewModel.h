#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppLogic/Analytics/ISignedInUser.h"
#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Layout/INonModalManager.h"
#include "AppLogic/Overlay/AreaSelectionFilterState.h"
#include "AppLogic/Overlay/BottomInfoBar/BottomInfoBarViewModel.h"
#include "AppLogic/Overlay/IOverlayBase.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/IOverlayUIProvider.h"
#include "AppLogic/Overlay/IPopOverManager.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/MainToolKind.h"
#include "AppLogic/Overlay/ModelspaceMenuSystem.h"
#include "AppLogic/Overlay/NewSideMenu/AreaSelectionSideMenuViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"
#include "AppLogic/Overlay/OrientationCubeMenuViewModel.h"
#include "AppLogic/Overlay/OverlayUIConfiguration.h"
#include "AppLogic/Overlay/SideMenus/AreaSelectionSideFilterViewModel.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/MeasurementState.h"
#include "ModelCore/SideMenuLabelVisibilityMode.h"

namespace Korvane::Overlay {

// The modelling overlay: composes what the overlay shows from its content providers (onboarding,
// area selection, the main tool, the menus), in that order per slot, and mirrors the native
// editor's state (undo and redo, area selection) into it. Made by Create; one per editor page,
// owned by the editor page's view model. UI thread only.
class OverlayViewModel : public IOverlayBase,
                         public ModelCore::IUIToolsControllerDelegate,
                         public std::enable_shared_from_this<OverlayViewModel> {
public:
  // The content while the in-editor tutorial runs: its menus (the classic one is the page's
  // tutorial itself), no chrome, no cube.
  class OnboardingOverlayUIProvider : public IOverlayUIProvider {
  public:
    OnboardingOverlayUIProvider(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                                std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
                                std::weak_ptr<Dialogs::IDialogManager> dialogManager);

    std::optional<bool> AllowsOrientationCube() const override { return false; }
    std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
    std::shared_ptr<SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override;
    std::shared_ptr<SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override {
      return _secondarySideMenuViewModel;
    }
    std::optional<OverlayUIConfiguration> UIConfiguration() const override { return OverlayUIConfiguration::None; }
    std::shared_ptr<InfoBubble::InstructionBubbleData> InstructionBubble() const override { return nullptr; }
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuHeader() const { return _primaryHeader; }
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override {
      return _primaryContent;
    }
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override {
      return _primaryFooter;
    }
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override {
      return _secondaryHeader;
    }
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override {
      return _secondaryContent;
    }
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override {
      return _secondaryFooter;
    }

  private:
    std::shared_ptr<SideMenus::EmptyMenuViewModel> _secondarySideMenuViewModel;
    std::weak_ptr<IOverlayEditorPage> _editorPageVM;
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _primaryHeader, _primaryContent, _primaryFooter;
    std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _secondaryHeader, _secondaryContent, _secondaryFooter;
  };

  static std::shared_ptr<OverlayViewModel> Create(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                                                  std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                                                  std::weak_ptr<IPopOverManager> popOverManager,
                                                  std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                                  std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                                  std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                  std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler);

  // ---- IOverlayBase ----
  // Ends a period of activity: the bubble panel goes.
  void Reset() override;
  // Begins one; repeated calls are harmless.
  void Init() override;
  // Forced off while the chrome hides the undo and redo buttons.
  bool CanUndo() const override;
  bool CanRedo() const override;
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarVM() const override { return _propertiesSidebarVM; }
  // Composed by UpdateUI, which replaces what is set here.
  void SetPropertiesSidebarVM(std::shared_ptr<Layout::ISidebarViewModel> value) {
    SetProperty(_propertiesSidebarVM, std::move(value), "PropertiesSidebarVM");
  }
  // The editor's bubble queue.
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> InfoBubbleViewModel() const override { return _infoBubbleViewModel; }

  // ---- IUIToolsControllerDelegate: Return and Escape during a tool go to the primary menu ----
  void DidHitReturn() override;
  void DidHitEscape() override;

  // Stops following the signed-in user.
  void Dispose();

  // Follows the account's signed-in user from now on, starting with the one signed in now (none:
  // nobody); the page hands the account in once it has made this overlay.
  void FollowSignedInUser(const std::shared_ptr<Analytics::ISignedInUser>& account);
  // The signed-in user's id as last told; none while nobody is signed in.
  const std::optional<std::string>& CurrentLoginUser() const { return _currentLoginUser; }
  // The export dialog for the model, for a signed-in user who has finished the onboarding while
  // the page can export; otherwise nothing. The page's export button and the component's export
  // command come here.
  void ShowExportDialog();

  bool IsActive() const { return _isInitialized; }
  std::shared_ptr<IOverlayEditorPage> EditorPageViewModel() const { return _editorPageVM.lock(); }
  const std::shared_ptr<ModelCore::IMTModelEditor>& ModelEditor() const { return _modelEditor; }
  const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const { return _commandStore; }
  // The editor page's services, which the tool controllers use too.
  std::shared_ptr<IPopOverManager> PopOverManager() const { return _popOverManager.lock(); }
  std::shared_ptr<Layout::INonModalManager> NonModalManager() const { return _nonModalManager.lock(); }
  std::shared_ptr<Dialogs::IDialogManager> DialogManager() const { return _dialogManager.lock(); }

  // The tool handler sits above the overlay and hands itself in once it is made: the provider of
  // the main tool's answers (its own empty menu while no main tool runs).
  void SetToolHandler(const std::shared_ptr<IOverlayToolHandler>& toolHandler);
  std::shared_ptr<IOverlayToolHandler> ToolHandler() const { return _toolHandler.lock(); }
  const std::shared_ptr<ModelspaceMenuSystem>& MenuSystem() const { return _modelspaceMenuSystem; }
  const std::shared_ptr<Overlay::OrientationCubeMenuViewModel>& OrientationCubeMenuViewModel() const {
    return _orientationCubeMenuViewModel;
  }
  const std::shared_ptr<SideMenus::ConstraintsMenuViewModel>& ConstraintsMenuVM() const {
    return _modelspaceMenuSystem->ConstraintsMenuVM();
  }
  const std::shared_ptr<SideMenus::SketchMenuViewModel>& SketchMenuVM() const { return _modelspaceMenuSystem->SketchMenuVM(); }

  // The overlay's slots, as composed by UpdateUI.
  const std::shared_ptr<SideMenus::SideMenuViewModel>& PrimarySideMenuVM() const { return _primarySideMenuVM; }
  const std::shared_ptr<SideMenus::SideMenuViewModel>& SecondarySideMenuVM() const { return _secondarySideMenuVM; }
  const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& PrimaryNewSideMenuHeader() const { return _primaryNewSideMenuHeader; }
  const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& PrimaryNewSideMenuContent() const { return _primaryNewSideMenuContent; }
  const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& PrimaryNewSideMenuFooter() const { return _primaryNewSideMenuFooter; }
  const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& SecondaryNewSideMenuHeader() const { return _secondaryNewSideMenuHeader; }
  const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& SecondaryNewSideMenuContent() const { return _secondaryNewSideMenuContent; }
  const std::shared_ptr<NewSideMenu::ISectionGroupViewModel>& SecondaryNewSideMenuFooter() const { return _secondaryNewSideMenuFooter; }
  // What the last update asked of the component's orientation cube.
  bool IsOrientationCubeAllowed() const { return _isOrientationCubeAllowed; }

  OverlayUIConfiguration UIConfiguration() const { return _uiConfiguration; }
  void SetUIConfiguration(OverlayUIConfiguration value);

  // The in-editor tutorial's menus replace everything else while it runs.
  bool IsOnboardingActive() const { return _onboardingOverlayUIProvider != nullptr; }
  void SetIsOnboardingActive(bool active);

  ModelCore::SideMenuLabelVisibilityMode SideMenuLabelVisibility() const { return _sideMenuLabelVisibility; }
  void SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode value) {
    SetProperty(_sideMenuLabelVisibility, value, "SideMenuLabelVisibility");
  }
  bool IsNewSideMenuVisible() const { return _isNewSideMenuVisible; }
  void SetIsNewSideMenuVisible(bool value) { SetProperty(_isNewSideMenuVisible, value, "IsNewSideMenuVisible"); }

  void SetAreaSelectionFilter(ModelCore::AreaSelectionFilter filter);

  // Where the selection's measurements show: the bottom bar, the floating panel, or nowhere.
  ModelCore::MeasurementState MeasurementModeState() const { return _measurementModeState; }
  void SetMeasurementModeState(ModelCore::MeasurementState value);
  bool MeasureModeEnabled() const { return _measurementModeState == ModelCore::MeasurementState::Panel; }
  // The bar and the panel take turns; nothing while measurements are off.
  void ToggleMeasurements();
  // The selection's bar, a floating panel while the mode is InfoBar and the overlay active.
  const std::shared_ptr<BottomInfoBar::BottomInfoBarViewModel>& BottomInfoBarViewModel() const {
    return _bottomInfoBarViewModel;
  }

  // The model editor's selection, as last reported.
  bool HasSelection() const { return _hasSelection; }
  // What the model editor isolates now (empty: nothing) and the folders that hold it; read when asked.
  const std::set<ModelCore::MTFolderItemIndex>& IsolatedItems() const { return _isolatedItems; }
  const std::set<std::uint64_t>& IsolatedItemContainingFolders() const { return _isolatedItemContainingFolders; }

  // The component switched the section view or the zebra stripes: a feedback bubble (not while a
  // design loads) and the switch's own bubble.
  void HandleIsSectionViewEnabledChanged(bool isEnabled);
  void HandleCurvatureVisualizationChanged(bool isEnabled, bool isHorizontal);
  // The zoom-to-selection bubble, offered while the running tool's value is out of sight.
  void SetShouldZoomToSelectionButtonBeVisible(bool shouldBeVisible);
  bool IsSectionViewEnabled() const { return _isSectionViewEnabled; }
  bool IsZebraEnabled() const { return _isZebraEnabled; }
  bool IsZebraHorizontal() const { return _isZebraHorizontal; }

  // Recomposes every slot from the providers; views hear only of real changes.
  void UpdateUI();

  // UIConfiguration changed.
  Event<> UIConfigurationChanged;

private:
  OverlayViewModel(std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                   std::weak_ptr<IPopOverManager> popOverManager, std::weak_ptr<Layout::INonModalManager> nonModalManager,
                   std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                   std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                   std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler);
  void Construct();
  void SubscribeToEvents();

  void SetCanUndo(bool value);
  void SetCanRedo(bool value);
  void SetPrimarySideMenuVM(std::shared_ptr<SideMenus::SideMenuViewModel> value);
  void SetSecondarySideMenuVM(std::shared_ptr<SideMenus::SideMenuViewModel> value);
  void SetPrimaryNewSideMenuContent(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value);

  // The main tool's answers, where its controller offers them.
  std::shared_ptr<IOverlayUIProvider> MainToolProvider() const;
  void OnToolChanged();
  void OnAreaSelectionStateChanged(const std::optional<ModelCore::MTAreaSelectionHandlerState>& state);
  void OnShortcutsChanged();
  // The model editor's taps on the running tool's annotations: a popover at the tapped point.
  void App_BooleanOptionAnnotationTapped(double centerX, double centerY, ModelCore::AnnotationBooleanOption preselectedOption,
                                         ModelCore::BooleanOptionSelectedDelegate callback);
  void App_FilletOptionAnnotationTapped(double centerX, double centerY,
                                        ModelCore::AnnotationFilletContinuityOption continuityOption,
                                        ModelCore::AnnotationFilletCornerOption cornerOption,
                                        ModelCore::FilletOptionSelectedDelegate callback);
  void App_DimensionAnnotationValueTapped(ModelCore::DimensionAnnotationName annotationName, double value,
                                          ModelCore::NumpadValueType type, ModelCore::DimensionAnnotationSign sign,
                                          double centerX, double centerY, ModelCore::Unit workspaceUnit,
                                          ModelCore::ImperialFormatType imperialFormat,
                                          ModelCore::DegreeFormatType degreeFormat);
  void App_DimensionAnnotationDistanceTypeTapped(const ModelCore::DimensionAnnotationDistanceOptions& options,
                                                 ModelCore::DimensionAnnotationPointDistanceOption currentOption,
                                                 double centerX, double centerY);
  void App_ActionableAnnotationTapped(ModelCore::UIActionableAnnotationValueType name, double value,
                                      ModelCore::NumpadValueType type, ModelCore::DimensionAnnotationSign sign,
                                      double centerX, double centerY, ModelCore::Unit workspaceUnit,
                                      ModelCore::ImperialFormatType imperialFormat, ModelCore::DegreeFormatType degreeFormat);
  // The numpad titled `title` beside the tapped point; its value goes to the selected annotation.
  void ShowAnnotationNumpad(std::string title, double value, ModelCore::NumpadValueType type,
                            ModelCore::DimensionAnnotationSign sign, double centerX, double centerY,
                            ModelCore::Unit workspaceUnit, ModelCore::ImperialFormatType imperialFormat,
                            ModelCore::DegreeFormatType degreeFormat);
  void App_PatternMeasureOptionAnnotationTapped(double centerX, double centerY,
                                                ModelCore::AnnotationPatternTypeOption patternType,
                                                ModelCore::AnnotationPatternMeasureOption measureType,
                                                ModelCore::PatternMeasureOptionSelectedDelegate callback);
  void App_PatternOrientationOptionAnnotationTapped(double centerX, double centerY,
                                                    ModelCore::AnnotationPatternOrientationOption orientationType,
                                                    ModelCore::PatternOrientationOptionSelectedDelegate callback);
  // The mode chooser beside the tapped point, its pick handed to `selected`.
  void ShowModeSelectionFlyout(Foundation::BoxedEnum currentMode, double centerX, double centerY,
                               std::function<void(const Foundation::BoxedEnum&)> selected);
  void App_CopyBadgeTapped(bool isCopyTurnedOn);
  void App_ErrorOccurred(const std::string& errorMessage);
  void OnIsolationChanged(const std::vector<ModelCore::MTFolderItemIndex>& isolatedItems,
                          const std::vector<std::uint64_t>& containingFolders);
  void UpdateIsolation();
  void OnHasSelectionChanged(bool hasSelection);
  void OnViewSaved();
  void OnNormalToSketchChanged(bool isVisible);
  void OnKernelPreferenceChanged(ModelCore::Preference preference, bool newValue, const std::string& preferenceName);
  // The component's import command: the file picker, under the same conditions as the export.
  void OnImportRequested(bool importImagesOnly);
  // Someone signed in who has finished the onboarding.
  bool IsSignedInAndOnboarded() const;
  bool IsLoadingWorkspace() const;
  void AddFeedback(const std::string& key);
  // Shows what the measurement mode shows and hides the rest.
  void UpdateMeasurementNonModals();
  void ShowBottomInfoBar();
  void HideBottomInfoBar();

  // Fields in the designed order.
  OverlayUIConfiguration _uiConfiguration = OverlayUIConfiguration::AllVisible;
  bool _canUndo = false;
  std::shared_ptr<ModelspaceMenuSystem> _modelspaceMenuSystem;
  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::weak_ptr<IPopOverManager> _popOverManager;
  std::weak_ptr<Layout::INonModalManager> _nonModalManager;
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  bool _canRedo = false;
  std::shared_ptr<Layout::ISidebarViewModel> _propertiesSidebarVM;
  std::shared_ptr<SideMenus::SideMenuViewModel> _primarySideMenuVM;
  std::shared_ptr<SideMenus::SideMenuViewModel> _secondarySideMenuVM;
  ModelCore::MeasurementState _measurementModeState = ModelCore::MeasurementState::InfoBar;
  // Both filter menus show this one state.
  std::shared_ptr<AreaSelectionFilterState> _areaSelectionFilterState = std::make_shared<AreaSelectionFilterState>();
  std::shared_ptr<SideMenus::AreaSelectionSideFilterViewModel> _areaSelectionViewModel;
  std::shared_ptr<NewSideMenu::AreaSelectionSideMenuViewModel> _areaSelectionSideMenuViewModel;
  std::shared_ptr<OnboardingOverlayUIProvider> _onboardingOverlayUIProvider;
  bool _isNewSideMenuVisible = false;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _primaryNewSideMenuHeader;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _primaryNewSideMenuContent;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _primaryNewSideMenuFooter;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuHeader;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuContent;
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuFooter;
  bool _isInitialized = false;
  ModelCore::SideMenuLabelVisibilityMode _sideMenuLabelVisibility = ModelCore::SideMenuLabelVisibilityMode::Always;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  // The editor page owns the tool handler as it owns this overlay.
  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  // The editor page's view model owns this overlay: held weakly.
  std::weak_ptr<IOverlayEditorPage> _editorPageVM;
  std::shared_ptr<InfoBubble::InfoBubbleViewModel> _infoBubbleViewModel;
  std::shared_ptr<BottomInfoBar::BottomInfoBarViewModel> _bottomInfoBarViewModel;
  std::shared_ptr<Overlay::OrientationCubeMenuViewModel> _orientationCubeMenuViewModel;
  bool _isOrientationCubeAllowed = true;
  void ZoomToSelection();
  bool _shouldZoomToSelectionBeVisible = false;
  bool _shouldNormalToSketchBeVisible = false;
  bool _isSectionViewEnabled = false;
  bool _isZebraEnabled = false;
  bool _isZebraHorizontal = false;
  bool _hasSelection = false;
  std::set<ModelCore::MTFolderItemIndex> _isolatedItems;
  std::set<std::uint64_t> _isolatedItemContainingFolders;
  // Errors reported while a design loads wait for the editor to be usable again.
  std::vector<std::string> _errorsAwaitingUI;
  Subscription _uiAvailableChanged;

  Subscription _undoRedoStateChanged;
  Subscription _measurementPanelStateChanged;
  Subscription _shortcutsChanged;
  Subscription _areaSelectionStateChanged;
  Subscription _toolUIConfigurationChanged;
  Subscription _toolChanged;
  Subscription _menuSystemUIConfigurationChanged;
  std::vector<Subscription> _nativeEvents;
  Subscription _kernelPreferenceChanged;
  // The signed-in user's id; none while nobody is signed in, and before the account is handed in.
  std::optional<std::string> _currentLoginUser;
  Subscription _loginUserChanged;
};

}  // namespace Korvane::Overlay
