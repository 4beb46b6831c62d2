// What the local services take from a request body: form fields and the app-properties record.
// The first byte picks the reader; nothing may crash, and a normalized record merges and prints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "AppPropertiesRecord.h"
#include "FormFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    Korvane::LocalServices::ParseForm(input);
    return 0;
  }
  auto json = nlohmann::json::parse(input, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return 0;
  std::string error;
  auto sent = Korvane::LocalServices::AppPropertiesRecord::Normalize(json, error);
  if (!sent) return 0;
  auto merged = Korvane::LocalServices::AppPropertiesRecord::Merge(*sent, *sent, (data[0] & 2) != 0);
  (void)Korvane::LocalServices::AppPropertiesRecord::Merge(std::nullopt, merged, false).dump();
  return 0;
}
