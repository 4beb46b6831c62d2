/*
 * Checks how a Frame moves between pages that it builds from registered type names. The pages
 * write their arrivals and departures to a static log, which the tests compare as a whole to pin
 * the order of calls. Cancelled and failed navigations, and a page the frame keeps for reuse, are
 * covered too. The registrations and the pages' counters are static, so the fixture sets them up
 * afresh for each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Platform.UI/Frame.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Platform::UI::Frame;
using Platform::UI::NavigationEventArgs;
using Platform::UI::Page;

class RecordingPage : public Page {
public:
  // Static because the frame makes the pages itself, and one log must show the order across
  // several of them.
  static inline std::vector<std::string> log;
  void OnNavigatedTo(const NavigationEventArgs& args) override {
    // The cast throws unless the parameter holds exactly a std::string, so a navigation that
    // reaches this page must pass std::string("a") and not a bare literal.
    log.push_back("to " + args.SourcePageType + " " + std::any_cast<std::string>(args.Parameter));
  }
  // On leaving, SourcePageType names the page being gone to, not this one.
  void OnNavigatedFrom(const NavigationEventArgs& args) override { log.push_back("from, going to " + args.SourcePageType); }
};

// Kept by the frame; refuses to be left while `holding`.
class KeptPage : public RecordingPage {
public:
  KeptPage() { SetNavigationCacheMode(Platform::UI::NavigationCacheMode::Required); ++made; }
  static inline int made = 0;
  static inline bool holding = false;
  static inline std::vector<std::string> refused;
  // Runs before the page is left. Setting Cancel makes Navigate return false, and the refused
  // target and its parameter are recorded to show that both are known at this point.
  void OnNavigatingFrom(Platform::UI::NavigatingCancelEventArgs& args) override {
    if (!holding) return;
    args.Cancel = true;
    refused.push_back(args.SourcePageType + " " + std::any_cast<std::string>(*args.Parameter));
  }
};

class FrameTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    RecordingPage::log.clear();
    Frame::RegisterPageType("First", [] { return new RecordingPage(); });
    Frame::RegisterPageType("Second", [] { return new RecordingPage(); });
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which does not convert to a page factory.
    Frame::RegisterPageType("Broken", []() -> Page* { throw std::runtime_error("cannot build"); });
    Frame::RegisterPageType("Kept", [] { return new KeptPage(); });
    KeptPage::made = 0;
    KeptPage::holding = false;
    KeptPage::refused.clear();
  }
  void TearDown() override {
    for (auto type : {"First", "Second", "Broken", "Kept"}) Frame::UnregisterPageType(type);
    QtTest::TearDown();
  }
  // Destroyed with the fixture, after TearDown has already unregistered the page types.
  Frame frame;
};

TEST_F(FrameTest, NavigatesRaisingItsEventsAroundThePageHandlers) {
  std::vector<std::string> events;
  auto navigating = frame.Navigating.Subscribe([&](Platform::UI::NavigatingCancelEventArgs& args) {
    events.push_back("navigating " + frame.CurrentSourcePageType() + " -> " + args.SourcePageType);
  });
  auto navigated = frame.Navigated.Subscribe([&](const NavigationEventArgs& args) { events.push_back("navigated " + args.SourcePageType); });

  EXPECT_TRUE(frame.Navigate("First", std::string("a")));
  EXPECT_TRUE(frame.Navigate("Second", std::string("b")));
  EXPECT_EQ(frame.CurrentSourcePageType(), "Second");
  EXPECT_EQ(RecordingPage::log, (std::vector<std::string>{"to First a", "from, going to Second", "to Second b"}));
  // The current type is still the old one while Navigating is raised, and empty before the first
  // navigation, hence the two spaces in the first entry.
  EXPECT_EQ(events, (std::vector<std::string>{"navigating  -> First", "navigated First", "navigating First -> Second",
                                              "navigated Second"}));
  EXPECT_EQ(frame.Content()->GetFrame(), &frame);
}

TEST_F(FrameTest, CancelledAndFailedNavigationsKeepThePageShown) {
  frame.Navigate("First", std::string("a"));
  Page* shown = frame.Content();
  // Only Second is cancelled, so Missing and Broken get far enough to fail. The cancelled one must
  // not appear among the failures.
  auto cancel = frame.Navigating.Subscribe([](Platform::UI::NavigatingCancelEventArgs& args) { args.Cancel = args.SourcePageType == "Second"; });
  std::vector<std::string> failures;
  auto failed = frame.NavigationFailed.Subscribe([&](Platform::UI::NavigationFailedEventArgs& args) {
    try {
      // The event carries a std::exception_ptr, whose message can be read only by rethrowing it.
      std::rethrow_exception(args.Exception);
    } catch (const std::exception& error) {
      failures.push_back(args.SourcePageType + ": " + error.what());
    }
  });
  EXPECT_FALSE(frame.Navigate("Second", std::string("b")));
  EXPECT_FALSE(frame.Navigate("Missing"));
  EXPECT_FALSE(frame.Navigate("Broken"));
  EXPECT_EQ(frame.Content(), shown);
  EXPECT_EQ(failures, (std::vector<std::string>{"Missing: No page of type Missing exists", "Broken: cannot build"}));
}

TEST_F(FrameTest, ACachedPageIsMadeOnceAndStaysHiddenWhileAnotherIsShown) {
  // A child of a hidden widget never counts as visible, so without this the visibility checks on
  // the kept page would mean nothing.
  frame.show();
  frame.Navigate("Kept", std::string("a"));
  Page* kept = frame.Content();
  frame.Navigate("First", std::string("b"));
  EXPECT_FALSE(kept->isVisible());
  EXPECT_EQ(frame.CachedPage("Kept"), kept);
  frame.Navigate("Kept", std::string("c"));
  EXPECT_EQ(frame.Content(), kept);
  EXPECT_TRUE(kept->isVisible());
  // Navigated to again while shown: left and arrived at anew, still the one page.
  frame.Navigate("Kept", std::string("d"));
  EXPECT_EQ(KeptPage::made, 1);
  // The last two entries come from going to Kept while it is shown: it gets both handlers, though
  // `made` stays at 1.
  EXPECT_EQ(RecordingPage::log, (std::vector<std::string>{"to Kept a", "from, going to First", "to First b", "from, going to Kept",
                                                          "to Kept c", "from, going to Kept", "to Kept d"}));
  frame.ClearContent();
  EXPECT_EQ(frame.CachedPage("Kept"), kept);  // still kept, only hidden
  EXPECT_FALSE(kept->isVisible());
}

TEST_F(FrameTest, TheShownPageCanCancelBeingLeft) {
  frame.Navigate("Kept", std::string("a"));
  KeptPage::holding = true;
  EXPECT_FALSE(frame.Navigate("First", std::string("b")));
  EXPECT_EQ(frame.CurrentSourcePageType(), "Kept");
  EXPECT_EQ(KeptPage::refused, (std::vector<std::string>{"First b"}));
  KeptPage::holding = false;
  // The refusal leaves nothing behind: once the page stops holding, the same target is reached.
  EXPECT_TRUE(frame.Navigate("First", std::string("c")));
}

}  // namespace
}  // namespace Korvane::Testing
