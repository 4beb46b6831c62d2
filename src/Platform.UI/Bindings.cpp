#include "Platform.UI/Bindings.h"

#include <thread>

#include "Core/Assert.h"
#include "Core/Dispatcher.h"

namespace Korvane::Platform::UI {

void ShowIf(QWidget* widget, bool shown) {
  if (shown && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  widget->setVisible(shown);
}

void Bindings::Bind(Foundation::BindableBase& source, std::string propertyName, std::function<void()> apply) {
  Add(source, std::move(propertyName), std::move(apply));
}

Bindings::Entry& Bindings::Add(Foundation::BindableBase& source, std::string propertyName, std::function<void()> apply) {
  auto entry = std::make_shared<Entry>();
  entry->propertyName = std::move(propertyName);
  entry->apply = std::move(apply);
  std::weak_ptr<Entry> weak = entry;
  const auto uiThread = std::this_thread::get_id();
  // The event may still call a handler it has just removed (its raise works on a snapshot), so
  // every call checks that the binding is alive.
  entry->subscription = source.PropertyChanged.Subscribe([weak, uiThread](const std::string& changed) {
    auto binding = weak.lock();
    if (!binding || !binding->alive) return;
    if (!changed.empty() && changed != binding->propertyName) return;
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
  for (const auto& entry : _entries) {
    entry->alive = false;
    entry->subscription.Reset();
    QObject::disconnect(entry->edits);
  }
  _entries.clear();
}

}  // namespace Korvane::Platform::UI
