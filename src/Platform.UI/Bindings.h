#pragma once

#include <atomic>
#include <concepts>
#include <initializer_list>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"

namespace Korvane::Platform::UI {

namespace detail {
// What a two-way binding reads from and writes into an editable widget, and the signal of a change.
struct LineEditValue {
  using Widget = QLineEdit;
  using Value = std::string;
  static Value Get(const QLineEdit& w) { return w.text().toStdString(); }
  static void Set(QLineEdit& w, const Value& v) { w.setText(QString::fromStdString(v)); }
  static constexpr auto Changed = &QLineEdit::textChanged;
};
struct CheckedValue {
  using Widget = QAbstractButton;
  using Value = bool;
  static Value Get(const QAbstractButton& w) { return w.isChecked(); }
  static void Set(QAbstractButton& w, Value v) { w.setChecked(v); }
  static constexpr auto Changed = &QAbstractButton::toggled;
};
struct ComboIndexValue {
  using Widget = QComboBox;
  using Value = int;
  static Value Get(const QComboBox& w) { return w.currentIndex(); }
  static void Set(QComboBox& w, Value v) { w.setCurrentIndex(v); }
  static constexpr auto Changed = &QComboBox::currentIndexChanged;
};
struct SliderValue {
  using Widget = QAbstractSlider;
  using Value = int;
  static Value Get(const QAbstractSlider& w) { return w.value(); }
  static void Set(QAbstractSlider& w, Value v) { w.setValue(v); }
  static constexpr auto Changed = &QAbstractSlider::valueChanged;
};
struct SpinBoxValue {
  using Widget = QSpinBox;
  using Value = int;
  static Value Get(const QSpinBox& w) { return w.value(); }
  static void Set(QSpinBox& w, Value v) { w.setValue(v); }
  static constexpr auto Changed = &QSpinBox::valueChanged;
};
struct DoubleSpinBoxValue {
  using Widget = QDoubleSpinBox;
  using Value = double;
  static Value Get(const QDoubleSpinBox& w) { return w.value(); }
  static void Set(QDoubleSpinBox& w, Value v) { w.setValue(v); }
  static constexpr auto Changed = &QDoubleSpinBox::valueChanged;
};
LineEditValue EditableValueOf(QLineEdit*);
CheckedValue EditableValueOf(QAbstractButton*);
ComboIndexValue EditableValueOf(QComboBox*);
SliderValue EditableValueOf(QAbstractSlider*);
SpinBoxValue EditableValueOf(QSpinBox*);
DoubleSpinBoxValue EditableValueOf(QDoubleSpinBox*);
}  // namespace detail

// Shows or hides `widget` as a binding wants it. A widget never hidden is left to show with its
// parent: showing it while its page is not yet on screen would polish it and lay it out ahead of
// time, work the window's first layout then does again.
void ShowIf(QWidget* widget, bool shown);

// The names a binding listens to: one name or several (`{"IsOpen", "CanOpen"}`). A change of any
// of them, or of every property (which an empty name announces), applies the binding once.
class PropertyNames {
public:
  PropertyNames(const char* name) : _names{name} {}
  PropertyNames(std::string name) : _names{std::move(name)} {}
  PropertyNames(std::initializer_list<std::string> names) : _names(names) {}

  bool Matches(const std::string& changed) const;

private:
  std::vector<std::string> _names;
};

// What a binding can listen to: a view model, or any object with the same change event.
template <typename T>
concept PropertyChangedSource = requires(T& source) {
  { source.PropertyChanged } -> std::convertible_to<Korvane::Event<const std::string&>&>;
};

// The bindings of one view to its view models. A view keeps them as its last member, so they end
// before anything they touch: after the view is gone no `apply` runs. A page the frame keeps for
// the process binds in OnNavigatedTo into a second `Bindings` that it resets in OnNavigatedFrom,
// so it stops listening while hidden. UI thread only.
//
//   _bindings.Bind(_viewModel, "IsContentVisible", [this] { ShowIf(ContentPanel, _viewModel->IsContentVisible()); });
//   _bindings.Bind(_viewModel, {"ActiveTab", "IsPaneOpen"}, [this] { UpdateNavItems(); });
//   _bindings.BindTwoWay(_viewModel, "Name", NameBox, &ViewModel::Name, &ViewModel::SetName);
//   _bindings.Follow(_viewModel, "ItemsSidebarVM", [vm] { return vm->ItemsSidebarVM(); }, "IsOpen",
//                    [this](const auto& sidebar) { ItemsMenuSidebar->SetIsOpen(sidebar && sidebar->IsOpen()); });
class Bindings {
public:
  Bindings() = default;
  ~Bindings() { Reset(); }
  Bindings(const Bindings&) = delete;
  Bindings& operator=(const Bindings&) = delete;

