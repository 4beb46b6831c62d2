/*
 * Drives a SharingViewModel through fakes of the sync engine, sync controller, editor, launcher
 * and app, and checks what it shows, raises and calls. The fixture loads the strings and makes a
 * signed-in user's design; a test then calls Make and pushes state in through Report, Status and
 * raised data events. Payload requests go the other way: Request raises one on the sync fake, the
 * view model calls the editor fake, and the answer comes back through the dispatcher, so
 * RunUntilIdle must run before a posted result is checked. Clock and temporary folder are the
 * fixture's own, which keeps times and folder names predictable.
 */
#include "AppLogic/Sharing/SharingViewModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppLogic/Sync/MTSyncStub.h"
#include "ModelCore/Localization.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FakeSyncController.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Sharing {
namespace {

namespace fs = std::filesystem;
using ModelCore::Localization;
using ModelCore::MTProjectID;
using ModelCore::WebExportPayloadError;
using Kind = Sync::GlobalSyncState::Kind;

// Expected texts come from the table loaded in SetUp, so a test pins down which key is used and
// not the wording.
std::string Text(const char* key) { return Localization::LocalizedString(key); }

DateTimeOffset At(std::int64_t ms) { return DateTimeOffset::FromUnixMilliseconds(ms); }

// Writes down what the view model asks of the engine.
class RecordingSync : public Sync::MTSyncStub {
public:
  // One list for all the overrides, so a test can compare the order of calls across different
  // methods as well as their arguments.
  std::vector<std::string> calls;
  void InitiateWebExportForProject(const MTProjectID& id) override { calls.push_back("publish " + id.Value); }
  void UnpublishViewLinkForProject(const MTProjectID& id) override { calls.push_back("unpublish " + id.Value); }
  void TryRemoveFailedShareForProject(const MTProjectID& id) override { calls.push_back("drop failed " + id.Value); }
  void SetViewLinkSharedStateToAnyoneWithLink(const MTProjectID& id) override { calls.push_back("link " + id.Value); }
  // The password follows one separating space and is not trimmed, so a leading space typed by the
  // user shows up as a double space in the record.
  void SetViewLinkSharedStateToWithPassword(const MTProjectID& id, const std::string& password) override {
    calls.push_back("password " + id.Value + " " + password);
  }
  void SetViewLinkDrawingsDisplay(const MTProjectID& id, bool shown) override {
    calls.push_back(std::string("drawings ") + (shown ? "on " : "off ") + id.Value);
  }
  // A flag leaves a word only when it is true: snapshot without release gives "permissions <id>
  // snapshot", and neither gives just "permissions <id>".
  void SetProjectAccessChangePermissions(const MTProjectID& id, bool snapshot, bool release) override {
    calls.push_back("permissions " + id.Value + (snapshot ? " snapshot" : "") + (release ? " release" : ""));
  }
  void RequestSharingStatus(const MTProjectID& id) override { calls.push_back("status " + id.Value); }
};

// Answers the web exports after the call has returned, as the component does; a test sets what.
class WebExportingEditor : public Testing::FakeEditorController {
public:
  // Takes the model exports as well as the drawings, in call order, so the order between the two
  // kinds can be checked.
  std::vector<std::string> drawingCalls;
  WebExportPayloadError modelError = WebExportPayloadError::None;
  // Persistent ids whose export ends with an empty path and no file, which is how this fake
  // reports a failed drawing.
  std::set<std::string> drawingsWithoutFile;
  // When false, the completion is parked in heldModel, no file is written and modelError is not
  // used; the test supplies path and error itself.
  bool answerModel = true;
  // Holds one completion only. A second held export overwrites it, so a test with overlapping
  // requests has to move it out in between.
  ModelCore::IMTEditorController::ExportForWebCompletedDelegate heldModel;
  // Each entry pairs the path decided at call time with its callback, so a test can finish the
  // drawings in whatever order it likes.
  std::vector<std::pair<std::string, PaperspaceExportEndedDelegate>> heldDrawings;
  bool holdDrawings = false;

