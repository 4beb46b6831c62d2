#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "AppLogic/App/IContentDialog.h"
#include "AppLogic/Dialogs/IDialogViewModel.h"
#include "AppLogic/Layout/NonModalData.h"
#include "Core/Task.h"
#include "Korvane/Layout/INonModalContentGenerator.h"

namespace Korvane::Layout {
class NonModalPanel;
}

namespace Korvane::Editor {

// The editor page's floating-panel layer and dialogs: the view model's panel requests become
// contents on the panel layer, its dialog requests dialogs, each made by the factory of the view
// model's exact type. A request whose view comes with a later part is said once per type and shows
// nothing. The page holds it.
class EditorPanelHost {
public:
  explicit EditorPanelHost(Layout::NonModalPanel* panel);

  void OnNonModalDataCollectionChanged(Layout::NonModalDataCollection& collection,
                                       const UI::Controls::VectorChangedEventArgs& args);
  void AddNonModal(const std::shared_ptr<Layout::NonModalData>& data);
  void RemoveNonModal(const std::shared_ptr<Layout::NonModalData>& data);
  // The factory of floating-panel contents for the exact type of a view model.
  void SetNonModalContentGenerator(std::type_index viewModelType, std::shared_ptr<Layout::INonModalContentGenerator> generator);

  void OnDialogRequested(std::shared_ptr<Dialogs::IDialogViewModel> viewModel);
  Task<void> ShowDialogAsync(std::shared_ptr<Dialogs::IDialogViewModel> viewModel);

private:
  Layout::NonModalPanel* _panel;
  std::unordered_map<std::type_index, std::shared_ptr<Layout::INonModalContentGenerator>> _nonModalContentGenerators;
  using DialogFactory = std::function<std::shared_ptr<App::IContentDialog>(const std::shared_ptr<Dialogs::IDialogViewModel>&)>;
  std::unordered_map<std::type_index, DialogFactory> _dialogContentGenerators;
  // The panel requests shown, in the collection's order: it reports a removal only by index.
  std::vector<std::shared_ptr<Layout::NonModalData>> _shownNonModalData;
};

}  // namespace Korvane::Editor
