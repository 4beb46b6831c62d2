/*
 * Exercises the sync service end to end over HTTP, then checks status codes, JSON bodies and the
 * files left under dataDir. A test signs a user up, trades the refresh token for a sync-audience
 * token, creates a design, uploads bytes in parts and commits a revision that names the bytes by
 * their hash. Listing by cursor and downloading by version then show what the service kept. The
 * clock and the service options are fixture state, and the tests call Restart() after changing an
 * option. Many tests run a table of requests in order against one service, so a row may depend on
 * what the rows before it left.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ServiceFixture.h"
#include "ServiceHost.h"
#include "SyncStore.h"

namespace Korvane::LocalServices::Testing {
namespace {

// Helpers that return a value use EXPECT rather than ASSERT, because a gtest ASSERT can only
// return from a void function. A failed helper therefore records the failure and goes on to parse
// the body. Helpers that return the raw httplib result leave the status to the caller, which lets
// a test ask for a refusal.
class SyncRoutesTest : public ServiceTest {
protected:
  // A sign-up and its sync-audience token.
  std::string SyncToken(const std::string& email) {
    // Signing up gives tokens for the application itself, which the sync routes answer with 401.
    // The refresh request with the audience "sync" is what yields a token they accept.
    auto signedIn = SignUp(email);
    auto refreshed = client->Post("/auth/refresh-token", Bearer(signedIn.RefreshToken), R"({"audience":"sync"})",
                                  "application/json");
    EXPECT_EQ(refreshed->status, 200);
    // Both fields hold the tokens of the latest call only. A test that signs up a second user must
    // copy what it needs of the first one before that.
    appToken = signedIn.AccessToken;
    // The refresh token kept is the one in the answer, not the one just sent, so a later exchange
    // continues from the newest token.
    refreshToken = nlohmann::json::parse(refreshed->body)["refreshToken"];
    return nlohmann::json::parse(refreshed->body)["accessToken"];
  }
  // Answers the whole entry, with its remoteId and its version, which is 0 for a new design.
  // Sending the same local id again gives back the same remoteId instead of a second design.
  nlohmann::json Create(const std::string& token, const std::string& localId) {
    auto created = client->Post("/sync/v1/designs", Bearer(token), nlohmann::json{{"localId", localId}}.dump(),
                                "application/json");
    EXPECT_EQ(created->status, 200) << created->body;
    return nlohmann::json::parse(created->body);
  }
  // The base is the version the caller last saw. A commit on the current version raises it by one,
  // so base 0 on a new design gives version 1, and an older base is answered with 409.
  httplib::Result Commit(const std::string& token, const std::string& remoteId, std::int64_t base, const std::string& title) {
    return client->Put("/sync/v1/designs/" + remoteId, Bearer(token),
                       nlohmann::json{{"baseVersion", base}, {"title", title}}.dump(), "application/json");
  }
  // With since at 0 the list starts from the beginning. Passing the cursor of an earlier answer
  // lists only what changed after it, deletions included.
  nlohmann::json List(const std::string& token, std::int64_t since = 0) {
    auto listed = client->Get("/sync/v1/designs?since=" + std::to_string(since), Bearer(token));
    EXPECT_EQ(listed->status, 200) << listed->body;
    return nlohmann::json::parse(listed->body);
  }

  // Uploads `bytes` in parts as the application does; answers the blob's name.
  std::string Upload(const std::string& token, const std::string& bytes) {
    // The size and the hash are declared before any byte is sent, and the completion is judged
    // against both.
    auto begun = BeginUpload(token, static_cast<std::int64_t>(bytes.size()), TokenHash(bytes));
    EXPECT_EQ(begun->status, 200) << begun->body;
    const std::string id = nlohmann::json::parse(begun->body)["uploadId"];
    // The parts are numbered from 0 and each but the last is exactly kPartSize long, since substr
    // cuts the last one at the end. For kPartSize + 1000 bytes this sends part 0 in full and part
    // 1 with 1000 bytes; empty input sends no part at all.
    for (std::size_t offset = 0, part = 0; offset < bytes.size(); offset += SyncStore::kPartSize, ++part) {
      auto put = PutPart(token, id, part, bytes.substr(offset, SyncStore::kPartSize));
      EXPECT_EQ(put->status, 200) << put->body;
    }
    auto completed = client->Post("/sync/v1/uploads/" + id + "/complete", Bearer(token), "", "application/json");
    EXPECT_EQ(completed->status, 200) << completed->body;
    return nlohmann::json::parse(completed->body)["sha256"];
  }
  // Takes the size and hash apart from any bytes, so a test can declare values that the parts sent
  // later do not match.
  httplib::Result BeginUpload(const std::string& token, std::int64_t size, const std::string& sha256) {
    return client->Post("/sync/v1/uploads", Bearer(token), nlohmann::json{{"size", size}, {"sha256", sha256}}.dump(),
                        "application/json");
  }
  httplib::Result PutPart(const std::string& token, const std::string& id, std::size_t part, const std::string& bytes) {
    return client->Put("/sync/v1/uploads/" + id + "/parts/" + std::to_string(part), Bearer(token), bytes,
                       "application/octet-stream");
  }
  // Adds the base and a fixed title to a copy of the revision, so a caller passes only the fields
  // under test, such as content or thumbnails, and its own object stays unchanged.
  httplib::Result CommitRevision(const std::string& token, const std::string& remoteId, std::int64_t base,
                                 const nlohmann::json& revision) {
    auto body = revision;
    body["baseVersion"] = base;
    body["title"] = "T";
    return client->Put("/sync/v1/designs/" + remoteId, Bearer(token), body.dump(), "application/json");
  }

  std::string appToken;
  std::string refreshToken;
};

TEST_F(SyncRoutesTest, ContentUploadsInPartsAndDownloadsByteForByte) {
  const auto token = SyncToken("ann@example.com");
  const std::string remoteId = Create(token, "d")["remoteId"];
  // One full part and 1000 bytes more is enough to need two parts both on the way up and on the
  // way down.
  std::string content(SyncStore::kPartSize + 1000, '\0');
  // The pattern repeats every 251 bytes, and 251 does not divide the part size. The second part
  // thus starts at another point of the pattern than the first, and swapped or repeated parts
  // would show in the comparison.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
  const auto sha = Upload(token, content);
  EXPECT_EQ(sha, TokenHash(content));
  const auto light = Upload(token, "light png");
  // The design is new, so its base is 0 and this commit makes version 1, which the downloads below
  // must name.
  auto committed = CommitRevision(token, remoteId, 0, {{"content", sha}, {"thumbnails", {{"light", light}}}});
  ASSERT_EQ(committed->status, 200) << committed->body;

  auto listed = List(token)["designs"][0];
  EXPECT_EQ(listed["content"], (nlohmann::json{{"sha256", sha}, {"size", content.size()}}));
  std::string downloaded;
  for (int part = 0; part < 2; ++part) {
    auto got = client->Get("/sync/v1/designs/" + remoteId + "/content?version=1&part=" + std::to_string(part), Bearer(token));
    ASSERT_EQ(got->status, 200);
    downloaded += got->body;
  }
  EXPECT_EQ(downloaded, content);
  // The content has only parts 0 and 1, so asking past the end is a 404 and not an empty answer.
  EXPECT_EQ(client->Get("/sync/v1/designs/" + remoteId + "/content?version=1&part=2", Bearer(token))->status, 404);
  EXPECT_EQ(client->Get("/sync/v1/designs/" + remoteId + "/thumbnails/light", Bearer(token))->body, "light png");
  EXPECT_EQ(client->Get("/sync/v1/designs/" + remoteId + "/thumbnails/dark", Bearer(token))->status, 404);
  // A later commit without content keeps the revision's content.
  ASSERT_EQ(Commit(token, remoteId, 1, "Renamed")->status, 200);
  // The rename made version 2, which puts the design after the earlier cursor, so it is listed
  // again and still carries the first commit's hash.
  EXPECT_EQ(List(token, listed["cursor"])["designs"][0]["content"]["sha256"], sha);
  // The blobs sit owner-only below the service's data folder, one folder per user.
  EXPECT_TRUE(std::filesystem::exists(dataDir / "sync" / "1" / "blobs" / sha));
  // The mask keeps only the nine read, write and execute bits, so a set-group or sticky bit on the
  // folder cannot disturb the comparison with mode 0700.
  EXPECT_EQ(std::filesystem::status(dataDir / "sync").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// The set-up leaves the design at version 1 with valid content. The token's commits in the table
// therefore use base 1, so that the field under test and not a stale version is the reason for the
// refusal.
TEST_F(SyncRoutesTest, HostileUploadsAndDownloadsAreRefused) {
  const auto token = SyncToken("ann@example.com");
  const auto other = SyncToken("bob@example.com");
  const std::string remoteId = Create(token, "d")["remoteId"];
  const std::string bytes = "archive bytes";
  const auto sha = Upload(token, bytes);
  ASSERT_EQ(CommitRevision(token, remoteId, 0, {{"content", sha}})->status, 200);
  // Answers the new upload's id, or an empty string when the request got no answer or was refused.
  // The test for begun comes first because reading the status of a missing answer is not allowed.
  auto open = [&](const std::string& hash, std::int64_t size) -> std::string {
    auto begun = BeginUpload(token, size, hash);
    return begun && begun->status == 200 ? nlohmann::json::parse(begun->body)["uploadId"].get<std::string>() : "";
  };
  // The token is a parameter of its own, so one user's upload can be completed with another user's
  // token.
  auto complete = [&](const std::string& id, const std::string& with) {
    return client->Post("/sync/v1/uploads/" + id + "/complete", Bearer(with), "", "application/json");
  };
  const std::string json = "application/json";
  struct Row {
    const char* name;
    // The request is kept as a function, so it is sent inside the loop, under the trace of its own
    // row, and not while the table is being built.
    std::function<httplib::Result()> send;
    int status;
  };
  // Uploads of 20 MiB are used where the part rules matter: they span two full 8 MiB parts and a
  // last one of 4 MiB. Part 1 before part 0 is out of order, and 10 bytes for part 0 are too few
  // because only the last part may be short. Both give 409, while a part one byte too long gives
  // 413.
  const std::vector<Row> rows{
      {"truncated upload completed",
       [&] {
         // Declares 13 + 4 = 17 bytes and completes without sending any, so the upload is short of
         // its declared size.
         auto id = open(TokenHash(bytes + "tail"), static_cast<std::int64_t>(bytes.size() + 4));
         return complete(id, token);
       },
       422},
      {"bytes of another hash",
       [&] {
         // The size is right at 13 bytes and only the declared hash differs, so the 422 can come
         // from nothing but the comparison of the hashes.
         auto id = open(TokenHash("other"), static_cast<std::int64_t>(bytes.size()));
         PutPart(token, id, 0, bytes);
         return complete(id, token);
       },
       422},
      {"part out of order", [&] { return PutPart(token, open(sha, 20 * 1024 * 1024), 1, std::string(10, 'x')); }, 409},
      {"short middle part", [&] { return PutPart(token, open(sha, 20 * 1024 * 1024), 0, std::string(10, 'x')); }, 409},
      {"part over 8 MiB",
       [&] { return PutPart(token, open(sha, 20 * 1024 * 1024), 0, std::string(SyncStore::kPartSize + 1, 'x')); }, 413},
      {"archive over 256 MiB", [&] { return BeginUpload(token, SyncStore::kMaxArchiveSize + 1, sha); }, 413},
      {"hash not hex", [&] { return BeginUpload(token, 1, std::string(64, 'Z')); }, 400},
      {"garbage upload body", [&] { return client->Post("/sync/v1/uploads", Bearer(token), "\x01\x02", json); }, 400},
      {"another user's upload", [&] { return complete(open(sha, 1), other); }, 404},
      {"upload id climbing", [&] { return PutPart(token, "..", 0, "x"); }, 400},
      {"commit naming a blob never uploaded",
       [&] { return CommitRevision(token, remoteId, 1, {{"content", TokenHash("never")}}); }, 422},
      {"commit naming another user's blob", [&] { return CommitRevision(other, Create(other, "o")["remoteId"], 0, {{"content", sha}}); }, 422},
      {"commit naming a path", [&] { return CommitRevision(token, remoteId, 1, {{"content", "../../local-services.db"}}); }, 400},
      {"thumbnails not an object", [&] { return CommitRevision(token, remoteId, 1, {{"thumbnails", "x"}}); }, 400},
      {"thumbnail over 2 MiB",
       [&] {
         // The upload itself succeeds, as a blob may be far larger than a thumbnail. The thumbnail
         // limit is applied only when a commit names the blob as one.
         auto big = Upload(token, std::string(SyncStore::kMaxThumbnailSize + 1, 'p'));
         return CommitRevision(token, remoteId, 1, {{"thumbnails", {{"dark", big}}}});
       },
       413},
      {"content of an old version", [&] { return client->Get("/sync/v1/designs/" + remoteId + "/content?version=0", Bearer(token)); }, 409},
      {"content of another user's design",
       [&] { return client->Get("/sync/v1/designs/" + remoteId + "/content?version=1", Bearer(other)); }, 404},
      {"content without version", [&] { return client->Get("/sync/v1/designs/" + remoteId + "/content", Bearer(token)); }, 400},
      {"thumbnail of an unknown kind",
       [&] { return client->Get("/sync/v1/designs/" + remoteId + "/thumbnails/..", Bearer(token)); }, 404},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = row.send();
    // A result without an answer holds no response, so this must stop the test before the next
    // line reads the status.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
  }
  // The whole content still downloads as it was.
  EXPECT_EQ(client->Get("/sync/v1/designs/" + remoteId + "/content?version=1", Bearer(token))->body, bytes);
}

TEST_F(SyncRoutesTest, OpenUploadsAreBoundedAndExpireAfterAnHour) {
  const auto token = SyncToken("ann@example.com");
  const auto sha = TokenHash("x");
  std::vector<std::string> ids;
  // The same size and hash are declared each time, and each request still counts as another open
  // upload.
  for (std::size_t i = 0; i < SyncStore::kMaxOpenUploads; ++i) {
    auto begun = BeginUpload(token, 1, sha);
    ASSERT_EQ(begun->status, 200);
    ids.push_back(nlohmann::json::parse(begun->body)["uploadId"]);
  }
  EXPECT_EQ(BeginUpload(token, 1, sha)->status, 429);
  // Moves the clock by exactly the lifetime, so an upload counts as expired at that very moment
  // and not only after it.
  now += SyncStore::kUploadLifetime;
  // Access tokens end by the same clock. A new one is fetched so that a 401 for an old token
  // cannot stand in for the 404 expected of the expired upload.
  auto refreshed = client->Post("/auth/refresh-token", Bearer(refreshToken), R"({"audience":"sync"})", "application/json");
  const std::string later = nlohmann::json::parse(refreshed->body)["accessToken"];
  EXPECT_EQ(PutPart(later, ids[0], 0, "x")->status, 404);
  EXPECT_EQ(BeginUpload(later, 1, sha)->status, 200);
  // The one entry left is the upload begun just above, so the expired ones are gone from the disk
  // too. The empty braces stand for a default directory_iterator, which is the end of any folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir / "sync" / "1" / "uploads"), {}), 1);
}

// What a failed publication left: an open upload and a completed one's blob, dropped by their
// owner only; a blob a design's revision names stays.
TEST_F(SyncRoutesTest, LeftUploadsAreDiscardedByTheirOwnerOnly) {
  const auto token = SyncToken("ann@example.com");
  const auto other = SyncToken("bob@example.com");
  const std::string remoteId = Create(token, "d")["remoteId"];
  const auto named = Upload(token, "archive bytes");
  ASSERT_EQ(CommitRevision(token, remoteId, 0, {{"content", named}})->status, 200);
  // Completed but named by no revision, which is what makes this blob free to be discarded, unlike
  // the one above.
  const auto left = Upload(token, "glTF of a failed publication");
  // One byte more than a part needs two parts. Only the first is sent below, so the upload stays
  // open with data on disk, and its declared hash is never compared.
  auto begun = BeginUpload(token, SyncStore::kPartSize + 1, TokenHash("two parts"));
  const std::string open = nlohmann::json::parse(begun->body)["uploadId"];
  ASSERT_EQ(PutPart(token, open, 0, std::string(SyncStore::kPartSize, 'p'))->status, 200);
  const auto blobs = dataDir / "sync" / "1" / "blobs";
  // An empty token sends no Authorization header at all, which is a different case from sending a
  // wrong token.
  auto discard = [&](const std::string& with, const std::string& path) {
    return client->Delete("/sync/v1/" + path, with.empty() ? httplib::Headers{} : Bearer(with));
  };
  struct Row {
    const char* name;
    std::string token, path;
    int status;
  };
  // The order matters: the refusals come first, while the blob and the upload still exist, and
  // each successful discard is followed by the same request again, which must find nothing.
  const std::vector<Row> rows{
      {"no token", "", "blobs/" + left, 401},
      {"another user's blob", other, "blobs/" + left, 404},
      {"another user's upload", other, "uploads/" + open, 404},
      {"a blob's name not hex", token, "blobs/" + std::string(64, 'Z'), 400},
      {"a blob's name climbing", token, "blobs/..", 400},
      {"an upload id climbing", token, "uploads/..", 400},
      {"a blob never uploaded", token, "blobs/" + TokenHash("never"), 404},
      {"the revision's blob", token, "blobs/" + named, 409},
      {"the left blob", token, "blobs/" + left, 204},
      {"the left blob again", token, "blobs/" + left, 404},
      {"the open upload", token, "uploads/" + open, 204},
      {"the open upload again", token, "uploads/" + open, 404},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = discard(row.token, row.path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
  }
  EXPECT_FALSE(std::filesystem::exists(blobs / left));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir / "sync" / "1" / "uploads"), {}), 0);
  EXPECT_EQ(PutPart(token, open, 1, "p")->status, 404) << "the upload is gone";
  // The 409 for the revision's blob must also have left its bytes in place, so the content is read
  // once more.
  EXPECT_EQ(client->Get("/sync/v1/designs/" + remoteId + "/content?version=1", Bearer(token))->body, "archive bytes");
}

// A user's blobs and open uploads together stay within the sync quota; what is discarded makes
// room again, and another user's room is their own. The quota is made small here; the real one is 4 GiB.
TEST_F(SyncRoutesTest, UploadsStayWithinTheUsersQuota) {
  // The LL suffix makes the product 64 bits wide; 4 * 1024 * 1024 * 1024 is 2^32 and would
  // overflow an int.
  EXPECT_EQ(ServiceOptions{}.SyncQuotaBytes, 4LL * 1024 * 1024 * 1024);
  EXPECT_EQ(ServiceOptions{}.SyncQuotaBytes, SyncStore::kMaxUserBytes);
  // Set before Restart(), so that the service started there runs with the small quota.
  syncQuota = 100;
  Restart();
  const auto token = SyncToken("ann@example.com");
  const auto other = SyncToken("bob@example.com");
  // Filled by the row that leaves an upload open and read by the row that discards it, so those
  // two must keep their order.
  std::string openId;
  struct Row {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
  };
  // With a quota of 100, a declared 101 is refused at once. After the blob of 60, another 41 would
  // make 101 and is refused, while 40 makes exactly 100 and is accepted. The open upload counts by
  // its declared size although no byte was sent, so even 1 more is refused until it is discarded.
  // The row that stores the blob begins an upload of 0 bytes only to have an answer to check.
  const std::vector<Row> rows{
      {"one byte over, empty", [&] { return BeginUpload(token, 101, TokenHash("a")); }, 413},
      {"a blob of 60", [&] { Upload(token, std::string(60, 'b')); return BeginUpload(token, 0, TokenHash("")); }, 200},
      {"41 more", [&] { return BeginUpload(token, 41, TokenHash("c")); }, 413},
      {"40 more, left open",
       [&] {
         auto begun = BeginUpload(token, 40, TokenHash("d"));
         if (begun && begun->status == 200) openId = nlohmann::json::parse(begun->body)["uploadId"];
         return begun;
       },
       200},
      {"one more while it is open", [&] { return BeginUpload(token, 1, TokenHash("e")); }, 413},
      {"another user's whole quota", [&] { return BeginUpload(other, 100, TokenHash("f")); }, 200},
      {"the open one discarded, 40 again",
       [&] {
         client->Delete("/sync/v1/uploads/" + openId, Bearer(token));
         return BeginUpload(token, 40, TokenHash("g"));
       },
       200},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = row.send();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
    // An oversized archive is also answered with 413, so the code in the body is what shows that
    // the quota was the reason.
    if (row.status == 413) {
      EXPECT_NE(result->body.find("QUOTA_EXCEEDED"), std::string::npos);
    }
  }
}

TEST_F(SyncRoutesTest, OutdatedApplicationsAndAWithdrawnServiceAreToldSo) {
  const auto token = SyncToken("ann@example.com");
  // The token was issued before the restart and is used after it, so it has to outlive the running
  // service.
  minAppVersion = "2.5.0.0";
  Restart();
  struct Row {
    const char* name;
    httplib::Headers headers;
    int status;
  };
  const std::vector<Row> rows{
      {"no version", Bearer(token), 426},
      {"older", {{"Authorization", "Bearer " + token}, {"X-Korva-App-Version", "2.4.9.9"}}, 426},
      {"garbage version", {{"Authorization", "Bearer " + token}, {"X-Korva-App-Version", "2.x"}}, 426},
      {"same", {{"Authorization", "Bearer " + token}, {"X-Korva-App-Version", "2.5.0.0"}}, 200},
      {"newer by number, not by text", {{"Authorization", "Bearer " + token}, {"X-Korva-App-Version", "2.10.0.0"}}, 200},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(client->Get("/sync/v1/designs", row.headers)->status, row.status);
  }
  syncWithdrawn = true;
  Restart();
  // Row 3 carries the version that was accepted before, so the 410 comes from the withdrawal and
  // not from the version check.
  EXPECT_EQ(client->Get("/sync/v1/designs", rows[3].headers)->status, 410);
}

TEST_F(SyncRoutesTest, DesignsAreCreatedCommittedListedAndDeletedOnTheirVersion) {
  const auto token = SyncToken("ann@example.com");
  auto design = Create(token, "local-1");
  EXPECT_EQ(design["version"], 0);
  EXPECT_EQ(Create(token, "local-1")["remoteId"], design["remoteId"]);  // the same local id, the same entry
  const std::string remoteId = design["remoteId"];

  auto committed = Commit(token, remoteId, 0, "Bracket");
  ASSERT_EQ(committed->status, 200) << committed->body;
  EXPECT_EQ(nlohmann::json::parse(committed->body)["version"], 1);
  // Still on base 0 although the design is now at version 1. The refusal carries the current
  // revision, so a client can see what it conflicts with without asking again.
  auto stale = Commit(token, remoteId, 0, "Other");
  ASSERT_EQ(stale->status, 409);
  auto conflict = nlohmann::json::parse(stale->body);
  EXPECT_EQ(conflict["code"], "VERSION_CONFLICT");
  EXPECT_EQ(conflict["current"]["title"], "Bracket");

  auto listed = List(token);
  ASSERT_EQ(listed["designs"].size(), 1u);
  EXPECT_EQ(listed["designs"][0]["title"], "Bracket");
  const std::int64_t cursor = listed["cursor"];
  // Nothing changed since the cursor was taken, so the list from it is empty.
  EXPECT_TRUE(List(token, cursor)["designs"].empty());

  // A delete must name the current version just as a commit must, so an old base cannot remove a
  // revision its sender has not seen.
  EXPECT_EQ(client->Delete("/sync/v1/designs/" + remoteId + "?baseVersion=0", Bearer(token))->status, 409);
  EXPECT_EQ(client->Delete("/sync/v1/designs/" + remoteId + "?baseVersion=1", Bearer(token))->status, 200);
  // The deletion counts as a change after the cursor, and the design stays in the list marked as
  // deleted, which is how another device learns of it.
  auto tombstones = List(token, cursor);
  ASSERT_EQ(tombstones["designs"].size(), 1u);
  EXPECT_EQ(tombstones["designs"][0]["deleted"], true);
  // The answer is 404 and not 409: a commit does not bring a deleted design back.
  EXPECT_EQ(Commit(token, remoteId, 2, "Back")->status, 404);
}

TEST_F(SyncRoutesTest, BadRequestsAreRefused) {
  const auto token = SyncToken("ann@example.com");
  // Copied now, because signing up the second user below overwrites appToken.
  const std::string app = appToken;
  const std::string remoteId = Create(token, "mine")["remoteId"];
  const auto other = SyncToken("bob@example.com");
  const std::string json = "application/json";
  struct Row {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
  };
  // The design is never committed here, so base 0 stays current and each refused commit fails for
  // the reason in its row's name.
  const std::vector<Row> rows{
      {"no token", [&] { return client->Get("/sync/v1/designs"); }, 401},
      {"an app-audience token", [&] { return client->Get("/sync/v1/designs", Bearer(app)); }, 401},
      {"a made-up token", [&] { return client->Get("/sync/v1/designs", Bearer("x")); }, 401},
      {"another user's design", [&] { return Commit(other, remoteId, 0, "Theirs"); }, 404},
      {"an unknown design", [&] { return Commit(token, "nothing", 0, "T"); }, 404},
      {"garbage body", [&] { return client->Post("/sync/v1/designs", Bearer(token), "{not json", json); }, 400},
      {"body not an object", [&] { return client->Post("/sync/v1/designs", Bearer(token), "[1]", json); }, 400},
      {"local id climbing", [&] { return client->Post("/sync/v1/designs", Bearer(token), R"({"localId":"../x"})", json); }, 400},
      {"local id too long",
       [&] { return client->Post("/sync/v1/designs", Bearer(token), nlohmann::json{{"localId", std::string(65, 'a')}}.dump(), json); },
       400},
      {"title with a control character", [&] { return Commit(token, remoteId, 0, "a\nb"); }, 400},
      {"title of 256 characters", [&] { return Commit(token, remoteId, 0, std::string(256, 'a')); }, 400},
      {"negative base", [&] { return Commit(token, remoteId, -1, "T"); }, 400},
      {"base as text",
       [&] { return client->Put("/sync/v1/designs/" + remoteId, Bearer(token), R"({"baseVersion":"0","title":"T"})", json); },
       400},
      {"bad cursor", [&] { return client->Get("/sync/v1/designs?since=-1", Bearer(token)); }, 400},
      {"zero limit", [&] { return client->Get("/sync/v1/designs?limit=0", Bearer(token)); }, 400},
      {"delete without base", [&] { return client->Delete("/sync/v1/designs/" + remoteId, Bearer(token)); }, 400},
      {"expired token",
       [&] {
         // Goes one past the lifetime and back again after the request. Without the way back, the
         // commit after the table would be refused with an expired token.
         now += ServiceStore::kAccessTokenLifetime + 1;
         auto result = client->Get("/sync/v1/designs", Bearer(token));
         now -= ServiceStore::kAccessTokenLifetime + 1;
         return result;
       },
       401},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = row.send();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
  }
  // A title of 255 code points of several bytes each is fine.
  std::string long255;
  // Each character here takes two bytes in UTF-8, so the title is 510 bytes but 255 code points.
  // It passes while 256 plain letters are refused, so the limit counts code points. Base 0 being
  // accepted also shows that no refused commit took effect.
  for (int i = 0; i < 255; ++i) long255 += "\xC3\xA9";
  EXPECT_EQ(Commit(token, remoteId, 0, long255)->status, 200);
  // Nothing of the other user's leaked into this one's list.
  EXPECT_TRUE(List(other)["designs"].empty());
}

// Two threads commit on the same base at the same moment. The version check and the write must act
// as one step in the service, or both could be accepted and one title would be lost.
TEST_F(SyncRoutesTest, TwoCommitsOnOneBaseAtOnceOneWins) {
  const auto token = SyncToken("ann@example.com");
  const std::string remoteId = Create(token, "d")["remoteId"];
  const int port = host->Port();
  int statuses[2] = {0, 0};
  std::thread racers[2];
  // The index is captured by value because the loop changes it while the threads run. The rest is
  // captured by reference and outlives them, since both are joined before the test ends. Each
  // thread writes only its own element of statuses.
  for (int i = 0; i < 2; ++i)
    racers[i] = std::thread([&, i] {
      // Each thread has a client of its own, so the two requests do not have to share one
      // connection.
      httplib::Client own("127.0.0.1", port);
      auto result = own.Put("/sync/v1/designs/" + remoteId, Bearer(token),
                            nlohmann::json{{"baseVersion", 0}, {"title", "T" + std::to_string(i)}}.dump(), "application/json");
      // A request without an answer is stored as -1, which then becomes the minimum and fails the
      // check for 200.
      statuses[i] = result ? result->status : -1;
    });
  for (auto& racer : racers) racer.join();
  // The smaller status being 200 and the larger 409 means exactly one commit won, whichever thread
  // it was.
  EXPECT_EQ(std::min(statuses[0], statuses[1]), 200);
  EXPECT_EQ(std::max(statuses[0], statuses[1]), 409);
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
