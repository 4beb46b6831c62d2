// The dashboard offscreen, in the application as it starts with a signed-in user, over 100, 1,000
// and 10,000 designs made through the storage stand-in (setup not timed):
// - one design modified while Designs shows the root: from the storage's announcement to the
//   repainted grid, with the changes each card list raised; beside a QListWidget that moves one
//   item to the top and repaints;
// - a cold open of Designs, from Navigate to the grid's first paint, beside a QListWidget filled
//   with as many text items and painted in a window of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Dashboard/DesignsTab.h"
#include "Korvane/Dashboard/RecentsTab.h"
#include "Korvane/Shell/App.h"
#include "Korvane/WelcomePage.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/Window.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/TemporaryHome.h"

namespace {

using namespace Korvane;
using Dashboard::DashboardPage;
using Dashboard::DashboardTab;
using Workspace::WorkspaceStorage;
using Testing::FlushDeferredDeletes;
using Testing::ProcessEventsUntil;
using Testing::RunEventsFor;

// The signed-in user and the owner given for the created designs are the same name, and the
// session checks that the workspace lists as many designs as were made.
constexpr const char* kUser = "bench-user";
constexpr const char* kBlankPage = "BenchBlankPage";
constexpr int kWindowWidth = 1300;
constexpr int kWindowHeight = 860;

// Shown between cold opens, so that each timed Navigate starts from a page other than the
// dashboard.
class BlankPage : public Platform::UI::Page {};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget* widget) : _widget(widget) { widget->installEventFilter(this); }
  // The widget may die first, as when the cold-open baseline deletes its list while the counter is
  // still in scope; the QPointer is then null and there is no filter to remove.
  ~PaintCounter() override {
    if (_widget) _widget->removeEventFilter(this);
  }
  int paints = 0;

protected:
  // A paint is counted as it reaches the widget, before the widget handles it. Returning false
  // passes every event on, so the widget still paints.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }

private:
  QPointer<QWidget> _widget;
};

// The changes one card list raised.
struct ChangeCounts {
  int inserted = 0, removed = 0, reset = 0, other = 0;
  // A running sum that is never set back: one removal and one insertion add 2. Callers compare it
  // with an earlier copy to see that something changed.
  int Total() const { return inserted + removed + reset + other; }
  void Add(const UI::Controls::VectorChangedEventArgs& args) {
    switch (args.GetCollectionChange()) {
      case UI::Controls::CollectionChange::ItemInserted: ++inserted; break;
      case UI::Controls::CollectionChange::ItemRemoved: ++removed; break;
      case UI::Controls::CollectionChange::Reset: ++reset; break;
      default: ++other; break;
    }
  }
};

// The application started signed in over `designs` designs, its window shown on Designs.
class Session {
public:
  // The order matters: state left in the process is cleared first, then the page types and the
  // storage service are put in place before the app launches and can ask for them. A step that
  // fails aborts the program, so no benchmark runs over a half-built session.
  explicit Session(int designs) : _home("korvane-bench-dashboard") {
    Shell::App::ResetProcessStateForTesting();
    ResetStorage();
    Platform::UI::Frame::RegisterPageType(App::kWelcomePage, [] { return new WelcomePage(); });
    Platform::UI::Frame::RegisterPageType(kBlankPage, [] { return new BlankPage(); });
    DashboardPage::RegisterPageTypes();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
    app = std::make_unique<Shell::App>();
    auto launched = app->OnLaunched({Shell::ApplicationExecutionState::NotRunning, false, std::string("-localLoginUser ") + kUser});
    // The launch finishes through the event loop, so events are run here until both the launch and
    // the workspace storage are ready; the designs are made only after that.
    if (!ProcessEventsUntil([&] { return launched.IsCompleted() && WorkspaceStorage::IsInitialized(); })) std::abort();
    ids = ModelCore::MTProjectStorage_TestBackdoor::CreateProjectsForTesting(static_cast<std::size_t>(designs), kUser, "Design ");
    if (ids.size() != static_cast<std::size_t>(designs)) std::abort();
    // The designs were made directly in the project storage, below WorkspaceStorage, so it is
    // reloaded and its count checked before the dashboard is shown.
    WorkspaceStorage::ReloadWorkspaces();
    if (WorkspaceStorage::AllProjects().size() != ids.size()) std::abort();
    app->MainWindow()->resize(kWindowWidth, kWindowHeight);
    app->MainWindow()->show();
    ShowDesigns();
    RunEventsFor(1200);  // the start-up's throttled refreshes are over
  }
  // The app is destroyed in the body, not left to the members' own destruction: _home is declared
  // last and so would go first, taking the home away under a running app. Deferred deletes run
  // before the page types and the storage are reset.
  ~Session() {
    app.reset();
    FlushDeferredDeletes();
    for (const char* page : {App::kWelcomePage, App::kDashboardPage, kBlankPage, Dashboard::RecentsTab::kPageType,
                             Dashboard::DesignsTab::kPageType})
      Platform::UI::Frame::UnregisterPageType(page);
    DashboardPage::ResetRememberedStateForTesting();
    ResetStorage();
    Shell::App::ResetProcessStateForTesting();
  }

