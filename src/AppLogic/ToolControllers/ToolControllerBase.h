#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "AppLogic/Foundation/ImportResult.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/ProgressIndicatorState.h"

namespace Korvane::ToolControllers {

class ToolHandler;

// The application side's kinds of native tool, by the component's numbers.
enum class ToolType : std::int32_t {
  DrawingImport = 9,
  Image = 13,
  STLImport = 29,
  Visualization = 36,
};

// How an import tool ended; the compatibility error is for the importer's sake and none here.
using ImportFinishedCallback =
    std::function<void(Foundation::ImportResult, std::optional<ModelCore::CompatibilityError>)>;

// The application side of one native tool, installed by the tool handler from the tool's begin
// until its end. EndTool runs once.
class ToolControllerBase : public std::enable_shared_from_this<ToolControllerBase> {
public:
  virtual ~ToolControllerBase() = default;
  ToolControllerBase(const ToolControllerBase&) = delete;
  ToolControllerBase& operator=(const ToolControllerBase&) = delete;

  ToolControllers::ToolType ToolType() const { return _toolType; }
  ModelCore::ToolModality Modality() const { return _modality; }

  virtual void BeginTool() {}
  void EndTool() {
    if (_ended) return;
    _ended = true;
    OnEndTool();
  }

protected:
  ToolControllerBase(std::weak_ptr<ToolHandler> toolHandler, ToolControllers::ToolType toolType,
                     ModelCore::ToolModality modality)
      : _toolHandler(std::move(toolHandler)), _toolType(toolType), _modality(modality) {}

  virtual void OnEndTool() {}
  // The native Done and Cancel of this tool, through the handler's tools controller.
  void FinishToolBasedOnModality(ModelCore::ToolModality modality);
  void DismissToolBasedOnModality(ModelCore::ToolModality modality);

  std::weak_ptr<ToolHandler> _toolHandler;

private:
  ToolControllers::ToolType _toolType;
  ModelCore::ToolModality _modality;
  bool _ended = false;
};

}  // namespace Korvane::ToolControllers
