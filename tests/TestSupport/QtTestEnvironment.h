#pragma once

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>


#include "Core/Dispatcher.h"
#include "Core/Task.h"
#include "Platform.UI/QtDispatcher.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {

// One offscreen QApplication for the whole test program (inline: made once however many files
// include this header).
class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
    static int argc = 1;
    static char name[] = "korvane_tests";
    static char* argv[] = {name, nullptr};
    _app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { _app.reset(); }

private:
  std::unique_ptr<QApplication> _app;
};
inline ::testing::Environment* const g_qtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Runs Qt events until `task` completes and answers its result; a task that never completes fails the test.
template <typename T>
T Await(const Task<T>& task) {
  EXPECT_TRUE(ProcessEventsUntil([&] { return task.IsCompleted(); }));
  return task.Result();
}

// Jumps every running animation below `root` to its end (finishing it), then runs what that queued.
inline void FinishAnimations(QObject* root) {
  for (int round = 0; round < 4; ++round) {
    bool any = false;
    for (auto* animation : root->findChildren<QAbstractAnimation*>()) {
      if (animation->state() != QAbstractAnimation::Running || animation->group()) continue;
      animation->setCurrentTime(animation->totalDuration());
      any = true;
    }
    FlushDeferredDeletes();
    if (!any) return;
  }
}

// A Qt test: offscreen application, a fresh local folder and the Qt dispatcher as the UI dispatcher.
class QtTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-ui");
    home = _home->Path();
    dispatcher = std::make_shared<Platform::UI::QtDispatcher>();
    Dispatcher::SetCurrent(dispatcher);
  }
  void TearDown() override {
    FlushDeferredDeletes();
    Dispatcher::SetCurrent(nullptr);
    dispatcher.reset();
    FlushDeferredDeletes();
    _home.reset();
  }

  std::filesystem::path home;
  std::shared_ptr<Platform::UI::QtDispatcher> dispatcher;

private:
  std::optional<Testing::TemporaryHome> _home;
};

}  // namespace Korvane::Testing