  void ExportModelForWeb(fs::path directory, ModelCore::MTExportOptions options,
                         ExportForWebCompletedDelegate completed) override {
    drawingCalls.push_back("model " + options.FileName + (options.IncludeMeshBodies ? " meshes" : "") +
                           (options.IncludeVisualizationMaterials ? " materials" : ""));
    const fs::path file = directory / (options.FileName + ".glb");
    if (!answerModel) {
      heldModel = std::move(completed);
      return;
    }
    // The file is written before the answer is posted, so it exists by the time the completion
    // runs.
    if (modelError == WebExportPayloadError::None) std::ofstream(file) << "glTF";
    // The error is copied into the posted work, so changing modelError after the call does not
    // alter an answer already on its way.
    Dispatcher::Current()->Post([completed, file, error = modelError] {
      completed(error == WebExportPayloadError::None ? file.string() : std::string(), error);
    });
  }
  void ExportDrawingForWeb(const ModelCore::MTDrawingID& drawing, fs::path directory,
                           PaperspaceExportEndedDelegate ended) override {
    drawingCalls.push_back("drawing " + drawing.PersistentValue);
    const fs::path file = directory / (drawing.PersistentValue + ".svg");
    const bool fails = drawingsWithoutFile.contains(drawing.PersistentValue);
    if (!fails) std::ofstream(file) << "<svg/>";
    if (holdDrawings) {
      heldDrawings.emplace_back(fails ? std::string() : file.string(), std::move(ended));
      return;
    }
    Dispatcher::Current()->Post([ended, path = fails ? std::string() : file.string()] { ended(path); });
  }
};

// Keeps only the complexity triggers; the other overrides are empty because the interface requires
// them.
class StatisticsApp : public ModelCore::IKorvaAppInterface {
public:
  std::vector<ModelCore::WorkspaceComplexityTrigger> sent;
  void SetTheme(bool, std::function<void()>) override {}
  void NewInputTypeDetected(ModelCore::InputType) override {}
  void SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger trigger) override { sent.push_back(trigger); }
  void SetOrientationCubeOffset(double, double) override {}
};

// Look at calls before error: an unanswered request also has error None and no payload, and only
// calls == 0 tells it from a success. More than 1 would mean the request was answered twice.
struct Answer {
  std::optional<ModelCore::MTWebExportPayload> payload;
  WebExportPayloadError error = WebExportPayloadError::None;
  int calls = 0;
};

class SharingViewModelTest : public Workspace::Testing::WorkspaceTest {
protected:
  void SetUp() override {
    // The base is set up first because the later steps build on it; TearDown undoes things in the
    // opposite direction and ends with the base.
    WorkspaceTest::SetUp();
    // Must be set before the strings are loaded below. The final 1 replaces a value already in the
    // environment.
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    Localization::Reset();
    Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    // The current launcher is global, so TearDown sets it back to null to keep this fake from
    // reaching the next test.
    Platform::AppModel::Launcher::SetCurrent(launcher);
    // "Bracket" is the title the payload test expects back from the storage index.
    design = MakeDesign("ann", "Bracket", 1000);
    Init();
    SignIn("ann");
  }
  void TearDown() override {
    // The view model goes first, while the launcher, the strings and the base fixture are still in
    // place. It can be null here, since one test disposes and resets it itself.
    if (vm) vm->Dispose();
    vm.reset();
    Platform::AppModel::Launcher::SetCurrent(nullptr);
    Localization::Reset();
    unsetenv("KORVANE_ASSETS");
    WorkspaceTest::TearDown();
  }
  // Uses the value of design at the time of the call, so a test that wants another design assigns
  // it first. The default "r1" is the remote id expected in the analytics event. The new view
  // model replaces the one in vm.
  std::shared_ptr<SharingViewModel> Make(std::optional<std::string> remote = std::string("r1")) {
    vm = std::make_shared<SharingViewModel>(app, sync, controller, editor, design, remote);
    // Reads the member on each call, so assigning to now moves the view model's clock without
    // making a new one.
    vm->SetNowForTesting([this] { return now; });
    vm->SetTemporaryFolderForTesting(Home() / "temp");
    // Subscribed after construction, so changes raised by the constructor are not in the list. The
    // list is not cleared between calls to Make.
    changes = vm->PropertyChanged.Subscribe([this](const std::string& name) { changed.push_back(name); });
    return vm;
  }
  // Stores the state before raising it, so a listener that reads the controller finds the same
  // state as the event carries.
  void Report(Sync::GlobalSyncState state) {
    controller->globalState = state;
    controller->GlobalSyncStateChanged.Raise(state);
  }
  // Raises for the fixture's design only; a test of another design's status raises the event
  // itself. Leaving out both arguments' values gives the event with neither status.
  void Status(std::optional<ModelCore::MTWebExportUIPublishStatus> publish,
              std::optional<ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus> update = std::nullopt) {
    sync->WebExportStatusChanged.Raise(design, publish, update);
  }
  static ModelCore::MTWebExportUIPublishStatus Publishing(ModelCore::WebExportUIPublishState state, bool blocking = false,
                                                          WebExportPayloadError error = WebExportPayloadError::None) {
    return {state, blocking, std::nullopt, error};
  }
  static ModelCore::MTWebExportData Shared(ModelCore::WebExportUISharedState state, bool drawings = false) {
    // The publish time lies before the fixture's now, and the footer test uses the same number to
    // build its expected text.
    return {state, "link-1", "http://127.0.0.1:1/v/link-1", At(1'700'000'000'000), drawings, "<iframe>"};
  }
  Answer Request(const MTProjectID& id) {
    Answer answer;
    sync->WebExportPayloadRequested.Raise(id, [&answer](std::optional<ModelCore::MTWebExportPayload> p, WebExportPayloadError e) {
      // The braces are evaluated before the assignment, so calls + 1 counts on from the previous
      // answer: 0 becomes 1, and a second answer would give 2.
      answer = {std::move(p), e, answer.calls + 1};
    });
    return answer;
  }
  // Needs the export folder to exist, as directory_iterator throws otherwise.
  std::vector<std::string> Folders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Home() / "temp" / SharingViewModel::kExportFolderName))
      names.push_back(entry.path().filename());
    // Directory order is unspecified, hence the sort. It compares text, so "10" would come before
    // "2"; the tests stay in single digits.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The order of ids is the order the payload must keep, and each title is "Sheet " plus the id.
  void ListDrawings(const std::vector<std::string>& ids) {
    std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items;
    for (const auto& id : ids)
      items.push_back(std::make_shared<ModelCore::MTDrawingItem>(ModelCore::MTDrawingID{0, id}, "Sheet " + id, "", ""));
    editor->ModelEditor->DesignDrawings()->SetDrawings(std::move(items));
  }

  // Make, Status and most requests read this when called, so reassigning it redirects them from
  // then on.
  MTProjectID design;
  std::shared_ptr<StatisticsApp> app = std::make_shared<StatisticsApp>();
  std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
  std::shared_ptr<Testing::FakeSyncController> controller = std::make_shared<Testing::FakeSyncController>(true);
  std::shared_ptr<WebExportingEditor> editor = std::make_shared<WebExportingEditor>();
  std::shared_ptr<SharingViewModel> vm;
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  DateTimeOffset now = At(1'800'000'000'000);
  Subscription changes;
  std::vector<std::string> changed;
};

