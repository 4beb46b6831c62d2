/*
 * Checks the tables that link file extensions, file types, drawing formats and import failure
 * reasons. Extension lookup is tested in both directions, first with chosen spellings and then by
 * sending each listed extension back through the lookup. The later tests fix the order of the
 * lists and the results for types without an entry, which are an empty list or no value and never
 * an exception.
 */
#include "AppLogic/Foundation/KnownFileTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Korvane::Foundation {
namespace {

using Ext = KnownFileTypesExtensions;
using Strings = std::vector<std::string>;

TEST(KnownFileTypesTest, ExtensionToType) {
  struct Case {
    const char* extension;
    std::optional<KnownFileTypes> expected;
  };
  // The text is matched whole, dot included, ignoring only ASCII case; blanks are not trimmed.
  // Close relatives are not implied: .tiff is an image but .tif is unknown, and .glb is known
  // while .gltf is not.
  const Case cases[] = {
      {".STEP", KnownFileTypes::step},  {".Step", KnownFileTypes::step},  {".stp", KnownFileTypes::step},
      {".JPG", KnownFileTypes::image},  {".tiff", KnownFileTypes::image}, {".tif", std::nullopt},
      {".glb", KnownFileTypes::gltf},   {".gltf", std::nullopt},         {".IGS", KnownFileTypes::iges},
      {".iges", KnownFileTypes::iges},  {".3MF", KnownFileTypes::threemf}, {".korva", KnownFileTypes::korva},
      {".X_T", KnownFileTypes::xt},     {".xmt_bin", KnownFileTypes::xb}, {".sldasm", KnownFileTypes::sldasm},
      {".zip", KnownFileTypes::zip},    {"", std::nullopt},              {"step", std::nullopt},
      {".", std::nullopt},              {" .stl", std::nullopt},          {".stl ", std::nullopt},
      {".\xC3\x89TP", std::nullopt},  // non-ASCII letters are not folded into ASCII ones
  };
  // The quotes in the message make a leading or trailing blank visible.
  for (const auto& c : cases) EXPECT_EQ(Ext::ToKnownFileType(c.extension), c.expected) << "'" << c.extension << "'";
}

TEST(KnownFileTypesTest, EveryListedExtensionMapsBackToItsType) {
  // The loop visits each number from 0 to zip, so a type numbered after zip would go unchecked
  // until this bound is moved. A type with an empty list passes without a single comparison.
  for (int value = 0; value <= static_cast<int>(KnownFileTypes::zip); ++value) {
    auto type = static_cast<KnownFileTypes>(value);
    for (const auto& extension : Ext::ToFileExtensions(type))
      EXPECT_EQ(Ext::ToKnownFileType(extension), type) << extension;
  }
}

TEST(KnownFileTypesTest, ExtensionsOfTypesInListedOrder) {
  // Vectors compare element by element, so a change of order fails here even when the same
  // extensions remain.
  EXPECT_EQ(Ext::ToFileExtensions(KnownFileTypes::iges), (Strings{".igs", ".iges"}));
  EXPECT_EQ(Ext::ToFileExtensions(KnownFileTypes::step), (Strings{".stp", ".step"}));
  EXPECT_EQ(Ext::ToFileExtensions(KnownFileTypes::image),
            (Strings{".png", ".jpg", ".jpeg", ".bmp", ".ico", ".gif", ".tiff"}));
  EXPECT_EQ(Ext::ToFileExtensions(KnownFileTypes::xt), (Strings{".x_t", ".xmt_txt"}));
  // The two directions are not mirror images: .glb is read as gltf, yet gltf lists no extensions.
  EXPECT_TRUE(Ext::ToFileExtensions(KnownFileTypes::gltf).empty());
  EXPECT_TRUE(Ext::ToFileExtensions(static_cast<KnownFileTypes>(19)).empty());
  EXPECT_TRUE(Ext::ToFileExtensions(static_cast<KnownFileTypes>(-1)).empty());
  // The supported image types are kept as a separate list, so an extension added to one must be
  // added to the other, in the same place.
  EXPECT_EQ(Ext::_kSupportedImageFileTypes, Ext::ToFileExtensions(KnownFileTypes::image));
  // Leaves out sldasm, although that type shares the model import failure reason in the table
  // below.
  EXPECT_EQ(Ext::ModelTypes, (std::vector<KnownFileTypes>{KnownFileTypes::iges, KnownFileTypes::korva,
                                                           KnownFileTypes::sldprt, KnownFileTypes::step,
                                                           KnownFileTypes::stl, KnownFileTypes::xb,
                                                           KnownFileTypes::xt}));
}

TEST(KnownFileTypesTest, DrawingFormatAndFailureReasonByType) {
  using ModelCore::DrawingFileFormat;
  using R = FileImportFailureReason;
  // The two results are independent of each other, so each type states both, and an empty optional
  // means that the type has no mapping.
  struct Case {
    KnownFileTypes type;
    std::optional<DrawingFileFormat> drawing;
    std::optional<R> reason;
  };
  // Having a drawing format does not settle the failure reason: pdf maps to a drawing format but
  // reports an image failure. A korva file reports a corrupt design instead of a model failure.
  const Case cases[] = {
      {KnownFileTypes::dwg, DrawingFileFormat::DWG, R::DrawingImportFailure},
      {KnownFileTypes::dxb, DrawingFileFormat::DXB, R::DrawingImportFailure},
      {KnownFileTypes::dxf, DrawingFileFormat::DXF, R::DrawingImportFailure},
      {KnownFileTypes::pdf, DrawingFileFormat::PDF, R::ImageImportFailure},
      {KnownFileTypes::image, std::nullopt, R::ImageImportFailure},
      {KnownFileTypes::iges, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::sldasm, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::sldprt, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::step, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::stl, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::xb, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::xt, std::nullopt, R::ModelImportFailure},
      {KnownFileTypes::korva, std::nullopt, R::CorruptDesign},
      {KnownFileTypes::obj, std::nullopt, std::nullopt},
      {KnownFileTypes::svg, std::nullopt, std::nullopt},
      {KnownFileTypes::threemf, std::nullopt, std::nullopt},
      {KnownFileTypes::usdz, std::nullopt, std::nullopt},
      {KnownFileTypes::gltf, std::nullopt, std::nullopt},
      {KnownFileTypes::zip, std::nullopt, std::nullopt},
      {static_cast<KnownFileTypes>(42), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The type is printed as a number because a row such as 42 has no name to show.
    EXPECT_EQ(Ext::ToDrawingFileFormat(c.type), c.drawing) << static_cast<int>(c.type);
    EXPECT_EQ(Ext::ToFileImportFailureReason(c.type), c.reason) << static_cast<int>(c.type);
  }
}

}  // namespace
}  // namespace Korvane::Foundation
