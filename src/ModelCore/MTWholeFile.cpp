/*
 * Writes to a sibling file with ".partial" added to the name, then renames it over the target,
 * which is never itself open for writing.
 */
#include "ModelCore/MTWholeFile.h"

#include <fstream>
#include <system_error>

namespace ModelCore {

bool WriteWholeFile(const std::filesystem::path& target, std::string_view text) {
  std::filesystem::path partial = target;
  partial += ".partial";
  {
    std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write error may show only now; the test must follow it.
    stream.close();
    if (!stream) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  if (error) std::filesystem::remove(partial, error);
  return !error;
}

}  // namespace ModelCore
