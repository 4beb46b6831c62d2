#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/NonModals/ICommandSearchBlockingNonModalViewModel.h"
#include "AppLogic/NonModals/TextProperties.h"
#include "Core/Event.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/TextAlignment.h"

namespace Korvane::NonModals {

// The text tool's floating editor: the text and its font, height and alignment, each accepted
// change raised at once for the tool to preview. A text that is blank or too long, and a height
// outside 1 mm to 100 m, are refused and reported by an alert; the last accepted values stay.
class TextEditorViewModel : public Foundation::BindableBase, public ICommandSearchBlockingNonModalViewModel {
public:
  enum class TextAlertLevel : std::int32_t { Normal = 0, Warning = 1, Error = 2 };
  enum class TextSizeAlertType : std::int32_t { Valid = 0, Invalid = 1, OutOfRange = 2 };

  static constexpr std::uint32_t kMaxTextLength = 256;
  static constexpr std::uint32_t kWarnTextLength = 192;

  explicit TextEditorViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  // Stops following the workspace unit; the tool calls it when it ends.
  void Dispose() { _unitChanged.Reset(); }

  const std::optional<std::string>& Text() const { return _text; }
  void SetText(std::optional<std::string> value);
  // In the workspace unit.
  double TextHeight() const { return _textHeight; }
  void SetTextHeight(double value);
  ModelCore::Unit TextHeightUnit() const { return _textHeightUnit; }
  void SetTextHeightUnit(ModelCore::Unit value);
  const std::string& FontType() const { return _fontType; }
  void SetFontType(std::string value);
  NonModals::FontStyle FontStyle() const { return _fontStyle; }
  void SetFontStyle(NonModals::FontStyle value);
  NonModals::FontWeight FontWeight() const { return _fontWeight; }
  void SetFontWeight(NonModals::FontWeight value);
  ModelCore::TextAlignment TextAlignment() const { return _textAlignment; }
  void SetTextAlignment(ModelCore::TextAlignment value);
  bool LeftAlignSelected() const { return _textAlignment == ModelCore::TextAlignment::Left; }
  bool CenterAlignSelected() const { return _textAlignment == ModelCore::TextAlignment::Center; }
  bool RightAlignSelected() const { return _textAlignment == ModelCore::TextAlignment::Right; }
  // Only a selection changes the alignment; clearing a button leaves it.
  void SetLeftAlignSelected(bool value) { SelectAlignment(value, ModelCore::TextAlignment::Left); }
  void SetCenterAlignSelected(bool value) { SelectAlignment(value, ModelCore::TextAlignment::Center); }
  void SetRightAlignSelected(bool value) { SelectAlignment(value, ModelCore::TextAlignment::Right); }

  void OnContinueClicked() { EditingFinished.Raise(); }
  void OnCancelClicked() { EditingCancelled.Raise(); }
  void TextSizeAlert(TextSizeAlertType type) { TextSizeAlertUpdated.Raise(type); }

  // "⚠ " and the invalid-text message; the count message with {0} the length and {1} the most.
  static const std::string& InvalidTextWarning();
  static std::string CharacterCountWarning(std::size_t length);
  // The length as the editor counts it: in UTF-16 code units.
  static std::size_t TextLength(const std::string& utf8);

  Event<const std::string&> TextChanged;
  Event<const std::string&> FontTypeChanged;
  Event<double> TextHeightChanged;
  Event<ModelCore::TextAlignment> TextAlignmentChanged;
  Event<NonModals::FontStyle> FontStyleChanged;
  Event<NonModals::FontWeight> FontWeightChanged;
  Event<ModelCore::Unit> TextHeightUnitChanged;
  Event<> EditingCancelled;
  Event<> EditingFinished;
  // The message is none when there is no alert.
  Event<const std::optional<std::string>&, TextAlertLevel> TextAlertUpdated;
  Event<TextSizeAlertType> TextSizeAlertUpdated;

private:
  void SelectAlignment(bool selected, ModelCore::TextAlignment alignment);

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::optional<std::string> _text;
  double _textHeight = 0;
  ModelCore::Unit _textHeightUnit = ModelCore::Unit::Millimeter;
  std::string _fontType;
  NonModals::FontStyle _fontStyle = NonModals::FontStyle::Normal;
  NonModals::FontWeight _fontWeight = NonModals::FontWeight::Black;
  ModelCore::TextAlignment _textAlignment = ModelCore::TextAlignment::Left;
  Subscription _unitChanged;
};

}  // namespace Korvane::NonModals
