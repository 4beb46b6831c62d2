/*
 * Runs real MTSyncEngine objects, each with its own storage, against the local service and checks
 * what reaches the service, the other home and the viewer's links. Two homes, a and b, stand for
 * two devices; a change made in one is pushed by a pass there and seen by a pass in the other.
 * Engine callbacks and timers are driven by a manual dispatcher, so a test moves time itself,
 * while requests go through PeerHandler, which can hold, fail or spoil them. The later tests add a
 * log of web export reports and an application side that answers payload requests. Nothing
 * advances unless the test runs the dispatcher, so each step is a request followed by RunUntil.
 */
#include "ModelCore/MTSyncEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "LocalServices/ServiceFixture.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTSyncArchive.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"

using namespace ModelCore;
namespace fs = std::filesystem;
namespace Http = Korvane::Platform::AppModel::Http;

namespace {

// libcurl, with a switch a test turns: the service unreachable, or answering as a hostile peer.
class PeerHandler : public Http::IHttpMessageHandler {
public:
  // Down throws before anything is sent, so the service never sees the request. The other two let
  // the request through and spoil just the reply, so whatever it did on the service has really
  // happened.
  enum class Mode { Honest, Down, GarbageListing, TruncatedContent };
  // The switches are atomic because the test's thread sets them while Send reads them on a worker.
  std::atomic<Mode> mode{Mode::Honest};
  // While set, an upload's part waits (on its worker) until the test lets it go.
  std::atomic<bool> holdParts{false};
  // Send sets this and does not clear it, so a test that holds a second upload must reset it
  // first.
  std::atomic<bool> partHeld{false};