  static void ResetStorage() {
    WorkspaceStorage::ResetForTesting();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
  }

  // Fetches the page again after each navigation, because the pointer from an earlier visit need
  // not be the page now shown. Grid() relies on this having succeeded.
  void ShowDesigns() {
    app->RootFrame()->Navigate(App::kDashboardPage, DashboardTab::Designs);
    page = qobject_cast<DashboardPage*>(app->RootFrame()->Content());
    if (!page || !page->ShownDesignsTab()) std::abort();
  }
  Dashboard::DesignsGrid* Grid() const { return page->ShownDesignsTab()->GridView; }

  std::unique_ptr<Shell::App> app;
  DashboardPage* page = nullptr;
  std::vector<ModelCore::MTProjectID> ids;

private:
  Testing::TemporaryHome _home;
};

// One session at a time, kept while the benchmarks ask for the same number of designs.
std::unique_ptr<Session> g_session;
// -1 matches no benchmark argument, so the first request builds a session.
int g_sessionDesigns = -1;

// The old session is reset before the new one is built. Assigning alone would construct the new
// one first, and the old destructor would then wipe the process-wide state the new one had just
// set up. In the order registered, the cold open at 10,000 reuses the session left by the last
// modification run.
Session& SessionWith(int designs) {
  if (g_sessionDesigns != designs) {
    g_session.reset();
    g_session = std::make_unique<Session>(designs);
    g_sessionDesigns = designs;
  }
  return *g_session;
}

void BM_OneDesignModified(benchmark::State& state) {
  const int designs = static_cast<int>(state.range(0));
  auto& session = SessionWith(designs);
  session.ShowDesigns();
  RunEventsFor(1100);
  auto& vm = session.page->ViewModel();
  // The counter and both tallies are declared before the subscriptions whose handlers write to
  // them, so they outlive the subscription handles when the function ends.
  PaintCounter painted(session.Grid()->viewport());
  ChangeCounts designsList, recentsList;
  auto watchDesigns = vm.DesignsTabVM().FoldersAndProjects()->VectorChanged.Subscribe(
      [&](auto&, const UI::Controls::VectorChangedEventArgs& args) {
        designsList.Add(args);
        painted.paints = 0;  // the paint that counts comes after the change
      });
  auto watchRecents = vm.RecentsTabVM().RecentProjects().VectorChanged.Subscribe(
      [&](auto&, const UI::Controls::VectorChangedEventArgs& args) { recentsList.Add(args); });
  auto storage = ModelCore::MTProjectStorage::Instance();
  std::size_t next = 0;  // the oldest design not yet touched: it moves from the end to the top
  int rounds = 0;
  bool orderKept = true;
  for (auto _ : state) {
    state.PauseTiming();
    RunEventsFor(vm.DesignsTabVM().kRefreshPeriodMs + 50);  // out of the throttle's period
    // The tally runs over all rounds, so a copy marks where this one starts: with a total of 4
    // here, the wait below needs at least 5.
    const ChangeCounts before = designsList;
    const auto id = session.ids[next++ % session.ids.size()];
    storage->UpdateChangedProject(id);  // the durable write; its announcement is posted to the UI thread
    state.ResumeTiming();
    // The announcement is handled while this runs events, so its work falls in the timed part.
    // Each list change sets the paint count to zero, so the wait ends on a paint that follows the
    // latest change.
    ProcessEventsUntil([&] { return designsList.Total() > before.Total() && painted.paints > 0; }, 10000);
    state.PauseTiming();
    // Checked untimed. The count guards GetAt(0) against an empty list, and one wrong round keeps
    // orderKept false to the end. The cast is unchecked: the first entry must be a project, not a
    // folder.
    orderKept = orderKept && vm.DesignsTabVM().FoldersAndProjects()->Count() != 0 &&
                std::static_pointer_cast<Dashboard::DashboardItemProjectViewModel>(vm.DesignsTabVM().FoldersAndProjects()->GetAt(0))->ProjectID() == id;
    ++rounds;
    state.ResumeTiming();
  }
  if (!orderKept) state.SkipWithError("the modified design did not come first");
  state.counters["designs"] = designs;
  // An average over the rounds: 30 changes in 15 rounds give 2. The resets below are a plain total
  // instead.
  state.counters["designs_list_changes_per_modification"] = rounds ? double(designsList.Total()) / rounds : 0;
  state.counters["designs_list_resets"] = designsList.reset;
  state.counters["recents_list_changes_per_modification"] = rounds ? double(recentsList.Total()) / rounds : 0;
  state.SetLabel("baseline=BM_QListWidgetMoveOneToTop/" + std::to_string(designs));
}
// A fixed count keeps the library from choosing its own number of iterations, each of which also
// waits out a refresh period untimed.
BENCHMARK(BM_OneDesignModified)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(15)->Unit(benchmark::kMillisecond);

