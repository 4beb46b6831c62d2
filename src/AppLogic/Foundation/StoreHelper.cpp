/*
 * Finds the install campaign that brought the user and picks the update address. The raw campaign
 * text comes from the store account and licence, or from a protocol activation, and
 * ParseCampaignId splits such a text into its parts. The methods share no state, and a licence
 * that is not valid JSON yields the empty text instead of an exception.
 */
#include "AppLogic/Foundation/StoreHelper.h"

#include <nlohmann/json.hpp>

#include "AppLogic/Foundation/PackageInfo.h"
#include "AppLogic/Foundation/UriEscaping.h"
#include "Platform/AppModel/StoreContext.h"

namespace Korvane::Foundation {

using Platform::AppModel::ActivationKind;
using Platform::AppModel::StoreContext;

Task<std::string> StoreHelper::GetCampaignIdFromStore() {
  auto context = StoreContext::GetDefault();
  auto productResult = co_await context.GetStoreProductForCurrentAppAsync();
  if (productResult.Product) {
    // The first owned SKU decides, even if its CampaignId is empty; the licence is read only when
    // no owned SKU is found.
    for (const auto& sku : productResult.Product->Skus)
      if (sku.IsInUserCollection) co_return sku.CollectionData.CampaignId;
  }
  auto license = co_await context.GetAppLicenseAsync();
  // With exceptions off, malformed JSON gives a discarded value that is_object() rejects; the
  // is_string() test below keeps get() from throwing on another type.
  auto data = nlohmann::json::parse(license.ExtendedJsonData, nullptr, /*allow_exceptions=*/false);
  if (data.is_object()) {
    auto found = data.find(kCampaignIdKey);
    if (found != data.end() && found->is_string()) co_return found->get<std::string>();
  }
  co_return std::string();
}

std::string StoreHelper::GetCampaignIdFromInstaller(const Platform::AppModel::ActivatedEventArgs& args) {
  if (args.Kind != ActivationKind::Protocol) return {};
  std::string_view uri = args.Uri;
  auto question = uri.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = uri.substr(question + 1);
  query = query.substr(0, query.find('#'));
  // Pairs are split before they are decoded, so an escaped "&" or "=" stays inside its value:
  // "a=1&cid=x%26y" returns "x&y" on the second pass. The first matching pair wins.
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    auto equals = pair.find('=');
    if (UnescapeDataString(pair.substr(0, equals), true) == kActivationArgsCampaignIdKey)
      return equals == std::string_view::npos ? std::string() : UnescapeDataString(pair.substr(equals + 1), true);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return {};
}

// Splits at the dots first and decodes afterwards, so "spring.mail.a%2Eb" gives campaign "spring",
// source "mail" and adgroup "a.b". Missing pieces stay empty, and whatever follows a third dot is
// dropped.
std::optional<UtmCampaignData> StoreHelper::ParseCampaignId(const std::string& cid) {
  std::string parts[3];
  std::size_t start = 0;
  for (int i = 0; i < 3 && start <= cid.size(); ++i) {
    auto dot = cid.find('.', start);
    parts[i] = UnescapeDataString(std::string_view(cid).substr(start, dot == std::string::npos ? std::string::npos : dot - start), false);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts[0].empty() && parts[1].empty() && parts[2].empty()) return std::nullopt;
  // The constructor takes adgroup, campaign, source, which is not the order of the text.
  return UtmCampaignData(parts[2], parts[0], parts[1]);
}

std::string StoreHelper::GetUpdateURI() {
  return PackageInfo::IsInstalledFromStore() ? kStoreUpdatePageUri : kAppInstallerDownloadUri;
}

}  // namespace Korvane::Foundation
