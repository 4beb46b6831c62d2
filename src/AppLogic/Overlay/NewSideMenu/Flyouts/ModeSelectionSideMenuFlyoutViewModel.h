#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/BoxedEnum.h"
#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "Core/Event.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

class ModeSelectionSideMenuFlyoutViewModel;

// One value the user may pick.
class ModeViewModel {
public:
  enum class ModeType : std::int32_t { Drawing = 0, Tool = 1 };

  ModeViewModel(Foundation::BoxedEnum mode, ModeType type, bool isEnabled)
      : _mode(mode), _type(type), _isEnabled(isEnabled) {}

  const Foundation::BoxedEnum& Mode() const { return _mode; }
  ModeType Type() const { return _type; }
  // False: shown, but not selectable.
  bool IsEnabled() const { return _isEnabled; }

private:
  Foundation::BoxedEnum _mode;
  ModeType _type;
  bool _isEnabled;
};

// One titled list of the flyout's modes.
class ModeGroupViewModel : public Foundation::BindableBase {
public:
  ModeGroupViewModel(ModeSelectionSideMenuFlyoutViewModel* vm, std::vector<std::shared_ptr<ModeViewModel>> selectableModes,
                     std::optional<std::string> titleOverride)
      : _vm(vm), _selectableModes(std::move(selectableModes)), _titleOverride(std::move(titleOverride)) {}

  const std::vector<std::shared_ptr<ModeViewModel>>& SelectableModes() const { return _selectableModes; }
  const std::optional<std::string>& TitleOverride() const { return _titleOverride; }
  // The owner's current mode when it is one of this group's; else none.
  std::shared_ptr<ModeViewModel> CurrentMode() const;
  // The list's selection: picking one of this group's modes makes it the owner's current mode.
  void SetCurrentMode(const std::shared_ptr<ModeViewModel>& value);

private:
  friend class ModeSelectionSideMenuFlyoutViewModel;
  void OnPropertyChangedFromOwner(const std::string& name) { OnPropertyChanged(name); }

  ModeSelectionSideMenuFlyoutViewModel* _vm;  // the owner, cleared when it goes
  std::vector<std::shared_ptr<ModeViewModel>> _selectableModes;
  std::optional<std::string> _titleOverride;
};

// Lists the values of one enumeration in groups, marks the current one, reports the pick and
// asks to be closed. Built anew for each opening.
class ModeSelectionSideMenuFlyoutViewModel : public IPopoverViewModelWithPopoverDone {
public:
  static constexpr double InitialPopoverWidth = 285.0;

  // Throws std::invalid_argument when currentMode is hidden: callers never hide the current value.
  ModeSelectionSideMenuFlyoutViewModel(Foundation::BoxedEnum currentMode, ModeViewModel::ModeType type,
                                       const std::vector<Foundation::BoxedEnum>& disabledModes = {},
                                       const std::vector<Foundation::BoxedEnum>& hiddenModes = {},
                                       std::optional<std::string> titleOverride = std::nullopt);
  ~ModeSelectionSideMenuFlyoutViewModel() override;

  Event<Foundation::BoxedEnum> SelectionChanged;

  const std::vector<std::shared_ptr<ModeGroupViewModel>>& ModeGroups() const { return _modeGroups; }
  const std::shared_ptr<ModeViewModel>& CurrentMode() const { return _currentMode; }
  void SetCurrentMode(std::shared_ptr<ModeViewModel> value);
  void Close();
  std::shared_ptr<ModeGroupViewModel> CreateModeGroup(const std::vector<Foundation::BoxedEnum>& modes,
                                                      ModeViewModel::ModeType type,
                                                      const std::vector<Foundation::BoxedEnum>& disabledModes,
                                                      const std::vector<Foundation::BoxedEnum>& hiddenModes,
                                                      std::optional<std::string> titleOverride);

private:
  std::shared_ptr<ModeViewModel> _currentMode;
  std::vector<std::shared_ptr<ModeGroupViewModel>> _modeGroups;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts

template <>
struct Korvane::EnumTable<Korvane::Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType> {
  using E = Korvane::Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType;
  static constexpr std::string_view TypeName = "Korvane.Overlay.NewSideMenu.Flyouts.ModeViewModel.ModeType";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Drawing, "Drawing"}, {E::Tool, "Tool"}}};
  static constexpr E Last = E::Tool;
};
