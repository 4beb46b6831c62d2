#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/Json.h"

namespace Korvane::Diagnostics {

using Foundation::Json;

// The UI state at the moment of a crash, attached to the report as "Exception details".
struct CrashContext {
  std::optional<std::string> SelectedTabInfo = "Unknown";
  std::optional<std::string> WindowSize = "Unknown";
  std::optional<std::string> WorkspaceCount = "Unknown";
  std::optional<std::string> Exception;
  std::optional<std::string> IsTabletMode;
  std::optional<std::string> CurrentTheme;
  std::optional<std::string> PopoverType = "None";
  std::optional<std::string> OpenPopups;
  std::optional<std::string> PackageSignatureKind;

  friend bool operator==(const CrashContext&, const CrashContext&) = default;
  // Present fields only, under their own names.
  Json ToJson() const;
};

// The machine, attached to every report as "Device Info".
struct DeviceInfo {
  std::optional<std::string> Model;
  std::optional<std::string> OsVersion;

  friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
  Json ToJson() const;
};

// Where the crash context comes from; the view side fills these in. Any of them may throw.
struct CrashContextSources {
  std::function<bool()> isTabletMode;
  std::function<std::optional<std::string>()> currentTheme;  // none before the theme manager exists
  std::function<std::string()> packageSignatureKind;
  std::function<std::size_t()> workspaceCount;
  // The rest only when the window shows a page.
  std::function<bool()> showsPage;
  std::function<std::string()> selectedTabInfo;
  std::function<bool()> showsEditorPage;
  // Editor page only; none when the popover presenter or its content is missing.
  std::function<std::optional<std::string>()> popoverType;
  std::function<std::vector<std::string>()> openDialogTypes;
  std::function<std::string()> windowSize;
};

// Gathers the context in the designed order; the first error stops gathering and its message
// goes into `Exception`, the fields not reached keep their defaults.
CrashContext GatherCrashContext(const CrashContextSources& sources);

}  // namespace Korvane::Diagnostics
