/*
 * Declares a footer that shows section view, measurement and isolation commands and follows state
 * pushed by the model editor and the tool handler. Create builds the object and then runs
 * Construct, which fills the items and subscriptions. The flags _hasSelection and _isIsolating
 * hold what the handlers last heard, and UpdateItems combines them with the main tool, which it
 * reads from the tool handler each time and doesn't cache.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/MeasurementState.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's footer in the modelling space: section view and measurements, each showing
// its state, and above them, while the default tool is the main tool, Isolate when something is
// picked or the toggled exit item while isolating. Use Create; Dispose drops every subscription.
class ModelSpaceSideMenuFooterViewModel : public SideMenuSectionGroupViewModel,
                                          public std::enable_shared_from_this<ModelSpaceSideMenuFooterViewModel> {
public:
  // Index 0 puts the isolation item ahead of section view and measure, which are appended once and
  // stay in that order.
  static constexpr std::uint32_t kIsolationInsertionIndex = 0;

  static std::shared_ptr<ModelSpaceSideMenuFooterViewModel> Create(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                                   std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                                                   std::weak_ptr<IOverlayToolHandler> toolHandler);

  // Can be called repeatedly: it derives the isolation item from the current state and leaves the
  // section unchanged when the right one already shows.
  void UpdateItems();
  void Dispose();

  const std::shared_ptr<SideMenuItemDescriptor>& SectionViewItem() const { return _sectionViewItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& MeasureItem() const { return _measureItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& EnterIsolationItem() const { return _enterIsolationItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& ExitIsolationItem() const { return _exitIsolationItem; }

private:
  ModelSpaceSideMenuFooterViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                    std::weak_ptr<IOverlayToolHandler> toolHandler);
  void Construct(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore);

  void OnToolChanged();
  // Receives the editor's change event, while OnIsIsolatingChanged takes the answer to the
  // question asked once at construction. Both set _isIsolating.
  void OnIsolationChanged(bool isIsolating);
  void OnIsIsolatingChanged(bool isIsolating);
  void OnModelEditorHasSelectionChanged(bool hasSelection, bool hasBodyPartSelectionChanged,
                                        bool hasAnnotationSelectionChanged);
  void OnHasSelectionChanged(bool hasSelection);
  void OnModelEditorIsSectionViewEnabledChanged(bool isEnabled);
  void OnModelEditorMeasurementPanelStateChanged(ModelCore::MeasurementState state);
  void Remove(const std::shared_ptr<SideMenuItemDescriptor>& item);
  void InsertUnlessShown(const std::shared_ptr<SideMenuItemDescriptor>& item);

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  // Held weakly, so the footer doesn't keep the tool handler alive; it is locked anew at each use.
  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<SideMenuItemDescriptor> _measureItem;
  std::shared_ptr<SideMenuItemDescriptor> _sectionViewItem;
  std::shared_ptr<SideMenuSectionDescriptor> _section = std::make_shared<SideMenuSectionDescriptor>();
  // Both isolation items exist from construction on, whether shown or not; being in _section is
  // what shows them.
  std::shared_ptr<SideMenuItemDescriptor> _enterIsolationItem;
  std::shared_ptr<SideMenuItemDescriptor> _exitIsolationItem;
  bool _hasSelection = false;
  bool _isIsolating = false;

  Subscription _isolationChanged;
  Subscription _hasSelectionChanged;
  Subscription _isSectionViewEnabledChanged;
  Subscription _measurementPanelStateChanged;
  Subscription _toolChanged;
};

}  // namespace Korvane::Overlay::NewSideMenu
