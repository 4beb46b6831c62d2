/*
 * Turns the view model's requests for floating panels and dialogs into widgets. Both kinds go
 * through a table keyed by the view model's exact type, filled in the constructor. Panel changes
 * arrive as an index into a collection that has already changed, so a mirror list of the requests
 * is kept beside the panel's contents and both are updated together. A panel content is found
 * again by its tag, which is the request's view model. Dialogs leave no state here: they are made,
 * shown and awaited in one coroutine.
 */
#include "Korvane/Editor/EditorPanelHost.h"

#include <set>
#include <typeindex>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Dialogs/DrawingExportDialogViewModel.h"
#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "AppLogic/ImportExport/ExportDialogViewModel.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/NonModals/BottomInfoBar.h"
#include "Korvane/NonModals/OnboardingProgressRing.h"
#include "Korvane/NonModals/OnboardingVideo.h"
#include "Korvane/NonModals/PostOnboardingVideoPlayer.h"
#include "Korvane/NonModals/SmallPanels.h"
#include "Korvane/NonModals/TextEditor.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "UI.Controls/Dialogs/DialogForViewModel.h"

namespace Korvane::Editor {

namespace {

using UI::Controls::CollectionChange;

// The key pairs the kind of view with the type, so one type can be reported once as a floating
// panel and once as a dialog.
void ReportMissingViewOnce(const char* what, const std::type_info& type) {
  static std::set<std::pair<std::string, std::type_index>> reported;
  if (reported.insert({what, std::type_index(type)}).second)
    qWarning("No %s view for %s; nothing is shown", what, Foundation::QualifiedTypeName(type).c_str());
}

// The task is a by-value parameter, so this coroutine's frame owns it until it has finished.
FireAndForget Forget(Task<void> task) { co_await task; }

}  // namespace

EditorPanelHost::EditorPanelHost(Layout::NonModalPanel* panel) : _panel(panel) {
  SetNonModalContentGenerator(typeid(Overlay::InfoBubble::InfoBubbleViewModel),
                              std::make_shared<Overlay::InfoBubble::InfoBubbleGenerator>());
  SetNonModalContentGenerator(typeid(Overlay::BottomInfoBar::BottomInfoBarViewModel),
                              std::make_shared<NonModals::BottomInfoBarGenerator>());
  SetNonModalContentGenerator(typeid(Overlay::PostOnboardingVideoPlayerViewModel),
                              std::make_shared<NonModals::PostOnboardingVideoPlayerGenerator>());
  SetNonModalContentGenerator(typeid(NonModals::TextEditorViewModel), std::make_shared<NonModals::TextEditorGenerator>());
  SetNonModalContentGenerator(typeid(NonModals::OnboardingProgressRingViewModel),
                              std::make_shared<NonModals::OnboardingProgressRingGenerator>());
  SetNonModalContentGenerator(typeid(NonModals::OnboardingVideoPlayerViewModel),
                              std::make_shared<NonModals::OnboardingVideoGenerator>());
  SetNonModalContentGenerator(typeid(Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel),
                              std::make_shared<NonModals::OpacitySliderNonModalGenerator>());
  SetNonModalContentGenerator(typeid(NonModals::CheckBoxWithTextViewModel),
                              std::make_shared<NonModals::CheckBoxWithTextNonModalGenerator>());
  SetNonModalContentGenerator(typeid(NonModals::LineToolTipViewModel),
                              std::make_shared<NonModals::LineToolTipNonModalGenerator>());
#if KORVANE_INTERNAL_BUILD
  SetNonModalContentGenerator(typeid(TestNonModalViewModel), std::make_shared<TestNonModalGenerator>());
#endif
  // One factory serves all the dialog types below, since CreateDialogForViewModel picks the dialog
  // from the view model itself. A dialog type missing from the list is not shown, even if that
  // function could make it.
  const DialogFactory existing = [](const std::shared_ptr<Dialogs::IDialogViewModel>& viewModel) {
    return std::static_pointer_cast<App::IContentDialog>(UI::Controls::CreateDialogForViewModel(viewModel));
  };
  for (std::type_index type : {std::type_index(typeid(Dialogs::ConfirmationDialogViewModel)),
                               std::type_index(typeid(Dialogs::UnitSelectionDialogViewModel)),
                               std::type_index(typeid(Dialogs::ImportSTLInfoDialogViewModel)),
                               std::type_index(typeid(Dialogs::ThreeMFIsBetterThanSTLDialogViewModel)),
                               std::type_index(typeid(ImportExport::ExportDialogViewModel)),
                               std::type_index(typeid(Dialogs::DrawingExportDialogViewModel))})
    _dialogContentGenerators[type] = existing;
}

// Registering a type again replaces its earlier generator; contents already on the panel stay as
// they are.
void EditorPanelHost::SetNonModalContentGenerator(std::type_index viewModelType,
                                             std::shared_ptr<Layout::INonModalContentGenerator> generator) {
  _nonModalContentGenerators[viewModelType] = std::move(generator);
}

// Keeps the mirror and the panel in step with the collection. The mirror follows the collection's
// order, while new contents go to the end of the panel, so a mirror index must not be used as a
// panel index.
void EditorPanelHost::OnNonModalDataCollectionChanged(Layout::NonModalDataCollection& collection,
                                                 const UI::Controls::VectorChangedEventArgs& args) {
  // The collection names only the index of a change, after it: the mirror knows what stood there.
  const std::size_t index = args.Index();
  switch (args.GetCollectionChange()) {
    case CollectionChange::Reset:
      // Both sides are emptied before the refill: AddNonModal appends to the mirror just those
      // requests it doesn't find there.
      _panel->NonModals().Clear();
      _shownNonModalData.clear();
      for (const auto& data : collection) AddNonModal(data);
      break;
    case CollectionChange::ItemRemoved:
      // The shared_ptr is copied because RemoveNonModal erases the entry from the mirror; a
      // reference into the vector would then name another request when the panel is searched.
      if (index < _shownNonModalData.size()) RemoveNonModal(std::shared_ptr(_shownNonModalData[index]));
      break;
    case CollectionChange::ItemInserted:
      // The request goes into the mirror at its own index before AddNonModal runs, which would
      // otherwise append it last. The index is clamped to the mirror's size to keep the iterator
      // valid: with 3 entries, index 5 inserts at 3.
      _shownNonModalData.insert(_shownNonModalData.begin() + static_cast<std::ptrdiff_t>(std::min(index, _shownNonModalData.size())),
                                collection[args.Index()]);
      AddNonModal(collection[args.Index()]);
      break;
    case CollectionChange::ItemChanged:
      // A change is a removal and an insertion at the same index. With A, B, C in the mirror and B
      // changed to D at index 1, it becomes A, C and then A, D, C; D's content still comes last on
      // the panel.
      if (index < _shownNonModalData.size()) RemoveNonModal(std::shared_ptr(_shownNonModalData[index]));
      _shownNonModalData.insert(_shownNonModalData.begin() + static_cast<std::ptrdiff_t>(std::min(index, _shownNonModalData.size())),
                                collection[args.Index()]);
      AddNonModal(collection[args.Index()]);
      break;
  }
}

void EditorPanelHost::AddNonModal(const std::shared_ptr<Layout::NonModalData>& data) {
  if (!data || !data->ViewModel) return;
  // The request is recorded before its generator is looked up, so one without a view still holds
  // its index and later removals hit the right entry.
  if (std::find(_shownNonModalData.begin(), _shownNonModalData.end(), data) == _shownNonModalData.end())
    _shownNonModalData.push_back(data);
  // The lookup uses the object's dynamic type and matches exactly: a class derived from a
  // registered view model needs an entry of its own.
  auto generator = _nonModalContentGenerators.find(typeid(*data->ViewModel));
  if (generator == _nonModalContentGenerators.end()) {
    ReportMissingViewOnce("floating-panel", typeid(*data->ViewModel));
    return;
  }
  Layout::NonModalContent* content = generator->second->CreateContent(data->ViewModel);
  if (!content) return;
  // The tag is what RemoveNonModal searches for; without it the content could not be taken off the
  // panel again.
  content->SetTag(data->ViewModel);
  if (data->InitialOffset)
    Layout::NonModalPanel::SetInitialOffset(content, QPointF(data->InitialOffset->X, data->InitialOffset->Y));
  _panel->NonModals().Append(content);
}

void EditorPanelHost::RemoveNonModal(const std::shared_ptr<Layout::NonModalData>& data) {
  if (!data) return;
  // Entries are compared by pointer, and the mirror drops the request even when no content was
  // ever made for it.
  std::erase(_shownNonModalData, data);
  auto& shown = _panel->NonModals();
  for (std::uint32_t i = 0; i < shown.Count(); ++i) {
    // Compares view model identity, not value. The loop ends at the first match, so the shift of
    // indices after RemoveAt doesn't matter.
    if (shown[i] && shown[i]->Tag() == data->ViewModel) {
      shown.RemoveAt(i);
      return;
    }
  }
}

void EditorPanelHost::OnDialogRequested(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) {
  Forget(ShowDialogAsync(std::move(viewModel)));
}

// The view model is taken by value, so the coroutine holds its own reference across the wait. A
// caller that awaits the task resumes after ShowAsync has completed; OnDialogRequested doesn't
// wait.
Task<void> EditorPanelHost::ShowDialogAsync(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) {
  if (!viewModel) co_return;
  std::shared_ptr<App::IContentDialog> dialog;
  if (auto factory = _dialogContentGenerators.find(typeid(*viewModel)); factory != _dialogContentGenerators.end())
    dialog = factory->second(viewModel);
  // Covers both an unregistered type and a factory that returned no dialog.
  if (!dialog) {
    ReportMissingViewOnce("dialog", typeid(*viewModel));
    co_return;
  }
  co_await App::DialogManager::ShowAsync(std::move(dialog), App::DialogMode::Replace);
}

}  // namespace Korvane::Editor
