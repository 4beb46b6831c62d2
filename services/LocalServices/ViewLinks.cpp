// View links of synced designs: the owner's routes (a sync-audience token) and the viewer's
// (no token: the link id, 128 random bits, is the key; a password gives a session cookie for the
// link's own path).
#include <httplib.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "AccountPages.h"
#include "Cookies.h"
#include "Crypto.h"
#include "FormFields.h"
#include "Replies.h"
#include "ServiceHost.h"
#include "SyncChecks.h"
#include "SyncStore.h"
#include "ViewLinkStore.h"

namespace Korvane::LocalServices {

namespace fs = std::filesystem;
using httplib::Request;
using httplib::Response;
using namespace SyncChecks;

namespace {

constexpr std::size_t kMaxDrawingIdLength = 64;
// Bytes, not characters: 64 letters of two UTF-8 bytes each make 128 and fit, 65 do not.
// ViewLinkChange and ViewerUnlock both hold to it, so a password that can be set can also be
// entered.
constexpr std::size_t kMaxViewPasswordBytes = 128;
constexpr const char* kHtmlType = "text/html; charset=utf-8";

// ViewLinkChange reads the same two words back from the owner's request, so they must change in
// both places.
std::string SharedStateName(const ViewLink& link) { return link.WithPassword ? "password" : "link"; }

// 32 lower-case hex digits, as the store makes them.
bool IsLinkId(std::string_view id) {
  return id.size() == 32 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The link id in the name lets one browser hold sessions of several links side by side. Hex digits
// need no quoting in a cookie name.
std::string CookieName(const std::string& linkId) { return "korvane_view_" + linkId; }

// Title and script addresses are escaped here, but body goes into the page as it stands: a caller
// must escape whatever text it puts there. embed decides whether other sites may show the page in
// a frame.
void SendPage(Response& response, const std::string& title, const std::string& body, bool embed, int status = 200,
              const std::vector<std::string>& scripts = {}) {
  // A fresh value for each page, put both on the style element and in the policy header. The
  // browser drops inline styles without it, style attributes included, so styling for the body's
  // markup belongs in the block below.
  const std::string nonce = RandomToken(16);
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     AccountPages::HtmlEscape(title) + " · Korvane</title>\n<style nonce=\"" + nonce +
                     "\">html,body{margin:0;height:100%;font-family:sans-serif;background:#f4f5f7;color:#1d1f23}"
                     "main{padding:24px}#view{position:fixed;inset:0}h1{font-size:18px;margin:0 0 12px}"
                     "form{display:flex;gap:8px}p.error{color:#b00020}</style>\n";
  // Deferred scripts run in the order of the list, after the page is parsed. A script can
  // therefore count on the ones before it and on the elements of the body.
  for (const auto& script : scripts) html += "<script src=\"" + AccountPages::HtmlEscape(script) + "\" defer></script>\n";
  html += "</head>\n<body>\n" + body + "</body>\n</html>\n";
  response.status = status;
  // Scripts only from this service, none inline; images of the model's own (blob) and data.
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; script-src 'self'; style-src 'nonce-" + nonce +
                          "'; img-src 'self' data: blob:; connect-src 'self' blob:; form-action 'self'; base-uri 'none'; "
                          "frame-ancestors " +
                          (embed ? std::string("*") : std::string("'none'")));
  // This older header has no value that allows any site, so an embedded page goes without it and
  // relies on frame-ancestors * alone.
  if (!embed) response.set_header("X-Frame-Options", "DENY");
  response.set_content(html, kHtmlType);
}

void SendNotFound(Response& response) {
  SendPage(response, "Not found",
           "<main><h1>This view link does not exist</h1><p>It may have been withdrawn by its owner.</p></main>\n", false,
           404);
}

// Holds the whole file in memory, which the store's limits keep to 64 MiB for a model and 16 MiB
// for a drawing. A file that cannot be opened gives none; an empty one gives an empty string.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The link's data as the owner's application shows it: its address on this service now.
static nlohmann::json LinkJson(const ViewLink& link, const std::string& baseUrl) {
  const std::string url = baseUrl + "/v/" + link.Id;
  return {{"linkId", link.Id},
          {"url", url},
          {"embedCode", "<iframe src=\"" + url + "/embed\" width=\"640\" height=\"480\" style=\"border:0\" "
                        "allowfullscreen></iframe>"},
          {"sharedState", SharedStateName(link)},
          {"displayDrawings", link.DisplayDrawings},
          {"publishedAt", link.PublishedAt},
          {"title", link.Title}};
}

// Checks the user, the design and then each field of the body, and stops at the first that fails.
// SyncUser and JsonObject get the response, and the handler just returns when they give nothing,
// leaving the reply to them. The store is asked only once a whole ViewLinkPublication has been put
// together.
void ServiceHost::ViewLinkPublish(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  const std::string remoteId = request.matches[1].str();
  auto design = _sync->Get(*user, remoteId);
  if (!design || design->Deleted) return ReplyJsonError(response, 404, "NOT_FOUND", "No such design");
  auto body = JsonObject(request, response);
  if (!body) return;
  // The number must be an integer: 2 passes, while 2.0 and "2" are refused. The store writes the
  // same version into index.json.
  auto schema = body->find("schemaVersion");
  if (schema == body->end() || !schema->is_number_integer() || schema->get<std::int64_t>() != 2)
    return ReplyJsonError(response, 400, "UNSUPPORTED_SCHEMA", "schemaVersion is 2");
  auto title = body->find("title");
  if (title == body->end() || !title->is_string() || !IsPlainTitle(title->get<std::string>()))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "title is plain text of at most 255 characters");
  ViewLinkPublication publication;
  publication.Title = title->get<std::string>();
  // The client names its upload by hash, never by path: a string that is not a SHA-256 name ends
  // here, and the lookup is made for this user. None stands for a bad name and for an upload that
  // is not there.
  auto blob = [&](const nlohmann::json& field) -> std::optional<fs::path> {
    if (!field.is_string() || !IsSha256(field.get<std::string>())) return std::nullopt;
    return _sync->BlobFile(*user, field.get<std::string>());
  };
  // The form is tested here although blob tests it again, so that a malformed name gets 400 and a
  // proper name without an upload gets 422.
  auto model = body->find("model");
  if (model == body->end() || !model->is_string() || !IsSha256(model->get<std::string>()))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "model is the SHA-256 name of an upload");
  auto modelFile = blob(*model);
  if (!modelFile) return ReplyJsonError(response, 422, "UPLOAD_MISMATCH", "The model's upload is not there");
  publication.Model = *modelFile;
  // A missing or null list publishes the model alone.
  if (auto drawings = body->find("drawings"); drawings != body->end() && !drawings->is_null()) {
    if (!drawings->is_array()) return ReplyJsonError(response, 400, "BAD_REQUEST", "drawings is a list");
    if (drawings->size() > ViewLinkStore::kMaxDrawings)
      return ReplyJsonError(response, 413, "TOO_MANY_DRAWINGS", "A view link shows at most 50 drawings");
    for (const auto& item : *drawings) {
      auto id = item.is_object() ? item.find("drawingId") : item.end();
      auto name = item.is_object() ? item.find("title") : item.end();
      auto file = item.is_object() ? item.find("file") : item.end();
      // The order of the tests matters: an item that is no object is caught first, and each
      // iterator is compared with the end before it is read. One bad drawing refuses the whole
      // publication, and nothing has been copied by then.
      if (!item.is_object() || id == item.end() || !id->is_string() ||
          !IsPlainId(id->get<std::string>(), kMaxDrawingIdLength) || name == item.end() || !name->is_string() ||
          !IsPlainTitle(name->get<std::string>()) || file == item.end() || !file->is_string() ||
          !IsSha256(file->get<std::string>()))
        return ReplyJsonError(response, 400, "BAD_REQUEST", "A drawing is {drawingId, title, file}");
      auto drawingFile = blob(*file);
      if (!drawingFile) return ReplyJsonError(response, 422, "UPLOAD_MISMATCH", "A drawing's upload is not there");
      publication.Drawings.push_back({id->get<std::string>(), name->get<std::string>(), *drawingFile});
    }
  }
  if (auto durations = body->find("durations"); durations != body->end() && !durations->is_null()) {
    // True when the key is absent, which leaves the duration at 0, or holds an integer of 0 or
    // more: 250 passes, while -1, 2.5 and "250" do not. The is_object test below comes first, so
    // the lookup runs on an object.
    auto count = [&](const char* key, std::int64_t& out) {
      auto field = durations->find(key);
      if (field == durations->end()) return true;
      if (!field->is_number_integer() || field->get<std::int64_t>() < 0) return false;
      out = field->get<std::int64_t>();
      return true;
    };
    if (!durations->is_object() || !count("model", publication.ModelExportMs) ||
        !count("drawings", publication.DrawingsExportMs))
      return ReplyJsonError(response, 400, "BAD_REQUEST", "durations are counts of milliseconds");
  }
  auto published = _viewLinks->Publish(*user, remoteId, publication);
  if (auto* link = std::get_if<ViewLink>(&published)) return ReplyJson(response, LinkJson(*link, BaseUrl()));
  // Each refusal of the store has its case, so a value added to PublishRefusal needs one here, or
  // the request ends without a reply body. The texts repeat the store's limits of 64 MiB, 16 MiB
  // and 50 by hand and must follow when those change.
  switch (std::get<PublishRefusal>(published)) {
    case PublishRefusal::ModelTooLarge:
      return ReplyJsonError(response, 413, "TOO_LARGE", "The model is larger than 64 MiB");
    case PublishRefusal::TooManyDrawings:
      return ReplyJsonError(response, 413, "TOO_MANY_DRAWINGS", "A view link shows at most 50 drawings");
    case PublishRefusal::DrawingTooLarge:
      return ReplyJsonError(response, 413, "TOO_LARGE", "A drawing is larger than 16 MiB");
    case PublishRefusal::QuotaExceeded:
      return ReplyJsonError(response, 413, "QUOTA_EXCEEDED", "The account has no room for this view link");
    case PublishRefusal::StorageFailed:
      return ReplyJsonError(response, 507, "INSUFFICIENT_STORAGE", "The service could not keep the files");
  }
}

