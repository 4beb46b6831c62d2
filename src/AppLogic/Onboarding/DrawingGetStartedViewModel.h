#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "AppLogic/Foundation/ImportResult.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/EditorType.h"

namespace ModelCore {
class IMTEditorController;
class IMTModelEditor;
class MTDrawingItem;
}  // namespace ModelCore
namespace Korvane::ImportExport {
class Importer;
}
namespace Korvane::ToolControllers {
class ToolHandler;
}

namespace Korvane::Onboarding {

// What the drawing get-started dialog needs of the editor page: the thumbnail saved before the
// sample's drawing opens, and the word that another editor became active.
class IDrawingGetStartedEditorPage {
public:
  virtual ~IDrawingGetStartedEditorPage() = default;
  virtual Task<void> SaveThumbnail() = 0;
  virtual Event<ModelCore::EditorType>& ActiveEditorChangedEvent() = 0;
};

// The choices of the drawing get-started dialog: a file of the user's goes into the open design
// and the drawing tool starts; the sample goes in and its first drawing opens. The import's
// progress stays until the drawing tool is up or the drawing is open, and the drawing tool is
// dismissed when the sample has no drawing to open. It keeps itself alive while it waits.
class DrawingGetStartedViewModel : public std::enable_shared_from_this<DrawingGetStartedViewModel> {
public:
  DrawingGetStartedViewModel(std::shared_ptr<ImportExport::Importer> importer,
                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                             std::weak_ptr<IDrawingGetStartedEditorPage> editorPageVM,
                             std::shared_ptr<ModelCore::IMTEditorController> editorController);

  void ImportFile();
  void OpenSampleFile();
  void Skip();
  void ImportProgressRemovalDeferringCallback(Foundation::ImportResult importResult, std::function<void()> importCompletion,
                                              bool fromSample);

private:
  void DismissModalTool();
  void Complete();
  void OnToolChanged();
  FireAndForget OnDrawingItems(std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items);
  void OnPaperspaceError();

  std::shared_ptr<ImportExport::Importer> _importer;
  std::weak_ptr<ToolControllers::ToolHandler> _toolHandler;
  std::weak_ptr<IDrawingGetStartedEditorPage> _editorPageVM;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::function<void()> _importCompletion;
  Subscription _toolChanged;
  Subscription _activeEditorChanged;
};

}  // namespace Korvane::Onboarding