  Http::HttpResponseMessage Send(Http::HttpRequestMessage& request, const Korvane::CancellationToken& cancel) override {
    if (request.RequestUri.find("/parts/") != std::string::npos && holdParts) {
      partHeld = true;
      // The wait is bounded at 30,000 sleeps of a millisecond, so a test that fails before letting
      // the part go does not leave the worker stuck for good. Afterwards the request is sent as
      // usual.
      for (int i = 0; i < 30'000 && holdParts; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Read once, and after the hold, so that one request is treated under a single mode even if
    // the test switches it meanwhile.
    const Mode now = mode;
    if (now == Mode::Down) throw Http::HttpRequestException("Connection refused");
    auto response = _curl.Send(request, cancel);
    const bool listing = request.Method == Http::HttpMethod::Get && request.RequestUri.find("/designs?") != std::string::npos;
    const bool content = request.RequestUri.find("/content?") != std::string::npos;
    // Only the body is replaced; the status stays what the service sent, so the engine has to
    // notice the damage by parsing.
    if (now == Mode::GarbageListing && listing) response.Content = "\x01garbage{";
    if (now == Mode::TruncatedContent && content && response.Content)
      response.Content = response.Content->substr(0, response.Content->size() / 2);
    return response;
  }

private:
  Http::CurlHttpMessageHandler _curl;
};

// One home: its own storage and engine, signed in with its own sync token.
struct Home {
  std::shared_ptr<IMTProjectStorage> storage;
  std::shared_ptr<PeerHandler> peer = std::make_shared<PeerHandler>();
  std::shared_ptr<MTSyncEngine> engine;
  std::vector<std::string> events;
  // The handlers kept here capture their Home by reference, so TearDown clears them before it
  // resets the homes.
  std::vector<Korvane::Subscription> subscriptions;
};

class SyncEngineTest : public Korvane::LocalServices::Testing::ServiceTest {
protected:
  // The dispatcher becomes current before the queue's UI dispatcher is set up, and both exist
  // before a home is opened. The user signed up here is the one that MakeDesign and Open use by
  // default.
  void SetUp() override {
    ServiceTest::SetUp();
    _dispatcher = std::make_shared<Korvane::ManualDispatcher>();
    Korvane::Dispatcher::SetCurrent(_dispatcher);
    MTAsyncQueue::InitUIDispatcher();
    auto signedIn = SignUp("ann@example.com");
    userID = signedIn.UserId;
    refreshToken = signedIn.RefreshToken;
  }
  void TearDown() override {
    // The order matters: engines stop and handlers go first, then the work still posted runs while
    // storage and engines exist, and after that the homes are dropped. The queue and the current
    // dispatcher are reset last, once no home can need them.
    for (auto* home : {&a, &b}) {
      if (home->engine) home->engine->Stop(nullptr);
      home->subscriptions.clear();
    }
    _dispatcher->RunUntilIdle();
    a = {};
    b = {};
    MTAsyncQueue::Reset();
    Korvane::Dispatcher::SetCurrent(nullptr);
    ServiceTest::TearDown();
  }

  // A sync-audience token of a sign-in of its own, as each home has.
  std::string SyncToken(const std::string& email = "ann@example.com") {
    // Walks the application's whole sign-in: a fresh PKCE pair, a one-time code from the posted
    // form, the code with its verifier exchanged for a refresh token, and that traded for an
    // access token of the sync audience. A new sign-in on each call gives each home a token of its
    // own.
    Korvane::LocalServices::Testing::Pkce pkce;
    auto posted = SubmitSignIn(pkce, false, email, "correct horse");
    auto [user, code] = ReturnOf(posted);
    auto exchanged = client->Get("/auth/app/" + user + "?code=" + code + "&code_verifier=" + pkce.Verifier);
    auto refresh = nlohmann::json::parse(exchanged->body)["refreshToken"].get<std::string>();
    auto refreshed = client->Post("/auth/refresh-token", Bearer(refresh), R"({"audience":"sync"})", "application/json");
    EXPECT_EQ(refreshed->status, 200);
    return nlohmann::json::parse(refreshed->body)["accessToken"];
  }

  // Leaves the home started, signed in and idle, so a test can go straight on to a Pass. An ASSERT
  // that fails here returns from Open but does not end the test that called it.
  void Open(Home& home, const std::string& name, const std::string& token) {
    auto base = folder->Path() / name;
    home.storage = MTProjectStorage_TestBackdoor::OpenSeparateForTesting(base / "workspaces", base / "storage");
    ASSERT_TRUE(home.storage);
    home.engine = std::make_shared<MTSyncEngine>(home.storage, host->BaseUrl() + "/sync/v1", home.peer);
    home.engine->ConfigureService(ServiceEnvironment::Local, name, "1.2.3.4");
    // Status lines read as the design's id and the state's number, service events as "service "
    // and the event's number, so tests can search for a text such as "service 0".
    home.subscriptions.push_back(home.engine->ProjectStatusChanged.Subscribe(
        [&home](MTProjectID id, SyncUIState state, std::optional<float>, bool) {
          home.events.push_back(id.Value + " " + std::to_string(static_cast<int>(state)));
        }));
    home.subscriptions.push_back(home.engine->ServiceEventReceived.Subscribe(
        [&home](ServiceEvent event) { home.events.push_back("service " + std::to_string(static_cast<int>(event))); }));
    bool started = false;
    home.engine->Start([&](bool success) { started = success; });
    home.engine->UpdateUserID(userID);
    home.engine->UpdateSyncToken(token);
    // Both conditions are needed: idleness alone would not show that Start has answered. Waiting
    // for the answer here also keeps the callback from writing to the local variable after Open
    // has returned.
    _dispatcher->RunUntil([&] { return started && home.engine->IsIdle(); });
    ASSERT_TRUE(started);
  }

  // One pass sends local changes and deletions and learns of remote ones. It does not download the
  // content of a remotely changed design: that stays RemoteChange until RequestFetchForProject
  // names it. A pass also counts as over when it failed and a retry is waiting.
  void Pass(Home& home) {
    home.engine->RequestFetchForAll();
    ASSERT_TRUE(_dispatcher->RunUntil([&] { return home.engine->IsIdle(); }));
  }

  // Replaces the whole file with a version header line and the body, behind the storage's back.
  // Edit therefore reports the change afterwards. Since Document returns the header too, tests
  // search it for the body or compare two whole documents.
  static void WriteDocument(Home& home, const MTProjectID& id, const std::string& body) {
    auto file = home.storage->ProjectFolder(id) / "project" / "workspace";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << MTProjectVersion::HeaderLine(5) << body;
  }
  static std::string Document(Home& home, const MTProjectID& id) {
    std::ifstream in(home.storage->ProjectFolder(id) / "project" / "workspace");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  MTProjectID MakeDesign(Home& home, const std::string& title, const std::string& body) {
    auto id = home.storage->CreateProject(userID);
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
    // void.
    EXPECT_TRUE(id);
    WriteDocument(home, *id, body);
    home.storage->RenameProject(*id, title);
    return *id;
  }
  void Edit(Home& home, const MTProjectID& id, const std::string& body) {
    WriteDocument(home, id, body);
    home.storage->UpdateChangedProject(id);
  }
  // The design of `home` that is `remote` on the service.
  static std::optional<MTProjectID> Find(Home& home, const MTRemoteProjectID& remote) {
    // A listing that fails is treated as an empty one, so the caller gets nullopt just as for a
    // design that is not there.
    for (const auto& design : home.storage->GetAllProjects().value_or(MTProjectMetadataList{}))
      if (design->RemoteProjectID() == remote) return design->ProjectID();
    return std::nullopt;
  }
  // Shares a design from `a` to `b`: uploaded, listed, downloaded.
  std::pair<MTProjectID, MTProjectID> Share(const std::string& body) {
    // The first pass uploads the design and gives it a remote id, the second lists it in b as a
    // placeholder, and the fetch by id then brings the content. The two ids returned are local
    // ones and belong to different storages; the remote id is what ties them together. If b never
    // lists it, the second id comes back empty.
    auto mine = MakeDesign(a, "Bracket", body);
    Pass(a);
    auto remote = a.storage->GetProject(mine)->RemoteProjectID();
    EXPECT_TRUE(remote);
    Pass(b);
    auto theirs = remote ? Find(b, *remote) : std::nullopt;
    EXPECT_TRUE(theirs);
    if (!theirs) return {mine, {}};
    b.engine->RequestFetchForProject(*theirs);
    EXPECT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
    return {mine, *theirs};
  }

  std::shared_ptr<Korvane::ManualDispatcher> _dispatcher;
  std::string userID, refreshToken;
  Home a, b;
};

TEST_F(SyncEngineTest, TwoHomesOfOneUserShareDesignsBothWays) {
  Open(a, "home-a", SyncToken());
  Open(b, "home-b", SyncToken());
  auto mine = MakeDesign(a, "Bracket", "first");
  auto light = folder->Path() / "light.png";
  std::ofstream(light, std::ios::binary) << "\x89PNG light";
  // Only a light image is set, so the other home must end with a light path and an empty dark one.
  ASSERT_TRUE(a.storage->SetThumbnails(mine, light.string(), ""));
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::LocalChange);
  Pass(a);
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::Synced);
  EXPECT_FALSE(a.storage->GetProject(mine)->HasLocalChange());
  ASSERT_TRUE(a.engine->Activity().LastSuccessfulSyncDate);

  // The other home lists it in one fetch as a placeholder with a remote change, and a tap downloads it.
  Pass(b);
  auto theirs = Find(b, *a.storage->GetProject(mine)->RemoteProjectID());
  ASSERT_TRUE(theirs);
  EXPECT_TRUE(b.storage->GetProject(*theirs)->IsContentMissing());
  EXPECT_EQ(b.storage->GetProject(*theirs)->Title(), "Bracket");
  EXPECT_EQ(b.engine->StatusOf(*theirs), SyncUIState::RemoteChange);
  b.engine->RequestFetchForProject(*theirs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
  EXPECT_EQ(b.engine->StatusOf(*theirs), SyncUIState::Synced);
  EXPECT_EQ(Document(b, *theirs), Document(a, mine));
  // The card's thumbnail came along.
  const auto thumbnails = b.storage->GetProject(*theirs)->Thumbnails();
  ASSERT_FALSE(thumbnails.LightPath.empty());
  std::ifstream image(thumbnails.LightPath, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(image), {}), "\x89PNG light");
  EXPECT_TRUE(thumbnails.DarkPath.empty());

  // An edit there comes back here.
  Edit(b, *theirs, "second");
  b.storage->RenameProject(*theirs, "Bracket v2");
  Pass(b);
  EXPECT_EQ(b.engine->StatusOf(*theirs), SyncUIState::Synced);
  Pass(a);
  // The pass in a has learned of b's edit but has not replaced the document; only the fetch by id
  // below does that.
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::RemoteChange);
  a.engine->RequestFetchForProject(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return a.engine->IsIdle(); }));
  EXPECT_EQ(Document(a, mine), Document(b, *theirs));
  EXPECT_EQ(a.storage->GetProject(mine)->Title(), "Bracket v2");
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::Synced);

  // Deleted here, it goes there too.
  a.storage->DeleteProject(mine);
  _dispatcher->RunUntilIdle();
  Pass(a);
  // No tombstone is left once the pass has told the service of the deletion. The copy in b then
  // goes with b's ordinary pass, without a request for that design.
  EXPECT_TRUE(a.storage->GetSyncTombstones().empty());
  Pass(b);
  EXPECT_EQ(b.storage->GetProject(*theirs), nullptr);
}

