#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Platform.UI/Bindings.h"

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QLabel;
class QScrollArea;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {

class FlyoutRow;

// The design's unit, its imperial and angle notations and the grid lock. The imperial section
// shows only for an imperial unit: it fades in or out over 300 ms while the angle section below
// slides into or out of its place, the units list taking no input meanwhile. The view model hears
// the editor while the view is shown. The side menu's flyout and the menu bar's drop-down are
// both this content; the drop-down's switch reads the lock text without the grid scale, and it
// decides the section before it catches up with the editor.
class UnitsMenuContent : public QWidget {
  Q_OBJECT
  // 0: the imperial section collapsed, 1: shown.
  Q_PROPERTY(double FootInchReveal READ FootInchReveal WRITE SetFootInchReveal)
public:
  static constexpr int kImperialFormatHeight = 124;
  static constexpr int kAnimationMs = 300;

  enum class Kind { SideMenuFlyout, Dropdown };
  UnitsMenuContent(std::shared_ptr<UnitsSideMenuFlyoutViewModel> viewModel, Kind kind, QWidget* parent = nullptr);
  ~UnitsMenuContent() override;

  const std::shared_ptr<UnitsSideMenuFlyoutViewModel>& ViewModel() const { return _viewModel; }
  double FootInchReveal() const { return _footInchReveal; }
  void SetFootInchReveal(double value);
  // The section is fading in or out.
  bool IsAnimating() const;

  QScrollArea* ScrollView;
  QWidget* UnitsList;
  std::vector<FlyoutRow*> unitRows;
  Platform::UI::ToggleSwitch* gridLockSwitch;
  QLabel* gridLockHeader;
  QWidget* ImperialFormat;
  QLabel* ImperialFormatTextBlock;
  std::vector<FlyoutRow*> imperialFormatRows;
  QWidget* DegreeFormat;
  std::vector<FlyoutRow*> degreeFormatRows;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void SetUpView();
  void SetUpImperialFormats();
  void OnUnitFormatChanged();
  void Animate(double to);
  void OnAnimationEnd();
  void ShowSelections();

  std::shared_ptr<UnitsSideMenuFlyoutViewModel> _viewModel;
  Kind _kind;
  double _footInchReveal = 1;
  QGraphicsOpacityEffect* _imperialOpacity;
  QPointer<QAbstractAnimation> _footInchAnimation;
  bool _loaded = false;
  Subscription _unitFormatChanged;
  std::vector<Subscription> _switchSubscriptions;
  Platform::UI::Bindings _bindings;
};

// The units flyout of the side menu's secondary header.
class UnitsSideMenuFlyout : public UnitsMenuContent, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit UnitsSideMenuFlyout(std::shared_ptr<UnitsSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr);
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Above; }
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
