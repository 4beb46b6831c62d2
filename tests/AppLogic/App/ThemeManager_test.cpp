/*
 * Checks how the application theme, the activation of the window and a caption theme fixed by a
 * page become title bar colours, and how the theme is passed to the native side. A fake view,
 * title bar and app interface record what ThemeManager sends them. The tests change the fake
 * view's theme and raise its events by hand, then compare the last applied colours with
 * CaptionColors, whose own values are pinned by the table test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AppLogic/App/ThemeManager.h"

namespace Korvane::App {
namespace {

// Keeps each set of colours and each requested theme in call order, so a test can check the count
// as well as the latest. The theme is a plain field: changing it notifies nobody until the test
// raises RequestedThemeChanged, an event inherited from the interface.
struct FakeView : IApplicationView {
  ApplicationTheme RequestedTheme() const override { return theme; }
  void SetPreferredLaunchWindowingModeAuto() override {}
  void ExitFullScreenMode() override {}
  void SetExtendViewIntoTitleBar(bool extend) override { extended = extend; }
  void SetTitleBarColors(const ApplicationViewTitleBar& colors) override { applied.push_back(colors); }
  void SetTitleBar(ITitleBarControl&) override { ++titleBarsSet; }
  void SetRequestedTheme(ElementTheme requested) override { requestedThemes.push_back(requested); }

  ApplicationTheme theme = ApplicationTheme::Light;
  bool extended = false;
  int titleBarsSet = 0;
  std::vector<ApplicationViewTitleBar> applied;
  std::vector<ElementTheme> requestedThemes;
};

// Remembers just the latest foreground, which is what the title bar would show.
struct FakeTitleBar : ITitleBarControl {
  void SetForeground(Color color) override { foreground = color; }
  Color foreground;
};

// Records the dark flag of each SetTheme call in order. The function passed along is dropped and
// never called.
struct FakeApp : ModelCore::IKorvaAppInterface {
  void SetTheme(bool isDark, std::function<void()>) override { themes.push_back(isDark); }
  void NewInputTypeDetected(ModelCore::InputType) override {}
  void SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger) override {}
  void SetOrientationCubeOffset(double, double) override {}
  std::vector<bool> themes;
};

TEST(ThemeManagerTest, CaptionColourTable) {
  struct Case {
    const char* name;
    ApplicationTheme theme;
    bool active;
    Color foreground, hoverBackground, pressedForeground;
  };
  // Activation changes just the normal foreground, which is gray while inactive. Hover and pressed
  // colours depend on the theme alone, so they repeat within each theme.
  const Case cases[] = {
      {"light active", ApplicationTheme::Light, true, Colors::Black, Colors::LightGray, Colors::Black},
      {"light inactive", ApplicationTheme::Light, false, Colors::Gray, Colors::LightGray, Colors::Black},
      {"dark active", ApplicationTheme::Dark, true, Colors::White, Colors::DimGray, Colors::White},
      {"dark inactive", ApplicationTheme::Dark, false, Colors::Gray, Colors::DimGray, Colors::White},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bar = ThemeManager::CaptionColors(c.theme, c.active);
    for (auto color : {bar.BackgroundColor, bar.ButtonBackgroundColor, bar.InactiveBackgroundColor,
                       bar.ButtonInactiveBackgroundColor})
      EXPECT_EQ(color, Colors::Transparent);
    EXPECT_EQ(bar.ButtonHoverBackgroundColor, c.hoverBackground);
    EXPECT_EQ(bar.ButtonPressedBackgroundColor, Colors::Gray);
    // The inactive fields get the same colour as the active ones, because activation is an input
    // of CaptionColors: a new set is applied on each change.
    for (auto color : {bar.InactiveForegroundColor, bar.ForegroundColor, bar.ButtonInactiveForegroundColor,
                       bar.ButtonForegroundColor})
      EXPECT_EQ(color, c.foreground);
    EXPECT_EQ(bar.ButtonPressedForegroundColor, c.pressedForeground);
    EXPECT_EQ(bar.ButtonHoverForegroundColor, c.pressedForeground);
  }
}

TEST(ThemeManagerTest, FollowsActivationAndTheRequestedButtonTheme) {
  auto view = std::make_shared<FakeView>();
  ThemeManager manager(view);
  EXPECT_TRUE(view->extended);
  // The constructor alone must apply colours once. The assertion also keeps back() from being
  // called on an empty list.
  ASSERT_EQ(view->applied.size(), 1u);
  EXPECT_EQ(view->applied.back(), ThemeManager::CaptionColors(ApplicationTheme::Light, true));

  auto titleBar = std::make_shared<FakeTitleBar>();
  manager.SetTitleBar(titleBar);
  EXPECT_EQ(view->titleBarsSet, 1);
  // A title bar gets its colour as soon as it is handed over, without waiting for an event.
  EXPECT_EQ(titleBar->foreground, Colors::Black);

  // The event's value tells whether the window is active; false turns the foreground gray.
  view->Activated.Raise(false);
  EXPECT_EQ(titleBar->foreground, Colors::Gray);
  EXPECT_EQ(view->applied.back(), ThemeManager::CaptionColors(ApplicationTheme::Light, false));
  view->Activated.Raise(true);
  EXPECT_EQ(titleBar->foreground, Colors::Black);

  // A fixed caption theme overrides the light application, while the activation state set before
  // still counts: the expected colours are dark and active.
  manager.SetTitleBarButtonColors(ElementTheme::Dark);
  EXPECT_EQ(view->applied.back(), ThemeManager::CaptionColors(ApplicationTheme::Dark, true));
  EXPECT_EQ(titleBar->foreground, Colors::White);
  manager.SetTitleBar(titleBar);  // back to following the application
  EXPECT_EQ(view->applied.back(), ThemeManager::CaptionColors(ApplicationTheme::Light, true));
}

TEST(ThemeManagerTest, CurrentThemeIsNeverDefaultAndReachesTheNativeSide) {
  auto view = std::make_shared<FakeView>();
  ThemeManager manager(view);
  EXPECT_EQ(manager.CurrentTheme(), ElementTheme::Light);
  // No event is raised here, so CurrentTheme has to read the view on each call and cannot return a
  // stored theme.
  view->theme = ApplicationTheme::Dark;
  EXPECT_EQ(manager.CurrentTheme(), ElementTheme::Dark);
  auto app = std::make_shared<FakeApp>();
  manager.SetAppInterface(app);
  // Attaching the interface sends the current theme at once, and exactly once.
  EXPECT_EQ(app->themes, std::vector<bool>{true});
}

TEST(ThemeManagerTest, AThemeChangeRecoloursTheCaptionAndReachesTheNativeSide) {
  auto view = std::make_shared<FakeView>();
  ThemeManager manager(view);
  auto titleBar = std::make_shared<FakeTitleBar>();
  manager.SetTitleBar(titleBar);
  auto app = std::make_shared<FakeApp>();
  manager.SetAppInterface(app);
  EXPECT_EQ(titleBar->foreground, Colors::Black);

  view->theme = ApplicationTheme::Dark;
  view->RequestedThemeChanged.Raise();
  EXPECT_EQ(titleBar->foreground, Colors::White);
  EXPECT_EQ(view->applied.back(), ThemeManager::CaptionColors(ApplicationTheme::Dark, true));
  // The first entry, false, was sent on attaching while the application was light; the second
  // comes from the change to dark.
  EXPECT_EQ(app->themes, (std::vector<bool>{false, true}));

  // A caption theme the page fixed stays; the native side still follows the application.
  manager.SetTitleBarButtonColors(ElementTheme::Dark);
  view->theme = ApplicationTheme::Light;
  view->RequestedThemeChanged.Raise();
  // White belongs to the fixed dark caption; a caption following the now light application would
  // be black.
  EXPECT_EQ(titleBar->foreground, Colors::White);
  EXPECT_EQ(app->themes, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace Korvane::App
