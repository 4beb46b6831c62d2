#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AppLogic/Foundation/ImportResult.h"
#include "AppLogic/Overlay/IOverlayUIProvider.h"
#include "AppLogic/Overlay/NewSideMenu/ConfirmSideMenuViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "AppLogic/ToolControllers/ConfirmMenus.h"
#include "AppLogic/ToolControllers/ToolHint.h"
#include "AppLogic/ToolControllers/ToolHintData.h"
#include "AppLogic/ToolControllers/ToolType.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/ProgressIndicatorState.h"

namespace Korvane::ToolControllers {

class ToolHandler;

// The chrome the modelling tools leave visible: the app bar and the orientation cube, some with the
// undo and redo buttons too.
inline constexpr auto kAppBarAndOrientationCube = static_cast<Overlay::OverlayUIConfiguration>(
    static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::AppBarMenu) |
    static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::OrientationCubeMenu));
inline constexpr auto kAppBarOrientationCubeAndUndoRedo = static_cast<Overlay::OverlayUIConfiguration>(
    static_cast<std::uint32_t>(kAppBarAndOrientationCube) |
    static_cast<std::uint32_t>(Overlay::OverlayUIConfiguration::UndoRedoButtons));

// How an import tool ended; the compatibility error is for the importer's sake and none here.
using ImportFinishedCallback =
    std::function<void(Foundation::ImportResult, std::optional<ModelCore::CompatibilityError>)>;

// The application side of one native tool, installed by the tool handler from the tool's begin
// until its end: the overlay content it supplies, its state changes (heard by the handler from
// construction to EndTool) and its instruction hint, whose title carries the command's shortcut
// while the user works with a mouse. BeginTool and EndTool run once each; EndTool undoes what
// BeginTool made.
class ToolControllerBase : public Overlay::IOverlayUIProvider, public std::enable_shared_from_this<ToolControllerBase> {
public:
  ~ToolControllerBase() override = default;
  ToolControllerBase(const ToolControllerBase&) = delete;
  ToolControllerBase& operator=(const ToolControllerBase&) = delete;

  ToolControllers::ToolType ToolType() const { return _toolType; }
  ModelCore::ToolModality Modality() const { return _modality; }
  // The native controller of the tool; may be absent.
  const std::shared_ptr<ModelCore::IMTToolController>& ToolController() const { return _toolController; }
  std::shared_ptr<ToolControllers::ToolHandler> ToolHandler() const { return _toolHandler.lock(); }

  void BeginTool();
  void EndTool();

  std::optional<bool> AllowsOrientationCube() const override { return std::nullopt; }
  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarViewModel() const override { return nullptr; }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> PrimarySideMenuViewModel() const override {
    return _primarySideMenuViewModel;
  }
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> SecondarySideMenuViewModel() const override {
    return _secondarySideMenuViewModel;
  }
  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override { return std::nullopt; }
  std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> InstructionBubble() const override {
    return _instructionBubble;
  }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuContent() const override {
    return _primaryNewSideMenuContent;
  }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> PrimaryNewSideMenuFooter() const override {
    return _primaryNewSideMenuFooter;
  }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuHeader() const override {
    return _secondaryNewSideMenuHeader;
  }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuContent() const override {
    return _secondaryNewSideMenuContent;
  }
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> SecondaryNewSideMenuFooter() const override {
    return _secondaryNewSideMenuFooter;
  }

  // The native state of the tool changed.
  Event<> ToolStateChanged;

protected:
  ToolControllerBase(std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                     ToolControllers::ToolType toolType, std::shared_ptr<ModelCore::IMTToolController> toolController,
                     ModelCore::ToolModality modality);

  // What a controller adds to BeginTool and EndTool; the base's own steps run first.
  virtual void OnBeginTool() {}
  virtual void OnEndTool() {}

  void OnToolStateChanged() { ToolStateChanged.Raise(); }
  void OnUIConfigurationChanged() { UIConfigurationChanged.Raise(); }

