#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <QAbstractListModel>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"

namespace Korvane::Platform::UI {

namespace detail {
template <typename T>
struct IsSharedPointer : std::false_type {};
template <typename T>
struct IsSharedPointer<std::shared_ptr<T>> : std::bool_constant<std::is_polymorphic_v<T>> {};
}  // namespace detail

// A Qt list model over an observable vector, for list and grid views. The vector reports a change
// after making it, while Qt wants to hear before: the model keeps its own copy of the rows and
// moves it along inside each begin/end pair, so views never read a row that is not there. Rows
// that are bindable report their property changes as dataChanged. UI thread only.
template <typename T>
class ObservableVectorListModel : public QAbstractListModel {
public:
  static constexpr int kItemRole = Qt::UserRole + 1;
  using Vector = Korvane::UI::Controls::ObservableVector<T>;

  explicit ObservableVectorListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Shows `vector` (none: no rows). The model holds it for as long as it shows it.
  void SetSource(std::shared_ptr<Vector> vector) {
    beginResetModel();
    _changed.Reset();
    _source = std::move(vector);
    _rows = _source ? _source->GetView() : std::vector<T>{};
    WatchAll();
    endResetModel();
    if (_source)
      _changed = _source->VectorChanged.Subscribe(
          [this](Vector&, const Korvane::UI::Controls::VectorChangedEventArgs& e) { OnVectorChanged(e); });
  }
  const std::shared_ptr<Vector>& Source() const { return _source; }

  // The text a view shows for a row (DisplayRole); none: no text.
  void SetDisplayText(std::function<QString(const T&)> text) { _displayText = std::move(text); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole && _displayText) return _displayText(_rows[index.row()]);
    if (role == kItemRole) return QVariant::fromValue(index.row());
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    auto flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | _extraFlags : flags | Qt::ItemIsDropEnabled;
  }
  void SetExtraFlags(Qt::ItemFlags flags) { _extraFlags = flags; }

  // The row's element; `row` must be below rowCount.
  const T& At(int row) const { return _rows.at(static_cast<std::size_t>(row)); }
  const std::vector<T>& Rows() const { return _rows; }
  int RowOf(const T& item) const {
    for (std::size_t i = 0; i < _rows.size(); ++i)
      if (_rows[i] == item) return static_cast<int>(i);
    return -1;
  }

private:
  void OnVectorChanged(const Korvane::UI::Controls::VectorChangedEventArgs& e) {
    using Korvane::UI::Controls::CollectionChange;
    const int index = static_cast<int>(e.Index());
    const auto& view = _source->GetView();
    switch (e.GetCollectionChange()) {
      case CollectionChange::ItemInserted:
        beginInsertRows({}, index, index);
        _rows.insert(_rows.begin() + index, view[index]);
        _watches.insert(_watches.begin() + index, Watch(view[index]));
        endInsertRows();
        break;
      case CollectionChange::ItemRemoved:
        beginRemoveRows({}, index, index);
        _rows.erase(_rows.begin() + index);
        _watches.erase(_watches.begin() + index);
        endRemoveRows();
        break;
      case CollectionChange::ItemChanged:
        _rows[index] = view[index];
        _watches[index] = Watch(view[index]);
        emit dataChanged(this->index(index), this->index(index));
        break;
      case CollectionChange::Reset:
        beginResetModel();
        _rows = view;
        WatchAll();
        endResetModel();
        break;
    }
  }

  void WatchAll() {
    _watches.clear();
    _watches.reserve(_rows.size());
    for (const auto& row : _rows) _watches.push_back(Watch(row));
  }

  std::shared_ptr<Subscription> Watch(const T& item) {
    if constexpr (detail::IsSharedPointer<T>::value) {
      auto* raw = dynamic_cast<Foundation::BindableBase*>(item.get());
      if (!raw) return nullptr;
      // Rows are found by their element's address: a cast per row would make one card's change
      // cost a visit of every row's type.
      const void* element = item.get();
      return std::make_shared<Subscription>(raw->PropertyChanged.Subscribe([this, element](const std::string&) {
        for (std::size_t i = 0; i < _rows.size(); ++i)
          if (static_cast<const void*>(_rows[i].get()) == element)
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
      }));
    } else {
      return nullptr;
    }
  }

  std::shared_ptr<Vector> _source;
  std::vector<T> _rows;
  std::vector<std::shared_ptr<Subscription>> _watches;
  std::function<QString(const T&)> _displayText;
  Qt::ItemFlags _extraFlags = Qt::NoItemFlags;
  Subscription _changed;
};

}  // namespace Korvane::Platform::UI
