// The operations of AnalyticsHelper that build an event from the application's own values, and
// the pure functions that translate those values into event enumerations.

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AnalyticsHelperState.h"
#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Analytics {

using Foundation::KnownFileTypes;
using ModelCore::MTExportOptions;
using Schema::ExportFileFormat;
using Schema::ImportFileFormat;
using Schema::ItemKind;

namespace {

// Gives the enum's numeric value as decimal text, for error messages and as UnitName's fallback.
// The cast is needed because std::to_string takes no scoped enum. A one-byte underlying type still
// prints as digits, since the value is promoted to int: a value of 7 gives "7", not a control
// character.
template <typename E>
std::string NumberOf(E value) {
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The three flags every 3D export reports, in key order.
struct ExportFlags {
  bool groupsSeparatedToFiles, hiddenShapesIncluded, meshBodiesIncluded;
};
// The braces fill ExportFlags by position, and all three members are bool, so a swapped pair would
// still compile and silently report the wrong flag. Keep this order in step with the struct.
ExportFlags FlagsOf(const MTExportOptions& options) {
  return {options.EachGroupIntoSeparateFile, options.IncludeHiddenShapes, options.IncludeMeshBodies};
}

// Returns a pointer into the options' variant, or null when the variant holds another format's
// settings. The pointer refers to the caller's object, so it must not outlive options. Callers use
// the null result to drop an event whose format does not match the options they were given.
template <typename T>
const T* FormatSpecific(const MTExportOptions& options) {
  return std::get_if<T>(&options.FormatSpecific);
}

// A template because the STL and 3MF events each declare their own Resolution enumeration with the
// same member names. Adding a preset means adding the member to both enumerations before this will
// compile.
template <typename Resolution>
std::optional<Resolution> ToResolution(ModelCore::ExportTessellationResolutionPresetType preset) {
  using Preset = ModelCore::ExportTessellationResolutionPresetType;
  switch (preset) {
    case Preset::Low: return Resolution::Low;
    case Preset::High: return Resolution::High;
    case Preset::Custom: return Resolution::Custom;
  }
  // A preset outside the three cases has no counterpart in the events. The callers treat the empty
  // result as a reason to send nothing rather than report a made-up resolution.
  return std::nullopt;
}

// The member name in lower case ("millimeter"); the number for a value that is no member.
std::string UnitName(ModelCore::Unit unit) {
  // NameOf's result is copied into an own string because the lower-casing below writes in place.
  std::string name(Foundation::EnumExtensions::NameOf(unit));
  // An empty name marks a value that is no member, so a stray value of 42 is reported as "42"
  // instead of as an empty unit.
  if (name.empty()) return NumberOf(unit);
  // The lambda takes unsigned char because std::tolower is undefined for negative arguments other
  // than EOF, which a plain char can produce.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

// Shared by TrackImportStarted and TrackImportFailed, so a start and its failure report the same
// format. The result is empty both when the file type is unknown to the caller and when it has no
// case below, and both callers then send no event.
std::optional<ImportFileFormat> ToImportFileFormat(std::optional<Foundation::KnownFileTypes> fileType) {
  if (!fileType) return std::nullopt;
  using F = ImportFileFormat;
  switch (*fileType) {
    case Foundation::KnownFileTypes::dwg: return F::DWG;
    case Foundation::KnownFileTypes::dxf: return F::DXF;
    case Foundation::KnownFileTypes::iges: return F::IGES;
    case Foundation::KnownFileTypes::image: return F::Image;
    case Foundation::KnownFileTypes::obj: return F::OBJ;
    // PDF files are counted together with images; ToImportedFileType does the same for the
    // resource event.
    case Foundation::KnownFileTypes::pdf: return F::Image;
    case Foundation::KnownFileTypes::korva: return F::Korva;
    case Foundation::KnownFileTypes::sldasm: return F::Sldasm;
    case Foundation::KnownFileTypes::sldprt: return F::Sldprt;
    case Foundation::KnownFileTypes::step: return F::Step;
    case Foundation::KnownFileTypes::stl: return F::STL;
    case Foundation::KnownFileTypes::xb: return F::XT;  // both Parasolid forms import as "x_t"
    case Foundation::KnownFileTypes::xt: return F::XT;
    default: return std::nullopt;
  }
}

// Reduces a selection to one kind: the shared kind if all items have the same type, otherwise
// Mixed. Two bodies give Body, while a body and a folder give Mixed. The five selection mappers
// further down all go through here, so a change affects each of their events.
ItemKind ToItemKind(std::span<const ModelCore::MTItemType> items) {
  using ModelCore::MTItemType;
  // The empty test must come first, because calling front() on an empty span is undefined. An
  // empty selection therefore reports Mixed. Comparing each item with the first is enough to prove
  // that all are equal.
  if (items.empty() || std::any_of(items.begin(), items.end(), [&](MTItemType t) { return t != items.front(); }))
    return ItemKind::Mixed;
  switch (items.front()) {
    case MTItemType::Folder: return ItemKind::Folder;
    case MTItemType::Body: return ItemKind::Body;
    case MTItemType::SketchPlane: return ItemKind::Sketch;
    case MTItemType::ConstructionGeometry: return ItemKind::PlaneOrAxis;
    case MTItemType::Image: return ItemKind::Image;
  }
  // Reached when all items share a type that has no case above; such a selection also counts as
  // Mixed.
  return ItemKind::Mixed;
}

// The course and video events have separate CourseType enumerations with equal member names, so
// one template serves both. Some names differ between the two sides: HelpVideo becomes HelpVideos
// and Tutorial becomes TutorialCourse.
template <typename CourseType>
CourseType ToCourseType(AnalyticsHelper::CourseType type) {
  using T = AnalyticsHelper::CourseType;
  switch (type) {
    case T::HelpVideo: return CourseType::HelpVideos;
    case T::Story: return CourseType::Story;
    case T::Tutorial: return CourseType::TutorialCourse;
    case T::Update: return CourseType::Update;
    case T::Workflow: return CourseType::Workflow;
  }
  // A value outside the enumeration throws instead of being dropped. The conversion runs while the
  // event's arguments are being built, so the exception reaches the caller of the Track method and
  // no event is sent.
  throw std::invalid_argument("Unknown course type enum: " + NumberOf(type));
}

}  // namespace

// --- Input devices ---

void AnalyticsHelper::TrackInputDeviceSelected(ModelCore::ModelingSetupEnum modelingDevice) {
  using S = InputDeviceSelected::SelectedInputDevice;
  // Stays empty for a setup that has no counterpart in this event, and the event is then skipped
  // at the end.
  std::optional<S> selected;
  switch (modelingDevice) {
    case ModelCore::ModelingSetupEnum::Pencil: selected = S::PencilSelected; break;
    case ModelCore::ModelingSetupEnum::KeyboardAndMouse: selected = S::MouseAndKeyboardSelected; break;
    case ModelCore::ModelingSetupEnum::Wacom: selected = S::Wacom; break;
    // KeyboardAndTrackpad lands here and sends nothing, although ToTelemetryAction does have a
    // value for it. The two mappings feed different events and are kept separately.
    default: break;
  }
  if (selected) TrackEvent(InputDeviceSelected(*selected));
}

// Translates the platform's pointer type and leaves the once-only rule to
// TrackInputDeviceFirstUsedSinceLastAppLaunch, so it can be called for every pointer input. There
// is no default: a type other than these three is ignored.
void AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(Platform::AppModel::PointerDeviceType pointerDeviceType) {
  using P = Platform::AppModel::PointerDeviceType;
  using D = InputDeviceFirstUsedSinceLaunch::UsedInputDevice;
  switch (pointerDeviceType) {
    case P::Touch: TrackInputDeviceFirstUsedSinceLastAppLaunch(D::Touch); break;
    case P::Pen: TrackInputDeviceFirstUsedSinceLastAppLaunch(D::Pen); break;
    case P::Mouse: TrackInputDeviceFirstUsedSinceLastAppLaunch(D::MouseOrTrackpad); break;
  }
}

// The keyboard is not among the pointer types handled above, so it has its own entry point. It
// shares the same set of flags and is likewise reported once.
void AnalyticsHelper::TrackKeyboardFirstUsedSinceLastAppLaunch() {
  TrackInputDeviceFirstUsedSinceLastAppLaunch(InputDeviceFirstUsedSinceLaunch::UsedInputDevice::Keyboard);
}

// Sends at most one event per device for as long as the flags in AnalyticsHelperState stay set.
// They live in the shared instance rather than in this object, so several helpers in one process
// still report a device once between them.
void AnalyticsHelper::TrackInputDeviceFirstUsedSinceLastAppLaunch(
    InputDeviceFirstUsedSinceLaunch::UsedInputDevice device) {
  // Must be a reference: the flags are atomics shared by all callers, and the exchange has to act
  // on the shared ones.
  auto& flags = AnalyticsHelperState::Instance().hasInputDeviceUsed;
  // The enumeration's numeric value is the index of the device's flag, so renumbering
  // UsedInputDevice moves the flags, and a new member needs an array long enough to hold it.
  auto index = static_cast<std::size_t>(device);
  // Guards the array access. A negative value turns into a huge index in the cast and is caught by
  // the same comparison. A device beyond the array is not reported at all.
  if (index >= flags.size()) return;
  // Exchange, not read-then-write: two threads reporting the same device send one event.
  if (flags[index].exchange(true)) return;
  // The flag is already set at this point, so if sending throws, a later call for the same device
  // does not try again.
  TrackEvent(InputDeviceFirstUsedSinceLaunch(device));
}

// Unlike TrackInputDeviceSelected, this mapping covers the trackpad setup and returns a plain
// value, not an optional. With no empty result available, an unknown setup has to throw.
DeviceModellingSetupChosen::Action AnalyticsHelper::ToTelemetryAction(ModelCore::ModelingSetupEnum modelingSetup) {
  using A = DeviceModellingSetupChosen::Action;
  switch (modelingSetup) {
    case ModelCore::ModelingSetupEnum::Pencil: return A::Pencil;
    case ModelCore::ModelingSetupEnum::KeyboardAndMouse: return A::MouseKeyboard;
    case ModelCore::ModelingSetupEnum::KeyboardAndTrackpad: return A::TrackpadKeyboard;
    case ModelCore::ModelingSetupEnum::Wacom: return A::Wacom;
  }
  throw std::invalid_argument("Unknown modeling setup enum: " + NumberOf(modelingSetup));
}

// --- Application life cycle ---

void AnalyticsHelper::TrackAppLaunch(std::optional<AppLaunched::InstallSource> installSource) {
  // An absent install source is passed on as an empty optional; the launch is still reported.
  TrackEvent(AppLaunched(installSource));
}
void AnalyticsHelper::TrackActivated() { TrackEvent(AppActivated()); }
void AnalyticsHelper::TrackDeactivated() { TrackEvent(AppDeactivated()); }
void AnalyticsHelper::TrackAppCrashed() { TrackEvent(AppCrashed()); }

// --- Cloud sync and sharing ---

void AnalyticsHelper::TrackSyncSettingChanged(bool newState, SyncSettingChanged::ChangedFrom changedFrom) {
  TrackEvent(SyncSettingChanged(changedFrom, newState ? SyncSettingChanged::State::On : SyncSettingChanged::State::Off));
}

void AnalyticsHelper::TrackManualSyncButtonClicked(ManualSyncButtonClicked::ClickedFrom clickedFrom) {
  TrackEvent(ManualSyncButtonClicked(clickedFrom));
}

void AnalyticsHelper::TrackUpdateAppButtonClicked(UpdateAppButtonClicked::ClickedFrom clickedFrom) {
  TrackEvent(UpdateAppButtonClicked(clickedFrom));
}

void AnalyticsHelper::TrackConflictResolutionModalShown(const ModelCore::MTProjectID& conflictingProjectID,
                                                        std::optional<std::string> remoteProjectID) {
  // The remote ID may be absent, for which the event is sent with that field empty. It is taken by
  // value so that it can be moved into the event without a second copy.
  TrackEvent(ConflictResolutionModalShown(conflictingProjectID.Value, std::move(remoteProjectID)));
}

void AnalyticsHelper::TrackConflictResolveActionClicked(const ModelCore::MTProjectID& conflictingProjectID,
                                                        std::optional<std::string> remoteProjectID,
                                                        ConflictResolveActionClicked::Resolution resolution) {
  TrackEvent(ConflictResolveActionClicked(conflictingProjectID.Value, std::move(remoteProjectID), resolution));
}

void AnalyticsHelper::TrackDesignOpenBlockedBySync(DesignOpenBlockedBySync::Reason reason) {
  TrackEvent(DesignOpenBlockedBySync(reason));
}

void AnalyticsHelper::TrackDesignIncompatibleAlertShown(std::optional<std::int64_t> schemaVersion,
                                                        ModelCore::ProjectCompatibility compatibility) {
  using T = DesignIncompatibleAlertShown::IncompatibleDesignType;
  // Beta is the fallback, not a tested case: it stays for every compatibility value other than the
  // two below. A new member of ProjectCompatibility would be reported as Beta until it gets its
  // own line.
  T type = T::Beta;
  if (compatibility == ModelCore::ProjectCompatibility::OlderThanSupported) type = T::Old;
  if (compatibility == ModelCore::ProjectCompatibility::NewerThanSupported) type = T::New;
  // The event takes a plain number, so a missing schema version is sent as -1. A version of 12
  // goes out as 12.
  TrackEvent(DesignIncompatibleAlertShown(schemaVersion.value_or(-1), type));
}

void AnalyticsHelper::TrackJoinSyncModalShown(JoinSyncModalShown::DisplayedFrom displayedFrom, bool isModal) {
  TrackEvent(JoinSyncModalShown(displayedFrom, isModal));
}

void AnalyticsHelper::TrackJoinSyncOptionClicked(JoinSyncOptionClicked::Action action,
                                                 JoinSyncOptionClicked::DisplayedFrom displayedFrom, bool isModal) {
  TrackEvent(JoinSyncOptionClicked(action, displayedFrom, isModal));
}

void AnalyticsHelper::TrackShareDialogOpened() { TrackEvent(ShareDialogOpened()); }

void AnalyticsHelper::TrackWebExportStarted(const ModelCore::MTProjectID& projectID,
                                            std::optional<std::string> remoteProjectID) {
  TrackEvent(WebExportStarted(projectID.Value, std::move(remoteProjectID)));
}

void AnalyticsHelper::TrackViewLinkEmbedCodeCopied(const ModelCore::MTProjectID& projectID,
                                                   std::string remoteProjectID, std::string viewLinkID) {
  // Copying and selecting the embed code share one event type and differ only in the Action, so a
  // change to the event's fields has to be made here and in TrackViewLinkEmbedCodeSelected.
  TrackEvent(ViewLinkEmbedCodeInteracted(ViewLinkEmbedCodeInteracted::Action::Copy, projectID.Value,
                                         std::move(remoteProjectID), std::move(viewLinkID)));
}

void AnalyticsHelper::TrackViewLinkEmbedCodeSelected(const ModelCore::MTProjectID& projectID,
                                                     std::string remoteProjectID, std::string viewLinkID) {
  TrackEvent(ViewLinkEmbedCodeInteracted(ViewLinkEmbedCodeInteracted::Action::Select, projectID.Value,
                                         std::move(remoteProjectID), std::move(viewLinkID)));
}

// --- Designs and storage ---

void AnalyticsHelper::TrackDesignStorageStats(std::vector<std::int64_t> workspaceSizes,
                                              std::optional<std::int64_t> invalidDesignCount,
                                              std::optional<std::int64_t> lastMigrationTag,
                                              std::optional<std::string> ownerUserID) {
  // The sizes and the owner ID are moved, as both parameters are this method's own copies. The
  // optional values are forwarded as they are, so an absent count stays distinct from a count of
  // zero.
  TrackEvent(DesignStorageStatsCollected(std::move(workspaceSizes), invalidDesignCount, lastMigrationTag,
                                         std::move(ownerUserID)));
}

void AnalyticsHelper::TrackDesignOpenTapped(DesignOpenTapped::OpenFrom openFrom,
                                            const ModelCore::MTProjectID& projectID) {
  TrackEvent(DesignOpenTapped(openFrom, projectID.Value));
}

void AnalyticsHelper::TrackDesignCreated(const ModelCore::MTProjectID& projectID, DesignCreated::Reason reason) {
  // Duplicates are reported by TrackDesignDuplicated, which also knows the source design. Without
  // this return, a caller that invokes both methods for one duplicate would count the new design
  // twice.
  if (reason == DesignCreated::Reason::Duplicate) return;
  // The second argument is the ID of the source design, which is empty here because only
  // duplicates have one.
  TrackEvent(DesignCreated(std::nullopt, std::nullopt, reason, projectID.Value));
}

void AnalyticsHelper::TrackDesignDuplicated(const ModelCore::MTProjectID& projectID,
                                            const ModelCore::MTProjectID& fromProjectID) {
  // The source ID goes second and the new design's ID last. Both come from the same ID type, so
  // exchanging them would compile and reverse the relation between the two designs.
  TrackEvent(DesignCreated(std::nullopt, fromProjectID.Value, DesignCreated::Reason::Duplicate, projectID.Value));
}

// Reports the whole batch as one event, with the IDs joined by commas: a, b and c become "a,b,c".
// An empty batch still sends an event, with an empty string.
void AnalyticsHelper::TrackDesignsDeleted(std::span<const ModelCore::MTProjectID> projectIDsBeingDeleted) {
  std::string joined;
  for (std::size_t i = 0; i < projectIDsBeingDeleted.size(); ++i) {
    // The comma goes in front of every ID except the first, so there is no trailing separator to
    // strip.
    if (i > 0) joined += ',';
    joined += projectIDsBeingDeleted[i].Value;
  }
  TrackEvent(DesignDeleted(std::move(joined)));
}

void AnalyticsHelper::TrackDesignsNameChanged(const ModelCore::MTProjectID& projectID) {
  TrackEvent(DesignNameChanged(projectID.Value));
}

void AnalyticsHelper::TrackDesignStorageMigrationStarted(std::int32_t designCountBefore) {
  // The last two optional fields are left unset at this call; the finishing event below does the
  // same with its own last two.
  TrackEvent(DesignStorageMigrationStarted(designCountBefore, std::nullopt, std::nullopt));
}

void AnalyticsHelper::TrackDesignStorageMigrationFinished(std::int32_t designCountAfter, std::int32_t invalidCount) {
  TrackEvent(DesignStorageMigrationFinished(designCountAfter, invalidCount, std::nullopt, std::nullopt));
}

// --- Visualization ---

void AnalyticsHelper::TrackVisualizationMaterialsFiltered(Foundation::MaterialDefinitionFilter filter) {
  TrackEvent(VisualizationMaterialsFiltered(ToMaterialType(filter)));
}

// Maps the catalogue filter to the event's material type. It needs no optional, because All is a
// meaningful answer for a filter without a case of its own.
VisualizationMaterialsFiltered::MaterialType AnalyticsHelper::ToMaterialType(
    Foundation::MaterialDefinitionFilter filter) {
  using F = Foundation::MaterialDefinitionFilter;
  using M = VisualizationMaterialsFiltered::MaterialType;
  switch (filter) {
    case F::Fabric: return M::Fabric;
    case F::Glass: return M::Glass;
    case F::Leather: return M::Leather;
    case F::Metallic: return M::Metallic;
    case F::Plastic: return M::Plastic;
    case F::Stone: return M::Stone;
    case F::Wood: return M::Wood;
    case F::Utility: return M::Utility;
    // Takes in the unfiltered view as well as any filter added later, which would be counted as
    // All until it has a case.
    default: return M::All;
  }
}

void AnalyticsHelper::TrackVisualizationSliderUsed(ModelCore::MaterialInstanceProperty property,
                                                   VisualizationSliderValueChanged::InputDevice inputDevice,
                                                   double value) {
  // The property decides whether anything is sent: one without a slider name gives an empty
  // optional and the call ends silently. The value is passed on unscaled.
  if (auto name = ToSliderInstanceName(property)) TrackEvent(VisualizationSliderValueChanged(inputDevice, *name, value));
}

// The same event as the material overload, selected by the property's type. The instance names
// start with Material or Environment, which keeps a material rotation apart from a light rotation
// in the shared event.
void AnalyticsHelper::TrackVisualizationSliderUsed(ModelCore::VisualEnvironmentProperty property,
                                                   VisualizationSliderValueChanged::InputDevice inputDevice,
                                                   double value) {
  if (auto name = ToSliderInstanceName(property)) TrackEvent(VisualizationSliderValueChanged(inputDevice, *name, value));
}

std::optional<VisualizationSliderValueChanged::InstanceName> AnalyticsHelper::ToSliderInstanceName(
    ModelCore::MaterialInstanceProperty property) {
  using P = ModelCore::MaterialInstanceProperty;
  using N = VisualizationSliderValueChanged::InstanceName;
  switch (property) {
    case P::Scale: return N::MaterialScale;
    case P::ManualRotationX: return N::MaterialRotationX;
    case P::ManualRotationY: return N::MaterialRotationY;
    case P::ManualRotationZ: return N::MaterialRotationZ;
    // Other material properties can change too, but they have no slider name in this event, so the
    // caller skips them.
    default: return std::nullopt;
  }
}

std::optional<VisualizationSliderValueChanged::InstanceName> AnalyticsHelper::ToSliderInstanceName(
    ModelCore::VisualEnvironmentProperty property) {
  using P = ModelCore::VisualEnvironmentProperty;
  using N = VisualizationSliderValueChanged::InstanceName;
  switch (property) {
    case P::Rotation: return N::EnvironmentLightRotation;
    case P::LightIntensity: return N::EnvironmentLightIntensity;
    default: return std::nullopt;
  }
}

// --- Export ---

void AnalyticsHelper::TrackExportDialogOpened(ExportDialogOpened::OpenedFrom openedFrom) {
  TrackEvent(ExportDialogOpened(openedFrom));
}

void AnalyticsHelper::TrackExportParametersUsedStep(const MTExportOptions& exportOptions) {
  // The STEP settings are present only if the options were built for STEP. With settings for
  // another format the method returns without an event.
  const auto* step = FormatSpecific<ModelCore::MTSTEPExportOptions>(exportOptions);
  if (!step) return;
  using F = ExportParametersUsedStep::FileFormat;
  // An optional because the switch has no default: an unlisted protocol leaves it empty and the
  // event is dropped, while AP214, for example, is reported as AP214.
  std::optional<F> format;
  switch (step->OutputFormat) {
    case ModelCore::STEPFileFormat::AP203: format = F::AP203; break;
    case ModelCore::STEPFileFormat::AP214: format = F::AP214; break;
    case ModelCore::STEPFileFormat::AP242: format = F::AP242; break;
  }
  if (!format) return;
  auto flags = FlagsOf(exportOptions);
  TrackEvent(ExportParametersUsedStep(*format, flags.groupsSeparatedToFiles, flags.hiddenShapesIncluded,
                                      flags.meshBodiesIncluded));
}

// The facet count is passed in separately, as it is a result of the export and not one of its
// options. The event needs both STL settings and a known tessellation preset; if either is
// lacking, nothing is sent.
void AnalyticsHelper::TrackExportParametersUsedStl(const MTExportOptions& exportOptions, std::uint64_t meshFacetCount) {
  const auto* stl = FormatSpecific<ModelCore::MTSTLExportOptions>(exportOptions);
  if (!stl) return;
  auto resolution = ToResolution<ExportParametersUsedSTL::Resolution>(stl->TessellationResolution.Preset);
  if (!resolution) return;
  // A two-way choice without an unknown case: every value other than Binary is reported as Ascii.
  auto outputFormat = stl->OutputFormat == ModelCore::STLOutputFormat::Binary
                          ? ExportParametersUsedSTL::OutputFormat::Binary
                          : ExportParametersUsedSTL::OutputFormat::Ascii;
  auto flags = FlagsOf(exportOptions);
  // The arguments are matched by position: angle tolerance before deviation tolerance, then the
  // three flags in the order of ExportFlags. The cast to a signed count keeps the value for any
  // facet count up to the largest std::int64_t.
  TrackEvent(ExportParametersUsedSTL(stl->TessellationResolution.AngleTolerance,
                                     stl->TessellationResolution.DeviationTolerance, flags.groupsSeparatedToFiles,
                                     flags.hiddenShapesIncluded, flags.meshBodiesIncluded, outputFormat, *resolution,
                                     static_cast<std::int64_t>(meshFacetCount), UnitName(stl->ExportUnitType)));
}

void AnalyticsHelper::TrackExportParametersUsedThreemf(const MTExportOptions& exportOptions,
                                                       std::uint64_t meshFacetCount) {
  const auto* threeMF = FormatSpecific<ModelCore::MTThreeMFExportOptions>(exportOptions);
  if (!threeMF) return;
  // Same preset rule as for STL, but with the 3MF event's own Resolution type. The 3MF event
  // carries neither an output format nor a unit.
  auto resolution = ToResolution<ExportParametersUsedThreemf::Resolution>(threeMF->TessellationResolution.Preset);
  if (!resolution) return;
  auto flags = FlagsOf(exportOptions);
  TrackEvent(ExportParametersUsedThreemf(threeMF->TessellationResolution.AngleTolerance,
                                         threeMF->TessellationResolution.DeviationTolerance,
                                         flags.groupsSeparatedToFiles, flags.hiddenShapesIncluded,
                                         flags.meshBodiesIncluded, *resolution,
                                         static_cast<std::int64_t>(meshFacetCount)));
}

void AnalyticsHelper::TrackExportParametersUsedOBJ(const MTExportOptions& exportOptions) {
  const auto* obj = FormatSpecific<ModelCore::MTOBJExportOptions>(exportOptions);
  if (!obj) return;
  using M = ExportParametersUsedOBJ::ColorExportMode;
  // Not exporting colours is a real mode, None, and is reported. An empty optional means that the
  // mode was not recognised, and only then is the event skipped.
  std::optional<M> mode;
  switch (obj->ColorExportMode) {
    case ModelCore::OBJColorExportMode::None: mode = M::None; break;
    case ModelCore::OBJColorExportMode::AsPerVertexColors: mode = M::AsPerVertexColors; break;
    case ModelCore::OBJColorExportMode::AsMaterials: mode = M::AsMaterials; break;
  }
  if (!mode) return;
  auto flags = FlagsOf(exportOptions);
  TrackEvent(ExportParametersUsedOBJ(mode, flags.groupsSeparatedToFiles, flags.hiddenShapesIncluded,
                                     flags.meshBodiesIncluded));
}

void AnalyticsHelper::TrackExportParametersUsedUSDZ(const MTExportOptions& exportOptions) {
  // USDZ needs nothing from the format-specific settings, so there is no lookup that could stop
  // the event: it is sent for whatever options are passed. The caller must make sure that the
  // export really is USDZ.
  auto flags = FlagsOf(exportOptions);
  TrackEvent(ExportParametersUsedUsdz(flags.groupsSeparatedToFiles, flags.hiddenShapesIncluded,
                                      flags.meshBodiesIncluded, exportOptions.IncludeVisualizationMaterials));
}

void AnalyticsHelper::TrackExportParametersUsedGLTF(const MTExportOptions& exportOptions) {
  // As with USDZ, all fields come from the common options and the format is not checked here. The
  // two formats differ only in the event type.
  auto flags = FlagsOf(exportOptions);
  TrackEvent(ExportParametersUsedGltf(flags.groupsSeparatedToFiles, flags.hiddenShapesIncluded,
                                      flags.meshBodiesIncluded, exportOptions.IncludeVisualizationMaterials));
}

void AnalyticsHelper::TrackExportParametersUsedParasolid(const MTExportOptions& exportOptions) {
  const auto* xt = FormatSpecific<ModelCore::MTXTExportOptions>(exportOptions);
  if (!xt) return;
  using F = ExportParametersUsedXT::OutputFormat;
  // Parasolid has a binary and a text form. GetTelemetryFileFormats reads the same setting to
  // choose between XB and XT, so a new output format has to be added in both places.
  std::optional<F> format;
  switch (xt->OutputFormat) {
    case ModelCore::XTOutputFormat::Binary: format = F::Binary; break;
    case ModelCore::XTOutputFormat::Text: format = F::Text; break;
  }
  if (!format) return;
  auto flags = FlagsOf(exportOptions);
  TrackEvent(ExportParametersUsedXT(flags.groupsSeparatedToFiles, flags.hiddenShapesIncluded,
                                    flags.meshBodiesIncluded, format));
}

void AnalyticsHelper::TrackExportParametersUsedDWG(const MTExportOptions& exportOptions) {
  const auto* dwg = FormatSpecific<ModelCore::MTDWGExportOptions>(exportOptions);
  if (!dwg) return;
  // The fields are read directly instead of through FlagsOf, since this event has no mesh body
  // flag. Note the order: hidden shapes come before group separation here, the reverse of the 3D
  // events, and both are bool.
  TrackEvent(ExportParametersUsedDWG(dwg->IncludeAnnotations, exportOptions.IncludeHiddenShapes,
                                     exportOptions.EachGroupIntoSeparateFile));
}

void AnalyticsHelper::TrackExportParametersUsedDXF(const MTExportOptions& exportOptions) {
  const auto* dxf = FormatSpecific<ModelCore::MTDXFExportOptions>(exportOptions);
  if (!dxf) return;
  using F = ExportParametersUsedDXF::OutputFormat;
  std::optional<F> format;
  switch (dxf->OutputFormat) {
    case ModelCore::DXFOutputFormat::Binary: format = F::Binary; break;
    // The model calls this form Text, the event calls it Ascii.
    case ModelCore::DXFOutputFormat::Text: format = F::Ascii; break;
  }
  if (!format) return;
  // The format sits between the two flags, unlike the DWG event, so the argument lists cannot be
  // copied from one to the other.
  TrackEvent(ExportParametersUsedDXF(dxf->IncludeAnnotations, exportOptions.IncludeHiddenShapes, *format,
                                     exportOptions.EachGroupIntoSeparateFile));
}

void AnalyticsHelper::TrackExportParametersUsedSVG(const MTExportOptions& exportOptions) {
  const auto* svg = FormatSpecific<ModelCore::MTSVGExportOptions>(exportOptions);
  if (!svg) return;
  // SVG reports neither group separation nor mesh bodies, so only the hidden shapes flag is taken
  // from the common options.
  TrackEvent(ExportParametersUsedSVG(svg->JoinSegments, exportOptions.IncludeHiddenShapes));
}

// Works on the type of the file being saved, not on the export options, so the two Parasolid forms
// and Zip are already separate inputs. Types without a case, such as pdf and image, give an empty
// result.
std::optional<WorkspaceExportSavingInitiated::FileType> AnalyticsHelper::ToExportSavingInitiatedFileType(
    Foundation::KnownFileTypes fileType) {
  using F = WorkspaceExportSavingInitiated::FileType;
  switch (fileType) {
    case Foundation::KnownFileTypes::dwg: return F::DWG;
    case Foundation::KnownFileTypes::dxb: return F::DXB;
    case Foundation::KnownFileTypes::dxf: return F::DXF;
    case Foundation::KnownFileTypes::iges: return F::IGES;
    case Foundation::KnownFileTypes::obj: return F::OBJ;
    case Foundation::KnownFileTypes::korva: return F::Korva;
    case Foundation::KnownFileTypes::step: return F::Step;
    case Foundation::KnownFileTypes::stl: return F::STL;
    case Foundation::KnownFileTypes::svg: return F::SVG;
    case Foundation::KnownFileTypes::threemf: return F::_3MF;
    case Foundation::KnownFileTypes::usdz: return F::Usdz;
    case Foundation::KnownFileTypes::gltf: return F::Gltf;
    case Foundation::KnownFileTypes::xb: return F::XB;
    case Foundation::KnownFileTypes::xt: return F::XT;
    case Foundation::KnownFileTypes::zip: return F::Zip;
    default: return std::nullopt;
  }
}

// Derives one format and hands it out twice, so that success and failure of the same export are
// counted under the same name. The archive check runs last and overrides the options: an STL
// export with fileType ".zip" gives Zip. The comparison is exact, so "zip" without the dot leaves
// the format as STL.
void AnalyticsHelper::GetTelemetryFileFormats(const MTExportOptions& exportOptions, std::string_view fileType,
                                              std::optional<FileExported::FileFormat>& exportSuccessFileFormat,
                                              std::optional<ExportFileFailed::FileFormat>& exportFailedFileFormat) {
  using E = ModelCore::ExportFormat;
  using F = ExportFileFormat;
  // Stays empty when the export type has no telemetry format, and the caller receives that
  // emptiness in both outputs.
  std::optional<F> format;
  switch (exportOptions.FileType) {
    case E::Korva: format = F::Korva; break;
    case E::STEP: format = F::Step; break;
    case E::IGES: format = F::IGES; break;
    case E::STL: format = F::STL; break;
    case E::ThreeMF: format = F::_3MF; break;
    case E::OBJ: format = F::OBJ; break;
    case E::DWG: format = F::DWG; break;
    case E::DXF: format = F::DXF; break;
    case E::SVG: format = F::SVG; break;
    case E::USDZ: format = F::Usdz; break;
    case E::GLTF: format = F::Gltf; break;
    case E::Parasolid:
      // FileType alone does not tell binary from text, so the variant decides. If it holds other
      // settings, or an output format that is neither of the two, the format stays empty.
      if (const auto* xt = FormatSpecific<ModelCore::MTXTExportOptions>(exportOptions)) {
        if (xt->OutputFormat == ModelCore::XTOutputFormat::Binary) format = F::XB;
        if (xt->OutputFormat == ModelCore::XTOutputFormat::Text) format = F::XT;
      }
      break;
    default: break;  // PDF and the images have no telemetry format
  }
  // The component packs multi-file exports into one archive; that is what the user receives.
  if (fileType == ".zip") format = F::Zip;
  // Both outputs are written on every call, so whatever the caller had in them is replaced, also
  // by an empty value.
  exportSuccessFileFormat = format;
  exportFailedFileFormat = format;
}

// --- Import ---

void AnalyticsHelper::TrackImportStarted(std::optional<Foundation::KnownFileTypes> fileType,
                                         ImportFileImportStarted::Source source,
                                         ImportFileImportStarted::TargetWorkspace targetWorkspace) {
  // A file type without an import format sends no event, so the number of started imports covers
  // only the types listed in ToImportFileFormat.
  if (auto format = ToImportFileFormat(fileType)) TrackEvent(ImportFileImportStarted(*format, source, targetWorkspace));
}

void AnalyticsHelper::TrackImportFailed(std::string error, std::optional<Foundation::KnownFileTypes> fileType, std::int64_t size) {
  // Uses the same mapping as TrackImportStarted, so a failure with an unrecognised file type is
  // not reported, and its error text is dropped with it.
  if (auto format = ToImportFileFormat(fileType)) TrackEvent(ImportFailed(std::move(error), *format, size));
}

void AnalyticsHelper::TrackImportCanceled() { TrackEvent(ImportCanceled()); }

// Separate from ToImportFileFormat because the resource event is finer: it keeps xb and xt apart,
// where the import events merge them into XT, and it has a value for dxb.
std::optional<ResourceImported::FileType> AnalyticsHelper::ToImportedFileType(Foundation::KnownFileTypes fileType) {
  using F = ResourceImported::FileType;
  switch (fileType) {
    case Foundation::KnownFileTypes::dwg: return F::DWG;
    case Foundation::KnownFileTypes::dxb: return F::DXB;
    case Foundation::KnownFileTypes::dxf: return F::DXF;
    case Foundation::KnownFileTypes::iges: return F::IGES;
    case Foundation::KnownFileTypes::image: return F::Image;
    case Foundation::KnownFileTypes::pdf: return F::Image;
    case Foundation::KnownFileTypes::korva: return F::Korva;
    case Foundation::KnownFileTypes::sldasm: return F::Sldasm;
    case Foundation::KnownFileTypes::sldprt: return F::Sldprt;
    case Foundation::KnownFileTypes::step: return F::Step;
    case Foundation::KnownFileTypes::stl: return F::STL;
    case Foundation::KnownFileTypes::xb: return F::XB;
    case Foundation::KnownFileTypes::xt: return F::XT;
    default: return std::nullopt;
  }
}

// --- Model tree and isolation ---

void AnalyticsHelper::TrackEnterIsolation(const ModelCore::MTIsolationInfo& isolationInfo,
                                          EnterIsolation::Trigger trigger) {
  // The counts are matched by position and not by name, so an exchanged pair could go unnoticed.
  // The order is bodies, cgCount, folders, images, sketches, then the total.
  TrackEvent(EnterIsolation(isolationInfo.bodyCount, isolationInfo.cgCount, isolationInfo.folderCount,
                            isolationInfo.imageCount, isolationInfo.sketchCount, isolationInfo.totalItemCount,
                            trigger));
}

void AnalyticsHelper::TrackExitIsolation(ExitIsolation::Trigger trigger) { TrackEvent(ExitIsolation(trigger)); }

ItemsTypeFilterChanged::FilterTo AnalyticsHelper::ToItemsTypeFilterChangedFilterTo(ModelCore::ItemTypeFilter value) {
  using V = ModelCore::ItemTypeFilter;
  using F = ItemsTypeFilterChanged::FilterTo;
  switch (value) {
    case V::Bodies: return F::Bodies;
    case V::ConstructionGeometries: return F::PlanesAndAxes;
    case V::Images: return F::Images;
    case V::Sketches: return F::Sketches;
    // A filter value without a case of its own is reported as All.
    default: return F::All;
  }
}

// Takes a single item, so unlike ToItemKind it has no Mixed result and no empty input to deal
// with.
ItemsVisibilityToggled::ItemType AnalyticsHelper::ToItemsVisibilityToggledItemType(ModelCore::MTItemType value) {
  using ModelCore::MTItemType;
  switch (value) {
    case MTItemType::Folder: return ItemKind::Folder;
    case MTItemType::SketchPlane: return ItemKind::Sketch;
    case MTItemType::ConstructionGeometry: return ItemKind::PlaneOrAxis;
    case MTItemType::Image: return ItemKind::Image;
    // Body has no case of its own and is returned from here, together with any type that is not
    // listed. A new item type would therefore count as a body until it is added above.
    default: return ItemKind::Body;
  }
}

// This and the four mappers below give each event its own named conversion over the same rule. The
// return compiles as long as the event's ItemType accepts an ItemKind; an event that needs
// different kinds must get its own switch.
ItemsRenamed::ItemType AnalyticsHelper::ToItemsRenamedItemType(std::span<const ModelCore::MTItemType> value) {
  return ToItemKind(value);
}
ItemsZoomedTo::ItemType AnalyticsHelper::ToItemsZoomedToItemType(std::span<const ModelCore::MTItemType> value) {
  return ToItemKind(value);
}
ItemsDeleted::ItemType AnalyticsHelper::ToItemsDeletedItemType(std::span<const ModelCore::MTItemType> value) {
  return ToItemKind(value);
}
ItemsDragged::ItemType AnalyticsHelper::ToItemsDraggedItemType(std::span<const ModelCore::MTItemType> value) {
  return ToItemKind(value);
}
ItemsSelectedInItems::ItemType AnalyticsHelper::ToItemsSelectedInItemsItemType(
    std::span<const ModelCore::MTItemType> value) {
  return ToItemKind(value);
}

// --- Learning content ---

void AnalyticsHelper::TrackLearnOpenCourse(std::string course, CourseType type, CourseOpenedFrom openedFrom) {
  // ToCourseOpened is overloaded on the two enumerations, so each argument finds its own mapping.
  // Either one throws on an unknown value, and then no event is sent.
  TrackEvent(OnboardingTutorialCourseOpened(std::move(course), ToCourseOpened(type), ToCourseOpened(openedFrom)));
}

void AnalyticsHelper::TrackLearnStartVideo(std::string video, std::string parentCourse, CourseType type,
                                           VideoOpenedFrom openedFrom) {
  // The event takes the parent course before the video, while this method receives the video
  // first. Both are strings, so a swap would compile and file the video under the wrong field.
  TrackEvent(OnboardingTutorialVideoStarted(ToVideoStarted(type), ToVideoStarted(openedFrom), std::move(parentCourse),
                                            std::move(video)));
}

void AnalyticsHelper::TrackLearnCloseStoriesPage(double minutesSpent) {
  TrackEvent(OnboardingTutorialStoriesRead(minutesSpent));
}

void AnalyticsHelper::TrackLearnOpenStory(std::string story, StoryOpenedFrom openedFrom) {
  // The origin goes first and the story last, the reverse of this method's own parameters.
  TrackEvent(OnboardingTutorialStoryOpened(ToStoryOpened(openedFrom), std::move(story)));
}

// The explicit template argument is required: the target enumeration appears only in the return
// type, from which it cannot be deduced.
OnboardingTutorialCourseOpened::CourseType AnalyticsHelper::ToCourseOpened(CourseType type) {
  return ToCourseType<OnboardingTutorialCourseOpened::CourseType>(type);
}

OnboardingTutorialVideoStarted::CourseType AnalyticsHelper::ToVideoStarted(CourseType type) {
  return ToCourseType<OnboardingTutorialVideoStarted::CourseType>(type);
}

// The opened-from enumerations of courses, videos and stories differ in their members, so each has
// its own switch instead of a shared template. RecentsWhatsNew becomes WhatIsNew in all three.
OnboardingTutorialCourseOpened::OpenedFrom AnalyticsHelper::ToCourseOpened(CourseOpenedFrom openedFrom) {
  using O = OnboardingTutorialCourseOpened::OpenedFrom;
  switch (openedFrom) {
    case CourseOpenedFrom::RecentsWhatsNew: return O::WhatIsNew;
    case CourseOpenedFrom::Learn: return O::Learn;
  }
  // Reached only by a value that is no listed member, for example one cast from a number. The
  // number goes into the message because there is no name to print.
  throw std::invalid_argument("Unknown course opened from enum: " + NumberOf(openedFrom));
}

OnboardingTutorialVideoStarted::OpenedFrom AnalyticsHelper::ToVideoStarted(VideoOpenedFrom openedFrom) {
  using O = OnboardingTutorialVideoStarted::OpenedFrom;
  switch (openedFrom) {
    case VideoOpenedFrom::RecentsWhatsNew: return O::WhatIsNew;
    case VideoOpenedFrom::Learn: return O::Learn;
    // Tool help can open a video but not a course, so this origin has no counterpart in the course
    // mapping.
    case VideoOpenedFrom::ToolHelp: return O::ToolHelp;
  }
  throw std::invalid_argument("Unknown video opened from enum: " + NumberOf(openedFrom));
}

// Stories have their own origins, Stories and Tutorials, in place of Learn. As in the other two
// mappings there is no default case, which lets the compiler warn about a member that is not
// handled, and an unknown value throws.
OnboardingTutorialStoryOpened::OpenedFrom AnalyticsHelper::ToStoryOpened(StoryOpenedFrom openedFrom) {
  using O = OnboardingTutorialStoryOpened::OpenedFrom;
  switch (openedFrom) {
    case StoryOpenedFrom::RecentsWhatsNew: return O::WhatIsNew;
    case StoryOpenedFrom::Stories: return O::Stories;
    case StoryOpenedFrom::Tutorials: return O::Tutorials;
  }
  throw std::invalid_argument("Unknown story opened from enum: " + NumberOf(openedFrom));
}

}  // namespace Korvane::Analytics
