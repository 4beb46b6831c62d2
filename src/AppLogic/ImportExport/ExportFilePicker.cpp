/*
 * Passes the settings of a save through to the system's picker and makes itself the current picker
 * for as long as the pick is open. The error of a failed pick is held back until Closed is raised
 * and the current picker is cleared, so both outcomes share one clean-up.
 */
#include "AppLogic/ImportExport/ExportFilePicker.h"

#include <exception>
#include <utility>

namespace Korvane::ImportExport {

using Platform::AppModel::PickerLocationId;

std::weak_ptr<ExportFilePicker> ExportFilePicker::_current;

ExportFilePicker::ExportFilePicker(std::shared_ptr<Platform::AppModel::IFileSavePicker> picker)
    : _picker(std::move(picker)) {}

PickerLocationId ExportFilePicker::SuggestedStartLocation() const { return _picker->SuggestedStartLocation(); }
void ExportFilePicker::SetSuggestedStartLocation(PickerLocationId value) { _picker->SetSuggestedStartLocation(value); }
std::string ExportFilePicker::SuggestedFileName() const { return _picker->SuggestedFileName(); }
void ExportFilePicker::SetSuggestedFileName(std::string value) { _picker->SetSuggestedFileName(std::move(value)); }
Platform::AppModel::FileTypeChoiceMap& ExportFilePicker::FileTypeChoices() { return _picker->FileTypeChoices(); }

Task<std::optional<std::filesystem::path>> ExportFilePicker::PickSaveFileAsync() {
  auto self = shared_from_this();
  auto picker = _picker;
  _current = self;
  std::optional<std::filesystem::path> picked;
  std::exception_ptr error;
  try {
    picked = co_await picker->PickSaveFileAsync();
  } catch (...) {
    error = std::current_exception();
  }
  self->Closed.Raise();
  // A second pick may have taken over _current during the wait; clearing it then would hide a
  // picker that is still open.
  if (_current.lock() == self) _current.reset();
  if (error) std::rethrow_exception(error);
  co_return picked;
}

}  // namespace Korvane::ImportExport
