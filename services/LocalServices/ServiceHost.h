#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RequestLimits.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Korvane::LocalServices {

class ServiceStore;
class SyncStore;
class CrashReportStore;
class ViewLinkStore;

// OWASP's figure for PBKDF2-HMAC-SHA256.
constexpr int kDefaultPasswordIterations = 600'000;

struct ServiceOptions {
  std::filesystem::path DataDir;
  int Port = 0;  // 0: any free port
  // Seconds; the system clock when empty.
  std::function<std::int64_t()> Clock;
  bool Verbose = false;
  std::size_t MaxCrashReports = 200;
  int PasswordHashIterations = kDefaultPasswordIterations;
  // Bounds of each connection and request; the bodies' limits are the host's own.
  RequestLimits Limits;
  // Sync requests of an application older than this (four dotted numbers; empty: none) get 426.
  std::string MinAppVersion;
  // Sync is withdrawn: every sync request gets 410.
  bool SyncWithdrawn = false;
  // Bytes a user may keep: synced blobs and open uploads; the files of their view links.
  std::int64_t SyncQuotaBytes = 4LL * 1024 * 1024 * 1024;
  std::int64_t ViewLinkQuotaBytes = 1024LL * 1024 * 1024;
  // Debian's three.js (libjs-three), whose three files the view links' page loads.
  std::filesystem::path ThreeJsDir = "/usr/share/javascript/three";
};

// The user service, the account pages, synced designs and the crash-report endpoint on 127.0.0.1, never on a
// wildcard address. Requests whose Host header names anything but this loopback address are
// refused (DNS rebinding); bad input gets a 4xx with a JSON error body (an HTML page on the
// account pages).
class ServiceHost {
public:
  static constexpr std::size_t kMaxJsonBody = 64 * 1024;
  static constexpr std::size_t kMaxFormBody = 16 * 1024;
  static constexpr std::size_t kMaxEnvelope = 1024 * 1024;
  static constexpr const char* kCrashReportProject = "1";

  // Opens the state in `options.DataDir`, made owner-only. A folder that is a symbolic link or
  // belongs to another user is refused. Throws std::runtime_error.
  explicit ServiceHost(ServiceOptions options);
  ~ServiceHost();
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  // Binds 127.0.0.1 on the port of the options. False when the port cannot be had.
  bool Bind();
  // Serves until Stop(); call after Bind(). Stop() may come from another thread at any time,
  // before Run() has begun included: Run() then returns at once.
  void Run();
  void Stop();

  int Port() const { return _port; }
  std::string BaseUrl() const;
  std::string CrashReportDsn() const;

private:
  void Route();
  bool HostAllowed(const httplib::Request& request) const;
  void ExchangeCode(const httplib::Request& request, httplib::Response& response);
  void RefreshToken(const httplib::Request& request, httplib::Response& response);
  void LogOut(const httplib::Request& request, httplib::Response& response);
  void Handoff(const httplib::Request& request, httplib::Response& response);
  void Profile(const httplib::Request& request, httplib::Response& response);
  void AppProperties(const httplib::Request& request, httplib::Response& response);
  void Envelope(const httplib::Request& request, httplib::Response& response);
  void SignInPage(const httplib::Request& request, httplib::Response& response);
  void SignInForm(const httplib::Request& request, httplib::Response& response, bool signUp);
  void HandoffPage(const httplib::Request& request, httplib::Response& response);
  void HandoffForm(const httplib::Request& request, httplib::Response& response);
  void AccountPage(const httplib::Request& request, httplib::Response& response);
  void AccountSignOut(const httplib::Request& request, httplib::Response& response);
  // Synced designs, for the user of a sync-audience token (SyncRoutes.cpp).
  std::optional<std::int64_t> SyncUser(const httplib::Request& request, httplib::Response& response);
  void SyncList(const httplib::Request& request, httplib::Response& response);
  void SyncCreate(const httplib::Request& request, httplib::Response& response);
  void SyncCommit(const httplib::Request& request, httplib::Response& response);
  void SyncDelete(const httplib::Request& request, httplib::Response& response);
  void SyncBeginUpload(const httplib::Request& request, httplib::Response& response);
  void SyncPutPart(const httplib::Request& request, httplib::Response& response);
  void SyncCompleteUpload(const httplib::Request& request, httplib::Response& response);
  void SyncContent(const httplib::Request& request, httplib::Response& response);
  void SyncThumbnail(const httplib::Request& request, httplib::Response& response);
  void SyncDiscardUpload(const httplib::Request& request, httplib::Response& response);
  void SyncDiscardBlob(const httplib::Request& request, httplib::Response& response);
  // View links of synced designs, and their viewer (ViewLinks.cpp).
  void ViewLinkPublish(const httplib::Request& request, httplib::Response& response);
  void ViewLinkGet(const httplib::Request& request, httplib::Response& response);
  void ViewLinkChange(const httplib::Request& request, httplib::Response& response);
  void ViewLinkDelete(const httplib::Request& request, httplib::Response& response);
  void ViewerPage(const httplib::Request& request, httplib::Response& response, bool embed);
  void ViewerFile(const httplib::Request& request, httplib::Response& response);
  void ViewerUnlock(const httplib::Request& request, httplib::Response& response);
  void ViewerScript(const httplib::Request& request, httplib::Response& response);
  std::string SafeRedirect(const std::string& target) const;

  ServiceOptions _options;
  std::unique_ptr<ServiceStore> _store;
  std::unique_ptr<SyncStore> _sync;
  std::unique_ptr<CrashReportStore> _crashReports;
  std::unique_ptr<ViewLinkStore> _viewLinks;
  std::unique_ptr<httplib::Server> _server;
  std::string _crashReportKey;
  std::string _dummyPasswordHash;
  int _port = 0;
  std::atomic<bool> _runBegun{false}, _runEnded{false}, _stopAsked{false};
};

}  // namespace Korvane::LocalServices
