/*
 * Checks an image made of two layers, base and accent, whose files are chosen by a configuration
 * of key and type. The type decides which layers appear, which suffix is added to the key and
 * whether the layers are drawn as masks in a colour. The enabled state is tracked apart from that,
 * so a new configuration must not undo it. For a dark and light pair the theme is read from the
 * inherited palette, so changing the window's palette is enough to swap the file.
 */
#include "UI.Controls/ThemedImage.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "Platform.UI/VisualStateManager.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::UI::Controls {
namespace {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using Platform::UI::VisualStateManager;

class ThemedImageTest : public Testing::QtTest {
protected:
  // Changes only the palette of the window; Qt passes it on to child widgets, and that is how the
  // image learns of the theme.
  static void SetTheme(QWidget& window, bool dark) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, dark ? QColor(32, 32, 32) : QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    window.setPalette(palette);
  }
  // Asks relative to the parent, so a layer can be checked although the image itself is never
  // shown.
  static bool Shown(const BitmapIcon* layer) { return layer->isVisibleTo(layer->parentWidget()); }
};

TEST_F(ThemedImageTest, LayersAndStatesByConfiguration) {
  ThemedImage image;
  EXPECT_FALSE(Shown(image.baseBitmapIcon));
  EXPECT_FALSE(Shown(image.accentBitmapIcon));
  EXPECT_EQ(VisualStateManager::CurrentState(&image, "CommonStates"), "Normal");

  // Both layers come from the one key: "icon" becomes icon_base.png and icon_accent.png.
  image.SetImageConfiguration(ThemedImageConfiguration("icon", EnumImageType::AccentBase));
  EXPECT_TRUE(Shown(image.baseBitmapIcon));
  EXPECT_TRUE(Shown(image.accentBitmapIcon));
  EXPECT_EQ(image.baseBitmapIcon->UriSource(), "ms-appx:///Assets/Images/icon_base.png");
  EXPECT_EQ(image.accentBitmapIcon->UriSource(), "ms-appx:///Assets/Images/icon_accent.png");
  EXPECT_TRUE(image.baseBitmapIcon->MaskColor().has_value());  // Normal: drawn as masks

  image.SetImageConfiguration(ThemedImageConfiguration("icon", EnumImageType::BaseOnly));
  EXPECT_TRUE(Shown(image.baseBitmapIcon));
  EXPECT_FALSE(Shown(image.accentBitmapIcon));

  // Without theming the key is used as the bare file name, with no suffix, and the picture keeps
  // its own colours.
  image.SetImageConfiguration(ThemedImageConfiguration("picture", EnumImageType::NoTheming));
  EXPECT_EQ(image.baseBitmapIcon->UriSource(), "ms-appx:///Assets/Images/picture.png");
  EXPECT_EQ(VisualStateManager::CurrentState(&image, "CommonStates"), "Image");
  EXPECT_FALSE(image.baseBitmapIcon->MaskColor().has_value());  // Image: as it is
  EXPECT_FALSE(image.baseBitmapIcon->HasPicture());             // a missing asset draws nothing

  // Clearing the configuration comes right after the Image state, so it also shows that the state
  // returns to Normal.
  image.SetImageConfiguration(std::nullopt);
  EXPECT_FALSE(Shown(image.baseBitmapIcon));
  EXPECT_FALSE(Shown(image.accentBitmapIcon));
  EXPECT_EQ(VisualStateManager::CurrentState(&image, "CommonStates"), "Normal");
}

TEST_F(ThemedImageTest, DisabledWhateverTheConfiguration) {
  ThemedImage image;
  // Disabled before any configuration is set: the later configuration has to keep both the state
  // and the reduced opacity.
  image.setEnabled(false);
  EXPECT_EQ(VisualStateManager::CurrentState(&image, "EnabledStates"), "Disabled");
  image.SetImageConfiguration(ThemedImageConfiguration("icon", EnumImageType::DarkLight));
  EXPECT_EQ(VisualStateManager::CurrentState(&image, "EnabledStates"), "Disabled");
  EXPECT_LT(image.baseBitmapIcon->Opacity(), 1.0);
  image.setEnabled(true);
  EXPECT_EQ(VisualStateManager::CurrentState(&image, "EnabledStates"), "Enabled");
  EXPECT_EQ(image.baseBitmapIcon->Opacity(), 1.0);
}

TEST_F(ThemedImageTest, FollowsTheThemeWhileShown) {
  QWidget window;
  SetTheme(window, false);
  auto* layout = new QVBoxLayout(&window);
  auto* image = new ThemedImage(&window);
  // Set before it is shown: shown as soon as it is.
  image->SetImageConfiguration(ThemedImageConfiguration("logo", EnumImageType::DarkLight));
  layout->addWidget(image);
  window.show();
  // The light window picks logo_light.png, although the configuration was set before the image was
  // in the layout or on screen.
  EXPECT_EQ(image->baseBitmapIcon->UriSource(), "ms-appx:///Assets/Images/logo_light.png");
  // The configuration is not set again; the palette change alone must swap the file, and the last
  // step checks the way back.
  SetTheme(window, true);
  EXPECT_EQ(image->baseBitmapIcon->UriSource(), "ms-appx:///Assets/Images/logo_dark.png");
  SetTheme(window, false);
  EXPECT_EQ(image->baseBitmapIcon->UriSource(), "ms-appx:///Assets/Images/logo_light.png");
}

}  // namespace
}  // namespace Korvane::UI::Controls
