/*
 * Fixes the reported names, fields and value labels of the item, isolation and deselection events
 * as compile-time constants. Each struct in Schema carries its kSchema and is turned into an event
 * type by the alias of the same name below, which ItemsEventTypes then lists; a new event needs
 * all three entries. Item kinds and menu origins are shared label arrays, while labels used by one
 * event are written in its schema. In both cases the labels follow the enumerators' order, so a
 * value added to one side must take the same place on the other.
 */
#pragma once

#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of the model tree (selection, renaming, deletion, visibility, opacity, folders, drag and
// drop, type filter, zoom-to, isolation), of clearing the selection and of closing the items panel.

namespace Korvane::Analytics {
namespace Schema {

// The item kinds shared by the model-tree events; "mixed" is an action on items of several kinds.
enum class ItemKind { Body, PlaneOrAxis, Folder, Image, Mixed, Sketch };
// Matched to ItemKind by position: Body is 0 and "body", Sketch is 5 and "sketch". Several events
// read this array, so one reordering here would change the labels of them all.
inline constexpr const char* kItemKinds[] = {"body", "plane_or_axis", "folder", "image", "mixed", "sketch"};
// Serves the FromWhere enums of ItemsDeleted, ItemsRenamed and ItemsZoomedTo. Those are three
// separate types with the same order, so a new menu has to be added to each of them and here.
inline constexpr const char* kItemMenus[] = {"longtap_menu", "ellipsis_menu", "swipe_menu"};

struct ItemsClosed {
  enum class DisplayMode { Docked, Popover };
  static constexpr EventSchema kSchema{"items_closed", Enum<DisplayMode>("display_mode", {"docked", "popover"})};
};
// One event covers the whole deletion and gives no count; items of several kinds go out as Mixed.
struct ItemsDeleted {
  enum class FromWhere { LongtapMenu, EllipsisMenu, SwipeMenu };
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_deleted",
      Enum<FromWhere>("from_where", kItemMenus), Enum<ItemType>("item_type", kItemKinds)};
};
// Besides the kind, this event gives the number of items moved. new_folder_created is a separate
// flag, so it can accompany any of the four destinations.
struct ItemsDragged {
  enum class Destination { CurrentFolder, DifferentFolder, ParentFolder, Subfolder };
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_dragged",
      Enum<Destination>("destination", {"current_folder", "different_folder", "parent_folder", "subfolder"}),
      Enum<ItemType>("item_type", kItemKinds),
      Boolean("new_folder_created"),
      Integer("number_of_items")};
};
struct ItemsFolderCreated {
  // Cannot use kItemMenus: LongtapMenu is 1 here and 0 there, and the other two origins are not
  // menus of that list.
  enum class FromWhere { Button, LongtapMenu, DragAndDrop };
  static constexpr EventSchema kSchema{"items_folder_created",
      Enum<FromWhere>("from_where", {"button", "longtap_menu", "drag_and_drop"})};
};
// The opacity is a plain Double, and the schema states no range for it; whoever raises the event
// settles the scale.
struct ItemsOpacityChanged {
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_opacity_changed",
      Enum<ItemType>("item_type", kItemKinds), Double("opacity")};
};
struct ItemsRenamed {
  enum class FromWhere { LongtapMenu, EllipsisMenu, SwipeMenu };
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_renamed",
      Enum<FromWhere>("from_where", kItemMenus), Enum<ItemType>("item_type", kItemKinds)};
};
struct ItemsSelectedInItems {
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_selected_in_items", Enum<ItemType>("item_type", kItemKinds)};
};
// The filter has values of its own rather than ItemKind: it adds All, has plural labels, and has
// no entry for folders or mixed selections.
struct ItemsTypeFilterChanged {
  enum class FilterTo { All, Bodies, PlanesAndAxes, Images, Sketches };
  static constexpr EventSchema kSchema{"items_type_filter_changed",
      Enum<FilterTo>("filter_to", {"all", "bodies", "planes_and_axes", "images", "sketches"})};
};
struct ItemsVisibilityToggled {
  // Names the state after the toggle, so hiding an item is reported as "hidden".
  enum class ChangeTo { Hidden, Visible };
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_visibility_toggled",
      Enum<ChangeTo>("change_to", {"hidden", "visible"}), Enum<ItemType>("item_type", kItemKinds)};
};
struct ItemsZoomedTo {
  enum class FromWhere { LongtapMenu, EllipsisMenu, SwipeMenu };
  using ItemType = ItemKind;
  static constexpr EventSchema kSchema{"items_zoomed_to",
      Enum<FromWhere>("from_where", kItemMenus), Enum<ItemType>("item_type", kItemKinds)};
};
struct EnterIsolation {
  // ExitIsolation has its own Trigger type. The two agree up to KeyboardShortcut at 4 and differ
  // from there on, so a trigger has to be translated by name.
  enum class Trigger {
    ItemContextMenu, ThreeDotMenu, Toolbar, CommandSearch, KeyboardShortcut, UndoRedo, ModeIsland, ContextMenu };
  // The total is a field of its own and is not added up from the other counts here; the caller
  // supplies each number.
  static constexpr EventSchema kSchema{"enter_isolation",
      Integer("body_count"),
      Integer("cg_count"),
      Integer("folder_count"),
      Integer("image_count"),
      Integer("sketch_count"),
      Integer("total_item_count"),
      Enum<Trigger>("trigger", {"item_context_menu", "three_dot_menu", "toolbar", "command_search",
          "keyboard_shortcut", "undo_redo", "mode_island", "context_menu"})};
};
struct ExitIsolation {
  // Unlike EnterIsolation's, this one has CloseBubble in sixth place.
  enum class Trigger {
    ItemContextMenu, ThreeDotMenu, Toolbar, CommandSearch, KeyboardShortcut, CloseBubble, UndoRedo, ModeIsland,
    ContextMenu };
  // Position 5 is "close_bubble" here but "undo_redo" in EnterIsolation, which is why the labels
  // are written out twice instead of shared.
  static constexpr EventSchema kSchema{"exit_isolation",
      Enum<Trigger>("trigger", {"item_context_menu", "three_dot_menu", "toolbar", "command_search",
          "keyboard_shortcut", "close_bubble", "undo_redo", "mode_island", "context_menu"})};
};
// Only the origin is reported, not what had been selected.
struct DeselectedAll {
  enum class FromWhere { CanvasGrid, ItemsPanel, SearchCommand, VisualizationMenu };
  static constexpr EventSchema kSchema{"deselected_all",
      Enum<FromWhere>("from_where", {"canvas_grid", "items_panel", "search_command", "visualization_menu"})};
};
// An event separate from DeselectedAll, with no field for the origin.
struct ToolsSBIDeselectedAll {
  static constexpr EventSchema kSchema{"tools_sbi_deselected_all"};
};

}  // namespace Schema

