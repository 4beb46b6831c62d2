/*
 * Runs a button made of a painted square area and a text panel. An event filter on both turns
 * mouse events into visual states, and a completed click goes through OnReleased, where
 * KorvaButtonRelease decides the new selection and which event to raise. Setters store a value and
 * refresh the part of the look that depends on it. ButtonArea keeps no look of its own: it reads
 * the current states while painting, so state changes have to be followed by an update of
 * backgroundBorder.
 */
#include "UI.Controls/KorvaButton.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "Platform.UI/ApplicationStyle.h"
#include "ModelCore/Assets.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Platform::UI::VisualStateManager;

namespace {

const QString kCommonStates = QStringLiteral("CommonStates");
const QString kSelectionStates = QStringLiteral("SelectionStates");
const QString kSecondaryTextStates = QStringLiteral("SecondaryTextStates");

// The square button area, drawn from the owner's visual states.
class ButtonArea : public QWidget {
public:
  ButtonArea(KorvaButton* owner, QWidget* parent) : QWidget(parent), _owner(owner) {}

protected:
  // Selection takes priority: a selected button keeps the accent fill while hovered or pressed.
  // Normal and Disabled match no branch and leave the area transparent.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QString common = VisualStateManager::CurrentState(_owner, kCommonStates);
    bool selected = VisualStateManager::CurrentState(_owner, kSelectionStates) == "Selected";
    QColor fill = Qt::transparent;
    if (selected) {
      fill = Platform::UI::ApplicationStyle::Accent();
    } else if (common == "ButtonHovered" || common == "TextHovered") {
      fill = palette().color(QPalette::Midlight);
    } else if (common == "ButtonPressed" || common == "TextPressed") {
      fill = palette().color(QPalette::Mid);
    }
    // The opacity is stored as given and limited only here: 0.5 halves the fill's alpha, and 1.7
    // counts as 1. A transparent fill stays transparent.
    fill.setAlphaF(fill.alphaF() * std::clamp(_owner->ButtonBackgroundOpacity(), 0.0, 1.0));
    QPainterPath path;
    // Half a pixel is taken off each side, so a 40 by 40 area draws a shape from 0.5 to 39.5.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _owner->ButtonCornerRadius(),
                        _owner->ButtonCornerRadius());
    painter.fillPath(path, fill);
  }

private:
  KorvaButton* _owner;
};

}  // namespace

// These names must match the ones given to DefineGroup in the constructor, and paintEvent compares
// against them too. A value outside the enumeration falls back to "Normal".
const char* VisualStateName(VisualCommonState state) {
  switch (state) {
    case VisualCommonState::Normal: return "Normal";
    case VisualCommonState::ButtonHovered: return "ButtonHovered";
    case VisualCommonState::ButtonPressed: return "ButtonPressed";
    case VisualCommonState::TextHovered: return "TextHovered";
    case VisualCommonState::TextPressed: return "TextPressed";
    case VisualCommonState::Disabled: return "Disabled";
  }
  return "Normal";
}

