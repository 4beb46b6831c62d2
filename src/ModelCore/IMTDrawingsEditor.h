#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDrawingID.h"

namespace ModelCore {

enum class DrawingProjectionState : std::int32_t {
  UpToDate = 0,
  Outdated = 1,
  Detached = 2,
};

// One drawing of the design as the drawings list shows it: its title, and where its thumbnails
// for the light and the dark theme are written (the files may not exist yet).
class MTDrawingItem {
public:
  explicit MTDrawingItem(MTDrawingID id, std::string title = {}, std::string lightThumbnailPath = {},
                         std::string darkThumbnailPath = {})
      : _id(std::move(id)), _title(std::move(title)), _lightThumbnailPath(std::move(lightThumbnailPath)),
        _darkThumbnailPath(std::move(darkThumbnailPath)) {}
  const MTDrawingID& GetDrawingID() const { return _id; }
  const std::string& Title() const { return _title; }
  const std::string& LightThumbnailPath() const { return _lightThumbnailPath; }
  const std::string& DarkThumbnailPath() const { return _darkThumbnailPath; }

private:
  MTDrawingID _id;
  std::string _title;
  std::string _lightThumbnailPath;
  std::string _darkThumbnailPath;
};

// The design's drawings.
class IMTDrawingItemsHandler {
public:
  using DrawingItems = std::vector<std::shared_ptr<MTDrawingItem>>;
  using DrawingItemsDelegate = std::function<void(DrawingItems)>;
  virtual ~IMTDrawingItemsHandler() = default;
  // Calls `answer` once, after this call has returned, with the whole list.
  virtual void GetDrawingItems(DrawingItemsDelegate answer) = 0;
  // The whole list, on the UI thread, each time a drawing is added, removed or retitled.
  Korvane::Event<DrawingItems> DrawingItemsChanged;
  // The drawings that show a selected body; calls `answer` once, after this call has returned.
  // Handlers of a design without drawings answer none.
  using RelatedDrawingsDelegate = std::function<void(std::vector<MTDrawingID>)>;
  virtual void GetRelatedDrawingsForBodiesInCurrentSelection(RelatedDrawingsDelegate answer) {
    if (answer) MTAsyncQueue::RunOnUIThread([answer = std::move(answer)] { answer({}); });
  }
};

// The drawing editor.
class IMTDrawingsEditor {
public:
  using DrawingIDDelegate = std::function<void(std::optional<MTDrawingID>)>;
  virtual ~IMTDrawingsEditor() = default;
  // Places the picture on the open drawing at once: RGBA, 8 bits each, width × height × 4 bytes.
  virtual void AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) = 0;
  // The open drawing; calls `answer` once, after this call has returned. Editors that never
  // have a drawing open answer none.
  virtual void GetDrawingID(DrawingIDDelegate answer) {
    if (answer) MTAsyncQueue::RunOnUIThread([answer = std::move(answer)] { answer(std::nullopt); });
  }
  // Shows the drawing in the drawings space.
  virtual void OpenDrawing(const MTDrawingID&) {}

  Korvane::Event<> ExportRequested;
  Korvane::Event<DrawingProjectionState> ProjectionStateChanged;
};

}  // namespace ModelCore
