#pragma once
// The sync engine's worker side, shared by its source files: requests to the service with the
// fields of one pass, and the digests of files.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "Core/CancellationToken.h"
#include "ModelCore/MTSyncEngine.h"
#include "Platform/AppModel/Http/HttpClient.h"

namespace ModelCore {

namespace SyncEngineDetail {
// A SHA-256 taken over bytes as they come.
class Sha256 {
public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  bool Add(const char* data, std::size_t size);
  std::optional<std::string> HexDigest();  // once, at the end

private:
  void* _context;
};

// The hex SHA-256 of a file and its size, read in pieces.
std::optional<std::pair<std::string, std::int64_t>> HashFile(const std::filesystem::path& file);
}  // namespace SyncEngineDetail

// One instance per pass or publication, its fields fixed when made.
struct MTSyncEngine::Service {
  std::shared_ptr<Korvane::Platform::AppModel::Http::HttpClient> Client;
  std::string Url;
  std::string Token;
  Korvane::CancellationToken Cancel;

  struct Reply {
    int Status = 0;  // 0: no answer (refused, timed out, cancelled)
    std::string Body;
    std::optional<nlohmann::json> Json() const {
      auto parsed = nlohmann::json::parse(Body, nullptr, /*allow_exceptions=*/false);
      if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
      return parsed;
    }
  };

  Reply Send(Korvane::Platform::AppModel::Http::HttpMethod method, const std::string& path,
             std::optional<std::string> body = std::nullopt, const std::string& contentType = "application/json") const {
    Korvane::Platform::AppModel::Http::HttpRequestMessage request;
    request.Method = method;
    request.RequestUri = Url + path;
    // The token goes in its header only; it is never logged.
    request.Headers.emplace_back("Authorization", "Bearer " + Token);
    if (body) {
      request.Content = std::move(body);
      request.ContentType = contentType;
    }
    try {
      auto response = Client->Send(std::move(request), Cancel);
      return {response.StatusCode, std::move(response.Content).value_or(std::string())};
    } catch (const std::exception&) {
      return {};
    }
  }
};

}  // namespace ModelCore
