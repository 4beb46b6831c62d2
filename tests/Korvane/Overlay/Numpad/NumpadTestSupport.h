/*
 * Gives numpad tests a fixture that fixes the language and the decimal separator before each test
 * and undoes both afterwards. MakeViewModel wires a view model back into the fixture, which
 * records committed values and counts finished popovers. Key and Type deliver key events
 * synchronously, so the widget has handled them by the time the call returns.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTextDocument>

#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"
#include "Korvane/Overlay/Numpad/CalculatorNumpad.h"
#include "ModelCore/Localization.h"
#include "ModelCore/NumberFormatter.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Overlay::Numpad::Testing {

// A numpad over the real calculator, in English with the point as separator.
class NumpadTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    ModelCore::Localization::SetStringsFolder(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings");
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(".");
  }
  void TearDown() override {
    ModelCore::NumberFormatter::SetDecimalSeparatorForTesting(std::nullopt);
    ModelCore::Localization::Reset();
    QtTest::TearDown();
  }

  std::shared_ptr<CalculatorNumpadViewModel> MakeViewModel(
      ModelCore::NumpadValueType type, double initial = 0, ModelCore::Unit unit = ModelCore::Unit::Millimeter,
      ModelCore::ImperialFormatType imperial = ModelCore::ImperialFormatType::Decimal,
      ModelCore::DimensionAnnotationSign sign = ModelCore::DimensionAnnotationSign::Signed) {
    // The callback captures this, so the view model must not commit after the fixture is gone.
    auto vm = std::make_shared<CalculatorNumpadViewModel>(
        "Distance", initial, type, sign, [this](double value) { committed.push_back(value); }, unit, imperial,
        ModelCore::DegreeFormatType::Decimal);
    // The counter is shared: with two view models from one fixture, popoverDone adds up the
    // signals of both.
    closes.push_back(vm->PopoverDone.Subscribe([this] { ++popoverDone; }));
    return vm;
  }

  // No-break spaces become plain ones, so "<b>1</b>&nbsp;mm" compares equal to "1 mm".
  static QString PlainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().replace(QChar(0xA0), ' ');
  }
  static void Key(QWidget* widget, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {},
                  bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(widget, &release);
  }
  static void Type(QWidget* widget, const QString& text) {
    // Qt's key codes for ASCII letters are those of the capitals, so 'a' is sent as Key_A (0x41)
    // while its text stays "a". No modifier is sent, even for a capital.
    for (const QChar c : text) Key(widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
  }

  std::vector<double> committed;
  int popoverDone = 0;
  std::vector<Subscription> closes;
};

}  // namespace Korvane::Overlay::Numpad::Testing
