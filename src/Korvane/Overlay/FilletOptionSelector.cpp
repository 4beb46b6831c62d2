/*
 * Shows two sections of option buttons, continuity above corners, and reports each choice to the
 * view model. Every button carries its enum value as an integer tag, which the click handlers turn
 * back into the option. A click changes one half of the choice, so the handler takes the other
 * half from the view model and always sends a complete pair. The current options are marked on the
 * buttons when the widget is first shown, through maps from option to button.
 */
#include "Korvane/Overlay/FilletOptionSelector.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "Korvane/Overlay/OptionSelectorButton.h"
#include "Korvane/Overlay/PopoverCard.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::Overlay {

using ModelCore::AnnotationFilletContinuityOption;
using ModelCore::AnnotationFilletCornerOption;
using Platform::UI::Tr;
using UI::Controls::KorvaButton;
using UI::Controls::Selection;

namespace {
// All four option icons go through here, so they share the AccentBase image type and differ only
// in their key.
Foundation::ThemedImageConfiguration Icon(const char* key) {
  return Foundation::ThemedImageConfiguration(key, Foundation::EnumImageType::AccentBase);
}

// Takes the label's own font and only makes it bold, so family and size still follow the
// application's font.
QLabel* SectionTitle(QWidget* parent, const QString& text) {
  auto* title = new QLabel(text, parent);
  title->setObjectName("SectionTitle");
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  title->setContentsMargins(4, 2, 4, 2);
  return title;
}
}  // namespace

// Builds the whole widget tree, but marks no button as selected; that waits for the first show.
FilletOptionSelector::FilletOptionSelector(std::shared_ptr<FilletOptionSelectorViewModel> viewModel, QWidget* parent)
    : QWidget(parent),
      RollingBallButtonImage(Icon("cornerRollingBall")),
      SetbackButtonImage(Icon("cornerSetback")),
      G1ButtonImage(Icon("continuityG1")),
      G2ButtonImage(Icon("continuityG2")),
      _viewModel(std::move(viewModel)) {
  setObjectName("FilletOptionSelector");
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  FilletOptionsBorder = new QFrame(this);
  FilletOptionsBorder->setObjectName("FilletOptionsBorder");
  root->addWidget(FilletOptionsBorder);
  auto* column = new QVBoxLayout(FilletOptionsBorder);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(4);

  // Makes one button and appends it to the column, so the order of the calls below is the order on
  // screen. The member function pointer picks the handler, which ties a button to the continuity
  // or the corner half of the choice.
  const auto add = [&](const char* name, int tag, const Foundation::ThemedImageConfiguration& image, const QString& title,
                       void (FilletOptionSelector::*clicked)(KorvaButton*)) {
    KorvaButton* button = MakeOptionSelectorButton(FilletOptionsBorder, name, tag, image, title);
    // The handler is captured by value because the inner lambda outlives this constructor, while
    // the outer one may capture by reference since it is used only here.
    button->Click.Add([this, clicked](KorvaButton* sender) { (this->*clicked)(sender); });
    // A second click goes to the same handler as the first, so pressing an option again reports it
    // again.
    button->SecondClick.Add([this, clicked](KorvaButton* sender) { (this->*clicked)(sender); });
    column->addWidget(button);
    return button;
  };
  column->addWidget(SectionTitle(FilletOptionsBorder, ContinuityOptionSectionTitle()));
  G1Button = add("G1Button", static_cast<int>(AnnotationFilletContinuityOption::G1), G1ButtonImage, G1ButtonTitle(),
                 &FilletOptionSelector::FilletContinuityOptionButtonClicked);
  G2Button = add("G2Button", static_cast<int>(AnnotationFilletContinuityOption::G2), G2ButtonImage, G2ButtonTitle(),
                 &FilletOptionSelector::FilletContinuityOptionButtonClicked);
  Separator = new QFrame(FilletOptionsBorder);
  Separator->setObjectName("Separator");
  Separator->setFixedHeight(1);
  // A plain fill of the Window colour draws the line, so the palette set below decides how it
  // looks.
  Separator->setAutoFillBackground(true);
  QPalette palette = Separator->palette();
  palette.setColor(QPalette::Window, Platform::UI::ApplicationStyle::Resource("TextFillColorTertiaryBrush"));
  Separator->setPalette(palette);
  // This comes on top of the column's own spacing of 4, which leaves 8 pixels above the line, and
  // the same below it.
  column->addSpacing(4);
  column->addWidget(Separator);
  column->addSpacing(4);
  column->addWidget(SectionTitle(FilletOptionsBorder, CornerOptionSectionTitle()));
  RollingBallButton = add("RollingBallButton", static_cast<int>(AnnotationFilletCornerOption::RollingBall),
                          RollingBallButtonImage, RollingBallButtonTitle(), &FilletOptionSelector::FilletCornerOptionButtonClicked);
  SetbackButton = add("SetbackButton", static_cast<int>(AnnotationFilletCornerOption::Setback), SetbackButtonImage,
                      SetbackButtonTitle(), &FilletOptionSelector::FilletCornerOptionButtonClicked);

  // The maps copy the button pointers, so they can be filled only after all four buttons have been
  // made. A new option needs an entry here as well, or it will not be marked as selected.
  _continuityTypeToButton = {{AnnotationFilletContinuityOption::G1, G1Button}, {AnnotationFilletContinuityOption::G2, G2Button}};
  _cornerTypeToButton = {{AnnotationFilletCornerOption::Setback, SetbackButton},
                         {AnnotationFilletCornerOption::RollingBall, RollingBallButton}};
}

