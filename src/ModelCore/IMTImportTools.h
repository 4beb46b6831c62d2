#pragma once
// The native import tools: started through IMTToolsController, each then announced to the tool
// handler with its own controller, whose StateChanged reports the tool's phase on the UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/Units.h"

namespace ModelCore {

enum class STLImportToolPhase : std::int32_t {
  UnitSelection = 0,
  Importing = 1,
  Imported = 2,
  ImportFailed = 3,
};

enum class DrawingImportToolPhase : std::int32_t {
  Started = 0,
  UnitSelection = 1,
  Importing = 2,
  Imported = 3,
  ImportFailed = 4,
};

struct DrawingImportToolState {
  DrawingImportToolPhase phase = DrawingImportToolPhase::Started;
};

enum class ImageToolControllerPhase : std::int32_t {
  PresentInstructionsAndSlider = 0,
  Dismiss = 1,
};

// A mesh file: the unit first (UnitSelection), then AdvanceTool reads it (Importing) and ends in
// Imported or ImportFailed.
class IMTSTLImportToolController {
public:
  virtual ~IMTSTLImportToolController() = default;
  virtual STLImportToolPhase Phase() const = 0;
  virtual void SetUnit(Unit unit) = 0;
  virtual void AdvanceTool() = 0;

  Korvane::Event<STLImportToolPhase> StateChanged;
};

class IMTDrawingImportToolController {
public:
  virtual ~IMTDrawingImportToolController() = default;
  virtual DrawingImportToolState State() const = 0;
  virtual void SetUnit(Unit unit) = 0;
  virtual void Import() = 0;

  Korvane::Event<const DrawingImportToolState&> StateChanged;
};

// A picture being placed in the design.
class IMTImageToolController {
public:
  virtual ~IMTImageToolController() = default;
  virtual ImageToolControllerPhase Phase() const = 0;
  // 0..1, while the user drags the opacity slider; the final value when the drag ends.
  virtual void SetImageAlpha(double alpha) = 0;
  virtual void SetFinalImageAlpha(double alpha) = 0;

  Korvane::Event<ImageToolControllerPhase> StateChanged;
};

// Starts the import tools. UI thread. A tool whose input does not check out begins all the same
// and reports its failure as its first state (the STL tool reads its file only when advanced).
class IMTToolsController {
public:
  virtual ~IMTToolsController() = default;
  virtual void BeginDrawingImportTool(std::string path, std::string name) = 0;
  virtual void BeginSTLImportTool(std::string path) = 0;
  // `pngBase64`: a PNG picture of `width` × `height` pixels as base64 text.
  virtual void BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) = 0;

  // The tool handler's begin callbacks, raised on the UI thread after the Begin call returns.
  Korvane::Event<std::shared_ptr<IMTDrawingImportToolController>> DidBeginDrawingImportTool;
  Korvane::Event<std::shared_ptr<IMTSTLImportToolController>> DidBeginSTLImportTool;
  Korvane::Event<std::shared_ptr<IMTImageToolController>> DidBeginImageTool;
};

// The open drawing.
class IMTDrawingsEditor {
public:
  virtual ~IMTDrawingsEditor() = default;
  // Places the picture (`width` × `height` pixels of 4 bytes each) at once. False, and nothing
  // placed, when the sizes do not match the bytes or no design is open.
  virtual bool AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) = 0;
};

}  // namespace ModelCore