// Two kinds of 404 let the application tell them apart: NOT_FOUND when the design is missing or
// deleted, NOT_SHARED when it is there but has no link.
void ServiceHost::ViewLinkGet(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto design = _sync->Get(*user, request.matches[1].str());
  if (!design || design->Deleted) return ReplyJsonError(response, 404, "NOT_FOUND", "No such design");
  auto link = _viewLinks->OfDesign(*user, request.matches[1].str());
  if (!link) return ReplyJsonError(response, 404, "NOT_SHARED", "The design has no view link");
  ReplyJson(response, LinkJson(*link, BaseUrl()));
}

// Gathers the wanted changes in optionals, where an empty one tells the store to keep the present
// value. Nothing is written until each field has passed, so a refused request changes nothing.
void ServiceHost::ViewLinkChange(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  const std::string remoteId = request.matches[1].str();
  auto design = _sync->Get(*user, remoteId);
  if (!design || design->Deleted) return ReplyJsonError(response, 404, "NOT_FOUND", "No such design");
  auto body = JsonObject(request, response);
  if (!body) return;
  std::optional<bool> withPassword, displayDrawings;
  std::optional<std::string> passwordHash;
  if (auto state = body->find("sharedState"); state != body->end()) {
    if (!state->is_string() || (*state != "link" && *state != "password"))
      return ReplyJsonError(response, 400, "BAD_REQUEST", "sharedState is link or password");
    withPassword = *state == "password";
  }
  if (auto drawings = body->find("displayDrawings"); drawings != body->end()) {
    if (!drawings->is_boolean()) return ReplyJsonError(response, 400, "BAD_REQUEST", "displayDrawings is true or false");
    displayDrawings = drawings->get<bool>();
  }
  auto password = body->find("password");
  if (password != body->end()) {
    if (!password->is_string() || password->get<std::string>().empty() ||
        password->get<std::string>().size() > kMaxViewPasswordBytes)
      return ReplyJsonError(response, 400, "BAD_REQUEST", "The password is 1 to 128 bytes");
    // Comparing an optional with false is true only when it holds false, not when it is empty. So
    // {"password": "x"} alone goes on and switches to password access, while the same password
    // with sharedState "link" is refused.
    if (withPassword == false) return ReplyJsonError(response, 400, "BAD_REQUEST", "A password is for password access");
    withPassword = true;
  }
  // A password has set withPassword by now, so these two cover all three fields.
  if (!withPassword && !displayDrawings) return ReplyJsonError(response, 400, "BAD_REQUEST", "Nothing to change");
  // Looked up before the password is hashed, so a design without a link does not cost the slow
  // hash. The id is also needed to ask for the present password.
  auto link = _viewLinks->OfDesign(*user, remoteId);
  if (!link) return ReplyJsonError(response, 404, "NOT_SHARED", "The design has no view link");
  // Password access needs a password: a new one, or the one it has.
  if (withPassword == true && password == body->end() && !_viewLinks->PasswordHash(link->Id))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "Password access needs a password");
  // Only the slow hash is kept; the password itself goes nowhere.
  if (password != body->end()) passwordHash = HashPassword(password->get<std::string>(), _options.PasswordHashIterations);
  // The store locks for each call separately, so the link may have been withdrawn since OfDesign
  // found it. That is why none is answered here once more.
  auto changed = _viewLinks->Change(*user, remoteId, withPassword, passwordHash, displayDrawings);
  if (!changed) return ReplyJsonError(response, 404, "NOT_SHARED", "The design has no view link");
  ReplyJson(response, LinkJson(*changed, BaseUrl()));
}

