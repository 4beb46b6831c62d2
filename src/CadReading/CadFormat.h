#pragma once
// A CAD file's format by its content, never by its name.

#include <filesystem>
#include <string_view>

namespace CadReading {

enum class CadFormat { Unknown, Step, Iges };

// How many bytes of a file's start DetectFormat needs.
inline constexpr std::size_t kFormatHeadSize = 1024;

// STEP: the exchange structure's "ISO-10303-21" opening. IGES: 80-column records with the section
// letter in column 73, the first a Start or Global record.
CadFormat DetectFormat(std::string_view head);
// Unknown also for a file that cannot be read.
CadFormat DetectFileFormat(const std::filesystem::path& path);

}  // namespace CadReading
