/*
 * Builds a window like the editor's, with a sidebar, a floating panel and a popover over a
 * viewport, once in the light and once in the dark theme, and saves a picture of each. The layers
 * are added in order to a window already shown, since their layout and animations need one. The
 * checks cover the sidebar's states, the visibility of the other two layers and the saving; the
 * look itself is left to whoever opens the pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Layout/Sidebar.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Popup.h"
#include "TestSupport/QtTestEnvironment.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"

namespace Korvane::Testing {
namespace {

using Layout::NonModalPanel;

// The three layers of the editor in one window, as a person sees them: a sidebar with content, a
// floating panel and a popover over a viewport.
class LayersScreenTest : public QtTest {};

TEST_F(LayersScreenTest, SidebarPanelAndPopoverInAWindow) {
  // Without the environment variable the pictures go to the test's home folder.
  const std::filesystem::path shots = std::getenv("KORVANE_SCREENSHOT_DIR") ? std::getenv("KORVANE_SCREENSHOT_DIR") : home.string();
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    // With the clock frozen, the sidebar's animation stands still until it is finished by hand
    // below.
    FrozenAnimationClock clock;
    QWidget window;
    window.resize(1200, 760);
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebar = new Layout::Sidebar(&window);
    sidebar->SetIsResizable(true);
    row->addWidget(sidebar);
    auto* viewport = new QWidget(&window);
    viewport->setObjectName("viewport");
    viewport->setAutoFillBackground(true);
    QPalette palette = viewport->palette();
    palette.setColor(QPalette::Window, theme == App::ApplicationTheme::Dark ? QColor(0x30, 0x33, 0x38) : QColor(0xE4, 0xE8, 0xEE));
    viewport->setPalette(palette);
    row->addWidget(viewport, 1);
    auto* panel = new NonModalPanel(viewport);
    (new QVBoxLayout(viewport))->addWidget(panel);
    viewport->layout()->setContentsMargins(0, 0, 0, 0);
    window.show();

    auto sidebarVM = std::make_shared<Editor::TestSidebarViewModel>();
    sidebar->SetContent(Editor::TestSidebarGenerator().CreateView(sidebarVM));
    sidebar->SetIsOpen(true);
    // Seeing Opening first proves that the animation really started; finishing it then has to lead
    // to Opened.
    ASSERT_TRUE(ProcessEventsUntil([&] { return sidebar->CurrentState() == Layout::Sidebar::State::Opening; }, 5000));
    FinishAnimations(sidebar);
    ASSERT_EQ(sidebar->CurrentState(), Layout::Sidebar::State::Opened);

    auto panelVM = std::make_shared<Editor::TestNonModalViewModel>();
    Layout::NonModalContent* content = Editor::TestNonModalGenerator().CreateContent(panelVM);
    // Alignment and offset are set before the content is appended, so they are known when the
    // panel first places it. From the top right corner, (-24, 24) means 24 to the left and 24
    // down.
    NonModalPanel::SetHorizontalNonModalAlignment(content, NonModalPanel::HorizontalNonModalAlignment::Right);
    NonModalPanel::SetVerticalNonModalAlignment(content, NonModalPanel::VerticalNonModalAlignment::Top);
    NonModalPanel::SetInitialOffset(content, QPointF(-24, 24));
    panel->NonModals().Append(content);

    auto popoverVM = std::make_shared<Editor::TestPopoverViewModel>();
    auto props = popoverVM->CreateProperties(popoverVM, nullptr);
    Platform::UI::Popup popup(&window, Platform::UI::Popup::Kind::Plain);
    popup.setObjectName("PopoverPresenter");
    popup.layout()->setContentsMargins(props->Margin.toMargins());
    popup.SetChild(props->PopoverView);
    // The point is given in the viewport's coordinates and converted to the window's, so the
    // popover moves along with the sidebar's width.
    popup.Open(viewport->mapTo(&window, QPoint(360, 420)));
    FlushDeferredDeletes();

    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(props->PopoverView->isVisible());
    QPixmap pixmap = window.screen()->grabWindow(window.winId());
    // Grabbing from the screen can give nothing or too little on some platforms; the window then
    // paints itself into the picture instead.
    if (pixmap.isNull() || pixmap.width() < window.width()) pixmap = window.grab();
    const char* name = theme == App::ApplicationTheme::Dark ? "editor-layers-dark.png" : "editor-layers-light.png";
    EXPECT_TRUE(pixmap.save(QString::fromStdString((shots / name).string()), "PNG"));
    popup.Close();
  }
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);  // process-wide: light for the tests after
}

}  // namespace
}  // namespace Korvane::Testing
