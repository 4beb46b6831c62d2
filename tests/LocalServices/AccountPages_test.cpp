/*
 * Runs the browser pages for sign-up, sign-in, hand-off and account against the local service over
 * HTTP, and checks status codes, redirects, cookies and escaping. A form is fetched first, its
 * one-time form token is read from the HTML and sent back with the post. The hand-off turns a
 * refresh token into a short-lived token, that token into a session cookie, and the cookie opens
 * the account page. Expiry is tested by moving the fixture's clock, now, instead of waiting.
 */
#include "AccountPages.h"
#include "tests/LocalServices/ServiceFixture.h"

namespace Korvane::LocalServices::Testing {
namespace {

using nlohmann::json;

class AccountPagesTest : public ServiceTest {
protected:
  // Cuts the header at the first semicolon, so "name=value; HttpOnly; SameSite=Strict" gives
  // "name=value", the form in which a client sends the cookie back. The attributes are checked
  // here, so each test that takes a session also covers them.
  std::string SessionCookie(const httplib::Result& result) {
    const std::string cookie = result->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    return cookie.substr(0, cookie.find(';'));
  }
  // The application's hand-off: token from the service, page, then the page's own post.
  httplib::Result HandOff(const std::string& token, const std::string& redirect = {}) {
    auto page = client->Get("/login/app?redirect_url=" + AccountPages::UrlEncode(redirect));
    EXPECT_NE(page->body.find(AccountPages::HtmlEscape(redirect)), std::string::npos);
    EXPECT_EQ(page->status, 200);
    // Each call spends a form token it has just fetched. A refusal therefore concerns the hand-off
    // token (401) and not a used form (403).
    return client->Post("/login/app", httplib::Params{{"form_token", FormToken(page->body)}, {"token", token},
                                                      {"redirect_url", redirect}});
  }
};

TEST_F(AccountPagesTest, SignUpAndSignInFormsAnswerWithTheReturnAddress) {
  Pkce pkce;
  auto page = client->Get("/auth/app?code_challenge=" + pkce.Challenge + "&tracking_id=t&device_id=d&signup=true&beta=true&lang=de-DE");
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("action=\"/auth/app/signup\""), std::string::npos);
  EXPECT_NE(page->body.find("<html lang=\"de-DE\">"), std::string::npos);
  const std::string csp = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(csp.find("form-action 'self' korvane:"), std::string::npos);

  // Signs up with spaces and capitals around the address and signs in below with the plain
  // lower-case one, so both spellings have to lead to the same account.
  auto signedUp = SubmitSignIn(pkce, true, " Ann@Example.TEST ", "correct horse");
  ASSERT_EQ(signedUp->status, 303);
  EXPECT_NE(signedUp->get_header_value("Location").find("&source=SignUp"), std::string::npos);
  // The closing "&" makes sure that the whole challenge is matched and not just the start of a
  // longer value.
  EXPECT_NE(signedUp->get_header_value("Location").find("&code_challenge=" + pkce.Challenge + "&"), std::string::npos);

