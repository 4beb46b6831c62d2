/*
 * Shows the tutorial's buttons in a column that slides in from the left, and passes clicks to the
 * view model. The constructor makes all the buttons once; later only their visibility and
 * selection change. While the widget is shown it listens to the view model: UpdateMenu compares
 * the wanted look with _menuState, the look that has settled on screen, and either swaps buttons
 * in place or slides the column out first. The end of the slide-out applies the new look and, if
 * there is one, starts the slide-in.
 */
#include "Korvane/Onboarding/OnboardingMenu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QLabel>
#include <QPropertyAnimation>
#include <QGridLayout>
#include <QVBoxLayout>

#include "AppLogic/Foundation/NewMenuThemedImageMapping.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Onboarding {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using UI::Controls::KorvaButton;
using Confirm = OnboardingConfirmMenuButtons;
using SketchButton = OnboardingSketchMenuButtons;

namespace {

// Only the new side menu's pictures are packaged: the tutorial's classic buttons wear those too,
// whichever menu the user has.
ThemedImageConfiguration Packaged(const char* key, EnumImageType type) {
  // A mapped key takes both picture and type from the mapping, so the type passed in counts only
  // for a key without an entry.
  const auto& mapping = Foundation::NewMenuThemedImageMapping::Mapping();
  const auto found = mapping.find(key);
  if (found == mapping.end()) return ThemedImageConfiguration(key, type);
  return ThemedImageConfiguration(found->second.first, found->second.second);
}

constexpr int kButtonSize = 48;
constexpr int kSpacing = 8;

// The parent must already have a layout, since the button is added to it at the end. The order of
// the calls is therefore the order of the column.
KorvaButton* MakeButton(QWidget* parent, const char* name, const char* textKey, ThemedImageConfiguration image,
                        const char* automationId = nullptr) {
  auto* button = new KorvaButton(parent);
  // The automation id wins over the name: the sketch button is found as "MainMenu_SketchButton",
  // while the line button, which has none, stays "LineButton".
  button->setObjectName(automationId ? automationId : name);
  if (automationId) button->setProperty("AutomationID", automationId);
  button->SetButtonWidth(kButtonSize);
  button->SetButtonHeight(kButtonSize);
  // Half of 48 is 24, which makes the button a circle.
  button->SetButtonCornerRadius(kButtonSize / 2.0);
  button->SetText(Platform::UI::Tr(textKey).toStdString());
  button->setAccessibleName(Platform::UI::Tr(textKey));
  // An icon that resolves to nothing shows the label's first letter instead, as the new side menu does.
  auto* content = new QWidget();
  auto* stack = new QGridLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  auto* icon = new UI::Controls::ThemedImage();
  icon->setFixedSize(24, 24);
  icon->SetImageConfiguration(std::move(image));
  auto* initial = new QLabel(Platform::UI::Tr(textKey).left(1).toUpper());
  initial->setObjectName("Initial");
  initial->setAlignment(Qt::AlignCenter);
  QFont bold = initial->font();
  bold.setBold(true);
  initial->setFont(bold);
  // Icon and letter share one grid cell, and exactly one of them is made visible below.
  stack->addWidget(icon, 0, 0, Qt::AlignCenter);
  stack->addWidget(initial, 0, 0, Qt::AlignCenter);
  // Asked once, after the image is set. A picture that becomes available later does not replace
  // the letter.
  const bool drawn = icon->baseBitmapIcon->HasPicture();
  icon->setVisible(drawn);
  initial->setVisible(!drawn);
  content->setFixedSize(kButtonSize, kButtonSize);
  button->SetContent(content);
  parent->layout()->addWidget(button);
  return button;
}

}  // namespace

