/*
 * Keeps the state of the drawing overlay and passes property changes on to its bindings. The
 * constructor takes the drawings editor from the editor controller and subscribes to its
 * projection events, which update the stored state from then on. Init and Reset only switch the
 * active flag; the subscription, the sidebar and the menu settings outlive a Reset.
 */
#pragma once

#include <memory>

#include "AppLogic/Overlay/IOverlayBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/SideMenuLabelVisibilityMode.h"

namespace Korvane::Drawings {

// The drawing workspace's overlay. This starting form holds the drawings editor, the properties
// sidebar and the menu switches; its menus, panels and bubbles come with the drawing workspace.
class DrawingsOverlayViewModel : public Korvane::Overlay::IOverlayBase {
public:
  // A null controller is accepted: the editor then stays null, no subscription is made and the
  // projection state keeps its initial value.
  explicit DrawingsOverlayViewModel(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                    std::shared_ptr<Korvane::Overlay::InfoBubble::InfoBubbleViewModel> infoBubbleViewModel = nullptr)
      : _drawingsEditor(editorController ? editorController->GetDrawingsEditor() : nullptr),
        _infoBubbleViewModel(std::move(infoBubbleViewModel)) {
    // The handler captures this, so the subscription must not outlive the object. It only stores
    // the state and announces no property change.
    if (_drawingsEditor)
      _projectionStateChanged = _drawingsEditor->ProjectionStateChanged.Subscribe(
          [this](ModelCore::DrawingProjectionState state) { _projectionState = state; });
  }

  void Reset() override { _isActive = false; }
  void Init() override { _isActive = true; }
  bool IsActive() const { return _isActive; }
  // Undo and redo are reported as unavailable whatever the drawings editor holds.
  bool CanUndo() const override { return false; }
  bool CanRedo() const override { return false; }
  // The editor's bubble queue.
  std::shared_ptr<Korvane::Overlay::InfoBubble::InfoBubbleViewModel> InfoBubbleViewModel() const override {
    return _infoBubbleViewModel;
  }

  std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarVM() const override { return _propertiesSidebarVM; }
  void SetPropertiesSidebarVM(std::shared_ptr<Layout::ISidebarViewModel> value) {
    SetProperty(_propertiesSidebarVM, std::move(value), "PropertiesSidebarVM");
  }

  // Null when there was no controller or it had no drawings editor, so check before use.
  const std::shared_ptr<ModelCore::IMTDrawingsEditor>& DrawingsEditor() const { return _drawingsEditor; }
  // The open drawing's projection as the drawings editor last reported it.
  ModelCore::DrawingProjectionState ProjectionState() const { return _projectionState; }

  ModelCore::SideMenuLabelVisibilityMode SideMenuLabelVisibility() const { return _sideMenuLabelVisibility; }
  void SetSideMenuLabelVisibility(ModelCore::SideMenuLabelVisibilityMode value) {
    SetProperty(_sideMenuLabelVisibility, value, "SideMenuLabelVisibility");
  }
  bool IsNewSideMenuVisible() const { return _isNewSideMenuVisible; }
  void SetIsNewSideMenuVisible(bool value) { SetProperty(_isNewSideMenuVisible, value, "IsNewSideMenuVisible"); }

private:
  std::shared_ptr<ModelCore::IMTDrawingsEditor> _drawingsEditor;
  std::shared_ptr<Korvane::Overlay::InfoBubble::InfoBubbleViewModel> _infoBubbleViewModel;
  std::shared_ptr<Layout::ISidebarViewModel> _propertiesSidebarVM;
  ModelCore::SideMenuLabelVisibilityMode _sideMenuLabelVisibility = ModelCore::SideMenuLabelVisibilityMode::Always;
  bool _isNewSideMenuVisible = false;
  bool _isActive = false;
  // Reads as up to date until the first event arrives.
  ModelCore::DrawingProjectionState _projectionState = ModelCore::DrawingProjectionState::UpToDate;
  // Declared last so that it is destroyed first, while the state its handler writes still exists.
  Subscription _projectionStateChanged;
};

}  // namespace Korvane::Drawings
