/*
 * Declares the event tables for designs in the same way as the other areas: a struct under Schema
 * gives the wire name and the keys, and EventType turns it into a class that fills its property
 * map on construction. The keys stand in alphabetical order, which is also the order of the
 * constructor arguments. Several sync events share arrays of place names, so the enumerations that
 * use them must follow the order of the array. DesignEventTypes passes the event types on to
 * EventCatalogue, and an event left out of it would be missing from the catalogue's descriptions.
 */
#pragma once

#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of creating, opening, renaming and deleting designs, of the design storage and its
// migration, of cloud sync and of the view-link embed code. Design identifiers are sent as the
// text of their MTProjectID.

namespace Korvane::Analytics {
namespace Schema {

// The schema doesn't tie the keys together: a caller that passes CreatedBy::Duplicated must itself
// supply duplicated_from and a fitting reason. Only workspace_uuid is required; the other three
// are dropped when they are std::nullopt.
struct DesignCreated {
  enum class CreatedBy { AddedNew, Imported, Duplicated };
  enum class Reason { StartDesigningModal, Toolbar, Placeholder, Menubar, Import, Duplicate, PostOnboarding };
  static constexpr EventSchema kSchema{"design_created",
      Optional(Enum<CreatedBy>("created_by", {"added_new", "imported", "duplicated"})),
      Optional(String("duplicated_from")),
      Optional(Enum<Reason>("reason",
          {"start_designing_modal", "toolbar", "placeholder", "menubar", "import", "duplicate", "post_onboarding"})),
      String("workspace_uuid")};
};
// This Reason is separate from DesignCreated::Reason and numbered differently: PostOnboarding is 3
// here and 6 there. An unknown file size is passed as std::nullopt, since 0 would be stored as a
// real size.
struct WorkspaceOpened {
  enum class Reason { Default, Import, Manual, PostOnboarding };
  static constexpr EventSchema kSchema{"workspace_opened",
      Optional(Integer("file_size")),
      Enum<Reason>("reason", {"default", "import", "manual", "post_onboarding"})};
};
// OpenFrom follows the key "open_from", not the "opened_from" used by events of other areas, so a
// query across events has to allow for both spellings.
struct DesignOpenTapped {
  enum class OpenFrom { DiscoverRecentActivity, Designs };
  static constexpr EventSchema kSchema{"design_open_tapped",
      Enum<OpenFrom>("open_from", {"discover_recent_activity", "designs"}),
      String("workspace_uuid")};
};
struct DesignNameChanged {
  static constexpr EventSchema kSchema{"design_name_changed", String("workspace_uuid")};
};
// Despite the plural key the value is one string, not a StringList, so a caller that deletes
// several designs joins their identifiers into a single text first.
struct DesignDeleted {
  static constexpr EventSchema kSchema{"design_deleted", String("workspace_uuids")};
};
// The version is stored as a number and the type as text, so New, Old and Beta must stay in line
// with "new", "old" and "beta".
struct DesignIncompatibleAlertShown {
  enum class IncompatibleDesignType { New, Old, Beta };
  static constexpr EventSchema kSchema{"design_incompatible_alert_shown",
      Integer("incompatible_design_schema_version"),
      Enum<IncompatibleDesignType>("incompatible_design_type", {"new", "old", "beta"})};
};
// The sizes are required, and an empty list is still stored under its key. The three optional
// values are omitted one by one when they are absent, which keeps "not known" apart from a count
// of 0.
struct DesignStorageStatsCollected {
  static constexpr EventSchema kSchema{"design_storage_stats_collected",
      IntegerList("design_sizes"),
      Optional(Integer("invalid_design_count")),
      Optional(Integer("last_migration_tag")),
      Optional(String("owner_user_id"))};
};
// The two tags share one type and stand side by side, the current one before the previous one, so
// an exchange would go unnoticed by the compiler.
struct DesignStorageMigrationStarted {
  static constexpr EventSchema kSchema{"design_storage_migration_started",
      Integer("design_count_before"), Optional(Integer("migration_tag")), Optional(Integer("prev_migration_tag"))};
};
// Unlike in the started event, the second argument is invalid_design_count and the tags follow it.
// Three optional integers in a row make the order easy to get wrong when a call is copied from one
// event to the other.
struct DesignStorageMigrationFinished {
  static constexpr EventSchema kSchema{"design_storage_migration_finished",
      Integer("design_count_after"),
      Optional(Integer("invalid_design_count")),
      Optional(Integer("migration_tag")),
      Optional(Integer("prev_migration_tag"))};
};
// Shared by the two join-sync events, whose DisplayedFrom enumerations must keep this order. It
// isn't interchangeable with kSyncClickPlaces, which starts with "settings": there index 0 means
// something else.
inline constexpr const char* kSyncDisplayPlaces[] = {"dashboard", "editor", "settings", "sharing"};
struct JoinSyncModalShown {
  enum class DisplayedFrom { Dashboard, Editor, Settings, Sharing };
  static constexpr EventSchema kSchema{"join_sync_modal_shown",
      Enum<DisplayedFrom>("displayed_from", kSyncDisplayPlaces),
      Optional(Boolean("is_modal"))};
};
// DisplayedFrom repeats the one of JoinSyncModalShown as a distinct type, so the place has to be
// converted when a click is reported for a modal that was shown.
struct JoinSyncOptionClicked {
  enum class Action { NotNow, TestSync, Dismiss, OptIn };
  enum class DisplayedFrom { Dashboard, Editor, Settings, Sharing };
  static constexpr EventSchema kSchema{"join_sync_option_clicked",
      Enum<Action>("action", {"not_now", "test_sync", "dismiss", "opt_in"}),
      Enum<DisplayedFrom>("displayed_from", kSyncDisplayPlaces),
      Optional(Boolean("is_modal"))};
};
// Used by the three events that follow. Their enumerations put Settings first to match; with the
// order of kSyncDisplayPlaces, Settings at index 0 would be sent as "dashboard".
inline constexpr const char* kSyncClickPlaces[] = {"settings", "dashboard", "editor"};
// On is 0 and Off is 1, the reverse of a bool. Casting true to State would give index 1 and send
// "off", so choose the member explicitly.
struct SyncSettingChanged {
  enum class ChangedFrom { Settings, Dashboard, Editor };
  enum class State { On, Off };
  static constexpr EventSchema kSchema{"sync_setting_changed",
      Enum<ChangedFrom>("changed_from", kSyncClickPlaces),
      Enum<State>("state", {"on", "off"})};
};
struct ManualSyncButtonClicked {
  enum class ClickedFrom { Settings, Dashboard, Editor };
  static constexpr EventSchema kSchema{"manual_sync_button_clicked",
      Enum<ClickedFrom>("clicked_from", kSyncClickPlaces)};
};
struct UpdateAppButtonClicked {
  enum class ClickedFrom { Settings, Dashboard, Editor };
  static constexpr EventSchema kSchema{"update_app_button_clicked",
      Enum<ClickedFrom>("clicked_from", kSyncClickPlaces)};
};
struct DesignOpenBlockedBySync {
  enum class Reason { Uploading, Downloading };
  static constexpr EventSchema kSchema{"design_open_blocked_by_sync",
      Enum<Reason>("reason", {"uploading", "downloading"})};
};
// The remote identifier is optional, so a conflict can be reported without one; the key is then
// absent and not an empty string.
struct ConflictResolutionModalShown {
  static constexpr EventSchema kSchema{"conflict_resolution_modal_shown",
      String("conflicting_workspace_id"), Optional(String("remote_project_id"))};
};
// Begins with the same two keys as ConflictResolutionModalShown, so passing the same identifiers
// lets a choice be matched to the modal that led to it.
struct ConflictResolveActionClicked {
  enum class Resolution { KeepLocal, KeepRemote, KeepBoth };
  static constexpr EventSchema kSchema{"conflict_resolve_action_clicked",
      String("conflicting_workspace_id"),
      Optional(String("remote_project_id")),
      Enum<Resolution>("resolution", {"keep_local", "keep_remote", "keep_both"})};
};
// Here remote_project_id is required, unlike in the conflict events. The three identifiers are all
// strings, so only their order (project, remote project, view link) keeps them under the right
// keys.
struct ViewLinkEmbedCodeInteracted {
  enum class Action { Select, Copy };
  static constexpr EventSchema kSchema{"view_link_embed_code_interacted",
      Enum<Action>("action", {"select", "copy"}),
      String("project_id"),
      String("remote_project_id"),
      String("view_link_id")};
};

}  // namespace Schema

using DesignCreated = EventType<Schema::DesignCreated>;
using WorkspaceOpened = EventType<Schema::WorkspaceOpened>;
using DesignOpenTapped = EventType<Schema::DesignOpenTapped>;
using DesignNameChanged = EventType<Schema::DesignNameChanged>;
using DesignDeleted = EventType<Schema::DesignDeleted>;
using DesignIncompatibleAlertShown = EventType<Schema::DesignIncompatibleAlertShown>;
using DesignStorageStatsCollected = EventType<Schema::DesignStorageStatsCollected>;
using DesignStorageMigrationStarted = EventType<Schema::DesignStorageMigrationStarted>;
using DesignStorageMigrationFinished = EventType<Schema::DesignStorageMigrationFinished>;
using JoinSyncModalShown = EventType<Schema::JoinSyncModalShown>;
using JoinSyncOptionClicked = EventType<Schema::JoinSyncOptionClicked>;
using SyncSettingChanged = EventType<Schema::SyncSettingChanged>;
using ManualSyncButtonClicked = EventType<Schema::ManualSyncButtonClicked>;
using UpdateAppButtonClicked = EventType<Schema::UpdateAppButtonClicked>;
using DesignOpenBlockedBySync = EventType<Schema::DesignOpenBlockedBySync>;
using ConflictResolutionModalShown = EventType<Schema::ConflictResolutionModalShown>;
using ConflictResolveActionClicked = EventType<Schema::ConflictResolveActionClicked>;
using ViewLinkEmbedCodeInteracted = EventType<Schema::ViewLinkEmbedCodeInteracted>;

using DesignEventTypes = EventList<DesignCreated, WorkspaceOpened, DesignOpenTapped, DesignNameChanged,
    DesignDeleted, DesignIncompatibleAlertShown, DesignStorageStatsCollected, DesignStorageMigrationStarted,
    DesignStorageMigrationFinished, JoinSyncModalShown, JoinSyncOptionClicked, SyncSettingChanged,
    ManualSyncButtonClicked, UpdateAppButtonClicked, DesignOpenBlockedBySync, ConflictResolutionModalShown,
    ConflictResolveActionClicked, ViewLinkEmbedCodeInteracted>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredDesignEventNames[] = {
    "automatic_upload_triggered", "design_deleted_remotely_action_clicked", "design_deleted_remotely_alert_shown",
    "design_download_failed_screen_shown", "design_download_finished", "design_upload_finished",
    "logout_with_pending_sync_alert_shown", "project_snapshot_finished", "project_unzipped_for_sync",
    "project_zipped_for_sync", "projected", "sync_stats_collected", "view_link_shared_state_updated",
    "view_link_show_drawings_changed", "view_link_unpublished", "workspace_complexity"};

}  // namespace Korvane::Analytics
