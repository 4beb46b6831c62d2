/*
 * Describes the editor's tool events as compile-time data. A struct in the Schema namespace pairs
 * an event name with typed fields, and an alias of the same name outside it wraps that struct in
 * EventType. ToolEventTypes gathers the aliases into one list, so a new event needs three edits:
 * the struct, the alias and the list entry. Names without a struct are kept as plain strings in an
 * array and carry no fields.
 */
#pragma once

#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of the modelling editor's tools and commands: transform confirmation, sketch constraints,
// fillet and boolean annotations, the dimension-display preference, command search and the
// context menu, and the get-started modal after onboarding.

namespace Korvane::Analytics {
namespace Schema {

// Both fields are Optional, so a translation can be described without a commit mode or an editing
// mode.
struct ObjectsTranslated {
  // The names in the schema's list stand in the order of these enumerators: PencilDrag is second
  // here and "pencil_drag" is second there. Insert, remove or reorder on both sides together, or a
  // value is paired with the wrong name.
  enum class LastCommitMode { QuickValue, PencilDrag, Numpad, PointerDrag };
  enum class Mode { Sketching, Modeling };
  // Being static constexpr, the schema belongs to the type and not to an event object, and a
  // malformed constant expression here fails the build.
  static constexpr EventSchema kSchema{"objects_translated",
      Optional(Enum<LastCommitMode>("last_commit_mode", {"quick_value", "pencil_drag", "numpad", "pointer_drag"})),
      Optional(Enum<Mode>("mode", {"sketching", "modeling"}))};
};
// The field is not wrapped in Optional, so the schema has no form of this event that leaves the
// new state open.
struct AutoConstraintToggled {
  static constexpr EventSchema kSchema{"auto_constraint_toggled", Boolean("is_auto")};
};
// An event without fields: its schema is the name alone, so the only information is that it
// happened.
struct SketchConstraintSettingsOpened {
  static constexpr EventSchema kSchema{"sketch_constraint_settings_opened"};
};
// The origin of the change may be left out, but the resulting setting may not: only "changed_from"
// is Optional.
struct CircularAnnotationPreferenceChanged {
  // Three enumerators for three names in the same order; AutoMigration tells a change made by
  // migration from one made in the two dialogs.
  enum class ChangedFrom { Preferences, OneTimeModal, AutoMigration };
  static constexpr EventSchema kSchema{"circular_annotation_preference_changed",
      Optional(Enum<ChangedFrom>("changed_from", {"preferences", "one_time_modal", "auto_migration"})),
      Boolean("show_radius_only")};
};
struct BodyChangeBooleanModeOpened {
  static constexpr EventSchema kSchema{"body_change_boolean_mode_opened"};
};
struct FilletFlyoutOpened {
  static constexpr EventSchema kSchema{"fillet_flyout_opened"};
};
struct FilletFlyoutClosed {
  static constexpr EventSchema kSchema{"fillet_flyout_closed"};
};
// Both options are Optional on their own, so an event can carry one without the other. For "is_g2"
// a missing value is a third state, distinct from false.
struct FilletOptionChanged {
  // Setback pairs with "setback" and RollingBall with "rolling_ball", by position in the list.
  enum class CornerType { Setback, RollingBall };
  static constexpr EventSchema kSchema{"fillet_option_changed",
      Optional(Enum<CornerType>("corner_type", {"setback", "rolling_ball"})),
      Optional(Boolean("is_g2"))};
};
// Sums up one use of the command search in a single event: the terms, the command, where the
// search was opened and how it ended. The two enum fields and "hotkeys_enabled" are Optional; the
// strings, counts, term list and "process_started" are not.
struct CommandSearchUsed {
  enum class CommandIssuedType { Alias, CommandName, Recent };
  // Six origins, matched by position to the six names under "opened_from"; a new origin needs its
  // name at the same place in that list.
  enum class OpenedFrom { HelpMenu, Shortcut, SingleKeyPress, Toolbar, ContextMenu, SideMenu };
  // The fields stand in alphabetical order of their names, as in the other schemas here, so a new
  // field has one obvious place.
  static constexpr EventSchema kSchema{"command_search_used",
      StringList("all_search_terms"),
      String("command_issued_name"),
      Optional(Enum<CommandIssuedType>("command_issued_type", {"alias", "command_name", "recent"})),
      Optional(Boolean("hotkeys_enabled")),
      Integer("nr_ineligible_command_attempted"),
      Integer("nr_of_search_terms"),
      Optional(Enum<OpenedFrom>("opened_from",
          {"help_menu", "shortcut", "single_key_press", "toolbar", "context_menu", "side_menu"})),
      Boolean("process_started"),
      String("search_term_upon_exit")};
};
struct SwitchToHotkeysMessageDismissed {
  static constexpr EventSchema kSchema{"switch_to_hotkeys_message_dismissed"};
};
// The command is a free String and not an Enum, so new commands need no change here, but a
// misspelt name is not caught by the compiler either.
struct ContextMenuCommandExecuted {
  static constexpr EventSchema kSchema{"context_menu_command_executed", String("command_name")};
};
// "action" is plain text, so the set of possible actions is not fixed by this schema.
struct PencilModalSeen {
  static constexpr EventSchema kSchema{"pencil_modal_seen", String("action")};
};

}  // namespace Schema

using ObjectsTranslated = EventType<Schema::ObjectsTranslated>;
using AutoConstraintToggled = EventType<Schema::AutoConstraintToggled>;
using SketchConstraintSettingsOpened = EventType<Schema::SketchConstraintSettingsOpened>;
using CircularAnnotationPreferenceChanged = EventType<Schema::CircularAnnotationPreferenceChanged>;
using BodyChangeBooleanModeOpened = EventType<Schema::BodyChangeBooleanModeOpened>;
using FilletFlyoutOpened = EventType<Schema::FilletFlyoutOpened>;
using FilletFlyoutClosed = EventType<Schema::FilletFlyoutClosed>;
using FilletOptionChanged = EventType<Schema::FilletOptionChanged>;
using CommandSearchUsed = EventType<Schema::CommandSearchUsed>;
using SwitchToHotkeysMessageDismissed = EventType<Schema::SwitchToHotkeysMessageDismissed>;
using ContextMenuCommandExecuted = EventType<Schema::ContextMenuCommandExecuted>;
using PencilModalSeen = EventType<Schema::PencilModalSeen>;

using ToolEventTypes = EventList<ObjectsTranslated, AutoConstraintToggled, SketchConstraintSettingsOpened,
    CircularAnnotationPreferenceChanged, BodyChangeBooleanModeOpened, FilletFlyoutOpened, FilletFlyoutClosed,
    FilletOptionChanged, CommandSearchUsed, SwitchToHotkeysMessageDismissed, ContextMenuCommandExecuted,
    PencilModalSeen>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredToolEventNames[] = {
    "active_tool_changed", "align_1st_operand_attempted", "align_2nd_operand_attempted", "align_issued",
    "arc_added", "arc_angle_changed", "arc_radius_changed", "bodies_split", "body_change_boolean_mode_tapped",
    "chamfered", "circle_added", "circle_radius_changed", "coincident_constraint_set", "command_shortcut_triggered",
    "concentric_constraint_set", "constraint_deleted", "constraint_selected", "constraint_visibility_changed",
    "construction_axis_added", "construction_plane_added", "construction_sketch_toggled", "context_menu_opened",
    "dimensions_dimension_label_dragged", "dimensions_distance_method_changed", "dimensions_numpad_opened",
    "dimensions_value_changed_by_numpad", "distance_set_between_sketches", "edge_offset", "ellipse_added",
    "ellipse_radius_changed", "equal_constraint_set", "extruded", "face_offset", "face_replaced",
    "field_of_view_changed", "fillet_chamfer_began", "fillet_face_deleted", "fillet_face_deletion_failed",
    "filleted", "intersected", "line_added", "line_length_changed", "lofted", "memoryless_limit_reached",
    "metal_nextdrawable_nil", "midpoint_constraint_set", "move_rotate_anchor_point_repositioned", "object_deleted",
    "objects_aligned", "objects_copied", "objects_mirrored", "objects_rotated", "objects_scaled",
    "parallel_constraint_set", "pattern_canceled", "pattern_constraint_set", "pattern_created",
    "pattern_generation_failed", "pattern_tool_started", "perpendicular_constraint_set", "polygon_added",
    "polygon_number_of_sides_changed", "polygon_size_changed", "qvi_value_committed", "rectangle_added",
    "rectangle_side_length_changed", "revolved", "shelled", "sketch_activated", "sketch_disconnected",
    "sketch_filling_generation_failed", "sketch_lock_toggled", "sketch_manipulated", "sketch_mode_entered",
    "sketch_mode_exited", "sketch_offset", "snapping_toggled", "spline_added", "spline_control_point_added",
    "spline_split", "splines_joined", "subtracted", "swept", "symmetry_constraint_set", "tangent_constraint_set",
    "text_began", "text_canceled", "text_done", "text_first_preview_occured", "text_set",
    "text_sketch_generation_failed", "text_sketch_imprinting_failed", "toggled_curvature_analysis",
    "toggled_section_view", "toggled_zebra_direction", "tools_help_opened", "trim", "try_desktop_modal_link_copied",
    "try_desktop_modal_seen", "try_desktop_modal_share_button_clicked", "united", "update_accepted",
    "update_canceled", "update_modal_shown", "vertical_horizontal_constraint_set"};

}  // namespace Korvane::Analytics