TEST_F(SyncEngineTest, EditsInBothHomesConflictAndEachResolutionKeepsWhatItSays) {
  Open(a, "home-a", SyncToken());
  Open(b, "home-b", SyncToken());
  struct Row {
    const char* name;
    SyncConflictResolutionStrategy strategy;
    std::string expectedHere;  // b's design after the resolution
    bool copyKept;
  };
  const std::vector<Row> rows{
      {"keep local", SyncConflictResolutionStrategy::KeepLocal, "from b", false},
      {"keep remote", SyncConflictResolutionStrategy::KeepRemote, "from a", false},
      {"keep both", SyncConflictResolutionStrategy::KeepBoth, "from a", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row shares a new design while those of earlier rows stay in both homes, which is why
    // the counts below are compared with the number taken before the resolution and not with fixed
    // values.
    auto [mine, theirs] = Share(std::string("shared ") + row.name);
    Edit(a, mine, "from a");
    a.storage->RenameProject(mine, "Renamed in a");
    Edit(b, theirs, "from b");
    // The order decides who sees the conflict. a's edit reaches the service first without trouble;
    // b then finds a newer remote version beside its own unsent edit. The other way round the
    // conflict would appear in a.
    Pass(a);
    Pass(b);
    EXPECT_EQ(b.engine->StatusOf(theirs), SyncUIState::Conflict);
    EXPECT_EQ(b.storage->GetProject(theirs)->RemoteTitle(), "Renamed in a") << "the cloud version's, for its card";
    EXPECT_EQ(b.storage->GetProject(theirs)->Title(), "Bracket");
    EXPECT_EQ(Document(b, theirs).find("from b") != std::string::npos, true);  // nothing here was touched
    const auto before = b.storage->GetAllProjects()->size();

    b.engine->ResolveConflict(theirs, row.strategy, "Bracket (mine)");
    ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
    Pass(b);  // a copy kept uploads on its own
    EXPECT_NE(Document(b, theirs).find(row.expectedHere), std::string::npos);
    EXPECT_EQ(b.engine->StatusOf(theirs), SyncUIState::Synced);
    // Keeping both adds one design: the original id takes the remote content, "from a", and the
    // local "from b" moves to a new design with the title given. The other two strategies leave
    // the count as it was.
    EXPECT_EQ(b.storage->GetAllProjects()->size(), before + (row.copyKept ? 1 : 0));
    if (row.copyKept) {
      // The copy is taken as the last design listed, so this relies on a new design being listed
      // after the older ones.
      auto copy = b.storage->GetAllProjects()->back();
      EXPECT_EQ(copy->Title(), "Bracket (mine)");
      EXPECT_NE(Document(b, copy->ProjectID()).find("from b"), std::string::npos);
      EXPECT_TRUE(copy->RemoteProjectID());
    }
    // The first home ends with what the second kept.
    Pass(a);
    // After "keep local" this fetch replaces a's own "from a" with "from b"; after the other two,
    // a already has the content that b took over.
    a.engine->RequestFetchForProject(mine);
    ASSERT_TRUE(_dispatcher->RunUntil([&] { return a.engine->IsIdle(); }));
    EXPECT_EQ(Document(a, mine), Document(b, theirs));
  }
}

TEST_F(SyncEngineTest, AnEditWhileItsUploadRunsIsNotLost) {
  Open(a, "home-a", SyncToken());
  auto id = MakeDesign(a, "Bracket", "first");
  // Set before the fetch starts, so the first part cannot slip through. Pass is of no use here: it
  // waits for the engine to be idle, which it cannot be while the part is held.
  a.peer->holdParts = true;
  a.engine->RequestFetchForAll();
  // The worker posts nothing while it waits, so the dispatcher is run by hand until it does.
  for (int i = 0; i < 60'000 && !a.peer->partHeld; ++i) {
    _dispatcher->RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(a.peer->partHeld);
  EXPECT_EQ(a.engine->StatusOf(id), SyncUIState::Uploading);
  // The edit lands while the upload is under way. The engine must not clear the local change when
  // that upload succeeds, since what it sent is older than what the storage now has.
  Edit(a, id, "second");
  a.peer->holdParts = false;
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return a.engine->IsIdle(); }));
  // The service has the first state; the second is still to go, and goes with the next pass.
  EXPECT_TRUE(a.storage->GetProject(id)->HasLocalChange());
  EXPECT_EQ(a.engine->StatusOf(id), SyncUIState::LocalChange);
  Pass(a);
  EXPECT_EQ(a.engine->StatusOf(id), SyncUIState::Synced);
  // The second home opens only now, so what it downloads is what the service holds after both
  // uploads.
  Open(b, "home-b", SyncToken());
  auto theirs = Find(b, *a.storage->GetProject(id)->RemoteProjectID());
  ASSERT_TRUE(theirs);
  b.engine->RequestFetchForProject(*theirs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
  EXPECT_EQ(Document(b, *theirs), Document(a, id));
}

