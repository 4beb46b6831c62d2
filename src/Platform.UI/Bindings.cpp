#include "Platform.UI/Bindings.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "Core/Assert.h"
#include "Core/Dispatcher.h"

namespace Korvane::Platform::UI {

void ShowIf(QWidget* widget, bool shown) {
  if (shown && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  widget->setVisible(shown);
}

bool PropertyNames::Matches(const std::string& changed) const {
  return changed.empty() || std::find(_names.begin(), _names.end(), changed) != _names.end();
}

Bindings::Entry& Bindings::Add(Korvane::Event<const std::string&>& changed, PropertyNames names,
                               std::function<void()> apply, std::unique_ptr<Bindings> followed) {
  auto entry = std::make_shared<Entry>();
  entry->names = std::move(names);
  entry->apply = std::move(apply);
  entry->followed = std::move(followed);
  std::weak_ptr<Entry> weak = entry;
  const auto uiThread = std::this_thread::get_id();
  // The event may still call a handler it has just removed (its raise works on a snapshot), so
  // every call checks that the binding is alive.
  entry->subscription = changed.Subscribe([weak, uiThread](const std::string& name) {
    auto binding = weak.lock();
    if (!binding || !binding->alive) return;
    if (!binding->names.Matches(name)) return;
    if (std::this_thread::get_id() == uiThread) {
      binding->apply();
      return;
    }
    auto dispatcher = Dispatcher::Current();
    KORVANE_ASSERT(dispatcher, return);
    dispatcher->Post([weak] {
      if (auto later = weak.lock(); later && later->alive) later->apply();
    });
  });
  entry->apply();
  _entries.push_back(std::move(entry));
  return *_entries.back();
}

void Bindings::Reset() {
  // Moved out first: an ending binding may reach this object again.
  auto entries = std::exchange(_entries, {});
  for (const auto& entry : entries) {
    entry->alive = false;
    entry->subscription.Reset();
    QObject::disconnect(entry->edits);
    if (entry->followed) entry->followed->Reset();
  }
}

}  // namespace Korvane::Platform::UI
