#pragma once

#include <string>

#include "AppLogic/Dashboard/DashboardContentItem.h"
#include "Core/Task.h"

namespace Korvane::Dashboard {

// Performs a learn item's action. UI thread.
class DashboardActionExtension {
public:
  // `item` is the card the action belongs to; `modalItem` the sub-link, or none for the card's
  // own action. Fails for an item not yet placed in a list and for an address LaunchUri refuses.
  static Task<RequestedUIAction> DoAction(DashboardAction action, DashboardContentItem item,
                                          std::optional<DashboardModalItem> modalItem);
  // Opens `chineseUrl` for a user whose first preferred language is exactly "zh-CN" (when set),
  // else `generalUrl`; nothing when the chosen one is empty. Only absolute http(s) addresses
  // open: any other fails, so a catalogue entry cannot start another protocol's handler.
  static Task<void> LaunchUri(std::string generalUrl, std::string chineseUrl);
  // The analytics name: "<section title key> - <link title key>" for a sub-link in a titled
  // section, else the link's or card's title key.
  static std::string GetTrackingName(const DashboardContentItem& item, const std::optional<DashboardModalItem>& modalItem);
};

}  // namespace Korvane::Dashboard
