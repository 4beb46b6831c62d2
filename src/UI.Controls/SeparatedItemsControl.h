#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace Korvane::UI::Controls {

// The container of one item: an optional header above the item and a separator line below it.
// Visual states: "Normal" (separator shown), "HideSeparator", "EmptyHeader".
class SeparatedItemsControlItem : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kNormalStateName = "Normal";
  static constexpr const char* kNoSeparatorStateName = "HideSeparator";
  static constexpr const char* kEmptyHeaderStateName = "EmptyHeader";

  explicit SeparatedItemsControlItem(QWidget* parent = nullptr);

  const std::optional<std::string>& Header() const { return _header; }
  void SetHeader(std::optional<std::string> value);
  bool IsSeparatorVisible() const { return _isSeparatorVisible; }
  void SetIsSeparatorVisible(bool value);
  QWidget* Content() const { return _content; }
  void SetContent(QWidget* content);

  QLabel* const header;
  QWidget* const separator;

private:
  void UpdateVisualState();

  std::optional<std::string> _header;
  bool _isSeparatorVisible = false;
  QPointer<QWidget> _content;
  QVBoxLayout* _layout;
};

// Lists items one below the other, each in a container that draws a separator after it: every
// shown item but the last shown one has its separator, kept right as items come, go, show or hide.
class SeparatedItemsControl : public QWidget {
  Q_OBJECT
public:
  explicit SeparatedItemsControl(QWidget* parent = nullptr);
  ~SeparatedItemsControl() override;

  // An item that is a SeparatedItemsControlItem is its own container.
  void AddItem(QWidget* item);
  void InsertItem(int index, QWidget* item);
  // The item is handed back to the caller (no parent).
  void RemoveItem(QWidget* item);
  int Count() const { return static_cast<int>(_items.size()); }
  QWidget* Item(int index) const { return _items[std::size_t(index)]; }
  SeparatedItemsControlItem* ContainerFromIndex(int index) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateSeparators();

  std::vector<QPointer<QWidget>> _items;
  std::vector<QPointer<SeparatedItemsControlItem>> _containers;
  QVBoxLayout* _layout;
};

}  // namespace Korvane::UI::Controls
