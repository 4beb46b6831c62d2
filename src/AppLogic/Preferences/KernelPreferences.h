#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/Preference.h"

namespace Korvane::Preferences {

using ModelCore::Preference;

struct PreferenceExtensions {
  // "kernelPreference." + the switch's key name; none for a switch kept for one run only.
  static std::optional<std::string> KeyForSerialization(Preference preference);
  static bool IsSerialized(Preference preference);
  // The order in which the switches are pushed to the component.
  static const std::vector<Preference>& AllValues();
};

// The component's modelling switches as the user chose them, pushed to its model editor.
class KernelPreferences {
public:
  static constexpr std::string_view kContainerName = "kernelPreferences";

  // Follows the model editor's preference changes from now on.
  static void Init(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  static bool IsPreferenceEnabled(Preference preference);
  static bool HasBeenSerialized(Preference preference);
  static void SetPreference(Preference preference, bool enabled);
  static void Apply();
  static void Reset();
  static bool IsAnySnappingEnabled();

  static std::optional<ModelCore::MTProjectSnapshotConfig> GetSnapshotConfig();
  static std::optional<ModelCore::MTProjectSnapshotConfig> GetDefaultSnapshotConfig();
  static void SetProjectSnapshotConfig(const ModelCore::MTProjectSnapshotConfig& config);
  static void ResetProjectSnapshotConfig();

#if KORVANE_INTERNAL_BUILD
  // Back to the state of first use, over `settings` (the "kernelPreferences" container by default).
  static void ResetForTesting(std::shared_ptr<ILocalApplicationSettings> settings = nullptr);
#endif
};

}  // namespace Korvane::Preferences
