/*
 * Declares the widget that edits a text and its look, and a generator that returns non-modal
 * content for a view model. The widget keeps one validity flag for the text and one for its
 * height; UpdatePlacing joins the two and passes the result to SetIsPlacingEnabled. The view model
 * is shared, and the event subscriptions and bindings live as long as the widget.
 */
#pragma once

#include <memory>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "AppLogic/NonModals/EnumItemsSource.h"
#include "AppLogic/NonModals/TextEditorViewModel.h"
#include "Core/Event.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::NonModals {

// The text tool's floating editor: the text, its font family, weight, style, height and alignment.
// Continue is enabled while the text and the height both allow placing; Escape cancels.
class TextEditor : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit TextEditor(std::shared_ptr<TextEditorViewModel> viewModel, QWidget* parent = nullptr);

  // A reference to the member: copy the pointer to keep the view model beyond the editor's life.
  const std::shared_ptr<TextEditorViewModel>& ViewModel() const { return _viewModel; }
  bool IsPlacingEnabled() const { return _isPlacingEnabled; }
  void OnAddedToParent() override;
  // The system's font families, sorted.
  static std::vector<QString> Fonts();

  // These pointers have no initial value, so nothing may read them before the constructor has set
  // them.
  QLabel* Title;
  QLabel* TextBoxTitle;
  QLabel* FontsBox;
  QLabel* AlignmentBox;
  QLabel* TextAlertLabel;
  QLabel* TextHeightAlertLabel;
  QLabel* TextHeightUnitText;
  QPlainTextEdit* OutTextBox;
  QLineEdit* TextHeightInput;
  QComboBox* FontFamilyCombo;
  QComboBox* FontWeightCombo;
  QComboBox* FontStyleCombo;
  QWidget* Alignments;
  QToolButton* LeftAlignButton;
  QToolButton* CenterAlignButton;
  QToolButton* RightAlignButton;
  QPushButton* ContinueButton;
  QPushButton* CancelButton;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void OnLoaded();
  void OnTextAlertUpdated(const std::optional<std::string>& message, TextEditorViewModel::TextAlertLevel level);
  void OnTextSizeAlertUpdated(TextEditorViewModel::TextSizeAlertType type);
  void OnTextHeightEdited(const QString& text);
  void ApplyFontToTextBox();
  void SetIsPlacingEnabled(bool value);
  // Call this after changing either flag. A valid height (true) with an invalid text (false) still
  // gives false.
  void UpdatePlacing() { SetIsPlacingEnabled(_isTextValid && _isTextHeightValid); }
  void ShowHeightAlert(const QString& text);

  std::shared_ptr<TextEditorViewModel> _viewModel;
  std::vector<EnumItemsSource<FontWeight>> _fontWeightItems = EnumItemsSource<FontWeight>::ToList();
  std::vector<EnumItemsSource<FontStyle>> _fontStyleItems = EnumItemsSource<FontStyle>::ToList();
  ModelCore::Unit _fontHeightUnit = ModelCore::Unit::Millimeter;
  // The starting values agree: false && true is false, the same as _isPlacingEnabled.
  bool _isTextValid = false;
  bool _isTextHeightValid = true;
  bool _isPlacingEnabled = false;
  bool _loaded = false;
  bool _writingText = false;
  // Declared after _viewModel, so the subscriptions and bindings are destroyed before it, and
  // before QWidget's destructor deletes the child widgets.
  std::vector<Subscription> _subscriptions;
  Subscription _fontTypeSet;
  Subscription _unitSet;
  Platform::UI::Bindings _bindings;
};

class TextEditorGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
