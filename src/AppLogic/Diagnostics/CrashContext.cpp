/*
 * Reads the UI state for a crash report through optional callbacks and turns it into JSON. The
 * callbacks run in a fixed order inside one try block, so one that throws ends the gathering but
 * leaves the values already read in place.
 */
#include "AppLogic/Diagnostics/CrashContext.h"

#include <exception>

namespace Korvane::Diagnostics {

using Foundation::Json;

Json CrashContext::ToJson() const {
  Json json = Json::object();
  // An empty optional leaves its key out, while an empty string is still written.
  auto put = [&](const char* name, const std::optional<std::string>& value) {
    if (value) json[name] = *value;
  };
  put("SelectedTabInfo", SelectedTabInfo);
  put("WindowSize", WindowSize);
  put("WorkspaceCount", WorkspaceCount);
  put("Exception", Exception);
  put("IsTabletMode", IsTabletMode);
  put("CurrentTheme", CurrentTheme);
  put("PopoverType", PopoverType);
  put("OpenPopups", OpenPopups);
  put("PackageSignatureKind", PackageSignatureKind);
  return json;
}

Json DeviceInfo::ToJson() const {
  Json json = Json::object();
  if (Model) json["Model"] = *Model;
  if (OsVersion) json["OsVersion"] = *OsVersion;
  return json;
}

CrashContext GatherCrashContext(const CrashContextSources& sources) {
  CrashContext context;
  try {
    if (sources.isTabletMode) context.IsTabletMode = sources.isTabletMode() ? "True" : "False";
    if (sources.currentTheme) context.CurrentTheme = sources.currentTheme();
    if (sources.packageSignatureKind) context.PackageSignatureKind = sources.packageSignatureKind();
    if (sources.workspaceCount) context.WorkspaceCount = std::to_string(sources.workspaceCount());
    if (sources.showsPage && sources.showsPage()) {
      if (sources.selectedTabInfo) context.SelectedTabInfo = sources.selectedTabInfo();
      // On other pages the field keeps its default "None"; on the editor page the callback's
      // result replaces it, even when that is none.
      if (sources.showsEditorPage && sources.showsEditorPage() && sources.popoverType)
        context.PopoverType = sources.popoverType();
      if (sources.openDialogTypes) {
        std::string joined;
        // Types "A" and "B" give "A\nB". An empty list gives an empty string, so the field is
        // present, unlike when no page is shown.
        for (const auto& type : sources.openDialogTypes()) joined += (joined.empty() ? "" : "\n") + type;
        context.OpenPopups = joined;
      }
    }
    if (sources.windowSize) context.WindowSize = sources.windowSize();
  } catch (const std::exception& e) {
    context.Exception = e.what();
  } catch (...) {
    context.Exception = "Unknown error";
  }
  return context;
}

}  // namespace Korvane::Diagnostics
