#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// One drawing of the design as the drawings list shows it.
class MTDrawingItem {
public:
  explicit MTDrawingItem(MTDrawingID id) : _id(std::move(id)) {}
  const MTDrawingID& GetDrawingID() const { return _id; }

private:
  MTDrawingID _id;
};

// The design's drawings.
class IMTDrawingItemsHandler {
public:
  using DrawingItemsDelegate = std::function<void(std::vector<std::shared_ptr<MTDrawingItem>>)>;
  virtual ~IMTDrawingItemsHandler() = default;
  // Calls `answer` once, after this call has returned.
  virtual void GetDrawingItems(DrawingItemsDelegate answer) = 0;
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

  Korvane::Event<> ExportRequested;
  Korvane::Event<DrawingProjectionState> ProjectionStateChanged;
};

}  // namespace ModelCore
