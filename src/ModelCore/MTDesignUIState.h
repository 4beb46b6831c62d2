#pragma once

#include <filesystem>
#include <optional>

#include "ModelCore/MTCameraState.h"

namespace ModelCore {

// What a design keeps of how it was last looked at, in a small file beside its document, so that
// keeping it never rewrites the document (nor its version). A design without the file, or with
// one that does not read, starts with the view framing it: the file is outside input (it comes
// with the design from sync or another home).
class MTDesignUIState {
public:
  static constexpr const char* kFileName = "uistate.json";

  // The camera kept in `projectFolder`; none when there is none or it does not read.
  static std::optional<MTCameraState> ReadCamera(const std::filesystem::path& projectFolder);
  // Replaces the kept camera, whole or not at all; false when it could not.
  static bool WriteCamera(const std::filesystem::path& projectFolder, const MTCameraState& camera);
};

}  // namespace ModelCore
