/*
 * Builds and updates what the numpad layouts have in common. The constructor sets up the grid and
 * the colours, a layout then adds its buttons, and BindToState comes last. From then on a state
 * change first sets each button's enabled state and then calls the layout's ApplyState, which can
 * recolour, move or hide buttons. The buttons belong to buttonsGrid through Qt's parent link,
 * while _buttons keeps plain pointers for lookup and iteration.
 */
#include "Korvane/Overlay/Numpad/Layouts/NumpadLayoutBase.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Overlay::Numpad::Layouts {

using ModelCore::NumpadButtonID;
using Platform::UI::ApplicationStyle;

NumpadButton::NumpadButton(NumpadButtonID tag, const QString& text, QWidget* parent)
    : QPushButton(text, parent), _tag(tag) {
  // The numpad keeps the keyboard: Space and Enter never click a button.
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The placeholders are filled in steps, each arg call taking the lowest numbers left: %1 to %4 are
// the colours, %5 the minimum height, %6 the foreground at alpha 90 for a disabled key.
void NumpadButton::SetColors(QColor background, QColor foreground) {
  // State changes set the same colours again and again; returning here spares Qt a new style sheet
  // each time.
  if (background == _background && foreground == _foreground) return;
  _background = background;
  _foreground = foreground;
  // The whole rule set: the application's button rules (padding, minimum height, border) do not fit a key.
  setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                               "font-size: 18px; padding: 0; min-height: %5px; } "
                               "QPushButton:hover { background: %3; } QPushButton:pressed { background: %4; } "
                               "QPushButton:disabled { color: %6; }")
                    .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb),
                         background.darker(106).name(QColor::HexArgb), background.darker(118).name(QColor::HexArgb))
                    .arg(NumpadLayoutBase::kButtonHeight)
                    .arg(QColor(foreground.red(), foreground.green(), foreground.blue(), 90).name(QColor::HexArgb)));
}

// Members are initialised in the order of their declaration, so buttonsGrid exists before _grid is
// installed on it. Keep that order in the header.
NumpadLayoutBase::NumpadLayoutBase(std::shared_ptr<CalculatorNumpadViewModel> viewModel)
    : buttonsGrid(new QWidget(this)), _grid(new QGridLayout(buttonsGrid)), _viewModel(std::move(viewModel)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(buttonsGrid);
  buttonsGrid->setObjectName("buttonsGrid");
  _grid->setContentsMargins(0, 0, 0, 0);
  _grid->setSpacing(kSpacing);
  // 4 * 56 + 3 * 4 = 236 pixels, with no outer margins to add.
  setFixedWidth(kLayoutWidth);

  const bool dark = ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  const QColor accent = ApplicationStyle::Accent();
  // These colours must be set before a layout adds its buttons, because AddButton paints each new
  // button with them.
  DefaultNumpadBackground = dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xEE, 0xEE, 0xEE);
  ActiveNumpadBackground = dark ? accent.darker(160) : accent.lighter(175);
  DefaultDoneButtonBackground = accent;
  DisabledDoneButtonBackground = dark ? QColor(0x50, 0x50, 0x50) : QColor(0xC8, 0xC8, 0xC8);
  DefaultNumpadForeground = ApplicationStyle::Foreground(ApplicationStyle::RequestedTheme());
  DisabledNumpadForeground = ApplicationStyle::Resource("TextFillColorTertiaryBrush");
}

NumpadButton* NumpadLayoutBase::AddButton(NumpadButtonID tag, const QString& text, int row, int column, int rowSpan,
                                          int columnSpan) {
  auto* button = new NumpadButton(tag, text, buttonsGrid);
  button->SetColors(DefaultNumpadBackground, DefaultNumpadForeground);
  _grid->addWidget(button, row, column, rowSpan, columnSpan);
  _buttons.push_back(button);
  return button;
}

// Call this from the layout's own constructor, not from the base constructor: there ApplyState is
// still pure virtual, while in the layout's constructor body it resolves to the override.
void NumpadLayoutBase::BindToState() {
  _bindings.Bind(_viewModel, "State", [this] {
    const auto& state = _viewModel->State();
    for (auto* button : _buttons) button->setEnabled(_viewModel->IsButtonEnabled(button->Tag(), state));
    ApplyState(state);
  });
}

void NumpadLayoutBase::ForEachButton(const std::function<void(NumpadButton*)>& callback) const {
  for (auto* button : _buttons) callback(button);
}

// A linear search in the order the buttons were added; with a repeated tag the first one wins.
NumpadButton* NumpadLayoutBase::Button(NumpadButtonID tag) const {
  for (auto* button : _buttons)
    if (button->Tag() == tag) return button;
  return nullptr;
}

QColor NumpadLayoutBase::DoneButtonBackground(const ModelCore::MTCalculatorNumpadState& state) const {
  return _viewModel->IsButtonEnabled(NumpadButtonID::Done, state) ? DefaultDoneButtonBackground
                                                                   : DisabledDoneButtonBackground;
}

void NumpadLayoutBase::ColorDoneButton(const ModelCore::MTCalculatorNumpadState& state) {
  // A layout without a Done button is left as it is.
  if (auto* done = Button(NumpadButtonID::Done)) done->SetColors(DoneButtonBackground(state), Qt::white);
}

void NumpadLayoutBase::PlaceButton(NumpadButton* button, int row, int column, int rowSpan, int columnSpan) {
  // indexOf gives -1 for a button outside the grid, which is then simply added.
  const int index = _grid->indexOf(button);
  if (index >= 0) {
    int r = 0, c = 0, rs = 0, cs = 0;
    _grid->getItemPosition(index, &r, &c, &rs, &cs);
    if (r == row && c == column && rs == rowSpan && cs == columnSpan) return;
    // The cell and span cannot be changed in place, so the old entry is taken out first.
    // removeWidget keeps the button's parent.
    _grid->removeWidget(button);
  }
  _grid->addWidget(button, row, column, rowSpan, columnSpan);
}

}  // namespace Korvane::Overlay::Numpad::Layouts