TEST_F(SyncEngineTest, AnUnreachableOrHostileServiceLosesNothingAndIsRetried) {
  Open(a, "home-a", SyncToken());
  Open(b, "home-b", SyncToken());
  auto [mine, theirs] = Share("kept");
  const auto kept = Document(b, theirs);

  // Down: reported with a retry date, retried on the virtual clock, the edit uploads once it is back.
  Edit(a, mine, "while down");
  a.peer->mode = PeerHandler::Mode::Down;
  // The pass ends although the service is down, because an engine that waits for its retry time
  // counts as idle. That is why the retry date has to be checked separately.
  Pass(a);
  EXPECT_TRUE(a.engine->Activity().IsServiceUnreachable);
  EXPECT_TRUE(a.engine->Activity().NextRetryDate);
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::LocalChange);
  a.peer->mode = PeerHandler::Mode::Honest;
  // The service is back before the clock moves, so the retry that falls due succeeds. No new pass
  // is requested: the upload below comes from the timer alone.
  _dispatcher->AdvanceBy(MTSyncEngine::kFirstRetryMs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return a.engine->IsIdle(); }));
  EXPECT_FALSE(a.engine->Activity().IsServiceUnreachable);
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::Synced);

  // A listing of garbage with a 200 changes nothing and is retried.
  b.peer->mode = PeerHandler::Mode::GarbageListing;
  const auto designs = b.storage->GetAllProjects()->size();
  Pass(b);
  EXPECT_EQ(b.storage->GetAllProjects()->size(), designs);
  EXPECT_TRUE(b.engine->Activity().NextRetryDate);

  // A truncated archive is refused: the old content stays, the design says so.
  b.peer->mode = PeerHandler::Mode::TruncatedContent;
  // Only replies with content are cut in this mode. The listing arrives whole, so b does learn of
  // a's "while down" edit and shows RemoteChange before the bad download is tried.
  Pass(b);
  EXPECT_EQ(b.engine->StatusOf(theirs), SyncUIState::RemoteChange);
  b.engine->RequestFetchForProject(theirs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
  EXPECT_EQ(b.engine->StatusOf(theirs), SyncUIState::DownloadError);
  EXPECT_EQ(Document(b, theirs), kept);
  b.peer->mode = PeerHandler::Mode::Honest;
  // A failed download does not block the design: a new request for the same id from the
  // DownloadError state fetches it in full.
  b.engine->RequestFetchForProject(theirs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
  EXPECT_EQ(Document(b, theirs), Document(a, mine));
}

TEST_F(SyncEngineTest, TokensOfAnotherUserOrExpiredOnesReachNothing) {
  Open(a, "home-a", SyncToken());
  MakeDesign(a, "Mine", "mine");
  Pass(a);

  // Another user's token lists none of this user's designs.
  SignUp("bob@example.com");
  Open(b, "home-b", SyncToken("bob@example.com"));
  Pass(b);
  EXPECT_TRUE(b.storage->GetAllProjects()->empty());

  // An expired token: the application is told, and nothing more is sent until a new one comes.
  now += Korvane::LocalServices::ServiceStore::kAccessTokenLifetime + 1;
  // Cleared after the clock has passed the token's lifetime, so a "service 0" found below must
  // come from the pass made with the expired token.
  a.events.clear();
  MakeDesign(a, "Later", "later");
  Pass(a);
  EXPECT_NE(std::find(a.events.begin(), a.events.end(), "service 0"), a.events.end());
  EXPECT_FALSE(a.engine->Activity().IsServiceTokenValid);
  // The new token is enough to set the engine going again: no pass is requested, yet "Later",
  // which could not be sent before, ends as Synced.
  a.engine->UpdateSyncToken(SyncToken());
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return a.engine->IsIdle(); }));
  EXPECT_TRUE(a.engine->Activity().IsServiceTokenValid);
  const auto designs = a.storage->GetAllProjects().value();
  for (const auto& design : designs) EXPECT_EQ(a.engine->StatusOf(design->ProjectID()), SyncUIState::Synced);
}

