/*
 * Builds the fixed rows of the navigation pane on first use and hands out the same shared objects
 * afterwards. Each accessor keeps its rows in a function-local static, which C++ initializes once
 * even when first calls overlap. The localized text is looked up at that moment, so a later
 * language change does not reach the rows.
 */
#include "AppLogic/Dashboard/NavigationItem.h"

#include "ModelCore/Localization.h"

namespace Korvane::Dashboard {

namespace {

std::shared_ptr<NavigationItem> Make(DashboardTab tab, const char* key, const char* glyph, bool outside,
                                     std::optional<std::string> automationID = std::nullopt) {
  return std::make_shared<NavigationItem>(tab, ModelCore::Localization::LocalizedString(key), glyph,
                                          std::move(automationID), outside);
}

}  // namespace

const std::shared_ptr<NavigationItem>& NavigationItem::Recents() {
  static const auto row = Make(DashboardTab::Recents, "Dashboard.Tabs.recentsTab", "\uE823", false);
  return row;
}

const std::vector<std::shared_ptr<NavigationItem>>& NavigationItem::LearnItems() {
  // The vector's order is the order callers see. Manual and Forums pass true, which becomes
  // OpenInNewWindow.
  static const std::vector<std::shared_ptr<NavigationItem>> rows{
      Make(DashboardTab::Tutorials, "Dashboard.Learn.Tabs.tutorials", "\uE7BE", false),
      Make(DashboardTab::Workflows, "Dashboard.Learn.Tabs.webinars", "\uE720", false),
      Make(DashboardTab::Stories, "Dashboard.Learn.Tabs.stories", "\uF000", false),
      Make(DashboardTab::Manual, "Dashboard.Learn.Tabs.manual", "\uE82D", true),
      Make(DashboardTab::Forums, "Dashboard.Learn.Tabs.forum", "\uE8F2", true),
  };
  return rows;
}

const std::shared_ptr<NavigationItem>& NavigationItem::Settings() {
  // The one row with an automation ID; the others leave it unset.
  static const auto row =
      Make(DashboardTab::Settings, "Dashboard.Tabs.settingsTab", "\uE713", false, std::string("DashboardPage_Settings"));
  return row;
}

}  // namespace Korvane::Dashboard
