/*
 * Checks the work queue behind AfterFirstPaint: queued work runs after the content has painted, in
 * the order given and once, and it goes away with a window that is never shown. Content and
 * callbacks write into one shared log, so positions in that log prove the order, while the tests
 * drive the Qt event loop by hand.
 */
#include <gtest/gtest.h>

#include <QPaintEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform.UI/Window.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

// Opaque content that covers the whole window, as a page does, and notes when it is painted.
class RecordingContent : public QWidget {
public:
  explicit RecordingContent(std::vector<std::string>& log) : _log(log) { setAutoFillBackground(true); }

protected:
  void paintEvent(QPaintEvent*) override { _log.push_back("content painted"); }

private:
  std::vector<std::string>& _log;
};

using WindowTest = QtTest;

TEST_F(WindowTest, WorkAfterTheFirstPaintWaitsForTheWholeFrameAndRunsOnce) {
  // Declared before the window, so it is destroyed after the content and callbacks that refer to
  // it.
  std::vector<std::string> log;
  Platform::UI::Window window;
  window.resize(400, 300);
  window.SetContent(new RecordingContent(log));
  window.AfterFirstPaint([&] { log.push_back("first"); });
  window.AfterFirstPaint([&] { log.push_back("second"); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(log.empty()) << "nothing before the window is shown";

  window.show();
  // Answers log.size() for an entry not there yet, so "at(x) < size" reads as "x has been logged".
  auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
  ASSERT_TRUE(ProcessEventsUntil([&] { return at("second") < static_cast<long>(log.size()); }));
  EXPECT_LT(at("content painted"), at("first"));
  EXPECT_EQ(at("second"), at("first") + 1);

  // Later work is queued, never run inside the call; showing the window again runs nothing again.
  window.AfterFirstPaint([&] { log.push_back("late"); });
  EXPECT_EQ(at("late"), static_cast<long>(log.size()));
  window.hide();
  window.show();
  window.update();
  ASSERT_TRUE(ProcessEventsUntil([&] { return at("late") < static_cast<long>(log.size()); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(std::count(log.begin(), log.end(), "first"), 1);
}

TEST_F(WindowTest, WorkForAWindowNeverPaintedIsDroppedWithIt) {
  auto held = std::make_shared<int>(0);
  bool ran = false;
  {
    Platform::UI::Window window;
    window.AfterFirstPaint([held, &ran] { ran = true; });
    // One count is the local, the other the queued closure's copy. Falling back to 1 proves that
    // the closure itself was destroyed, not merely left unrun.
    EXPECT_EQ(held.use_count(), 2);
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace Korvane::Testing