// The editor's copy of an open design.
class FolderSnapshot : public IMTProjectSnapshot {
public:
  explicit FolderSnapshot(fs::path folder) : _folder(std::move(folder)) {}
  // The snapshot owns its folder and deletes it when the last shared pointer goes, so the folder
  // passed in must be a copy and never the design's own.
  ~FolderSnapshot() override { fs::remove_all(_folder); }
  fs::path Folder() const override { return _folder; }

private:
  fs::path _folder;
};

TEST_F(SyncEngineTest, TheOpenDesignTravelsOnlyThroughItsSnapshotAndIsReplacedOnlyOnceReleased) {
  Open(a, "home-a", SyncToken());
  Open(b, "home-b", SyncToken());
  auto [mine, theirs] = Share("before");
  // Open in the editor here: without the permission to snapshot it stays a local change.
  auto writer = a.storage->BeginAccessingProject(mine, false);
  Edit(a, mine, "open edit");
  int snapshots = 0;
  // The subscription is held in a local so that it lasts for the whole test. The handler answers
  // at once with a full copy of the folder, which already contains "open edit", and counts how
  // often it is asked.
  auto answering = a.engine->ProjectSnapshotRequested.Subscribe(
      [&](MTProjectID id, std::shared_ptr<IMTCancellationToken>, bool, ProjectSnapshotCreatedCallback callback) {
        ++snapshots;
        auto copy = folder->Path() / ("snapshot-" + std::to_string(snapshots));
        fs::copy(a.storage->ProjectFolder(id), copy, fs::copy_options::recursive);
        callback(std::make_shared<FolderSnapshot>(copy), ProjectSnapshotError::None);
      });
  Pass(a);
  // Without the permission the engine does not even ask for a snapshot, so the design stays
  // LocalChange although its edit is on disk.
  EXPECT_EQ(snapshots, 0);
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::LocalChange);
  a.engine->SetAutomaticSyncEnabled(true, false);
  a.engine->SetProjectAccessChangePermissions(mine, true, true);
  Pass(a);
  // One snapshot serves the whole upload; the writer stays open throughout, and the design still
  // becomes Synced.
  EXPECT_EQ(snapshots, 1);
  EXPECT_EQ(a.engine->StatusOf(mine), SyncUIState::Synced);

  // The other home has it open too: the engine asks for it to be released and swaps nothing
  // while a writer holds it.
  auto otherWriter = b.storage->BeginAccessingProject(theirs, false);
  std::vector<ProjectReleaseReason> releases;
  // The handler notes the request but closes nothing, so b's writer is still held when the
  // download would be put in place.
  auto releasing = b.engine->ProjectReleaseRequested.Subscribe(
      [&](MTProjectID, ProjectReleaseReason reason) { releases.push_back(reason); });
  Pass(b);
  b.engine->RequestFetchForProject(theirs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
  // The plain pass and the fetch by id together ask for one release. The old "before" is still
  // there and the state falls back to RemoteChange, not to an error, so the same request works
  // once the writer is gone.
  EXPECT_EQ(releases, std::vector<ProjectReleaseReason>{ProjectReleaseReason::Download});
  EXPECT_NE(Document(b, theirs).find("before"), std::string::npos);
  EXPECT_EQ(b.engine->StatusOf(theirs), SyncUIState::RemoteChange);
  otherWriter.reset();  // closed
  b.engine->RequestFetchForProject(theirs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return b.engine->IsIdle(); }));
  EXPECT_NE(Document(b, theirs).find("open edit"), std::string::npos);
}

