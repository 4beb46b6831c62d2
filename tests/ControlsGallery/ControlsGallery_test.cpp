/*
 * Runs the gallery window in the dark theme and checks it from the outside, by sending mouse and
 * touch events and by examining grabbed pixels. The fixture builds the services before the gallery
 * and takes them down in reverse, and its helpers find sample widgets and open dialogs by name.
 * Colour checks turn pixels into contrast ratios, so they judge what is painted and not what a
 * style sheet says. Waiting is done by pumping the event loop until a condition holds or a time
 * limit passes.
 */
#include "ControlsGallery/ControlsGallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include "ControlsGallery/GalleryServices.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ProgressRing.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/DimOverlayControl.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/ImportUnitsDialog.h"
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"
#include "UI.Controls/TreeView/KorvaTreeViewItem.h"

namespace Korvane::ControlsGallery {
namespace {

using namespace Korvane::UI::Controls;
using Testing::ProcessEventsUntil;

// One touch device is shared between calls. It is a child of the application, which deletes it;
// the QPointer then turns null and the next call makes a new one instead of returning a dangling
// pointer.
const QPointingDevice* TouchScreen() {
  static QPointer<QPointingDevice> device;
  if (!device)
    device = new QPointingDevice("gallery touch screen", 2101, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0,
                                 QString(), QPointingDeviceUniqueId(), qApp);
  return device;
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
double Luminance(QColor c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The lighter colour goes on top, so the order of the arguments does not matter. The ratio runs
// from 1 for equal luminance to 1.05 / 0.05 = 21 for black on white.
double Contrast(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A widget as it shows over a background of the given colour.
QImage GrabOver(QWidget* widget, QColor background) {
  const QPixmap grabbed = widget->grab();
  QImage image(grabbed.size(), QImage::Format_RGB32);
  // Without this fill, the parts the widget leaves transparent would have no defined colour to
  // compare.
  image.fill(background);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, grabbed);
  return image;
}
// The highest contrast to `against` of the pixels of `area` in a picture.
double BestContrast(const QImage& image, QRect area, QColor against) {
  // 1 is the lowest ratio there is, and also the answer when the area lies wholly outside the
  // picture.
  double best = 1;
  // Clipping keeps pixelColor within the image; an empty intersection makes the loops run zero
  // times.
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, Contrast(image.pixelColor(x, y), against));
  return best;
}

// The gallery as its program starts it, in the dark theme.
class ControlsGalleryTest : public ::testing::Test {
protected:
  // The assets folder, the strings and the theme are set before the gallery is constructed, so
  // that its widgets are created with them in place.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Dark);
    services.emplace();
    gallery.emplace();
    gallery->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return gallery->isVisible(); }, 10000));
    QApplication::processEvents();
  }
  void TearDown() override {
    gallery.reset();
    // Widgets queued for deletion are destroyed here, while the services still exist; the services
    // go only after that.
    Testing::FlushDeferredDeletes();
    services.reset();
    unsetenv("KORVANE_ASSETS");
  }
  QWidget* Entry(const char* name) const {
    for (const auto& entry : gallery->Entries())
      if (entry.name == name) return entry.widget;
    return nullptr;
  }
  template <typename T>
  T* OpenDialog(const char* name) {
    // The cast gives null both when no dialog came back and when it is of another type than T.
    auto* dialog = qobject_cast<T*>(gallery->OpenDialog(name));
    // This is an EXPECT because an ASSERT can only be used in a function returning void. Callers
    // therefore check the pointer again before using it.
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
      EXPECT_TRUE(ProcessEventsUntil([&] { return dialog->isVisible(); }, 10000));
    }
    QApplication::processEvents();
    return dialog;
  }

  // Optionals delay construction until SetUp has prepared the environment. The gallery is declared
  // last, so it is also destroyed first if TearDown has not reset it.
  std::optional<GalleryServices> services;
  std::optional<ControlsGallery> gallery;
};

