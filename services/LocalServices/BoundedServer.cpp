/*
 * Takes over every accepted connection from the HTTP library and lets a request through only after
 * its head has passed the limits. A worker counts the client, then for each request sets a
 * deadline, has the stream buffer the head, checks it and hands the stream to the library, which
 * reads the same bytes again from the buffer. A request that fails a check gets a JSON answer
 * written straight to the socket, and the connection ends. The workers share the per-client
 * counts, guarded by a mutex, and the listening socket, whose becoming invalid tells waiting
 * connections that the server has stopped.
 */
#include "BoundedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "Crypto.h"

namespace Korvane::LocalServices {

namespace {

using Clock = std::chrono::steady_clock;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
  // The cast keeps bytes above 127 from reaching tolower as negative numbers, which would be
  // undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Lines are cut at '\n', so one sent with "\r\n" still ends in '\r', which is dropped here along
// with trailing blanks. The result is a view into the same text.
std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Waits for `events` on `sock` until `until`; false on time-out or error, and once `until` has
// passed, however much is ready (a client trickling bytes stays late). With `listening`, also
// false soon after the server has stopped.
bool WaitFor(socket_t sock, short events, Clock::time_point until, const std::atomic<socket_t>* listening = nullptr) {
  for (;;) {
    if (Clock::now() >= until || (listening && *listening == INVALID_SOCKET)) return false;
    // The cast drops fractions of a millisecond, so one is added: with 0.4 ms left, poll waits 1
    // ms instead of spinning with a time-out of 0.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count() + 1;
    if (left < 0) left = 0;
    pollfd entry{sock, events, 0};
    // A watched wait is cut into slices of 100 ms so that a stop is noticed between them. The
    // other cap keeps a far deadline, such as the default of time_point::max(), within poll's int;
    // the loop simply waits again.
    int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, listening ? 100 : 60'000)));
    // A hang-up or socket error also makes poll return a positive count; the recv or send that
    // follows reports it.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

std::pair<std::string, int> Address(socket_t sock, bool peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  // Failure gives an empty address and port -1. Connections whose peer cannot be named are
  // therefore counted together as one client.
  if (rc != 0) return {std::string(), -1};
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
    return {text, ntohs(v4.sin_port)};
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
    return {text, ntohs(v6.sin6_port)};
  }
  return {std::string(), -1};
}

// One connection: the bytes read ahead while looking for the end of a head are handed to the
// library first. Every read waits at most until the current request's deadline.
class ConnectionStream final : public httplib::Stream {
public:
  ConnectionStream(socket_t sock, const std::atomic<socket_t>& listening, std::chrono::microseconds readTimeout,
                   std::chrono::microseconds writeTimeout)
      : _sock(sock), _listening(listening), _readTimeout(readTimeout), _writeTimeout(writeTimeout) {}

  void SetDeadline(Clock::time_point deadline) { _deadline = deadline; }
  Clock::time_point Deadline() const { return _deadline; }

  bool is_readable() const override {
    return _offset < _pending.size() || WaitFor(_sock, POLLIN, ReadUntil(), &_listening);
  }
  bool is_writable() const override { return WaitFor(_sock, POLLOUT, Clock::now() + _writeTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    // Buffered bytes go out first and without waiting, or the library would miss the head that
    // ReadHead has already taken off the socket. A call never mixes them with fresh bytes, so it
    // may return fewer than asked.
    if (_offset < _pending.size()) {
      size_t n = std::min(size, _pending.size() - _offset);
      std::copy_n(_pending.data() + _offset, n, ptr);
      _offset += n;
      return static_cast<ssize_t>(n);
    }
    if (!WaitFor(_sock, POLLIN, ReadUntil(), &_listening)) return -1;
    for (;;) {
      ssize_t n = ::recv(_sock, ptr, size, 0);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    for (;;) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
      // default end the process. The count may be short, so a caller has to loop over the rest.
      ssize_t n = ::send(_sock, ptr, size, MSG_NOSIGNAL);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { std::tie(ip, port) = Address(_sock, true); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { std::tie(ip, port) = Address(_sock, false); }
  socket_t socket() const override { return _sock; }

  enum class Head { Complete, Closed, TooLarge, Late };

  // Reads until the buffered bytes hold a whole head (up to its blank line), within the limits.
  Head ReadHead(const RequestLimits& limits, std::string_view& head) {
    // Drops what the previous request used up. What stays is the start of a next request sent
    // along with it. This moves the buffer's bytes, so a `head` view from an earlier call must not
    // be used any more.
    _pending.erase(0, _offset);
    _offset = 0;
    std::size_t scanned = 0, lines = 0;
    for (;;) {
      while (scanned < _pending.size()) {
        auto newline = _pending.find('\n', scanned);
        if (newline == std::string::npos) {
          scanned = _pending.size();
          break;
        }
        std::string_view line(_pending.data() + scanned, newline - scanned);
        scanned = newline + 1;
        // Blank lines skipped before the request line count towards the bytes too, so they cannot
        // be sent without end.
        if (scanned > limits.MaxHeaderBytes) return Head::TooLarge;
        // Blank lines before the request line are skipped, as the library does.
        if (TrimSpace(line).empty() && lines > 0) {
          // `_offset` stays 0, so the library will read the head again from its first byte. The
          // view points into `_pending` and holds until the next ReadHead, as read() only moves
          // the offset.
          head = std::string_view(_pending.data(), scanned);
          return Head::Complete;
        }
        // The request line is counted as well: with MaxHeaderLines at 3, a request line and two
        // fields fit, and the next line is refused.
        if (!TrimSpace(line).empty() && ++lines > limits.MaxHeaderLines) return Head::TooLarge;
      }
      // Catches a line that goes on without a newline. As it is checked before each recv, the
      // buffer holds at most MaxHeaderBytes plus one chunk of 4096 bytes.
      if (_pending.size() > limits.MaxHeaderBytes) return Head::TooLarge;
      // The wait runs to the deadline itself, not to the shorter read time-out. It also fails on a
      // stop, told apart by the socket so that no 408 is sent then; a poll error counts as Late.
      if (!WaitFor(_sock, POLLIN, _deadline, &_listening))
        return _listening == INVALID_SOCKET ? Head::Closed : Head::Late;
      char chunk[4096];
      ssize_t n = ::recv(_sock, chunk, sizeof(chunk), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Head::Closed;
      _pending.append(chunk, static_cast<std::size_t>(n));
    }
  }

  bool HasPending() const { return _offset < _pending.size(); }

private:
  // The read time-out starts anew with every read, while the deadline stays fixed, so many small
  // reads cannot stretch a request beyond it.
  Clock::time_point ReadUntil() const { return std::min(_deadline, Clock::now() + _readTimeout); }

  socket_t _sock;
  const std::atomic<socket_t>& _listening;  // the server's socket, invalid once it stops
  std::chrono::microseconds _readTimeout;
  std::chrono::microseconds _writeTimeout;
  Clock::time_point _deadline = Clock::time_point::max();
  // Bytes before `_offset` have been handed to the library; those from it on are still to be read.
  std::string _pending;
  std::size_t _offset = 0;
};

// Status and Reason form the status line of the answer, Code and Message go into its JSON body.
struct Refusal {
  int Status;
  const char* Reason;
  const char* Code;
  const char* Message;
};

constexpr Refusal kHeadTooLarge{431, "Request Header Fields Too Large", "HEADERS_TOO_LARGE",
                                "The request's header fields are too many or too large"};
constexpr Refusal kBodyTooLarge{413, "Payload Too Large", "PAYLOAD_TOO_LARGE", "The request body is too large"};
constexpr Refusal kNoBodyTaken{413, "Payload Too Large", "PAYLOAD_TOO_LARGE", "This request takes no body"};
constexpr Refusal kLengthRequired{411, "Length Required", "LENGTH_REQUIRED", "The request body needs a Content-Length"};
constexpr Refusal kBadLength{400, "Bad Request", "BAD_REQUEST", "The Content-Length is not valid"};
constexpr Refusal kLate{408, "Request Timeout", "REQUEST_TIMEOUT", "The request did not arrive in time"};
constexpr Refusal kBusy{503, "Service Unavailable", "TOO_MANY_CONNECTIONS", "Too many connections from this client"};

// Why the head may not go on to the library, if it may not.
std::optional<Refusal> CheckHead(std::string_view head, const RequestLimits& limits) {
  while (!head.empty() && (head.front() == '\r' || head.front() == '\n')) head.remove_prefix(1);
  auto lineEnd = head.find('\n');
  std::string_view requestLine = head.substr(0, lineEnd);
  auto space = requestLine.find(' ');
  // "POST /a?b=1 HTTP/1.1" gives method "POST" and path "/a". The path is not percent-decoded, so
  // BodyLimit sees it as sent. Without a space the whole line is the method and the path is empty.
  std::string_view method = requestLine.substr(0, space);
  std::string_view target = space == std::string_view::npos ? std::string_view() : requestLine.substr(space + 1);
  target = target.substr(0, target.find(' '));
  std::string_view path = target.substr(0, target.find('?'));

  std::optional<std::string_view> length;
  bool chunked = false;
  for (std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 1);
       !rest.empty();) {
    auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = TrimSpace(line.substr(0, colon)), value = TrimSpace(line.substr(colon + 1));
    // The value does not matter: with any transfer encoding the body's size is not known
    // beforehand.
    if (EqualsIgnoreCase(name, "Transfer-Encoding")) chunked = true;
    if (EqualsIgnoreCase(name, "Content-Length")) {
      // Repeats are accepted only when their text is the same, as two lengths would leave open
      // where the body ends; even "5" and "05" count as different.
      if (length && *length != value) return kBadLength;
      length = value;
    }
  }
  // Without a BodyLimit function the limit is 0, which means that no request may bring a body.
  const std::size_t limit = limits.BodyLimit ? limits.BodyLimit(method, path) : 0;
  if (chunked) return limit == 0 ? kNoBodyTaken : kLengthRequired;
  if (!length) return std::nullopt;
  std::size_t bytes = 0;
  // from_chars takes plain digits for an unsigned type, so "-1", "+5" and "12a" fail here or in
  // the check of `end`, and a number too large for size_t sets `ec`. Each gives 400.
  auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), bytes);
  if (length->empty() || ec != std::errc() || end != length->data() + length->size()) return kBadLength;
  // "Content-Length: 0" passes even where no body is taken, and a body of exactly the limit passes
  // below.
  if (bytes > 0 && limit == 0) return kNoBodyTaken;
  if (bytes > limit) return kBodyTooLarge;
  return std::nullopt;
}

// Answers and closes gently: what the client still sends is read and dropped for a moment (a
// client that writes its whole request before it reads would otherwise lose the answer to a reset).
void Refuse(ConnectionStream& stream, const Refusal& refusal) {
  nlohmann::json body = {
      {"code", refusal.Code}, {"message", refusal.Message}, {"details", nullptr}, {"requestId", RandomHex(8)}};
  const std::string text = body.dump();
  const std::string answer = "HTTP/1.1 " + std::to_string(refusal.Status) + " " + refusal.Reason +
                             "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                             std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text;
  // One write may take only a part of the answer. If the client accepts nothing within the write
  // time-out, the rest is given up and nothing is drained.
  for (std::size_t sent = 0; sent < answer.size();) {
    ssize_t n = stream.write(answer.data() + sent, answer.size() - sent);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(stream.socket(), SHUT_WR);
  const auto until = Clock::now() + std::chrono::seconds(1);
  char drop[16 * 1024];
  // Ends after one second, about 4 MiB or the client's own close, whichever comes first, so a
  // client that keeps sending cannot hold the worker. The socket itself is closed by
  // process_and_close_socket.
  for (std::size_t dropped = 0; dropped < 4 * 1024 * 1024 && WaitFor(stream.socket(), POLLIN, until);) {
    ssize_t n = ::recv(stream.socket(), drop, sizeof(drop), 0);
    if (n <= 0) break;
    dropped += static_cast<std::size_t>(n);
  }
}

}  // namespace

BoundedServer::BoundedServer(RequestLimits limits) : _limits(std::move(limits)) {
  const std::size_t workers = _limits.Workers;
  // The library calls this when it starts listening and owns the pool it gets. The count is
  // captured by value, so the function does not depend on `this`.
  new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
}

bool BoundedServer::Admit(const std::string& client) {
  std::lock_guard lock(_mutex);
  // A client seen for the first time gets an entry of 0 here. Check and increment happen under one
  // lock, or two workers could both take the last place.
  auto& count = _connections[client];
  if (count >= _limits.MaxConnectionsPerClient) return false;
  ++count;
  return true;
}

// Belongs to an Admit that returned true; a refused connection was not counted and must not come
// here. Entries go at zero, so clients that have left take no room in the map.
void BoundedServer::Release(const std::string& client) {
  std::lock_guard lock(_mutex);
  if (auto found = _connections.find(client); found != _connections.end() && --found->second == 0)
    _connections.erase(found);
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  ConnectionStream stream(sock, svr_sock_, seconds(read_timeout_sec_) + microseconds(read_timeout_usec_),
                          seconds(write_timeout_sec_) + microseconds(write_timeout_usec_));
  const std::string client = Address(sock, true).first;
  bool served = false;
  if (!Admit(client)) {
    stream.SetDeadline(Clock::now() + _limits.RequestDeadline);
    Refuse(stream, kBusy);
  } else {
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
      // The first request may take the whole deadline; later ones first wait idle for keep-alive.
      const auto start = Clock::now();
      // Running out of idle time between requests closes the connection without an answer, as no
      // request was begun. Bytes already buffered skip the wait, since poll would not report them.
      if (left != keep_alive_max_count_ && !stream.HasPending() &&
          !WaitFor(sock, POLLIN, std::min(start + seconds(keep_alive_timeout_sec_), start + _limits.RequestDeadline),
                   &svr_sock_))
        break;
      // Counted from before the idle wait: with a deadline of 30 s, a request that starts after 4
      // s of idling has 26 s left. It covers reading head and body, while writes have their own
      // time-out.
      stream.SetDeadline(start + _limits.RequestDeadline);
      std::string_view head;
      auto read = stream.ReadHead(_limits, head);
      if (read == ConnectionStream::Head::Closed) break;
      if (read == ConnectionStream::Head::Late) {
        Refuse(stream, kLate);
        break;
      }
      if (read == ConnectionStream::Head::TooLarge) {
        Refuse(stream, kHeadTooLarge);
        break;
      }
      // Must come before process_request, which would start to read the body.
      if (auto refusal = CheckHead(head, _limits)) {
        Refuse(stream, *refusal);
        break;
      }
      bool closed = false;
      // The second argument tells the library that this is the last request, so that it announces
      // the close to the client.
      served = process_request(stream, left == 1 || svr_sock_ == INVALID_SOCKET, closed, nullptr);
      if (!served || closed) break;
    }
    Release(client);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace Korvane::LocalServices