QString FilletOptionSelector::CornerOptionSectionTitle() const { return Tr("Overlay.FilletOption.corners.title"); }
QString FilletOptionSelector::ContinuityOptionSectionTitle() const { return Tr("Overlay.FilletOption.continuity.title"); }
QString FilletOptionSelector::SetbackButtonTitle() const { return Tr("Overlay.FilletOption.corners.setback"); }
QString FilletOptionSelector::RollingBallButtonTitle() const { return Tr("Overlay.FilletOption.corners.rollingball"); }
QString FilletOptionSelector::G1ButtonTitle() const { return Tr("Overlay.FilletOption.continuity.g1"); }
QString FilletOptionSelector::G2ButtonTitle() const { return Tr("Overlay.FilletOption.continuity.g2"); }

void FilletOptionSelector::paintEvent(QPaintEvent*) { PaintPopoverCard(*this); }

// Runs the loading step on the first show only; later shows keep the buttons as they are.
void FilletOptionSelector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!_loaded) OnLoaded();
}

// The options are read here and not in the constructor, so a change made to the view model before
// the first show is still picked up.
void FilletOptionSelector::OnLoaded() {
  _loaded = true;
  SetSelectedStatesOfCornerOptionButton(_viewModel->CornerOption(), true);
  SetSelectedStatesOfContinuityOptionButton(_viewModel->ContinuityOption(), true);
}

// Replaces the corner and keeps the continuity. With G2 current, a click on the setback button
// sends G2 and Setback.
void FilletOptionSelector::FilletCornerOptionButtonClicked(KorvaButton* button) {
  _viewModel->FilletOptionSelected(_viewModel->ContinuityOption(),
                                   static_cast<AnnotationFilletCornerOption>(OptionSelectorButtonTag(button)));
}

// The counterpart for continuity: with RollingBall current, a click on the G1 button sends G1 and
// RollingBall. The cast relies on the tag being the enum value given when the button was made.
void FilletOptionSelector::FilletContinuityOptionButtonClicked(KorvaButton* button) {
  _viewModel->FilletOptionSelected(static_cast<AnnotationFilletContinuityOption>(OptionSelectorButtonTag(button)),
                                   _viewModel->CornerOption());
}

// Touches only the button of the given corner and leaves the other one as it is. A value without a
// button in the map is ignored.
void FilletOptionSelector::SetSelectedStatesOfCornerOptionButton(AnnotationFilletCornerOption corner, bool shouldSelect) {
  if (const auto found = _cornerTypeToButton.find(corner); found != _cornerTypeToButton.end())
    found->second->SetSelectionState(shouldSelect ? Selection::Selected : Selection::None);
}

void FilletOptionSelector::SetSelectedStatesOfContinuityOptionButton(AnnotationFilletContinuityOption continuity,
                                                                     bool shouldSelect) {
  // Uses find rather than the index operator, which would insert a null button for an unknown
  // option and then call through it.
  if (const auto found = _continuityTypeToButton.find(continuity); found != _continuityTypeToButton.end())
    found->second->SetSelectionState(shouldSelect ? Selection::Selected : Selection::None);
}

}  // namespace Korvane::Overlay
