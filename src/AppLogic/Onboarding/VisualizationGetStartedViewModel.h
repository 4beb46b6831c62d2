#pragma once

#include <functional>
#include <memory>

#include "AppLogic/Foundation/ImportResult.h"
#include "Core/Event.h"

namespace Korvane::ImportExport {
class Importer;
}
namespace Korvane::ToolControllers {
class ToolHandler;
}

namespace Korvane::Onboarding {

// The packaged sample designs the get-started dialogs offer.
namespace SampleDesigns {
inline constexpr const char* kFolder = "SampleWorkspaces.bundle";
inline constexpr const char* kHeadphones = "headphones.korva";
inline constexpr const char* kAirValve = "airvalve.korva";
}  // namespace SampleDesigns

// The choices of the visualization get-started dialog: a file of the user's or the sample goes
// into the open design, and the import's progress stays until the visualization tool is up. It
// keeps itself alive while it waits for that.
class VisualizationGetStartedViewModel : public std::enable_shared_from_this<VisualizationGetStartedViewModel> {
public:
  VisualizationGetStartedViewModel(std::shared_ptr<ImportExport::Importer> importer,
                                   std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  void ImportFile();
  void OpenSampleFile();
  void Skip();
  void ImportProgressRemovalDeferringCallback(Foundation::ImportResult importResult, std::function<void()> importCompletion);

private:
  void OnToolChanged();

  std::shared_ptr<ImportExport::Importer> _importer;
  std::weak_ptr<ToolControllers::ToolHandler> _toolHandler;
  std::function<void()> _importCompletion;
  Subscription _toolChanged;
};

}  // namespace Korvane::Onboarding
