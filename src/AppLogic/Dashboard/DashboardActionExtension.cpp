/*
 * Carries out what a learn card or one of its sub-links asks for. DoAction works out the analytics
 * values first, then either opens an address through LaunchUri or returns a request that its
 * caller has to fulfil, such as restarting onboarding. LaunchUri picks one of two addresses by
 * language and checks it with IsWebAddress before the system launcher sees it.
 */
#include "AppLogic/Dashboard/DashboardActionExtension.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Dashboard/DashboardItemExtension.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "Platform/AppModel/Launcher.h"

namespace Korvane::Dashboard {

namespace {

// The raw key, not the localized text, keeps analytics names the same in every language.
std::optional<std::string> TitleKey(const std::optional<DashboardLocalizableString>& title) {
  if (!title) return std::nullopt;
  return title->OriginalString;
}

// An absolute http or https address with a host.
bool IsWebAddress(const std::string& address) {
  auto colon = address.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") return false;
  auto host = address.substr(colon + 3, address.find_first_of("/?#", colon + 3) - (colon + 3));
  if (host.empty()) return false;
  // Rejects spaces, control characters and DEL anywhere in the address; unsigned char keeps bytes
  // from 0x80 up from comparing as negative.
  return std::none_of(address.begin(), address.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

std::string DashboardActionExtension::GetTrackingName(const DashboardContentItem& item,
                                                      const std::optional<DashboardModalItem>& modalItem) {
  std::optional<std::string> linkKey = modalItem ? TitleKey(modalItem->Title) : std::nullopt;
  std::string name = linkKey ? *linkKey : TitleKey(item.Title).value_or("");
  if (item.ModalContent) {
    for (const auto& section : item.ModalContent->Sections) {
      bool holds = std::any_of(section.Items.begin(), section.Items.end(),
                               [&](const DashboardModalItem& link) { return TitleKey(link.Title) == linkKey; });
      if (!holds) continue;
      // The first section holding the link decides: section key "S" and link key "L" give "S - L",
      // while an untitled section leaves just "L".
      if (section.Title) return section.Title->OriginalString + " - " + name;
      break;
    }
  }
  return name;
}

Task<void> DashboardActionExtension::LaunchUri(std::string generalUrl, std::string chineseUrl) {
  auto languages = Foundation::ApplicationLanguages::PreferredLanguages();
  std::string address;
  if (!languages.empty() && languages.front() == "zh-CN" && !chineseUrl.empty())
    address = chineseUrl;
  else if (!generalUrl.empty())
    address = generalUrl;
  else
    co_return;
  if (!IsWebAddress(address)) throw std::invalid_argument("Not an absolute web address: " + address);
  co_await Platform::AppModel::Launcher::LaunchUriAsync(address);
}

// The arguments are taken by value so that the coroutine's frame owns them while the launch is
// suspended.
Task<RequestedUIAction> DashboardActionExtension::DoAction(DashboardAction action, DashboardContentItem item,
                                                           std::optional<DashboardModalItem> modalItem) {
  std::string actionTrackingName = GetTrackingName(item, modalItem);
  if (!item.Title) throw std::invalid_argument("A learn item needs a title");
  std::string parentCourseName = item.Title->OriginalString;
  auto trackingType = DashboardItemTypeExtension::ToCourseType(item.Type);
  // Converted before the switch, so an item not yet placed in a list fails even for actions that
  // report nothing.
  auto trackingOpenedFrom = DashboardItemPresentedOnExtension::ToVideoOpenedFrom(item.PresentedOn);
  switch (action.Type) {
    case DashboardAction::ActionType::OnboardingTask:
      co_return RequestedUIAction::RestartOnboarding;
    case DashboardAction::ActionType::Url:
      co_await LaunchUri(action.Url, action.WechatURL);
      co_return RequestedUIAction::None;
    case DashboardAction::ActionType::OnlineVideo:
      co_await LaunchUri(action.YoutubeURL, action.YoukuURL);
      // Reported only once the launch has completed without throwing.
      Analytics::AnalyticsHelper::TrackLearnStartVideo(actionTrackingName, parentCourseName, trackingType, trackingOpenedFrom);
      co_return RequestedUIAction::None;
    case DashboardAction::ActionType::ModelingTask:
      co_return item.Id == DashboardContentItem::ItemId::PostOnboardingVideoBracketMount
          ? RequestedUIAction::LaunchBracketMountTutorial
          : RequestedUIAction::None;
  }
  co_return RequestedUIAction::None;
}

}  // namespace Korvane::Dashboard
