/*
 * Each edit made in the floating text editor becomes a stored value and an event here. Text and
 * height must pass a check first: a refused value raises an alert and leaves the stored one alone,
 * while an accepted one is stored before its change event, so a handler that reads the view model
 * sees the new value. Font and alignment values are taken unchecked. The workspace unit arrives
 * through the constructor's subscription and changes the height unit only, not the height number.
 */
#include "AppLogic/NonModals/TextEditorViewModel.h"

#include <algorithm>
#include <utility>

#include "ModelCore/Localization.h"
#include "ModelCore/UnitConverter.h"

namespace Korvane::NonModals {

namespace {

// Both limits are in meters and both are accepted, so one pair serves whatever unit the height is
// typed in.
constexpr double kLeastHeightInMeters = 0.001;
constexpr double kGreatestHeightInMeters = 100.0;

// An empty text counts as blank too, which is why SetText tests for empty first and lets the user
// clear the text. Only ASCII white space is known here.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  });
}

// The text's {0} and {1} put in, as the texts write them.
std::string WithCounts(std::string text, std::size_t length, std::size_t most) {
  // Replaces the first of each mark; 3 is the length of "{0}". With 300 and 256, "{0}/{1}" becomes
  // "300/256", and a format without a mark stays as it is.
  for (const auto& [mark, value] : {std::pair{"{0}", length}, std::pair{"{1}", most}})
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, 3, std::to_string(value));
  return text;
}

}  // namespace

TextEditorViewModel::TextEditorViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
    : _modelEditor(std::move(modelEditor)) {
  // The handler captures a bare this, so it must not run after this object is gone; Dispose ends
  // it.
  if (_modelEditor)
    _unitChanged = _modelEditor->WorkspaceUnitChanged.Subscribe([this](ModelCore::Unit unit) { SetTextHeightUnit(unit); });
}

const std::string& TextEditorViewModel::InvalidTextWarning() {
  static const std::string warning = "\u26A0 " + ModelCore::Localization::LocalizedString("Tools.Text.TextSettings.invalidText");
  return warning;
}

std::string TextEditorViewModel::CharacterCountWarning(std::size_t length) {
  // Looked up once, on the first call; WithCounts works on a copy, so the marks stay in the
  // format.
  static const std::string format = ModelCore::Localization::LocalizedString("Tools.Text.TextSettings.characterCount");
  return WithCounts(format, length, kMaxTextLength);
}

// Counts lead bytes only, and expects valid UTF-8: a two-byte letter gives 1, a four-byte emoji
// gives 2.
std::size_t TextEditorViewModel::TextLength(const std::string& utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    units += byte >= 0xF0 ? 2 : 1;        // beyond the basic plane: a surrogate pair
  }
  return units;
}

void TextEditorViewModel::SetText(std::optional<std::string> value) {
  if (!value) return;
  if (!value->empty() && IsBlank(*value)) {
    TextAlertUpdated.Raise(InvalidTextWarning(), TextAlertLevel::Warning);
    return;
  }
  // Clears the last alert before the length is judged, so a text that is too long raises two
  // alerts, Normal and then Error.
  TextAlertUpdated.Raise(std::nullopt, TextAlertLevel::Normal);
  const std::size_t length = TextLength(*value);
  if (length > kMaxTextLength) {
    TextAlertUpdated.Raise(CharacterCountWarning(length), TextAlertLevel::Error);
    return;
  }
  // Lengths 193 to 256 warn but are still accepted. This comes before the equality test, so
  // setting the same text again repeats the warning.
  if (length > kWarnTextLength) TextAlertUpdated.Raise(CharacterCountWarning(length), TextAlertLevel::Warning);
  if (_text == value) return;
  _text = std::move(value);
  OnPropertyChanged("Text");
  TextChanged.Raise(*_text);
}

void TextEditorViewModel::SetTextHeight(double value) {
  const ModelCore::Unit unit = _modelEditor ? _modelEditor->GetWorkspaceUnit() : ModelCore::Unit::Millimeter;
  // Without an editor the value is read as millimeters: 0.5 becomes 0.0005 m and is refused.
  const double meters = ModelCore::UnitConverter::ConvertToMeter(unit, value);
  // The comparisons fail for NaN too: a height that is no number is out of range.
  if (!(meters >= kLeastHeightInMeters && meters <= kGreatestHeightInMeters)) {
    TextSizeAlertUpdated.Raise(TextSizeAlertType::OutOfRange);
    return;
  }
  if (SetProperty(_textHeight, value, "TextHeight")) {
    TextHeightChanged.Raise(value);
    TextSizeAlert(TextSizeAlertType::Valid);
  }
}

void TextEditorViewModel::SetTextHeightUnit(ModelCore::Unit value) {
  if (SetProperty(_textHeightUnit, value, "TextHeightUnit")) TextHeightUnitChanged.Raise(value);
}

void TextEditorViewModel::SetFontType(std::string value) {
  if (SetProperty(_fontType, std::move(value), "FontType")) FontTypeChanged.Raise(_fontType);
}

void TextEditorViewModel::SetFontStyle(NonModals::FontStyle value) {
  _fontStyle = value;
  FontStyleChanged.Raise(value);
}

void TextEditorViewModel::SetFontWeight(NonModals::FontWeight value) {
  _fontWeight = value;
  FontWeightChanged.Raise(value);
}

void TextEditorViewModel::SetTextAlignment(ModelCore::TextAlignment value) {
  _textAlignment = value;
  TextAlignmentChanged.Raise(value);
}

void TextEditorViewModel::SelectAlignment(bool selected, ModelCore::TextAlignment alignment) {
  if (!selected) return;
  _textAlignment = alignment;
  TextAlignmentChanged.Raise(alignment);
  // The three flags are derived from _textAlignment, so each is announced: the button going off
  // must refresh as well as the one going on.
  OnPropertyChanged("LeftAlignSelected");
  OnPropertyChanged("RightAlignSelected");
  OnPropertyChanged("CenterAlignSelected");
  OnPropertyChanged("TextAlignment");
}

}  // namespace Korvane::NonModals
