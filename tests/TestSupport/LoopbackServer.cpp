/*
 * Serves HTTP on a loopback port from a background thread, recording each routed request before
 * passing it to the current handler. One mutex guards the recorded requests, the handler and the
 * released flag, and two condition variables wake callers blocked in Hold or WaitForRequests.
 */
#include "TestSupport/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace Korvane::Testing {

LoopbackServer::LoopbackServer(Handler handler) : _handler(std::move(handler)) {
  auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
      std::lock_guard lock(_mutex);
      _requests.push_back({request.method, request.path, request.target, request.headers, request.body});
      // Copied so that it runs with the mutex free: a handler calling Hold, WaitForRequests or
      // Requests takes the same mutex and would otherwise deadlock. SetHandler may replace the
      // stored one while this copy runs.
      handler = _handler;
    }
    _arrived.notify_all();
    if (handler)
      handler(request, response);
    else
      response.status = 404;
  };
  for (auto* route : {".*"}) {  // also the absolute form a proxy is sent
    _server.Get(route, dispatch);
    _server.Post(route, dispatch);
    _server.Put(route, dispatch);
  }
  // Bound here rather than on the thread, so the port is known before the constructor returns.
  _port = _server.bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("loopback server could not bind");
  _thread = std::thread([this] { _server.listen_after_bind(); });
  // stop() does nothing until the listening loop has started, so a test that ends at once would
  // leave the loop running and the destructor waiting on it for ever: wait until it runs.
  for (int waited = 0; !_server.is_running(); ++waited) {
    if (waited > 10'000) throw std::runtime_error("loopback server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

LoopbackServer::~LoopbackServer() {
  // Comes first because handlers still blocked in a wait would keep the server's threads busy, and
  // the join would last until their limits ran out.
  Release();
  _server.stop();
  if (_thread.joinable()) _thread.join();
}

void LoopbackServer::SetHandler(Handler handler) {
  std::lock_guard lock(_mutex);
  _handler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(_mutex);
  return _requests;
}

std::size_t LoopbackServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(_mutex);
  std::size_t count = 0;
  for (const auto& request : _requests) count += request.Path == path ? 1 : 0;
  return count;
}

bool LoopbackServer::WaitForRequests(const std::string& path, std::size_t count, std::chrono::milliseconds limit) {
  auto arrived = [&] {
    std::size_t seen = 0;
    for (const auto& request : _requests) seen += request.Path == path ? 1 : 0;
    return seen >= count;
  };
  std::unique_lock lock(_mutex);
  // Release ends this wait too, so the count is taken again for the answer: released with 1 of 2
  // requests seen, it returns false. A handler's own request already counts, as it is recorded
  // before the handler runs.
  _arrived.wait_for(lock, limit, [&] { return arrived() || _isReleased; });
  return arrived();
}

void LoopbackServer::Hold(std::chrono::milliseconds limit) {
  std::unique_lock lock(_mutex);
  _released.wait_for(lock, limit, [this] { return _isReleased; });
}

void LoopbackServer::Release() {
  {
    std::lock_guard lock(_mutex);
    // Never set back to false, so every later Hold returns at once.
    _isReleased = true;
  }
  _released.notify_all();
  _arrived.notify_all();
}

int UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back; if either call
  // fails the function returns 0.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);  // never listened on: connections are refused until another socket takes the port
  return port;
}

}  // namespace Korvane::Testing
