/*
 * Parses addresses with libcurl's own URL parser, so they are read here by the same library that
 * later sends the request.
 */
#include "Platform/AppModel/Http/HttpUrl.h"

#include <curl/curl.h>

#include <memory>

namespace Korvane::Platform::AppModel::Http {

namespace {
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// curl_url_get allocates the text, which has to be released with curl_free; a part the address
// lacks comes back as an error code and becomes none.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || !raw) return std::nullopt;
  std::unique_ptr<char, TextDeleter> text(raw);
  return std::string(text.get());
}
}  // namespace

std::optional<HttpUrl> HttpUrl::Parse(const std::string& text) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  // Without a default scheme, "host/path" is not taken for an address.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  auto scheme = Part(url.get(), CURLUPART_SCHEME);
  auto host = Part(url.get(), CURLUPART_HOST);
  if (!scheme || (*scheme != "http" && *scheme != "https") || !host || host->empty()) return std::nullopt;
  return HttpUrl{*scheme, *host};
}

}  // namespace Korvane::Platform::AppModel::Http
