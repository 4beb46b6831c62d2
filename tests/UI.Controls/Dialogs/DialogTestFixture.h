#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QPushButton>

#include "AppLogic/App/DialogManager.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ContentDialog.h"
#include "TestSupport/QtTestEnvironment.h"
#include "Platform.UI/Window.h"

namespace Korvane::Testing {

// A shown window for dialogs to open in, the packaged English texts and a fresh dialog manager.
class DialogTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    App::DialogManager::ResetForTesting();
    window = std::make_unique<Platform::UI::Window>();
    window->resize(1000, 700);
    window->show();
  }
  void TearDown() override {
    window.reset();
    App::DialogManager::ResetForTesting();
    unsetenv("KORVANE_ASSETS");
    QtTest::TearDown();
  }

  static std::string L(const char* key) { return ModelCore::Localization::LocalizedString(key); }
  static QString Q(const char* key) { return QString::fromStdString(L(key)); }

  Platform::UI::ContentDialog* OpenDialog() const { return Platform::UI::ContentDialog::OpenDialogIn(window.get()); }

  // The direct buttons of a panel, in their order.
  static std::vector<QPushButton*> ButtonsOf(QWidget* panel) {
    auto buttons = panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    return {buttons.begin(), buttons.end()};
  }

  // Clicks and lets the queued handlers and deferred deletions run.
  static void Click(QPushButton* button) {
    button->click();
    Korvane::Testing::FlushDeferredDeletes();
  }

  std::unique_ptr<Platform::UI::Window> window;
};

}  // namespace Korvane::Testing
