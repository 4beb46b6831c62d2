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
#include "ModelCore/IMTToolsController.h"

namespace ModelCore {

class MTEditorSession;

class MTToolsController : public IMTToolsController {
public:
  explicit MTToolsController(std::weak_ptr<MTEditorSession> session) : _session(std::move(session)) {}

  void SetToolsHandlerDelegate(std::weak_ptr<IToolsHandlerDelegate> delegate) override { _delegate = delegate; }
  // Begins, then fails at once: no drawing reader.
  void BeginDrawingImportTool(std::string path, std::string name) override;
  void BeginSTLImportTool(std::string path) override;
  // Checks the text is base64 of a PNG whose header gives `width` × `height`; input that does not
  // check out dismisses the tool at once. The picture joins the open design when the tool is
  // finished; dismissed, it is dropped.
  void BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) override;
  void FinishToolBasedOnModality(ToolModality modality) override;
  void DismissToolBasedOnModality(ToolModality modality) override;
  void CloseTools() override;

  struct PendingPicture {
    std::vector<std::uint8_t> png;
    std::int32_t width = 0, height = 0;
  };

private:
  // The delegate hears of the tool after the Begin call has returned.
  void Begin(std::function<void(IToolsHandlerDelegate&)> announce);
  void EndMainTool(bool finished);

  std::weak_ptr<MTEditorSession> _session;
  std::weak_ptr<IToolsHandlerDelegate> _delegate;
  bool _mainToolActive = false;
  std::optional<PendingPicture> _picture;
};

class MTDrawingsEditor : public IMTDrawingsEditor {
public:
  explicit MTDrawingsEditor(std::weak_ptr<MTEditorSession> session) : _session(std::move(session)) {}

  // The sizes are checked here: pixels that do not fill width × height × 4 bytes are dropped. The
  // picture joins the open design on the worker (none open: it is dropped).
  void AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) override;

private:
  std::weak_ptr<MTEditorSession> _session;
};

// What the design keeps of its pictures (worker thread). Counted by IsWorkspaceEmpty.
struct MTDesignPictures {
  enum class Kind : std::int32_t { Png = 0, Rgba = 1 };
  // Largest side of a picture in pixels.
  static constexpr std::int32_t kMaxSide = 16384;

  static bool Add(const Handle(TDocStd_Document)& document, Kind kind, const std::vector<std::uint8_t>& bytes,
                  std::int32_t width, std::int32_t height);
  static int Count(const Handle(TDocStd_Document)& document);
  // The width and height a PNG's header gives; none when `bytes` is no PNG.
  static std::optional<std::pair<std::int32_t, std::int32_t>> PngSize(const std::vector<std::uint8_t>& bytes);
};

}  // namespace ModelCore
