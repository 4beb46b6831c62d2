#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace Korvane::LocalServices {

// The service's JSON answers and its reading of the Authorization header, for the route files.
void ReplyJson(httplib::Response& response, const nlohmann::json& body, int status = 200);
void ReplyJsonError(httplib::Response& response, int status, const std::string& code, const std::string& message);
std::optional<std::string> RequestBearerToken(const httplib::Request& request);

}  // namespace Korvane::LocalServices
