#pragma once

#include <string>
#include <utility>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "Core/Event.h"

namespace Korvane::NonModals {

// A floating panel with one check box and its text, for a tool's on/off option; each change of the
// state is raised once.
class CheckBoxWithTextViewModel : public Foundation::BindableBase, public Layout::INonModalViewModel {
public:
  CheckBoxWithTextViewModel() = default;
  CheckBoxWithTextViewModel(std::string title, bool isChecked) : _title(std::move(title)), _isChecked(isChecked) {}

  const std::string& Title() const { return _title; }
  void SetTitle(std::string value) { SetProperty(_title, std::move(value), "Title"); }
  bool IsChecked() const { return _isChecked; }
  void SetIsChecked(bool value) {
    if (SetProperty(_isChecked, value, "IsChecked")) IsCheckedChanged.Raise(value);
  }

  Event<bool> IsCheckedChanged;

private:
  std::string _title;
  bool _isChecked = false;
};

}  // namespace Korvane::NonModals