void ServiceHost::ViewLinkDelete(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto design = _sync->Get(*user, request.matches[1].str());
  if (!design || design->Deleted) return ReplyJsonError(response, 404, "NOT_FOUND", "No such design");
  // Deleting twice is no silent success: the second call finds no link and gets 404.
  if (!_viewLinks->Unpublish(*user, request.matches[1].str()))
    return ReplyJsonError(response, 404, "NOT_SHARED", "The design has no view link");
  response.status = 204;
}

// --- The viewer ---

namespace {

// Whether this browser may see the link's files: the link is open, or it holds a session of the
// link's current password.
bool MayView(ViewLinkStore& links, const ViewLink& link, const Request& request) {
  if (!link.WithPassword) return true;
  // The cookie alone proves nothing: the store compares its digest, the link, the epoch and the
  // expiry on each request, so a new password locks the browser out at once.
  auto token = Cookie(request, CookieName(link.Id));
  return token && links.IsViewerSession(link.Id, *token);
}

// The hidden view field carries "page" or "embed" through the post, so ViewerUnlock can lead back
// to the same kind of page. Title and error are escaped because SendPage takes the body as it is;
// the id is plain hex and needs none.
std::string PasswordForm(const ViewLink& link, bool embed, const std::string& error) {
  return "<main><h1>" + AccountPages::HtmlEscape(link.Title) +
         "</h1><p>This design is protected by a password.</p>" +
         (error.empty() ? std::string() : "<p class=\"error\" role=\"alert\">" + AccountPages::HtmlEscape(error) + "</p>") +
         "<form method=\"post\" action=\"/v/" + link.Id + "/unlock\"><input type=\"hidden\" name=\"view\" value=\"" +
         (embed ? "embed" : "page") +
         "\"><input type=\"password\" name=\"password\" autocomplete=\"current-password\" required autofocus>"
         "<button type=\"submit\">View</button></form></main>\n";
}

}  // namespace

