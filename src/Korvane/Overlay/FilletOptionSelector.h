/*
 * Declares a Qt widget with two pairs of buttons, one pair for a fillet's continuity and one for
 * its corners, working on a view model shared with whoever created it. The click handlers receive
 * the pressed button, while the selection setters take an option value. Two maps lead from an
 * option value to the button that stands for it.
 */
#pragma once

#include <map>
#include <memory>

#include <QString>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/FilletOptionSelectorViewModel.h"
#include "Korvane/Overlay/IPopoverUI.h"

class QFrame;

namespace Korvane::UI::Controls {
class KorvaButton;
}

namespace Korvane::Overlay {

// The popover of a tapped fillet annotation: continuity (G1, G2) above corners (rolling ball,
// setback), the current ones selected; a tap changes one of the two and closes.
class FilletOptionSelector : public QWidget, public IPopoverUI {
public:
  explicit FilletOptionSelector(std::shared_ptr<FilletOptionSelectorViewModel> viewModel, QWidget* parent = nullptr);

  // Returns a reference into the widget, so copy the pointer if it must outlive the popover.
  const std::shared_ptr<FilletOptionSelectorViewModel>& ViewModel() const { return _viewModel; }

  QString CornerOptionSectionTitle() const;
  QString ContinuityOptionSectionTitle() const;
  QString SetbackButtonTitle() const;
  QString RollingBallButtonTitle() const;
  QString G1ButtonTitle() const;
  QString G2ButtonTitle() const;

  const Foundation::ThemedImageConfiguration RollingBallButtonImage;
  const Foundation::ThemedImageConfiguration SetbackButtonImage;
  const Foundation::ThemedImageConfiguration G1ButtonImage;
  const Foundation::ThemedImageConfiguration G2ButtonImage;

  // Null until assigned, so nothing may read these pointers before the widgets have been built.
  QFrame* FilletOptionsBorder = nullptr;
  UI::Controls::KorvaButton* G1Button = nullptr;
  UI::Controls::KorvaButton* G2Button = nullptr;
  QFrame* Separator = nullptr;
  UI::Controls::KorvaButton* RollingBallButton = nullptr;
  UI::Controls::KorvaButton* SetbackButton = nullptr;

protected:
  // Qt sends a show event on each showing, so work that must happen once needs a flag that
  // outlives the event.
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnLoaded();
  void FilletCornerOptionButtonClicked(UI::Controls::KorvaButton* button);
  void FilletContinuityOptionButtonClicked(UI::Controls::KorvaButton* button);
  // The flag carries the state to set, so one method serves both to select and to clear.
  void SetSelectedStatesOfCornerOptionButton(ModelCore::AnnotationFilletCornerOption corner, bool shouldSelect);
  void SetSelectedStatesOfContinuityOptionButton(ModelCore::AnnotationFilletContinuityOption continuity, bool shouldSelect);

  // Look up with find or at: operator[] would insert a null button for an option that has no
  // entry.
  std::map<ModelCore::AnnotationFilletContinuityOption, UI::Controls::KorvaButton*> _continuityTypeToButton;
  std::map<ModelCore::AnnotationFilletCornerOption, UI::Controls::KorvaButton*> _cornerTypeToButton;
  std::shared_ptr<FilletOptionSelectorViewModel> _viewModel;
  bool _loaded = false;
};

}  // namespace Korvane::Overlay
