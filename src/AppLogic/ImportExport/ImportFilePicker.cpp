/*
 * Wraps the platform's file and folder pickers so that the rest of the application can find a pick
 * that is open and hear when it closes. Settings pass straight through to the wrapped picker. Both
 * pick methods hand their platform call to one shared coroutine, which makes the wrapper current,
 * awaits the answer, raises Closed and withdraws it. A wrapper must be owned by a shared_ptr,
 * because its pick starts from shared_from_this.
 */
#include "AppLogic/ImportExport/ImportFilePicker.h"

#include <exception>
#include <utility>

namespace Korvane::ImportExport {

using Platform::AppModel::PickerLocationId;
using Platform::AppModel::PickerViewMode;

namespace {

// Runs one pick with `self` as the current picker of its kind: Closed is raised and Current
// cleared whether the pick answered or failed.
template <typename Self, typename Pick>
Task<std::optional<std::filesystem::path>> PickAndClose(std::shared_ptr<Self> self, std::weak_ptr<Self>& current,
                                                        Pick pick) {
  current = self;
  std::optional<std::filesystem::path> picked;
  std::exception_ptr error;
  try {
    picked = co_await pick();
  } catch (...) {
    // Kept rather than left to propagate, so that the closing steps below also run for a failed
    // pick.
    error = std::current_exception();
  }
  self->Closed.Raise();
  // Compared before clearing: if a second picker of this kind started meanwhile, it has replaced
  // this one and must stay current.
  if (current.lock() == self) current.reset();
  if (error) std::rethrow_exception(error);
  co_return picked;
}

}  // namespace

std::weak_ptr<ImportFilePicker> ImportFilePicker::_current;
std::weak_ptr<ImportFolderPicker> ImportFolderPicker::_current;

ImportFilePicker::ImportFilePicker(std::shared_ptr<Platform::AppModel::IFileOpenPicker> picker)
    : _picker(std::move(picker)) {}

PickerLocationId ImportFilePicker::SuggestedStartLocation() const { return _picker->SuggestedStartLocation(); }
void ImportFilePicker::SetSuggestedStartLocation(PickerLocationId value) { _picker->SetSuggestedStartLocation(value); }
PickerViewMode ImportFilePicker::ViewMode() const { return _picker->ViewMode(); }
void ImportFilePicker::SetViewMode(PickerViewMode value) { _picker->SetViewMode(value); }
std::vector<std::string>& ImportFilePicker::FileTypeFilter() { return _picker->FileTypeFilter(); }

Task<std::optional<std::filesystem::path>> ImportFilePicker::PickSingleFileAsync() {
  auto picker = _picker;
  return PickAndClose(shared_from_this(), _current, [picker] { return picker->PickSingleFileAsync(); });
}

ImportFolderPicker::ImportFolderPicker(std::shared_ptr<Platform::AppModel::IFolderPicker> picker)
    : _picker(std::move(picker)) {
  _picker->FileTypeFilter().push_back("*");
}

std::vector<std::string>& ImportFolderPicker::FileTypeFilter() { return _picker->FileTypeFilter(); }

Task<std::optional<std::filesystem::path>> ImportFolderPicker::PickSingleFolderAsync() {
  auto picker = _picker;
  return PickAndClose(shared_from_this(), _current, [picker] { return picker->PickSingleFolderAsync(); });
}

}  // namespace Korvane::ImportExport