void ServiceHost::ViewerPage(const Request& request, Response& response, bool embed) {
  const std::string id = request.matches[1].str();
  // An id of the wrong form gets the same page as an unknown one, without a question to the
  // database.
  auto link = IsLinkId(id) ? _viewLinks->Find(id) : std::nullopt;
  if (!link) return SendNotFound(response);
  if (!MayView(*_viewLinks, *link, request)) return SendPage(response, link->Title, PasswordForm(*link, embed, ""), embed);
  const std::string base = "/v/" + link->Id;
  // The script finds its place by the id "view" and takes the model's address from data-model. If
  // three.js is not there it returns early, and the heading and the plain link to the model
  // remain. The library comes first in the list, viewer.js last, since it uses the other three.
  SendPage(response, link->Title,
           "<main id=\"view\" data-model=\"" + base + "/model.glb\" data-index=\"" + base +
               "/index.json\"><h1>" + AccountPages::HtmlEscape(link->Title) + "</h1><p><a href=\"" + base +
               "/model.glb\">Model (glTF)</a></p></main>\n",
           embed, 200, {"/viewer/three.min.js", "/viewer/GLTFLoader.js", "/viewer/OrbitControls.js", "/viewer/viewer.js"});
}

void ServiceHost::ViewerFile(const Request& request, Response& response) {
  const std::string id = request.matches[1].str();
  const std::string name = request.matches[2].str();
  auto link = IsLinkId(id) ? _viewLinks->Find(id) : std::nullopt;
  // The files have their own check, since they can be asked for without the page. A locked link
  // gets the same 404 as one that does not exist.
  if (!link || !MayView(*_viewLinks, *link, request)) return SendNotFound(response);
  const fs::path folder = _viewLinks->Folder(link->Id);
  auto index = ReadWhole(folder / "index.json");
  // With exceptions off, broken JSON gives a discarded value, and a missing index gives null.
  // Neither is an object, so both end in the 404 below.
  auto parsed = index ? nlohmann::json::parse(*index, nullptr, false) : nlohmann::json();
  if (!parsed.is_object()) return SendNotFound(response);
  if (name == "index.json") {
    // The drawings only while the owner shows them.
    if (!link->DisplayDrawings) parsed["drawings"] = nlohmann::json::array();
    // The title comes from the row, as on the page, and not from the copy in the file.
    parsed["title"] = link->Title;
    return ReplyJson(response, parsed);
  }
  if (name == "model.glb") {
    auto bytes = ReadWhole(folder / "model.glb");
    if (!bytes) return SendNotFound(response);
    return response.set_content(std::move(*bytes), "model/gltf-binary");
  }
  // A drawing: only one the index lists, and only while drawings are shown.
  bool listed = false;
  // The name from the request becomes a path only once it equals a file in the index. With
  // drawing-0 and drawing-1 listed, drawing-2 or index.json.bak stays unlisted and gets 404
  // without a look at the disk.
  if (link->DisplayDrawings && parsed["drawings"].is_array())
    for (const auto& drawing : parsed["drawings"]) listed = listed || (drawing.is_object() && drawing.value("file", "") == name);
  auto bytes = listed ? ReadWhole(folder / name) : std::nullopt;
  if (!bytes) return SendNotFound(response);
  // A drawing is an image; whatever it holds runs nothing.
  response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; sandbox");
  response.set_content(std::move(*bytes), "image/svg+xml");
}

