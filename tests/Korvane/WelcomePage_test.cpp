/*
 * Drives the welcome page as a user would, inside a launched application, and checks what follows
 * from it: dialogs, the stored language, logged events, restarts, exits and the background video.
 * The fixture launches the app, takes the page out of the root frame and puts recorders in place
 * of analytics and restart. Parts of the page's work are put off to the event loop, so the tests
 * act, then call FlushDeferredDeletes or ProcessEventsUntil, and only then look. Tests that need
 * another media probe or video file set it up first and navigate to the welcome page again,
 * because that builds a new page object.
 */
#include <QComboBox>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "AppLogic/Analytics/IAnalyticsTool.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "ModelCore/MTLocalizationOption.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/TitleBarControl.h"
#include "tests/Korvane/AppTestFixture.h"

namespace Korvane::Testing {
namespace {

// Allocations made while it lives are not reported as leaks (a no-op without the sanitizer).
struct ScopedLeakCheckDisabler {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps this switch per thread, so only allocations made on the thread that holds
  // the object are covered, and each disable needs its matching enable.
  ScopedLeakCheckDisabler() { __lsan_disable(); }
  ~ScopedLeakCheckDisabler() { __lsan_enable(); }
#endif
};

// Keeps the names of logged events in order and drops everything else, so a test can compare the
// whole list and notice an extra event as well as a missing one.
struct RecordingTool : Analytics::IAnalyticsTool {
  void Setup(const std::string&, const std::string&) override {}
  void LogEvent(const Analytics::Event& e) override { events.push_back(e.Name()); }
  void UpdateUserID(const std::string&, const std::string&) override {}
  void UpdateInputDevice(ModelCore::InputType) override {}
  void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>&) override {}
  void Flush() override {}
  std::vector<std::string> events;
};

class WelcomePageTest : public AppTest {
protected:
  // The recorders go in after Launch because the tests are about what the page does once it is
  // shown. A failed ASSERT here keeps the test body from running, so the bodies can use page
  // without a null check.
  void SetUp() override {
    AppTest::SetUp();
    MakeApp();
    ASSERT_TRUE(Launch());
    page = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
    // Returning true reports the restart as started although no process is launched; the arguments
    // kept in restarts are the only trace of it.
    WelcomePage::SetRestartHandlerForTesting([this](const std::string& arguments) {
      restarts.push_back(arguments);
      return true;
    });
  }
  // Looks the entry up by the language number stored as its item data, so the result depends
  // neither on the order of the entries nor on their shown names. A language that is not listed
  // gives -1, which would clear the selection.
  int IndexOf(ModelCore::LanguageID language) { return page->LanguageComboBox->findData(static_cast<int>(language)); }
  Platform::UI::ContentDialog* OpenDialog() { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }
  // The action buttons of the open confirm or relaunch dialog, in their order.
  std::vector<QPushButton*> ActionButtons() {
    // A dialog must be open already, as the result of OpenDialog is used unchecked; callers wait
    // for it first. Only direct children of the panel count, so a button nested deeper would not
    // shift the indexes. Index 0 is the confirming button, index 1 the one that declines or
    // closes.
    auto* panel = OpenDialog()->findChild<QWidget*>("ButtonsPanel");
    if (!panel) return {};
    auto buttons = panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    return {buttons.begin(), buttons.end()};
  }
  // The connected slots run inside click(); the flush then finishes deletions they put off, so a
  // closed dialog is gone before the test looks for one.
  void Click(QPushButton* button) {
    button->click();
    FlushDeferredDeletes();
  }

