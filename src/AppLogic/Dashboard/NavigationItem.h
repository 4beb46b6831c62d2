#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardTab.h"

namespace Korvane::Dashboard {

// An entry of the dashboard's navigation pane: a fixed row or a folder row.
class NavigationRow {
public:
  virtual ~NavigationRow() = default;
};

// A fixed row of the pane: a tab or an action.
class NavigationItem : public NavigationRow {
public:
  NavigationItem(DashboardTab tab, std::string text, std::string iconGlyph, std::optional<std::string> automationID,
                 bool openInNewWindow)
      : Tab(tab),
        Text(std::move(text)),
        IconGlyph(std::move(iconGlyph)),
        AutomationID(std::move(automationID)),
        OpenInNewWindow(openInNewWindow) {}

  const DashboardTab Tab;
  const std::string Text;       // localized once, when the rows are built
  const std::string IconGlyph;  // one character of the icon font, as UTF-8
  const std::optional<std::string> AutomationID;
  const bool OpenInNewWindow;

  // The process's fixed rows, built on first use: Recents; Tutorials, Workflows, Stories, Manual,
  // Forums; Settings.
  static const std::shared_ptr<NavigationItem>& Recents();
  static const std::vector<std::shared_ptr<NavigationItem>>& LearnItems();
  static const std::shared_ptr<NavigationItem>& Settings();
};

}  // namespace Korvane::Dashboard