  // Runs `apply` now, and again after each change of one of `names`. A change raised on another
  // thread is applied on the UI dispatcher.
  template <PropertyChangedSource Source>
  void Bind(Source& source, PropertyNames names, std::function<void()> apply) {
    Add(source.PropertyChanged, std::move(names), std::move(apply));
  }
  template <PropertyChangedSource Source>
  void Bind(const std::shared_ptr<Source>& source, PropertyNames names, std::function<void()> apply) {
    Bind(*source, std::move(names), std::move(apply));
  }

  // Follows `names` of whichever sub-view-model `current()` answers: `apply(sub)` runs now, after
  // each change of `subName` of `source` (the sub-view-model replaced: the old one is no longer
  // heard) and after each change of one of `names` of the sub-view-model. `apply` gets null while
  // there is none.
  template <PropertyChangedSource Source, typename Current, typename Apply>
  void Follow(const std::shared_ptr<Source>& source, PropertyNames subName, Current current, PropertyNames names,
              Apply apply) {
    Follow(*source, std::move(subName), std::move(current), std::move(names), std::move(apply));
  }
  template <PropertyChangedSource Source, typename Current, typename Apply>
  void Follow(Source& source, PropertyNames subName, Current current, PropertyNames names, Apply apply);

  // Two-way: `widget` shows `get(viewModel)` now and after each change of `propertyName`; a change
  // of the widget's value (text, checked state, current index, value) goes back through
  // `set(viewModel, value)`. Neither direction echoes into the other, so one edit is one change.
  template <typename ViewModel, typename Widget, typename Getter, typename Setter>
  void BindTwoWay(const std::shared_ptr<ViewModel>& source, std::string propertyName, Widget* widget, Getter get,
                  Setter set);

  // Ends every binding now: a page leaving resets its visit's bindings; a view whose destructor
  // still raises changes calls it first.
  void Reset();

private:
  struct Entry {
    PropertyNames names{std::string()};
    std::function<void()> apply;
    std::atomic<bool> alive{true};
    Subscription subscription;
    QMetaObject::Connection edits;
    // The bindings to the sub-view-model a Follow listens to now.
    std::unique_ptr<Bindings> followed;
  };
  Entry& Add(Korvane::Event<const std::string&>& changed, PropertyNames names, std::function<void()> apply,
             std::unique_ptr<Bindings> followed = {});

  std::vector<std::shared_ptr<Entry>> _entries;
};

template <PropertyChangedSource Source, typename Current, typename Apply>
void Bindings::Follow(Source& source, PropertyNames subName, Current current, PropertyNames names, Apply apply) {
  auto followed = std::make_unique<Bindings>();
  Bindings* inner = followed.get();
  auto follow = [inner, current = std::move(current), names = std::move(names), apply = std::move(apply)] {
    inner->Reset();
    auto sub = current();
    if (!sub) {
      apply(sub);
      return;
    }
    std::weak_ptr weak = sub;
    inner->Bind(*sub, names, [weak, apply] { apply(weak.lock()); });
  };
  Add(source.PropertyChanged, std::move(subName), std::move(follow), std::move(followed));
}

template <typename ViewModel, typename Widget, typename Getter, typename Setter>
void Bindings::BindTwoWay(const std::shared_ptr<ViewModel>& source, std::string propertyName, Widget* widget, Getter get,
                          Setter set) {
  using Editable = decltype(detail::EditableValueOf(widget));
  using Value = typename Editable::Value;
  // Whether a change is on its way from one side to the other: the other side then stays quiet.
  struct Direction {
    bool showing = false;
    bool writing = false;
  };
  auto direction = std::make_shared<Direction>();
  std::weak_ptr<ViewModel> weakSource = source;
  QPointer<typename Editable::Widget> target = widget;

  auto show = [direction, weakSource, target, get] {
    auto viewModel = weakSource.lock();
    if (direction->writing || !viewModel || !target) return;
    Value value = std::invoke(get, *viewModel);
    if (Editable::Get(*target) == value) return;  // an unchanged text keeps its cursor
    direction->showing = true;
    Editable::Set(*target, value);
    direction->showing = false;
  };
  Entry& entry = Add(source->PropertyChanged, std::move(propertyName), show);
  entry.edits = QObject::connect(target.data(), Editable::Changed, target.data(), [direction, weakSource, target, set] {
    auto viewModel = weakSource.lock();
    if (direction->showing || !viewModel || !target) return;
    direction->writing = true;
    struct Done {
      Direction& d;
      ~Done() { d.writing = false; }
    } done{*direction};
    std::invoke(set, *viewModel, Editable::Get(*target));
  });
}

}  // namespace Korvane::Platform::UI
