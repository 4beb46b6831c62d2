/*
 * Presents sketching as a side menu section whose items stay in step with the editor. Change
 * handlers take in the plane name, selection, pointer kind, tool and pen, and the update functions
 * judge an item by the current pen and the main and sub command. Taps on offset and pattern modes
 * have handlers of their own, which get the mode together with its command. The section and its
 * items are shared pointers held as members, so the update functions can reach items that were
 * built earlier.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTSketchPenHandler.h"
#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTCommandContext.h"
#include "ModelCore/MultiOptionSketchPenType.h"
#include "ModelCore/SketchPen.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's content while sketching: search, exit, the sketch tools and pens, trim and
// delete. It follows the running tool, the sketch pen, the pointer kind and the selection, and
// marks the item of what runs. Use Create: the tool behaviours hold the content weakly.
class SketchSideMenuContentViewModel : public SideMenuSectionGroupViewModel,
                                       public std::enable_shared_from_this<SketchSideMenuContentViewModel> {
public:
  using Item = std::shared_ptr<SideMenuItemDescriptor>;

  // The constructor is private, so outside code gets an instance only here, already owned by a
  // shared_ptr. Without such an owner weak_from_this gives an empty pointer, and behaviours
  // holding the content through it would find nothing.
  static std::shared_ptr<SketchSideMenuContentViewModel> Create(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                                std::shared_ptr<IOverlayToolHandler> toolHandler,
                                                                std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);

  bool IsDeleteConstraintsEnabled() const { return _isDeleteConstraintsEnabled; }
  void SetIsDeleteConstraintsEnabled(bool value);
  void Dispose();

  // The sketch pattern and offset commands of those tools' recent modes.
  static ModelCore::CommandType RecentPatternCommandType();
  static ModelCore::CommandType RecentOffsetCommandType();
  // The mode's text of an offset or sketch pattern mode command; none for any other.
  static std::optional<std::string> GetSecondaryTextFor(std::optional<ModelCore::CommandType> command);
  // The pen's name for the pointer used last.
  static std::string GetSecondaryTextFor(ModelCore::SketchPen pen);
  // Both the command and the result can be empty, so check the result before using it.
  std::optional<Foundation::ThemedImageConfiguration> GetImageConfigurationFor(
      std::optional<ModelCore::CommandType> command) const;

  // This and the item accessors below return references to members, valid only while the view
  // model lives. Copy the shared_ptr to keep an item longer.
  const std::shared_ptr<SideMenuSectionDescriptor>& SketchingSection() const { return _sketchingSection; }
  const Item& ExitSketchingItem() const { return _exitSketchingItem; }
  const Item& MouseLineItem() const { return _mouseLineItem; }
  const Item& MouseArcItem() const { return _mouseArcItem; }
  const Item& PencilCurveItem() const { return _pencilCurveItem; }
  const Item& RectangleItem() const { return _rectangleItem; }
  const Item& RectangleThreePointItem() const { return _rectangleThreePointItem; }
  const Item& CircleItem() const { return _circleItem; }
  const Item& EllipseItem() const { return _ellipseItem; }
  const Item& OffsetItem() const { return _offsetItem; }
  const Item& PatternItem() const { return _patternItem; }
  const Item& TrimItem() const { return _trimItem; }
  const Item& DeleteItem() const { return _deleteItem; }

private:
  SketchSideMenuContentViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                 std::shared_ptr<IOverlayToolHandler> toolHandler,
                                 std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  // Kept apart from the constructor because weak_from_this is still empty while that runs.
  // Anything that captures the content weakly has to be built in this later step.
  void Construct();

  Item ToolWithSubtypes(ModelCore::CommandType command, std::optional<ModelCore::CommandType> shortcut = std::nullopt);
  Item ToolWithoutSubtypes(ModelCore::CommandType command, std::optional<ModelCore::CommandType> shortcut = std::nullopt);
  Item PenItem(ModelCore::SketchPen pen);
  // Takes and returns an item, so it can wrap another factory call, as in Subtype(PenItem(pen)).
  Item Subtype(Item item);
  Item OffsetModeItem(ModelCore::OffsetToolMode mode, const char* labelKey);
  Item PatternModeItem(ModelCore::PatternMode mode, const char* labelKey);

  void OnActiveSketchPlaneNameChanged(const std::string& name);
  void OnHasSelectionChanged(bool hasSelection);
  void OnPointerTypeChanged(ModelCore::InputType inputType);
  void OnToolChanged();
  void OnSketchPenChanged(std::optional<ModelCore::SketchPen> pen);
  void UpdateItems();
  // The pen and commands come in as arguments, so one pass over the items can judge them all by
  // the same values.
  void UpdateItem(const Item& item, std::optional<ModelCore::SketchPen> currentPen,
                  std::optional<ModelCore::CommandType> mainCommand, std::optional<ModelCore::CommandType> subCommand);
  void UpdateRecent(const Item& item, ModelCore::CommandType command);
  void UpdateRecent(const Item& item, ModelCore::MultiOptionSketchPenType penType);
  static void UpdateSecondaryText(const Item& item, std::optional<ModelCore::SketchPen> currentPen,
                                  std::optional<ModelCore::CommandType> subCommand);
  static void UpdateSubItem(const Item& item, std::optional<ModelCore::CommandType> subCommand);
  void DropPenOrDismissTool();
  // The types do not tie the mode to the command, so a mismatched pair would still compile.
  void OnOffsetModeTapped(ModelCore::OffsetToolMode mode, ModelCore::CommandType command);
  void OnPatternModeTapped(ModelCore::PatternMode mode, ModelCore::CommandType command);
  void Perform(ModelCore::CommandType command);

  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  // Held weakly, unlike the command store and the editor: the menu does not keep the handler
  // alive, so lock it and check the result before each use.
  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTSketchStateHandler> _sketchStateHandler;
  std::shared_ptr<ModelCore::IMTSketchPenHandler> _sketchPenHandler;
  ModelCore::MTCommandContext _commandContext;
  std::shared_ptr<SideMenuSectionDescriptor> _sketchingSection;
  Item _trimItem, _mouseLineItem, _mouseArcItem, _pencilCurveItem, _rectangleThreePointItem, _deleteItem, _offsetItem,
      _patternItem, _exitSketchingItem, _ellipseItem;
  // The spline and polygon items have no public accessor, unlike the other items.
  Item _splineItem, _rectangleItem, _circleItem, _polygonItem;
  bool _isDeleteConstraintsEnabled = false;

  // Members are destroyed in reverse order of declaration, so these go first, while the items and
  // model objects that handlers work with still exist. Keep them last.
  Subscription _toolChanged, _pointerTypeChanged, _hasSelectionChanged, _planeNameChanged, _penChanged;
};

}  // namespace Korvane::Overlay::NewSideMenu