// The buttons are const members, so they are made in the initializer list, in the order the header
// declares them. The comma expression puts the layout on the panel before the first MakeButton
// call, which needs it.
OnboardingMenu::OnboardingMenu(std::shared_ptr<OnboardingViewModel> viewModel, QWidget* parent)
    : QWidget(parent),
      ButtonsStackPanel(new QWidget(this)),
      SketchMenuButton((new QVBoxLayout(ButtonsStackPanel), MakeButton(ButtonsStackPanel, "SketchMenuButton", "Menubar.sketch",
                                                                      Packaged("mainMenu_PenButton", EnumImageType::DarkLight),
                                                                      "MainMenu_SketchButton"))),
      VisualizationMenuButton(MakeButton(ButtonsStackPanel, "VisualizationMenuButton", "Tools.Visualization.Name.noun",
                                         GetImageForVisualizationButton(), "MainMenu_VisualizationButton")),
      LineButton(MakeButton(ButtonsStackPanel, "LineButton", "Menubar.Sketch.line",
                            Packaged("sketchMenu_line_mouse", EnumImageType::AccentBase))),
      ArcButton(MakeButton(ButtonsStackPanel, "ArcButton", "Menubar.Sketch.arc",
                           Packaged("sketchMenu_arc3Point", EnumImageType::AccentBase))),
      RectangleButton(MakeButton(ButtonsStackPanel, "RectangleButton", "Menubar.Sketch.rectangle",
                                 Packaged("sketchMenu_rectangleCenter", EnumImageType::AccentBase))),
      CircleButton(MakeButton(ButtonsStackPanel, "CircleButton", "Menubar.Sketch.circle",
                              Packaged("sketchMenu_circle", EnumImageType::AccentBase))),
      ContinueButton(MakeButton(ButtonsStackPanel, "ContinueButton", "General.continue",
                                Packaged("confirmMenu_nextButton", EnumImageType::NoTheming),
                                "Onboarding_ContinueButton")),
      DoAgainButton(MakeButton(ButtonsStackPanel, "DoAgainButton", "General.redo",
                               Packaged("confirmMenu_resetButton", EnumImageType::NoTheming))),
      RetryButton(MakeButton(ButtonsStackPanel, "RetryButton", "Overlay.ConfirmMenu.retry",
                             Packaged("confirmMenu_resetButton", EnumImageType::NoTheming),
                             "Onboarding_RetryButton")),
      SkipButton(MakeButton(ButtonsStackPanel, "SkipButton", "Overlay.ConfirmMenu.skip",
                            Packaged("confirmMenu_skipButton", EnumImageType::NoTheming))),
      _viewModel(std::move(viewModel)) {
  setObjectName("OnboardingMenu");
  // A card under the column, as the other side menus stand on the model view.
  ButtonsStackPanel->setObjectName("ButtonsStackPanel");
  ButtonsStackPanel->setAttribute(Qt::WA_StyledBackground);
  ButtonsStackPanel->setStyleSheet("#ButtonsStackPanel { background: palette(window); border-radius: 12px; }");
  auto* layout = static_cast<QVBoxLayout*>(ButtonsStackPanel->layout());
  // Left, top and bottom are 4 and the right is 16.
  layout->setContentsMargins(kSpacing / 2, kSpacing / 2, kSpacing * 2, kSpacing / 2);
  layout->setSpacing(kSpacing);
  // Holds the panel at its size hint, so the card shrinks and grows with the buttons shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The maps sort by enum value; this does not affect the column, whose order was settled when the
  // buttons were made.
  _sketchButtons = {{SketchButton::Arc, ArcButton},
                    {SketchButton::Circle, CircleButton},
                    {SketchButton::Line, LineButton},
                    {SketchButton::Rectangle, RectangleButton}};
  _confirmButtons = {{Confirm::Continue, ContinueButton},
                     {Confirm::DoAgain, DoAgainButton},
                     {Confirm::Retry, RetryButton},
                     {Confirm::Skip, SkipButton}};

  // Both main buttons report the same way, without saying which was clicked; at most one of them
  // is visible at a time.
  for (KorvaButton* button : {SketchMenuButton, VisualizationMenuButton})
    button->Click.Add([this](KorvaButton*) { OnMainMenuButtonClicked(); });
  for (const auto& [key, button] : _sketchButtons) {
    button->SetSelectionType(UI::Controls::EnumSelectionType::Togglable);
    button->setProperty("Tag", static_cast<int>(key));
    button->Click.Add([this](KorvaButton* sender) { OnSketchMenuButtonClicked(sender); });
    // Switching a pen button off is reported as well, as a choice of no button.
    button->Deselected.Add([this](KorvaButton*) { OnSketchMenuButtonDeselected(); });
  }
  ContinueButton->Click.Add([this](KorvaButton*) { _viewModel->ShowNextStep(); });
  // Do again and Retry have the same effect; they differ in label and in when the view model lists
  // them.
  DoAgainButton->Click.Add([this](KorvaButton*) { _viewModel->ResetCurrentStep(); });
  RetryButton->Click.Add([this](KorvaButton*) { _viewModel->ResetCurrentStep(); });
  SkipButton->Click.Add([this](KorvaButton*) { _viewModel->SkipCurrentStep(); });

  // The name must match the Q_PROPERTY in the header: the animation writes through it to
  // SetTranslateX, which moves the panel.
  _slideInAnimation = new QPropertyAnimation(this, "TranslateX", this);
  _slideOutAnimation = new QPropertyAnimation(this, "TranslateX", this);
  connect(_slideOutAnimation, &QPropertyAnimation::finished, this, [this] {
    _slideOutAnimation->stop();
    // Reset before ApplyAndShow, which starts a slide-in only from None. With the old state left
    // here the column would stay hidden.
    _menuState = OnboardingMenuStates::None;
    SetTranslateX(HiddenOffset());
    ApplyAndShow();
  });
  connect(_slideInAnimation, &QPropertyAnimation::finished, this, [this] {
    // The state is read afresh, because the view model may have changed during the slide. If
    // nothing is wanted any more, the column goes straight back to its hidden place.
    _menuState = GetCurrentMenuState();
    SetTranslateX(_menuState == OnboardingMenuStates::None ? HiddenOffset() : 0.0);
  });
}

