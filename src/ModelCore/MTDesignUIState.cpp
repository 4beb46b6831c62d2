#include "ModelCore/MTDesignUIState.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTWholeFile.h"

namespace ModelCore {

namespace fs = std::filesystem;

namespace {
// Far above any real state: a larger file is not one, and is not read.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;
constexpr const char* kCameraKey = "camera";
}  // namespace

std::optional<MTCameraState> MTDesignUIState::ReadCamera(const fs::path& projectFolder) {
  const fs::path file = projectFolder / kFileName;
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(file, error))) return std::nullopt;
  const auto size = fs::file_size(file, error);
  if (error || size > kMaxBytes) {
    MTDebugLogger::Logger()->warn("The design's view state is not read: {} bytes", error ? 0 : size);
    return std::nullopt;
  }
  std::ifstream stream(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  const auto object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  const auto camera = object.is_object() ? object.find(kCameraKey) : object.end();
  if (!object.is_object() || camera == object.end()) {
    MTDebugLogger::Logger()->warn("The design's view state holds no camera");
    return std::nullopt;
  }
  std::string why;
  auto state = MTCameraState::FromText(camera->dump(), &why);
  if (!state) MTDebugLogger::Logger()->warn("The design's kept camera is refused: {}", why);
  return state;
}

bool MTDesignUIState::WriteCamera(const fs::path& projectFolder, const MTCameraState& camera) {
  const auto cameraJson = nlohmann::json::parse(camera.ToText(), nullptr, /*allow_exceptions=*/false);
  const std::string text = nlohmann::json{{kCameraKey, cameraJson}}.dump(2);
  return WriteWholeFile(projectFolder / kFileName, text);
}

}  // namespace ModelCore
