/*
 * Drives the onboarding dialog, its pages and its survey through their public calls and checks
 * page order, progress, visibility and the analytics events that result. The dialog tests act on
 * the current page, whose continue, cancel or device choice moves the dialog on or back. The
 * survey tests set answers by their index in the lists the view model offers, press continue, then
 * read what a recording flow was handed and what the analytics tool logged. User preferences are
 * global state, so the fixture replaces them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Onboarding/IOnboardingFlowService.h"
#include "AppLogic/Onboarding/InputDeviceSelectionViewModel.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "AppLogic/Onboarding/OnboardingSurveyViewModel.h"
#include "AppLogic/Onboarding/PenAndTouchVerificationViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Onboarding {
namespace {

using Analytics::Testing::KeysOf;
using Analytics::Testing::TextOf;
using ModelCore::ModelingSetupEnum;
using ModelCore::OnboardingTypeEnum;
using Preferences::UserPreferences;

// Records what the survey hands the flow.
struct RecordingFlow : IOnboardingFlowService {
  void Initialize() override {}
  std::optional<OnboardingFlowStep> NextStep(OnboardingFlowStepSource) override { return std::nullopt; }
  bool HasCompletedOnboarding() override { return true; }
  void CompleteTutorial(ModelingSetupEnum) override {}
  // The answers are stored as optionals so that a test can tell a question that did not count
  // (nullopt) from one that was answered.
  void CompleteWorkSurvey(std::optional<SurveyAppUsageAnswers> a, std::optional<SurveyWork3DUsageAnswers> w,
                          std::optional<SurveyCompanyScopeAnswers> c) override {
    calls.push_back("survey");
    intent = a;
    work = w;
    company = c;
  }
  // Only this call and the survey are logged, in call order; the remaining overrides leave no
  // trace.
  void MarkAsStudentOrTeacher() override { calls.push_back("student"); }
  void CompleteGetStartedDialog() override {}
  std::vector<std::string> calls;
  std::optional<SurveyAppUsageAnswers> intent;
  std::optional<SurveyWork3DUsageAnswers> work;
  std::optional<SurveyCompanyScopeAnswers> company;
};

class OnboardingDialogTest : public Analytics::Testing::AnalyticsTest {
protected:
  // The base fixture goes first because it provides the analytics recorder; the fresh settings
  // then make sure no pointer device counts as used yet.
  void SetUp() override {
    AnalyticsTest::SetUp();
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
  }
  // Replaces the preferences again so that devices recorded by one test do not reach the next,
  // then tears down the base last, in reverse of SetUp.
  void TearDown() override {
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    AnalyticsTest::TearDown();
  }

  // Casts by reference, so a page of another type throws std::bad_cast and ends the test there.
  // The result does not own the page: it stays valid only while the dialog, or a pointer held by
  // the test, keeps that page.
  template <typename T>
  static T& Current(OnboardingDialogViewModel& dialog) {
    auto page = dialog.CurrentPage();
    EXPECT_TRUE(page);
    return dynamic_cast<T&>(*page);
  }
  // Lists the page types from the first page to the latest, so that one comparison checks both the
  // count and the order.
  static std::vector<OnboardingPageType> TypesOf(const OnboardingDialogViewModel& dialog) {
    std::vector<OnboardingPageType> types;
    for (std::uint32_t i = 0; i < dialog.Pages().Count(); ++i) types.push_back(dialog.Pages()[i]->PageType());
    return types;
  }
};

// Walks each row from its start page to the end, checking the state before leaving each page. In
// an initial run the pages stand at 0, 1, 2 and 3; mouse and Wacom skip the check, so progress
// jumps from 1 to 3 while the page index goes from 1 to 2.
TEST_F(OnboardingDialogTest, RunsThroughItsPagesByTheChosenDevice) {
  using P = OnboardingPageType;
  struct Row {
    const char* name;
    OnboardingTypeEnum type;
    ModelingSetupEnum device;
    std::vector<std::pair<P, int>> shown;  // page and progress after each step
    // Whether the progress bar shows on the pages after the welcome page, which itself hides it.
    bool bar;
  };
  const std::vector<Row> rows{
      {"initial mouse", OnboardingTypeEnum::Initial, ModelingSetupEnum::KeyboardAndMouse,
       {{P::Welcome, 0}, {P::DeviceSelection, 1}, {P::FakeLoader, 3}}, true},
      {"initial wacom", OnboardingTypeEnum::Initial, ModelingSetupEnum::Wacom,
       {{P::Welcome, 0}, {P::DeviceSelection, 1}, {P::FakeLoader, 3}}, true},
      {"initial pen", OnboardingTypeEnum::Initial, ModelingSetupEnum::Pencil,
       {{P::Welcome, 0}, {P::DeviceSelection, 1}, {P::DeviceVerification, 2}, {P::FakeLoader, 3}}, true},
      {"manual mouse", OnboardingTypeEnum::Manual, ModelingSetupEnum::KeyboardAndMouse, {{P::DeviceSelection, 0}}, false},
      {"manual pen", OnboardingTypeEnum::Manual, ModelingSetupEnum::Pencil,
       {{P::DeviceSelection, 0}, {P::DeviceVerification, 1}}, false},
      {"reonboarding wacom", OnboardingTypeEnum::Reonboarding, ModelingSetupEnum::Wacom, {{P::DeviceSelection, 0}}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // With pen and touch both recorded as used, the check page starts with continue enabled. This
    // sits inside the loop because the end of each row replaces the preferences.
    UserPreferences::AddUsedPointerDevice(Preferences::PointerDeviceType::Pen);
    UserPreferences::AddUsedPointerDevice(Preferences::PointerDeviceType::Touch);
    // Runs other than the initial one open on the device selection and count from there, which is
    // why "manual pen" expects 0 and then 1.
    OnboardingDialogViewModel dialog(row.type == OnboardingTypeEnum::Initial ? P::Welcome : P::DeviceSelection, row.type);
    int hidden = 0;
    auto hide = dialog.HideRequested.Subscribe([&] { ++hidden; });
    EXPECT_EQ(dialog.ModelingDevice(), ModelingSetupEnum::Pencil);  // before any choice
    EXPECT_FALSE(dialog.IsProgressBarVisible());
    for (std::size_t step = 0; step < row.shown.size(); ++step) {
      auto [type, progress] = row.shown[step];
      // Fatal on purpose: the switch below casts the current page according to this type, so going
      // on with the wrong page would be meaningless.
      ASSERT_EQ(dialog.CurrentPage()->PageType(), type) << step;
      // Each move forward adds exactly one page, so the index equals the step even where progress
      // skips a number.
      EXPECT_EQ(dialog.CurrentPageIndex(), static_cast<int>(step));
      EXPECT_EQ(dialog.Progress(), progress);
      EXPECT_EQ(dialog.IsProgressBarVisible(), row.bar && type != P::Welcome);
      EXPECT_EQ(hidden, 0);
      switch (type) {
        case P::Welcome: Current<OnboardingWelcomeViewModel>(dialog).RequestContinue(); break;
        case P::DeviceSelection: Current<InputDeviceSelectionViewModel>(dialog).ChooseDevice(row.device); break;
        case P::DeviceVerification: Current<PenAndTouchVerificationViewModel>(dialog).RequestContinue(); break;
        case P::FakeLoader: Current<OnboardingFakeLoaderViewModel>(dialog).RequestContinue(); break;
        default: FAIL();
      }
    }
    // The request to hide comes once, from leaving the last page; the check inside the loop has
    // shown that it did not come earlier.
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(dialog.ModelingDevice(), row.device);
    // The maximum is the same for each run, even for a manual one that ends at 0 or 1.
    EXPECT_EQ(dialog.MaxProgress(), 10);
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
  }
}

// Goes to the pen check, back, and on with another device, then makes sure pages that were already
// left cannot move the dialog.
TEST_F(OnboardingDialogTest, BackFromTheCheckThenWacomGoesToTheLoader) {
  OnboardingDialogViewModel dialog(OnboardingPageType::DeviceSelection, OnboardingTypeEnum::Initial);
  dialog.Previous();  // one page: nothing
  EXPECT_EQ(dialog.Pages().Count(), 1u);
  // This reference can be used to the end of the test because the selection page stays in the
  // dialog throughout.
  auto& selection = Current<InputDeviceSelectionViewModel>(dialog);
  selection.ChooseDevice(ModelingSetupEnum::Pencil);
  ASSERT_EQ(dialog.Progress(), 1);
  // Holds the check page by shared pointer so that it survives its removal by the cancel below and
  // can still be called afterwards.
  auto check = dialog.CurrentPage();
  Current<PenAndTouchVerificationViewModel>(dialog).RequestCancel();
  EXPECT_EQ(TypesOf(dialog), std::vector<OnboardingPageType>{OnboardingPageType::DeviceSelection});
  EXPECT_EQ(dialog.CurrentPageIndex(), 0);
  EXPECT_EQ(dialog.Progress(), 0);

  // Drops what the pencil choice logged, since OnlyEvent expects a single event and the Wacom
  // choice is the one to look at.
  tool->ClearEvents();
  selection.ChooseDevice(ModelingSetupEnum::Wacom);
  EXPECT_EQ(TypesOf(dialog), (std::vector<OnboardingPageType>{OnboardingPageType::DeviceSelection, OnboardingPageType::FakeLoader}));
  EXPECT_EQ(dialog.Progress(), 2);  // started on the selection at 0: the loader is two steps on
  EXPECT_EQ(TextOf(OnlyEvent(), "selected_input_device"), "wacom");

  // The check left by Back, and the selection already left, no longer move the dialog.
  dynamic_cast<PenAndTouchVerificationViewModel&>(*check).RequestContinue();
  dynamic_cast<PenAndTouchVerificationViewModel&>(*check).RequestCancel();
  selection.ChooseDevice(ModelingSetupEnum::KeyboardAndMouse);
  EXPECT_EQ(dialog.Pages().Count(), 2u);
  EXPECT_EQ(dialog.CurrentPage()->PageType(), OnboardingPageType::FakeLoader);
  // The late mouse choice must not change the stored device either, not just the pages.
  EXPECT_EQ(dialog.ModelingDevice(), ModelingSetupEnum::Wacom);
}

// A page acts once per visit. If the second pencil choice counted, the dialog would move past the
// check at 2, and a second continue on the welcome page would likewise disturb the page list.
TEST_F(OnboardingDialogTest, ADoubleClickOnADeviceDoesNotSkipTheCheck) {
  OnboardingDialogViewModel dialog(OnboardingPageType::Welcome, OnboardingTypeEnum::Initial);
  auto& welcome = Current<OnboardingWelcomeViewModel>(dialog);
  welcome.RequestContinue();
  welcome.RequestContinue();
  auto& selection = Current<InputDeviceSelectionViewModel>(dialog);
  selection.ChooseDevice(ModelingSetupEnum::Pencil);
  selection.ChooseDevice(ModelingSetupEnum::Pencil);
  EXPECT_EQ(dialog.CurrentPage()->PageType(), OnboardingPageType::DeviceVerification);
  EXPECT_EQ(dialog.Progress(), 2);
}

// Covers the start pages late in the flow, the refused ones, and pages that have no dialog behind
// them. Progress follows from the start page: 8 for the congratulations and 9 for the survey, out
// of 10.
TEST_F(OnboardingDialogTest, StartPagesAndTheirPositions) {
  OnboardingDialogViewModel congrats(OnboardingPageType::Congrats, OnboardingTypeEnum::Initial);
  EXPECT_EQ(congrats.Progress(), 8);
  EXPECT_TRUE(congrats.IsProgressBarVisible());
  int hidden = 0;
  auto hide = congrats.HideRequested.Subscribe([&] { ++hidden; });
  // The congratulations page ends its dialog, so continuing asks to hide it at once.
  Current<OnboardingCongratsViewModel>(congrats).RequestContinue();
  EXPECT_EQ(hidden, 1);

  OnboardingDialogViewModel survey(OnboardingPageType::Survey, OnboardingTypeEnum::Initial);
  EXPECT_EQ(survey.Progress(), 9);
  EXPECT_EQ(survey.CurrentPage()->PageType(), OnboardingPageType::Survey);

  // The check and the loader can only be reached from the device selection, so the constructor
  // refuses them as a start.
  for (auto invalid : {OnboardingPageType::DeviceVerification, OnboardingPageType::FakeLoader})
    EXPECT_THROW(OnboardingDialogViewModel(invalid, OnboardingTypeEnum::Initial), std::invalid_argument);

  // A page kept by its view after the dialog went does nothing.
  std::shared_ptr<OnboardingDialogViewModelBase> kept;
  {
    // The inner scope destroys the dialog while the shared pointer outside still owns the page, so
    // the page has to notice that its target is gone.
    OnboardingDialogViewModel gone(OnboardingPageType::Welcome, OnboardingTypeEnum::Initial);
    kept = gone.CurrentPage();
  }
  dynamic_cast<OnboardingWelcomeViewModel&>(*kept).RequestContinue();
  // A page built without a callback accepts continue as a no-op and still reports the button as
  // enabled.
  OnboardingWelcomeViewModel alone(nullptr);
  alone.RequestContinue();
  EXPECT_TRUE(alone.IsContinueEnabled());
}

// Continue needs both a pen and a touch, seen now or earlier. Other input or the timeout raises
// the error only while one of them is missing; the missing device clears it, and once both are
// there later mouse input or a timeout changes nothing.
TEST_F(OnboardingDialogTest, PenAndTouchCheck) {
  using Preferences::PointerDeviceType;
  struct Row {
    const char* name;
    std::vector<PointerDeviceType> used;
    std::function<void(PenAndTouchVerificationViewModel&)> act;
    bool continueEnabled, error;
  };
  const std::vector<Row> rows{
      {"both seen before", {PointerDeviceType::Pen, PointerDeviceType::Touch}, [](auto&) {}, true, false},
      {"pen seen, one finger", {PointerDeviceType::Pen}, [](auto& c) { c.TouchDetected(); }, true, false},
      {"nothing yet", {}, [](auto&) {}, false, false},
      {"a mouse click", {}, [](auto& c) { c.OtherDetected(); }, false, true},
      {"pen, then a single-contact touch", {}, [](auto& c) { c.PenDetected(); c.OtherDetected(); }, false, true},
      {"timeout with the touch missing", {PointerDeviceType::Pen}, [](auto& c) { c.ErrorTimeoutReached(); }, false, true},
      {"error, then the missing device", {PointerDeviceType::Pen},
       [](auto& c) { c.OtherDetected(); c.TouchDetected(); }, true, false},
      {"both, then a mouse and the timeout", {},
       [](auto& c) { c.PenDetected(); c.TouchDetected(); c.OtherDetected(); c.ErrorTimeoutReached(); }, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The settings are replaced and seeded before the view model is built, so that devices used
    // earlier count from its start.
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    for (auto kind : row.used) UserPreferences::AddUsedPointerDevice(kind);
    PenAndTouchVerificationViewModel check(nullptr, nullptr);
    std::vector<std::string> changed;
    // Subscribed after construction, so the list holds only the changes caused by the row's
    // action.
    auto changes = check.PropertyChanged.Subscribe([&](const std::string& name) { changed.push_back(name); });
    row.act(check);
    EXPECT_EQ(check.IsContinueEnabled(), row.continueEnabled);
    EXPECT_EQ(check.IsInErrorState(), row.error);
    // With both devices seen before, continue is enabled from the start and there is no change to
    // announce. A row such as "pen seen, one finger" begins with one device and must raise the
    // notification.
    if (row.continueEnabled && row.used.size() < 2) {
      EXPECT_THAT(changed, ::testing::Contains("IsContinueEnabled"));
    }
  }
  // The selection page has no use for a continue button, because choosing a device is itself the
  // step; it stays disabled even after a choice.
  InputDeviceSelectionViewModel selection(nullptr);
  selection.ChooseDevice(ModelingSetupEnum::KeyboardAndMouse);
  EXPECT_FALSE(selection.IsContinueEnabled());
}

// Adds a flow and a counter of finished surveys, shared by the surveys that Make creates within
// one test.
class OnboardingSurveyTest : public OnboardingDialogTest {
protected:
  std::shared_ptr<RecordingFlow> flow = std::make_shared<RecordingFlow>();
  int continued = 0;
  // The callback captures the fixture, so a survey made here must not outlive the test.
  OnboardingSurveyViewModel Make() { return OnboardingSurveyViewModel([this] { ++continued; }, flow); }
  // Looks the answer up instead of fixing a number, because the order of a list can depend on the
  // language. An answer that is not in the list gives the list's size, an index the setters
  // ignore.
  template <typename E>
  static std::int32_t IndexOf(const std::vector<E>& answers, E answer) {
    return static_cast<std::int32_t>(std::find(answers.begin(), answers.end(), answer) - answers.begin());
  }
};

// Each answer reveals the next question, and a later change to the first answer can hide the
// company question again.
TEST_F(OnboardingSurveyTest, QuestionsAppearAsAnsweredAndTheCompanyQuestionIsSkippedForPrivateUse) {
  auto survey = Make();
  // The flags are, in order, the work, company and heard-about-us questions.
  auto visible = [&] {
    return std::vector<bool>{survey.IsWork3DUsageQuestionVisible(), survey.IsCompanyScopeQuestionVisible(),
                             survey.IsHeardAboutUsQuestionVisible()};
  };
  EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(survey.Progress(), 0);
  survey.SetAppUsageIndex(IndexOf(survey.AppUsageAnswers(), SurveyAppUsageAnswers::Professional));
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));
  survey.SetWork3DIndex(IndexOf(survey.Work3DUsageAnswers(), SurveyWork3DUsageAnswers::Nobody));
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false}));  // professional: the company is asked
  survey.SetCompanyScopeIndex(IndexOf(survey.CompanyScopeAnswers(), SurveyCompanyScopeAnswers::Manufacturing));
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(survey.Progress(), 3);

  // Personal with nobody at work: the company question hides, its answer no longer counts.
  survey.SetAppUsageIndex(IndexOf(survey.AppUsageAnswers(), SurveyAppUsageAnswers::Personal));
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, true}));
  // Progress stays at 3 of 4 although only two visible questions are answered: the skipped company
  // question still fills its place, so the bar does not move back.
  EXPECT_EQ(survey.Progress(), 3);
  EXPECT_EQ(survey.MaxProgress(), 4);
  // The fourth question is still open, so continue is disabled and a click on it neither reports
  // the survey nor calls back.
  EXPECT_FALSE(survey.IsContinueEnabled());
  survey.OnContinueButtonClicked();  // not yet
  EXPECT_EQ(continued, 0);

  // Out-of-list indices are ignored; -1 clears all but the first question.
  survey.SetHeardAboutUsIndex(static_cast<std::int32_t>(survey.HeardAboutUsAnswers().size()));
  survey.SetAppUsageIndex(-1);
  // Index 3 lies just past the end of this list, as size() did for the list above, so the earlier
  // choice of personal use stands.
  survey.SetAppUsageIndex(3);
  EXPECT_EQ(survey.HeardAboutUsIndex(), -1);
  EXPECT_EQ(survey.AppUsageIndex(), IndexOf(survey.AppUsageAnswers(), SurveyAppUsageAnswers::Personal));

  survey.SetHeardAboutUsIndex(IndexOf(survey.HeardAboutUsAnswers(), SurveyHeardAboutUsAnswers::MicrosoftStore));
  EXPECT_TRUE(survey.IsContinueEnabled());
  survey.OnContinueButtonClicked();
  EXPECT_EQ(continued, 1);
  // No "student" entry here: that mark belongs to the educational answer.
  EXPECT_EQ(flow->calls, std::vector<std::string>{"survey"});
  EXPECT_EQ(flow->intent, SurveyAppUsageAnswers::Personal);
  EXPECT_EQ(flow->work, SurveyWork3DUsageAnswers::Nobody);
  // Manufacturing was chosen earlier, but an answer to a hidden question is not passed on.
  EXPECT_EQ(flow->company, std::nullopt);
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(tool->events[0].Name(), "segment_survey_step_hear_about_us_completed");
  EXPECT_EQ(TextOf(tool->events[0], "source"), "app_store");
  EXPECT_EQ(tool->events[1].Name(), "segmentation_survey_completed");
  // The event leaves the company key out altogether instead of sending an empty value.
  EXPECT_EQ(KeysOf(tool->events[1]), (std::vector<std::string>{"3d_for_work", "intent"}));
  EXPECT_EQ(TextOf(tool->events[1], "3d_for_work"), "no_3d_use_at_company");
  EXPECT_EQ(TextOf(tool->events[1], "intent"), "personal");
}

// The first survey is never submitted and only supplies the indices; the second, with its own
// flow, is the one that finishes.
TEST_F(OnboardingSurveyTest, EducationalMarksTheStudentBeforeTheEvents) {
  auto survey = Make();
  std::vector<std::string> order;
  survey.SetAppUsageIndex(IndexOf(survey.AppUsageAnswers(), SurveyAppUsageAnswers::Educational));
  survey.SetWork3DIndex(IndexOf(survey.Work3DUsageAnswers(), SurveyWork3DUsageAnswers::Me));
  survey.SetCompanyScopeIndex(IndexOf(survey.CompanyScopeAnswers(), SurveyCompanyScopeAnswers::ArtAndMedia));
  survey.SetHeardAboutUsIndex(IndexOf(survey.HeardAboutUsAnswers(), SurveyHeardAboutUsAnswers::Friend));
  flow->calls.clear();
  // Starts at a value that cannot pass the check for 0 below, so the test also fails if the mark
  // is never made.
  std::size_t eventsWhenMarked = 99;
  // Keeps the inherited recording of the survey but turns the student mark into a callback, which
  // can look at the event count at that very moment.
  struct MarkingFlow : RecordingFlow {
    std::function<void()> marked;
    void MarkAsStudentOrTeacher() override { marked(); }
  };
  auto marking = std::make_shared<MarkingFlow>();
  marking->marked = [&] { eventsWhenMarked = tool->events.size(); };
  OnboardingSurveyViewModel second([] {}, marking);
  second.SetAppUsageIndex(survey.AppUsageIndex());
  second.SetWork3DIndex(survey.Work3DIndex());
  second.SetCompanyScopeIndex(survey.CompanyScopeIndex());
  second.SetHeardAboutUsIndex(survey.HeardAboutUsIndex());
  second.OnContinueButtonClicked();
  // None of the two events had been sent when the student mark was made.
  EXPECT_EQ(eventsWhenMarked, 0u);
  EXPECT_EQ(marking->company, SurveyCompanyScopeAnswers::ArtAndMedia);
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(TextOf(tool->events[0], "source"), "colleague_friend");
  // With the company question answered, a third key appears. It carries whichever scope was
  // chosen, here art and media.
  EXPECT_EQ(KeysOf(tool->events[1]), (std::vector<std::string>{"3d_for_work", "intent", "manufacturing"}));
  EXPECT_EQ(TextOf(tool->events[1], "manufacturing"), "digital_art_media");
}

// A tag starting with "zh" brings in five sources and drops five others, so either list has 16
// entries: the five of its group and eleven more.
TEST_F(OnboardingSurveyTest, HeardAboutUsListsFollowTheLanguage) {
  using A = SurveyHeardAboutUsAnswers;
  const std::vector<A> chineseOnly{A::Baidu, A::Bilibili, A::WeChat, A::Weibo, A::Zhihu};
  const std::vector<A> nonChinese{A::LinkedIn, A::Pinterest, A::Twitter, A::G2, A::KorvaneBlog};
  for (const char* tag : {"zh-Hans", "zh-Hant", "en-US", "de-DE", ""}) {
    SCOPED_TRACE(tag);
    // Set before the survey is made, so that its answer list is built for this language.
    Foundation::ApplicationLanguages::SetPrimaryLanguageOverride(tag);
    bool chinese = std::string(tag).starts_with("zh");
    auto survey = Make();
    const auto& answers = survey.HeardAboutUsAnswers();
    EXPECT_EQ(answers.size(), 16u);
    for (auto a : chineseOnly) EXPECT_EQ(std::ranges::count(answers, a), chinese ? 1 : 0);
    for (auto a : nonChinese) EXPECT_EQ(std::ranges::count(answers, a), chinese ? 0 : 1);
    EXPECT_EQ(std::ranges::count(answers, A::AuthorizedReseller), 1);
    std::vector<std::string> texts;
    for (auto a : answers) texts.push_back(OnboardingSurveyViewModel::GetHeardAboutUsTypeString(a));
    // The order is that of the displayed texts, not of the enum values, so an answer's index can
    // differ between languages.
    EXPECT_TRUE(std::ranges::is_sorted(texts));
  }
  // The override is global and would otherwise carry over into later tests. The checks above are
  // non-fatal, so a failed one does not skip this line.
  Foundation::ApplicationLanguages::SetPrimaryLanguageOverride("");
}

TEST_F(OnboardingSurveyTest, AnalyticsValuesAndUnknownValues) {
  using A = SurveyHeardAboutUsAnswers;
  // Reads the value back from the finished event, so both the conversion and the event's own key
  // are covered.
  auto source = [](A a) {
    return TextOf(Analytics::SegmentSurveyStepHearAboutUsCompleted(std::nullopt, SurveyAnalyticsExtensions::ToTelemetryEvent(a)),
                  "source");
  };
  EXPECT_EQ(source(A::MicrosoftStore), "app_store");
  EXPECT_EQ(source(A::Friend), "colleague_friend");
  EXPECT_EQ(source(A::Google), "google_search");
  EXPECT_EQ(source(A::AuthorizedReseller), "authorized_reseller");
  EXPECT_EQ(TextKeyOf(A::MicrosoftStore), "Account.Survey.HeardAboutUs.Answers.appstore.Win");
  // An unknown value gives an empty text key, whereas the analytics conversion below throws for
  // it.
  EXPECT_EQ(TextKeyOf(static_cast<A>(40)), "");
  EXPECT_EQ(TextKeyOf(static_cast<SurveyAppUsageAnswers>(7)), "");
  // Written out as try and catch because the message is checked along with the type; FAIL is
  // reached only if nothing was thrown.
  try {
    SurveyAnalyticsExtensions::ToTelemetryEvent(static_cast<SurveyWork3DUsageAnswers>(7));
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Unknown enum value: 7");
  }
  EXPECT_THROW(SurveyAnalyticsExtensions::ToTelemetryEvent(static_cast<A>(40)), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::Onboarding
