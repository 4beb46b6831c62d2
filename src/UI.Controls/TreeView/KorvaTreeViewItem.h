#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMarginsF>
#include <QString>
#include <QWidget>

#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"
#include "AppLogic/UI.Controls/SelectedNodesDictionary.h"
#include "Core/Dispatcher.h"
#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"
#include "Platform.UI/UIHelper.h"

class QAbstractButton;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;

namespace Korvane::UI::Controls {

class KorvaTreeView;
class KorvaTreeViewList;

// What a row's template binds to: glyph visibilities, indentation and the drag looks.
class KorvaTreeViewListItemTemplateSettings {
public:
  using Visibility = Platform::UI::Visibility;

  Event<> Changed;

  Visibility CollapsedGlyphVisibility() const { return _collapsedGlyphVisibility; }
  void SetCollapsedGlyphVisibility(Visibility v) { Set(_collapsedGlyphVisibility, v); }
  Visibility ExpandedGlyphVisibility() const { return _expandedGlyphVisibility; }
  void SetExpandedGlyphVisibility(Visibility v) { Set(_expandedGlyphVisibility, v); }
  QMarginsF Indentation() const { return _indentation; }
  void SetIndentation(QMarginsF v) { Set(_indentation, v); }
  QMarginsF DragOverPositionIndentation() const { return _dragOverPositionIndentation; }
  void SetDragOverPositionIndentation(QMarginsF v) { Set(_dragOverPositionIndentation, v); }
  int DragItemsCount() const { return _dragItemsCount; }
  void SetDragItemsCount(int v) { Set(_dragItemsCount, v); }
  QString DragItemsText() const { return _dragItemsText; }
  void SetDragItemsText(QString v) { Set(_dragItemsText, v); }

private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed.Raise();
  }
  Visibility _collapsedGlyphVisibility = Visibility::Collapsed;
  Visibility _expandedGlyphVisibility = Visibility::Collapsed;
  QMarginsF _indentation;
  QMarginsF _dragOverPositionIndentation;
  int _dragItemsCount = 0;
  QString _dragItemsText;
};

// The content of a row: made once per container, then bound to each node the container shows.
struct KorvaTreeViewItemTemplate {
  std::function<QWidget*(QWidget* parent)> create;
  std::function<void(QWidget* content, const std::shared_ptr<KorvaTreeViewNode>& node)> bind;
};

// The container of one row: the node's content indented by depth, the expand and collapse glyphs,
// the selection, hover and drag looks. The list owns, recycles and feeds it with input.
class KorvaTreeViewItem : public QWidget {
  Q_OBJECT
public:
  using State = KorvaTreeViewListNodeSelectionState;
  using NodePtr = std::shared_ptr<KorvaTreeViewNode>;

  static constexpr double kIndentationPerLevel = 30;
  static constexpr int kLongPressMs = 500;
  static inline const QString kStateDraggedOver = "DraggedOver";
  static inline const QString kStateDraggedOverTop = "DraggedOverTop";
  static inline const QString kStateDraggedOverBottom = "DraggedOverBottom";
  static inline const QString kStateNotDragOver = "NotDragOver";
  static inline const QString kDragOverGroup = "DragOverStates";

  explicit KorvaTreeViewItem(const KorvaTreeViewItemTemplate& itemTemplate, QWidget* parent = nullptr);
  ~KorvaTreeViewItem() override;

  // Dependency properties.
  QString CollapsedGlyph() const { return _collapsedGlyph; }
  QString ExpandedGlyph() const { return _expandedGlyph; }
  bool GlyphIsEnabled() const { return _glyphIsEnabled; }
  void SetGlyphIsEnabled(bool value) { _glyphIsEnabled = value; }
  double GlyphSize() const { return _glyphSize; }
  bool HasUnrealizedChildren() const { return _hasUnrealizedChildren; }
  void SetHasUnrealizedChildren(bool value);
  bool IsExpanded() const { return _isExpanded; }
  void SetIsExpanded(bool value) { _isExpanded = value; }
  KorvaTreeViewListItemTemplateSettings& TreeViewItemTemplateSettings() { return _templateSettings; }
  // Runs changes to the template settings and applies them to the parts once, at the end.
  void BatchTemplateSettings(const std::function<void()>& changes);
  // The drag-over group's current state, kept from the visual state manager's changes.
  const QString& DragOverState() const { return _dragOverState; }

