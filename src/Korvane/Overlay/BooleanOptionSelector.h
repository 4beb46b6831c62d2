/*
 * Declares the popover widget that offers the four Boolean options. The shared view model supplies
 * the preselected option and receives the choice, while the widget holds the buttons, their images
 * and the lookup between options and buttons.
 */
#pragma once

#include <map>
#include <memory>

#include <QString>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/BooleanOptionSelectorViewModel.h"
#include "Korvane/Overlay/IPopoverUI.h"

namespace Korvane::UI::Controls {
class KorvaButton;
}

namespace Korvane::Overlay {

// The popover of a tapped Boolean annotation: new body, union, subtract and intersect, the current
// one selected; a tap picks and closes.
class BooleanOptionSelector : public QWidget, public IPopoverUI {
public:
  // The view model must not be null: the first show and each click use it unchecked.
  explicit BooleanOptionSelector(std::shared_ptr<BooleanOptionSelectorViewModel> viewModel, QWidget* parent = nullptr);

  const std::shared_ptr<BooleanOptionSelectorViewModel>& ViewModel() const { return _viewModel; }

  QString NewBodyButtonTitle() const;
  QString UnionButtonTitle() const;
  QString SubtractButtonTitle() const;
  QString IntersectButtonTitle() const;

  // The images are constant and initialized ahead of the constructor's body, which hands them to
  // the buttons.
  const Foundation::ThemedImageConfiguration NewOptionImage;
  const Foundation::ThemedImageConfiguration UnionOptionImage;
  const Foundation::ThemedImageConfiguration SubtractOptionImage;
  const Foundation::ThemedImageConfiguration IntersectOptionImage;

  UI::Controls::KorvaButton* NewBodyButton = nullptr;
  UI::Controls::KorvaButton* UnionButton = nullptr;
  UI::Controls::KorvaButton* SubtractButton = nullptr;
  UI::Controls::KorvaButton* IntersectButton = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnLoaded();
  // Takes the option from the button's tag, so one handler serves all four.
  void BooleanOptionButtonClicked(UI::Controls::KorvaButton* button);
  void SetSelectedStateOfButtonWithOption(ModelCore::AnnotationBooleanOption option, bool shouldSelect);

  // The same four buttons as above, found by option.
  std::map<ModelCore::AnnotationBooleanOption, UI::Controls::KorvaButton*> _annotationTypeToButton;
  std::shared_ptr<BooleanOptionSelectorViewModel> _viewModel;
  bool _loaded = false;
};

}  // namespace Korvane::Overlay