OnboardingMenu::~OnboardingMenu() = default;

ThemedImageConfiguration OnboardingMenu::GetImageForVisualizationButton() {
  return Packaged("toolsMenu_visualization", EnumImageType::DarkLight);
}

// The look the view model wants now, which may differ from _menuState. Main-menu buttons win over
// both lists.
OnboardingMenu::OnboardingMenuStates OnboardingMenu::GetCurrentMenuState() const {
  if (_viewModel->ShowMainMenuButtons()) return OnboardingMenuStates::Main;
  if (!_viewModel->SketchMenuButtons().empty() || !_viewModel->ConfirmMenuButtons().empty())
    return OnboardingMenuStates::ConfirmAndSketch;
  return OnboardingMenuStates::None;
}

QSize OnboardingMenu::sizeHint() const {
  const QSize panel = ButtonsStackPanel->sizeHint();
  // The width never falls below the one measured with every button, so hiding buttons does not
  // narrow the widget. With 68 measured and a panel hint of 60, the result is 68. The height
  // follows the visible buttons.
  return {std::max(panel.width(), static_cast<int>(_buttonStackPanelWidth)), panel.height()};
}

void OnboardingMenu::SetTranslateX(double value) {
  _translateX = value;
  Place();
}

// Only the panel moves; the widget stays in place and clips it. Rounding takes -3.6 to -4, where a
// plain cast would give -3.
void OnboardingMenu::Place() { ButtonsStackPanel->move(static_cast<int>(std::lround(_translateX)), 0); }

void OnboardingMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // True on the first show only. The measuring has to come before HiddenOffset, which is computed
  // from the width: 68 gives -(68 + 12) = -80.
  if (!std::exchange(_everLoaded, true)) {
    // The column's width with every button shown, before the first look hides most of them.
    _buttonStackPanelWidth = ButtonsStackPanel->sizeHint().width();
    const double hidden = HiddenOffset();
    _slideInAnimation->setStartValue(hidden);
    _slideInAnimation->setEndValue(0.0);
    _slideOutAnimation->setStartValue(0.0);
    _slideOutAnimation->setEndValue(hidden);
    for (QPropertyAnimation* animation : {_slideInAnimation.data(), _slideOutAnimation.data()}) {
      animation->setDuration(kSlideDurationMs);
      animation->setEasingCurve(QEasingCurve::OutQuart);
    }
    // Starting from None and out of sight lets the first UpdateMenu slide the column in.
    _menuState = OnboardingMenuStates::None;
    SetTranslateX(hidden);
  }
  // Comes last, because it may start the slide-in, whose values are set above.
  OnLoaded();
}

