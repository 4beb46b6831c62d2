/*
 * Exercises the sharing of a design as a web page, from the owner's side and the visitor's. The
 * owner uploads files through the sync routes, then publishes, changes or withdraws the design's
 * one link with a bearer token; the visitor opens paths under /v/ with no token, at most with a
 * session cookie. A publication names its files by the hash the upload answered, so an upload
 * always comes first. Tests check the answers of both sides and the folder each link has under
 * view-links in dataDir. One test opens a published page in a real browser and is skipped where
 * none is installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>

#include "ServiceFixture.h"
#include "SyncStore.h"
#include "ViewLinkStore.h"

namespace Korvane::LocalServices::Testing {
namespace {

namespace fs = std::filesystem;

// Publish, Change, View and Unlock return the raw result, because a refusal is often what the test
// wants. SyncToken, Create and Upload are steps on the way and check their own status.
class ViewLinksTest : public ServiceTest {
protected:
  // The refresh with the audience "sync" gives the token that the sync routes and the owner's
  // view-link routes both take.
  std::string SyncToken(const std::string& email) {
    auto signedIn = SignUp(email);
    auto refreshed = client->Post("/auth/refresh-token", Bearer(signedIn.RefreshToken), R"({"audience":"sync"})",
                                  "application/json");
    EXPECT_EQ(refreshed->status, 200);
    return nlohmann::json::parse(refreshed->body)["accessToken"];
  }
  std::string Create(const std::string& token, const std::string& localId) {
    auto created = client->Post("/sync/v1/designs", Bearer(token), nlohmann::json{{"localId", localId}}.dump(),
                                "application/json");
    EXPECT_EQ(created->status, 200) << created->body;
    return nlohmann::json::parse(created->body)["remoteId"];
  }
  // Answers the hash under which the blob is stored. That hash is what a publication puts in model
  // or in a drawing's file.
  std::string Upload(const std::string& token, const std::string& bytes) {
    auto begun = client->Post("/sync/v1/uploads", Bearer(token),
                              nlohmann::json{{"size", bytes.size()}, {"sha256", TokenHash(bytes)}}.dump(), "application/json");
    EXPECT_EQ(begun->status, 200) << begun->body;
    const std::string id = nlohmann::json::parse(begun->body)["uploadId"];
    // Each part but the last is kPartSize long, and substr cuts the last one at the end of the
    // bytes.
    for (std::size_t offset = 0, part = 0; offset < bytes.size(); offset += SyncStore::kPartSize, ++part) {
      auto put = client->Put("/sync/v1/uploads/" + id + "/parts/" + std::to_string(part), Bearer(token),
                             bytes.substr(offset, SyncStore::kPartSize), "application/octet-stream");
      EXPECT_EQ(put->status, 200) << put->body;
    }
    auto completed = client->Post("/sync/v1/uploads/" + id + "/complete", Bearer(token), "", "application/json");
    EXPECT_EQ(completed->status, 200) << completed->body;
    return nlohmann::json::parse(completed->body)["sha256"];
  }
  // The owner's address of the link, found by the design and not by the link's id. GET, PUT, PATCH
  // and DELETE all go here, and a design has at most one link.
  std::string Path(const std::string& remoteId) { return "/sync/v1/designs/" + remoteId + "/view-link"; }
  // Sends a complete publication. The first one creates the link and a later one replaces its
  // files under the same id.
  httplib::Result Publish(const std::string& token, const std::string& remoteId, const nlohmann::json& body) {
    return client->Put(Path(remoteId), Bearer(token), body.dump(), "application/json");
  }
  // Changes only the fields it names, so access and the showing of drawings can be switched
  // without publishing the files again.
  httplib::Result Change(const std::string& token, const std::string& remoteId, const nlohmann::json& body) {
    return client->Patch(Path(remoteId), Bearer(token), body.dump(), "application/json");
  }
  // A valid body that other tests spoil one field at a time. The title holds markup on purpose, so
  // that the page's escaping has something to escape.
  static nlohmann::json Payload(const std::string& model, const nlohmann::json& drawings = nlohmann::json::array()) {
    return {{"schemaVersion", 2},
            {"title", "Bracket <b>"},
            {"model", model},
            {"drawings", drawings},
            {"durations", {{"model", 120}, {"drawings", 3}}}};
  }
  // The viewer's path of a published link.
  static std::string ViewerPath(const nlohmann::json& link) { return "/v/" + link["linkId"].get<std::string>(); }
  // Sends no bearer token, as a visitor has none. A cookie goes along only when one is given.
  httplib::Result View(const std::string& path, const std::string& cookie = "") {
    return cookie.empty() ? client->Get(path) : client->Get(path, {{"Cookie", cookie}});
  }
  // httplib sends Params as a form, the way a browser submits the password page, and not as JSON.
  httplib::Result Unlock(const nlohmann::json& link, const std::string& password) {
    return client->Post(ViewerPath(link) + "/unlock", httplib::Params{{"password", password}, {"view", "page"}});
  }
  // Keeps only the name and value, which are all a browser sends back. From "a=b; Path=/v/x;
  // HttpOnly" it takes "a=b"; without a semicolon the whole header is taken.
  static std::string CookieOf(const httplib::Result& result) {
    const std::string header = result->get_header_value("Set-Cookie");
    return header.substr(0, header.find(';'));
  }
};

// Published, read, published again under the same id with new files; the viewer serves the page
// and the files by their fixed names, the title escaped.
TEST_F(ViewLinksTest, PublishingAndRepublishingKeepTheLinkAndServeTheViewer) {
  const auto token = SyncToken("ann@example.com");
  const auto remoteId = Create(token, "d");
  // The design exists but has no link yet, and the code in the body tells its owner so.
  EXPECT_EQ(client->Get(Path(remoteId), Bearer(token))->status, 404);
  EXPECT_EQ(nlohmann::json::parse(client->Get(Path(remoteId), Bearer(token))->body)["code"], "NOT_SHARED");

  const auto published = Publish(token, remoteId, Payload(Upload(token, "glTF first")));
  ASSERT_EQ(published->status, 200) << published->body;
  const auto link = nlohmann::json::parse(published->body);
  // The id is 32 lower-case hexadecimal digits, which makes it usable as it is both in the URL and
  // as a folder name.
  EXPECT_TRUE(std::regex_match(link["linkId"].get<std::string>(), std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(link["url"], host->BaseUrl() + ViewerPath(link));
  EXPECT_EQ(link["sharedState"], "link");
  EXPECT_EQ(link["displayDrawings"], false);
  // The service stamps the publication from the fixture's clock, so the time can be compared
  // exactly.
  EXPECT_EQ(link["publishedAt"], now.load());
  EXPECT_NE(link["embedCode"].get<std::string>().find(link["url"].get<std::string>() + "/embed"), std::string::npos);
  // Reading the link gives the same JSON that publishing it answered.
  EXPECT_EQ(nlohmann::json::parse(client->Get(Path(remoteId), Bearer(token))->body), link);

  auto page = View(ViewerPath(link));
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Bracket &lt;b&gt;"), std::string::npos) << "the title is text";
  EXPECT_EQ(page->body.find("<b>"), std::string::npos);
  EXPECT_EQ(page->body.find("<script>"), std::string::npos) << "no inline script";
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  // The page itself may not be framed by any site, while the embed variant below may be framed by
  // all of them. The two paths differ in this header, so they cannot share one policy.
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_NE(View(ViewerPath(link) + "/embed")->get_header_value("Content-Security-Policy").find("frame-ancestors *"),
            std::string::npos);
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb")->body, "glTF first");
  // The same title stays unescaped here, because JSON carries it as data and not as markup.
  EXPECT_EQ(nlohmann::json::parse(View(ViewerPath(link) + "/index.json")->body)["title"], "Bracket <b>");

  // Moves the clock so that the second publication has another time than the first. Without this
  // step an unchanged publishedAt would pass the check below.
  now += 60;
  const auto again = Publish(token, remoteId, Payload(Upload(token, "glTF second")));
  ASSERT_EQ(again->status, 200);
  EXPECT_EQ(nlohmann::json::parse(again->body)["linkId"], link["linkId"]);
  EXPECT_EQ(nlohmann::json::parse(again->body)["publishedAt"], now.load());
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb")->body, "glTF second");
  // Nothing of the first publication or of the swap stays beside the link's folder.
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(dataDir / "view-links")) folders.push_back(entry.path().filename());
  EXPECT_EQ(folders, std::vector<std::string>{link["linkId"].get<std::string>()});
}

// Drawings are published with the model and shown only while the owner shows them.
TEST_F(ViewLinksTest, DrawingsShowOnlyWhileSwitchedOn) {
  const auto token = SyncToken("ann@example.com");
  const auto remoteId = Create(token, "d");
  // The sheet is uploaded before the publication that names it, as a drawing's file must already
  // be a blob of the same user.
  const auto sheet = Upload(token, "<svg>sheet</svg>");
  // The outermost braces make a list of one element, and the braces inside make that element an
  // object with three fields.
  const auto link = nlohmann::json::parse(
      Publish(token, remoteId, Payload(Upload(token, "glTF"), {{{"drawingId", "a1"}, {"title", "Plan"}, {"file", sheet}}}))
          ->body);
  // Fetches index.json anew on each call, so the checks before and after the change see the state
  // of that moment.
  auto drawings = [&] { return nlohmann::json::parse(View(ViewerPath(link) + "/index.json")->body)["drawings"]; };
  // A hidden drawing is left out of the index and its file is answered with 404 as well, so
  // knowing the fixed name does not help a visitor.
  EXPECT_TRUE(drawings().empty());
  EXPECT_EQ(View(ViewerPath(link) + "/drawing-0")->status, 404);

  auto shown = Change(token, remoteId, {{"displayDrawings", true}});
  ASSERT_EQ(shown->status, 200) << shown->body;
  EXPECT_EQ(nlohmann::json::parse(shown->body)["displayDrawings"], true);
  ASSERT_EQ(drawings().size(), 1u);
  EXPECT_EQ(drawings()[0]["title"], "Plan");
  // Files are named by their place in the list and not by drawingId: the only drawing is
  // drawing-0, and drawing-1 does not exist.
  auto drawing = View(ViewerPath(link) + "/drawing-0");
  EXPECT_EQ(drawing->body, "<svg>sheet</svg>");
  // An SVG opened on its own can run scripts. The sandbox directive keeps a published drawing from
  // doing so as part of this site.
  EXPECT_NE(drawing->get_header_value("Content-Security-Policy").find("sandbox"), std::string::npos);
  EXPECT_EQ(View(ViewerPath(link) + "/drawing-1")->status, 404);
}

// A password gives a form, then a session cookie for the link's path; five wrong passwords a
// minute stop the sixth try; a new password ends the sessions; only a slow hash is kept.
TEST_F(ViewLinksTest, PasswordAccessGivesAFormThenASession) {
  const auto token = SyncToken("ann@example.com");
  const auto remoteId = Create(token, "d");
  const auto link = nlohmann::json::parse(Publish(token, remoteId, Payload(Upload(token, "glTF")))->body);
  const std::string password = "open sesame 7";
  // Both fields go in one change, because switching to password access is refused while no
  // password is set.
  auto changed = Change(token, remoteId, {{"sharedState", "password"}, {"password", password}});
  ASSERT_EQ(changed->status, 200) << changed->body;
  EXPECT_EQ(nlohmann::json::parse(changed->body)["sharedState"], "password");

  auto form = View(ViewerPath(link));
  EXPECT_EQ(form->status, 200);
  EXPECT_NE(form->body.find("type=\"password\""), std::string::npos);
  // The form may not even mention the model, and the file itself answers 404 below, so a locked
  // link tells a visitor nothing about its files.
  EXPECT_EQ(form->body.find("model.glb"), std::string::npos);
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb")->status, 404) << "one answer for locked and unknown";

  // Each wrong try up to the limit is still answered as wrong. The try after them is turned away
  // before the password counts, so even the right one gets 429.
  for (int i = 0; i < ViewLinkStore::kMaxWrongPasswords; ++i) EXPECT_EQ(Unlock(link, "wrong")->status, 401) << i;
  EXPECT_EQ(Unlock(link, password)->status, 429) << "the sixth try within the minute is not heard";
  // Moves the clock by exactly the window, after which the earlier wrong tries no longer count.
  now += ViewLinkStore::kWrongPasswordWindow;
  auto unlocked = Unlock(link, password);
  // 303 makes a browser fetch the page with GET after the POST, so reloading it does not send the
  // password again.
  ASSERT_EQ(unlocked->status, 303);
  EXPECT_EQ(unlocked->get_header_value("Location"), ViewerPath(link));
  const auto setCookie = unlocked->get_header_value("Set-Cookie");
  // The semicolon is part of the search, so the cookie's path must end right after this link's id.
  // The browser then sends the session to this link and its files only.
  EXPECT_NE(setCookie.find("Path=" + ViewerPath(link) + ";"), std::string::npos);
  EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
  const auto cookie = CookieOf(unlocked);
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb", cookie)->body, "glTF");
  // One character more makes the cookie worthless, and the answer is the same 404 as without any
  // cookie.
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb", cookie + "x")->status, 404);

  // The same password set again is a new password: the session ends.
  ASSERT_EQ(Change(token, remoteId, {{"password", "another one"}})->status, 200);
  // The cookie was valid a moment ago, so only the change of the password can have ended its
  // session.
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb", cookie)->status, 404);
  // Back to the link alone: open to anyone again.
  ASSERT_EQ(Change(token, remoteId, {{"sharedState", "link"}})->status, 200);
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb")->body, "glTF");

  // Neither password is anywhere in the service's files.
  Stop();
  // The service is stopped first, so the scan reads what it leaves on disk and not files still
  // being written. It walks every folder below dataDir and looks for each password as plain bytes.
  for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The string is built from the whole file in binary mode, so zero bytes and line ends do not
    // cut or change what is searched.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("another one"), std::string::npos) << entry.path();
  }
}

// Stopping the sharing kills the link: its files are gone and the viewer answers as for any
// unknown link.
TEST_F(ViewLinksTest, UnpublishingRemovesTheFilesAndTheLink) {
  const auto token = SyncToken("ann@example.com");
  const auto remoteId = Create(token, "d");
  const auto link = nlohmann::json::parse(Publish(token, remoteId, Payload(Upload(token, "glTF")))->body);
  // A well-formed id that belongs to no link. Its answer is the yardstick for the withdrawn link
  // below.
  const auto unknown = View("/v/" + std::string(32, '0'));
  EXPECT_EQ(unknown->status, 404);

  EXPECT_EQ(client->Delete(Path(remoteId), Bearer(token))->status, 204);
  EXPECT_FALSE(fs::exists(dataDir / "view-links" / link["linkId"].get<std::string>()));
  // The page, the embed variant and the files must all be gone, since one of them still answering
  // would show that the link had existed.
  for (const std::string suffix : {"", "/embed", "/model.glb", "/index.json"}) {
    auto gone = View(ViewerPath(link) + suffix);
    EXPECT_EQ(gone->status, 404) << suffix;
    // The same page but for its style's nonce.
    const std::regex nonce("nonce=\"[^\"]*\"");
    // The nonce differs from answer to answer, so it is cut out before the bodies are compared.
    // The rest must be equal, or a visitor could tell a withdrawn link from one that never
    // existed.
    EXPECT_EQ(std::regex_replace(gone->body, nonce, ""), std::regex_replace(unknown->body, nonce, "")) << suffix;
  }
  EXPECT_EQ(nlohmann::json::parse(client->Get(Path(remoteId), Bearer(token))->body)["code"], "NOT_SHARED");
  // A second withdrawal finds no link and says so, unlike the 204 of the first.
  EXPECT_EQ(client->Delete(Path(remoteId), Bearer(token))->status, 404);
  // Published again, the design gets a new link: the old one stays dead.
  const auto fresh = nlohmann::json::parse(Publish(token, remoteId, Payload(Upload(token, "glTF")))->body);
  // Only a republication of a live link keeps the id. After a withdrawal a new one is drawn, so
  // whoever still has the old address does not regain access.
  EXPECT_NE(fresh["linkId"], link["linkId"]);
  EXPECT_EQ(View(ViewerPath(link))->status, 404);
}

TEST_F(ViewLinksTest, HostileRequestsAreRefused) {
  const auto token = SyncToken("ann@example.com");
  const auto other = SyncToken("bob@example.com");
  const auto remoteId = Create(token, "d");
  const auto model = Upload(token, "glTF");
  const auto theirs = Create(other, "o");
  const auto theirModel = Upload(other, "their glTF");
  const std::string json = "application/json";
  // Takes the body by value and changes the copy, so each row starts from a valid payload and
  // differs from it in one field.
  auto with = [](nlohmann::json body, const char* key, nlohmann::json value) {
    body[key] = std::move(value);
    return body;
  };
  // Starts from a valid drawing, overwrites the given fields and wraps it in a valid payload. The
  // list is made with array() because braces around a single JSON value may be read as a copy of
  // that value.
  auto drawing = [&](nlohmann::json fields) {
    nlohmann::json item{{"drawingId", "a"}, {"title", "T"}, {"file", model}};
    for (auto& [key, value] : fields.items()) item[key] = value;
    return with(Payload(model), "drawings", nlohmann::json::array({item}));
  };
  struct Row {
    const char* name;
    std::function<httplib::Result()> send;
    int status;
  };
  // The statuses follow one scheme: 400 for a body that is malformed, 422 for a well-formed hash
  // that is no upload of this user, 404 for a design or link that is not the caller's to see, and
  // 413 for too much. Every publication here is refused, which the row that changes a design not
  // yet shared relies on.
  const std::vector<Row> rows{
      {"no token", [&] { return client->Put(Path(remoteId), Payload(model).dump(), json); }, 401},
      {"a token of nobody", [&] { return Publish("not-a-token", remoteId, Payload(model)); }, 401},
      {"bad JSON", [&] { return client->Put(Path(remoteId), Bearer(token), "{\"schemaVersion\":", json); }, 400},
      {"a list for a body", [&] { return client->Put(Path(remoteId), Bearer(token), "[]", json); }, 400},
      {"schema 1", [&] { return Publish(token, remoteId, with(Payload(model), "schemaVersion", 1)); }, 400},
      {"schema as text", [&] { return Publish(token, remoteId, with(Payload(model), "schemaVersion", "2")); }, 400},
      {"title with a control character", [&] { return Publish(token, remoteId, with(Payload(model), "title", "a\nb")); }, 400},
      {"title too long", [&] { return Publish(token, remoteId, with(Payload(model), "title", std::string(256, 'x'))); }, 400},
      {"model as a path", [&] { return Publish(token, remoteId, with(Payload(model), "model", "../local-services.db")); }, 400},
      {"model never uploaded", [&] { return Publish(token, remoteId, Payload(TokenHash("never"))); }, 422},
      {"another user's upload", [&] { return Publish(token, remoteId, Payload(theirModel)); }, 422},
      {"another user's design", [&] { return Publish(token, theirs, Payload(model)); }, 404},
      {"another user's link data", [&] { return client->Get(Path(theirs), Bearer(token)); }, 404},
      {"no such design", [&] { return Publish(token, "nope", Payload(model)); }, 404},
      {"drawings not a list", [&] { return Publish(token, remoteId, with(Payload(model), "drawings", "x")); }, 400},
      {"drawing id climbing", [&] { return Publish(token, remoteId, drawing({{"drawingId", "../x"}})); }, 400},
      {"drawing never uploaded", [&] { return Publish(token, remoteId, drawing({{"file", TokenHash("none")}})); }, 422},
      {"51 drawings",
       [&] {
         nlohmann::json many = nlohmann::json::array();
         // Each drawing has an id of its own and a file that exists, so the number of drawings is
         // the only thing to refuse.
         for (int i = 0; i < 51; ++i) many.push_back({{"drawingId", "d" + std::to_string(i)}, {"title", "T"}, {"file", model}});
         return Publish(token, remoteId, with(Payload(model), "drawings", many));
       },
       413},
      {"negative duration", [&] { return Publish(token, remoteId, with(Payload(model), "durations", {{"model", -1}})); }, 400},
      {"change of a design not shared", [&] { return Change(token, remoteId, {{"displayDrawings", true}}); }, 404},
      {"viewer of an id not a link's", [&] { return View("/v/..%2F..%2Flocal-services.db"); }, 404},
      {"viewer file not of a link", [&] { return View("/v/" + std::string(32, 'a') + "/index.json"); }, 404},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = row.send();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
  }

  // The second table changes a link, so one has to be published first; otherwise the caller's rows
  // would end in 404 before their fields were looked at.
  ASSERT_EQ(Publish(token, remoteId, Payload(model))->status, 200);
  // All rows but the last are refused. The last sets a password one byte shorter than the refused
  // one of 129, so the limit itself is still allowed.
  const std::vector<Row> changes{
      {"empty password", [&] { return Change(token, remoteId, {{"password", ""}}); }, 400},
      {"password of 129 bytes", [&] { return Change(token, remoteId, {{"password", std::string(129, 'p')}}); }, 400},
      {"password not text", [&] { return Change(token, remoteId, {{"password", 7}}); }, 400},
      {"password access without a password", [&] { return Change(token, remoteId, {{"sharedState", "password"}}); }, 400},
      {"a password for link access",
       [&] { return Change(token, remoteId, {{"sharedState", "link"}, {"password", "pw"}}); }, 400},
      {"unknown access", [&] { return Change(token, remoteId, {{"sharedState", "everyone"}}); }, 400},
      {"drawings as text", [&] { return Change(token, remoteId, {{"displayDrawings", "yes"}}); }, 400},
      {"nothing to change", [&] { return Change(token, remoteId, nlohmann::json::object()); }, 400},
      {"bad JSON", [&] { return client->Patch(Path(remoteId), Bearer(token), "{", json); }, 400},
      {"another user's change", [&] { return Change(other, remoteId, {{"displayDrawings", true}}); }, 404},
      {"another user's unpublish", [&] { return client->Delete(Path(remoteId), Bearer(other)); }, 404},
      {"password of 128 bytes", [&] { return Change(token, remoteId, {{"password", std::string(128, 'p')}}); }, 200},
  };
  for (const auto& row : changes) {
    SCOPED_TRACE(row.name);
    auto result = row.send();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
  }
  // The link stands as the one good change left it.
  auto link = nlohmann::json::parse(client->Get(Path(remoteId), Bearer(token))->body);
  // The last row sent only a password and no sharedState, so setting a password on an open link
  // also switches it to password access.
  EXPECT_EQ(link["sharedState"], "password");
  // Still as published, so none of the refused changes to this field took effect.
  EXPECT_EQ(link["displayDrawings"], false);
}

// The page's scripts are this service's own and Debian's three.js, by fixed names only.
TEST_F(ViewLinksTest, ViewerScriptsAreServedByFixedNames) {
  struct Row {
    const char* path;
    int status;
  };
  // Two rows ask for names outside the fixed set: one climbs with encoded slashes, the other is a
  // plausible script name. Both get 404, so a request's path is not used to look for files.
  const Row rows[] = {{"/viewer/viewer.js", 200},         {"/viewer/three.min.js", 200},
                      {"/viewer/GLTFLoader.js", 200},     {"/viewer/OrbitControls.js", 200},
                      {"/viewer/..%2Fbuild%2Fthree.js", 404}, {"/viewer/three.js", 404}};
  for (const auto& row : rows) {
    auto result = client->Get(row.path);
    ASSERT_TRUE(result) << row.path;
    EXPECT_EQ(result->status, row.status) << row.path;
    if (row.status == 200) {
      // Checked for the scripts only, since the 404 rows have no script to describe.
      EXPECT_EQ(result->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    }
  }
  // A 200 alone could come with an empty or wrong file, so the body is checked for the loader's
  // own name.
  EXPECT_NE(client->Get("/viewer/GLTFLoader.js")->body.find("GLTFLoader"), std::string::npos);
}

// One triangle as a binary glTF: a JSON chunk and a BIN chunk of three positions.
std::string TriangleGlb() {
  // The numbers must agree with the data below: three points of three 4-byte floats are 36 bytes,
  // and min and max are the bounds of those points. The text is then padded with spaces, because a
  // GLB chunk has to end on a multiple of four bytes.
  std::string json =
      R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
      R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})";
  while (json.size() % 4 != 0) json += ' ';
  // The corners are (0,0,0), (1,0,0) and (0,1,0), which gives the upper bound of 1, 1, 0 stated in
  // the JSON.
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // Writes a number as four bytes with the lowest first, as GLB requires, whatever the machine's
  // own order. The value 36 becomes 24 00 00 00 in hexadecimal.
  const auto word = [](std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  std::string glb;
  word(glb, 0x46546C67);  // "glTF"
  word(glb, 2);
  // The total covers the 12-byte header, 8 bytes in front of each of the two chunks, the padded
  // JSON and the 36 bytes of positions, so it is 64 more than the JSON's length. It must be
  // computed after the padding or it would come out short.
  word(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + sizeof(positions)));
  word(glb, static_cast<std::uint32_t>(json.size()));
  word(glb, 0x4E4F534A);  // "JSON"
  glb += json;
  word(glb, sizeof(positions));
  word(glb, 0x004E4942);  // "BIN"
  // The floats are copied as they lie in memory, which matches the format on a little-endian
  // machine. Their 36 bytes are already a multiple of four and need no padding.
  glb.append(reinterpret_cast<const char*>(positions), sizeof(positions));
  return glb;
}

// A browser on this machine opens a published link and its page loads the model. Needs Debian's
// headless Chromium (scripts/install-deps installs it).
TEST_F(ViewLinksTest, ABrowserShowsThePublishedModel) {
  const char* browser = "/usr/bin/chromium-headless-shell";
  // A machine without the browser skips the test instead of failing it.
  if (!fs::exists(browser)) GTEST_SKIP() << "no headless browser";
  const auto token = SyncToken("ann@example.com");
  const auto remoteId = Create(token, "d");
  const auto published = Publish(token, remoteId, Payload(Upload(token, TriangleGlb())));
  ASSERT_EQ(published->status, 200) << published->body;
  const std::string url = nlohmann::json::parse(published->body)["url"];
  // The browser gets an empty profile folder of its own, so no earlier state or running browser
  // has an influence on the page.
  const Korvane::Testing::TemporaryFolder profile("korvane-browser");
  // The DOM is printed after the page's scripts have had their virtual time, not as it was first
  // delivered. Drawing is done in software, so no graphics hardware is needed, and the browser's
  // own messages are dropped.
  const std::string command = std::string(browser) + " --no-sandbox --use-gl=swiftshader --enable-unsafe-swiftshader" +
                              " --user-data-dir=" + profile.Path().string() + " --virtual-time-budget=10000 --dump-dom '" + url +
                              "' 2>/dev/null";
  std::string dom;
  // If the command cannot be started, dom stays empty and the check after it fails.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads until fread returns nothing, and appends by count because the buffer is not ended by a
    // zero.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) dom.append(buffer, n);
    pclose(pipe);
  }
  // The attribute is looked for in the page as it stands after the scripts ran. On a failure the
  // whole DOM is printed to show how far the page came.
  EXPECT_NE(dom.find("data-loaded=\"true\""), std::string::npos) << dom;
}

// The size limits: the model at 64 MiB, each drawing at 16 MiB.
TEST_F(ViewLinksTest, OversizeFilesAreRefused) {
  const auto token = SyncToken("ann@example.com");
  const auto remoteId = Create(token, "d");
  // One byte over the limit, sent as eight full parts of 8 MiB and a last part of one byte. The
  // upload is accepted, because the limit for a model applies only when a publication names the
  // blob.
  const auto big = Upload(token, std::string(ViewLinkStore::kMaxModelSize + 1, 'm'));
  auto refused = Publish(token, remoteId, Payload(big));
  EXPECT_EQ(refused->status, 413) << refused->body;
  const auto sheet = Upload(token, std::string(ViewLinkStore::kMaxDrawingSize + 1, 'd'));
  // The model is small and valid here, so the refusal can only come from the drawing.
  refused = Publish(token, remoteId, Payload(Upload(token, "glTF"), {{{"drawingId", "a"}, {"title", "T"}, {"file", sheet}}}));
  EXPECT_EQ(refused->status, 413) << refused->body;
  EXPECT_EQ(client->Get(Path(remoteId), Bearer(token))->status, 404) << "nothing published";
  std::vector<fs::path> left;
  // The folder must be empty: a refused publication may not leave a partly filled link folder
  // behind.
  for (const auto& entry : fs::directory_iterator(dataDir / "view-links")) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{});
}

// The files of a user's links together stay within the view-link quota: a republish counts its
// new files instead of its old ones, an unpublish makes room, another user's room is their own.
// The quota is made small here; the real one is 1 GiB.
TEST_F(ViewLinksTest, LinksStayWithinTheUsersQuota) {
  EXPECT_EQ(ServiceOptions{}.ViewLinkQuotaBytes, 1024LL * 1024 * 1024);
  EXPECT_EQ(ServiceOptions{}.ViewLinkQuotaBytes, ViewLinkStore::kMaxUserBytes);
  // Set before Restart(), so that the service started there runs with the small quota.
  viewLinkQuota = 100;
  Restart();
  const auto ann = SyncToken("ann@example.com");
  const auto bob = SyncToken("bob@example.com");
  // The tables below name users and designs by these keys, and at() throws on a misspelt one
  // instead of adding an empty entry.
  const std::map<std::string, std::string> tokens{{"ann", ann}, {"bob", bob}};
  const std::map<std::string, std::string> designs{{"ann 1", Create(ann, "d1")}, {"ann 2", Create(ann, "d2")},
                                             {"bob 1", Create(bob, "d1")}};
  struct Row {
    const char* name;
    std::string user, design;
    std::size_t modelSize;  // 0: withdrawn
    int status;
  };
  // The quota is 100. With 30 used, another 71 would make 101 and is refused. Republishing the
  // first link at 90 replaces its 30, so 90 are used and not 120; then 11 more are refused and 10
  // fit exactly. Withdrawing the first link leaves 10, and the second can grow to 100 because its
  // own old 10 no longer count.
  const std::vector<Row> rows{
      {"a first link over the quota", "ann", "ann 1", 101, 413},
      {"a first link of 30", "ann", "ann 1", 30, 200},
      {"a second link past the rest", "ann", "ann 2", 71, 413},
      {"another user's whole quota", "bob", "bob 1", 100, 200},
      {"the first republished at 90, its old files not counted", "ann", "ann 1", 90, 200},
      {"a second link of 11", "ann", "ann 2", 11, 413},
      {"a second link of 10", "ann", "ann 2", 10, 200},
      {"the first withdrawn", "ann", "ann 1", 0, 204},
      {"the second republished at the whole quota", "ann", "ann 2", 100, 200},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto& token = tokens.at(row.user);
    const auto& remoteId = designs.at(row.design);
    // Only the size of the model matters, so it is filled with one letter taken from the row's
    // name. The upload is not held to this quota, which is why even 101 bytes get as far as the
    // publication.
    auto result = row.modelSize == 0
                      ? client->Delete(Path(remoteId), Bearer(token))
                      : Publish(token, remoteId, Payload(Upload(token, std::string(row.modelSize, row.name[2]))));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status) << result->body;
    // A model that is too large is answered with 413 too, so the code in the body shows that the
    // quota was the reason.
    if (row.status == 413) {
      EXPECT_NE(result->body.find("QUOTA_EXCEEDED"), std::string::npos) << result->body;
    }
  }
  // A refused republish left the link as it was.
  auto link = nlohmann::json::parse(client->Get(Path(designs.at("ann 2")), Bearer(ann))->body);
  EXPECT_EQ(View(ViewerPath(link) + "/model.glb")->body.size(), 100u);
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