  // Raises UIConfigurationChanged only when the bubble differs from the one shown.
  void SetInstructionBubble(std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> value);
  void AddToolHint(ModelCore::CommandType commandType, const ToolHint& toolHint, std::int32_t index) {
    AddToolHint(commandType, toolHint, std::vector<std::int32_t>{index});
  }
  // The instructions at the indices, in their order, one a line.
  void AddToolHint(ModelCore::CommandType commandType, const ToolHint& toolHint, std::vector<std::int32_t> indices);

  void SetPrimarySideMenuViewModel(std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> value) {
    _primarySideMenuViewModel = std::move(value);
  }
  void SetSecondarySideMenuViewModel(std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> value) {
    _secondarySideMenuViewModel = std::move(value);
  }
  void SetPrimaryNewSideMenuContent(std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> value) {
    _primaryNewSideMenuContent = std::move(value);
  }
  void SetPrimaryNewSideMenuFooter(std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> value) {
    _primaryNewSideMenuFooter = std::move(value);
  }
  void SetSecondaryNewSideMenuHeader(std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> value) {
    _secondaryNewSideMenuHeader = std::move(value);
  }
  void SetSecondaryNewSideMenuContent(std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> value) {
    _secondaryNewSideMenuContent = std::move(value);
  }
  void SetSecondaryNewSideMenuFooter(std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> value) {
    _secondaryNewSideMenuFooter = std::move(value);
  }

  // Puts up a modal tool's confirm menus as its primary menus, the classic one and the new side
  // menu's; both send their buttons to OnConfirmMenuButtonClicked until the tool ends.
  void ShowConfirmMenus(std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> menu,
                        std::shared_ptr<Overlay::NewSideMenu::ConfirmSideMenuViewModel> sideMenu);
  void ShowConfirmMenus(const ConfirmMenus& menus) { ShowConfirmMenus(menus.Classic(), menus.New()); }
  // The menus stay up, their buttons reach the tool no more.
  void DisconnectConfirmMenus() {
    _confirmMenuClicked.Reset();
    _confirmSideMenuClicked.Reset();
  }
  virtual void OnConfirmMenuButtonClicked(ModelCore::ModalToolActionFlags) {}

  // A handler that calls `method` of this controller while it lives; for the events of longer-lived
  // objects, whose subscriptions the controller keeps.
  template <class T, class... Args>
  std::function<void(Args...)> Handler(void (T::*method)(Args...)) {
    std::weak_ptr<T> weak = std::static_pointer_cast<T>(shared_from_this());
    return [weak, method](Args... args) {
      if (auto self = weak.lock()) ((*self).*method)(args...);
    };
  }

  // The native Done and Cancel, through the handler's tools controller.
  void FinishToolBasedOnModality(ModelCore::ToolModality modality);
  void DismissToolBasedOnModality(ModelCore::ToolModality modality);

  const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const { return _commandStore; }
  std::weak_ptr<ToolControllers::ToolHandler> _toolHandler;

private:
  std::string GetToolHintTitle(ModelCore::CommandType commandType, const ToolHint& toolHint) const;
  // A shown hint follows the pointer kind and the shortcuts; a cleared one stays cleared.
  void UpdateToolHint();

  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  ToolControllers::ToolType _toolType;
  std::shared_ptr<ModelCore::IMTToolController> _toolController;
  ModelCore::ToolModality _modality;
  std::optional<ToolHintData> _toolHintData;
  std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> _instructionBubble;
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> _primarySideMenuViewModel;
  std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> _secondarySideMenuViewModel;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> _primaryNewSideMenuContent;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> _primaryNewSideMenuFooter;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuHeader;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuContent;
  std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> _secondaryNewSideMenuFooter;
  Subscription _handlerHearsState;
  Subscription _confirmMenuClicked;
  Subscription _confirmSideMenuClicked;
  Subscription _shortcutsChanged;
  Subscription _pointerTypeChanged;
  bool _begun = false;
  bool _ended = false;
};

}  // namespace Korvane::ToolControllers
