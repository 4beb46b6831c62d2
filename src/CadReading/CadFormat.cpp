/*
 * Tells STEP from IGES by a file's first bytes: DetectFileFormat reads the head and hands it to
 * DetectFormat, and content that matches neither is Unknown.
 */
#include "CadReading/CadFormat.h"

#include <fstream>
#include <string>

namespace CadReading {

CadFormat DetectFormat(std::string_view head) {
  const std::size_t start = head.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && head.substr(start).starts_with("ISO-10303-21")) return CadFormat::Step;
  const std::string_view first = head.substr(0, head.find_first_of("\r\n"));
  // Column 73 is index 72, so a shorter first line must be ruled out before it is indexed.
  if (first.size() >= 73 && (first[72] == 'S' || first[72] == 'G')) return CadFormat::Iges;
  return CadFormat::Unknown;
}

CadFormat DetectFileFormat(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return CadFormat::Unknown;
  std::string head(kFormatHeadSize, '\0');
  stream.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (stream.bad()) return CadFormat::Unknown;
  head.resize(static_cast<std::size_t>(stream.gcount()));
  return DetectFormat(head);
}

}  // namespace CadReading
