/*
 * Prepares an import picker for a pick and lets callers wait until pickers have closed. Known file
 * types are first flattened into extensions, so view mode, start folder and filter are all set in
 * one overload.
 */
#include "AppLogic/ImportExport/FilePickerExtensions.h"

#include "AppLogic/ImportExport/ExportFilePicker.h"

namespace Korvane::ImportExport {

void FilePickerExtensions::SetUpImportFilePicker(IImportFilePicker& picker,
                                                 const std::vector<Foundation::KnownFileTypes>& fileTypes) {
  std::vector<std::string> extensions;
  for (auto fileType : fileTypes)
    for (auto& extension : Foundation::KnownFileTypesExtensions::ToFileExtensions(fileType)) extensions.push_back(extension);
  SetUpImportFilePicker(picker, extensions);
}

void FilePickerExtensions::SetUpImportFilePicker(IImportFilePicker& picker, const std::vector<std::string>& extensions) {
  picker.SetViewMode(Platform::AppModel::PickerViewMode::Thumbnail);
  picker.SetSuggestedStartLocation(Platform::AppModel::PickerLocationId::DocumentsLibrary);
  // This is the picker's own list, so extensions left by an earlier caller must go before the new
  // ones are added.
  auto& filter = picker.FileTypeFilter();
  filter.clear();
  for (const auto& extension : extensions) filter.push_back(extension);
}

Task<void> FilePickerExtensions::WaitForCloseAsync(std::shared_ptr<IPicker> picker) {
  if (!picker) co_return;
  TaskCompletionSource<> closed;
  // The handler completes the task awaited below; TrySetResult lets a second Closed pass without
  // an error.
  auto subscription = picker->Closed.Subscribe([closed]() mutable { closed.TrySetResult(); });
  co_await closed.Task();
}

Task<void> FilePickerExtensions::WaitForPickersCloseAsync() {
  // Each picker is looked up when its turn comes: one may open while an earlier one is awaited.
  co_await WaitForCloseAsync(ImportFolderPicker::Current());
  co_await WaitForCloseAsync(ImportFilePicker::Current());
  co_await WaitForCloseAsync(ExportFilePicker::Current());
}

}  // namespace Korvane::ImportExport
