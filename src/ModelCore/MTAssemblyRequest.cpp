/*
 * Turns an import record into a JSON value and back, and carries that value as text or as CBOR
 * bytes. Both forms pass through ToValue and FromValue, so the field names written and read there
 * must agree. Malformed input ends in an empty optional: the parsers are told not to throw and
 * return a discarded value, and FromValue catches what the field readers throw.
 */
#include "ModelCore/MTAssemblyRequest.h"

#include <fstream>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace ModelCore {

namespace {

using nlohmann::json;

json LinkToJson(const MTXRefLink& link) {
  return {{"LocalPath", link.LocalPath}, {"UserPath", link.UserPath}, {"Error", link.Error},
          {"ErrorMessage", link.ErrorMessage}};
}

json ReferenceToJson(const MTXRef& reference) {
  return {{"OriginalPath", reference.OriginalPath},
          {"Identity", reference.Identity},
          {"WantImported", reference.WantImported},
          {"Link", reference.Link ? LinkToJson(*reference.Link) : json()},
          {"LinkQuality", static_cast<std::int32_t>(reference.LinkQuality)}};
}

// Throws for a missing field, one of the wrong type, or a quality out of range.
MTXRef ReferenceFromJson(const json& value) {
  MTXRef reference;
  reference.OriginalPath = value.at("OriginalPath").get<std::string>();
  reference.Identity = value.at("Identity").get<std::int32_t>();
  reference.WantImported = value.at("WantImported").get<bool>();
  const std::int32_t quality = value.at("LinkQuality").get<std::int32_t>();
  // Checked before the cast, so that no number outside the enum's range becomes a quality;
  // Mismatched counts as the highest one.
  if (quality < 0 || quality > static_cast<std::int32_t>(XRefLinkQuality::Mismatched))
    throw std::out_of_range("link quality");
  reference.LinkQuality = static_cast<XRefLinkQuality>(quality);
  // Null is how ReferenceToJson writes a reference without a link; the key itself must still be
  // there, or at() throws.
  if (const json& link = value.at("Link"); !link.is_null()) {
    reference.Link = std::make_shared<MTXRefLink>();
    reference.Link->LocalPath = link.at("LocalPath").get<std::string>();
    reference.Link->UserPath = link.at("UserPath").get<std::string>();
    reference.Link->Error = link.at("Error").get<std::int32_t>();
    reference.Link->ErrorMessage = link.at("ErrorMessage").get<std::string>();
  }
  return reference;
}

}  // namespace

namespace {

json ToValue(const MTAssemblyImport& record) {
  // Stays null when the record has no reference list, while an empty list becomes []; FromValue
  // restores the difference.
  json references;
  if (record.XRefs) {
    references = json::array();
    // Empty pointers are skipped, so the list read back can be shorter than the one written.
    for (const auto& reference : *record.XRefs)
      if (reference) references.push_back(ReferenceToJson(*reference));
  }
  return {{"OriginalPath", record.OriginalPath},
          {"LocalPath", record.LocalPath},
          {"UserPath", record.UserPath},
          {"XRefs", references}};
}

std::optional<MTAssemblyImport> FromValue(const json& value) {
  // Also stops the discarded value a failed parse gives, since that is no object.
  if (!value.is_object()) return std::nullopt;
  try {
    MTAssemblyImport record;
    record.OriginalPath = value.at("OriginalPath").get<std::string>();
    record.LocalPath = value.at("LocalPath").get<std::string>();
    record.UserPath = value.at("UserPath").get<std::string>();
    if (const json& references = value.at("XRefs"); !references.is_null()) {
      record.XRefs.emplace();
      // get_ref throws unless XRefs is an array; looping over the value itself would also accept
      // an object or a single number.
      for (const json& reference : references.get_ref<const json::array_t&>())
        record.XRefs->push_back(std::make_shared<MTXRef>(ReferenceFromJson(reference)));
    }
    return record;
  } catch (const std::exception&) {
    // One bad reference refuses the whole record, never a part of it.
    return std::nullopt;
  }
}

}  // namespace

std::string MTAssemblyRequest::ToJson(const MTAssemblyImport& record) {
  // Reference texts are the file's own bytes, not always UTF-8: replaced, never refused.
  return ToValue(record).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<MTAssemblyImport> MTAssemblyRequest::FromJson(const std::string& text) {
  return FromValue(json::parse(text, nullptr, /*allow_exceptions=*/false));
}

// The files are CBOR: it carries a path's bytes as they are, where JSON text would replace those
// that are no UTF-8 and the reader would look for another file.
bool MTAssemblyRequest::WriteFile(const std::filesystem::path& file, const MTAssemblyImport& record) {
  const std::vector<std::uint8_t> bytes = json::to_cbor(ToValue(record));
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  stream.close();
  // Tested after close(), which flushes: a failed open, write or flush all show here.
  return static_cast<bool>(stream);
}

std::optional<MTAssemblyImport> MTAssemblyRequest::ReadFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  // Strict refuses bytes left over after the value, and an empty file gives a discarded value, so
  // both answer none.
  return FromValue(json::from_cbor(bytes, /*strict=*/true, /*allow_exceptions=*/false));
}

}  // namespace ModelCore
