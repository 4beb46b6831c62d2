#pragma once

#include <optional>
#include <string>

#include "Core/Task.h"
#include "Platform/AppModel/ActivatedEventArgs.h"

namespace Korvane::Foundation {

// The install campaign that brought the user.
struct UtmCampaignData {
  UtmCampaignData(std::string utmAdgroup, std::string utmCampaign, std::string utmSource)
      : UtmAdgroup(std::move(utmAdgroup)), UtmCampaign(std::move(utmCampaign)), UtmSource(std::move(utmSource)) {}
  std::string UtmAdgroup;
  std::string UtmCampaign;
  std::string UtmSource;
  friend bool operator==(const UtmCampaignData&, const UtmCampaignData&) = default;
};

// Install attribution and the application's update address.
class StoreHelper {
public:
  static constexpr const char* kActivationArgsCampaignIdKey = "cid";
  static constexpr const char* kCampaignIdKey = "customPolicyField1";
  // Where updates come from: the store's page, or the download of the installer file.
  static constexpr const char* kStoreUpdatePageUri = "https://korvane.app/store/updates";
  static constexpr const char* kAppInstallerDownloadUri = "https://korvane.app/download?cid=web_download_flow";

  // The campaign of the store purchase, else the licence's campaign field, else the empty text.
  static Task<std::string> GetCampaignIdFromStore();
  // The "cid" parameter of a protocol activation's address; the empty text otherwise.
  static std::string GetCampaignIdFromInstaller(const Platform::AppModel::ActivatedEventArgs& args);
  // "campaign.source.adgroup", each piece URL-encoded; none when all three are empty.
  static std::optional<UtmCampaignData> ParseCampaignId(const std::string& cid);
  static std::string GetUpdateURI();

};

}  // namespace Korvane::Foundation
