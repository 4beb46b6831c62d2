#pragma once

namespace Korvane::UI::Controls {

enum class EnumButtonLayout { ButtonLeftTextRight, ButtonRightTextLeft };
enum class EnumSelectionType { Normal, Activatable, Togglable, Clickable };
enum class Selection { None, Selected };
enum class VisualCommonState { Normal, ButtonHovered, ButtonPressed, TextHovered, TextPressed, Disabled };
enum class VisualSelectionState { NotSelected, Selected };
enum class VisualSecondaryTextState { InactiveSecondaryText, ActiveSecondaryText };

// Where a button was released: its square area or the text panel beside it.
enum class KorvaButtonArea { Button, TextPanel };
enum class KorvaButtonEvent { None, Click, SecondClick, Deselected };

struct KorvaButtonReleaseInput {
  KorvaButtonArea area = KorvaButtonArea::Button;
  EnumSelectionType selectionType = EnumSelectionType::Normal;
  Selection selectionState = Selection::None;
  bool notImplemented = false;
  bool shouldToggle = false;  // Togglable, and the last pointing device was a mouse
  bool hasSecondClickHandlers = false;
};

struct KorvaButtonReleaseResult {
  Selection selectionState = Selection::None;
  KorvaButtonEvent raised = KorvaButtonEvent::None;
  bool operator==(const KorvaButtonReleaseResult&) const = default;
};

// What a release over an enabled, pressed button does. On the button area toggling off wins over
// SecondClick; on the text panel SecondClick wins.
inline KorvaButtonReleaseResult KorvaButtonRelease(const KorvaButtonReleaseInput& in) {
  using enum KorvaButtonEvent;
  if (in.area == KorvaButtonArea::Button && in.selectionType == EnumSelectionType::Clickable) {
    return {in.selectionState, Click};
  }
  if (in.selectionState == Selection::None) {
    if (!in.notImplemented && (in.selectionType == EnumSelectionType::Togglable ||
                               in.selectionType == EnumSelectionType::Activatable)) {
      return {Selection::Selected, Click};
    }
    return {Selection::None, Click};
  }
  if (in.area == KorvaButtonArea::Button) {
    if (in.shouldToggle) return {Selection::None, Deselected};
    return {Selection::Selected, in.hasSecondClickHandlers ? SecondClick : None};
  }
  if (in.hasSecondClickHandlers) return {Selection::Selected, SecondClick};
  if (in.shouldToggle) return {Selection::None, Deselected};
  return {Selection::Selected, None};
}

}  // namespace Korvane::UI::Controls
