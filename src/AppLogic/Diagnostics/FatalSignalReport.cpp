#include "AppLogic/Diagnostics/FatalSignalReport.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

#include "AppLogic/Diagnostics/SentryClient.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Diagnostics {

using Foundation::Json;

namespace {

struct FatalSignal {
  int number;
  const char* name;
  const char* description;
};
constexpr std::array<FatalSignal, 5> kSignals{{
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGFPE, "SIGFPE", "Floating-point exception"},
    {SIGABRT, "SIGABRT", "Aborted"},
}};

constexpr const char* kTimestampMark = "\"@@timestamp@@\"";
constexpr const char* kTypeMark = "@@signal@@";
constexpr const char* kValueMark = "@@description@@";

// The prepared envelope: four pieces around the timestamp, the signal's name and its description.
constexpr std::size_t kBufferSize = 256 * 1024;
struct Prepared {
  char text[kBufferSize];
  std::size_t pieceStart[4];
  std::size_t pieceLength[4];
};
Prepared g_prepared[2];
std::atomic<int> g_active{-1};  // the buffer the handler reads; -1 while none is ready
std::mutex g_prepareMutex;      // writers only; the handler never locks

// The breadcrumbs, each rendered once into its own slot of a ring that holds one slot more than
// the report shows, so that the slot being written is never one the handler reads. Slots are
// written under the client's scope lock, in order.
constexpr std::size_t kMaxBreadcrumbSlots = 100;
constexpr std::size_t kSlotSize = 2048;
constexpr std::size_t kShortenedMessage = 512;
struct Slot {
  char text[kSlotSize];
  std::atomic<std::size_t> length{0};
};
Slot g_slots[kMaxBreadcrumbSlots + 1];
std::size_t g_shownSlots = 0;
std::atomic<std::uint64_t> g_published{0};  // breadcrumbs rendered so far
std::string g_slotScratch;

char g_partPath[4096];
char g_finalPath[4096];
std::atomic<bool> g_disarmed{true};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[kSignals.size()];
std::array<char, 64 * 1024> g_alternateStack;
SentryClient* g_client = nullptr;

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, data, length);
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void WriteString(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Seconds since the epoch with milliseconds, without any formatting library.
void WriteTimestamp(int fd) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char digits[32];
  std::size_t n = 0;
  auto seconds = static_cast<unsigned long long>(now.tv_sec);
  do {
    digits[n++] = static_cast<char>('0' + seconds % 10);
    seconds /= 10;
  } while (seconds > 0 && n < 20);
  char text[40];
  std::size_t length = 0;
  while (n > 0) text[length++] = digits[--n];
  long millis = now.tv_nsec / 1'000'000;
  text[length++] = '.';
  text[length++] = static_cast<char>('0' + millis / 100);
  text[length++] = static_cast<char>('0' + millis / 10 % 10);
  text[length++] = static_cast<char>('0' + millis % 10);
  WriteAll(fd, text, length);
}

void WriteReport(const FatalSignal& signal) {
  int active = g_active.load();
  if (active < 0) return;
  const Prepared& prepared = g_prepared[active];
  int fd = ::open(g_partPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  auto piece = [&](int i) { WriteAll(fd, prepared.text + prepared.pieceStart[i], prepared.pieceLength[i]); };
  piece(0);
  WriteTimestamp(fd);
  piece(1);
  WriteString(fd, signal.name);
  piece(2);
  WriteString(fd, signal.description);
  piece(3);
  std::uint64_t published = g_published.load(std::memory_order_acquire);
  std::uint64_t shown = std::min<std::uint64_t>(published, g_shownSlots);
  bool first = true;
  for (std::uint64_t i = published - shown; i < published; ++i) {
    const Slot& slot = g_slots[i % (g_shownSlots + 1)];
    std::size_t length = slot.length.load(std::memory_order_acquire);
    if (length == 0) continue;
    WriteString(fd, first ? ",\"breadcrumbs\":{\"values\":[" : ",");
    first = false;
    WriteAll(fd, slot.text, length);
  }
  WriteString(fd, first ? "}\n" : "]}}\n");
  ::fsync(fd);
  ::close(fd);
  ::rename(g_partPath, g_finalPath);
}

void OnFatalSignal(int number, siginfo_t* info, void* context) {
  std::size_t index = 0;
  while (index < kSignals.size() && kSignals[index].number != number) ++index;
  if (index == kSignals.size()) return;
  if (!g_disarmed.exchange(true)) WriteReport(kSignals[index]);

  const struct sigaction& previous = g_previous[index];
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(number, info, context);
  } else if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(number);
  }
  // The default action ends the process once this handler returns.
  ::signal(number, SIG_DFL);
  ::raise(number);
}

