#include "Platform.UI/ApplicationStyle.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <cmath>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>

#include "Platform.UI/Window.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::UI {
namespace {

using App::ApplicationTheme;

class ApplicationStyleTest : public Testing::QtTest {
protected:
  void TearDown() override {
    ApplicationStyle::SetRequestedTheme(ApplicationTheme::Light);
    QtTest::TearDown();
  }
};

// The system's theme is read before our palette replaces the application's: following the system
// after a dark choice goes back to the system's light one (the offscreen platform's palette is light).
TEST_F(ApplicationStyleTest, FollowingTheSystemAfterAChoiceReturnsToTheSystemsTheme) {
  ApplicationStyle::SetRequestedTheme(ApplicationTheme::Dark);
  EXPECT_EQ(ApplicationStyle::SystemTheme(), ApplicationTheme::Light);
  Window window;
  window.SetRequestedTheme(App::ElementTheme::Default);
  EXPECT_EQ(ApplicationStyle::RequestedTheme(), ApplicationTheme::Light);
  window.SetRequestedTheme(App::ElementTheme::Dark);
  EXPECT_EQ(ApplicationStyle::RequestedTheme(), ApplicationTheme::Dark);
}

// The lightest pixel of a widget's picture.
int LightestPixel(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  int lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
  return lightest;
}

// Disabled text is drawn flat in its own grey: no light copy under it, which on a dark menu is the
// lightest thing drawn.
TEST_F(ApplicationStyleTest, DisabledMenuAndComboItemsAreDrawnWithoutAnEtchedCopy) {
  for (ApplicationTheme theme : {ApplicationTheme::Light, ApplicationTheme::Dark}) {
    SCOPED_TRACE(theme == ApplicationTheme::Dark ? "dark" : "light");
    ApplicationStyle::SetRequestedTheme(theme);
    QMenu menu;
    EXPECT_EQ(menu.style()->styleHint(QStyle::SH_EtchDisabledText, nullptr, &menu), 0);
    menu.addAction("Import")->setEnabled(false);
    menu.addAction("Export")->setEnabled(false);
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    if (theme == ApplicationTheme::Dark) {
      EXPECT_LT(LightestPixel(menu), 0x90);
    }

    QComboBox combo;
    auto* model = new QStandardItemModel(&combo);
    auto* item = new QStandardItem("Millimetres");
    item->setEnabled(false);
    model->appendRow(item);
    combo.setModel(model);
    auto* view = combo.view();
    EXPECT_EQ(view->style()->styleHint(QStyle::SH_EtchDisabledText, nullptr, view), 0);
  }
}

// The contrast of two colours as text against its background (1 to 21).
double Contrast(QColor a, QColor b) {
  auto luminance = [](QColor c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A link button ("Learn more", "Log in") reads on a dialog's panel in both themes: the accent
// itself is too dark on the dark one.
TEST_F(ApplicationStyleTest, LinkButtonsReadOnADialogsPanelInBothThemes) {
  for (ApplicationTheme theme : {ApplicationTheme::Light, ApplicationTheme::Dark}) {
    SCOPED_TRACE(theme == ApplicationTheme::Dark ? "dark" : "light");
    ApplicationStyle::SetRequestedTheme(theme);
    QWidget panel;
    panel.setObjectName("Panel");
    panel.setAttribute(Qt::WA_StyledBackground);
    const QColor background = theme == ApplicationTheme::Dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(Qt::white);
    panel.setStyleSheet(QStringLiteral("#Panel { background: %1; }").arg(background.name()));
    auto* link = new QPushButton("Learn more", &panel);
    link->setFlat(true);
    panel.resize(200, 60);
    link->setGeometry(10, 10, 180, 40);
    const QImage image = panel.grab().toImage();
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) best = std::max(best, Contrast(image.pixelColor(x, y), background));
    EXPECT_GE(best, 4.5);
    EXPECT_GE(Contrast(QApplication::palette().color(QPalette::Link), background), 4.5);
  }
}

}  // namespace
}  // namespace Korvane::Platform::UI
