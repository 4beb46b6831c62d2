/*
 * Builds the HTML of the browser account pages as strings. Each public page function assembles its
 * own content from literal markup and escaped values, then hands it to Page, which adds the head,
 * the style sheet and, where one is given, a script. Page inserts content and script as they are,
 * so escaping has to be done before that, piece by piece, by the helpers and page functions. The
 * nonce that Page draws is returned beside the body, and the two belong together in one response.
 * Nothing here keeps state between calls.
 */
#include "AccountPages.h"

#include <ctime>

#include "Crypto.h"

namespace Korvane::LocalServices::AccountPages {

namespace {

// Colours go through the variables in :root; the dark scheme resets them all except --accent, so a
// rule with a fixed colour would not follow the scheme. The sheet is sent inline under the page's
// nonce, which covers style elements but not style attributes, so new styling belongs here as a
// class.
constexpr const char* kStyle = R"css(
:root { color-scheme: light dark; --accent: #2f6fed; --fg: #1d2330; --muted: #5d6675; --bg: #f3f5f8; --card: #fff; --line: #d5dae2; --error: #b3261e; }
@media (prefers-color-scheme: dark) { :root { --fg: #e8ebf0; --muted: #a3abb8; --bg: #16191f; --card: #22262e; --line: #3a404b; --error: #f2b8b5; } }
* { box-sizing: border-box; }
body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
       font: 15px/1.45 system-ui, "Segoe UI", "Noto Sans", sans-serif; color: var(--fg); background: var(--bg); }
main { width: min(400px, 92vw); background: var(--card); border: 1px solid var(--line); border-radius: 12px; padding: 32px; }
.brand { font-weight: 700; letter-spacing: .04em; color: var(--accent); margin: 0 0 16px; }
h1 { font-size: 22px; margin: 0 0 20px; }
label { display: block; font-weight: 600; margin: 14px 0 6px; }
input[type=email], input[type=text], input[type=password] { width: 100%; padding: 10px 12px; font: inherit; color: inherit;
       background: transparent; border: 1px solid var(--line); border-radius: 8px; }
input:focus { outline: 2px solid var(--accent); outline-offset: 1px; }
button, .button { display: inline-block; width: 100%; margin-top: 22px; padding: 11px; font: inherit; font-weight: 600;
       color: #fff; background: var(--accent); border: 0; border-radius: 8px; cursor: pointer; text-align: center; text-decoration: none; }
button.secondary { color: var(--accent); background: transparent; border: 1px solid var(--line); }
.error { color: var(--error); margin: 0 0 8px; }
.muted, .switch { color: var(--muted); }
.switch { margin: 20px 0 0; text-align: center; }
a { color: var(--accent); }
dl { margin: 0; } dt { color: var(--muted); margin-top: 12px; } dd { margin: 2px 0 0; font-weight: 600; overflow-wrap: anywhere; }
)css";

// The title is escaped here, so callers pass it as plain text; escaping it beforehand would show
// "&amp;" in the browser tab. Content and script are markup and code already and go in untouched.
Html Page(const std::string& title, const std::string& content, const std::string& language = "en",
          const std::string& script = {}) {
  Html html;
  // Drawn anew for each page. The same value marks the style element, the script element and the
  // returned Html, so under a nonce policy the header must carry this one, or the browser ignores
  // both elements.
  html.Nonce = RandomToken(16);
  // The default argument covers only a caller that leaves the language out; the forms pass theirs
  // along even when it is empty, and that case falls back to "en" here.
  html.Body = "<!DOCTYPE html>\n<html lang=\"" + HtmlEscape(language.empty() ? "en" : language) +
              "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>" + HtmlEscape(title) + " · Korvane</title>\n<style nonce=\"" + html.Nonce + "\">" + kStyle +
              "</style>\n</head>\n<body>\n<main>\n<p class=\"brand\">KORVANE</p>\n" + content + "</main>\n";
  // Placed after main, so the elements that the script looks up by id already exist when it runs.
  if (!script.empty()) html.Body += "<script nonce=\"" + html.Nonce + "\">" + script + "</script>\n";
  html.Body += "</body>\n</html>\n";
  return html;
}

// The value is escaped for the double-quoted attribute, but the name goes in as it is and must be
// a literal from this code.
std::string Hidden(const char* name, const std::string& value) {
  return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + HtmlEscape(value) + "\">\n";
}

std::string ErrorLine(const std::string& error) {
  return error.empty() ? std::string() : "<p class=\"error\" role=\"alert\">" + HtmlEscape(error) + "</p>\n";
}

// Links each form to the other one, carrying the challenge and the language along so that the same
// sign-in goes on. The e-mail and the name already typed are not carried.
std::string SwitchLink(const FormValues& values, bool toSignUp) {
  std::string href = "/auth/app?code_challenge=" + UrlEncode(values.Challenge) + (toSignUp ? "&signup=true" : "") +
                     "&lang=" + UrlEncode(values.Language);
  // Two layers of encoding, in this order: UrlEncode keeps each value inside its query parameter,
  // then HtmlEscape makes the whole address fit the attribute. The separator "&lang=" is written
  // as "&amp;lang=", which the browser turns back before it follows the link.
  return "<p class=\"switch\">" + std::string(toSignUp ? "New to Korvane? " : "Already have an account? ") +
         "<a href=\"" + HtmlEscape(href) + "\">" + (toSignUp ? "Create an account" : "Log in") + "</a></p>\n";
}

}  // namespace

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again:
// a<b gives a&lt;b. Both kinds of quote are replaced, which lets the result stand in element text
// and in quoted attributes alike.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: as a negative char, a byte above 127 would give a negative index
  // into kDigits after the shift. Text is encoded byte by byte, so the UTF-8 letter é (C3 A9)
  // becomes %C3%A9, and a space becomes %20, not a plus sign.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out;
}

// Also shown again after a failed attempt: Error fills the alert line and Email the field, while
// the password field starts out empty.
Html SignIn(const FormValues& values) {
  std::string content = "<h1>Log in to Korvane</h1>\n" + ErrorLine(values.Error) +
                        "<form method=\"post\" action=\"/auth/app/login\">\n" + Hidden("form_token", values.FormToken) +
                        Hidden("code_challenge", values.Challenge) + Hidden("lang", values.Language) +
                        "<label for=\"email\">E-mail</label>\n"
                        "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" required maxlength=\"254\" value=\"" +
                        HtmlEscape(values.Email) +
                        "\">\n<label for=\"password\">Password</label>\n"
                        "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required maxlength=\"128\">\n"
                        "<button type=\"submit\">Log in</button>\n</form>\n" +
                        SwitchLink(values, true);
  return Page("Log in", content, values.Language);
}

// Posts the same hidden fields as SignIn, plus a name. The length limits in the markup are checked
// by the browser alone, so they say nothing about what a request can contain.
Html SignUp(const FormValues& values) {
  std::string content = "<h1>Create your Korvane account</h1>\n" + ErrorLine(values.Error) +
                        "<form method=\"post\" action=\"/auth/app/signup\">\n" + Hidden("form_token", values.FormToken) +
                        Hidden("code_challenge", values.Challenge) + Hidden("lang", values.Language) +
                        "<label for=\"email\">E-mail</label>\n"
                        "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"email\" required maxlength=\"254\" value=\"" +
                        HtmlEscape(values.Email) +
                        "\">\n<label for=\"name\">Name</label>\n"
                        "<input id=\"name\" name=\"name\" type=\"text\" autocomplete=\"name\" required maxlength=\"100\" value=\"" +
                        HtmlEscape(values.Name) +
                        "\">\n<label for=\"password\">Password</label>\n"
                        "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"new-password\" required minlength=\"8\" maxlength=\"128\">\n"
                        "<p class=\"muted\">At least 8 characters.</p>\n"
                        "<button type=\"submit\">Sign up</button>\n</form>\n" +
                        SwitchLink(values, false);
  return Page("Sign up", content, values.Language);
}

// Uses a plain link without a script, so the user has to press it to go back to the application.
Html ReturnToApplication(const std::string& returnUri) {
  return Page("Signed in", "<h1>You are signed in</h1>\n<p>Return to Korvane to go on.</p>\n<a class=\"button\" href=\"" +
                               HtmlEscape(returnUri) + "\">Open Korvane</a>\n");
}

// The token field is sent out empty and filled in the browser. The script reads the fragment
// before replaceState removes it, and removes it before submitting; with no token in the fragment,
// the form is not posted and the page stays as it is.
Html Handoff(const std::string& formToken, const std::string& redirectUrl) {
  std::string content = "<h1>Opening your account</h1>\n"
                        "<noscript><p class=\"error\">This page needs JavaScript to take over your sign-in from Korvane.</p></noscript>\n"
                        "<form id=\"handoff\" method=\"post\" action=\"/login/app\">\n" +
                        Hidden("form_token", formToken) + Hidden("redirect_url", redirectUrl) +
                        "<input type=\"hidden\" id=\"token\" name=\"token\" value=\"\">\n</form>\n";
  // The token travels in the fragment, which never reaches a server; post it once, then drop it
  // from the address bar and history.
  const std::string script =
      "var t=new URLSearchParams(location.hash.slice(1)).get('token');"
      "history.replaceState(null,'',location.pathname+location.search);"
      "if(t){document.getElementById('token').value=t;document.getElementById('handoff').submit();}";
  // The language is given only because the script is the parameter after it.
  return Page("Account", content, "en", script);
}

Html Account(const User& user, const std::string& formToken) {
  std::time_t created = static_cast<std::time_t>(user.CreatedAt);
  char date[32] = "";
  std::tm tm{};
  // The date is in UTC, such as 2024-03-05. If the time cannot be converted, date keeps its empty
  // initial value and the page shows no date.
  if (gmtime_r(&created, &tm)) std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  std::string content = "<h1>Your account</h1>\n<dl>\n<dt>Name</dt><dd>" + HtmlEscape(user.Name) +
                        "</dd>\n<dt>E-mail</dt><dd>" + HtmlEscape(user.Email) + "</dd>\n<dt>Member since</dt><dd>" +
                        date + "</dd>\n</dl>\n<form method=\"post\" action=\"/account/sign-out\">\n" +
                        Hidden("form_token", formToken) +
                        "<button type=\"submit\" class=\"secondary\">Sign out of this browser</button>\n</form>\n";
  return Page("Your account", content);
}

// Takes plain text for both parameters. The title is escaped here for the heading and separately
// in Page for the title element.
Html Message(const std::string& title, const std::string& text) {
  return Page(title, "<h1>" + HtmlEscape(title) + "</h1>\n<p>" + HtmlEscape(text) + "</p>\n");
}

}  // namespace Korvane::LocalServices::AccountPages