// Members are initialised in the header's declaration order, so backgroundBorder and textPanel
// exist before the widgets that take them as parents. Qt's parent ownership then deletes the whole
// tree with the button.
KorvaButton::KorvaButton(QWidget* parent)
    : QWidget(parent),
      backgroundBorder(new ButtonArea(this, this)),
      textPanel(new QWidget(this)),
      buttonContent(new QWidget(backgroundBorder)),
      primaryText(new QLabel(textPanel)),
      shortcutText(new QLabel(textPanel)),
      secondaryTextBackgroundBorder(new QWidget(textPanel)),
      _layout(new QGridLayout(this)),
      _textLayout(new QGridLayout(textPanel)),
      _image(new QLabel(buttonContent)),
      _secondaryLabel(new QLabel(secondaryTextBackgroundBorder)) {
  backgroundBorder->setObjectName("backgroundBorder");
  textPanel->setObjectName("textPanel");
  buttonContent->setObjectName("buttonContent");
  primaryText->setObjectName("primaryText");
  shortcutText->setObjectName("shortcutText");
  secondaryTextBackgroundBorder->setObjectName("secondaryTextBackgroundBorder");
  // The groups are defined before the first GoToState calls at the end of this constructor.
  VisualStateManager::DefineGroup(this, kCommonStates,
                                  {"Normal", "ButtonHovered", "ButtonPressed", "TextHovered", "TextPressed", "Disabled"});
  VisualStateManager::DefineGroup(this, kSelectionStates, {"NotSelected", "Selected"});
  VisualStateManager::DefineGroup(this, kSecondaryTextStates, {"InactiveSecondaryText", "ActiveSecondaryText"});

  _layout->setContentsMargins(0, 2, 0, 2);
  _layout->setSpacing(0);
  auto* contentLayout = new QVBoxLayout(buttonContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addWidget(_image, 0, Qt::AlignCenter);
  auto* areaLayout = new QVBoxLayout(backgroundBorder);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  areaLayout->addWidget(buttonContent);
  // The same 40 that UpdateButtonSize uses for an unset dimension. Until a width or height is set
  // this is only a minimum, and the area is not yet fixed.
  backgroundBorder->setMinimumSize(40, 40);
  _image->setVisible(false);
  _textLayout->setContentsMargins(8, 0, 8, 0);
  _textLayout->setHorizontalSpacing(12);
  _textLayout->setVerticalSpacing(0);
  shortcutText->setForegroundRole(QPalette::PlaceholderText);
  auto* secondaryLayout = new QVBoxLayout(secondaryTextBackgroundBorder);
  secondaryLayout->setContentsMargins(0, 0, 0, 0);
  secondaryLayout->addWidget(_secondaryLabel);
  // Plain text for the three labels shows characters such as "<" as typed instead of as markup.
  _secondaryLabel->setTextFormat(Qt::PlainText);
  primaryText->setTextFormat(Qt::PlainText);
  shortcutText->setTextFormat(Qt::PlainText);

  // The areas do not handle the mouse themselves; this object's eventFilter does it for both.
  backgroundBorder->installEventFilter(this);
  textPanel->installEventFilter(this);
  backgroundBorder->setAttribute(Qt::WA_Hover);
  textPanel->setAttribute(Qt::WA_Hover);
  // Brings the look in line with the default fields: no text hides the text panel, the layout puts
  // both parts into the grid, and the last call enters the initial selection and secondary-text
  // states.
  UpdateTextPanelVisibility();
  UpdateButtonLayout();
  UpdateSelectionAndSecondaryText();
}

// Depends on the last input device as well as the selection type, so the answer can change between
// two calls without any setter being used.
bool KorvaButton::ShouldToggle() const {
  return _selectionType == EnumSelectionType::Togglable &&
         Input::KeyboardAndPointerInputDetector::Instance().WasLastInputDeviceMouse();
}

// Empty secondary text is never active. Otherwise it is active when forced on, or when the button
// is exactly Selected and someone handles SecondClick.
bool KorvaButton::IsSecondaryTextActive() const {
  return !_secondaryText.empty() &&
         (_isSecondaryTextAlwaysActive || (_selectionState == Controls::Selection::Selected && SecondClick.HasHandlers()));
}

void KorvaButton::SetButtonBackgroundOpacity(double value) {
  _buttonBackgroundOpacity = value;
  backgroundBorder->update();
}

// With the Normal selection type the value is stored but the look is left alone. For the other
// types an unchanged value returns early and causes no state change.
void KorvaButton::SetSelectionState(Controls::Selection value) {
  if (value == _selectionState) return;
  _selectionState = value;
  if (_selectionType != EnumSelectionType::Normal) UpdateSelectionAndSecondaryText();
}

void KorvaButton::SetButtonCornerRadius(double value) {
  _buttonCornerRadius = value;
  backgroundBorder->update();
}

void KorvaButton::SetButtonHeight(double value) {
  _buttonHeight = value;
  UpdateButtonSize();
}

void KorvaButton::SetButtonWidth(double value) {
  _buttonWidth = value;
  UpdateButtonSize();
}

// NaN means unset and gives 40, and fractions are cut off: a width of 64.8 with no height gives 64
// by 40. Setting either dimension fixes both.
void KorvaButton::UpdateButtonSize() {
  backgroundBorder->setFixedSize(std::isnan(_buttonWidth) ? 40 : int(_buttonWidth),
                                 std::isnan(_buttonHeight) ? 40 : int(_buttonHeight));
}

void KorvaButton::SetButtonLayout(EnumButtonLayout value) {
  _buttonLayout = value;
  UpdateButtonLayout();
}

// Replaces only the horizontal part of the zero spacing set in the constructor, cut to whole
// pixels.
void KorvaButton::SetButtonTextSpacing(double value) {
  _buttonTextSpacing = value;
  _layout->setHorizontalSpacing(int(value));
}

// The previous content is deleted once control returns to the event loop. Null leaves the area
// without content, and the picture label is not affected.
void KorvaButton::SetContent(QWidget* content) {
  if (_content) _content->deleteLater();
  _content = content;
  if (content) {
    content->setParent(buttonContent);
    buttonContent->layout()->addWidget(content);
    // Lets mouse events pass through the content to the button area, where the event filter is
    // installed.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

void KorvaButton::SetContentPadding(QMargins value) {
  _contentPadding = value;
  buttonContent->layout()->setContentsMargins(value);
}

// A failed load leaves the pixmap null, which hides the label so that it takes no room. A loaded
// picture is fitted into 24 by 24 with its proportions kept: 48 by 24 becomes 24 by 12.
void KorvaButton::SetImageUri(std::string value) {
  _imageUri = std::move(value);
  auto path = ModelCore::ResolveApplicationUri(_imageUri);
  QPixmap picture;
  if (!path.empty()) picture.load(QString::fromStdString(path.string()));
  _image->setPixmap(picture.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  _image->setVisible(!picture.isNull());
}

void KorvaButton::SetIsEnabled(bool value) {
  _isEnabled = value;
  // Enabling leaves Disabled for Normal but keeps any other current state. When disabling, the
  // argument does not matter, because GoToVisualStateIfPossible replaces it with Disabled.
  GoToVisualStateIfPossible(_visualState == VisualCommonState::Disabled ? VisualCommonState::Normal : _visualState);
  primaryText->setEnabled(value);
}

void KorvaButton::SetIsSecondaryTextAlwaysActive(bool value) {
  _isSecondaryTextAlwaysActive = value;
  GoToVisualStateIfPossible(_visualState);
  UpdateSelectionAndSecondaryText();
}

void KorvaButton::SetSecondaryText(std::string value) {
  _secondaryText = std::move(value);
  _secondaryLabel->setText(QString::fromStdString(_secondaryText));
  UpdateTextPanelVisibility();
}

void KorvaButton::SetSecondaryTextMaxWidth(double value) {
  _secondaryTextMaxWidth = value;
  // An infinite or NaN width means no limit, which Qt expresses as QWIDGETSIZE_MAX; 180.9 becomes
  // 180.
  _secondaryLabel->setMaximumWidth(std::isfinite(value) ? int(value) : QWIDGETSIZE_MAX);
  UpdateTextPanelVisibility();
}

void KorvaButton::SetText(std::string value) {
  _text = std::move(value);
  primaryText->setText(QString::fromStdString(_text));
  UpdateTextPanelVisibility();
}

void KorvaButton::SetShortcutText(std::string value) {
  _shortcutText = std::move(value);
  shortcutText->setText(QString::fromStdString(_shortcutText));
  UpdateTextPanelVisibility();
}

void KorvaButton::SetIsCompact(bool value) {
  if (value == _isCompact) return;
  _isCompact = value;
  _layout->setContentsMargins(value ? QMargins(0, 0, 0, 0) : QMargins(0, 2, 0, 2));
}

// While the button is disabled every request becomes Disabled, so hover and press events cannot
// change its look. _visualState follows only when the state manager reports success, and the
// repaint is needed because ButtonArea reads the state as it paints.
void KorvaButton::GoToVisualStateIfPossible(VisualCommonState state) {
  if (!_isEnabled) state = VisualCommonState::Disabled;
  if (VisualStateManager::GoToState(this, VisualStateName(state), true)) _visualState = state;
  backgroundBorder->update();
}

// Every selection value other than None shows as "Selected", whereas IsSecondaryTextActive asks
// for Selected itself.
void KorvaButton::UpdateSelectionAndSecondaryText() {
  VisualStateManager::GoToState(this, _selectionState == Controls::Selection::None ? "NotSelected" : "Selected", true);
  bool active = IsSecondaryTextActive();
  VisualStateManager::GoToState(this, active ? "ActiveSecondaryText" : "InactiveSecondaryText", true);
  _secondaryLabel->setForegroundRole(active ? QPalette::Link : QPalette::PlaceholderText);
  backgroundBorder->update();
}

// Primary or secondary text opens the panel; shortcut text alone does not.
void KorvaButton::UpdateTextPanelVisibility() {
  primaryText->setVisible(!_text.empty());
  secondaryTextBackgroundBorder->setVisible(!_secondaryText.empty());
  textPanel->setVisible(!_text.empty() || !_secondaryText.empty());
}

// b is the button's column and t the text's. ButtonLeftTextRight gives b = 0 and t = 1; the other
// layout swaps them. The text panel reuses both numbers so that the primary text sits next to the
// button and the shortcut at the far edge.
void KorvaButton::UpdateButtonLayout() {
  int b = _buttonLayout == EnumButtonLayout::ButtonLeftTextRight ? 0 : 1;
  int t = 1 - b;
  // Both parts leave the grid before being added again, so neither keeps its old cell after a
  // switch.
  _layout->removeWidget(backgroundBorder);
  _layout->removeWidget(textPanel);
  _layout->addWidget(backgroundBorder, 0, b);
  _layout->addWidget(textPanel, 0, t);
  // Both stretch factors are written each time, because a column keeps its old factor when the
  // sides change.
  _layout->setColumnStretch(t, 1);
  _layout->setColumnStretch(b, 0);
  _textLayout->removeWidget(primaryText);
  _textLayout->removeWidget(shortcutText);
  _textLayout->removeWidget(secondaryTextBackgroundBorder);
  _textLayout->addWidget(primaryText, 0, b);
  _textLayout->addWidget(shortcutText, 0, t);
  _textLayout->addWidget(secondaryTextBackgroundBorder, 1, 0, 1, 2);
  _textLayout->setColumnStretch(b, 1);
  _textLayout->setColumnStretch(t, 0);
  primaryText->setAlignment((b == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

void KorvaButton::Raise(KorvaButtonEvent event) {
  switch (event) {
    case KorvaButtonEvent::Click: Click(this); break;
    case KorvaButtonEvent::SecondClick: SecondClick(this); break;
    case KorvaButtonEvent::Deselected: Deselected(this); break;
    case KorvaButtonEvent::None: break;
  }
}

// The selection is stored and shown before the event is raised, so a handler that reads
// SelectionState sees the new value.
void KorvaButton::OnReleased(KorvaButtonArea area) {
  auto result = KorvaButtonRelease({area, _selectionType, _selectionState, _notImplemented, ShouldToggle(),
                                    SecondClick.HasHandlers()});
  if (result.selectionState != _selectionState) {
    _selectionState = result.selectionState;
    UpdateSelectionAndSecondaryText();
  }
  Raise(result.raised);
}

// Each area has its own pressed flag, so a press on one and a release on the other is not a click.
// The text look also differs: the text panel asks only whether secondary text is active, while the
// button area additionally requires that a click would not toggle.
bool KorvaButton::eventFilter(QObject* watched, QEvent* event) {
  bool onButton = watched == backgroundBorder;
  if (!onButton && watched != textPanel) return QWidget::eventFilter(watched, event);
  bool textLook = onButton ? TextLook() : IsSecondaryTextActive();
  bool& pressed = onButton ? _isButtonPressed : _isTextPanelPressed;
  switch (event->type()) {
    case QEvent::Enter:
      GoToVisualStateIfPossible(textLook ? VisualCommonState::TextHovered : VisualCommonState::ButtonHovered);
      break;
    case QEvent::MouseButtonPress:
      pressed = true;
      GoToVisualStateIfPossible(textLook ? VisualCommonState::TextPressed : VisualCommonState::ButtonPressed);
      // Returning true ends the handling here, so neither the area nor the button's parents see
      // the press.
      return true;
    case QEvent::Leave:
      // Leaving cancels the press: a later release without a new press raises nothing.
      pressed = false;
      GoToVisualStateIfPossible(VisualCommonState::Normal);
      break;
    case QEvent::MouseButtonRelease:
      if (pressed && _isEnabled) {
        pressed = false;
        OnReleased(onButton ? KorvaButtonArea::Button : KorvaButtonArea::TextPanel);
        // Worked out again because the release may have changed the selection. If it selected a
        // button with secondary text and a SecondClick handler, the text look now applies.
        textLook = onButton ? TextLook() : IsSecondaryTextActive();
        GoToVisualStateIfPossible(textLook ? VisualCommonState::TextHovered : VisualCommonState::ButtonHovered);
      }
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void KorvaButton::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Applies the remembered state again each time the button is shown.
  GoToVisualStateIfPossible(_visualState);
}

}  // namespace Korvane::UI::Controls
