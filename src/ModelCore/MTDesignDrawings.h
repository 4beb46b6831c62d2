#pragma once
// The design's drawings as the stand-in keeps them: one child label each under one label of the
// document, with its title and a lasting id. Worker thread; each change is made by the caller
// inside a command, so that it is one undo step.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <TDocStd_Document.hxx>

namespace ModelCore {

struct MTDrawingRecord {
  std::int32_t Tag = 0;      // the drawing's label, valid while the design is open
  std::string PersistentId;  // kept with the design
  std::string Title;
  bool operator==(const MTDrawingRecord&) const = default;
};

struct MTDesignDrawings {
  // The label, under the document's main label, that holds one child label per drawing.
  static constexpr int kLabelTag = 101;

  // In the order they were made.
  static std::vector<MTDrawingRecord> Of(const Handle(TDocStd_Document)& document);
  // A new empty drawing, titled "Drawing N" with the first N no drawing has.
  static MTDrawingRecord AddNext(const Handle(TDocStd_Document)& document);
  // A copy titled "<title> (N)" with the first free N from 2; none when there is no such drawing.
  static std::optional<MTDrawingRecord> Duplicate(const Handle(TDocStd_Document)& document, const std::string& persistentId);
  // False when there is no such drawing or it has that title already.
  static bool SetTitle(const Handle(TDocStd_Document)& document, const std::string& persistentId, const std::string& title);
  static bool Remove(const Handle(TDocStd_Document)& document, const std::string& persistentId);
  // Where a drawing's thumbnails for the light and the dark theme are written, in the design's folder.
  static std::filesystem::path ThumbnailPath(const std::filesystem::path& projectFolder, const std::string& persistentId,
                                             bool dark);
};

}  // namespace ModelCore