  WelcomePage* page = nullptr;
  std::shared_ptr<RecordingTool> tool = std::make_shared<RecordingTool>();
  std::vector<std::string> restarts;
};

TEST_F(WelcomePageTest, ShowsItsNamedElementsWithTheirTexts) {
  EXPECT_EQ(page->GetStartedButton->objectName(), "WelcomePage_GetStartedButton");
  EXPECT_EQ(page->GetStartedButton->text(), "Get started");
  // isVisibleTo asks whether the section would show if the page did, so the answer does not depend
  // on the state of the window.
  EXPECT_TRUE(page->LoginSection->isVisibleTo(page));
  EXPECT_EQ(page->LanguageComboBox->count(), 11);
  EXPECT_EQ(page->findChild<QWidget*>("mainGrid"), page->mainGrid);
  EXPECT_EQ(page->findChild<QWidget*>("titleBarControl"), static_cast<QWidget*>(page->titleBarControl));
}

TEST_F(WelcomePageTest, ChoosingTheLanguageInForceDoesNothing) {
  // Picks a language that surely differs from the one in force: French if that is German,
  // otherwise German. This first choice must open the dialog, which proves that the missing dialog
  // further down is due to the language chosen and not to a dead combo box.
  auto current = ModelCore::MTLocalizationOption::FromLanguageTag(Foundation::ApplicationLanguages::PrimaryLanguageOverride());
  page->LanguageComboBox->setCurrentIndex(IndexOf(current == ModelCore::LanguageID::German ? ModelCore::LanguageID::French
                                                                                             : ModelCore::LanguageID::German));
  FlushDeferredDeletes();
  ASSERT_NE(OpenDialog(), nullptr);
  App::DialogManager::DismissDialogs();  // nothing chosen
  FlushDeferredDeletes();
  // Drops whatever the first choice logged, so the check for no events covers the second choice
  // alone.
  tool->events.clear();

  const std::string before = Foundation::ApplicationLanguages::PrimaryLanguageOverride();
  // Selecting the index already shown emits no signal, and the test would then pass without
  // reaching the page. The box is therefore moved to Korean with its signals blocked, unseen by
  // the page, so that going back to the current language is a real change that the page hears of.
  page->LanguageComboBox->blockSignals(true);
  page->LanguageComboBox->setCurrentIndex(IndexOf(ModelCore::LanguageID::Korean));
  page->LanguageComboBox->blockSignals(false);
  page->LanguageComboBox->setCurrentIndex(IndexOf(current));
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_TRUE(tool->events.empty());
  EXPECT_EQ(Foundation::ApplicationLanguages::PrimaryLanguageOverride(), before);
}

TEST_F(WelcomePageTest, LaterChangesTheLanguageAtOnceAndRestartsNothing) {
  const std::string before = Foundation::ApplicationLanguages::PrimaryLanguageOverride();
  page->LanguageComboBox->setCurrentIndex(IndexOf(ModelCore::LanguageID::Japanese));
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  auto buttons = ActionButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1]->text(), "Later");
  Click(buttons[1]);
  EXPECT_EQ(Foundation::ApplicationLanguages::PrimaryLanguageOverride(),
            ModelCore::MTLocalizationOption::ToLanguageTag(ModelCore::LanguageID::Japanese));
  // Comparing the whole list also proves that the event is logged just once.
  EXPECT_EQ(tool->events, std::vector<std::string>{"app_change_language"});
  EXPECT_TRUE(restarts.empty());
  EXPECT_EQ(exits, 0);
  // Guards the check of the stored tag above: had Japanese been in force from the start, that
  // check would hold without any change.
  EXPECT_NE(before, Foundation::ApplicationLanguages::PrimaryLanguageOverride());
}

TEST_F(WelcomePageTest, ConfirmingRequestsARestartWithFastInit) {
  page->LanguageComboBox->setCurrentIndex(IndexOf(ModelCore::LanguageID::Italian));
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  Click(ActionButtons()[0]);
  // One restart only, with this exact argument. The new language has to be stored as well, since
  // the restarted process can learn of it only from what was saved.
  EXPECT_EQ(restarts, std::vector<std::string>{"-fastInit"});
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(Foundation::ApplicationLanguages::PrimaryLanguageOverride(),
            ModelCore::MTLocalizationOption::ToLanguageTag(ModelCore::LanguageID::Italian));
}

