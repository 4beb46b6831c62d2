// Requests a local user could send to hurt the service: each is refused early, the service keeps
// answering, and what it holds stays near its idle size.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/LocalServices/ServiceFixture.h"

// Handed to posix_spawn so that the service's process inherits the test's environment.
extern char** environ;

namespace Korvane::LocalServices::Testing {
namespace {

using Clock = std::chrono::steady_clock;

// A TCP connection to 127.0.0.1:port from `source`, non-blocking.
int Connect(int port, const char* source = "127.0.0.1") {
  // The socket still blocks here, so connect() finishes or fails before O_NONBLOCK is set and no
  // caller has to deal with a connection half made.
  int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (::bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0 ||
      ::connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
    ::close(sock);
    return -1;
  }
  ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
  return sock;
}

// Reads what is there; false once the peer has closed (or reset) the connection.
bool ReadSome(int sock, std::string& into) {
  char buffer[4096];
  for (;;) {
    // Reads until the socket is drained, so one call takes in all that has arrived, however many
    // buffers it fills.
    ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // An orderly close gives 0 and leaves errno as it was, so the sign is tested first. EAGAIN
    // means only that nothing more is there yet.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// In "HTTP/1.1 431 ..." the code stands at characters 9 to 11, hence the minimum length of 12. An
// empty or cut-off answer gives 0, which no expected status equals.
int StatusOf(const std::string& answer) {
  return answer.starts_with("HTTP/1.1 ") && answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Sends `head`, then `body` bytes of filler made `piece` at a time by `more`, as fast as the
// service takes them, until it answers or closes. The service's answer (empty if none).
std::string SendHostile(int port, const std::string& head, std::size_t total, const std::function<std::string()>& more) {
  int sock = Connect(port);
  EXPECT_GE(sock, 0);
  std::string pending = head, answer;
  std::size_t produced = 0;
  // Bounds the loop if the service neither answers nor closes; the caller then sees an empty
  // answer and fails on the status.
  const auto until = Clock::now() + std::chrono::seconds(60);
  bool open = true;
  while (open && Clock::now() < until) {
    // The next piece is made only when the last has gone out entirely, so the test never holds the
    // whole flood. With a total of 0, `more` is not called and may be null.
    if (pending.empty() && produced < total) {
      pending = more();
      produced += pending.size();
    }
    // POLLOUT is asked for only while something is pending. A writable socket would otherwise wake
    // poll() at once, and the loop would spin while waiting for the answer.
    pollfd entry{sock, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
    if (::poll(&entry, 1, 1000) <= 0) continue;
    // Reading comes before sending because the refusal can arrive in the middle of the flood, and
    // sending on to a peer that has closed may bring a reset that loses it.
    if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
      open = ReadSome(sock, answer);
      if (!answer.empty() && answer.find("\r\n\r\n") != std::string::npos) break;
      continue;
    }
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and end the whole
    // test program.
    ssize_t n = ::send(sock, pending.data(), pending.size(), MSG_NOSIGNAL);
    // A failed send may still leave an answer waiting to be read, so it is collected before the
    // loop ends.
    if (n < 0 && errno != EAGAIN) open = ReadSome(sock, answer);
    if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
  }
  ::close(sock);
  return answer;
}

// The service's own program on a free port over a fresh data folder.
class RunningService {
public:
  // Returns only once the child has printed its first line or ended, so Port() is known from then
  // on; it stays 0 if no address came.
  explicit RunningService(const std::filesystem::path& dataDir) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end. Port 0 lets the system choose, so
    // this output is how the test learns the port.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string dir = dataDir.string();
    const char* argv[] = {KORVANE_LOCAL_SERVICES_PROGRAM, "--port", "0", "--data-dir", dir.c_str(), "--print-addresses",
                          nullptr};
    EXPECT_EQ(posix_spawn(&_pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    // The parent's write end is closed next. If it stayed open, the read loop below would never
    // see the end of the pipe when the child dies before printing a line.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line names the address: UMS_API_URL=http://127.0.0.1:PORT
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    // The last colon is the one before the port; the first one follows "http".
    auto colon = line.rfind(':');
    EXPECT_TRUE(line.starts_with("UMS_API_URL=") && colon != std::string::npos) << line;
    if (colon != std::string::npos) _port = std::atoi(line.c_str() + colon + 1);
  }
  ~RunningService() {
    // _pid starts at -1, and kill() with -1 would signal every process the user may signal.
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    // Waiting reaps the child and makes sure it has left its data folder before the fixture
    // removes it.
    int status = 0;
    ::waitpid(_pid, &status, 0);
  }
  int Port() const { return _port; }

  // kB of the resident set now and at its peak, from /proc.
  std::pair<long, long> ResidentKiB() const {
    // If the process is gone the file does not open, and both figures stay 0.
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    std::string line;
    long now = 0, peak = 0;
    while (std::getline(status, line)) {
      // Both labels are six characters long; atol() skips the blanks after them and stops before
      // "kB".
      if (line.starts_with("VmRSS:")) now = std::atol(line.c_str() + 6);
      if (line.starts_with("VmHWM:")) peak = std::atol(line.c_str() + 6);
    }
    return {now, peak};
  }
  // Drops the peak to the present size.
  void ResetPeak() const { std::ofstream("/proc/" + std::to_string(_pid) + "/clear_refs") << "5"; }

private:
  pid_t _pid = -1;
  int _port = 0;
};

class HostileRequestTest : public ServiceTest {};

TEST_F(HostileRequestTest, EachIsRefusedBeforeItIsHeldAndTheServiceStaysSmall) {
  // The fixture's service runs inside the test process, where its memory could not be told from
  // the test's own. A separate process is measured instead.
  Stop();
  RunningService service(dataDir / "service");
  ASSERT_GT(service.Port(), 0);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(service.Port()) + "\r\n";
  httplib::Client normal("127.0.0.1", service.Port());
  normal.set_read_timeout(std::chrono::seconds(60));
  // Every worker has served once before the idle size is taken.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(normal.Get("/account")->status, 200);
  service.ResetPeak();
  // Taken after the peak is reset, so what start-up and the forty requests briefly needed does not
  // count against the hostile ones.
  const long idle = service.ResidentKiB().first;

  // 24 MiB is 25165824, the Content-Length in the rows, and three times the growth allowed below:
  // a service that held one such body would fail the check.
  constexpr std::size_t kFlood = 24 * 1024 * 1024;
  const std::string filler(4000, 'f');
  int line = 0;
  // The counter gives each line a name of its own. A line is about 4 kB, so the full flood would
  // be over six thousand headers.
  auto headerLines = [&] { return "X-Filler-" + std::to_string(++line) + ": " + filler + "\r\n"; };
  auto bodyBytes = [&] { return std::string(64 * 1024, 'b'); };
  // 10000 is the chunk's size in hexadecimal, the 0x10000 bytes that follow. No chunk of size zero
  // is ever sent, so the body has no end.
  auto chunks = [&] { return "10000\r\n" + std::string(0x10000, 'c') + "\r\n"; };
  struct Row {
    const char* name;
    std::string head;
    std::function<std::string()> more;
    int status;
  };
  // The first head lacks the closing blank line, so its filler is still headers. The others are
  // complete, and can be refused on their headers alone.
  const Row rows[] = {
      {"header lines without end", "GET /account HTTP/1.1\r\n" + host, headerLines, 431},
      {"GET with a body", "GET /account HTTP/1.1\r\n" + host + "Content-Length: 25165824\r\n\r\n", bodyBytes, 413},
      {"OPTIONS with a body", "OPTIONS /account HTTP/1.1\r\n" + host + "Content-Length: 25165824\r\n\r\n", bodyBytes, 413},
      {"JSON body past its cap",
       "POST /auth/refresh-token HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 25165824\r\n\r\n",
       bodyBytes, 413},
      {"envelope past its cap",
       "POST /api/1/envelope/ HTTP/1.1\r\n" + host + "Content-Length: 25165824\r\n\r\n", bodyBytes, 413},
      {"body of unknown length", "POST /auth/logout HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", chunks, 411},
      {"GET with a chunked body", "GET /account HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", chunks, 413},
      {"two lengths", "POST /auth/logout HTTP/1.1\r\n" + host + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n", nullptr,
       400},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string answer = SendHostile(service.Port(), row.head, row.more ? kFlood : 0, row.more);
    EXPECT_EQ(StatusOf(answer), row.status) << answer.substr(0, 200);
    EXPECT_NE(answer.find("\"requestId\""), std::string::npos);
    auto still = normal.Get("/account");
    ASSERT_TRUE(still) << httplib::to_string(still.error());
    EXPECT_EQ(still->status, 200);
    // The peak is not reset between rows, so the 8 MiB bounds the growth over all rows so far, not
    // one row's.
    EXPECT_LT(service.ResidentKiB().second - idle, 8 * 1024) << "peak " << service.ResidentKiB().second << " kB, idle "
                                                             << idle << " kB";
  }
}

TEST_F(HostileRequestTest, SlowClientsAreCutOffAtTheRequestDeadline) {
  // Start() copies the limits into the service's options, so they must be set before Restart().
  limits.RequestDeadline = std::chrono::milliseconds(1000);
  Restart();
  // A byte at a time, each well within the per-read time-out.
  std::vector<int> slow;
  for (int i = 0; i < 6; ++i) {
    // Another source address than the fixture's client uses, so that client is not counted with
    // the slow ones.
    slow.push_back(Connect(host->Port(), "127.0.0.2"));
    ASSERT_GE(slow.back(), 0);
  }
  std::vector<std::string> answers(slow.size());
  std::size_t open = slow.size();
  // 1031 bytes at ten a second take over 100 seconds, longer than the loop runs, so the request is
  // never completed. At the one-second deadline about ten bytes are out.
  const std::string trickle = "GET /account HTTP/1.1\r\nX-Slow: " + std::string(1000, 's');
  std::size_t sent = 0;
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (open > 0 && Clock::now() < until) {
    for (std::size_t i = 0; i < slow.size(); ++i) {
      if (slow[i] < 0) continue;
      ::send(slow[i], trickle.data() + sent % trickle.size(), 1, MSG_NOSIGNAL);
      if (!ReadSome(slow[i], answers[i]) || answers[i].find("\r\n\r\n") != std::string::npos) {
        ::close(slow[i]);
        // Marks the socket as done, so it is neither polled again nor closed twice at the end.
        slow[i] = -1;
        --open;
      }
    }
    ++sent;
    // Meanwhile others are served.
    if (sent == 2) {
      EXPECT_EQ(client->Get("/account")->status, 200);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(open, 0u);
  for (const std::string& answer : answers) EXPECT_EQ(StatusOf(answer), 408) << answer;
  for (int sock : slow)
    if (sock >= 0) ::close(sock);
  EXPECT_EQ(client->Get("/account")->status, 200);
}

TEST_F(HostileRequestTest, OneClientHoldsOnlyItsShareOfTheConnections) {
  limits.RequestDeadline = std::chrono::seconds(60);
  // Of the ten connections below, four are held and six refused. The four held leave four of the
  // eight workers free for others.
  limits.MaxConnectionsPerClient = 4;
  limits.Workers = 8;
  Restart();
  // Connections that send nothing, each holding a worker while it waits.
  std::vector<int> idle;
  for (int i = 0; i < 10; ++i) {
    idle.push_back(Connect(host->Port(), "127.0.0.2"));
    ASSERT_GE(idle.back(), 0);
  }
  std::size_t refused = 0;
  std::vector<std::string> answers(idle.size());
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (refused < 6 && Clock::now() < until) {
    // Counted afresh each round: a closed or answered connection shows up again every time, so
    // adding to the old count would count it twice.
    refused = 0;
    for (std::size_t i = 0; i < idle.size(); ++i)
      if (!ReadSome(idle[i], answers[i]) || !answers[i].empty()) ++refused;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(refused, 6u);
  for (const std::string& answer : answers) {
    // Which connections are refused is not fixed, so those still held are passed over by their
    // empty answer.
    if (!answer.empty()) {
      EXPECT_EQ(StatusOf(answer), 503) << answer;
    }
  }
  // Another client is served at once: the workers the first one holds are not all of them.
  client->set_read_timeout(std::chrono::seconds(60));
  auto served = client->Get("/account");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  for (int sock : idle) ::close(sock);
}

TEST_F(HostileRequestTest, TheDataFolderMustBeTheUsersOwnAndNoLink) {
  Stop();
  namespace fs = std::filesystem;
  const fs::path elsewhere = dataDir / "elsewhere";
  fs::create_directory(elsewhere);
  // Set outright, so the umask has no say and the later checks can tell whether the service
  // changed the mode.
  fs::permissions(elsewhere, fs::perms(0755), fs::perm_options::replace);
  fs::create_directory_symlink(elsewhere, dataDir / "link");
  fs::create_directory(dataDir / "foreign");
  fs::permissions(dataDir / "foreign", fs::perms(0755), fs::perm_options::replace);
  // Giving a folder away takes privilege. As an ordinary user this fails and the folder stays the
  // test's own, which would prove nothing.
  const bool canChown = ::chown((dataDir / "foreign").c_str(), 65534, 65534) == 0;
  // Constructing the host is enough to have the folder checked. The callers drop the result, so
  // each host is gone before the next folder is tried.
  auto open = [&](const fs::path& folder) {
    ServiceOptions options;
    options.DataDir = folder;
    options.PasswordHashIterations = 1000;
    return std::make_unique<ServiceHost>(options);
  };
  EXPECT_THROW(open(dataDir / "link"), std::runtime_error);
  // Refusing the link must also leave its target as it was: same mode, nothing written.
  EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(0755));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  if (canChown) {
    EXPECT_THROW(open(dataDir / "foreign"), std::runtime_error);
    EXPECT_EQ(fs::status(dataDir / "foreign").permissions(), fs::perms(0755));
  } else {
    // Not allowed to give a folder away: one of the system's stands in.
    EXPECT_THROW(open("/usr"), std::runtime_error);
  }
  // Its own folder, new or found, is made owner-only.
  open(dataDir / "own" / "state");
  EXPECT_EQ(fs::status(dataDir / "own" / "state").permissions(), fs::perms::owner_all);
  // Only the data folder itself is closed to others; a parent made on the way keeps ordinary
  // permissions.
  EXPECT_NE(fs::status(dataDir / "own").permissions(), fs::perms::owner_all);
  // The folder that was refused through the link is accepted by its own path, so it was the link
  // that was turned away.
  open(elsewhere);
  EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms::owner_all);
  Start();
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing

namespace Korvane::LocalServices::Testing {
namespace {

// A connection that sends nothing does not keep the service from ending.
TEST_F(HostileRequestTest, StoppingDoesNotWaitForSilentConnections) {
  // Twice the time allowed for Stop() below, so a stop that waited out the deadline would fail the
  // test.
  limits.RequestDeadline = std::chrono::seconds(120);
  Restart();
  std::vector<int> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(Connect(host->Port(), "127.0.0.2"));
  // Taken up by workers: a request from elsewhere still goes through after them.
  ASSERT_EQ(client->Get("/account")->status, 200);
  const auto start = Clock::now();
  Stop();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
  for (int sock : silent) ::close(sock);
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
