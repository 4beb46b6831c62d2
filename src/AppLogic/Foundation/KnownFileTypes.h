#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppLogic/Foundation/ImportResult.h"
#include "ModelCore/DrawingFileFormat.h"

namespace Korvane::Foundation {

// The file types the application knows by extension, shared by import and export.
enum class KnownFileTypes : std::int32_t {
  dwg = 0,
  dxb = 1,
  dxf = 2,
  iges = 3,
  image = 4,
  obj = 5,
  pdf = 6,
  korva = 7,  // the application's own design file
  sldasm = 8,
  sldprt = 9,
  step = 10,
  stl = 11,
  svg = 12,
  threemf = 13,
  usdz = 14,
  gltf = 15,
  xb = 16,
  xt = 17,
  zip = 18,
};

// Extensions (with their leading dot) to types and back, and what belongs to each type.
class KnownFileTypesExtensions {
public:
  // The types onboarding offers when the user picks a model to import.
  static const std::vector<KnownFileTypes> ModelTypes;
  static const std::vector<std::string> _kSupportedImageFileTypes;

  // Any case; none for an unknown extension. ".glb" is gltf, though gltf lists no extension.
  static std::optional<KnownFileTypes> ToKnownFileType(std::string_view extension);
  static std::vector<std::string> ToFileExtensions(KnownFileTypes fileType);
  static std::optional<ModelCore::DrawingFileFormat> ToDrawingFileFormat(KnownFileTypes fileType);
  static std::optional<FileImportFailureReason> ToFileImportFailureReason(KnownFileTypes fileType);
};

}  // namespace Korvane::Foundation
