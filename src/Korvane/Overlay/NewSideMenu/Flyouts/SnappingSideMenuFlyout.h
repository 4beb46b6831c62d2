#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Platform.UI/Bindings.h"

class QLabel;
class QVBoxLayout;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// The six snapping switches in a snap-to and a show section. Each row marks its state beside the
// switch; the show-guidepoints row is off and disabled while neither guidepoint snapping is on.
// Its view model hears the component only while the view is shown. The side menu's flyout and
// the menu bar's drop-down are both this content.
class SnappingMenuContent : public QWidget {
  Q_OBJECT
public:
  explicit SnappingMenuContent(std::shared_ptr<SnappingSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr);
  ~SnappingMenuContent() override;

  const std::shared_ptr<SnappingSideMenuFlyoutViewModel>& ViewModel() const { return _viewModel; }

  static std::string SnapToText();
  static std::string SnapToGridText();
  static std::string SnapToSketchGuidelinesText();
  static std::string SnapToSketchGuidepointsText();
  static std::string SnapTo3dGuidepointsText();
  static std::string ShowText();
  static std::string ShowGuidepointsText();
  static std::string ShowSnappingHintsText();

  // One row per setting, in the order above: its switch, and the marks shown while on and off.
  struct Row {
    Platform::UI::ToggleSwitch* toggleSwitch;
    QWidget* onImage;
    QWidget* offIcon;
    QLabel* text;
  };
  Row snapToGridRow, snapToSketchGuidelinesRow, snapToSketchGuidepointsRow, snapTo3dGuidepointsRow, showGuidepointsRow,
      showSnappingHintsRow;
  Platform::UI::ToggleSwitch* ShowGuidepointsTextButton;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  Row AddRow(QVBoxLayout* column, const std::string& text, const char* property,
             bool (SnappingSideMenuFlyoutViewModel::*get)() const, void (SnappingSideMenuFlyoutViewModel::*set)(bool));

  std::shared_ptr<SnappingSideMenuFlyoutViewModel> _viewModel;
  bool _subscribed = false;
  Platform::UI::Bindings _bindings;
};

// The snapping flyout of the side menu's secondary header.
class SnappingSideMenuFlyout : public SnappingMenuContent, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit SnappingSideMenuFlyout(std::shared_ptr<SnappingSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr);
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Above; }
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
