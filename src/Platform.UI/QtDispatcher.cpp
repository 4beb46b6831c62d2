/*
 * Runs callables on the Qt event loop of the thread that constructed the dispatcher, at once in
 * queue order or after a delay. A context object living on that thread receives the queued calls
 * and is the parent of the timers. Calls from other threads are queued to it, so the timer map is
 * changed only on the UI thread and needs no lock.
 */
#include "Platform.UI/QtDispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace Korvane::Platform::UI {

QtDispatcher::QtDispatcher() : _context(new QObject()) { _clock.start(); }

QtDispatcher::~QtDispatcher() {
  for (auto& [id, pending] : _timers) pending.timer = nullptr;  // deleted with the context
  _timers.clear();
  // A QObject must not be deleted directly from another thread while its own may be delivering
  // events to it, so there the deletion is left to its event loop.
  if (HasThreadAccess())
    delete _context;
  else
    _context->deleteLater();
}

void QtDispatcher::Post(std::function<void()> work) {
  if (!work) return;
  // Queued even when called on the UI thread, so the work never runs inside Post.
  QMetaObject::invokeMethod(_context, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

TimerId QtDispatcher::PostDelayed(std::int64_t delayMs, std::function<void()> work) {
  // The id is taken before the thread check, so a caller on another thread gets it at once, though
  // the timer starts later. Ids begin at 1.
  TimerId id = ++_lastTimer;
  if (HasThreadAccess())
    StartTimer(id, delayMs, std::move(work));
  else
    QMetaObject::invokeMethod(
        _context, [this, id, delayMs, work = std::move(work)]() mutable { StartTimer(id, delayMs, std::move(work)); },
        Qt::QueuedConnection);
  return id;
}

void QtDispatcher::Cancel(TimerId timer) {
  if (HasThreadAccess())
    StopTimer(timer);
  else
    QMetaObject::invokeMethod(_context, [this, timer] { StopTimer(timer); }, Qt::QueuedConnection);
}

std::chrono::milliseconds QtDispatcher::Now() const { return std::chrono::milliseconds(_clock.elapsed()); }

bool QtDispatcher::HasThreadAccess() const { return QThread::currentThread() == _context->thread(); }

std::size_t QtDispatcher::PendingTimerCount() const { return _timers.size(); }

void QtDispatcher::StartTimer(TimerId id, std::int64_t delayMs, std::function<void()> work) {
  auto* timer = new QTimer(_context);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // The entry is erased before the work runs, so the work may start or cancel timers, its own id
  // included, without disturbing this lookup. The timer is still emitting its signal here, hence
  // deleteLater.
  QObject::connect(timer, &QTimer::timeout, _context, [this, id] {
    auto found = _timers.find(id);
    if (found == _timers.end()) return;
    auto work = std::move(found->second.work);
    found->second.timer->deleteLater();
    _timers.erase(found);
    if (work) work();
  });
  _timers[id] = PendingTimer{timer, std::move(work)};
  // QTimer takes an int: a negative delay becomes 0 and one beyond the int range becomes its
  // maximum.
  timer->start(static_cast<int>(std::clamp<std::int64_t>(delayMs, 0, std::numeric_limits<int>::max())));
}

void QtDispatcher::StopTimer(TimerId id) {
  auto found = _timers.find(id);
  if (found == _timers.end()) return;
  found->second.timer->stop();
  found->second.timer->deleteLater();
  // Dropped outside the map: the callable may own things whose destruction touches the dispatcher.
  auto work = std::move(found->second.work);
  _timers.erase(found);
}

}  // namespace Korvane::Platform::UI
