/*
 * Builds the footer's items and keeps them in step with the model editor and the tool handler.
 * Construct makes the items, subscribes to both sources, then asks the editor for its current
 * state. Isolation, selection and tool changes funnel into UpdateItems, which decides whether an
 * isolation item stands in the section, while section view and measurement changes touch their own
 * item directly.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuFooterViewModel.h"

#include <utility>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using Helper = SideMenuItemDescriptorHelper;

namespace {
std::string Localized(const char* key) { return ModelCore::Localization::LocalizedString(key); }
}  // namespace

std::shared_ptr<ModelSpaceSideMenuFooterViewModel> ModelSpaceSideMenuFooterViewModel::Create(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
    std::weak_ptr<IOverlayToolHandler> toolHandler) {
  // The constructor is private, so make_shared can't reach it. Construct runs only once the
  // shared_ptr owns the footer, because weak_from_this gives an empty pointer before that and each
  // callback would then do nothing.
  std::shared_ptr<ModelSpaceSideMenuFooterViewModel> footer(
      new ModelSpaceSideMenuFooterViewModel(std::move(modelEditor), std::move(toolHandler)));
  footer->Construct(commandStore);
  return footer;
}

ModelSpaceSideMenuFooterViewModel::ModelSpaceSideMenuFooterViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                                                     std::weak_ptr<IOverlayToolHandler> toolHandler)
    : _modelEditor(std::move(modelEditor)), _toolHandler(std::move(toolHandler)) {}

void ModelSpaceSideMenuFooterViewModel::Construct(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore) {
  auto command = [&](CommandType type, const char* labelKey) {
    return Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(commandStore, type), labelKey);
  };
  _sectionViewItem = command(CommandType::CommandType_ToggleSectionView, "Overlay.MenuFooter.SectionView.Win");
  _sectionViewItem->SetSecondaryText(Localized("Tools.Switch.off"));
  _enterIsolationItem = command(CommandType::CommandType_IsolateSelection, "Overlay.MenuFooter.Isolate");
  _enterIsolationItem->SetSecondaryText(Localized("Tools.Switch.off"));
  // Entering and leaving isolation are two items with the same label but different commands.
  // Swapping them changes what a tap does, so each one's on or off text can stay fixed.
  _exitIsolationItem = command(CommandType::CommandType_ExitIsolation, "Overlay.MenuFooter.Isolate");
  _exitIsolationItem->SetSecondaryText(Localized("Tools.Switch.on"));
  _exitIsolationItem->SetIsToggled(true);
  _measureItem = command(CommandType::CommandType_ToggleMeasurements, "Overlay.MenuFooter.Measure");
  _section->Items()->Append(_sectionViewItem);
  _section->Items()->Append(_measureItem);

  // The callbacks capture a weak pointer, so neither a subscription nor an unanswered question
  // keeps the footer alive, and one that arrives after its end does nothing.
  const std::weak_ptr<ModelSpaceSideMenuFooterViewModel> weak = weak_from_this();
  if (_modelEditor) {
    // A non-empty set of isolated items counts as isolating; an empty one means isolation has
    // ended.
    _isolationChanged = _modelEditor->IsolationChanged.Subscribe([weak](const auto& isolatedItems, const auto&) {
      if (auto self = weak.lock()) self->OnIsolationChanged(!isolatedItems.empty());
    });
    _hasSelectionChanged = _modelEditor->HasSelectionChanged.Subscribe([weak](bool has, bool bodyParts, bool annotations) {
      if (auto self = weak.lock()) self->OnModelEditorHasSelectionChanged(has, bodyParts, annotations);
    });
    _isSectionViewEnabledChanged = _modelEditor->IsSectionViewEnabledChanged.Subscribe([weak](bool isEnabled) {
      if (auto self = weak.lock()) self->OnModelEditorIsSectionViewEnabledChanged(isEnabled);
    });
    _measurementPanelStateChanged = _modelEditor->MeasurementPanelStateChanged.Subscribe([weak](ModelCore::MeasurementState state) {
      if (auto self = weak.lock()) self->OnModelEditorMeasurementPanelStateChanged(state);
    });
  }
  if (auto tools = _toolHandler.lock())
    _toolChanged = tools->ToolChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnToolChanged();
    });
  if (_modelEditor) {
    // Subscribing tells only of later changes, so the present state is asked for here. The answers
    // come through callbacks, and until an answer or event arrives _isIsolating and _hasSelection
    // keep their initial false.
    _modelEditor->GetIsIsolating([weak](bool isIsolating) {
      if (auto self = weak.lock()) self->OnIsIsolatingChanged(isIsolating);
    });
    _modelEditor->GetHasSelection([weak](bool hasSelection) {
      if (auto self = weak.lock()) self->OnHasSelectionChanged(hasSelection);
    });
    _modelEditor->GetMeasurementState([weak](ModelCore::MeasurementState state) {
      if (auto self = weak.lock()) self->OnModelEditorMeasurementPanelStateChanged(state);
    });
  }
  UpdateItems();
  Sections().Append(_section);
}

void ModelSpaceSideMenuFooterViewModel::Dispose() {
  _isolationChanged.Reset();
  _hasSelectionChanged.Reset();
  _isSectionViewEnabledChanged.Reset();
  _measurementPanelStateChanged.Reset();
  _toolChanged.Reset();
}

void ModelSpaceSideMenuFooterViewModel::OnToolChanged() { UpdateItems(); }

void ModelSpaceSideMenuFooterViewModel::OnIsolationChanged(bool isIsolating) {
  _isIsolating = isIsolating;
  UpdateItems();
}

void ModelSpaceSideMenuFooterViewModel::OnIsIsolatingChanged(bool isIsolating) {
  _isIsolating = isIsolating;
  UpdateItems();
}

void ModelSpaceSideMenuFooterViewModel::OnModelEditorHasSelectionChanged(bool hasSelection, bool, bool) {
  // Only whether something is selected matters here; the two other flags are dropped.
  OnHasSelectionChanged(hasSelection);
}

void ModelSpaceSideMenuFooterViewModel::OnHasSelectionChanged(bool hasSelection) {
  _hasSelection = hasSelection;
  UpdateItems();
}

void ModelSpaceSideMenuFooterViewModel::OnModelEditorIsSectionViewEnabledChanged(bool isEnabled) {
  _sectionViewItem->SetIsToggled(isEnabled);
  _sectionViewItem->SetSecondaryText(Localized(isEnabled ? "Tools.Switch.on" : "Tools.Switch.off"));
}

void ModelSpaceSideMenuFooterViewModel::OnModelEditorMeasurementPanelStateChanged(ModelCore::MeasurementState state) {
  // Any state other than Panel shows the item untoggled.
  _measureItem->SetIsToggled(state == ModelCore::MeasurementState::Panel);
}

// An isolation item shows only while the default tool is the main tool.
void ModelSpaceSideMenuFooterViewModel::UpdateItems() {
  auto tools = _toolHandler.lock();
  // An expired tool handler counts as not default, which hides both isolation items.
  const bool isDefault = tools && tools->MainToolKind() == MainToolKind::Default;
  // Isolating is tested first, so with both flags true the exit item wins. The other item is
  // removed before the insertion, so the section never holds both: [section view, measure] becomes
  // [exit, section view, measure].
  if (isDefault && _isIsolating) {
    Remove(_enterIsolationItem);
    InsertUnlessShown(_exitIsolationItem);
  } else if (isDefault && _hasSelection) {
    Remove(_exitIsolationItem);
    InsertUnlessShown(_enterIsolationItem);
  } else {
    Remove(_enterIsolationItem);
    Remove(_exitIsolationItem);
  }
}

void ModelSpaceSideMenuFooterViewModel::Remove(const std::shared_ptr<SideMenuItemDescriptor>& item) {
  std::uint32_t index = 0;
  // An item that isn't in the section is left alone, so UpdateItems may call this without tracking
  // what is shown.
  if (_section->Items()->IndexOf(item, index)) _section->Items()->RemoveAt(index);
}

void ModelSpaceSideMenuFooterViewModel::InsertUnlessShown(const std::shared_ptr<SideMenuItemDescriptor>& item) {
  // The check keeps repeated updates from adding the same item twice, for instance when the
  // selection changes while Isolate already shows.
  if (!_section->Items()->Contains(item)) _section->Items()->InsertAt(kIsolationInsertionIndex, item);
}

}  // namespace Korvane::Overlay::NewSideMenu
