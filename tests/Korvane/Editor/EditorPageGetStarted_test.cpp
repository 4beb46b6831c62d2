// The editor page's get-started dialog and side-menu tour in the application, offscreen: when
// they show, what their choices open, and that each counts as seen however it closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Overlay/MainToolKind.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Onboarding/PostOnboardingSelectionDialog.h"
#include "Korvane/Onboarding/PostOnboardingSelectionItem.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Texts.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/NewSideMenuTourDialog.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"

namespace Korvane::Testing {
namespace {

using Onboarding::PostOnboardingSelectionDialog;
using Preferences::AppVersion;
using Preferences::UserPreferences;
using UI::Controls::NewSideMenuTourDialog;

// The flow as the real one answers once the dialog has closed: the prompt is no longer due.
struct GetStartedFlow : FakeOnboarding {
  void CompleteGetStartedDialog() override {
    FakeOnboarding::CompleteGetStartedDialog();
    overlay.reset();
  }
};

// Drives one editor page through `page` and `vm`. StartOnALoadedDesign fills both, and Loaded and
// the tests dereference them, so it has to run first.
class EditorPageGetStartedTest : public EditorPageAppTest {
protected:
  // The tests put their own flow into the application's startup services, so it is taken out
  // before the base fixture tears the application down.
  void TearDown() override {
    App::StartupServices::Current().OnboardingFlow = nullptr;
    EditorPageAppTest::TearDown();
  }
  // Null when no dialog is open; callers compare the pointer or use dynamic_cast to tell which
  // dialog it is.
  Platform::UI::ContentDialog* Shown() const { return Platform::UI::ContentDialog::OpenDialogIn(app->MainWindow()); }
  // Having the Model editor active is not enough: the workspace may still be loading, the editor
  // activating or the navigation unfinished, so all four conditions must hold in the same pass.
  bool Loaded() const {
    return vm->ActiveEditor() == ModelCore::EditorType::Model && !vm->ProgressTracker()->IsLoadingWorkspace() &&
           !vm->IsActivatingEditor() && !page->IsNavigatingToForTesting();
  }
  // On the editor page with a new design loaded: `page` and `vm`.
  void StartOnALoadedDesign() {
    Start();
    // A fatal assertion returns only from the function it stands in, so a failed Start has to be
    // noticed here before `app` is used.
    if (HasFatalFailure()) return;
    app->RootFrame()->Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
    page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
    ASSERT_NE(page, nullptr);
    vm = page->GetEditorPageViewModel();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(); }));
  }
  // Keeps the order in which the events were recorded, and relies on each of these events carrying
  // a string "action".
  std::vector<std::string> PencilActions() const {
    std::vector<std::string> actions;
    for (const auto& e : analytics->events)
      if (e.Name() == "pencil_modal_seen") actions.push_back(std::get<std::string>(*e.Properties().Find("action")));
    return actions;
  }

  // Shows another dialog through the dialog manager, as another part of the application would.
  void ShowOther() {
    other = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("Other", "");
    // The dialog is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame until it ends, while captures would die with this temporary lambda at the end of
    // the statement.
    [](std::shared_ptr<UI::Controls::ConfirmDialog> shown) -> FireAndForget {
      co_await shown->ShowAsync(App::DialogMode::Replace);
    }(other);
  }
  void CloseOther() {
    // Does nothing when ShowOther wasn't called, so both loops can call it for every row.
    if (!other) return;
    // ShowOther returns without waiting for its dialog, so hiding waits until that dialog is
    // really the one shown.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Shown() == other.get(); }));
    other->Hide();
    other.reset();
  }

  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  std::shared_ptr<UI::Controls::ConfirmDialog> other;
};

