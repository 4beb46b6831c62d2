#pragma once

#include <filesystem>
#include <string_view>

namespace ModelCore {

// Replaces `target` with `text`, whole or not at all: written under a temporary name beside it,
// then renamed into place. False when it could not (the old file, if any, stays).
bool WriteWholeFile(const std::filesystem::path& target, std::string_view text);

}  // namespace ModelCore
