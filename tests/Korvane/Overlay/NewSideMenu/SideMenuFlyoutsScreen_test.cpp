/*
 * Renders eight side-menu flyouts in the light and the dark theme, saves a PNG of each and fails
 * when a flyout's area holds too few colours. A table pairs names with factories, so both themes
 * get fresh view models. For each entry the loop builds a window with a row and a presenter; the
 * descriptor's request travels through the row's FlyoutRequested event to the presenter, which
 * shows the view. The fixture prepares preferences, strings and assets first and puts the
 * process-wide state back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <QPixmap>
#include <QScreen>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ToggleSideMenuFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Popup.h"
#include "TestSupport/MockModelEditor.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"

namespace Korvane::Overlay::NewSideMenu::Testing {
namespace {

// Answers nothing and performs nothing: the views only read here.
class QuietCommandStore : public ModelCore::IMTCommandStore {
public:
  void SetShouldSingleKeysTriggerHotkeys(bool) override {}
  bool GetShouldSingleKeysTriggerHotkeys() const override { return true; }
};

// The flyouts as a person sees them: each opened beside a side-menu row over a viewport, in both
// themes; each must paint more than its background.
class SideMenuFlyoutsScreenTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    ModelCore::Localization::SetStringsFolder(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings");
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    Preferences::KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    // Without KORVANE_SCREENSHOT_DIR the images go to the base fixture's home folder. A folder
    // named by the variable is not created here, so it has to exist already or saving the images
    // fails.
    shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  }
  void TearDown() override {
    // The test ends on the dark theme, and the requested theme is shared by the whole process, so
    // it is put back to light for whatever runs next.
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    Preferences::KernelPreferences::ResetForTesting(std::make_shared<Preferences::MockLocalApplicationSettings>());
    ModelCore::Localization::Reset();
    QtTest::TearDown();
  }

  std::filesystem::path shots;
  Korvane::Testing::ScopedEnvironment environment;
};

TEST_F(SideMenuFlyoutsScreenTest, EveryFlyoutInBothThemes) {
  auto editor = std::make_shared<::testing::NiceMock<Korvane::Testing::MockModelEditor>>();
  // In feet, so that the units flyout shows its imperial section.
  ON_CALL(*editor, GetWorkspaceUnit()).WillByDefault(::testing::Return(ModelCore::Unit::Foot));
  auto store = std::make_shared<QuietCommandStore>();
  // Factories rather than instances: each one runs once per theme. The lambdas that need the
  // editor or the store copy the shared pointers, so both live as long as the table.
  const std::vector<std::pair<std::string, std::function<std::shared_ptr<IPopoverViewModel>()>>> flyouts{
      {"mode", [] {
         return std::make_shared<Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
             ModelCore::FilletChamferToolSubtype::Auto, Flyouts::ModeViewModel::ModeType::Tool,
             std::vector<Foundation::BoxedEnum>{}, std::vector<Foundation::BoxedEnum>{}, "");
       }},
      {"distance", [] {
         return std::make_shared<Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
             ModelCore::DimensionAnnotationPointDistanceOption::Horizontal, Flyouts::ModeViewModel::ModeType::Tool);
       }},
      {"toggle", [] {
         auto vm = std::make_shared<Flyouts::ToggleSideMenuFlyoutViewModel>(nullptr);
         vm->SetTextOn(ModelCore::Localization::LocalizedString("Tools.Switch.on"));
         vm->SetTextOff(ModelCore::Localization::LocalizedString("Tools.Switch.off"));
         return vm;
       }},
      {"constraints", [store] { return std::make_shared<Flyouts::ConstraintSettingsFlyoutViewModel>(store); }},
      {"opacity", [] {
         auto vm = std::make_shared<Flyouts::OpacitySliderSideMenuFlyoutViewModel>();
         vm->SetPercentage(60);
         return vm;
       }},
      {"snapping", [editor, store] { return std::make_shared<SnappingSideMenuFlyoutViewModel>(editor, store); }},
      {"units", [editor] { return std::make_shared<UnitsSideMenuFlyoutViewModel>(editor); }},
      {"views", [editor, store] {
         // The views flyout gets an empty weak pointer here, so it has to draw itself without an
         // editor page.
         return std::make_shared<ViewsSideMenuFlyoutViewModel>(std::weak_ptr<IOverlayEditorPage>(), editor, store, false);
       }},
  };
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    for (const auto& [name, make] : flyouts) {
      SCOPED_TRACE(name);
      QWidget window;
      window.resize(760, 560);
      window.setAutoFillBackground(true);
      QPalette palette = window.palette();
      palette.setColor(QPalette::Window, theme == App::ApplicationTheme::Dark ? QColor(0x30, 0x33, 0x38) : QColor(0xE4, 0xE8, 0xEE));
      window.setPalette(palette);
      auto* row = new SideMenuListItem(&window);
      auto descriptor = std::make_shared<SideMenuItemDescriptor>(true);
      descriptor->SetLabel(name);
      row->SetItemDescriptor(descriptor);
      row->SetIsLabelVisible(true);
      row->setGeometry(16, 140, 180, 40);
      auto* flyout = new SideMenuItemFlyout(&window);
      // The handler holds a raw pointer to the flyout, which the window owns. The subscription is
      // declared after the window, so it also ends first when an ASSERT leaves the test early.
      auto requested = row->FlyoutRequested.Subscribe(
          [flyout](SideMenuListItem& from, const std::shared_ptr<IPopoverViewModel>& vm) { flyout->Show(from, vm); });
      window.show();
      ASSERT_TRUE(Korvane::Testing::ProcessEventsUntil([&] { return window.isVisible(); }, 10000));
      descriptor->ShowFlyout(make());
      ASSERT_TRUE(flyout->IsOpen());
      Korvane::Testing::RunEventsFor(150);
      QPixmap pixmap = window.screen()->grabWindow(window.winId());
      // Some platforms do not let a program read the screen and return a null or too small pixmap.
      // In that case the window renders itself into the pixmap instead.
      if (pixmap.isNull() || pixmap.width() < window.width()) pixmap = window.grab();
      const std::string file = "sidemenu-flyout-" + name + (theme == App::ApplicationTheme::Dark ? "-dark" : "-light") + ".png";
      EXPECT_TRUE(pixmap.save(QString::fromStdString((shots / file).string()), "PNG"));
      // The flyout paints its content, not a blank card.
      const QImage image = pixmap.toImage().copy(flyout->popup->geometry());
      std::set<QRgb> colours;
      // Every second pixel in both directions is enough and reads about a quarter of the image: a
      // width of 285 gives 143 columns, 0 to 284.
      for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
      // At least nine different colours are needed. A plain card with a border has only a few,
      // while smoothed text and icons bring many shades.
      EXPECT_GT(colours.size(), 8u) << file;
      requested = {};
    }
  }
}

}  // namespace
}  // namespace Korvane::Overlay::NewSideMenu::Testing