std::string Render(const SentryClient& client, const std::string& eventId, Json& event) {
  return client.EnvelopeHeader(eventId) + "\n{\"type\":\"event\"}\n" +
         event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void RenderSlot(double unixSeconds, const SentryBreadcrumb& breadcrumb) {
  if (g_shownSlots == 0) return;
  g_slotScratch.clear();
  SentryClient::AppendBreadcrumbJson(g_slotScratch, unixSeconds, breadcrumb);
  if (g_slotScratch.size() > kSlotSize) {
    // Rare: a long message or much data. Keep the start of the message rather than nothing.
    SentryBreadcrumb shortened{breadcrumb.message.substr(0, kShortenedMessage), breadcrumb.level, breadcrumb.category,
                               breadcrumb.type, {}};
    g_slotScratch.clear();
    SentryClient::AppendBreadcrumbJson(g_slotScratch, unixSeconds, shortened);
  }
  std::uint64_t published = g_published.load(std::memory_order_relaxed);
  Slot& slot = g_slots[published % (g_shownSlots + 1)];
  std::size_t length = g_slotScratch.size() <= kSlotSize ? g_slotScratch.size() : 0;
  slot.length.store(0, std::memory_order_relaxed);
  std::memcpy(slot.text, g_slotScratch.data(), length);
  slot.length.store(length, std::memory_order_release);
  g_published.store(published + 1, std::memory_order_release);
}

// Splits the prepared event at its marks into the idle buffer and makes that the active one.
void Prepare(const SentryClient& client, const std::string& eventId) {
  // The breadcrumbs are the slots', written after the event's last member.
  Json event = client.BuildEvent(eventId, SentryLevel::Fatal, false);
  event["timestamp"] = "@@timestamp@@";
  event["exception"] = {{"values", Json::array({Json{{"type", kTypeMark},
                                                     {"value", kValueMark},
                                                     {"mechanism", {{"type", "signalhandler"}, {"handled", false}}}}})}};
  std::string text = Render(client, eventId, event);
  if (text.size() > kBufferSize || !text.ends_with("}\n")) return;
  text.resize(text.size() - 2);  // the handler closes the event
  // The breadcrumbs are not in this text, so none of them can quote a mark.
  std::size_t marks[3] = {text.find(kTimestampMark), text.rfind(kTypeMark), text.rfind(kValueMark)};
  std::size_t markLength[3] = {std::strlen(kTimestampMark), std::strlen(kTypeMark), std::strlen(kValueMark)};
  if (marks[0] == std::string::npos || marks[1] == std::string::npos || marks[2] == std::string::npos ||
      !(marks[0] < marks[1] && marks[1] < marks[2]))
    return;

  std::lock_guard lock(g_prepareMutex);
  int next = g_active.load() == 0 ? 1 : 0;
  Prepared& prepared = g_prepared[next];
  std::memcpy(prepared.text, text.data(), text.size());
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    prepared.pieceStart[i] = start;
    prepared.pieceLength[i] = marks[i] - start;
    start = marks[i] + markLength[i];
  }
  prepared.pieceStart[3] = start;
  prepared.pieceLength[3] = text.size() - start;
  g_active.store(next);
}

}  // namespace

void FatalSignalReport::Install(SentryClient& client, const std::filesystem::path& pendingFolder) {
  if (g_installed.exchange(true)) return;
  std::string eventId = SentryClient::NewEventId();
  std::string finalPath = (pendingFolder / (eventId + std::string(SentryClient::kCrashEnvelopeSuffix))).string();
  std::string partPath = finalPath + ".part";
  if (partPath.size() >= sizeof(g_partPath)) return;
  Platform::AppModel::ApplicationData::TryCreatePrivateFolder(pendingFolder);
  std::memcpy(g_finalPath, finalPath.c_str(), finalPath.size() + 1);
  std::memcpy(g_partPath, partPath.c_str(), partPath.size() + 1);

  g_client = &client;
  client.SetScopeObserver([eventId](const SentryClient& c) { Prepare(c, eventId); });
  g_shownSlots = std::min(client.Options().maxBreadcrumbs, kMaxBreadcrumbSlots);
  g_published = 0;
  client.SetBreadcrumbObserver(RenderSlot);

  // An alternate stack, so that a stack overflow still gets its report written (unless one is set already).
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t stack{};
    stack.ss_sp = g_alternateStack.data();
    stack.ss_size = g_alternateStack.size();
    ::sigaltstack(&stack, nullptr);
  }

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i].number, &action, &g_previous[i]);
  g_disarmed = false;
}

void FatalSignalReport::Uninstall() {
  if (!g_installed.exchange(false)) return;
  g_disarmed = true;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i].number, &g_previous[i], nullptr);
  if (g_client) {
    g_client->SetScopeObserver(nullptr);
    g_client->SetBreadcrumbObserver(nullptr);
  }
  g_client = nullptr;
  g_active = -1;
}

void FatalSignalReport::Disarm() { g_disarmed = true; }

}  // namespace Korvane::Diagnostics