TEST_F(SyncEngineTest, WithoutAnAddressStartFailsAndNothingIsSent) {
  auto base = folder->Path() / "home";
  auto storage = MTProjectStorage_TestBackdoor::OpenSeparateForTesting(base / "workspaces", base / "storage");
  auto engine = std::make_shared<MTSyncEngine>(storage, "");
  engine->ConfigureService(ServiceEnvironment::Prod, "device", "1.0.0.0");
  // A list and not a flag, so that a missing answer and a second one both fail the comparison
  // below.
  std::vector<bool> answers;
  engine->Start([&](bool success) { answers.push_back(success); });
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(engine->State(), SyncEngineState::Dead);
}

// What a home's engine said of its web exports, one text per report.
struct WebExportLog {
  std::vector<std::string> lines;
  std::optional<MTWebExportData> data;
  int dataEvents = 0;
  std::vector<Korvane::Subscription> subscriptions;

  static std::string PublishText(const MTWebExportUIPublishStatus& s) {
    // Indexed by the state's numeric value, so the texts must keep the order of the enumerators,
    // and a state added there needs its text here.
    static const char* kStates[] = {"Pending", "Exporting", "Uploading", "Finalizing", "Finalized", "Failed", "Canceled"};
    std::string text = kStates[static_cast<int>(s.State)];
    if (s.IsBlocking) text += " blocking";
    if (s.State == WebExportUIPublishState::Failed) text += " " + std::to_string(static_cast<int>(s.Error));
    return text;
  }
  // The handlers hold a pointer to this log, so it must stay where it is while subscribed. The
  // subscriptions are its own members and go when it does, which in these tests is before TearDown
  // stops the engine.
  void Follow(MTSyncEngine& engine) {
    subscriptions.push_back(engine.WebExportStatusChanged.Subscribe(
        [this](MTProjectID, std::optional<MTWebExportUIPublishStatus> publish,
               std::optional<MTProjectViewLinkUIViewLinkUpdateStatus> update) {
          // Upload progress arrives as any number of reports. Three of them in a row leave one
          // "Uploading" line, so tests can compare the whole list exactly.
          if (publish && publish->State == WebExportUIPublishState::Uploading && !lines.empty() &&
              lines.back().starts_with("Uploading"))
            return;  // progress of the same step
          if (publish) lines.push_back(PublishText(*publish));
          if (update)
            lines.push_back("update " + std::to_string(static_cast<int>(update->UpdateKind)) + " " +
                            std::to_string(static_cast<int>(update->State)));
          if (!publish && !update) lines.push_back("none");
        }));
    subscriptions.push_back(engine.WebExportDataChanged.Subscribe(
        [this](MTProjectID, const std::optional<MTWebExportData>& d) {
          data = d;
          // Counted even when the data is the same as before, so a test can tell a repeated report
          // from none.
          ++dataEvents;
        }));
  }
  // Looks at the last line alone, so an earlier "Finalized" would make a new publication look
  // finished at once. Publish clears the lines first for that reason.
  bool Ended() const {
    return !lines.empty() && (lines.back().starts_with("Finalized") || lines.back().starts_with("Failed"));
  }
};

class SyncEngineWebExportTest : public SyncEngineTest {
protected:
  // Answers every payload request with a model file and the given drawings, as the application
  // does; `answer` false: with that error instead.
  void AnswerPayloads(Home& home, std::vector<std::string> drawings = {},
                      WebExportPayloadError error = WebExportPayloadError::None) {
    // The subscription goes to the end of the home's list, so a test can withdraw this answer with
    // pop_back before it installs another one.
    home.subscriptions.push_back(home.engine->WebExportPayloadRequested.Subscribe(
        [this, drawings, error](MTProjectID, WebExportPayloadCreatedCallback callback) {
          ++payloadRequests;
          if (error != WebExportPayloadError::None) return callback(std::nullopt, error);
          const auto model = folder->Path() / ("model-" + std::to_string(payloadRequests) + ".glb");
          // The request's number is part of the model's bytes, so "glTF model 2" from the viewer
          // proves that the second export is being served and not the first.
          std::ofstream(model, std::ios::binary) << "glTF model " << payloadRequests;
          MTWebExportPayload payload{model.string(), "Bracket", 2, 40, 2, {}};
          for (std::size_t i = 0; i < drawings.size(); ++i) {
            const auto sheet = folder->Path() / ("sheet-" + std::to_string(i) + ".svg");
            std::ofstream(sheet, std::ios::binary) << "<svg>" << drawings[i] << "</svg>";
            payload.Drawings.push_back({"d" + std::to_string(i), sheet.string(), drawings[i]});
          }
          callback(payload, WebExportPayloadError::None);
        }));
  }
  void Publish(Home& home, const MTProjectID& id, WebExportLog& log) {
    log.lines.clear();
    home.engine->InitiateWebExportForProject(id);
    // Waits for the engine as well as the final line, since the last report may come before the
    // engine has finished its work.
    ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.Ended() && home.engine->IsIdle(); }));
  }
  std::string ViewerGet(const std::string& url) {
    // Cuts the service's base address off the link, because the test client asks by path. The
    // answer is the status, a space and the body, as in "200 glTF model 1".
    const auto path = url.substr(host->BaseUrl().size());
    auto result = client->Get(path);
    return result ? std::to_string(result->status) + " " + result->body : "no answer";
  }
  int payloadRequests = 0;
};

