#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Korvane::Testing {

// What the server saw of one request.
struct RecordedRequest {
  std::string Method;
  std::string Path;
  std::string Target;  // path and query as sent
  httplib::Headers Headers;
  std::string Body;

  std::string Header(const std::string& name) const {
    auto found = Headers.find(name);
    return found == Headers.end() ? std::string() : found->second;
  }
  std::size_t HeaderCount(const std::string& name) const { return Headers.count(name); }
};

// An HTTP server on 127.0.0.1 (a free port) scripted by one handler per test. It records every
// request and stops when destroyed. Handlers that hold a request (slow answers) wait on Hold(),
// which is released before the server stops, so nothing outlives the test.
class LoopbackServer {
public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit LoopbackServer(Handler handler = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void SetHandler(Handler handler);
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
  int Port() const { return _port; }

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount(const std::string& path) const;

  // Blocks a handler until `count` requests for `path` have arrived (at most `limit`), so that
  // answers go out only once concurrent requests overlap. Answers whether they all arrived.
  bool WaitForRequests(const std::string& path, std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Blocks a handler until the server is released (at most `limit`).
  void Hold(std::chrono::milliseconds limit = std::chrono::seconds(10));
  void Release();

private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::condition_variable _released;
  std::condition_variable _arrived;
  bool _isReleased = false;
  Handler _handler;
  std::vector<RecordedRequest> _requests;
};

// A loopback port on which nothing listens (connections are refused).
int UnusedLoopbackPort();

}  // namespace Korvane::Testing
