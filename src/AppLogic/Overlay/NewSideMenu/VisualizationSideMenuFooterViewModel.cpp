/*
 * Keeps one section of at most one item in step with two flags: isolating and having a selection.
 * Create makes the object and then runs Construct, which builds both items, subscribes to the
 * model editor and asks it for the current values. Events and answers alike store a flag and end
 * in Update, which works out the section from both flags, so either flag may arrive first.
 */
#include "AppLogic/Overlay/NewSideMenu/VisualizationSideMenuFooterViewModel.h"

#include <cstdint>
#include <utility>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using Helper = SideMenuItemDescriptorHelper;

std::shared_ptr<VisualizationSideMenuFooterViewModel> VisualizationSideMenuFooterViewModel::Create(
    const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  // The constructor is private, so std::make_shared cannot reach it. Construct is a separate step
  // because weak_from_this yields an empty pointer until a shared_ptr owns the object.
  std::shared_ptr<VisualizationSideMenuFooterViewModel> footer(new VisualizationSideMenuFooterViewModel(std::move(modelEditor)));
  footer->Construct(commandStore);
  return footer;
}

void VisualizationSideMenuFooterViewModel::Construct(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore) {
  // Both items carry the same label; the secondary text, off or on, and the command tell them
  // apart.
  auto isolationItem = [&](CommandType type, const char* switchKey) {
    auto item = Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(commandStore, type), "Overlay.MenuFooter.Isolate");
    item->SetSecondaryText(ModelCore::Localization::LocalizedString(switchKey));
    return item;
  };
  _enterIsolationMenuItem = isolationItem(CommandType::CommandType_IsolateSelection, "Tools.Switch.off");
  _exitIsolationMenuItem = isolationItem(CommandType::CommandType_ExitIsolation, "Tools.Switch.on");
  _exitIsolationMenuItem->SetIsToggled(true);

  if (_modelEditor) {
    // The footer holds the editor, so a strong capture kept by the editor's events would tie the
    // two in a cycle.
    const std::weak_ptr<VisualizationSideMenuFooterViewModel> weak = weak_from_this();
    _isolationChanged = _modelEditor->IsolationChanged.Subscribe([weak](const auto& isolatedItems, const auto&) {
      if (auto self = weak.lock()) self->OnIsIsolatingChanged(!isolatedItems.empty());
    });
    _hasSelectionChanged = _modelEditor->HasSelectionChanged.Subscribe([weak](bool hasSelection, bool, bool) {
      if (auto self = weak.lock()) self->OnHasSelectionChanged(hasSelection);
    });
    // The current values are asked for after subscribing, so a change between the two steps is not
    // missed.
    _modelEditor->GetIsIsolating([weak](bool isIsolating) {
      if (auto self = weak.lock()) self->OnIsIsolatingChanged(isIsolating);
    });
    _modelEditor->GetHasSelection([weak](bool hasSelection) {
      if (auto self = weak.lock()) self->OnHasSelectionChanged(hasSelection);
    });
  }
  Update();
}

void VisualizationSideMenuFooterViewModel::Dispose() {
  _isolationChanged.Reset();
  _hasSelectionChanged.Reset();
}

void VisualizationSideMenuFooterViewModel::OnIsIsolatingChanged(bool isIsolating) {
  _isIsolating = isIsolating;
  Update();
}

void VisualizationSideMenuFooterViewModel::OnHasSelectionChanged(bool hasSelection) {
  _hasSelection = hasSelection;
  Update();
}

// Isolation wins over selection: with both flags true only the exit item shows.
void VisualizationSideMenuFooterViewModel::Update() {
  auto& items = *_sectionDescriptor->Items();
  auto remove = [&](const std::shared_ptr<SideMenuItemDescriptor>& item) {
    std::uint32_t index = 0;
    if (items.IndexOf(item, index)) items.RemoveAt(index);
  };
  auto show = [&](const std::shared_ptr<SideMenuItemDescriptor>& item) {
    // Update runs on every report, changed or not, so the check keeps an item from being added
    // twice.
    if (!items.Contains(item)) items.Append(item);
  };
  if (_isIsolating) {
    remove(_enterIsolationMenuItem);
    show(_exitIsolationMenuItem);
  } else if (_hasSelection) {
    remove(_exitIsolationMenuItem);
    show(_enterIsolationMenuItem);
  } else {
    remove(_enterIsolationMenuItem);
    remove(_exitIsolationMenuItem);
  }
  // The section is matched to its items only here, after the swap. Going from enter to exit takes
  // the item count from 1 to 0 and back to 1, yet the section stays in the group throughout.
  if (items.Size() == 0 && Sections().Size() != 0) {
    std::uint32_t index = 0;
    if (Sections().IndexOf(_sectionDescriptor, index)) Sections().RemoveAt(index);
  } else if (items.Size() != 0 && Sections().Size() == 0) {
    Sections().Append(_sectionDescriptor);
  }
}

}  // namespace Korvane::Overlay::NewSideMenu