using ItemsClosed = EventType<Schema::ItemsClosed>;
using ItemsDeleted = EventType<Schema::ItemsDeleted>;
using ItemsDragged = EventType<Schema::ItemsDragged>;
using ItemsFolderCreated = EventType<Schema::ItemsFolderCreated>;
using ItemsOpacityChanged = EventType<Schema::ItemsOpacityChanged>;
using ItemsRenamed = EventType<Schema::ItemsRenamed>;
using ItemsSelectedInItems = EventType<Schema::ItemsSelectedInItems>;
using ItemsTypeFilterChanged = EventType<Schema::ItemsTypeFilterChanged>;
using ItemsVisibilityToggled = EventType<Schema::ItemsVisibilityToggled>;
using ItemsZoomedTo = EventType<Schema::ItemsZoomedTo>;
using EnterIsolation = EventType<Schema::EnterIsolation>;
using ExitIsolation = EventType<Schema::ExitIsolation>;
using DeselectedAll = EventType<Schema::DeselectedAll>;
using ToolsSBIDeselectedAll = EventType<Schema::ToolsSBIDeselectedAll>;

using ItemsEventTypes = EventList<ItemsClosed, ItemsDeleted, ItemsDragged, ItemsFolderCreated, ItemsOpacityChanged,
    ItemsRenamed, ItemsSelectedInItems, ItemsTypeFilterChanged, ItemsVisibilityToggled, ItemsZoomedTo,
    EnterIsolation, ExitIsolation, DeselectedAll, ToolsSBIDeselectedAll>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredItemsEventNames[] = {
    "area_select_filter_changed", "area_selection_finished", "full_body_selected", "history_step_activated",
    "history_step_breakpoint_added", "history_step_breakpoint_removed", "history_step_deleted",
    "history_step_moved", "history_step_parameter_changed", "history_step_suppressed", "history_step_unsuppressed",
    "items_docked", "items_folder_back_to_parent_tapped", "items_folder_entered", "items_undocked",
    "measurements_measurement_added", "measurements_measurement_removed", "measurements_panel_closed",
    "measurements_panel_opened", "modelspace_selection_changed", "redone", "undone"};

}  // namespace Korvane::Analytics
