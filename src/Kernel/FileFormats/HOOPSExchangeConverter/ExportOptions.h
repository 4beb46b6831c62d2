#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Korva {

// Numbers of the shared file-type enumeration that this program produces.
enum class FileType : std::int32_t {
  IGES = 3,
  STEP = 6,
  ParasolidXT = 11,
};

enum class STEPFileFormat : std::int32_t { AP203 = 0, AP214 = 1, AP242 = 2 };
enum class XTOutputFormat : std::int32_t { Binary = 0, Text = 1 };

struct STEPExportOptions {
  STEPFileFormat OutputFormat = STEPFileFormat::AP203;
};

struct XTExportOptions {
  XTOutputFormat OutputFormat = XTOutputFormat::Binary;
};

struct ExportOptions {
  Korva::FileType FileType = Korva::FileType::STEP;
  std::string FileName;
  bool IncludeHiddenShapes = false;
  bool IncludeMeshBodies = false;
  bool EachGroupIntoSeparateFile = false;
  bool IgnorePartialFailures = false;
  bool IncludeVisualizationMaterials = false;
  // Reading an alternative the variant does not hold throws std::bad_variant_access.
  std::variant<std::monostate, STEPExportOptions, XTExportOptions> FormatSpecific;
};

}  // namespace Korva
