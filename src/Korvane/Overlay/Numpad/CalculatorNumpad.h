#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QMarginsF>
#include <QWidget>

#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"
#include "Core/Event.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Korvane/Overlay/Numpad/Layouts/INumpadLayout.h"
#include "Platform/AppModel/InputEvents.h"

class QLabel;

namespace Korvane::Overlay::Numpad {

// The numpad popover: a title, the value display and the button layout the calculator's state
// names. Takes clicks, typed characters, Back and Enter, copies the shown value with Ctrl+C and
// types pasted text with Ctrl+V; the display's font shrinks from 40 to 24 so that the value fits.
class CalculatorNumpad : public QWidget, public IPopoverUI {
public:
  static constexpr double kMaxFontSize = 40;
  static constexpr double kMinFontSize = 24;
  // Pasted text is typed up to this many characters.
  static constexpr int kMaxPastedCharacters = 64;

  explicit CalculatorNumpad(std::shared_ptr<CalculatorNumpadViewModel> viewModel, QWidget* parent = nullptr);
  ~CalculatorNumpad() override;

  const std::shared_ptr<CalculatorNumpadViewModel>& ViewModel() const { return _viewModel; }
  Layouts::INumpadLayout* CurrentLayout() const { return _currentLayout; }

  void OnStateChanged();
  void ApplyLayoutType(ModelCore::NumpadLayout newLayoutType);
  void ApplyLayout(Layouts::INumpadLayout* layout);
  void UpdateTitleTextBlock();
  void UpdateValueTextBlock(const std::optional<std::string>& value);
  // A press from the keyboard: only while the button is enabled.
  void HandleButtonPress(ModelCore::NumpadButtonID pressedButton);
  std::optional<ModelCore::NumpadButtonID> VirtualKeyToNumpadButton(Platform::AppModel::VirtualKey key) const;
  // Ctrl+C copies the shown value, Ctrl+V types the clipboard's text; true for either.
  bool HandleCopyPaste(const Platform::AppModel::KeyEvent& key);
  // Collapsed buttons count.
  bool CurrentlyShownButtonsContain(ModelCore::NumpadButtonID id) const;
  // Answer whether the event was handled.
  bool OnNumpadCharacterReceived(char32_t character);
  bool OnNumpadPreviewKeyDown(const Platform::AppModel::KeyEvent& key);

  double DisplayFontSize() const { return _displayFontSize; }
  QMarginsF DisplayPadding() const { return _displayPadding; }

  QWidget* titleAndDisplayContainer;
  QLabel* titleTextField;
  QLabel* valueTextField;
  QWidget* buttonLayoutContainer;
  QColor BaseForegroundColor;
  QColor ErrorForegroundColor;
  QColor NotationForegroundColor;
  QColor CursorForegroundColor;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnButtonClicked(Layouts::NumpadButton* button);
  // Sets the display's size and padding; a value too wide even at the smallest size keeps its end,
  // where the typing goes. Answers how many characters are cut from the front.
  qsizetype FitDisplay(const QString& plain);

  std::shared_ptr<CalculatorNumpadViewModel> _viewModel;
  Layouts::INumpadLayout* _currentLayout = nullptr;
  bool _loaded = false;
  double _displayFontSize = kMaxFontSize;
  QMarginsF _displayPadding;
  Subscription _stateSubscription;
};

}  // namespace Korvane::Overlay::Numpad
