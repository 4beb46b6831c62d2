/*
 * Declares the object behind the modelling overlay's menus; outside code reads its slots through
 * getters, and the setters stay private. The classic menus share one primary slot, while the new
 * side menu has separate header, content and footer slots typed by their common interface, with
 * the concrete view models kept in fields of their own. Input comes in from menu buttons, from the
 * sketch state, from overlay property changes and from the selection's tools. The editor
 * controller and command store are owned jointly, whereas the overlay, dialog manager and pop-over
 * manager are held weakly.
 */
#pragma once

#include <memory>
#include <optional>

#include "AppLogic/DesignHistory/DesignHistorySidebarViewModel.h"
#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/IOverlayUIProvider.h"
#include "AppLogic/Overlay/IPopOverManager.h"
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSecondarySideMenuHeaderViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuContentViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuFooterViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuHeaderViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SbiSideMenuViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SketchSideMenuContentViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConstraintsMenuViewModel.h"
#include "AppLogic/Overlay/SpaceNavigation.h"
#include "AppLogic/Overlay/SideMenus/MainMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"
#include "AppLogic/Overlay/SideMenus/SbiMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/SketchMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/IMTToolsController.h"

namespace Korvane::Overlay {

// A forward declaration is enough here because the header only names the type inside
// std::weak_ptr; code that locks the pointer and calls the overlay needs the full definition.
class OverlayViewModel;

// The modelling overlay's last resort: the classic main-menu chain, the sketch and
// selection-based menus, and the new side menu's model-space slots; which generation shows is the
// view's choice. Also the component's delegate for the tools the selection offers. Made by
// Create; lives as long as its overlay. UI thread only.
class ModelspaceMenuSystem : public IOverlayUIProvider,
                             public ModelCore::ISBIHandlerDelegate,
                             public std::enable_shared_from_this<ModelspaceMenuSystem> {
public:
  // The tool handler, made after the overlay, is reached through it.
  static std::shared_ptr<ModelspaceMenuSystem> Create(std::weak_ptr<OverlayViewModel> overlayVM,
                                                      std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                                      std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                                      std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                      std::weak_ptr<IPopOverManager> popOverManager);

  // The new side menu's view models are made afresh on each Init; Reset disposes the header, the
  // footer, the sketch content and the secondary header.
  void Init();
  void Reset();
  void ShowMainMenu();
  // The sketch menus show while the user sketches (the component's sketch state).
  void OnSketchStateChanged(ModelCore::SketchState state);

  // ---- IOverlayUIProvider ----
  std::optional<bool> AllowsOrientationCube() const override { return true; }
  // Converts from the concrete sidebar type to the interface, which is why the full header is
  // included above. The result is null until the field is assigned.
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return _designHistoryViewModel; }
  std::shared_ptr<SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override { return _primarySideMenuViewModel; }
  // The classic secondary slot is constantly null, so callers must accept that. The secondary
  // slots of the new side menu are separate and come from their own fields.
  std::shared_ptr<SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override { return nullptr; }
  // The optional holds a value on every call, so a caller that gets as far as this provider
  // receives a definite configuration.
  std::optional<OverlayUIConfiguration> UIConfiguration() const override { return OverlayUIConfiguration::AllVisible; }
  std::shared_ptr<InfoBubble::InstructionBubbleData> InstructionBubble() const override { return nullptr; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuHeader() const { return _sideMenuHeader; }
  // The editor's one space navigation: the side menus, the drawings list and the navigation pane move with it.
  const std::shared_ptr<Overlay::SpaceNavigation>& Navigation() const { return _spaceNavigation; }
  // The slot has the interface type, so changing what is shown means reassigning one pointer while
  // the concrete view models stay alive in their own fields.
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override { return _sideMenuContent; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override { return _sideMenuFooter; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override { return _secondaryNewSideMenuHeader; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override { return _secondaryNewSideMenuContent; }
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override { return _secondaryNewSideMenuFooter; }

  // ---- ISBIHandlerDelegate ----
  void UpdateSelectionBasedAndActiveTools(const ModelCore::SelectionBasedTools& tools,
                                          const ModelCore::ActiveTools& activeTools) override;

  // These getters return a reference to the member itself. A caller that needs the menu beyond a
  // reassignment, or beyond this object's life, must copy the shared_ptr.
  const std::shared_ptr<SideMenus::ConstraintsMenuViewModel>& ConstraintsMenuVM() const { return _constraintsMenuVM; }
  const std::shared_ptr<SideMenus::SketchMenuViewModel>& SketchMenuVM() const { return _sketchMenuVM; }
  const std::shared_ptr<SideMenus::SbiMenuViewModel>& SbiMenuVM() const { return _sbiMenuVM; }
  // Returned whether or not this content currently fills the primary slot, so a non-null result
  // does not mean that it is on screen.
  const std::shared_ptr<NewSideMenu::SbiSideMenuViewModel>& SbiSideMenuContent() const { return _sbiSideMenuContent; }
  const std::shared_ptr<NewSideMenu::SketchSideMenuContentViewModel>& SketchSideMenuViewModel() const {
    return _sketchSideMenuViewModel;
  }

  // The menu answers of the main chain.
  void MainMenuButtonClicked(SideMenus::MainMenuButtonType button);
  void AddMenuButtonClicked(SideMenus::AddMenuButtonType button);
  void TransformMenuButtonClicked(SideMenus::TransformMenuButtonType button);
  void ToolsMenuButtonClicked(SideMenus::ToolsMenuButtonType button);

private:
  // Private, so that outside code has to go through Create and always ends up with shared
  // ownership, which shared_from_this needs. std::make_shared cannot reach a private constructor,
  // so Create has to construct the object itself.
  ModelspaceMenuSystem(std::weak_ptr<OverlayViewModel> overlayVM, std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                       std::shared_ptr<ModelCore::IMTEditorController> editorController,
                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                       std::weak_ptr<IPopOverManager> popOverManager);
  // A second stage apart from the constructor: shared_from_this throws std::bad_weak_ptr until a
  // shared_ptr owns the object. Anything that hands out a pointer to this object, such as
  // registering it as a delegate, belongs here and not in the constructor.
  void Construct();

  // Private, unlike ShowMainMenu: outside code can open only the main menu directly, not the menus
  // below it.
  void ShowAddMenu();
  void ShowTransformMenu();
  void ShowToolsMenu();
  void UpdateMainSideMenu(std::shared_ptr<SideMenus::SideMenuViewModel> menu);
  void UpdatePrimarySideMenuVM();
  void SetPrimarySideMenuViewModel(std::shared_ptr<SideMenus::SideMenuViewModel> value);
  // One setter per slot, so the content can be exchanged while the header and the footer stay as
  // they are.
  void SetPrimaryNewSideMenuHeader(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value);
  void SetPrimaryNewSideMenuContent(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value);
  void SetPrimaryNewSideMenuFooter(std::shared_ptr<NewSideMenu::ISectionGroupViewModel> value);
  // The property arrives as a string, so the handler depends on the exact spelling the overlay
  // raises; the compiler will not catch a rename on one side.
  void OnOverlayPropertyChanged(const std::string& name);
  void StartTool(ModelCore::CommandType command);
  void Perform(ModelCore::CommandType command);
  // No field caches the handler, so it is looked up for each use. The returned shared_ptr keeps it
  // alive while the caller works with it.
  std::shared_ptr<IOverlayToolHandler> ToolHandler() const;
  bool IsDefaultToolMain() const;

  // Fields in the designed order.
  std::weak_ptr<OverlayViewModel> _overlayVM;
  // Weak, like the overlay and the pop-over manager: this object does not prolong their lives, so
  // each use has to lock the pointer and allow for an expired one.
  std::weak_ptr<Dialogs::IDialogManager> _dialogManager;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::weak_ptr<IPopOverManager> _popOverManager;
  std::shared_ptr<SpaceNavigation> _spaceNavigation;
  std::shared_ptr<SideMenus::SideMenuViewModel> _primarySideMenuViewModel;
  // Kept apart from the shown menu above, so a menu of the main chain can be remembered while the
  // primary slot carries another one.
  std::shared_ptr<SideMenus::SideMenuViewModel> _lastMainSideMenu;
  bool _isInitialized = false;
  std::shared_ptr<SideMenus::SbiMenuViewModel> _sbiMenuVM;
  // Starts at Off, so the system counts as outside a sketch until a state has been reported.
  ModelCore::SketchState _lastSketchState = ModelCore::SketchState::Off;
  std::shared_ptr<NewSideMenu::SketchSideMenuContentViewModel> _sketchSideMenuViewModel;
  std::shared_ptr<NewSideMenu::SbiSideMenuViewModel> _sbiSideMenuContent;
  // These are the slots the getters return. The three typed fields that follow keep the concrete
  // types, so members outside the interface can be called without a cast.
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _sideMenuHeader, _sideMenuContent, _sideMenuFooter;
  std::shared_ptr<NewSideMenu::ModelSpaceSideMenuHeaderViewModel> _sideMenuHeaderViewModel;
  std::shared_ptr<NewSideMenu::ModelSpaceSideMenuContentViewModel> _sideMenuContentViewModel;
  std::shared_ptr<NewSideMenu::ModelSpaceSideMenuFooterViewModel> _sideMenuFooterViewModel;
  std::shared_ptr<DesignHistory::DesignHistorySidebarViewModel> _designHistoryViewModel;
  std::shared_ptr<SideMenus::ConstraintsMenuViewModel> _constraintsMenuVM;
  std::shared_ptr<SideMenus::SketchMenuViewModel> _sketchMenuVM;
  // Null until assigned and returned as they are, so a view has to cope with an empty secondary
  // side.
  std::shared_ptr<NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuHeader, _secondaryNewSideMenuContent,
      _secondaryNewSideMenuFooter;

  // The subscriptions are declared last and therefore destroyed first, while the view models and
  // controllers above still exist. Add new fields above them to keep that order. This one holds a
  // single subscription, so assigning the next menu's replaces the former.
  Subscription _lastMainMenuButtonClicked;
  Subscription _overlayPropertyChanged;
  Subscription _sketchStateChanged;
};

}  // namespace Korvane::Overlay
