/*
 * Builds the two header items and keeps them matched to the main tool, the items sidebar and the
 * floating panels. Construct creates the items, subscribes to the tool handler, the page and the
 * panel manager, then runs the update methods to set the first state. The sidebar is followed in
 * two stages: the page reports that its sidebar was replaced, and the sidebar reports that its
 * open state changed. The switcher's enabled state arrives through a callback from the command
 * store, asked again after tool and panel changes.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuHeaderViewModel.h"

#include <utility>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::CommandType;
using Helper = SideMenuItemDescriptorHelper;

std::shared_ptr<ModelSpaceSideMenuHeaderViewModel> ModelSpaceSideMenuHeaderViewModel::Create(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<IOverlayEditorPage> editorPageVM,
    std::weak_ptr<NonModals::ICommandSearchAwareNonModalManager> nonModalManager,
    std::weak_ptr<IOverlayToolHandler> toolHandler) {
  // Construct needs weak_from_this, which works only after a shared_ptr owns the header, hence the
  // separate step after the private constructor.
  std::shared_ptr<ModelSpaceSideMenuHeaderViewModel> header(new ModelSpaceSideMenuHeaderViewModel(
      std::move(commandStore), std::move(editorPageVM), std::move(nonModalManager), std::move(toolHandler)));
  header->Construct();
  return header;
}

ModelSpaceSideMenuHeaderViewModel::ModelSpaceSideMenuHeaderViewModel(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<IOverlayEditorPage> editorPageVM,
    std::weak_ptr<NonModals::ICommandSearchAwareNonModalManager> nonModalManager,
    std::weak_ptr<IOverlayToolHandler> toolHandler)
    : _commandStore(std::move(commandStore)),
      _editorPageVM(std::move(editorPageVM)),
      _nonModalManager(std::move(nonModalManager)),
      _toolHandler(std::move(toolHandler)) {}

void ModelSpaceSideMenuHeaderViewModel::Construct() {
  const std::weak_ptr<ModelSpaceSideMenuHeaderViewModel> weak = weak_from_this();
  if (auto tools = _toolHandler.lock())
    _toolChanged = tools->ToolChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnToolHandlerToolChanged();
    });

  _toggleProjectSidebarMenuItem =
      Helper::CreateSideMenuItemDescriptorWithoutShortcut(_commandStore, CommandType::CommandType_ToggleProjectSidebar);
  _toggleProjectSidebarMenuItem->SetAutomationID(Foundation::UIAutomationTestId::MainMenu_Header_ToggleProjectSidebarButton);
  _toggleItemsSidebarMenuItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ToggleItemsMenu);
  auto section = std::make_shared<SideMenuSectionDescriptor>();
  section->Items()->Append(_toggleProjectSidebarMenuItem);
  section->Items()->Append(_toggleItemsSidebarMenuItem);
  Sections().Append(section);

  auto page = _editorPageVM.lock();
  // Both the page and its event may be absent; the header then shows its items without following
  // page changes.
  if (auto* changed = page ? page->PagePropertyChanged() : nullptr)
    _editorPageVMPropertyChanged = changed->Subscribe([weak](const std::string& name) {
      if (auto self = weak.lock()) self->OnEditorPageVMPropertyChanged(name);
    });
  if (auto panels = _nonModalManager.lock())
    _nonModalManagerChanged = panels->Changed().Subscribe([weak](auto&, const auto&) {
      if (auto self = weak.lock()) self->OnNonModalManagerChanged();
    });
  // These calls dereference the items, so they must come after both items are made. Events report
  // only later changes, so the starting state is set here.
  OnToolHandlerToolChanged();
  UpdateItemSidebarVM(page ? page->ItemsSidebarVM() : nullptr);
  UpdateTogglePropertiesSidebarMenuItemState();
}

void ModelSpaceSideMenuHeaderViewModel::Dispose() {
  _toolChanged.Reset();
  _editorPageVMPropertyChanged.Reset();
  _nonModalManagerChanged.Reset();
  _itemsSidebarVMPropertyChanged.Reset();
  // Dropping the sidebar pointer as well ends the header's share in its ownership.
  _itemsSidebarVM = nullptr;
}

void ModelSpaceSideMenuHeaderViewModel::OnToolHandlerToolChanged() {
  auto tools = _toolHandler.lock();
  // A missing tool handler, like every main tool other than Visualization, gives the modelling
  // label and image.
  const bool visualization = tools && tools->MainToolKind() == MainToolKind::Visualization;
  auto& item = *_toggleProjectSidebarMenuItem;
  if (visualization) {
    item.SetLabel(ModelCore::Localization::LocalizedString("Overlay.MenuHeader.SpaceSwitcher.Visualization"));
    item.SetImageConfiguration(
        ThemedImageConfiguration("SideMenus/NewSideMenu/new_mainMenu_visualization", EnumImageType::DarkLight));
  } else {
    item.SetLabel(ModelCore::Localization::LocalizedString("Overlay.MenuHeader.SpaceSwitcher.Modeling"));
    item.SetImageConfiguration(ThemedImageConfiguration("new_mainMenu_modeling", EnumImageType::DarkLight));
  }
  UpdateTogglePropertiesSidebarMenuItemState();
}

void ModelSpaceSideMenuHeaderViewModel::OnEditorPageVMPropertyChanged(const std::string& propertyName) {
  // The page reports its property changes through one event, told apart by name; only a replaced
  // sidebar matters here.
  if (propertyName != "ItemsSidebarVM") return;
  auto page = _editorPageVM.lock();
  UpdateItemSidebarVM(page ? page->ItemsSidebarVM() : nullptr);
}

void ModelSpaceSideMenuHeaderViewModel::OnNonModalManagerChanged() { UpdateTogglePropertiesSidebarMenuItemState(); }

void ModelSpaceSideMenuHeaderViewModel::OnItemsSidebarVMPropertyChanged(const std::string& propertyName) {
  if (propertyName == "IsOpen") UpdateToggleItemsSidebarMenuItemState();
}

void ModelSpaceSideMenuHeaderViewModel::UpdateItemSidebarVM(std::shared_ptr<Layout::ISidebarViewModel> itemsSidebarVM) {
  // The old subscription goes first, so a replaced sidebar can no longer change the toggle. The
  // new sidebar may already be open, which is why the toggle is refreshed at the end and not left
  // to the next event.
  _itemsSidebarVMPropertyChanged.Reset();
  _itemsSidebarVM = std::move(itemsSidebarVM);
  if (_itemsSidebarVM) {
    const std::weak_ptr<ModelSpaceSideMenuHeaderViewModel> weak = weak_from_this();
    _itemsSidebarVMPropertyChanged = _itemsSidebarVM->PropertyChanged.Subscribe([weak](const std::string& name) {
      if (auto self = weak.lock()) self->OnItemsSidebarVMPropertyChanged(name);
    });
  }
  UpdateToggleItemsSidebarMenuItemState();
}

void ModelSpaceSideMenuHeaderViewModel::UpdateToggleItemsSidebarMenuItemState() {
  if (_itemsSidebarVM) _toggleItemsSidebarMenuItem->SetIsToggled(_itemsSidebarVM->IsOpen());
}

// The switcher's enabled state: the store's answer, unless a floating panel blocks command search
// when it arrives.
void ModelSpaceSideMenuHeaderViewModel::UpdateTogglePropertiesSidebarMenuItemState() {
  // The command is read back from the item's tag, so the question put to the store matches what
  // the item carries. Without a store, a tag or a CommandType in it, the enabled state stays as it
  // is.
  const auto& tag = _toggleProjectSidebarMenuItem->Tag();
  const auto command = tag ? tag->As<CommandType>() : std::nullopt;
  if (!_commandStore || !command) return;
  const std::weak_ptr<ModelSpaceSideMenuHeaderViewModel> weak = weak_from_this();
  _commandStore->CanPerform(*command, [weak](bool canPerform) {
    auto self = weak.lock();
    if (!self) return;
    auto panels = self->_nonModalManager.lock();
    // A store answer of true with a blocking panel gives false; with no panel manager left, the
    // store's answer alone decides.
    self->_toggleProjectSidebarMenuItem->SetIsEnabled(canPerform && !(panels && panels->ShouldBlockCommandSearch()));
  });
}

}  // namespace Korvane::Overlay::NewSideMenu