// A design not synced yet is synced first, then exported, uploaded and made a link that serves
// the model; a republish keeps the link and no longer blocks.
TEST_F(SyncEngineWebExportTest, PublishingSyncsFirstAndTheLinkServesTheModel) {
  Open(a, "home-a", SyncToken());
  WebExportLog log;
  log.Follow(*a.engine);
  AnswerPayloads(a, {"Plan"});
  const auto mine = MakeDesign(a, "Bracket", "body");
  ASSERT_FALSE(a.storage->GetProject(mine)->RemoteProjectID());

  Publish(a, mine, log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Pending blocking", "Exporting blocking", "Uploading blocking",
                                                 "Finalizing blocking", "Finalized"}));
  EXPECT_TRUE(a.storage->GetProject(mine)->RemoteProjectID()) << "synced first";
  ASSERT_TRUE(log.data);
  EXPECT_EQ(log.data->SharedState, WebExportUISharedState::WithLink);
  EXPECT_EQ(ViewerGet(log.data->URL + "/model.glb"), "200 glTF model 1");
  EXPECT_NE(log.data->EmbedCode.find(log.data->URL), std::string::npos);
  const auto linkId = log.data->ProjectViewLinkID;

  // Drawings shown, then the link again: a republish keeps its id and blocks nothing.
  a.engine->SetViewLinkDrawingsDisplay(mine, true);
  // The drawings setting is waited for in the reported data, before the viewer is asked for a
  // drawing that the link did not show until then.
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.data && log.data->DisplayDrawings; }));
  EXPECT_EQ(ViewerGet(log.data->URL + "/drawing-0"), "200 <svg>Plan</svg>");
  Publish(a, mine, log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Pending", "Exporting", "Uploading", "Finalizing", "Finalized"}));
  EXPECT_EQ(log.data->ProjectViewLinkID, linkId);
  EXPECT_EQ(ViewerGet(log.data->URL + "/model.glb"), "200 glTF model 2");

  // Asked again, the engine reports the same link.
  const int before = log.dataEvents;
  // The link has not changed, so the data alone could not show that an answer came; the count of
  // data events can.
  a.engine->RequestSharingStatus(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.dataEvents > before; }));
  EXPECT_EQ(log.data->ProjectViewLinkID, linkId);
}

// Access by password and back, and the link withdrawn: each change reports its steps and the
// new data; the password reaches the viewer and nothing else.
TEST_F(SyncEngineWebExportTest, LinkChangesReportTheirStepsAndTheNewData) {
  Open(a, "home-a", SyncToken());
  WebExportLog log;
  log.Follow(*a.engine);
  AnswerPayloads(a);
  const auto mine = MakeDesign(a, "Bracket", "body");
  Publish(a, mine, log);
  ASSERT_TRUE(log.data);
  const auto url = log.data->URL;

  struct Row {
    const char* name;
    std::function<void()> change;
    ViewLinkUIUpdateKind kind;
    WebExportUISharedState state;
    std::string model;  // what the viewer gets without a password
  };
  const std::vector<Row> rows{
      {"password", [&] { a.engine->SetViewLinkSharedStateToWithPassword(mine, "s3cret pass"); },
       ViewLinkUIUpdateKind::WithPassword, WebExportUISharedState::WithPassword, "404"},
      {"link", [&] { a.engine->SetViewLinkSharedStateToAnyoneWithLink(mine); }, ViewLinkUIUpdateKind::WithLink,
       WebExportUISharedState::WithLink, "200 glTF model 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    log.lines.clear();
    row.change();
    const std::string kind = std::to_string(static_cast<int>(row.kind));
    // A change reports three steps: states 0, 1 and 2 under the number of its kind. The lines are
    // cleared before each change, so the count of three belongs to that change.
    ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.lines.size() == 3; }));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"update " + kind + " 0", "update " + kind + " 1", "update " + kind + " 2"}));
    EXPECT_EQ(log.data->SharedState, row.state);
    // Compares only as many characters as the row gives: "404" checks the status alone, the longer
    // text the body too. The model is still number 1, as a change of access exports nothing anew.
    EXPECT_EQ(ViewerGet(url + "/model.glb").substr(0, row.model.size()), row.model);
  }

  log.lines.clear();
  a.engine->UnpublishViewLinkForProject(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.lines.size() == 3; }));
  EXPECT_EQ(log.lines.back(), "update 2 2");
  EXPECT_FALSE(log.data) << "not shared any more";
  EXPECT_EQ(ViewerGet(url).substr(0, 3), "404");
  // A change of a link that is gone fails.
  log.lines.clear();
  a.engine->SetViewLinkDrawingsDisplay(mine, true);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.lines.size() == 3; }));
  // Kind 3 ends in state 3 where the successful changes above ended in 2.
  EXPECT_EQ(log.lines.back(), "update 3 3");
}