TEST_F(ControlsGalleryTest, CtrlClickAddsToTheSelectionAndATouchHoldDragsARow) {
  auto* tree = qobject_cast<KorvaTreeView*>(Entry("KorvaTreeView"));
  ASSERT_NE(tree, nullptr);
  auto* list = tree->ListControl();
  list->EnsureLayout();
  // A point 16 pixels below the top of the row, in viewport coordinates. It holds only while the
  // list is not scrolled.
  auto rowPoint = [&](std::uint32_t row) { return QPoint(60, int(row) * KorvaTreeViewList::kRowHeight + 16); };
  auto name = [&](std::uint32_t row) { return list->NodeAtFlatIndex(row)->GetContentAsString(); };
  // The rows below are addressed by index, so this stops the test if the sample tree has changed
  // its order.
  ASSERT_EQ(name(3), "Bracket");

  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
  QTest::keyPress(list->viewport(), Qt::Key_Control, Qt::ControlModifier);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
  QTest::keyRelease(list->viewport(), Qt::Key_Control, Qt::NoModifier);
  std::vector<std::string> selected;
  // An empty optional becomes an empty list, so a missing selection fails the checks below instead
  // of being dereferenced.
  for (const auto& node : tree->SelectedNodes().value_or(std::vector<std::shared_ptr<KorvaTreeViewNode>>{}))
    selected.push_back(node->GetContentAsString());
  // Gearbox (with its parts) stays selected beside Bracket; a plain click would have left Bracket alone.
  EXPECT_NE(std::find(selected.begin(), selected.end(), "Gearbox"), selected.end());
  EXPECT_NE(std::find(selected.begin(), selected.end(), "Bracket"), selected.end());

  // A finger held on a row prepares it for a drag, on the gallery's own clock.
  int drags = 0;
  // The replacement counts drags and returns at once, so no real drag loop takes over the test.
  // IgnoreAction reports that nothing was dropped.
  KorvaTreeViewList::SetDragOperationForTesting([&](QDrag&) {
    ++drags;
    return Qt::IgnoreAction;
  });
  // Imitates the mouse events that the system makes from a touch. As in Qt's own events, a move
  // names no changed button but still has the left one held, and a release has none held any more.
  auto touch = [&](QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, at, list->viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier,
                      Qt::MouseEventSynthesizedBySystem, TouchScreen());
    QApplication::sendEvent(list->viewport(), &event);
  };
  touch(QEvent::MouseButtonPress, rowPoint(4));
  auto* held = tree->ContainerFromNode(list->NodeAtFlatIndex(4));
  ASSERT_NE(held, nullptr);
  // The row becomes ready only after the finger has rested for a while, so the event loop must run
  // before the move is sent.
  EXPECT_TRUE(ProcessEventsUntil([&] { return held->IsPreparedForDrag(); }, 20000));
  touch(QEvent::MouseMove, rowPoint(4) - QPoint(0, 30));
  EXPECT_EQ(drags, 1);
  touch(QEvent::MouseButtonRelease, rowPoint(4) - QPoint(0, 30));
  // The hook is static and its lambda refers to the local counter, so it is taken out before that
  // counter goes away.
  KorvaTreeViewList::SetDragOperationForTesting(nullptr);
}

TEST_F(ControlsGalleryTest, TheRelaunchSampleHasItsButtons) {
  auto* dialog = OpenDialog<RelaunchDialog>("RelaunchDialog");
  ASSERT_NE(dialog, nullptr);
  // Only direct children are counted, so buttons nested deeper in the panel would not change the
  // number.
  auto buttons = dialog->ButtonsPanel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(buttons.size(), 2);
  for (auto* button : buttons) EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(buttons[0]->property("accent").toBool());
}

