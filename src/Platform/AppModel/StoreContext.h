#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Core/Task.h"

namespace Korvane::Platform::AppModel {

struct StoreCollectionData {
  std::string CampaignId;
};

struct StoreSku {
  bool IsInUserCollection = false;
  StoreCollectionData CollectionData;
};

struct StoreProduct {
  std::vector<StoreSku> Skus;
};

struct StoreProductResult {
  std::optional<StoreProduct> Product;
};

struct StoreAppLicense {
  std::string ExtendedJsonData;  // a JSON object
};

// The application store's view of this installation. There is no store here: the application
// has no store product and its licence carries no extra data.
class StoreContext {
public:
  static StoreContext GetDefault() { return {}; }
  Task<StoreProductResult> GetStoreProductForCurrentAppAsync() const { return Task<StoreProductResult>::FromResult({}); }
  Task<StoreAppLicense> GetAppLicenseAsync() const { return Task<StoreAppLicense>::FromResult({"{}"}); }
};

}  // namespace Korvane::Platform::AppModel
