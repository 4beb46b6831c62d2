#pragma once

#include <memory>
#include <vector>

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/CommandSearch/CommandSearchRows.h"
#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"
#include "Core/Event.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ViewLifetime.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace Korvane::UI::Controls {
class ThemedImage;
}
namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Overlay::CommandSearch {

class CommandItemTextBlock;

// One row of the suggestion list, bound to its row model for as long as the row lives.
class CommandSearchRow : public QWidget {
  Q_OBJECT
public:
  CommandSearchRow(std::shared_ptr<CommandSearchItem> item, QWidget* parent);
  const std::shared_ptr<CommandSearchItem>& Item() const { return _item; }
  void SetSelected(bool selected);
  bool IsSelected() const { return _selected; }

  CommandItemTextBlock* mainText = nullptr;
  CommandItemTextBlock* secondaryText = nullptr;
  UI::Controls::ThemedImage* icon = nullptr;
  Platform::UI::ToggleSwitch* toggle = nullptr;

signals:
  // A press on the row: the control decides whether it chooses the row.
  void pressed(CommandSearchRow* row);

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  std::shared_ptr<CommandSearchItem> _item;
  bool _selected = false;
  Platform::UI::Bindings _bindings;
};

// The command search: a text field over the list of commands the store found, the hint that single
// keys can start commands, and a tip saying why a disabled command cannot run.
class CommandSearchControl : public QWidget, public IPopoverUI {
  Q_OBJECT
public:
  static constexpr int kSuggestedItemHeight = 40;
  static constexpr int kSuggestionListMaxHeight = 160;

  explicit CommandSearchControl(std::shared_ptr<CommandSearchViewModel> commandSearchVM, QWidget* parent = nullptr);
  ~CommandSearchControl() override;

  // The popover's requested height: room for the list, and for the hint while it shows.
  double GetMinHeight() const;

  const std::shared_ptr<CommandSearchViewModel>& ViewModel() const { return _viewModel; }
  // The selected row; none when nothing is selected.
  std::shared_ptr<CommandSearchItem> SuggestedItem() const;
  const CommandSearchRows& Rows() const { return _rows; }
  CommandSearchRow* RowView(std::size_t index) const;
  int SelectedIndex() const { return _selectedIndex; }

  QLineEdit* const SuggestionBox;
  QWidget* const HotkeysAvailable;
  QLabel* const SuggestBoxTeachingTip;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnLoaded();
  void OnSearchResultsChanged();
  void OnRowsChanged(const CommandSearchRows::Rows::Args& change);
  // Handles the keys the text field leaves; true when the key goes no further.
  bool OnPreviewKeyDown(QKeyEvent* key);
  void OnRowPressed(CommandSearchRow* row);
  void Submit();
  void Select(int index);
  void ShowTip(const std::string& message, QWidget* target);
  void CloseTip();
  void UpdateHotkeysHint();
  void FitContent();
  void OnEnableHotkeysClicked();
  CommandSearchRows::PageState PageState() const;

  std::shared_ptr<CommandSearchViewModel> _viewModel;
  CommandSearchRows _rows;
  QScrollArea* _suggestionListView;
  QWidget* _listContent;
  QVBoxLayout* _listLayout;
  std::vector<QPointer<CommandSearchRow>> _rowViews;
  int _selectedIndex = -1;
  bool _loaded = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::ViewLifetime _lifetime;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::CommandSearch