  // The node this container shows now (the list binds it); none while recycled.
  const NodePtr& TreeNode() const { return _node; }
  const NodePtr& TreeViewListNode() const { return _node; }
  void BindNode(const NodePtr& node);
  KorvaTreeView* AncestorTreeView();
  KorvaTreeViewList* List() const;

  State SelectionState() const { return _selectionState; }
  void UpdateVisualForItem(State state);
  void UpdateVisual(State state) {
    if (_node) UpdateVisualForItem(state);
  }
  void UpdateIndentation(int depth);
  static double GetIndentation(int depth) { return depth * kIndentationPerLevel; }
  void UpdateDragOverIndentation(int depth);
  void SetDragOverIndicatorLeft(double left);
  // Refreshes the glyphs from IsExpanded, GlyphIsEnabled and the template settings.
  void ApplyGlyphVisibility();

  bool IsPreparedForDrag() const { return _isPreparedForDrag; }
  void UpdateCellForDragging(bool prepared);
  void SetIsDragging(bool dragging);
  bool IsDragging() const { return _isDragging; }
  void SetPointerOver(bool over);
  void SetIsFocusedRow(bool focused);
  bool IsFocusedRow() const { return _isFocusedRow; }

  static bool IsDirectionalKey(Platform::AppModel::VirtualKey key);
  static bool IsExpandCollapse(Platform::AppModel::VirtualKey key);
  // Answers whether the key was handled.
  bool OnKeyDown(const Platform::AppModel::KeyEvent& key);
  bool HandleExpandCollapse(Platform::AppModel::VirtualKey key);

  // Input the list hands on (positions in this row's coordinates).
  bool IsOnChevron(QPointF position) const;
  // A shown, enabled button of the content under `position`: a press there is the button's, not
  // the row's.
  QAbstractButton* ContentButtonAt(QPointF position) const;
  void OnChevronPressed();
  void OnPointerPressed(const Platform::AppModel::PointerEvent& e);
  void OnPointerReleased(const Platform::AppModel::PointerEvent& e);
  void OnPointerCanceled();
  // The scroll host began to pan: a pending long press no longer prepares a drag.
  void OnDirectManipulationStarted();

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  class DragOverIndicator;

  void ApplyTemplateSettings();
  void UpdateIndicatorVisibility();
  void OnLongPressTick(NodePtr node);
  void ClearLongPress();
  QColor RowForeground() const;

  QString _collapsedGlyph = QString(QChar(0xE76C));
  QString _expandedGlyph = QString(QChar(0xE70D));
  bool _glyphIsEnabled = true;
  double _glyphSize = 14;
  bool _hasUnrealizedChildren = false;
  bool _isExpanded = false;
  KorvaTreeViewListItemTemplateSettings _templateSettings;
  Subscription _templateSettingsChanged;

  QWidget* _root = nullptr;
  QFrame* _pointerOverBackground = nullptr;
  QFrame* _selectionBackground = nullptr;
  QWidget* _contentRoot = nullptr;
  QWidget* _expandCollapseChevron = nullptr;
  QLabel* _expandedTextBlock = nullptr;
  QLabel* _collapsedTextBlock = nullptr;
  QWidget* _contentPresenter = nullptr;
  QWidget* _content = nullptr;
  QWidget* _multiSelectionGrid = nullptr;
  QLabel* _dragItemsCountText = nullptr;
  QLabel* _dragItemsText = nullptr;
  QGraphicsOpacityEffect* _rootOpacity = nullptr;
  DragOverIndicator* _dragOverIndicator = nullptr;
  QMarginsF _appliedIndentation{-1, 0, 0, 0};  // what the parts were last laid out for
  bool _pointerOver = false;
  int _badgeWidth = 20;  // the drag count's pill, measured when the count changes
  bool _templateSettingsBatch = false;
  bool _templateSettingsPending = false;
  QString _dragOverState;

  KorvaTreeViewItemTemplate _itemTemplate;
  KorvaTreeView* _ancestorTreeView = nullptr;
  NodePtr _node;
  State _selectionState = State::UnSelected;
  QColor _appliedForeground;
  bool _isPreparedForDrag = false;
  bool _isDragging = false;
  bool _isFocusedRow = false;
  double _dragOverIndicatorLeft = 0;

  // A touch or pen press waiting for the hold that prepares a drag.
  struct LongPress {
    bool aborted = false;
    TimerId timer = 0;
  };
  std::optional<LongPress> _longPress;
  std::shared_ptr<IDispatcher> _dispatcher;
};

}  // namespace Korvane::UI::Controls