TEST_F(ControlsGalleryTest, TheDimSampleRingLeavesItsTextReadable) {
  auto* sample = Entry("DimOverlayControl");
  ASSERT_NE(sample, nullptr);
  auto* label = sample->findChild<QLabel*>();
  auto* ring = sample->findChild<DimOverlayControl*>()->progressRing;
  ASSERT_NE(label, nullptr);
  // The label may be larger than its text, so its own rectangle would be too strict. This places
  // the measured size of the text by the label's alignment, inside its contents less the margin.
  const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                         label->fontMetrics().size(0, label->text()),
                                         label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                                      label->margin(), label->margin())));
  // Both rectangles are mapped to the sample's coordinates; in those of their own widgets they
  // could not be compared.
  const QRect textInSample(label->mapTo(sample, text.topLeft()), text.size());
  const QRect ringInSample(ring->mapTo(sample, QPoint(0, 0)), ring->size());
  EXPECT_FALSE(textInSample.intersects(ringInSample)) << "text " << textInSample.y() << "+" << textInSample.height()
                                                      << ", ring " << ringInSample.y();
}

TEST_F(ControlsGalleryTest, DarkRadioButtonsComboBoxAndPresetHeadersAreReadable) {
  const QColor panel(0x2B, 0x2B, 0x2B);
  {
    auto* units = OpenDialog<ImportUnitsDialog>("ImportUnitsDialog");
    ASSERT_NE(units, nullptr);
    for (QRadioButton* button : {units->MillimeterButton, units->CentimeterButton}) {
      SCOPED_TRACE(button->objectName().toStdString());
      const QImage image = GrabOver(button, panel);
      // The strip of 20 pixels on the left holds the indicator, so a readable caption alone does
      // not satisfy the check. 3:1 is what WCAG asks of the parts of a control.
      EXPECT_GE(BestContrast(image, QRect(0, 0, 20, image.height()), panel), 3.0);  // the indicator
    }
    units->Hide();
    Testing::FlushDeferredDeletes();
  }
  {
    auto* combo = gallery->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    const QImage image = combo->grab().toImage();
    // The drop-down is no framed box of its own: no light line runs down its height (the arrow
    // alone is light).
    const QRect dropDown(image.width() - 24, 2, 22, image.height() - 4);
    for (int x = dropDown.left(); x <= dropDown.right(); ++x) {
      int light = 0;
      // Each light pixel adds 1. In a drop-down 28 pixels high, a column with 14 or more light
      // pixels counts as an edge.
      for (int y = dropDown.top(); y <= dropDown.bottom(); ++y) light += image.pixelColor(x, y).lightness() > 200;
      EXPECT_LT(light, dropDown.height() / 2) << "a light edge at x " << x;
    }
    combo->showPopup();
    ASSERT_TRUE(ProcessEventsUntil([&] { return combo->view()->isVisible(); }, 10000));
    const QImage popup = combo->view()->viewport()->grab().toImage();
    // A pixel near the bottom right corner stands for the popup's background; lightness runs to
    // 255, so below 100 is dark.
    EXPECT_LT(popup.pixelColor(popup.width() - 4, popup.height() - 4).lightness(), 100);
    combo->hidePopup();
  }
  {
    auto* presets = OpenDialog<NavigationPresetSelectionDialog>("NavigationPresetSelectionDialog");
    ASSERT_NE(presets, nullptr);
    auto* list = presets->PresetList;
    const QRect header = list->visualItemRect(list->item(0));
    const QImage image = list->viewport()->grab().toImage();
    // Taken close to the right edge, on the assumption that the header's text does not reach that
    // far.
    const QColor background = image.pixelColor(header.right() - 2, header.center().y());
    // Both start at the far edges and shrink towards the first pixel that stands out. If none
    // does, left keeps its start value and the check after the loop reports a header without text.
    int left = header.right(), top = header.bottom();
    for (int y = header.top(); y <= header.bottom(); ++y)
      for (int x = header.left(); x <= header.right(); ++x)
        if (Contrast(image.pixelColor(x, y), background) >= 2.0) {
          left = std::min(left, x);
          top = std::min(top, y);
        }
    EXPECT_LT(left, header.right()) << "the header shows no text";
    EXPECT_GE(left - header.left(), 8);
    EXPECT_GE(top - header.top(), 8);
  }
}

}  // namespace
}  // namespace Korvane::ControlsGallery
