#pragma once

#include <functional>
#include <utility>

#include "AppLogic/Dialogs/IDialogViewModel.h"

namespace Korvane::Dialogs {

// A yes-or-no request: the callback hears true when the user confirmed.
class ImportSTLInfoDialogViewModel : public IDialogViewModel {
public:
  using DoneCallbackType = std::function<void(bool)>;
  explicit ImportSTLInfoDialogViewModel(DoneCallbackType doneCallback) : _doneCallback(std::move(doneCallback)) {}
  const DoneCallbackType& DoneCallback() const { return _doneCallback; }

private:
  DoneCallbackType _doneCallback;
};

// Whether 3MF should be used instead of STL; answered like the STL information request.
class ThreeMFIsBetterThanSTLDialogViewModel : public IDialogViewModel {
public:
  using DoneCallbackType = std::function<void(bool)>;
  explicit ThreeMFIsBetterThanSTLDialogViewModel(DoneCallbackType doneCallback)
      : _doneCallback(std::move(doneCallback)) {}
  const DoneCallbackType& DoneCallback() const { return _doneCallback; }

private:
  DoneCallbackType _doneCallback;
};

}  // namespace Korvane::Dialogs
