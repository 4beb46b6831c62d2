#include <QComboBox>
#include <QMediaPlayer>
#include <QPushButton>

#include "AppLogic/Analytics/IAnalyticsTool.h"
#include "AppLogic/App/ApplicationLanguages.h"
#include "AppTestFixture.h"
#include "ModelCore/MTLocalizationOption.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane::Tests {
namespace {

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
  void SetUp() override {
    AppTest::SetUp();
    MakeApp();
    ASSERT_TRUE(Launch());
    page = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
    WelcomePage::SetRestartHandler([this](const std::string& arguments) {
      restarts.push_back(arguments);
      return true;
    });
  }
  int IndexOf(ModelCore::LanguageID language) { return page->LanguageComboBox->findData(static_cast<int>(language)); }
  UI::Controls::ConfirmDialog* OpenDialog() {
    return qobject_cast<UI::Controls::ConfirmDialog*>(Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()));
  }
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
  EXPECT_TRUE(page->LoginSection->isVisibleTo(page));
  EXPECT_EQ(page->LanguageComboBox->count(), 11);
  EXPECT_EQ(page->findChild<QWidget*>("mainGrid"), page->mainGrid);
  EXPECT_EQ(page->findChild<QWidget*>("titleBarControl"), static_cast<QWidget*>(page->titleBarControl));
}

TEST_F(WelcomePageTest, ChoosingTheLanguageInForceDoesNothing) {
  auto current = ModelCore::MTLocalizationOption::FromLanguageTag(App::ApplicationLanguages::PrimaryLanguageOverride());
  page->LanguageComboBox->setCurrentIndex(IndexOf(current == ModelCore::LanguageID::German ? ModelCore::LanguageID::French
                                                                                             : ModelCore::LanguageID::German));
  FlushDeferredDeletes();
  ASSERT_NE(OpenDialog(), nullptr);
  App::DialogManager::DismissDialogs();  // nothing chosen
  FlushDeferredDeletes();
  tool->events.clear();

  const std::string before = App::ApplicationLanguages::PrimaryLanguageOverride();
  page->LanguageComboBox->blockSignals(true);
  page->LanguageComboBox->setCurrentIndex(IndexOf(ModelCore::LanguageID::Korean));
  page->LanguageComboBox->blockSignals(false);
  page->LanguageComboBox->setCurrentIndex(IndexOf(current));
  FlushDeferredDeletes();
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_TRUE(tool->events.empty());
  EXPECT_EQ(App::ApplicationLanguages::PrimaryLanguageOverride(), before);
}

TEST_F(WelcomePageTest, LaterChangesTheLanguageAtOnceAndRestartsNothing) {
  const std::string before = App::ApplicationLanguages::PrimaryLanguageOverride();
  page->LanguageComboBox->setCurrentIndex(IndexOf(ModelCore::LanguageID::Japanese));
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  auto buttons = OpenDialog()->ActionButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1]->text(), "Later");
  Click(buttons[1]);
  EXPECT_EQ(App::ApplicationLanguages::PrimaryLanguageOverride(),
            ModelCore::MTLocalizationOption::ToLanguageTag(ModelCore::LanguageID::Japanese));
  EXPECT_EQ(tool->events, std::vector<std::string>{"app_change_language"});
  EXPECT_TRUE(restarts.empty());
  EXPECT_EQ(exits, 0);
  EXPECT_NE(before, App::ApplicationLanguages::PrimaryLanguageOverride());
}

TEST_F(WelcomePageTest, ConfirmingRequestsARestartWithFastInit) {
  page->LanguageComboBox->setCurrentIndex(IndexOf(ModelCore::LanguageID::Italian));
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  Click(OpenDialog()->ActionButtons()[0]);
  EXPECT_EQ(restarts, std::vector<std::string>{"-fastInit"});
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(App::ApplicationLanguages::PrimaryLanguageOverride(),
            ModelCore::MTLocalizationOption::ToLanguageTag(ModelCore::LanguageID::Italian));
}

TEST_F(WelcomePageTest, ASignInElsewhereHidesTheLogInSectionAndASignOutShowsItAgain) {
  auto account = Account::AccountManager::Instance();
  account->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("42", "user@example.com"));
  EXPECT_FALSE(page->ViewModel()->IsLoginSectionVisible());
  EXPECT_FALSE(page->LoginSection->isVisibleTo(page));
  account->ForceLocalLoginUser(nullptr);
  EXPECT_TRUE(page->LoginSection->isVisibleTo(page));
}

TEST_F(WelcomePageTest, GetStartedWithoutAWelcomeStepOpensTheDesigns) {
  App::StartupServices::Current().OnboardingFlow = std::make_shared<FakeOnboarding>();
  page->GetStartedButton->click();
  FlushDeferredDeletes();
  EXPECT_EQ(CurrentPage(), App::kDashboardPage);
}

TEST_F(WelcomePageTest, MissingMediaSupportShowsTheDialogAndThePageStaysUsable) {
  WelcomePage::SetMediaSupportProbe([] { return false; });
  app->RootFrame()->Navigate(App::kWelcomePage);
  FlushDeferredDeletes();
  auto* fresh = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() != nullptr; }));
  Click(OpenDialog()->ActionButtons()[1]);  // close
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(fresh->GetStartedButton->isEnabled());
  EXPECT_EQ(fresh->MediaPlayer(), nullptr);
}

TEST_F(WelcomePageTest, MissingAndUndecodableVideosLeaveThePageAsItIs) {
  auto assets = home / "assets";
  std::filesystem::create_directories(assets / "Videos");
  std::filesystem::copy(KORVANE_SOURCE_ASSETS_DIR "/strings", assets / "strings", std::filesystem::copy_options::recursive);
  setenv("KORVANE_ASSETS", assets.c_str(), 1);
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "undecodable file" : "missing file");
    if (present) std::ofstream(assets / "Videos" / "Korvane_welcome.mp4") << "this is not a video";
    app->RootFrame()->Navigate(App::kWelcomePage);
    FlushDeferredDeletes();
    auto* fresh = qobject_cast<WelcomePage*>(app->RootFrame()->Content());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->MediaPlayer(), nullptr);
    if (present) {
      ProcessEventsUntil([&] {
        return fresh->MediaPlayer()->error() != QMediaPlayer::NoError ||
               fresh->MediaPlayer()->mediaStatus() == QMediaPlayer::InvalidMedia;
      }, 2000);
    } else {
      EXPECT_FALSE(fresh->MediaPlayerElement()->isVisible());  // nothing to play
    }
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(fresh->ContentPanel->isVisibleTo(fresh));
  }
}

}  // namespace
}  // namespace Korvane::Tests
