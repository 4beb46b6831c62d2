#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Core/Dispatcher.h"

namespace Korvane::Platform::UI {

// A view's life as the work it defers or awaits sees it. A view keeps one as a member and ends it
// first thing in its destructor, so work that comes back while the view is being torn down finds
// it gone as well. UI thread only.
//
//   _lifetime.Post([this] { UpdateMenuLayout(width()); });
//   auto alive = _lifetime.Watch();   // in a coroutine, before its first co_await
//   co_await something;
//   if (!alive) co_return;
class ViewLifetime {
public:
  // True while the view lives; cheap to copy into callbacks and coroutines.
  class Watcher {
  public:
    explicit operator bool() const { return !_token.expired(); }

  private:
    friend class ViewLifetime;
    explicit Watcher(std::weak_ptr<const char> token) : _token(std::move(token)) {}
    std::weak_ptr<const char> _token;
  };

  ViewLifetime() = default;
  ~ViewLifetime() { End(); }
  ViewLifetime(const ViewLifetime&) = delete;
  ViewLifetime& operator=(const ViewLifetime&) = delete;

  Watcher Watch() const { return Watcher(_token); }
  bool HasEnded() const { return !_token; }
  void End() { _token.reset(); }

  // `work` that does nothing once the view has gone.
  template <typename Work>
  auto Guard(Work work) const {
    return [alive = Watch(), work = std::move(work)](auto&&... args) {
      if (alive) work(std::forward<decltype(args)>(args)...);
    };
  }

  // Runs `work` on the UI dispatcher after the current event (or after `delayMs`), unless the
  // view has gone by then. Without a dispatcher nothing runs.
  void Post(std::function<void()> work) const {
    if (auto dispatcher = Dispatcher::Current()) dispatcher->Post(Guard(std::move(work)));
  }
  TimerId PostDelayed(std::int64_t delayMs, std::function<void()> work) const {
    auto dispatcher = Dispatcher::Current();
    return dispatcher ? dispatcher->PostDelayed(delayMs, Guard(std::move(work))) : TimerId{};
  }

private:
  std::shared_ptr<const char> _token = std::make_shared<const char>('\0');
};

}  // namespace Korvane::Platform::UI
