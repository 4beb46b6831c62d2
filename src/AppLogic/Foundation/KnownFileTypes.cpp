/*
 * Translates between file extensions, KnownFileTypes values, drawing formats and import failure
 * reasons. An extension is lower-cased, looked up among the image extensions and after that in a
 * fixed table; the way back and the two other translations are switches over the type. The table
 * and the switch in ToFileExtensions must be kept in step by hand: each extension the switch
 * returns maps back to the same type.
 */
#include "AppLogic/Foundation/KnownFileTypes.h"

#include <algorithm>
#include <utility>

namespace Korvane::Foundation {

namespace {

// Changes only the ASCII letters A to Z, whatever the locale, so ".STEP" becomes ".step" and the
// bytes of non-ASCII characters pass through unchanged.
std::string ToLowerInvariant(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

const std::vector<KnownFileTypes> KnownFileTypesExtensions::ModelTypes = {
    KnownFileTypes::iges, KnownFileTypes::korva, KnownFileTypes::sldprt, KnownFileTypes::step,
    KnownFileTypes::stl,  KnownFileTypes::xb,    KnownFileTypes::xt,
};

// Serves both as the lookup list for image and as the answer for it. Entries need the leading dot
// and lower case, because they are compared with lower-cased text.
const std::vector<std::string> KnownFileTypesExtensions::_kSupportedImageFileTypes = {
    ".png", ".jpg", ".jpeg", ".bmp", ".ico", ".gif", ".tiff",
};

std::optional<KnownFileTypes> KnownFileTypesExtensions::ToKnownFileType(std::string_view extension) {
  const std::string ext = ToLowerInvariant(extension);
  // Compared whole, dot included: ".PNG" gives image, while "png" or an empty text falls through
  // to none.
  if (std::ranges::find(_kSupportedImageFileTypes, ext) != _kSupportedImageFileTypes.end())
    return KnownFileTypes::image;

  static const std::pair<std::string_view, KnownFileTypes> kByExtension[] = {
      {".3mf", KnownFileTypes::threemf},  {".dwg", KnownFileTypes::dwg},      {".dxb", KnownFileTypes::dxb},
      {".dxf", KnownFileTypes::dxf},      {".iges", KnownFileTypes::iges},    {".igs", KnownFileTypes::iges},
      {".obj", KnownFileTypes::obj},      {".pdf", KnownFileTypes::pdf},      {".korva", KnownFileTypes::korva},
      {".sldasm", KnownFileTypes::sldasm}, {".sldprt", KnownFileTypes::sldprt}, {".step", KnownFileTypes::step},
      {".stp", KnownFileTypes::step},     {".stl", KnownFileTypes::stl},      {".svg", KnownFileTypes::svg},
      {".usdz", KnownFileTypes::usdz},    {".glb", KnownFileTypes::gltf},     {".x_b", KnownFileTypes::xb},
      {".xmt_bin", KnownFileTypes::xb},   {".x_t", KnownFileTypes::xt},       {".xmt_txt", KnownFileTypes::xt},
      {".zip", KnownFileTypes::zip},
  };
  for (const auto& [known, type] : kByExtension)
    if (ext == known) return type;
  return std::nullopt;
}

std::vector<std::string> KnownFileTypesExtensions::ToFileExtensions(KnownFileTypes fileType) {
  // No default case, so a compiler with switch warnings can point out a type added to the enum but
  // not here.
  switch (fileType) {
    case KnownFileTypes::dwg: return {".dwg"};
    case KnownFileTypes::dxb: return {".dxb"};
    case KnownFileTypes::dxf: return {".dxf"};
    case KnownFileTypes::iges: return {".igs", ".iges"};
    case KnownFileTypes::image: return _kSupportedImageFileTypes;
    case KnownFileTypes::obj: return {".obj"};
    case KnownFileTypes::pdf: return {".pdf"};
    case KnownFileTypes::korva: return {".korva"};
    case KnownFileTypes::sldasm: return {".sldasm"};
    case KnownFileTypes::sldprt: return {".sldprt"};
    case KnownFileTypes::step: return {".stp", ".step"};
    case KnownFileTypes::stl: return {".stl"};
    case KnownFileTypes::svg: return {".svg"};
    case KnownFileTypes::threemf: return {".3mf"};
    case KnownFileTypes::usdz: return {".usdz"};
    // An empty list is a valid answer, so callers must not take the first element unchecked.
    case KnownFileTypes::gltf: return {};
    case KnownFileTypes::xb: return {".x_b", ".xmt_bin"};
    case KnownFileTypes::xt: return {".x_t", ".xmt_txt"};
    case KnownFileTypes::zip: return {".zip"};
  }
  return {};
}

std::optional<ModelCore::DrawingFileFormat> KnownFileTypesExtensions::ToDrawingFileFormat(KnownFileTypes fileType) {
  using ModelCore::DrawingFileFormat;
  switch (fileType) {
    case KnownFileTypes::dwg: return DrawingFileFormat::DWG;
    case KnownFileTypes::dxb: return DrawingFileFormat::DXB;
    case KnownFileTypes::dxf: return DrawingFileFormat::DXF;
    case KnownFileTypes::pdf: return DrawingFileFormat::PDF;
    default: return std::nullopt;
  }
}

std::optional<FileImportFailureReason> KnownFileTypesExtensions::ToFileImportFailureReason(KnownFileTypes fileType) {
  switch (fileType) {
    case KnownFileTypes::dwg:
    case KnownFileTypes::dxb:
    case KnownFileTypes::dxf: return FileImportFailureReason::DrawingImportFailure;
    // A PDF fails as an image here, although ToDrawingFileFormat treats it as a drawing format.
    case KnownFileTypes::image:
    case KnownFileTypes::pdf: return FileImportFailureReason::ImageImportFailure;
    case KnownFileTypes::iges:
    case KnownFileTypes::sldasm:
    case KnownFileTypes::sldprt:
    case KnownFileTypes::step:
    case KnownFileTypes::stl:
    case KnownFileTypes::xb:
    case KnownFileTypes::xt: return FileImportFailureReason::ModelImportFailure;
    case KnownFileTypes::korva: return FileImportFailureReason::CorruptDesign;
    // Covers obj, svg, threemf, usdz, gltf and zip, which have no failure reason of their own.
    default: return std::nullopt;
  }
}

}  // namespace Korvane::Foundation
