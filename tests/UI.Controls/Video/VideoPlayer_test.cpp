/*
 * Drives a video player widget and its transport controls inside a real window, checking
 * visibility, geometry, directions and raised events. The fixture builds window, player and
 * controls afresh for each test and records the player's area events in a shared list. Mouse entry
 * and exit are simulated by sending Qt events straight to the hit areas, so the outcome can be
 * read as soon as the call returns. Visibility is mostly asked relative to the control under test,
 * which leaves the state of its ancestors out of the answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>

#include "Platform.UI/Texts.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/SubtitleControl.h"
#include "UI.Controls/Video/VideoPlayerControls.h"
#include "UI.Controls/Video/VideoPlayerWithCustomSubtitle.h"

namespace Korvane::UI::Controls::Video {
namespace {

using D = EnumManipulationDirection;

// The window owns the player through Qt parenting, so the raw pointers are valid only between
// SetUp and TearDown. The event callbacks capture the fixture and append to `events`, which a test
// clears when it wants to count from a new starting point.
class VideoPlayerTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
    player = new VideoPlayerWithCustomSubtitle(window.get());
    player->setGeometry(20, 20, 400, 300);
    controls = new VideoPlayerControls(EnumMaximizedModeBehavior::FullWindow);
    player->SetTransportControls(controls);
    window->show();
    player->ensurePolished();
    player->ApplyTemplate();
    player->EnteredManipulationArea.Add([this](auto*, const ManipulationAreaEventArgs&) { events.push_back("entered"); });
    player->ExitedManipulationArea.Add([this](auto*, const ManipulationAreaEventArgs&) { events.push_back("exited"); });
  }
  void TearDown() override {
    // Deleting the window deletes the player with it, and this has to happen before the base class
    // takes down the Qt environment.
    window.reset();
    QtTest::TearDown();
  }
  // Looks the area up by Qt object name among the player's descendants and yields null when none
  // matches. Enter does not check for null, so a renamed area crashes there unless the test
  // asserts first.
  QWidget* Area(const char* name) const { return player->findChild<QWidget*>(name); }
  void Enter(QWidget* area) {
    QPointF at(1, 1);
    // The same point serves as local and scene position; only the global one is mapped from the
    // area.
    QEnterEvent enter(at, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &enter);
  }
  void Leave(QWidget* area) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(area, &leave);
  }

  std::unique_ptr<QWidget> window;
  VideoPlayerWithCustomSubtitle* player = nullptr;
  VideoPlayerControls* controls = nullptr;
  std::vector<std::string> events;
};

TEST_F(VideoPlayerTest, SubtitleRootCollapsesForAnEmptyLine) {
  SubtitleControl* subtitles = player->SubtitleControl();
  ASSERT_NE(subtitles, nullptr);
  EXPECT_FALSE(subtitles->root->isVisibleTo(subtitles)) << "nothing before the first cue";
  subtitles->SetText("Drag the arrow to extrude");
  EXPECT_TRUE(subtitles->root->isVisibleTo(subtitles));
  EXPECT_EQ(subtitles->root->text(), "Drag the arrow to extrude");
  subtitles->SetText("");
  EXPECT_FALSE(subtitles->root->isVisibleTo(subtitles));
  // Plain text format makes the tags appear literally instead of turning the line bold.
  subtitles->SetText("<b>not markup</b>");
  EXPECT_EQ(subtitles->root->textFormat(), Qt::PlainText);
}

TEST_F(VideoPlayerTest, HitAreasReportTheirDirectionOnlyWhileManipulable) {
  for (QWidget* area : player->HitAreas()) EXPECT_FALSE(area->isVisibleTo(player));
  // This entry must also leave `events` untouched, because the count of 16 further down starts
  // from here.
  Enter(Area("RightEdge"));
  EXPECT_EQ(player->ManipulationDirection(), D::None) << "inactive hit areas report nothing";
  player->SetCanManipulate(true);
  struct Case {
    const char* name;
    D direction;
  };
  const Case cases[] = {{"RightEdge", D::Right},   {"TRCorner", D::TopRight},  {"TopEdge", D::Top},
                        {"TLCorner", D::TopLeft},  {"LeftEdge", D::Left},      {"BLCorner", D::BottomLeft},
                        {"BottomEdge", D::Bottom}, {"BRCorner", D::BottomRight}};
  for (const Case& c : cases) {
    QWidget* area = Area(c.name);
    ASSERT_NE(area, nullptr) << c.name;
    EXPECT_TRUE(area->isVisibleTo(player)) << c.name;
    Enter(area);
    EXPECT_EQ(player->ManipulationDirection(), c.direction) << c.name;
    Leave(area);
    EXPECT_EQ(player->ManipulationDirection(), D::None) << c.name;
  }
  // Eight areas, each entered and left once: 8 x 2 = 16.
  EXPECT_EQ(events.size(), 16u);

  events.clear();
  player->SetIsFullWindow(true);
  EXPECT_EQ(player->LayoutRoot()->parentWidget(), window.get()) << "the picture covers the window";
  // The layout root now fills the window's 640 x 480 instead of the player's 400 x 300.
  EXPECT_EQ(player->LayoutRoot()->geometry(), window->rect());
  Enter(Area("TopEdge"));
  EXPECT_EQ(player->ManipulationDirection(), D::None);
  Leave(Area("TopEdge"));
  EXPECT_TRUE(events.empty()) << "in full window nothing is raised";
  player->SetIsFullWindow(false);
  EXPECT_EQ(player->LayoutRoot()->parentWidget(), player);

  player->SetCanManipulate(false);
  for (QWidget* area : player->HitAreas()) EXPECT_FALSE(area->isVisibleTo(player));
}

TEST_F(VideoPlayerTest, SubtitlePlacements) {
  // Bottom and Stretch share one expected result. A lift of -55 means 55 pixels upwards, since y
  // grows downwards in Qt.
  struct Case {
    SubtitlePlacement placement;
    int rowSpan;
    Qt::Alignment vertical;
    int lift;
  };
  const Case cases[] = {{SubtitlePlacement::Bottom, 2, Qt::AlignBottom, -55},
                        {SubtitlePlacement::Stretch, 2, Qt::AlignBottom, -55},
                        {SubtitlePlacement::Center, 1, Qt::AlignVCenter, 0},
                        {SubtitlePlacement::Top, 1, Qt::AlignTop, 0}};
  for (const Case& c : cases) {
    player->SetSubtitlePlacement(c.placement);
    EXPECT_EQ(player->SubtitleRowSpan(), c.rowSpan) << int(c.placement);
    // The mask drops any horizontal flags, so only the vertical part is compared.
    EXPECT_EQ(player->SubtitleAlignment() & Qt::AlignVertical_Mask, c.vertical) << int(c.placement);
    EXPECT_EQ(player->SubtitleTranslation().y(), c.lift) << int(c.placement);
  }
}

TEST_F(VideoPlayerTest, TransportControls) {
  ASSERT_TRUE(controls->IsTemplateApplied());
  EXPECT_FALSE(controls->CloseButtonGrid->isVisibleTo(controls)) << "CanClose was false when built";
  controls->SetCanClose(true);
  EXPECT_FALSE(controls->CloseButtonGrid->isVisibleTo(controls)) << "read once";
  EXPECT_EQ(controls->MaximizeButton->property("automationId").toString(), "VideoPlayerControls_MaximizeButton");
  EXPECT_EQ(controls->MaximizeButton->accessibleName(), Platform::UI::Tr("VideoPlayer.maximize"));
  EXPECT_FALSE(controls->FullWindowButton->isVisibleTo(controls));
  int maximized = 0;
  controls->MaximizeClicked.Add([&](VideoPlayerControls*) { ++maximized; });
  controls->MaximizeButton->click();
  EXPECT_EQ(maximized, 1);

  // In contrast to the fixture's controls, closing is allowed here before the first show, so the
  // close button appears. This mode also swaps the buttons: the full window button is the one on
  // display and the maximize button is gone.
  VideoPlayerControls fullScreen(EnumMaximizedModeBehavior::FullScreen);
  fullScreen.SetCanClose(true);
  int closes = 0, toggles = 0, maximizes = 0;
  fullScreen.ToggleFullWindow = [&] { ++toggles; };
  fullScreen.CloseRequested.Add([&](VideoPlayerControls*) { ++closes; });
  fullScreen.MaximizeClicked.Add([&](VideoPlayerControls*) { ++maximizes; });
  int showings = 0;
  fullScreen.Showing.Add([&] { ++showings; });
  fullScreen.show();
  EXPECT_EQ(showings, 1);
  EXPECT_TRUE(fullScreen.CloseButtonGrid->isVisible());
  EXPECT_FALSE(fullScreen.MaximizeButton->isVisible()) << "taken out of the command bar";
  // One click has two effects: it calls the ToggleFullWindow callback and raises MaximizeClicked,
  // hence one count for each.
  fullScreen.FullWindowButton->click();
  fullScreen.CloseButton->click();
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(maximizes, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(VideoPlayerTest, SettingTheSameCanManipulateTouchesNothing) {
  QWidget* area = Area("TopEdge");
  // Manipulation is off from the start, so the next call changes nothing. If the setter reapplied
  // visibility regardless, it would hide this area again.
  area->show();  // as if someone showed it
  player->SetCanManipulate(false);
  EXPECT_TRUE(area->isVisibleTo(player));
}

}  // namespace
}  // namespace Korvane::UI::Controls::Video
