#include <gtest/gtest.h>

#include <thread>

#include "ServiceFixture.h"

namespace Korvane::LocalServices::Testing {
namespace {

class SyncRoutesTest : public ServiceTest {
protected:
  // A sign-up and its sync-audience token.
  std::string SyncToken(const std::string& email) {
    auto signedIn = SignUp(email);
    auto refreshed = client->Post("/auth/refresh-token", Bearer(signedIn.RefreshToken), R"({"audience":"sync"})",
                                  "application/json");
    EXPECT_EQ(refreshed->status, 200);
    appToken = signedIn.AccessToken;
    return nlohmann::json::parse(refreshed->body)["accessToken"];
  }
  nlohmann::json Create(const std::string& token, const std::string& localId) {
    auto created = client->Post("/sync/v1/designs", Bearer(token), nlohmann::json{{"localId", localId}}.dump(),
                                "application/json");
    EXPECT_EQ(created->status, 200) << created->body;
    return nlohmann::json::parse(created->body);
  }
  httplib::Result Commit(const std::string& token, const std::string& remoteId, std::int64_t base, const std::string& title) {
    return client->Put("/sync/v1/designs/" + remoteId, Bearer(token),
                       nlohmann::json{{"baseVersion", base}, {"title", title}}.dump(), "application/json");
  }
  nlohmann::json List(const std::string& token, std::int64_t since = 0) {
    auto listed = client->Get("/sync/v1/designs?since=" + std::to_string(since), Bearer(token));
    EXPECT_EQ(listed->status, 200) << listed->body;
    return nlohmann::json::parse(listed->body);
  }

  std::string appToken;
};

TEST_F(SyncRoutesTest, DesignsAreCreatedCommittedListedAndDeletedOnTheirVersion) {
  const auto token = SyncToken("ann@example.com");
  auto design = Create(token, "local-1");
  EXPECT_EQ(design["version"], 0);
  EXPECT_EQ(Create(token, "local-1")["remoteId"], design["remoteId"]);  // the same local id, the same entry
  const std::string remoteId = design["remoteId"];

  auto committed = Commit(token, remoteId, 0, "Bracket");
  ASSERT_EQ(committed->status, 200) << committed->body;
  EXPECT_EQ(nlohmann::json::parse(committed->body)["version"], 1);
  auto stale = Commit(token, remoteId, 0, "Other");
  ASSERT_EQ(stale->status, 409);
  auto conflict = nlohmann::json::parse(stale->body);
  EXPECT_EQ(conflict["code"], "VERSION_CONFLICT");
  EXPECT_EQ(conflict["current"]["title"], "Bracket");

  auto listed = List(token);
  ASSERT_EQ(listed["designs"].size(), 1u);
  EXPECT_EQ(listed["designs"][0]["title"], "Bracket");
  const std::int64_t cursor = listed["cursor"];
  EXPECT_TRUE(List(token, cursor)["designs"].empty());

  EXPECT_EQ(client->Delete("/sync/v1/designs/" + remoteId + "?baseVersion=0", Bearer(token))->status, 409);
  EXPECT_EQ(client->Delete("/sync/v1/designs/" + remoteId + "?baseVersion=1", Bearer(token))->status, 200);
  auto tombstones = List(token, cursor);
  ASSERT_EQ(tombstones["designs"].size(), 1u);
  EXPECT_EQ(tombstones["designs"][0]["deleted"], true);
  EXPECT_EQ(Commit(token, remoteId, 2, "Back")->status, 404);
}

TEST_F(SyncRoutesTest, BadRequestsAreRefused) {
  const auto token = SyncToken("ann@example.com");
  const std::string app = appToken;
  const std::string remoteId = Create(token, "mine")["remoteId"];
  const auto other = SyncToken("bob@example.com");
  const std::string json = "application/json";
  struct Row {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
  };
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
  for (int i = 0; i < 255; ++i) long255 += "\xC3\xA9";
  EXPECT_EQ(Commit(token, remoteId, 0, long255)->status, 200);
  // Nothing of the other user's leaked into this one's list.
  EXPECT_TRUE(List(other)["designs"].empty());
}

TEST_F(SyncRoutesTest, TwoCommitsOnOneBaseAtOnceOneWins) {
  const auto token = SyncToken("ann@example.com");
  const std::string remoteId = Create(token, "d")["remoteId"];
  const int port = host->Port();
  int statuses[2] = {0, 0};
  std::thread racers[2];
  for (int i = 0; i < 2; ++i)
    racers[i] = std::thread([&, i] {
      httplib::Client own("127.0.0.1", port);
      auto result = own.Put("/sync/v1/designs/" + remoteId, Bearer(token),
                            nlohmann::json{{"baseVersion", 0}, {"title", "T" + std::to_string(i)}}.dump(), "application/json");
      statuses[i] = result ? result->status : -1;
    });
  for (auto& racer : racers) racer.join();
  EXPECT_EQ(std::min(statuses[0], statuses[1]), 200);
  EXPECT_EQ(std::max(statuses[0], statuses[1]), 409);
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
