/*
 * Declares the button's properties, events, child widgets and the state they share. Most setters
 * store a value and call one of the private update methods, which bring the widgets and visual
 * states into line. SetSelectionType and SetNotImplemented only store theirs, to be read at a
 * later release or state check. Mouse input enters through eventFilter and leaves as one of the
 * three events.
 */
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include <QLabel>
#include <QMargins>
#include <QWidget>

#include "AppLogic/UI.Controls/KorvaButtonRules.h"
#include "Core/Event.h"

// The header only holds pointers to the layout class, so a forward declaration is enough.
class QGridLayout;

namespace Korvane::UI::Controls {

// The button of side menus, toolbars and sidebars: a square button area with an optional text
// panel (primary, shortcut and secondary text) beside it, four selection behaviours and the
// hover, press, selection, disabled and secondary-text looks as visual states.
class KorvaButton : public QWidget {
  Q_OBJECT
public:
  explicit KorvaButton(QWidget* parent = nullptr);

  double ButtonBackgroundOpacity() const { return _buttonBackgroundOpacity; }
  // Multiplies the alpha of the fill only; text, picture and content keep theirs.
  void SetButtonBackgroundOpacity(double value);
  Controls::Selection SelectionState() const { return _selectionState; }
  void SetSelectionState(Controls::Selection value);
  double ButtonCornerRadius() const { return _buttonCornerRadius; }
  void SetButtonCornerRadius(double value);
  double ButtonHeight() const { return _buttonHeight; }
  void SetButtonHeight(double value);
  EnumButtonLayout ButtonLayout() const { return _buttonLayout; }
  void SetButtonLayout(EnumButtonLayout value);
  double ButtonTextSpacing() const { return _buttonTextSpacing; }
  void SetButtonTextSpacing(double value);
  double ButtonWidth() const { return _buttonWidth; }
  void SetButtonWidth(double value);
  // Shown in the button area; the button takes ownership.
  QWidget* Content() const { return _content; }
  void SetContent(QWidget* content);
  QMargins ContentPadding() const { return _contentPadding; }
  void SetContentPadding(QMargins value);
  const std::string& ImageUri() const { return _imageUri; }
  // A packaged or local-folder picture ("ms-appx:///Assets/…", "ms-appdata:///local/…"); any other
  // address shows nothing.
  void SetImageUri(std::string value);
  // The button's own enabled state; the widget stays enabled and shows Disabled.
  bool IsEnabled() const { return _isEnabled; }
  void SetIsEnabled(bool value);
  bool IsSecondaryTextAlwaysActive() const { return _isSecondaryTextAlwaysActive; }
  void SetIsSecondaryTextAlwaysActive(bool value);
  bool NotImplemented() const { return _notImplemented; }
  // Has no effect on the look; the flag is handed to KorvaButtonRelease when a click completes.
  void SetNotImplemented(bool value) { _notImplemented = value; }
  const std::string& SecondaryText() const { return _secondaryText; }
  void SetSecondaryText(std::string value);
  double SecondaryTextMaxWidth() const { return _secondaryTextMaxWidth; }
  void SetSecondaryTextMaxWidth(double value);
  EnumSelectionType SelectionType() const { return _selectionType; }
  // Does not refresh the look or change the current selection state.
  void SetSelectionType(EnumSelectionType value) { _selectionType = value; }
  const std::string& Text() const { return _text; }
  void SetText(std::string value);
  const std::string& ShortcutText() const { return _shortcutText; }
  void SetShortcutText(std::string value);
  bool IsCompact() const { return _isCompact; }
  void SetIsCompact(bool value);

  bool ShouldToggle() const;
  bool IsSecondaryTextActive() const;

  // OnReleased raises at most one of these three for a completed click, and the handler receives
  // the button itself.
  Event<KorvaButton*> Click;
  Event<KorvaButton*> SecondClick;
  Event<KorvaButton*> Deselected;

  // The pointers are const but the widgets are not. Keep parents declared ahead of their children,
  // because the constructor passes the earlier members as parents to the later ones.
  QWidget* const backgroundBorder;
  QWidget* const textPanel;
  QWidget* const buttonContent;
  QLabel* const primaryText;
  QLabel* const shortcutText;
  QWidget* const secondaryTextBackgroundBorder;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // Used for the button area: active secondary text gives it the text look unless a click would
  // toggle the button.
  bool TextLook() const { return IsSecondaryTextActive() && !ShouldToggle(); }
  void GoToVisualStateIfPossible(VisualCommonState state);
  void UpdateSelectionAndSecondaryText();
  void UpdateTextPanelVisibility();
  void UpdateButtonLayout();
  void UpdateButtonSize();
  void OnReleased(KorvaButtonArea area);
  void Raise(KorvaButtonEvent event);

  double _buttonBackgroundOpacity = 1;
  Controls::Selection _selectionState = Controls::Selection::None;
  double _buttonCornerRadius = 0;
  // NaN stands for unset, as it does for the width, and UpdateButtonSize then uses 40.
  double _buttonHeight = std::numeric_limits<double>::quiet_NaN();
  EnumButtonLayout _buttonLayout = EnumButtonLayout::ButtonLeftTextRight;
  double _buttonTextSpacing = 0;
  double _buttonWidth = std::numeric_limits<double>::quiet_NaN();
  // Owned through Qt's parent link to buttonContent, so this pointer needs no deletion in a
  // destructor.
  QWidget* _content = nullptr;
  QMargins _contentPadding;
  std::string _imageUri;
  bool _isEnabled = true;
  bool _isSecondaryTextAlwaysActive = false;
  bool _notImplemented = false;
  std::string _secondaryText;
  // Infinity means that the label's width is not limited.
  double _secondaryTextMaxWidth = std::numeric_limits<double>::infinity();
  EnumSelectionType _selectionType = EnumSelectionType::Normal;
  std::string _text;
  std::string _shortcutText;
  bool _isCompact = false;

  // The last common state the state manager accepted; showEvent and several setters apply it
  // again.
  VisualCommonState _visualState = VisualCommonState::Normal;
  // Set by a press on the button area and cleared by a leave or a completed click. The text panel
  // has its own flag below, so the two presses are not mixed.
  bool _isButtonPressed = false;
  bool _isTextPanelPressed = false;
  QGridLayout* _layout;
  QGridLayout* _textLayout;
  QLabel* _image;
  QLabel* _secondaryLabel;
};

// Gives the name under which the constructor registers the state in the "CommonStates" group.
const char* VisualStateName(VisualCommonState state);

}  // namespace Korvane::UI::Controls
