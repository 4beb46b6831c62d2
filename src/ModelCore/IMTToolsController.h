#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

class IMTDrawingImportToolController;
class IMTImageToolController;
class IMTSTLImportToolController;

// Main tool (modal) or a side tool running beside it.
enum class ToolModality : std::int32_t {
  Modal = 0,
  NonModal = 1,
};

// What the component tells the application about its tools, on the UI thread; a Did… call may
// come from inside the Begin…, Finish…, Dismiss… or CloseTools call that caused it.
class IToolsHandlerDelegate {
public:
  virtual ~IToolsHandlerDelegate() = default;
  virtual void DidBeginDrawingImportTool(std::shared_ptr<IMTDrawingImportToolController> toolController) = 0;
  virtual void DidBeginImageTool(std::shared_ptr<IMTImageToolController> toolController) = 0;
  virtual void DidBeginSTLImportTool(std::shared_ptr<IMTSTLImportToolController> toolController) = 0;
  virtual void DidEndMainTool() = 0;
  virtual void DidEndSideTool() = 0;
};

// The component's tools of the model editor: starting the import tools and ending tools.
class IMTToolsController {
public:
  virtual ~IMTToolsController() = default;

  // The delegate is held weakly; the application keeps it alive.
  virtual void SetToolsHandlerDelegate(std::weak_ptr<IToolsHandlerDelegate> delegate) = 0;

  // `path` is the copy the component reads, `name` the user's own name of the file.
  virtual void BeginDrawingImportTool(std::string path, std::string name) = 0;
  virtual void BeginSTLImportTool(std::string path) = 0;
  virtual void BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) = 0;

  // Done and Cancel of the tool in the given slot; the end comes back through DidEnd….
  virtual void FinishToolBasedOnModality(ToolModality modality) = 0;
  virtual void DismissToolBasedOnModality(ToolModality modality) = 0;
  virtual void CloseTools() = 0;
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::ToolModality> {
  static constexpr std::string_view TypeName = "ModelCore.ToolModality";
  static constexpr std::array<EnumMember<ModelCore::ToolModality>, 2> Members{{
      {ModelCore::ToolModality::Modal, "Modal"},
      {ModelCore::ToolModality::NonModal, "NonModal"},
  }};
  static constexpr ModelCore::ToolModality Last = ModelCore::ToolModality::NonModal;
};
