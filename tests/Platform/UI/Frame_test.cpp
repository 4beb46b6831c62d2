/*
 * Navigates a Frame between page types registered by name and checks the order of its events and
 * page callbacks. The frame builds pages through the registered factories, so the pages report
 * into a static log, while event handlers write to vectors local to a test. Comparing whole
 * vectors checks order as well as content.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Platform/UI/Frame.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Tests {
namespace {

using Platform::UI::Frame;
using Platform::UI::NavigationEventArgs;
using Platform::UI::Page;

class RecordingPage : public Page {
public:
  // Static because the tests never hold the pages the factories create; SetUp clears it so that
  // entries do not carry over.
  static inline std::vector<std::string> log;
  void OnNavigatedTo(const NavigationEventArgs& args) override {
    // any_cast throws unless the parameter holds exactly a std::string, which is why the tests
    // pass std::string("a") and not a plain literal.
    log.push_back("to " + args.SourcePageType + " " + std::any_cast<std::string>(args.Parameter));
  }
  void OnNavigatedFrom(const NavigationEventArgs& args) override { log.push_back("from, going to " + args.SourcePageType); }
};

class FrameTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    RecordingPage::log.clear();
    Frame::RegisterPageType("First", [] { return new RecordingPage(); });
    Frame::RegisterPageType("Second", [] { return new RecordingPage(); });
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void.
    Frame::RegisterPageType("Broken", []() -> Page* { throw std::runtime_error("cannot build"); });
  }
  void TearDown() override {
    // The registry is reached through static functions and outlives the frame, so the names are
    // taken out again.
    for (auto type : {"First", "Second", "Broken"}) Frame::UnregisterPageType(type);
    QtTest::TearDown();
  }
  Frame frame;
};

TEST_F(FrameTest, NavigatesRaisingItsEventsAroundThePageHandlers) {
  std::vector<std::string> events;
  auto navigating = frame.Navigating.Subscribe([&](Platform::UI::NavigatingCancelEventArgs& args) {
    // The frame still reports the old page while Navigating runs. Before the first navigation that
    // name is empty, hence the two spaces in "navigating  -> First".
    events.push_back("navigating " + frame.CurrentSourcePageType() + " -> " + args.SourcePageType);
  });
  auto navigated = frame.Navigated.Subscribe([&](const NavigationEventArgs& args) { events.push_back("navigated " + args.SourcePageType); });

  EXPECT_TRUE(frame.Navigate("First", std::string("a")));
  EXPECT_TRUE(frame.Navigate("Second", std::string("b")));
  EXPECT_EQ(frame.CurrentSourcePageType(), "Second");
  EXPECT_EQ(RecordingPage::log, (std::vector<std::string>{"to First a", "from, going to Second", "to Second b"}));
  EXPECT_EQ(events, (std::vector<std::string>{"navigating  -> First", "navigated First", "navigating First -> Second",
                                              "navigated Second"}));
  EXPECT_EQ(frame.Content()->GetFrame(), &frame);
}

TEST_F(FrameTest, CancelledAndFailedNavigationsKeepThePageShown) {
  frame.Navigate("First", std::string("a"));
  Page* shown = frame.Content();
  // Cancels Second alone, so Missing and Broken get past this handler and fail for their own
  // reasons.
  auto cancel = frame.Navigating.Subscribe([](Platform::UI::NavigatingCancelEventArgs& args) { args.Cancel = args.SourcePageType == "Second"; });
  std::vector<std::string> failures;
  auto failed = frame.NavigationFailed.Subscribe([&](Platform::UI::NavigationFailedEventArgs& args) {
    try {
      std::rethrow_exception(args.Exception);
    } catch (const std::exception& error) {
      failures.push_back(args.SourcePageType + ": " + error.what());
    }
  });
  EXPECT_FALSE(frame.Navigate("Second", std::string("b")));
  EXPECT_FALSE(frame.Navigate("Missing"));
  EXPECT_FALSE(frame.Navigate("Broken"));
  EXPECT_EQ(frame.Content(), shown);
  // Second is absent: a cancelled navigation returns false but raises no NavigationFailed.
  EXPECT_EQ(failures, (std::vector<std::string>{"Missing: No page of type Missing exists", "Broken: cannot build"}));
}

}  // namespace
}  // namespace Korvane::Tests
