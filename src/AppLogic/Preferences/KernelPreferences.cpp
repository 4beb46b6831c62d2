/*
 * Keeps the user's modelling switches and passes them to the model editor. A switch with a storage
 * key lives in the settings container, any other in a map that lasts for the run, and reads fall
 * back to the component's default. Init attaches an editor and records the changes it announces,
 * while Apply pushes the current values the other way. The project snapshot configuration is
 * cached beside the switches and is not written to settings here.
 */
#include "AppLogic/Preferences/KernelPreferences.h"

#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "ModelCore/Preferences.h"

namespace Korvane::Preferences {

namespace {

struct State {
  std::optional<ModelCore::MTProjectSnapshotConfig> cachedSnapshotConfig;
  std::shared_ptr<ILocalApplicationSettings> userPreferences;
  // The seeded entry overrides the component's default for this switch until it is set anew or
  // Reset empties the map.
  std::map<Preference, bool> notSerializedPreferences{{Preference::MultiThreadedTessellation, true}};
  std::shared_ptr<ModelCore::IMTModelEditor> modelEditor;
  // Declared after modelEditor, so it is destroyed first and the subscription ends before this
  // reference to the editor is released.
  Korvane::Subscription preferenceChanged;
};

State& S() {
  static State state;
  return state;
}

ILocalApplicationSettings& Store() {
  auto& s = S();
  if (!s.userPreferences) s.userPreferences = std::make_shared<LocalApplicationSettings>(KernelPreferences::kContainerName);
  return *s.userPreferences;
}

// None can mean that the switch has no key, that nothing is stored, or that the stored value is
// not a bool.
std::optional<bool> StoredValue(Preference preference) {
  auto key = PreferenceExtensions::KeyForSerialization(preference);
  return key ? GetValue<bool>(Store(), *key) : std::nullopt;
}

}  // namespace

// These names are the persisted format and must stay as they are, even where they differ from the
// enumerator: ShowAllConstraints is stored as "kernelPreference.ShowConstraintBadges". A changed
// name would leave the user's stored choice unread. A switch not listed falls to the default case
// and is kept for the run only.
std::optional<std::string> PreferenceExtensions::KeyForSerialization(Preference preference) {
  const char* name = nullptr;
  switch (preference) {
    case Preference::AutoConstraints: name = "AutoConstraints"; break;
    case Preference::ShowAllConstraints: name = "ShowConstraintBadges"; break;
    case Preference::SnappingSnapToGrid: name = "SnappingSnapToGridV2"; break;
    case Preference::SnappingSnapToSketchGuidelines: name = "SnappingSnapToSketchGuidelines"; break;
    case Preference::SnappingSnapToSketchGuidepoints: name = "SnappingSnapToSketchGuidepoints"; break;
    case Preference::SnappingSnapTo3dGuidepoints: name = "SnappingSnapTo3dGuidepoints"; break;
    case Preference::SnappingShowGuidepoints: name = "SnappingShowGuidepoints"; break;
    case Preference::SnappingShowSnappingHints: name = "SnappingShowSnappingHint"; break;
    case Preference::ShowRadiusOnly: name = "ShowRadiusOnly"; break;
    default: return std::nullopt;
  }
  return std::string("kernelPreference.") + name;
}

bool PreferenceExtensions::IsSerialized(Preference preference) {
  auto key = KeyForSerialization(preference);
  return key && !key->empty();
}

// Apply and Reset walk this list, so a new switch left out of it would be neither pushed to the
// editor nor have its stored value removed.
const std::vector<Preference>& PreferenceExtensions::AllValues() {
  static const std::vector<Preference> values{
      Preference::AutoConstraints,
      Preference::ShowAllConstraints,
      Preference::HighlightTessellationFailures,
      Preference::MultiThreadedTessellation,
      Preference::SnappingSnapToGrid,
      Preference::SnappingSnapToSketchGuidelines,
      Preference::SnappingSnapToSketchGuidepoints,
      Preference::SnappingSnapTo3dGuidepoints,
      Preference::SnappingShowGuidepoints,
      Preference::SnappingShowSnappingHints,
      Preference::SnappingSnapToWorldAxis,
      Preference::SuppressBodyTessellation,
      Preference::DrawingsDatabaseAudit,
      Preference::ShowRadiusOnly,
      Preference::DisableHoverVisualFeedback,
  };
  return values;
}

// Attaches only: stored values reach the new editor when Apply is called. A null editor detaches,
// leaving switches readable and settable.
void KernelPreferences::Init(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  auto& s = S();
  s.preferenceChanged.Reset();  // before the previous editor may go
  s.modelEditor = std::move(modelEditor);
  // Subscribed when the editor opens, before any menu: the menus that hear the same change read
  // the value stored here.
  s.preferenceChanged = s.modelEditor ? s.modelEditor->KernelPreferenceChanged.Subscribe(
                                            [](Preference preference, bool enabled, const std::string&) {
                                              SetPreference(preference, enabled);
                                            })
                                      : Korvane::Subscription{};
}

// With nothing stored or set, MultiThreadedTessellation has no key, so the seeded map answers
// true, while SnappingSnapToGrid is in neither place and gets the component's default.
bool KernelPreferences::IsPreferenceEnabled(Preference preference) {
  if (auto stored = StoredValue(preference)) return *stored;
  auto& perRun = S().notSerializedPreferences;
  if (auto found = perRun.find(preference); found != perRun.end()) return found->second;
  return ModelCore::Preferences::DefaultValue(preference);
}

// Tells whether a value is stored now, whereas IsSerialized tells whether the switch can be stored
// at all.
bool KernelPreferences::HasBeenSerialized(Preference preference) { return StoredValue(preference).has_value(); }

// Records the value without pushing it to the editor, which is why the change handler can call it
// without starting a loop.
void KernelPreferences::SetPreference(Preference preference, bool enabled) {
  if (auto key = PreferenceExtensions::KeyForSerialization(preference))
    Store().SetItem(*key, PropertyValue(enabled));
  else
    S().notSerializedPreferences[preference] = enabled;
}

void KernelPreferences::Apply() {
  auto editor = S().modelEditor;
  if (!editor) return;
  for (Preference preference : PreferenceExtensions::AllValues())
    editor->SetKernelPreference(preference, IsPreferenceEnabled(preference));
}

// Removes the stored values instead of writing defaults, so later reads follow the component's
// default. The snapshot configuration is left alone.
void KernelPreferences::Reset() {
  for (Preference preference : PreferenceExtensions::AllValues())
    if (auto key = PreferenceExtensions::KeyForSerialization(preference)) Store().SetItem(*key, std::nullopt);
  S().notSerializedPreferences.clear();
  if (auto editor = S().modelEditor) editor->ResetKernelPreferences();
}

// Counts only the four snap targets listed. Showing guidepoints or hints, and snapping to the
// world axis, do not make it true.
bool KernelPreferences::IsAnySnappingEnabled() {
  for (Preference preference : {Preference::SnappingSnapToGrid, Preference::SnappingSnapToSketchGuidelines,
                                Preference::SnappingSnapToSketchGuidepoints, Preference::SnappingSnapTo3dGuidepoints})
    if (IsPreferenceEnabled(preference)) return true;
  return false;
}

// The first call with an editor caches that editor's default, and later calls return the cached
// copy. Without an editor an empty cache stays empty, so a later call tries again.
std::optional<ModelCore::MTProjectSnapshotConfig> KernelPreferences::GetSnapshotConfig() {
  auto& s = S();
  if (!s.cachedSnapshotConfig && s.modelEditor) s.cachedSnapshotConfig = s.modelEditor->GetDefaultSnapshotConfig();
  return s.cachedSnapshotConfig;
}

// Bypasses the cache, so it gives the editor's default even after a project configuration was set.
std::optional<ModelCore::MTProjectSnapshotConfig> KernelPreferences::GetDefaultSnapshotConfig() {
  auto editor = S().modelEditor;
  return editor ? editor->GetDefaultSnapshotConfig() : std::nullopt;
}

void KernelPreferences::SetProjectSnapshotConfig(const ModelCore::MTProjectSnapshotConfig& config) {
  // Cached even with no editor, so GetSnapshotConfig still returns it.
  S().cachedSnapshotConfig = config;
  if (auto editor = S().modelEditor) editor->SetSnapshotConfig(config);
}

void KernelPreferences::ResetProjectSnapshotConfig() {
  // Emptying the cache makes the next GetSnapshotConfig ask the editor for its default again.
  S().cachedSnapshotConfig.reset();
  if (auto editor = S().modelEditor) editor->ResetSnapshotConfig();
}

#if KORVANE_INTERNAL_BUILD
// A fresh State also drops the editor and its subscription and brings back the seeded switch.
void KernelPreferences::ResetForTesting(std::shared_ptr<ILocalApplicationSettings> settings) {
  S() = State{};
  S().userPreferences = std::move(settings);
}
#endif

}  // namespace Korvane::Preferences
