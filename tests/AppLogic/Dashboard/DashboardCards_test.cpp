/*
 * Checks the cards of the dashboard from the outside: setters are called on a design or folder
 * card, then its derived properties, its change notifications and its rename callbacks are
 * compared with expected values. Further tests cover the date order, the card sizes and the merge
 * that turns one list of cards into another through single edits. Recording helpers are attached
 * only after the objects are prepared, so a log holds just what the tested calls caused. The last
 * test is separate and checks which survey addresses are accepted for a given account address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardItemFolderViewModel.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Dashboard/DesignCardHelper.h"
#include "tests/AppLogic/Dashboard/DashboardTestSupport.h"

namespace Korvane::Dashboard::Testing {
namespace {

using ModelCore::ProjectCompatibility;
using ModelCore::SyncUIState;
using State = DashboardItemViewModel::BannerState;

// Each row sets all four inputs on a fresh card. The rows fix a precedence: NewerThanSupported
// gives the incompatible badge even on a Synced card, but Conflict keeps its own badge. Banner and
// enablement are independent results: UploadError shows an error on an enabled card, while a
// processing card is disabled with no banner.
TEST(DesignCardTest, BannerAndEnablementOverSyncStateCompatibilityAndBusyFlags) {
  struct Case {
    std::optional<SyncUIState> state;
    ProjectCompatibility compatibility;
    bool processing, inUse;
    State banner;
    // A null icon means that the banner must carry no IconKey.
    const char* icon;
    bool enabled;
  };
  const auto C = ProjectCompatibility::Compatible, N = ProjectCompatibility::NewerThanSupported;
  const std::vector<Case> cases{
      {std::nullopt, C, false, false, State::Hidden, nullptr, true},
      {std::nullopt, N, false, false, State::Error, "sync_incompatibleBadge", false},
      {SyncUIState::Synced, N, false, false, State::Error, "sync_incompatibleBadge", false},
      {SyncUIState::Conflict, N, false, false, State::Error, "sync_conflictBadge", false},
      {SyncUIState::UploadError, C, false, false, State::Error, "sync_conflictBadge", true},
      {SyncUIState::Uploading, C, false, false, State::InfoRotating, "sync_syncingBadge", true},
      {SyncUIState::Downloading, C, false, false, State::InfoRotating, "sync_syncingBadge", false},
      {SyncUIState::LocalChange, C, false, false, State::Info, "sync_localChangesBadge", true},
      {SyncUIState::RemoteChange, C, false, false, State::Info, "sync_remoteChangesBadge", false},
      {SyncUIState::DownloadError, C, false, false, State::Error, "sync_conflictBadge", false},
      {SyncUIState::BeingDeleted, C, false, false, State::Hidden, nullptr, false},
      {SyncUIState::Synced, C, true, false, State::Hidden, nullptr, false},
      {SyncUIState::Uploading, C, false, true, State::InfoRotating, "sync_syncingBadge", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(i);
    auto card = Design("d", 1000, c.compatibility);
    card->SetSyncState(c.state);
    card->SetIsProcessing(c.processing);
    card->SetIsCurrentlyAccessedBySync(c.inUse);
    EXPECT_EQ(card->Banner().State, c.banner);
    // The null check comes first because a std::string must not be built from a null pointer.
    EXPECT_EQ(card->Banner().IconKey, c.icon ? std::optional<std::string>(c.icon) : std::nullopt);
    EXPECT_EQ(card->IsEnabled(), c.enabled);
  }
}

// The repeated Synced and the repeated 0.0 must add nothing to the log, and neither must the empty
// progress on a card that has none yet. A change of sync state also announces Banner and
// IsEnabled, which depend on it. Progress 0.0 is a value and not an absence, so the bar becomes
// visible.
TEST(DesignCardTest, NotificationsComeOnlyWithChanges) {
  auto card = Design("d", 1000);
  PropertyLog log(*card);
  card->SetSyncState(SyncUIState::Synced);
  card->SetSyncState(SyncUIState::Synced);
  card->SetProgress(std::nullopt);
  card->SetProgress(0.0);
  card->SetProgress(0.0);
  EXPECT_EQ(log.names, (std::vector<std::string>{"SyncState", "Banner", "IsEnabled", "ProgressBarValue",
                                                 "IsProgressBarVisible"}));
  EXPECT_TRUE(card->IsProgressBarVisible());
  EXPECT_EQ(card->ProgressBarValue(), 0.0);
}

TEST(DesignCardTest, DateComparerOrdersByTimeThenById) {
  // The newer card has the lower id, "a" against "b", so its result of 1 can only come from the
  // time. The three cards at 1000 then leave the decision to the id.
  auto older = Design("b", 1000), newer = Design("a", 2000), tieLow = Design("a", 1000), tieHigh = Design("c", 1000);
  using Cmp = DashboardItemProjectViewModel::DateComparer;
  EXPECT_EQ(Cmp::Compare(*newer, *older), 1);
  EXPECT_EQ(Cmp::Compare(*older, *newer), -1);
  EXPECT_EQ(Cmp::Compare(*tieHigh, *tieLow), 1);
  EXPECT_EQ(Cmp::Compare(*tieLow, *tieHigh), -1);
  EXPECT_EQ(Cmp::Compare(*older, *older), 0);
}

// All rows fit one calculation: the card width is (width + 4) / columns and the height is (card
// width - 4) * 3/4 + 44. For width 1000 without a column count, four columns give 1004 / 4 = 251
// and 247 * 0.75 + 44 = 229.25. Width 484 is just enough for two cards of 244, and width 200 still
// gets one column.
TEST(DesignCardTest, CardSizes) {
  struct Case {
    double width;
    std::optional<int> columns;
    float w, h;
  };
  for (const auto& c : std::vector<Case>{{1000, std::nullopt, 251, 229.25f},
                                         {200, std::nullopt, 204, 194},
                                         {240, std::nullopt, 244, 224},
                                         {484, std::nullopt, 244, 224},
                                         {1000, 2, 502, 417.5f}}) {
    SCOPED_TRACE(c.width);
    // The comparison is exact, which works because the expected fractions, .25 and .5, have exact
    // float representations.
    EXPECT_EQ(DesignCardHelper::CalculateDesignCardSize(c.width, c.columns), (DesignCardHelper::Size{c.w, c.h}));
  }
}

TEST(DesignCardTest, RenameKeysAndCommittedNames) {
  // Design titles: trimmed, cut at 255 code points; folder names refused where they cannot name one.
  EXPECT_EQ(DesignCardHelper::DesignTitle("  Bracket \n"), "Bracket");
  std::string longTitle;
  for (int i = 0; i < 300; ++i) longTitle += "\xC3\xA9";  // é, two bytes each
  // 300 characters are 600 bytes, and the cut leaves 255 characters or 510 bytes. Cutting at 255
  // bytes instead would split a two-byte character.
  EXPECT_EQ(DesignCardHelper::DesignTitle(longTitle).size(), 255u * 2);
  // Trimming comes before the check: the blanks end up empty, and " / " ends up as a lone
  // separator.
  for (const char* refused : {"", "   ", ".", "..", "a/b", " / "}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(DesignCardHelper::FolderName(refused));
  }
  // An overlong folder name is refused, whereas an overlong design title is shortened.
  EXPECT_FALSE(DesignCardHelper::FolderName(std::string(256, 'x')));
  EXPECT_EQ(DesignCardHelper::FolderName(std::string(255, 'x')), std::string(255, 'x'));
  EXPECT_EQ(DesignCardHelper::FolderName(" Parts "), "Parts");

  auto card = Design("d", 1000);
  PropertyLog log(*card);
  std::vector<std::string> renamed;
  card->StartRenaming([&](const ModelCore::MTProjectID& id, const std::string& title) { renamed.push_back(id.Value + ":" + title); });
  // Starting again while a rename is pending does not replace the first callback, as "second"
  // never reaches the list.
  card->StartRenaming([&](const ModelCore::MTProjectID&, const std::string&) { renamed.push_back("second"); });
  EXPECT_TRUE(card->IsRenaming());
  card->OnRenameFinished(" New ");  // Enter
  card->OnRenameFinished(" Later ");  // the focus-out after Enter finds nothing pending
  EXPECT_EQ(renamed, (std::vector<std::string>{"d:New"}));
  // IsRenaming goes on and off once, yet three announcements are expected, so listeners must cope
  // with one that brings no new value.
  EXPECT_EQ(log.names, (std::vector<std::string>{"IsRenaming", "IsRenaming", "IsRenaming"}));
  EXPECT_EQ(card->Title(), "d");  // the storage reports the new title

  card->StartRenaming([&](const ModelCore::MTProjectID&, const std::string&) { renamed.push_back("cancelled"); });
  // Cancelling drops the pending callback without calling it, so the list keeps its single entry
  // from the earlier rename.
  card->OnRenameCanceled();  // Escape
  card->OnRenameCanceled();
  EXPECT_FALSE(card->IsRenaming());
  EXPECT_EQ(renamed.size(), 1u);

  DashboardItemFolderViewModel folder(Workspace::FolderPath("A/B"));
  std::vector<std::string> folderRenames;
  folder.StartRenaming([&](const Workspace::FolderPath& f, const std::string& name) { folderRenames.push_back(f.Path() + ">" + name); });
  // A refused name ends without a call to the callback. The accepted one below passes the folder's
  // old full path together with the trimmed new name, not a finished new path.
  folder.OnRenameFinished("..");
  folder.StartRenaming([&](const Workspace::FolderPath& f, const std::string& name) { folderRenames.push_back(f.Path() + ">" + name); });
  folder.OnRenameFinished(" C ");
  EXPECT_EQ(folderRenames, (std::vector<std::string>{"A/B>C"}));
  EXPECT_EQ(folder.Title(), "B");
  EXPECT_EQ(folder.Banner(), DashboardItemViewModel::BannerConfiguration{});
  EXPECT_TRUE(folder.IsEnabled());
  EXPECT_FALSE(folder.IsProgressBarVisible());
}

TEST(UpdateCollectionTest, MergesAsSingleInsertionsAndRemovals) {
  // "A B" and "A/B" tell component order from plain text order: a blank sorts before a slash, so
  // comparing whole strings would put "A B" between "A" and its subfolder.
  auto folderA = Folder("A"), folderB = Folder("B"), folderAB = Folder("A B"), folderA_B = Folder("A/B");
  auto d3 = Design("3", 3000), d2 = Design("2", 2000), d1 = Design("1", 1000);
  auto tie1 = Design("x", 5000), tie2 = Design("y", 5000);

  struct Case {
    const char* name;
    std::vector<std::shared_ptr<DashboardItemViewModel>> before, after;
    // Entries are "+index" for an insertion, "-index" for a removal and "reset". In the first case
    // [A, 3, 2] gets B at 1, giving [A, B, 3, 2], and then loses index 2.
    std::vector<std::string> log;
  };
  const std::vector<Case> cases{
      {"folder inserted, newest design removed", {folderA, d3, d2}, {folderA, folderB, d2}, {"+1", "-2"}},
      {"equal times in storage order cost nothing", {tie2, tie1}, {tie2, tie1}, {}},
      {"empty items empty the collection", {folderA, d2}, {}, {"-0", "-0"}},
      {"an empty collection is filled in one reset", {}, {folderA, d3, d2}, {"reset"}},
      {"both empty", {}, {}, {}},
      {"component order of folders", {folderA, folderA_B, folderAB}, {folderA, folderA_B, folderAB}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DashboardItems collection;
    for (const auto& card : c.before) collection.Append(card);
    VectorLog log(collection);
    DashboardItemViewModel::UpdateCollection(collection, c.after);
    EXPECT_EQ(log.entries, c.log);
    ASSERT_EQ(collection.Count(), c.after.size());
    // Pointers are compared, so the very cards passed in must be in the collection.
    for (std::uint32_t i = 0; i < collection.Count(); ++i) EXPECT_EQ(collection.GetAt(i), c.after[i]) << i;
  }

  {
    SCOPED_TRACE("a modified design moves up");
    DashboardItems collection;
    for (const auto& card : {d3, d2, d1}) collection.Append(card);
    VectorLog log(collection);
    // The card changes its time while it sits last in the collection, so the old order no longer
    // matches the dates. The move is an insertion at 0 followed by a removal at 3, which means the
    // card is briefly held twice.
    d1->SetLastModifiedAt(DateTimeOffset::FromUnixMilliseconds(4000));
    DashboardItemViewModel::UpdateCollection<DashboardItemViewModel>(collection, {d1, d3, d2});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"+0", "-3"}));
    EXPECT_EQ(collection.GetView(), (std::vector<std::shared_ptr<DashboardItemViewModel>>{d1, d3, d2}));
  }

  // Kept cards stay the same objects even when the storage hands over new folder cards.
  DashboardItems collection;
  collection.Append(folderA);
  DashboardItemViewModel::UpdateCollection<DashboardItemViewModel>(collection, {Folder("A")});
  EXPECT_EQ(collection.GetAt(0), folderA);
}

}  // namespace
}  // namespace Korvane::Dashboard::Testing

#include "AppLogic/Dashboard/SurveyAddress.h"

namespace Korvane::Dashboard::Testing {
namespace {

// Scheme and host are compared without regard to case, and the host must match as a whole, so a
// longer name that merely starts with it is refused. User information before "@" is refused even
// in front of the right host. The backslash row matters because browsers read a backslash as a
// slash, which would make evil.example the host.
TEST(SurveyAddressTest, OnlyHttpsOnTheAccountHostOpens) {
  const char* account = "https://account.korvane.example/pages";
  struct Case {
    const char* address;
    bool allowed;
  };
  for (const auto& c : std::vector<Case>{{"https://account.korvane.example/survey?x=1", true},
                                         {"HTTPS://Account.Korvane.Example/s", true},
                                         {"http://account.korvane.example/s", false},
                                         {"https://evil.example/s", false},
                                         {"https://account.korvane.example.evil.example/s", false},
                                         {"https://user@account.korvane.example/s", false},
                                         {"https://evil.example\\@account.korvane.example/", false},
                                         {"javascript:alert(1)", false},
                                         {"/relative/survey", false},
                                         {"", false}}) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsAllowedSurveyAddress(c.address, account), c.allowed);
  }
  // Host and port agree here, so only the scheme can cause the refusal.
  EXPECT_FALSE(IsAllowedSurveyAddress("http://127.0.0.1:5/s", "http://127.0.0.1:5"));  // never plain http
}

}  // namespace
}  // namespace Korvane::Dashboard::Testing