// Each way a publication can fail ends it once, with its step's error; a failed one is dropped
// on request, its uploads with it, and not reported again.
TEST_F(SyncEngineWebExportTest, FailuresEndThePublicationWithTheirStepsError) {
  Open(a, "home-a", SyncToken());
  WebExportLog log;
  log.Follow(*a.engine);
  const auto mine = MakeDesign(a, "Bracket", "body");
  Pass(a);
  const auto blobFolder = dataDir / "sync" / userID / "blobs";
  // Reads the folder afresh on each call. The set taken after the first sync holds the design's
  // own content and is the state that the clean-up at the end must restore exactly.
  auto blobs = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(blobFolder)) names.insert(entry.path().filename().string());
    return names;
  };
  const auto synced = blobs();
  ASSERT_FALSE(synced.empty()) << "the design's own content";

  // Nobody answers the payload request.
  Publish(a, mine, log);
  // No handler is subscribed yet, so the engine has to supply this error itself instead of waiting
  // for an answer.
  EXPECT_EQ(log.lines.back(), "Failed " + std::to_string(static_cast<int>(WebExportPayloadError::WorkspaceNotOpenExportError)));

  // The application's own error passes through.
  AnswerPayloads(a, {}, WebExportPayloadError::NoBodiesUserError);
  Publish(a, mine, log);
  EXPECT_EQ(log.lines.back(), "Failed 2");
  // Takes away the handler that AnswerPayloads has just added; left in place, it would answer the
  // next request as well.
  a.subscriptions.pop_back();

  // An answer that never comes: after two minutes of the engine's clock the publication fails;
  // the late answer changes nothing.
  WebExportPayloadCreatedCallback late;
  a.subscriptions.push_back(a.engine->WebExportPayloadRequested.Subscribe(
      [&](MTProjectID, WebExportPayloadCreatedCallback callback) { late = std::move(callback); }));
  // Publish would wait for an end that does not come until the clock is moved, so the request is
  // made by hand.
  log.lines.clear();
  a.engine->InitiateWebExportForProject(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return static_cast<bool>(late); }));
  EXPECT_FALSE(log.Ended());
  _dispatcher->AdvanceBy(MTSyncEngine::kPayloadTimeoutMs);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return log.Ended(); }));
  EXPECT_EQ(log.lines.back(), "Failed 3");
  const auto lines = log.lines.size();
  // The kept callback is called after the timeout has settled the publication. An unchanged number
  // of lines shows that it is neither failed again nor revived.
  late(std::nullopt, WebExportPayloadError::None);
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(log.lines.size(), lines);
  a.subscriptions.pop_back();

  // The service refuses the link (too many drawings), then cannot be reached at all.
  AnswerPayloads(a, std::vector<std::string>(51, "x"));
  Publish(a, mine, log);
  EXPECT_EQ(log.lines.back(), "Failed 14");
  a.peer->mode = PeerHandler::Mode::Down;
  Publish(a, mine, log);
  EXPECT_EQ(log.lines.back(), "Failed 17");
  a.peer->mode = PeerHandler::Mode::Honest;

  // The extra blobs come from the refused attempt, which got as far as uploading; the one made
  // while the service was down sent nothing.
  EXPECT_GT(blobs().size(), synced.size()) << "the refused link's model and drawings were uploaded";

  // Dropped, the failure is not told again, and what its uploads left is gone; the design's own
  // content stays.
  a.engine->TryRemoveFailedShareForProject(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return a.engine->IsIdle(); }));
  // The sets must be equal, so this catches both leftovers of the failed publication and the loss
  // of a blob that the synced design needs.
  EXPECT_EQ(blobs(), synced);
  log.lines.clear();
  a.engine->RequestSharingStatus(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return !log.lines.empty(); }));
  // Asked again, the engine now answers with neither a publication nor an update, which the log
  // writes as "none".
  EXPECT_EQ(log.lines, std::vector<std::string>{"none"});
  EXPECT_FALSE(log.data);
}

// A request while one runs publishes again after it, so the last change is what the link shows.
TEST_F(SyncEngineWebExportTest, ARequestWhileOneRunsPublishesAgainAfterIt) {
  Open(a, "home-a", SyncToken());
  WebExportLog log;
  log.Follow(*a.engine);
  AnswerPayloads(a);
  const auto mine = MakeDesign(a, "Bracket", "body");
  Pass(a);
  // The dispatcher does not run between the three calls, so the second and third both arrive
  // before the first can finish. They merge into one further publication: three requests give two
  // exports.
  a.engine->InitiateWebExportForProject(mine);
  a.engine->InitiateWebExportForProject(mine);
  a.engine->InitiateWebExportForProject(mine);
  ASSERT_TRUE(_dispatcher->RunUntil([&] {
    return std::count(log.lines.begin(), log.lines.end(), "Finalized") == 2 && a.engine->IsIdle();
  }));
  // Runs on after the second "Finalized" so that a third publication, if one were queued, would
  // ask for its payload and spoil the count.
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(payloadRequests, 2);
  EXPECT_EQ(ViewerGet(log.data->URL + "/model.glb"), "200 glTF model 2");
}

}  // namespace
