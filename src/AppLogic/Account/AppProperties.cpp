/*
 * Turns the app-properties record into JSON text and back. Reading parses the text once, converts
 * the token into a record, then looks at the same token again for the three survey answers, since
 * the converted record alone cannot tell an unknown text from the first enumeration member.
 */
#include "AppLogic/Account/AppProperties.h"

namespace Korvane::Account {

namespace {

// The description converter reads an unknown text as the first member; here it must mean "no answer".
template <typename E>
void DropUnknownAnswer(const Foundation::Json& object, const char* member, std::optional<E>& answer) {
  const Foundation::Json* token = Foundation::detail::FindMember(object, member);
  if (!token || token->is_null()) return;
  if (!token->is_string()) {
    answer.reset();
    return;
  }
  // An exact match with a known description keeps the converted answer; a member without a
  // description cannot match.
  for (const auto& known : EnumInfo<E>::Members)
    if (known.description && token->get<std::string>() == known.description) return;
  answer.reset();
}

}  // namespace

std::string AppProperties::ToJsonText() const { return Foundation::JsonSerializer::Serialize(*this, SerializerOptions()); }

AppProperties AppProperties::FromJsonText(std::string_view text) {
  Foundation::Json token;
  try {
    token = Foundation::Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Callers see Foundation's exception type here instead of the parser's own.
    throw Foundation::JsonException(e.what());
  }
  auto properties = Foundation::FromJson<AppProperties>(token, SerializerOptions());
  DropUnknownAnswer(token, "segmentation_v2_download_intent", properties.SegmentationV2DownloadIntent);
  DropUnknownAnswer(token, "segmentation_v2_use_at_work", properties.SegmentationV2UseAtWork);
  DropUnknownAnswer(token, "segmentation_v2_company_design", properties.SegmentationV2CompanyDesign);
  return properties;
}

}  // namespace Korvane::Account