// What the popover shows follows the global state and whether the design is published; the
// info button does what the state says.
TEST_F(SharingViewModelTest, EachSyncStateShowsItsInfoAndButton) {
  struct Row {
    const char* name;
    std::optional<Kind> kind;
    bool published;
    std::string title;
    bool button;
    bool badge;
    // Compared with the word worked out from what was counted after the button was pressed.
    std::string action;  // what the info button did
  };
  const std::vector<Row> rows{
      {"no state yet", std::nullopt, false, Text("Overlay.Share.CreateLink.title"), true, true, "dialog"},
      {"disabled", Kind::Disabled, false, Text("Overlay.Share.CreateLink.title"), true, true, "dialog"},
      {"idle, not published", Kind::Idle, false, Text("Overlay.Share.CreateLink.title"), true, true, "publish"},
      {"syncing, not published", Kind::Syncing, false, Text("Overlay.Share.CreateLink.title"), true, true, "publish"},
      {"fetching, published", Kind::Fetching, true, "", false, false, "nothing"},
      {"unreachable", Kind::ServiceUnreachable, false, Text("Overlay.Share.Offline.title"), false, false, "nothing"},
      {"gone", Kind::ServiceGone, false, Text("Overlay.Share.UpdateApp.message"), true, false, "update"},
      {"requiring an update", Kind::ServiceRequiringAppUpdate, true, Text("Overlay.Share.UpdateApp.message"), true, false,
       "update"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    controller->globalState = Sync::GlobalSyncState::Of(row.kind.value_or(Kind::Disabled));
    Make();
    if (!row.kind) Report(Sync::GlobalSyncState::Of(Kind::Disabled));
    // Data comes before the reported state, so the state under test is the last event and meets a
    // design already known as published.
    if (row.published) sync->WebExportDataChanged.Raise(design, Shared(ModelCore::WebExportUISharedState::WithLink));
    if (row.kind) Report(Sync::GlobalSyncState::Of(*row.kind));
    EXPECT_EQ(vm->InfoTitle(), row.title);
    // An empty title stands for no info at all, as in the row of a published design that is
    // fetching.
    EXPECT_EQ(vm->IsInInfoState(), !row.title.empty());
    EXPECT_EQ(vm->ShouldShowInfoButton(), row.button);
    EXPECT_EQ(vm->ShouldDisplayEarlyAccessBadge(), row.badge);
    int dialogs = 0, publishes = 0, updates = 0;
    // A true argument adds 100, so only a single event carrying false gives exactly 1 and reads as
    // "dialog"; one carrying true does not pass for it.
    auto d = vm->DialogRequested.Subscribe([&](bool which) { dialogs += which ? 100 : 1; });
    auto p = vm->WebExportPublishRequested.Subscribe([&] { ++publishes; });
    // Analytics events pile up over the rows, so only the difference counts: the second update row
    // starts with 1 recorded, ends with 2, and yields 1.
    const auto before = analytics->Count("update_app_button_clicked");
    vm->HandleInfoButtonAction();
    dispatcher->RunUntilIdle();
    updates = analytics->Count("update_app_button_clicked") - before;
    const std::string did = dialogs == 1 ? "dialog" : publishes == 1 ? "publish" : updates == 1 ? "update" : "nothing";
    // An update must also launch exactly one thing, in addition to the analytics event.
    if (row.action == "update") {
      EXPECT_EQ(launcher->launched.size(), 1u);
    }
    // The launcher is shared by the rows; without this the second update row would find two
    // launches instead of one.
    launcher->launched.clear();
    EXPECT_EQ(did, row.action);
    // Ends this row's view model before the next Make, because all rows use the same sync,
    // controller and editor fakes.
    vm->Dispose();
  }
}

// Publishing grants snapshots (not release) and starts the export; the other actions pass the
// design and, for a password, the password as typed.
TEST_F(SharingViewModelTest, ActionsReachTheEngineForThisDesign) {
  Make();
  EXPECT_EQ(sync->calls, std::vector<std::string>{"status " + design.Value}) << "the status is asked at once";
  // Drops the status request made during construction, so the comparison below starts with
  // Publish.
  sync->calls.clear();
  int published = 0, unpublished = 0;
  auto p = vm->WebExportPublishRequested.Subscribe([&] { ++published; });
  auto u = vm->WebExportUnpublishRequested.Subscribe([&] { ++unpublished; });
  vm->Publish();
  vm->Unpublish();
  vm->SetViewLinkSharedStateToAnyoneWithLink();
  vm->SetViewLinkSharedStateToWithPassword(" pass word ");
  vm->SetDrawingsDisplay(true);
  vm->RequestSharingStatus();
  vm->TryRemoveFailedShare();
  const std::string& id = design.Value;
  // Publish accounts for the first two entries, and the permissions must come before the export
  // starts. The two spaces after "password <id>" are the separator and the password's own leading
  // space, which shows that nothing was trimmed.
  EXPECT_EQ(sync->calls, (std::vector<std::string>{"permissions " + id + " snapshot", "publish " + id, "unpublish " + id,
                                                   "link " + id, "password " + id + "  pass word ", "drawings on " + id,
                                                   "status " + id, "drop failed " + id}));
  EXPECT_EQ(published, 1);
  EXPECT_EQ(unpublished, 1);
  ASSERT_EQ(analytics->Count("web_export_started"), 1);
  EXPECT_EQ(Analytics::Testing::TextOf(analytics->events.back(), "remote_project_id"), "r1");
}

// Status events: progress flags, the failure texts by error and kind, the events raised; a
// status for another design or without either status.
TEST_F(SharingViewModelTest, StatusEventsSetProgressAndFailureTexts) {
  using PublishState = ModelCore::WebExportUIPublishState;
  using UpdateState = ModelCore::ViewLinkUIUpdateState;
  using UpdateKind = ModelCore::ViewLinkUIUpdateKind;
  controller->globalState = Sync::GlobalSyncState::Of(Kind::Idle);
  Make();
  int failures = 0;
  auto f = vm->SharingActionFailed.Subscribe([&] { ++failures; });

  Status(Publishing(PublishState::Uploading));
  EXPECT_TRUE(vm->IsPublishingInProgress());
  EXPECT_TRUE(vm->IsSharingInProgress());
  EXPECT_TRUE(vm->ShouldShowInfoProgress());
  EXPECT_EQ(vm->PublishedFooterText(), Text("Overlay.Share.CreateLink.finishingUp"));
  // Only presence is checked, because a name may be raised more than once.
  for (const char* name : {"IsPublishingInProgress", "IsSharingInProgress", "ShouldShowInfoProgress"})
    EXPECT_NE(std::find(changed.begin(), changed.end(), name), changed.end()) << name;

  struct Row {
    const char* name;
    WebExportPayloadError error;
    std::string text;
  };
  // Several errors share a text: creating the export, uploading a part and prefetching give the
  // upload error, while creating the upload and exporting a drawing give the general one.
  const std::vector<Row> errors{
      {"empty design", WebExportPayloadError::ProjectEmptyUserError, Text("Overlay.ShareAlert.EmptyDesign.message")},
      {"no bodies", WebExportPayloadError::NoBodiesUserError, Text("Overlay.ShareAlert.NoBodies.message")},
      {"create export", WebExportPayloadError::CreateExportError, Text("Overlay.ShareAlert.UploadError.message")},
      {"out of memory", WebExportPayloadError::OutOfMemoryExportError, Text("Overlay.ShareAlert.OutOfMemory.message")},
      {"some bodies", WebExportPayloadError::SomeBodiesExportError, Text("Overlay.ShareAlert.InvalidBodies.message")},
      {"create upload", WebExportPayloadError::CreateUploadError, Text("Overlay.ShareAlert.GeneralError.message")},
      {"part upload", WebExportPayloadError::PartUploadError, Text("Overlay.ShareAlert.UploadError.message")},
      {"prefetch", WebExportPayloadError::PrefetchUploadError, Text("Overlay.ShareAlert.UploadError.message")},
      {"drawing", WebExportPayloadError::DrawingExportError, Text("Overlay.ShareAlert.GeneralError.message")},
  };
  for (const auto& row : errors) {
    SCOPED_TRACE(row.name);
    // The counter runs on through the whole test, so each row asks for exactly one more than it
    // found.
    const int before = failures;
    Status(Publishing(PublishState::Failed, false, row.error));
    EXPECT_EQ(vm->PublishFailureText(), row.text);
    EXPECT_TRUE(vm->ShouldShowPublishFailureText()) << "not published: the not-shared info shows it";
    EXPECT_FALSE(vm->IsPublishingInProgress());
    EXPECT_EQ(failures, before + 1);
  }
  Status(Publishing(PublishState::Canceled));
  // Canceled arrives with error None and still counts as a failure with the general text.
  EXPECT_EQ(vm->PublishFailureText(), Text("Overlay.ShareAlert.GeneralError.message"));

  // A publish status hides a view-link status sent with it; then each failed update by its kind.
  Status(Publishing(PublishState::Finalized), ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus{UpdateState::Failed, UpdateKind::WithLink});
  EXPECT_EQ(vm->AccessTypeUpdateFailureText(), "");
  EXPECT_EQ(vm->PublishFailureText(), "") << "cleared by the next status";
  // The list holds exactly one trigger although the upload, the failures and the cancel came
  // before, so only the finalized status sent it.
  EXPECT_EQ(app->sent, std::vector<ModelCore::WorkspaceComplexityTrigger>{ModelCore::WorkspaceComplexityTrigger::WebExportFinished});
  struct Update {
    const char* name;
    UpdateKind kind;
    bool drawingsShown;
    std::string access, unpublish, option;
  };
  // Each row fills exactly one of the three texts. For the drawings option the current display
  // decides which: while they are shown the failed change was to hide them, so the disable text
  // appears, and the other way round.
  const std::vector<Update> updates{
      {"link", UpdateKind::WithLink, false, Text("Overlay.Share.LinkAccess.AccessType.AnyoneWithTheLink.failure"), "", ""},
      {"password", UpdateKind::WithPassword, false, Text("Overlay.Share.LinkAccess.AccessType.AnyoneWithThePassword.failure"), "", ""},
      {"stop sharing", UpdateKind::NotShared, false, "", Text("Overlay.ShareAlert.RemovePublicLinkFailed.message"), ""},
      {"drawings while shown", UpdateKind::DisplayDrawings, true, "", "", Text("Overlay.Share.Options.Drawings.disableFailure")},
      {"drawings while hidden", UpdateKind::DisplayDrawings, false, "", "", Text("Overlay.Share.Options.Drawings.enableFailure")},
  };
  for (const auto& row : updates) {
    SCOPED_TRACE(row.name);
    // Sets whether drawings are shown before the failure arrives, since the option's failure text
    // depends on it.
    sync->WebExportDataChanged.Raise(design, Shared(ModelCore::WebExportUISharedState::WithLink, row.drawingsShown));
    Status(std::nullopt, ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus{UpdateState::InProgress, row.kind});
    EXPECT_TRUE(vm->IsViewLinkUpdateInProgress());
    EXPECT_TRUE(vm->IsSharingInProgress());
    const int before = failures;
    Status(std::nullopt, ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus{UpdateState::Failed, row.kind});
    // All three texts are compared in each row, so one left over from the row before would fail:
    // after "link", the "password" row must show its own text, and "stop sharing" must find the
    // access text empty again.
    EXPECT_EQ(vm->AccessTypeUpdateFailureText(), row.access);
    EXPECT_EQ(vm->UnpublishFailureText(), row.unpublish);
    EXPECT_EQ(vm->SharingOptionUpdateFailureText(), row.option);
    // A failure text takes the place of the info text: in "drawings while shown" the drawings are
    // on, yet the info stays hidden because the option text is not empty.
    EXPECT_EQ(vm->ShouldShowSharingOptionInfoText(), row.option.empty() && row.drawingsShown);
    EXPECT_EQ(failures, before + 1);
    EXPECT_FALSE(vm->IsSharingInProgress());
  }

  // Neither status: the progress flags go, the failure texts stay; another design's status is not heard.
  Status(Publishing(PublishState::Exporting));
  // Leaves an access failure text behind, so that the event with neither status has something to
  // keep.
  Status(std::nullopt, ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus{UpdateState::Failed, UpdateKind::WithLink});
  Status(std::nullopt);
  EXPECT_FALSE(vm->IsSharingInProgress());
  EXPECT_NE(vm->AccessTypeUpdateFailureText(), "");
  sync->WebExportStatusChanged.Raise(MTProjectID{"other"}, Publishing(PublishState::Uploading), std::nullopt);
  EXPECT_FALSE(vm->IsPublishingInProgress());
}

// A blocking first publish that stops blocking before the design shows as published tells the
// editor once; a republish does not.
TEST_F(SharingViewModelTest, FirstBlockingPublishFinishingIsTold) {
  using PublishState = ModelCore::WebExportUIPublishState;
  controller->globalState = Sync::GlobalSyncState::Of(Kind::Idle);
  Make();
  int finished = 0;
  auto s = vm->FirstTimeSharingPublishBlockingFinished.Subscribe([&] { ++finished; });
  // The event needs the change from blocking to not blocking, so this status has to come first.
  Status(Publishing(PublishState::Exporting, true));
  EXPECT_TRUE(vm->IsPublishingBlocking());
  Status(Publishing(PublishState::Finalized, false));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(vm->IsPublishingBlocking());
  // From here the design counts as published, and the same pair of statuses below must leave the
  // counter at 1.
  sync->WebExportDataChanged.Raise(design, Shared(ModelCore::WebExportUISharedState::WithLink));
  Status(Publishing(PublishState::Exporting, true));
  Status(Publishing(PublishState::Finalized, false));
  EXPECT_EQ(finished, 1) << "published already";
}

// Data events fill the link's state; absent data clears what it says and keeps the rest; another
// design's data is not heard.
TEST_F(SharingViewModelTest, DataEventsFillAndClearTheLink) {
  controller->globalState = Sync::GlobalSyncState::Of(Kind::Idle);
  Make();
  // Sent while nothing is published, so reacting to the wrong design would show at once in
  // IsPublished.
  sync->WebExportDataChanged.Raise(MTProjectID{"other"}, Shared(ModelCore::WebExportUISharedState::WithPassword));
  EXPECT_FALSE(vm->IsPublished());
  sync->WebExportDataChanged.Raise(design, Shared(ModelCore::WebExportUISharedState::WithPassword, true));
  EXPECT_TRUE(vm->IsPublished());
  EXPECT_EQ(vm->URL(), "http://127.0.0.1:1/v/link-1");
  EXPECT_EQ(vm->EmbedCode(), "<iframe>") << "as delivered";
  EXPECT_TRUE(vm->IsPasswordProtected());
  EXPECT_EQ(vm->SelectedAccessType(), AccessType::AnyoneWithThePassword);
  // The index follows the access type: 1 for the password here, 0 for the plain link at the end of
  // the test.
  EXPECT_EQ(vm->SelectedAccessTypeIndex(), 1);
  EXPECT_EQ(vm->CurrentSharingTypeText(), Text("Overlay.Share.LinkAccess.AnyoneWithThePassword.title"));
  EXPECT_TRUE(vm->IsDisplayDrawingsEnabled());
  EXPECT_EQ(vm->PublishedFooterText(), SharingViewModel::GetLastPublishedText(At(1'700'000'000'000)));
  EXPECT_EQ(vm->InfoTitle(), "") << "published while syncing: the controls show";

  vm->TrackEmbedCodeSelected();
  // The link id is not exposed by a getter here; the analytics event shows that it was taken from
  // the data.
  EXPECT_EQ(Analytics::Testing::TextOf(analytics->events.back(), "view_link_id"), "link-1");

  sync->WebExportDataChanged.Raise(design, std::nullopt);
  EXPECT_FALSE(vm->IsPublished());
  EXPECT_EQ(vm->URL(), "");
  EXPECT_EQ(vm->EmbedCode(), "");
  // The protection flag describes the link and goes with it, while the selected type below is the
  // user's choice and stays, so the two differ after this event.
  EXPECT_FALSE(vm->IsPasswordProtected());
  EXPECT_EQ(vm->SelectedAccessType(), AccessType::AnyoneWithThePassword) << "kept";
  EXPECT_TRUE(vm->IsDisplayDrawingsEnabled()) << "kept";
  EXPECT_EQ(vm->InfoTitle(), Text("Overlay.Share.CreateLink.title"));

  vm->UpdateSelectedAccessType(AccessType::AnyoneWithTheLink);
  EXPECT_EQ(vm->SelectedAccessTypeIndex(), 0);
  EXPECT_EQ(vm->CurrentSharingTypeText(), Text("Overlay.Share.LinkAccess.AnyoneWithTheLink.title"));
}

// Offline, the first line counts down to the next retry, and each update moves the validity one
// second ahead.
TEST_F(SharingViewModelTest, OfflineCountdownRefreshesEverySecond) {
  controller->globalState = Sync::GlobalSyncState::Of(Kind::Idle);
  Make();
  std::vector<std::optional<DateTimeOffset>> validity;
  // Records each announced validity, so that the number of announcements can be checked as well as
  // the last value.
  auto v = vm->ValidUntilDateChanged.Subscribe([&](const std::optional<DateTimeOffset>& d) { validity.push_back(d); });
  struct Row {
    const char* name;
    std::int64_t retryInMs;
    std::string line;
  };
  // The 2.9 s row expects 2, so the fraction is dropped and not rounded up to 3. Exactly 1.0 s and
  // a time already past both give the plain message without a countdown.
  const std::vector<Row> rows{
      {"1.0 s", 1000, Text("Overlay.Share.offlineMessage")},
      {"2.9 s", 2900,
       Text("Overlay.Share.offlineRetrying") + Localization::LocalizedPluralString("Dashboard.Sync.Activity.retryingInSeconds.Win", 2)},
      {"past", -500, Text("Overlay.Share.offlineMessage")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The retry time is relative to the fixture's clock, which does not move during the loop: 2900
    // gives 1'800'000'002'900.
    Report(Sync::GlobalSyncState::ServiceUnreachable(At(now.ToUnixMilliseconds() + row.retryInMs)));
    EXPECT_EQ(vm->InfoMessageFirstLine(), row.line);
    EXPECT_EQ(vm->InfoTitle(), Text("Overlay.Share.Offline.title"));
  }
  EXPECT_EQ(validity.size(), 1u) << "the same second: one validity";
  // One second on, now is 1'800'000'001'000, and the update must announce 1'800'000'002'000.
  now = At(now.ToUnixMilliseconds() + 1000);
  vm->Update();
  ASSERT_EQ(validity.size(), 2u);
  EXPECT_EQ(validity.back(), At(now.ToUnixMilliseconds() + 1000));
  // Without a next retry the line keeps its last value.
  Report(Sync::GlobalSyncState::ServiceUnreachable(std::nullopt));
  EXPECT_EQ(vm->InfoMessageFirstLine(), Text("Overlay.Share.offlineMessage"));
}

// The payload over the real storage's index: the model, the drawings in the editor's order
// whatever order they finish in, the title, a folder per request.
TEST_F(SharingViewModelTest, PayloadHoldsTheModelAndTheDrawingsInOrder) {
  Make();
  // Deliberately not alphabetical, so a payload sorted by id would fail the checks below.
  ListDrawings({"b", "a"});
  editor->holdDrawings = true;
  auto answer = Request(design);
  EXPECT_EQ(answer.calls, 0) << "answered after the call";
  // Runs the model's posted answer, after which the drawing exports start and are held.
  dispatcher->RunUntilIdle();
  ASSERT_EQ(editor->heldDrawings.size(), 2u) << "both started before the first is awaited";
  // Finishes "a" before "b", the reverse of the listed order; the payload must still have "b"
  // first.
  editor->heldDrawings[1].second(editor->heldDrawings[1].first);
  editor->heldDrawings[0].second(editor->heldDrawings[0].first);
  dispatcher->RunUntilIdle();
  ASSERT_EQ(answer.calls, 1);
  ASSERT_EQ(answer.error, WebExportPayloadError::None);
  ASSERT_TRUE(answer.payload);
  EXPECT_EQ(answer.payload->Title, "Bracket");
  EXPECT_EQ(answer.payload->SchemaVersion, 2);
  EXPECT_EQ(fs::path(answer.payload->FilePath).filename(), "gltf_web_export.glb");
  // Asserted, not just expected, because the next lines index into the list.
  ASSERT_EQ(answer.payload->Drawings.size(), 2u);
  EXPECT_EQ(answer.payload->Drawings[0].DrawingID, "b");
  EXPECT_EQ(answer.payload->Drawings[0].Title, "Sheet b");
  EXPECT_EQ(answer.payload->Drawings[1].DrawingID, "a");
  EXPECT_GE(answer.payload->ModelExportDuration, 0);
  EXPECT_EQ(editor->drawingCalls, (std::vector<std::string>{"model gltf_web_export meshes materials", "drawing b", "drawing a"}));
}

// Overlapping requests each keep their own folder; a finished one's folder goes when the next
// begins, a running one's stays.
TEST_F(SharingViewModelTest, OverlappingRequestsKeepTheirOwnFolders) {
  Make();
  // Keeps each request running until the test completes it by hand.
  editor->answerModel = false;
  auto first = Request(design);
  dispatcher->RunUntilIdle();
  // Taken out before the second request, whose completion would otherwise overwrite it.
  auto heldFirst = std::move(editor->heldModel);
  auto second = Request(design);
  dispatcher->RunUntilIdle();
  auto heldSecond = std::move(editor->heldModel);
  EXPECT_EQ(Folders(), (std::vector<std::string>{"1", "2"}));
  // The second request finishes first, each with a path in its own folder. No file is written at
  // these paths, and the requests still succeed.
  heldSecond((Home() / "temp" / "web-export" / "2" / "m.glb").string(), WebExportPayloadError::None);
  heldFirst((Home() / "temp" / "web-export" / "1" / "m.glb").string(), WebExportPayloadError::None);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(first.error, WebExportPayloadError::None);
  EXPECT_NE(first.payload->FilePath, second.payload->FilePath);
  editor->answerModel = true;
  // The numbering goes on to 3 and does not reuse the freed names; both earlier folders are
  // removed as this request begins.
  auto third = Request(design);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(Folders(), std::vector<std::string>{"3"}) << "the finished ones went";
  EXPECT_EQ(third.error, WebExportPayloadError::None);
}

// Every failure answers once, with its error.
TEST_F(SharingViewModelTest, PayloadFailuresAnswerTheirError) {
  Make();
  auto other = Request(MTProjectID{"other"});
  // Checked without running the dispatcher, because a request for a design that is not open is
  // refused within the call.
  EXPECT_EQ(other.calls, 1) << "another design: at once";
  EXPECT_EQ(other.error, WebExportPayloadError::WorkspaceNotOpenExportError);
  EXPECT_FALSE(fs::exists(Home() / "temp" / "web-export")) << "no folder touched";

  editor->modelError = WebExportPayloadError::NoBodiesUserError;
  auto noBodies = Request(design);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(noBodies.error, WebExportPayloadError::NoBodiesUserError) << "the model export's own error";
  // Each setting is put back before the next case, so that a later failure has only its own cause.
  editor->modelError = WebExportPayloadError::None;

  ListDrawings({"a", "b"});
  editor->drawingsWithoutFile = {"b"};
  auto drawing = Request(design);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(drawing.calls, 1);
  EXPECT_EQ(drawing.error, WebExportPayloadError::DrawingExportError);
  // One failed drawing fails the whole request: "a" was exported, but no partial payload is handed
  // over.
  EXPECT_FALSE(drawing.payload);

  // A folder that cannot be made.
  vm->SetTemporaryFolderForTesting("/proc/nowhere");
  auto folder = Request(design);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(folder.calls, 1);
  EXPECT_EQ(folder.error, WebExportPayloadError::CreateFolderExportError);

  // A design missing from the index fails after its model was exported.
  vm->SetTemporaryFolderForTesting(Home() / "temp");
  editor->drawingsWithoutFile.clear();
  // Assigned before Make, so the view model and the request agree on the design and the request
  // gets past the check for another one.
  design = MTProjectID{"not-indexed"};
  Make();
  // Cleared so that front() below belongs to this request; finding the model there shows that the
  // index is consulted only after the export has started.
  editor->drawingCalls.clear();
  auto missing = Request(design);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(missing.error, WebExportPayloadError::MissingStorageMetadataExportError);
  EXPECT_EQ(editor->drawingCalls.front(), "model gltf_web_export meshes materials");

  // Disposed while the model exports: the late answer ends the request once.
  design = vm->ProjectID().value();
  editor->answerModel = false;
  auto late = Request(design);
  dispatcher->RunUntilIdle();
  // Dispose and reset both happen before the held completion runs, so the callback has to cope
  // with a view model its owner has already let go.
  vm->Dispose();
  vm.reset();
  editor->heldModel("x.glb", WebExportPayloadError::None);
  dispatcher->RunUntilIdle();
  // Exactly one answer, and the path delivered by the late export does not turn it into a success.
  EXPECT_EQ(late.calls, 1);
  EXPECT_EQ(late.error, WebExportPayloadError::WorkspaceNotOpenExportError);
}

}  // namespace
}  // namespace Korvane::Sharing