// Checks the posted password and gives the browser a session for this link. The count of wrong
// tries is asked first: a link that has used up its five refuses even the right password, and no
// slow hash is computed for it.
void ServiceHost::ViewerUnlock(const Request& request, Response& response) {
  const std::string id = request.matches[1].str();
  auto link = IsLinkId(id) ? _viewLinks->Find(id) : std::nullopt;
  if (!link) return SendNotFound(response);
  auto fields = ParseForm(request.body);
  const bool embed = fields["view"] == "embed";
  const std::string target = "/v/" + link->Id + (embed ? "/embed" : "");
  // An open link needs no session. 303 makes the browser fetch the target with GET, so a reload
  // does not post the form again.
  if (!link->WithPassword) return response.set_redirect(target, 303);
  if (!_viewLinks->IsPasswordTryAllowed(link->Id))
    return SendPage(response, link->Title, PasswordForm(*link, embed, "Too many wrong passwords. Wait a minute."), embed,
                    429);
  auto stored = _viewLinks->PasswordHash(link->Id);
  const std::string& password = fields["password"];
  // The tests run from cheap to slow: without a stored hash, or with more than 128 bytes,
  // VerifyPassword is not reached. Each of these failures counts as a wrong try, just like a
  // password that does not match.
  if (!stored || password.size() > kMaxViewPasswordBytes || !VerifyPassword(password, *stored)) {
    _viewLinks->NoteWrongPassword(link->Id);
    return SendPage(response, link->Title, PasswordForm(*link, embed, "That password is not right."), embed, 401);
  }
  const std::string token = _viewLinks->OpenViewerSession(link->Id);
  // The path limits the cookie to this link's page and files. Max-Age is 12 * 3600 = 43200
  // seconds, the same constant the store uses for the session row, so browser and service forget
  // it together. HttpOnly keeps it from the page's scripts.
  response.set_header("Set-Cookie", CookieName(link->Id) + "=" + token + "; Path=/v/" + link->Id +
                                        "; HttpOnly; SameSite=Lax; Max-Age=" +
                                        std::to_string(ViewLinkStore::kViewerSessionLifetime));
  response.set_redirect(target, 303);
}