void OnboardingMenu::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  OnUnloaded();
}

void OnboardingMenu::OnLoaded() {
  // A show event can come again without a hide between, and must not subscribe twice.
  if (std::exchange(_subscribed, true)) return;
  _menuButtonsChanged = _viewModel->MenuButtonsChanged.Subscribe([this] { UpdateMenu(); });
  _activeSketchButtonChanged = _viewModel->ActiveSketchButtonChanged.Subscribe([this] { UpdateActiveButton(); });
  // Changes made while the menu was hidden were not heard, so both looks are brought up to date
  // here.
  UpdateMenu();
  UpdateActiveButton();
}

// Only the listening ends. _menuState stays, so the next show compares the wanted look with the
// one left behind.
void OnboardingMenu::OnUnloaded() {
  _subscribed = false;
  _menuButtonsChanged.Reset();
  _activeSketchButtonChanged.Reset();
}

void OnboardingMenu::UpdateMenu() {
  // A slide-out under way shows the newest look when it ends.
  if (_slideOutAnimation->state() == QAbstractAnimation::Running) return;
  // A change between Main and ConfirmAndSketch, or to None, slides out first. A change of buttons
  // within one state is swapped in place. During a slide-in _menuState is still None, so a change
  // then is applied at once to the moving column.
  if (_menuState != OnboardingMenuStates::None && GetCurrentMenuState() != _menuState) {
    _slideOutAnimation->start();
    return;
  }
  ApplyAndShow();
}

void OnboardingMenu::ApplyAndShow() {
  // Main-menu buttons and the two lists exclude each other: while main is true, every pen and
  // confirm button is hidden.
  const bool main = _viewModel->ShowMainMenuButtons();
  SketchMenuButton->setVisible(main && _viewModel->MainMenuType() == ModelCore::OnboardingMenuType::Sketch);
  VisualizationMenuButton->setVisible(main && _viewModel->MainMenuType() == ModelCore::OnboardingMenuType::Visualization);
  const auto& sketch = _viewModel->SketchMenuButtons();
  const auto& confirm = _viewModel->ConfirmMenuButtons();
  for (const auto& [key, button] : _sketchButtons)
    button->setVisible(!main && std::find(sketch.begin(), sketch.end(), key) != sketch.end());
  for (const auto& [key, button] : _confirmButtons)
    button->setVisible(!main && std::find(confirm.begin(), confirm.end(), key) != confirm.end());
  // The panel takes its new size first, then the parent's layout is told to ask sizeHint again.
  ButtonsStackPanel->adjustSize();
  updateGeometry();
  // Slides in only when nothing has settled on screen and something is wanted. The running check
  // keeps a second change from restarting the slide.
  if (_menuState == OnboardingMenuStates::None && GetCurrentMenuState() != OnboardingMenuStates::None &&
      _slideInAnimation->state() != QAbstractAnimation::Running)
    _slideInAnimation->start();
}

void OnboardingMenu::UpdateActiveButton() {
  const auto active = _viewModel->ActiveSketchButton();
  // The keys are distinct, so at most one button is selected; when none matches, all are cleared.
  for (const auto& [key, button] : _sketchButtons)
    button->SetSelectionState(active == key ? UI::Controls::Selection::Selected : UI::Controls::Selection::None);
}

void OnboardingMenu::OnMainMenuButtonClicked() { _viewModel->OnMainMenuButtonSelected(); }

void OnboardingMenu::OnSketchMenuButtonClicked(KorvaButton* sender) {
  // The button is found by its pointer; a sender that is not in the map is ignored.
  for (const auto& [key, button] : _sketchButtons)
    if (button == sender) return _viewModel->OnSketchMenuButtonSelected(key);
}

void OnboardingMenu::OnSketchMenuButtonDeselected() { _viewModel->OnSketchMenuButtonSelected(std::nullopt); }

}  // namespace Korvane::Onboarding