// A window of the main window's size, shown once, that the baselines' lists appear in.
QWidget& BaselineWindow() {
  // Held by a pointer and never deleted, so no widget destructor runs at static destruction, after
  // main's QApplication has gone.
  static QWidget* window = [] {
    auto* w = new QWidget;
    new QVBoxLayout(w);
    w->layout()->setContentsMargins(0, 0, 0, 0);
    w->resize(kWindowWidth, kWindowHeight);
    w->show();
    FlushDeferredDeletes();
    return w;
  }();
  return *window;
}

// The list has no parent yet: the caller owns it until a layout puts it into a window.
QListWidget* MakeFilledList(int items) {
  auto* list = new QListWidget;
  for (int i = 0; i < items; ++i) list->addItem(QStringLiteral("Design ") + QString::number(i));
  return list;
}

void BM_QListWidgetMoveOneToTop(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  auto& window = BaselineWindow();
  std::unique_ptr<QListWidget> list(MakeFilledList(items));
  // The window becomes the list's parent, yet the unique_ptr still deletes it; the list then takes
  // itself out of the window, which outlives it.
  window.layout()->addWidget(list.get());
  ProcessEventsUntil([&] { return list->viewport()->isVisible(); });
  FlushDeferredDeletes();
  PaintCounter painted(list->viewport());
  for (auto _ : state) {
    painted.paints = 0;
    // takeItem hands over the item and insertItem gives it back to the list. With 100 items, row
    // 99 is taken, leaving 99, and goes in at row 0.
    list->insertItem(0, list->takeItem(list->count() - 1));
    ProcessEventsUntil([&] { return painted.paints > 0; }, 10000);
  }
}
BENCHMARK(BM_QListWidgetMoveOneToTop)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_DesignsColdOpen(benchmark::State& state) {
  const int designs = static_cast<int>(state.range(0));
  auto& session = SessionWith(designs);
  for (auto _ : state) {
    state.PauseTiming();
    session.app->RootFrame()->Navigate(kBlankPage);
    // Deletes still pending from the page just left run here, so their cost stays out of the timed
    // open.
    FlushDeferredDeletes();
    state.ResumeTiming();
    session.ShowDesigns();
    // The grid can be reached only after ShowDesigns, so the counter is attached then and sees the
    // paints from that point on.
    PaintCounter painted(session.Grid()->viewport());
    ProcessEventsUntil([&] { return painted.paints > 0; }, 10000);
    state.PauseTiming();
    // A first paint does not show that the grid is complete, so the model's row count is compared
    // with the number of designs.
    if (session.Grid()->model()->rowCount() != designs) state.SkipWithError("not every design was shown");
    state.ResumeTiming();
  }
  state.counters["designs"] = designs;
  state.SetLabel("baseline=BM_QListWidgetColdOpen/" + std::to_string(designs));
}
BENCHMARK(BM_DesignsColdOpen)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_QListWidgetColdOpen(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  auto& window = BaselineWindow();
  for (auto _ : state) {
    // Filling the list is part of the timed work here, as building the page is in the cold open;
    // only its removal is paused.
    auto* list = MakeFilledList(items);
    window.layout()->addWidget(list);
    PaintCounter painted(list->viewport());
    ProcessEventsUntil([&] { return painted.paints > 0; }, 10000);
    state.PauseTiming();
    delete list;
    FlushDeferredDeletes();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QListWidgetColdOpen)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform is forced to offscreen, while the next two settings keep a value already in the
  // environment. All are set before QApplication, which picks its platform plugin when
  // constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 0);
  QApplication application(argc, argv);
  // Qt has already taken its own arguments out of argv, and this takes the benchmark ones;
  // whatever is left is reported and ends the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The session holds widgets in a global, which would otherwise be destroyed after main returns
  // and the QApplication is gone.
  g_session.reset();
  benchmark::Shutdown();
  return 0;
}