// However the get-started dialog closes, the prompt counts as seen; a card opens what it offers,
// the visualization card with the visualization tool begun once the design is open.
TEST_F(EditorPageGetStartedTest, EveryWayOfClosingTheGetStartedDialogCountsAsSeen) {
  struct Case {
    const char* name;
    std::function<void(PostOnboardingSelectionDialog&)> close;
    std::vector<std::string> reports;
    Overlay::MainToolKind tool;
  };
  const auto escape = [](PostOnboardingSelectionDialog& dialog) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &key);
  };
  // "Not now" and Escape must report the same "Close", while being replaced and the visualization
  // card report nothing. The visualization row stands last and is the only one that ends with a
  // tool other than Default.
  const std::vector<Case> cases{
      {"the tutorial card", [](auto& d) { d._firstItem->click(); }, {"Bracket mount tutorial"},
       Overlay::MainToolKind::Default},
      {"not now", [](auto& d) { d.NotNowButton->click(); }, {"Close"}, Overlay::MainToolKind::Default},
      {"Escape", escape, {"Close"}, Overlay::MainToolKind::Default},
      {"another dialog in its place",
       [this](auto&) { ShowOther(); },
       {},
       Overlay::MainToolKind::Default},
      {"the visualization card", [](auto& d) { d._secondItem->click(); }, {}, Overlay::MainToolKind::Visualization},
  };
  StartOnALoadedDesign();
  Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new flow for each row keeps completions apart, so the wait below can ask for exactly one
    // "get started".
    auto flow = std::make_shared<GetStartedFlow>();
    flow->overlay = Onboarding::OnboardingFlowStep::GetStartedPrompt;
    App::StartupServices::Current().OnboardingFlow = flow;
    // Without this the reports would add up over the rows: the second would read "Bracket mount
    // tutorial", "Close" instead of "Close".
    analytics->ClearEvents();
    page->DoNextOnboardingStep();
    PostOnboardingSelectionDialog* dialog = nullptr;
    ASSERT_TRUE(ProcessEventsUntil([&] { return (dialog = dynamic_cast<PostOnboardingSelectionDialog*>(Shown())); }));
    EXPECT_EQ(dialog->TitleBlock->text(), Platform::UI::Tr("Onboarding.PostOnboardingSelectionModal.title"));
    c.close(*dialog);
    ASSERT_TRUE(ProcessEventsUntil([&] { return flow->completed == std::vector<std::string>{"get started"}; }));
    // Closed only after the completion was seen, so the replacement row proves that the prompt
    // counts while the other dialog is still up.
    CloseOther();
    // A card may load another design, so the tool handler is fetched again on each pass, and a
    // null one only means waiting longer.
    ASSERT_TRUE(ProcessEventsUntil([&] {
      auto tools = vm->ToolHandler();
      return Shown() == nullptr && Loaded() && tools && tools->MainToolKind() == c.tool;
    }));
    EXPECT_EQ(PencilActions(), c.reports);
    EXPECT_EQ(app->RootFrame()->CurrentSourcePageType(), App::kEditorPage);
  }
}

// The tour is offered once onboarding is done, while it was not seen, with the side menu on, to
// a device first opened with a version before the tour's first one, and never over another dialog.
TEST_F(EditorPageGetStartedTest, TheSideMenuTourIsOfferedByItsRule) {
  EXPECT_EQ(NewSideMenuTourDialog::FirstVersion, AppVersion(0, 1, 0, 0));
  struct Case {
    const char* name;
    std::optional<AppVersion> firstOpened;
    bool onboardingDone;
    std::optional<bool> seen;  // none: as the row before left it
    bool sideMenu;
    bool otherDialog;
    bool shows;
  };
  const AppVersion before(0, 0, 9, 9);
  const AppVersion first = NewSideMenuTourDialog::FirstVersion;
  // Each refused row differs from the first in a single condition, so a failure points at the rule
  // that broke. The second row needs the first to have run just before it, as it takes over the
  // seen flag the shown tour left.
  const std::vector<Case> cases{
      {"first opened before the first version", before, true, false, true, false, true},
      {"the next visit: seen", before, true, std::nullopt, true, false, false},
      {"first opened at the first version", first, true, false, true, false, false},
      {"a later revision of the first version", AppVersion(0, 1, 0, 7), true, false, true, false, false},
      {"a later version", AppVersion(0, 2, 0, 0), true, false, true, false, false},
      {"no first version stored", std::nullopt, true, false, true, false, false},
      {"onboarding not done", before, false, false, true, false, false},
      {"the classic side menu", before, true, false, false, false, false},
      {"another dialog open", before, true, false, true, true, false},
  };
  StartOnALoadedDesign();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto flow = std::make_shared<FakeOnboarding>();
    if (!c.onboardingDone) flow->dashboard = Onboarding::OnboardingFlowStep::SignUpPrompt;
    App::StartupServices::Current().OnboardingFlow = flow;
    Preferences::AppVersionHandler::Instance()->SetFirstOpenedVersion(c.firstOpened);
    if (c.seen) UserPreferences::SetHasSeenNewUITour(*c.seen);
    // Read after the row's own value is set, and before the offer can change it.
    const bool seenBefore = UserPreferences::HasSeenNewUITour();
    UserPreferences::SetNewSideMenuEnabled(c.sideMenu);
    // The other dialog has to be up before the tour is offered, or the row would not test that
    // rule.
    if (c.otherDialog) {
      ShowOther();
      ASSERT_TRUE(ProcessEventsUntil([&] { return Shown() == other.get(); }));
    }
    auto offered = page->OpenNewUITourDialogIfNeeded();
    // A refused offer has no dialog to wait for, so those rows wait for the call itself to finish.
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return c.shows ? dynamic_cast<NewSideMenuTourDialog*>(Shown()) != nullptr : offered.IsCompleted();
    }));
    auto* tour = dynamic_cast<NewSideMenuTourDialog*>(Shown());
    EXPECT_EQ(tour != nullptr, c.shows);
    // Checked while the tour is still open: showing it is enough to set the flag. The first row
    // goes from false to true, the second stays true without a tour, and a refusal such as
    // "onboarding not done" must leave it false.
    EXPECT_EQ(UserPreferences::HasSeenNewUITour(), c.shows || seenBefore);
    if (tour) tour->CancelButton->click();
    CloseOther();
    ASSERT_TRUE(ProcessEventsUntil([&] { return offered.IsCompleted() && Shown() == nullptr; }));
  }
  UserPreferences::SetNewSideMenuEnabled(true);
}

}  // namespace
}  // namespace Korvane::Testing
