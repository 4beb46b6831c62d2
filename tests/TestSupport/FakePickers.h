/*
 * Lets a test decide when and how a file, folder or save pick ends. Each platform method opens a
 * pick and returns its unfinished task; the test then completes that task through the shared base.
 * One pick is tracked at a time, and ending it makes the picker ready for the next.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "Core/Task.h"
#include "Platform/AppModel/FileSavePicker.h"
#include "Platform/AppModel/Pickers.h"

namespace Korvane::Testing {

// A platform picker whose open pick the test ends with Answer, Cancel or Fail.
template <typename Base>
class ScriptedPicker : public Base {
public:
  int PickCount = 0;

  bool IsOpen() const { return _pick.has_value(); }
  void Answer(std::filesystem::path picked) { End().SetResult(std::optional<std::filesystem::path>(std::move(picked))); }
  // A cancelled pick succeeds with an empty optional, whereas Fail makes the task carry an
  // exception.
  void Cancel() { End().SetResult(std::optional<std::filesystem::path>()); }
  void Fail() { End().SetException(std::make_exception_ptr(std::runtime_error("picker failed"))); }

protected:
  Task<std::optional<std::filesystem::path>> Open() {
    ++PickCount;
    // Replaces a pick that is still open, after which the test can no longer end the earlier one.
    // PickCount counts both.
    _pick.emplace();
    return _pick->Task();
  }

private:
  // Takes the open pick out and clears the slot before the caller completes it, so code that
  // continues from the result can open a new pick at once. Ending twice, or before a pick was
  // opened, throws logic_error.
  TaskCompletionSource<std::optional<std::filesystem::path>> End() {
    if (!_pick) throw std::logic_error("no pick is open");
    auto pick = *_pick;
    _pick.reset();
    return pick;
  }

  std::optional<TaskCompletionSource<std::optional<std::filesystem::path>>> _pick;
};

class ScriptedFileOpenPicker : public ScriptedPicker<Platform::AppModel::IFileOpenPicker> {
public:
  Task<std::optional<std::filesystem::path>> PickSingleFileAsync() override { return Open(); }
};

class ScriptedFolderPicker : public ScriptedPicker<Platform::AppModel::IFolderPicker> {
public:
  Task<std::optional<std::filesystem::path>> PickSingleFolderAsync() override { return Open(); }
};

class ScriptedFileSavePicker : public ScriptedPicker<Platform::AppModel::IFileSavePicker> {
public:
  Task<std::optional<std::filesystem::path>> PickSaveFileAsync() override { return Open(); }
};

}  // namespace Korvane::Testing