  Pkce again;
  auto loggedIn = SubmitSignIn(again, false, "ann@example.test", "correct horse");
  ASSERT_EQ(loggedIn->status, 303);
  // The first account of the store has the id "1"; getting it back shows that the sign-in found
  // that account and made no second one.
  EXPECT_EQ(ReturnOf(loggedIn).first, "1");
  EXPECT_NE(loggedIn->get_header_value("Location").find("&source=Login"), std::string::npos);
}

TEST_F(AccountPagesTest, RefusedFormsSayWhyAndEscapeWhatWasSent) {
  struct Row {
    const char* name;
    bool signUp;
    std::string email, password, userName;
    int status;
    const char* message;
  };
  // The account has to exist before the rows run: "wrong password" and "address taken" both rely
  // on it.
  SignUp("taken@example.test");
  // The lengths sit just past the limits: 129 characters where a password may have 128, and 101
  // where a name may have 100. A wrong password and an unknown address expect the same status and
  // text, so the answer does not tell which addresses have an account.
  const Row rows[] = {
      {"wrong password", false, "taken@example.test", "not the password", "", 401, "is not right"},
      {"unknown address", false, "nobody@example.test", "correct horse", "", 401, "is not right"},
      {"address taken", true, "taken@example.test", "correct horse", "Ann", 409, "exists already"},
      {"not an address", true, "\"><script>x</script>", "correct horse", "Ann", 400, "valid e-mail"},
      {"short password", true, "new@example.test", "short", "Ann", 400, "8 to 128"},
      {"long password", true, "new@example.test", std::string(129, 'p'), "Ann", 400, "8 to 128"},
      {"long name", true, "new@example.test", "correct horse", std::string(101, 'n'), 400, "up to 100"},
      {"control character in name", true, "new@example.test", "correct horse", "A\x01n", 400, "up to 100"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto result = SubmitSignIn(Pkce(), row.signUp, row.email, row.password, row.userName);
    EXPECT_EQ(result->status, row.status);
    EXPECT_NE(result->body.find(row.message), std::string::npos);
    EXPECT_EQ(result->body.find("<script>x"), std::string::npos);
    // A refused form must not redirect, since the return address is what carries the sign-in code.
    EXPECT_TRUE(result->get_header_value("Location").empty());
    FormToken(result->body);  // a fresh form to try again
  }
  // The name's cap counts characters, not bytes.
  std::string accented;
  // The two bytes are one accented letter in UTF-8, so the name has 100 characters in 200 bytes
  // and is accepted; a limit on bytes would refuse it.
  for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(SubmitSignIn(Pkce(), true, "accented@example.test", "correct horse", accented)->status, 303);

  // The quote has to be escaped along with the angle brackets, as the address is put back into a
  // value attribute that a bare quote would close.
  auto escaped = SubmitSignIn(Pkce(), true, "\"><script>x</script>", "correct horse");
  EXPECT_NE(escaped->body.find("value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""), std::string::npos);
}

TEST_F(AccountPagesTest, FormsNeedTheirOwnOneTimeTokenAndAChallenge) {
  SignUp("ann@example.test");
  Pkce pkce;
  auto page = client->Get("/auth/app?code_challenge=" + pkce.Challenge);
  // The same form is reused for all the posts below with only its token changed, so a differing
  // status can come only from the token.
  httplib::Params form{{"form_token", FormToken(page->body)}, {"code_challenge", pkce.Challenge},
                       {"email", "ann@example.test"}, {"password", "correct horse"}};
  EXPECT_EQ(client->Post("/auth/app/login", form)->status, 303);
  EXPECT_EQ(client->Post("/auth/app/login", form)->status, 403);  // replayed

  form.erase("form_token");
  EXPECT_EQ(client->Post("/auth/app/login", form)->status, 403);

  // Expired forms are refused as well.
  auto old = client->Get("/auth/app?code_challenge=" + pkce.Challenge);
  // The clock moves by exactly the lifetime, so a token of that very age already counts as
  // expired.
  now += ServiceStore::kFormTokenLifetime;
  form.emplace("form_token", FormToken(old->body));
  EXPECT_EQ(client->Post("/auth/app/login", form)->status, 403);

  EXPECT_EQ(client->Get("/auth/app")->status, 400);
  // The escapes decode to "<script>", so a challenge that is present but malformed is refused just
  // like a missing one.
  EXPECT_EQ(client->Get("/auth/app?code_challenge=%3Cscript%3E")->status, 400);
  // One byte over the limit. The body holds no form token either, yet the answer is 413 and not
  // 403, so the size is judged before the token.
  EXPECT_EQ(client->Post("/auth/app/login", std::string(ServiceHost::kMaxFormBody + 1, 'a'),
                         "application/x-www-form-urlencoded")
                ->status,
            413);
}

TEST_F(AccountPagesTest, HandoffOpensTheAccountPageOnceAndOnlyRedirectsHome) {
  SignedIn ann = SignUp("ann@example.test");
  // Asks the service for a new hand-off token on each call, as every token can be used only once.
  auto token = [&] {
    return json::parse(client->Post("/auth/handoff", Bearer(ann.RefreshToken), "", "text/plain")->body)["token"].get<std::string>();
  };
  // The hand-off page posts the token from its address fragment with its own inline script only.
  auto page = client->Get("/login/app");
  EXPECT_NE(page->body.find("location.hash"), std::string::npos);
  EXPECT_EQ(page->body.find("<script src"), std::string::npos);

  const std::string first = token();
  auto handedOff = HandOff(first);
  ASSERT_EQ(handedOff->status, 303);
  EXPECT_EQ(handedOff->get_header_value("Location"), "/account");
  const std::string cookie = SessionCookie(handedOff);
  auto account = client->Get("/account", {{"Cookie", cookie}});
  EXPECT_NE(account->body.find("ann@example.test"), std::string::npos);
  EXPECT_EQ(HandOff(first)->status, 401);  // once only

  const std::string expired = token();
  // As with forms, a token exactly as old as its lifetime is refused.
  now += ServiceStore::kHandoffLifetime;
  EXPECT_EQ(HandOff(expired)->status, 401);
  EXPECT_EQ(HandOff("error")->status, 401);

  // Only a path on this host is followed; anything else falls back to "/account". The last two
  // rows begin with a slash and would pass a check of the first character alone, but browsers read
  // "//" and "/\" as the start of another host.
  for (auto [redirect, expected] : {std::pair{"/progressive_profiling_survey?lang=en", "/progressive_profiling_survey?lang=en"},
                                    std::pair{"https://evil.example/", "/account"},
                                    std::pair{"//evil.example", "/account"},
                                    std::pair{"/\\evil.example", "/account"}}) {
    auto result = HandOff(token(), redirect);
    EXPECT_EQ(result->get_header_value("Location"), expected) << redirect;
  }

  // Signing out of the browser ends its session.
  auto signOut = client->Post("/account/sign-out", {{"Cookie", cookie}},
                              "form_token=" + FormToken(account->body), "application/x-www-form-urlencoded");
  EXPECT_EQ(signOut->status, 303);
  EXPECT_EQ(client->Get("/account", {{"Cookie", cookie}})->body.find("ann@example.test"), std::string::npos);
}

TEST_F(AccountPagesTest, ValuesOfTheUserAreEscapedOnTheAccountPage) {
  Pkce pkce;
  auto posted = SubmitSignIn(pkce, true, "eve@example.test", "correct horse", "<img src=x onerror=alert(1)> & \"Eve\"");
  // Walks the whole way to a session: the code and the verifier give tokens, the refresh token
  // gives a hand-off token, and that gives the cookie.
  auto [user, code] = ReturnOf(posted);
  auto tokens = json::parse(client->Get("/auth/app/" + user + "?code=" + code + "&code_verifier=" + pkce.Verifier)->body);
  auto handoff = json::parse(client->Post("/auth/handoff", Bearer(tokens["refreshToken"]), "", "text/plain")->body);
  const std::string cookie = SessionCookie(HandOff(handoff["token"]));
  auto account = client->Get("/account", {{"Cookie", cookie}});
  EXPECT_EQ(account->body.find("<img"), std::string::npos);
  // Expects the name to be escaped exactly once. Escaping it a second time would turn "&lt;" into
  // "&amp;lt;", and the text would not be found.
  EXPECT_NE(account->body.find("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;Eve&quot;"), std::string::npos);
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