TEST_F(WelcomePageTest, ASignInElsewhereHidesTheLogInSectionAndASignOutShowsItAgain) {
  auto account = Account::AccountManager::Instance();
  // The sign-in goes straight to the account manager, not through the page. No events are
  // processed before the checks, so the page has to follow the change within the call itself.
  account->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("42", "user@example.com"));
  EXPECT_FALSE(page->ViewModel()->IsLoginSectionVisible());
  EXPECT_FALSE(page->LoginSection->isVisibleTo(page));
  account->ForceLocalLoginUser(nullptr);
  EXPECT_TRUE(page->LoginSection->isVisibleTo(page));
}

TEST_F(WelcomePageTest, ASignInThatFailsToOpenNeverEndsTheApplication) {
  // Fails through the returned task instead of throwing from the call, so the exception comes out
  // where the page awaits the task.
  struct FailingLoginDialog : App::ILoginDialogService {
    int calls = 0;
    Task<void> ShowLoginDialogIfNeeded(Account::AuthSource, Account::AuthState, bool) override {
      ++calls;
      return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("no dialog")));
    }
  };
  auto failing = std::make_shared<FailingLoginDialog>();
  App::StartupServices::Current().LoginDialog = failing;
  int unhandled = 0;
  // The handler refers to a local variable, so the previous one is put back before the test ends.
  auto previous = SetUnhandledExceptionHandler([&](std::exception_ptr) { ++unhandled; });
  Click(page->LoginButton);
  ProcessEventsUntil([&] { return failing->calls > 0; });
  SetUnhandledExceptionHandler(previous);
  EXPECT_EQ(failing->calls, 1);
  EXPECT_EQ(unhandled, 0);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(CurrentPage(), App::kWelcomePage);
}

TEST_F(WelcomePageTest, GetStartedWithoutAWelcomeStepOpensTheDesigns) {
  App::StartupServices::Current().OnboardingFlow = std::make_shared<FakeOnboarding>();
  page->GetStartedButton->click();
  FlushDeferredDeletes();
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
}

TEST_F(WelcomePageTest, MissingMediaSupportShowsTheDialogAndThePageStaysUsable) {
  // The probe has to be in place before navigating, for it is the new page that asks it. From here
  // on the test uses fresh, as page still points to the page that was left.
  WelcomePage::SetMediaSupportProbeForTesting([] { return false; });
  app->RootFrame()->Navigate(App::kWelcomePage);
  FlushDeferredDeletes();
  auto* fresh = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  Click(ActionButtons()[1]);  // close
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(fresh->GetStartedButton->isEnabled());
  EXPECT_EQ(fresh->MediaPlayer(), nullptr);
}

TEST_F(WelcomePageTest, TheShippedVideoPlaysBehindTheContentInALoop) {
  // Set before navigating, so that the new page looks for its video among the shipped assets.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
  WelcomePage* fresh = nullptr;
  {
    // Qt's FFmpeg backend never frees the codec options it opens the video with.
    ScopedLeakCheckDisabler ignoreMediaBackend;
    app->RootFrame()->Navigate(App::kWelcomePage);
    FlushDeferredDeletes();
    fresh = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return fresh->MediaPlayer() != nullptr; }));
  }
  auto* player = fresh->MediaPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->source().toLocalFile().endsWith("Videos/Korvane_welcome.mp4"));
  EXPECT_EQ(player->loops(), QMediaPlayer::Infinite);
  // Loading is asynchronous, so error, duration and video stream are read only once the player is
  // playing. Either media status will do, since a playing file may be reported as loaded or as
  // buffered.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return player->playbackState() == QMediaPlayer::PlayingState &&
           (player->mediaStatus() == QMediaPlayer::BufferedMedia || player->mediaStatus() == QMediaPlayer::LoadedMedia);
  })) << player->errorString().toStdString();
  EXPECT_EQ(player->error(), QMediaPlayer::NoError);
  EXPECT_GT(player->duration(), 0);
  EXPECT_TRUE(player->hasVideo());
  EXPECT_TRUE(fresh->MediaPlayerElement()->isVisibleTo(fresh));
  EXPECT_TRUE(fresh->ContentPanel->isVisibleTo(fresh));

  // Leaving: the next page's title bar takes the theme's caption colours, and the leaving page's
  // video, stopped as the page goes, must not turn them back to the light ones it plays under.
  ASSERT_TRUE(ProcessEventsUntil([&] { return player->mediaStatus() == QMediaPlayer::BufferedMedia; }));
  // Turns null by itself when the page is destroyed, which lets the loop below wait for that
  // without touching a deleted object. Neither fresh nor player may be used after the page has
  // gone.
  QPointer<WelcomePage> leaving = fresh;
  app->RootFrame()->Navigate(App::kDashboardPage);
  auto* next = new UI::Controls::TitleBarControl(app->MainWindow());
  next->show();
  auto* title = next->findChild<QLabel*>();
  ASSERT_NE(title, nullptr);
  // Taken while the old page may still be alive and compared again after its destruction, so a
  // colour change made by its teardown shows up as a difference.
  const std::string captionColour = title->styleSheet().toStdString();
  EXPECT_EQ(captionColour.find("255, 255, 255"), std::string::npos) << captionColour;
  ASSERT_TRUE(ProcessEventsUntil([&] {
    // Flushing on every poll lets a page released through a deferred delete be destroyed inside
    // the loop.
    FlushDeferredDeletes();
    return leaving.isNull();
  }));
  EXPECT_EQ(title->styleSheet().toStdString(), captionColour);
  delete next;
}

