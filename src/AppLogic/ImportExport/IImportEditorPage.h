#pragma once

#include <memory>

#include "Core/Task.h"
#include "ModelCore/EditorType.h"

namespace ModelCore {
class IMTDrawingsEditor;
}

namespace Korvane::ToolControllers {
class ToolHandler;
}

namespace Korvane::ImportExport {

// What the importer uses of the editor page's view model, which owns it.
class IImportEditorPage {
public:
  virtual ~IImportEditorPage() = default;

  // Announces the closing and completes when the component has closed the open design.
  virtual Task<void> BeforeClosingWorkspace() = 0;
  virtual ModelCore::EditorType ActiveEditor() const = 0;
  virtual void SetActiveEditor(ModelCore::EditorType editor) = 0;
  // After a model joined the open design: the default view, and the current tool dismissed.
  virtual void OnModelLoadedIntoCurrentWorkspace() = 0;
  // The modelling overlay's tool handler; null while the editor has none.
  virtual std::shared_ptr<ToolControllers::ToolHandler> ToolHandler() = 0;
  // The drawings overlay's editor of the open design; null while no drawing is open.
  virtual std::shared_ptr<ModelCore::IMTDrawingsEditor> DrawingsEditor() = 0;
};

}  // namespace Korvane::ImportExport
