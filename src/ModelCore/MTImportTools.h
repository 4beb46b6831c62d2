#pragma once
// The stand-in's import tools over the editor controller's worker: STL meshes through
// OpenCASCADE's reader, pictures kept in the design; there is no reader for drawings here.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTImportToolControllers.h"

namespace ModelCore {

class MTEditorSession;

class MTEditorSession;

// The import tools the tools controller begins: STL meshes are read on the session's worker when
// the tool is advanced; drawings fail at once; pictures are added by the controller on Finish,
// with the opacity the image tool was last let go at (written to `finalAlpha`).
std::shared_ptr<IMTDrawingImportToolController> MakeDrawingImportTool();
std::shared_ptr<IMTSTLImportToolController> MakeSTLImportTool(std::weak_ptr<MTEditorSession> session, std::string path);
std::shared_ptr<IMTImageToolController> MakeImageTool(std::shared_ptr<double> finalAlpha);

class MTDrawingsEditor : public IMTDrawingsEditor {
public:
  explicit MTDrawingsEditor(std::weak_ptr<MTEditorSession> session) : _session(std::move(session)) {}

  // The sizes are checked here: pixels that do not fill width × height × 4 bytes are dropped. The
  // picture joins the open design on the worker (none open: it is dropped).
  void AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) override;
  // UI thread: the drawing shown is the one last opened, until it leaves the design.
  void GetDrawingID(DrawingIDDelegate answer) override;
  void OpenDrawing(const MTDrawingID& id) override { _openDrawing = id; }
  void ForgetDrawingUnlessIn(const std::vector<std::shared_ptr<MTDrawingItem>>& drawings);

private:
  std::weak_ptr<MTEditorSession> _session;
  std::optional<MTDrawingID> _openDrawing;
};

// What the design keeps of its pictures (worker thread). Counted by IsWorkspaceEmpty.
struct MTDesignPictures {
  enum class Kind : std::int32_t { Png = 0, Rgba = 1 };
  // Largest side of a picture in pixels.
  static constexpr std::int32_t kMaxSide = 16384;
  static bool FitsSize(std::int32_t width, std::int32_t height);

  static bool Add(const Handle(TDocStd_Document)& document, Kind kind, const std::vector<std::uint8_t>& bytes,
                  std::int32_t width, std::int32_t height, double alpha = 1.0);
  static int Count(const Handle(TDocStd_Document)& document);
  // The pictures' opacities (0 to 1), in the order they were added.
  static std::vector<double> Alphas(const Handle(TDocStd_Document)& document);
  // The width and height a PNG's header gives; none when `bytes` is no PNG.
  static std::optional<std::pair<std::int32_t, std::int32_t>> PngSize(const std::vector<std::uint8_t>& bytes);
};

}  // namespace ModelCore
