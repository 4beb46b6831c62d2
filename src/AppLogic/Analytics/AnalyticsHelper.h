/*
 * Declares the static calls for reporting usage. The Track operations take the application's own
 * values, and the To converters map its enums to the enums nested in the events. A converter that
 * returns std::optional can answer that there is no counterpart; one that returns a plain value
 * has to give an answer for each input. Install the tool before the first update:
 * SetAnalyticsDelegate does not repeat earlier user, input-device or workspace updates to it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "AppLogic/Analytics/EventCatalogue.h"
#include "AppLogic/Analytics/IAnalyticsTool.h"
#include "AppLogic/Foundation/KnownFileTypes.h"
#include "AppLogic/Foundation/MaterialDefinitionFilter.h"
#include "ModelCore/ItemTypeFilter.h"
#include "ModelCore/ItemTypes.h"
#include "ModelCore/MTExportOptions.h"
#include "ModelCore/MTIsolationInfo.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MaterialInstanceProperty.h"
#include "ModelCore/ModelingSetupEnum.h"
#include "ModelCore/ProjectCompatibility.h"
#include "ModelCore/VisualEnvironmentProperty.h"
#include "Platform/AppModel/PointerDeviceType.h"

namespace Korvane::Analytics {

// The one front end through which the application reports usage events, and the operations that
// build particular events from the application's own values.
//
// Every call may come from any thread. Calls reach the installed tool one at a time, in the order
// they were made; without a tool, events and updates are dropped.
class AnalyticsHelper {
public:
  // The operations are static and their state lives in AnalyticsHelperState, so a tool installed
  // from one place serves every caller.
  AnalyticsHelper() = delete;

  // What the dashboard's learning content opened, and from where.
  enum class CourseType { HelpVideo, Story, Tutorial, Update, Workflow };
  // The three origin enums are separate types although each has RecentsWhatsNew, so a value for a
  // course cannot be passed where one for a video or a story is expected.
  enum class CourseOpenedFrom { RecentsWhatsNew, Learn };
  enum class VideoOpenedFrom { RecentsWhatsNew, Learn, ToolHelp };
  enum class StoryOpenedFrom { RecentsWhatsNew, Stories, Tutorials };

  // --- Forwarding ---

  static std::shared_ptr<IAnalyticsTool> AnalyticsDelegate();
  // Null removes the tool. The stored tracking and device identifiers stay as they are, so they
  // survive a change of tool.
  static void SetAnalyticsDelegate(std::shared_ptr<IAnalyticsTool> tool);
  // The tracking identifier last passed to UpdateUserID.
  static std::optional<std::string> TrackingID();
  // Empty until SetDeviceID has stored a value. The result is a copy and does not follow later
  // changes.
  static std::optional<std::string> DeviceID();
  // Only stores the identifier and does not call the tool; std::nullopt clears it.
  static void SetDeviceID(std::optional<std::string> deviceID);

  // Runs the tool's LogEvent on the calling thread while the lock is held, so a slow tool delays
  // this caller and the others that wait for the lock.
  static void TrackEvent(const Event& e);
  // Stores `trackingID` even without a tool; the tool gets "" for each absent argument.
  static void UpdateUserID(const std::optional<std::string>& userID, const std::optional<std::string>& trackingID);
  // Forwarded and not stored: an update made without a tool is lost and has to be made again once
  // a tool is installed.
  static void UpdateInputDevice(ModelCore::InputType inputType);
  // Hands an absent project to the tool as an absent value, unlike UpdateUserID, which replaces
  // absent arguments.
  static void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>& projectID);

#if KORVANE_INTERNAL_BUILD
  // Forgets the tool, the identifiers and the first-use flags.
  static void ResetForTesting();
#endif

  // --- Input devices ---

  static void TrackInputDeviceSelected(ModelCore::ModelingSetupEnum modelingDevice);
  static void TrackPointerFirstUsedSinceLastAppLaunch(Platform::AppModel::PointerDeviceType pointerDeviceType);
  static void TrackKeyboardFirstUsedSinceLastAppLaunch();
  // Reports each device at most once per process run.
  static void TrackInputDeviceFirstUsedSinceLastAppLaunch(InputDeviceFirstUsedSinceLaunch::UsedInputDevice device);
  // The plain return type leaves no way to report a setup without a counterpart, so a new member
  // of ModelingSetupEnum needs an action here.
  static DeviceModellingSetupChosen::Action ToTelemetryAction(ModelCore::ModelingSetupEnum modelingSetup);

  // --- Application life cycle ---

  static void TrackAppLaunch(std::optional<AppLaunched::InstallSource> installSource);
  static void TrackActivated();
  static void TrackDeactivated();
  static void TrackAppCrashed();

  // --- Cloud sync and sharing ---

  static void TrackSyncSettingChanged(bool newState, SyncSettingChanged::ChangedFrom changedFrom);
  static void TrackManualSyncButtonClicked(ManualSyncButtonClicked::ClickedFrom clickedFrom);
  static void TrackUpdateAppButtonClicked(UpdateAppButtonClicked::ClickedFrom clickedFrom);
  // The remote identifier may be absent here and in the next call; the view-link calls further
  // down take a plain string and so need one from the caller.
  static void TrackConflictResolutionModalShown(const ModelCore::MTProjectID& conflictingProjectID,
                                                std::optional<std::string> remoteProjectID);
  static void TrackConflictResolveActionClicked(const ModelCore::MTProjectID& conflictingProjectID,
                                                std::optional<std::string> remoteProjectID,
                                                ConflictResolveActionClicked::Resolution resolution);
  static void TrackDesignOpenBlockedBySync(DesignOpenBlockedBySync::Reason reason);
  // The schema version is optional, so an alert can be reported without one, but the compatibility
  // is required.
  static void TrackDesignIncompatibleAlertShown(std::optional<std::int64_t> schemaVersion,
                                                ModelCore::ProjectCompatibility compatibility);
  static void TrackJoinSyncModalShown(JoinSyncModalShown::DisplayedFrom displayedFrom, bool isModal);
  static void TrackJoinSyncOptionClicked(JoinSyncOptionClicked::Action action,
                                         JoinSyncOptionClicked::DisplayedFrom displayedFrom, bool isModal);
  static void TrackShareDialogOpened();
  static void TrackWebExportStarted(const ModelCore::MTProjectID& projectID, std::optional<std::string> remoteProjectID);
  // The last two arguments are both strings, so the compiler does not notice a swap: the remote
  // project comes first, then the view link.
  static void TrackViewLinkEmbedCodeCopied(const ModelCore::MTProjectID& projectID, std::string remoteProjectID,
                                           std::string viewLinkID);
  static void TrackViewLinkEmbedCodeSelected(const ModelCore::MTProjectID& projectID, std::string remoteProjectID,
                                             std::string viewLinkID);

  // --- Designs and storage ---

  static void TrackDesignStorageStats(std::vector<std::int64_t> workspaceSizes,
                                      std::optional<std::int64_t> invalidDesignCount,
                                      std::optional<std::int64_t> lastMigrationTag,
                                      std::optional<std::string> ownerUserID);
  static void TrackDesignOpenTapped(DesignOpenTapped::OpenFrom openFrom, const ModelCore::MTProjectID& projectID);
  // A duplicate raises nothing here; TrackDesignDuplicated reports it.
  static void TrackDesignCreated(const ModelCore::MTProjectID& projectID, DesignCreated::Reason reason);
  // Both arguments have the same type: the duplicate comes first and the design it was made from
  // second.
  static void TrackDesignDuplicated(const ModelCore::MTProjectID& projectID,
                                    const ModelCore::MTProjectID& fromProjectID);
  // The span owns nothing, so the identifiers behind it must stay alive and unchanged until the
  // call returns. A std::vector can be passed without being copied.
  static void TrackDesignsDeleted(std::span<const ModelCore::MTProjectID> projectIDsBeingDeleted);
  static void TrackDesignsNameChanged(const ModelCore::MTProjectID& projectID);
  static void TrackDesignStorageMigrationStarted(std::int32_t designCountBefore);
  // Both counts have the same type, so a swap would compile: the number of designs after the
  // migration comes first, the number of invalid ones second.
  static void TrackDesignStorageMigrationFinished(std::int32_t designCountAfter, std::int32_t invalidCount);

  // --- Visualization ---

  static void TrackVisualizationMaterialsFiltered(Foundation::MaterialDefinitionFilter filter);
  // Has no empty result, so each filter value needs a material type to map to.
  static VisualizationMaterialsFiltered::MaterialType ToMaterialType(
      Foundation::MaterialDefinitionFilter filter);
  // The type of the property selects this overload or the next; both take the input device from
  // the same event, VisualizationSliderValueChanged.
  static void TrackVisualizationSliderUsed(ModelCore::MaterialInstanceProperty property,
                                           VisualizationSliderValueChanged::InputDevice inputDevice, double value);
  static void TrackVisualizationSliderUsed(ModelCore::VisualEnvironmentProperty property,
                                           VisualizationSliderValueChanged::InputDevice inputDevice, double value);
  // Empty for a property that has no instance name in the event, so check the result before
  // reading it. The overload below does the same for environment properties.
  static std::optional<VisualizationSliderValueChanged::InstanceName> ToSliderInstanceName(
      ModelCore::MaterialInstanceProperty property);
  static std::optional<VisualizationSliderValueChanged::InstanceName> ToSliderInstanceName(
      ModelCore::VisualEnvironmentProperty property);

  // --- Export ---
  // The per-format operations read the format's options from `FormatSpecific`; a value outside
  // the known members, or options of another format, mean no event.

  static void TrackExportDialogOpened(ExportDialogOpened::OpenedFrom openedFrom);
  static void TrackExportParametersUsedStep(const ModelCore::MTExportOptions& exportOptions);
  // The facet count is passed apart from the options; of the per-format calls, only those for STL
  // and 3MF ask for it.
  static void TrackExportParametersUsedStl(const ModelCore::MTExportOptions& exportOptions,
                                           std::uint64_t meshFacetCount);
  static void TrackExportParametersUsedThreemf(const ModelCore::MTExportOptions& exportOptions,
                                               std::uint64_t meshFacetCount);
  static void TrackExportParametersUsedOBJ(const ModelCore::MTExportOptions& exportOptions);
  static void TrackExportParametersUsedUSDZ(const ModelCore::MTExportOptions& exportOptions);
  static void TrackExportParametersUsedGLTF(const ModelCore::MTExportOptions& exportOptions);
  static void TrackExportParametersUsedParasolid(const ModelCore::MTExportOptions& exportOptions);
  static void TrackExportParametersUsedDWG(const ModelCore::MTExportOptions& exportOptions);
  static void TrackExportParametersUsedDXF(const ModelCore::MTExportOptions& exportOptions);
  static void TrackExportParametersUsedSVG(const ModelCore::MTExportOptions& exportOptions);
  // Empty for a file type that the event has no name for; the caller must check before it reads
  // the value.
  static std::optional<WorkspaceExportSavingInitiated::FileType> ToExportSavingInitiatedFileType(
      Foundation::KnownFileTypes fileType);
  // The format to report when the export ends; none when the format has no telemetry name.
  static void GetTelemetryFileFormats(const ModelCore::MTExportOptions& exportOptions, std::string_view fileType,
                                      std::optional<FileExported::FileFormat>& exportSuccessFileFormat,
                                      std::optional<ExportFileFailed::FileFormat>& exportFailedFileFormat);

  // --- Import ---

  static void TrackImportStarted(std::optional<Foundation::KnownFileTypes> fileType,
                                 ImportFileImportStarted::Source source,
                                 ImportFileImportStarted::TargetWorkspace targetWorkspace);
  // The file type may be absent, so a failure can be reported without one, while the error text
  // and the size are required.
  static void TrackImportFailed(std::string error, std::optional<Foundation::KnownFileTypes> fileType,
                                std::int64_t size);
  static void TrackImportCanceled();
  // The result belongs to ResourceImported and is a different type from the file type of the
  // export event, even for the same KnownFileTypes value.
  static std::optional<ResourceImported::FileType> ToImportedFileType(Foundation::KnownFileTypes fileType);

  // --- Model tree and isolation ---

  static void TrackEnterIsolation(const ModelCore::MTIsolationInfo& isolationInfo, EnterIsolation::Trigger trigger);
  static void TrackExitIsolation(ExitIsolation::Trigger trigger);
  // Has no empty result, so a new member of ItemTypeFilter needs a FilterTo value to map to.
  static ItemsTypeFilterChanged::FilterTo ToItemsTypeFilterChangedFilterTo(ModelCore::ItemTypeFilter value);
  // Takes a single item type, where the converters below take a span of them.
  static ItemsVisibilityToggled::ItemType ToItemsVisibilityToggledItemType(ModelCore::MTItemType value);
  // "mixed" unless the items are all of one kind.
  static ItemsRenamed::ItemType ToItemsRenamedItemType(std::span<const ModelCore::MTItemType> value);
  // This converter and its neighbours each return the ItemType nested in their own event. C++
  // cannot overload on the return type alone, so they have separate names although their arguments
  // are the same.
  static ItemsZoomedTo::ItemType ToItemsZoomedToItemType(std::span<const ModelCore::MTItemType> value);
  static ItemsDeleted::ItemType ToItemsDeletedItemType(std::span<const ModelCore::MTItemType> value);
  static ItemsDragged::ItemType ToItemsDraggedItemType(std::span<const ModelCore::MTItemType> value);
  static ItemsSelectedInItems::ItemType ToItemsSelectedInItemsItemType(std::span<const ModelCore::MTItemType> value);

  // --- Learning content ---

  static void TrackLearnOpenCourse(std::string course, CourseType type, CourseOpenedFrom openedFrom);
  // Two strings stand side by side, so mind the order: the video comes first, then its parent
  // course.
  static void TrackLearnStartVideo(std::string video, std::string parentCourse, CourseType type,
                                   VideoOpenedFrom openedFrom);
  // Minutes may have a fraction: 90 seconds on the page is 1.5.
  static void TrackLearnCloseStoriesPage(double minutesSpent);
  static void TrackLearnOpenStory(std::string story, StoryOpenedFrom openedFrom);
  // Overloaded by argument: a CourseType gives the event's course type, a CourseOpenedFrom its
  // origin.
  static OnboardingTutorialCourseOpened::CourseType ToCourseOpened(CourseType type);
  static OnboardingTutorialCourseOpened::OpenedFrom ToCourseOpened(CourseOpenedFrom openedFrom);
  // The same CourseType maps to a different enum here than in ToCourseOpened, since each event
  // nests its own; hence the separate name.
  static OnboardingTutorialVideoStarted::CourseType ToVideoStarted(CourseType type);
  static OnboardingTutorialVideoStarted::OpenedFrom ToVideoStarted(VideoOpenedFrom openedFrom);
  // Only the origin needs converting, as TrackLearnOpenStory takes no CourseType, unlike the
  // course and video calls.
  static OnboardingTutorialStoryOpened::OpenedFrom ToStoryOpened(StoryOpenedFrom openedFrom);
};

}  // namespace Korvane::Analytics