namespace {

// The page's own script: the model in an orbiting view, its loaded state marked on the body.
constexpr const char* kViewerScript = R"js('use strict';
(function () {
  var view = document.getElementById('view');
  if (!view || !window.THREE || !THREE.GLTFLoader || !THREE.OrbitControls) return;
  var renderer = new THREE.WebGLRenderer({antialias: true});
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  renderer.setClearColor(0xf4f5f7, 1);
  view.appendChild(renderer.domElement);
  var scene = new THREE.Scene();
  scene.add(new THREE.HemisphereLight(0xffffff, 0x60646c, 0.55));
  var sun = new THREE.DirectionalLight(0xffffff, 0.5);
  sun.position.set(1, 2, 3);
  scene.add(sun);
  var camera = new THREE.PerspectiveCamera(40, 1, 0.001, 1000);
  var controls = new THREE.OrbitControls(camera, renderer.domElement);
  function resize() {
    var width = view.clientWidth || window.innerWidth, height = view.clientHeight || window.innerHeight;
    renderer.setSize(width, height);
    camera.aspect = width / Math.max(1, height);
    camera.updateProjectionMatrix();
  }
  window.addEventListener('resize', resize);
  resize();
  new THREE.GLTFLoader().load(view.getAttribute('data-model'), function (gltf) {
    // A part without a material of its own reads as glTF's default, fully metallic, which shows
    // black without an environment to reflect: such parts are drawn as matte.
    gltf.scene.traverse(function (node) {
      var material = node.material;
      if (material && material.metalness !== undefined && !material.metalnessMap) material.metalness = Math.min(material.metalness, 0.1);
    });
    scene.add(gltf.scene);
    var box = new THREE.Box3().setFromObject(gltf.scene);
    var size = box.getSize(new THREE.Vector3()).length() || 1;
    var center = box.getCenter(new THREE.Vector3());
    controls.target.copy(center);
    camera.near = size / 1000;
    camera.far = size * 100;
    // Far enough that the model's bounding sphere fits the view, with a margin.
    var distance = 1.15 * (size / 2) / Math.sin(camera.fov * Math.PI / 360);
    camera.position.copy(center).add(new THREE.Vector3(0.6, 0.5, 0.8).normalize().multiplyScalar(distance));
    camera.updateProjectionMatrix();
    controls.update();
    document.body.setAttribute('data-loaded', 'true');
  }, undefined, function () {
    document.body.setAttribute('data-loaded', 'failed');
  });
  (function frame() {
    requestAnimationFrame(frame);
    controls.update();
    renderer.render(scene, camera);
  })();
})();
)js";

}  // namespace

// Answers the addresses that ViewerPage puts in its script list: the page's own script from
// memory, the three library files from the folder set in the options.
void ServiceHost::ViewerScript(const Request& request, Response& response) {
  const std::string name = request.matches[1].str();
  // Fixed names only: nothing of the request becomes a path.
  static const std::map<std::string, std::string> kThreeFiles{{"three.min.js", "build/three.min.js"},
                                                              {"GLTFLoader.js", "examples/js/loaders/GLTFLoader.js"},
                                                              {"OrbitControls.js", "examples/js/controls/OrbitControls.js"}};
  if (name == "viewer.js") return response.set_content(kViewerScript, "text/javascript; charset=utf-8");
  auto file = kThreeFiles.find(name);
  // An unknown name skips the disk, and a known one whose file cannot be read gives none as well,
  // so both get the same 404. A script added to ViewerPage's list needs an entry in the map above.
  auto bytes = file == kThreeFiles.end() ? std::nullopt : ReadWhole(_options.ThreeJsDir / file->second);
  if (!bytes) return ReplyJsonError(response, 404, "NOT_FOUND", "There is nothing at this address");
  response.set_content(std::move(*bytes), "text/javascript; charset=utf-8");
}

}  // namespace Korvane::LocalServices
