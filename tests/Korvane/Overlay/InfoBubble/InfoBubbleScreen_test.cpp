/*
 * Paints info bubbles into real windows and saves each window as a PNG, so most of the outcome is
 * judged by eye; the assertions cover the saving, the queue's length and the place of the column.
 * The fixture picks the output folder and loads the strings, then each test builds a window with
 * its view models and hands it to Save, which lets events run before it takes the picture. The
 * queues run on a ManualDispatcher, so the real time spent in Save does not use up a bubble's
 * time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QGridLayout>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/ManualDispatcher.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ApplicationStyle.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"

namespace Korvane::Overlay::InfoBubble::Testing {
namespace {

using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;

// The bubbles as a person sees them: every kind over a viewport in both themes, and the queue
// over the editor's floating-panel layer at three moments.
class InfoBubbleScreenTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    ModelCore::Localization::SetStringsFolder(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings");
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    // With the variable unset the pictures go to the test's home folder, so the saving is still
    // exercised and checked.
    shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  }
  void TearDown() override {
    // The theme and the strings are static state that outlives the fixture. The first test ends on
    // its dark pass, so without this the next test would start dark.
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    ModelCore::Localization::Reset();
    QtTest::TearDown();
  }
  static QWidget* Viewport(QWidget* parent, App::ApplicationTheme theme) {
    auto* viewport = new QWidget(parent);
    // A plain child QWidget does not paint its own Window colour unless this is set; the palette
    // below would have no effect on the picture.
    viewport->setAutoFillBackground(true);
    QPalette palette = viewport->palette();
    palette.setColor(QPalette::Window, theme == App::ApplicationTheme::Dark ? QColor(0x30, 0x33, 0x38) : QColor(0xE4, 0xE8, 0xEE));
    viewport->setPalette(palette);
    return viewport;
  }
  void Save(QWidget& window, const std::string& name) {
    // Showing, layout and painting need turns of the event loop; a grab made at once could catch
    // an unpainted window.
    Korvane::Testing::RunEventsFor(150);
    QPixmap pixmap = window.screen()->grabWindow(window.winId());
    // A screen grab can come back null, or narrower than the window when the window does not fit
    // the screen. Then the widget tree is rendered directly, which needs no screen. On a scaled
    // display the grab has more pixels than the window's width and is kept.
    if (pixmap.isNull() || pixmap.width() < window.width()) pixmap = window.grab();
    EXPECT_TRUE(pixmap.save(QString::fromStdString((shots / name).string()), "PNG"));
  }

  std::filesystem::path shots;
  // The packaged icons, from the source tree.
  Korvane::Testing::ScopedEnvironment environment;
};

TEST_F(InfoBubbleScreenTest, EveryBubbleInBothThemes) {
  // Opens the instruction bubble's details, so its description is in the picture too.
  Preferences::UserPreferences::SetShowAllDetailsInInfoBubble(true);
  const std::vector<AreaSelectionFilter> filters{AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies,
                                                 AreaSelectionFilter::Faces, AreaSelectionFilter::Edges};
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    // Made anew for each theme, after the theme is set. The viewport and the bubbles are its
    // descendants and are deleted with it at the end of the pass.
    QWidget window;
    window.resize(1300, 860);
    auto* viewport = Viewport(&window, theme);
    (new QVBoxLayout(&window))->addWidget(viewport);
    window.layout()->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout(viewport);
    grid->setSpacing(0);
    // Each bubble shown by a queue of its own, as the column would show it.
    std::vector<std::shared_ptr<InfoBubbleViewModel>> queues;
    // Posts first and attaches the view afterwards, so SetViewModel has to show records that are
    // already in the queue.
    auto add = [&](int row, int column, std::function<void(InfoBubbleViewModel&)> post) {
      auto vm = std::make_shared<InfoBubbleViewModel>(std::make_shared<ManualDispatcher>());
      post(*vm);
      auto* view = new InfoBubble(viewport);
      view->SetViewModel(vm);
      grid->addWidget(view, row, column, Qt::AlignTop | Qt::AlignHCenter);
      // Keeps the queue alive until the picture is taken, whatever the view itself holds on to.
      queues.push_back(vm);
    };
    add(0, 0, [](auto& q) { q.AddFeedback("View saved"); });
    add(1, 0, [](auto& q) { q.AddErrorMessage("The fillet could not be made: the radius is larger than the face."); });
    add(2, 0, [](auto& q) { q.AddAlert("The tutorial step could not be checked. Try again."); });
    add(3, 0, [](auto& q) { q.AddOnboardingTask("Select the top face of the box."); });
    add(4, 0, [](auto& q) {
      q.AddOrReplaceSync(ModelCore::Localization::LocalizedString("Overlay.Sync.Conflict.message.Win"),
                         ModelCore::Localization::LocalizedString("Overlay.Sync.Conflict.button.Win"), nullptr);
    });
    add(5, 0, [](auto& q) { q.AddStaleDrawing("This drawing is out of date.", "Update", nullptr); });
    add(6, 0, [](auto& q) {
      q.AddSectionView();
      q.AddZebra(true, nullptr);
    });
    add(0, 1, [](auto& q) {
      q.AddBubble(std::make_shared<InstructionBubbleData>("Fillet", "Pick the edges to round, then drag the arrow or type a radius."));
      q.AddIsolation("Isolated: 2 bodies");
    });
    add(2, 1, [](auto& q) { q.AddZoomToSelection(); });
    add(3, 1, [](auto& q) { q.AddNormalToSketch(); });
    // Capturing the filters by reference is fine here, because add runs the function before it
    // returns. The mouse and pen bubbles get the same filters, but the pen's lists none of them.
    add(4, 1, [&](auto& q) {
      q.AddAreaSelection("t", AreaSelectionFilter::Bodies, filters, AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided);
    });
    add(6, 1, [&](auto& q) {
      q.AddAreaSelection("t", AreaSelectionFilter::Bodies, filters, AreaSelectionInputDevice::Pen, AreaSelectionLogic::Undecided);
    });
    window.show();
    Save(window, theme == App::ApplicationTheme::Dark ? "info-bubbles-dark.png" : "info-bubbles-light.png");
  }
}

// The real queue over the panel layer: an instruction beside an isolation badge, a feedback in
// their place, both back once its time is up.
TEST_F(InfoBubbleScreenTest, TheQueueOverTheViewportAtThreeMoments) {
  auto dispatcher = std::make_shared<ManualDispatcher>();
  auto vm = std::make_shared<InfoBubbleViewModel>(dispatcher);
  QWidget window;
  window.resize(1300, 500);
  auto* viewport = Viewport(&window, App::ApplicationTheme::Light);
  (new QVBoxLayout(&window))->addWidget(viewport);
  window.layout()->setContentsMargins(0, 0, 0, 0);
  auto* panel = new Layout::NonModalPanel(viewport);
  (new QVBoxLayout(viewport))->addWidget(panel);
  viewport->layout()->setContentsMargins(0, 0, 0, 0);
  window.show();
  auto* view = InfoBubbleGenerator().CreateContent(vm);
  panel->NonModals().Append(view);

  vm->AddBubble(std::make_shared<InstructionBubbleData>("Extrude", "Pick a face or a sketch region, then drag the arrow."));
  vm->AddIsolation("Isolated: 1 body");
  Save(window, "info-bubble-stage-1.png");
  vm->AddFeedback("View saved");
  // The feedback takes the place of both standing bubbles, so the queue shows one record and not
  // three.
  EXPECT_EQ(vm->InfoBubbleData().size(), 1u);
  Save(window, "info-bubble-stage-2.png");
  // Runs the feedback's 1500 ms on the manual clock; the instruction and the isolation badge then
  // return.
  dispatcher->AdvanceBy(1500);
  EXPECT_EQ(vm->InfoBubbleData().size(), 2u);
  Save(window, "info-bubble-stage-3.png");
  // The panel places a container around the view, so the position is read from the container. With
  // the panel 1300 wide, a container 301 wide at x 499 has its centre at 649, within the 2 pixels
  // allowed around 650.
  auto* container = Layout::NonModalPanel::ContainerOf(view);
  ASSERT_NE(container, nullptr);
  // At the top centre of the viewport.
  EXPECT_NEAR(container->geometry().center().x(), panel->width() / 2, 2);
}

}  // namespace
}  // namespace Korvane::Overlay::InfoBubble::Testing