TEST_F(WelcomePageTest, TheVideoAndItsMediaCheckWaitForThePagesFirstPaint) {
  // Waits for the first page to finish its own media check, which could otherwise reach the
  // counting probe and be counted for the new page.
  ASSERT_TRUE(ProcessEventsUntil([&] { return page->MediaPlayer() != nullptr; }));  // the first page's own
  int probes = 0;
  WelcomePage::SetMediaSupportProbeForTesting([&] {
    ++probes;
    return true;
  });
  app->RootFrame()->Navigate(App::kWelcomePage);
  // No events may be processed between Navigate and the checks that follow, or the first paint
  // could happen early. repaint() paints at once, within the call, and still leaves no player: its
  // creation is queued behind the paint and needs a turn of the event loop.
  auto* fresh = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_EQ(fresh->MediaPlayer(), nullptr);  // shown, not yet painted
  EXPECT_EQ(probes, 0);
  fresh->repaint();
  EXPECT_EQ(fresh->MediaPlayer(), nullptr);  // painted: the video comes after
  ASSERT_TRUE(ProcessEventsUntil([&] { return fresh->MediaPlayer() != nullptr; }));
  EXPECT_EQ(probes, 1);
  fresh->repaint();
  FlushDeferredDeletes();
  EXPECT_EQ(probes, 1);  // once per page
}

TEST_F(WelcomePageTest, MissingAndUndecodableVideosLeaveThePageAsItIs) {
  auto assets = home / "assets";  // the fixture's copy, without videos
  std::filesystem::create_directories(assets / "Videos");
  // The missing file has to come first, because the file written in the second pass stays in the
  // folder.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "undecodable file" : "missing file");
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before the page opens it.
    if (present) std::ofstream(assets / "Videos" / "Korvane_welcome.mp4") << "this is not a video";
    app->RootFrame()->Navigate(App::kWelcomePage);
    FlushDeferredDeletes();
    auto* fresh = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
    ASSERT_NE(fresh, nullptr);
    // A player is created even when the file is missing, unlike when the media probe answers
    // false, where there is none.
    ASSERT_TRUE(ProcessEventsUntil([&] { return fresh->MediaPlayer() != nullptr; }));
    if (present) {
      // The player settles on the file (as loaded, invalid, or failed: decoders differ) without
      // a video stream to show.
      ASSERT_TRUE(ProcessEventsUntil([&] {
        const auto status = fresh->MediaPlayer()->mediaStatus();
        return fresh->MediaPlayer()->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia ||
               status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
      })) << fresh->MediaPlayer()->mediaStatus();
      EXPECT_FALSE(fresh->MediaPlayer()->hasVideo());
    }
    EXPECT_FALSE(fresh->MediaPlayerElement()->isVisibleTo(fresh));  // nothing to play
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(fresh->ContentPanel->isVisibleTo(fresh));
  }
}

}  // namespace
}  // namespace Korvane::Testing
