/*
 * Builds and runs a single tree row: stacked child widgets for hover, selection, chevron, content,
 * drag summary and drop indicator, placed by hand in resizeEvent. Callers write the template
 * settings, whose Changed event leads to ApplyTemplateSettings, which carries the values to the
 * parts and lays out again if the indentation or drag count differs. Drop states arrive as dynamic
 * property changes and decide whether the indicator shows. Keys and long presses act on the bound
 * node and on the list found among the row's parents. BindNode(nullptr) puts the row in its
 * recycled state, where it ignores keys and new presses.
 */
#include "UI.Controls/TreeView/KorvaTreeViewItem.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <utility>
#include <vector>

#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "AppLogic/UI.Controls/TreeViewSelectionRules.h"
#include "Core/Assert.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/VisualStateManager.h"
#include "UI.Controls/TreeView/KorvaTreeView.h"
#include "UI.Controls/TreeView/KorvaTreeViewList.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::KeyEvent;
using Platform::AppModel::KeyModifiers;
using Platform::AppModel::PointerDeviceType;
using Platform::AppModel::PointerEvent;
using Platform::AppModel::VirtualKey;
using Platform::UI::VisualStateManager;
using Platform::UI::Visibility;

namespace {

// Shows a glyph of the icon font; where no installed font has the glyph, draws the chevron itself.
class GlyphTextBlock : public QLabel {
public:
  GlyphTextBlock(const QString& glyph, const QString& name, QWidget* parent) : QLabel(glyph, parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    // Asked once, for the first character only. The row later changes just the pixel size of this
    // font, which does not alter the glyphs it has.
    _drawn = !QFontMetrics(font()).inFontUcs4(glyph.isEmpty() ? 0 : glyph.at(0).unicode());
  }

protected:
  // The first character picks the drawn shape: 0xE70D points down, and other or empty text points
  // sideways, following the reading direction.
  void paintEvent(QPaintEvent* event) override {
    if (!_drawn) return QLabel::paintEvent(event);
    const bool down = !text().isEmpty() && text().at(0).unicode() == 0xE70D;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter painter(this);
    painter.drawPixmap(0, 0, Chevron(down, rtl, palette().color(foregroundRole()), size(), devicePixelRatioF()));
  }

private:
  // Every row draws the same few chevrons: stroked once per look, then copied.
  static QPixmap Chevron(bool down, bool rtl, QColor color, QSize size, qreal ratio) {
    // Holds whatever can change the pixels. Anything new that the drawing depends on must be added
    // here, or rows would get a pixmap stroked for another look.
    struct Look {
      bool down, rtl;
      QRgb color;
      QSize size;
      qreal ratio;
      bool operator==(const Look&) const = default;
    };
    // Shared by all rows. It is searched from front to back, which is quick because it holds at
    // most 32 entries.
    static std::vector<std::pair<Look, QPixmap>> cache;
    const Look look{down, rtl, color.rgba(), size, ratio};
    for (const auto& [key, pixmap] : cache)
      if (key == look) return pixmap;
    if (cache.size() >= 32) cache.clear();  // themes and selection colours: a handful of looks
    // The pixmap is sized in device pixels and painted in logical ones: a 24 by 32 label at ratio
    // 1.5 gets 36 by 48 pixels, and the coordinates below still run to 24 and 32.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = QRectF(QPointF(0, 0), QSizeF(size)).center();
    const double s = 3.5;
    QPainterPath path;
    // In a 24 by 32 label the centre is (12, 16), so this chevron runs (8.5, 14.25), (12, 17.75),
    // (15.5, 14.25).
    if (down) {
      path.moveTo(c + QPointF(-s, -s / 2));
      path.lineTo(c + QPointF(0, s / 2));
      path.lineTo(c + QPointF(s, -s / 2));
    } else {
      // Negating the x offsets mirrors the chevron. With the centre at (12, 16) the tip lies at x
      // 13.75 from left to right and at 10.25 from right to left.
      const double d = rtl ? -1 : 1;
      path.moveTo(c + QPointF(-s / 2 * d, -s));
      path.lineTo(c + QPointF(s / 2 * d, 0));
      path.lineTo(c + QPointF(-s / 2 * d, s));
    }
    painter.drawPath(path);
    // The painter has to let go of the pixmap before it is copied into the cache.
    painter.end();
    cache.emplace_back(look, pixmap);
    return pixmap;
  }

  bool _drawn = false;
};

}  // namespace

// The drop indicator and the focus rectangle, above everything else of the row. Hidden while it
// has neither to draw, which is most rows: one widget fewer to paint per row.
class KorvaTreeViewItem::DragOverIndicator : public QWidget {
public:
  // A child of the row and not of Root, so the opacity effect that dims a dragged row leaves the
  // drop line and focus rectangle at full strength.
  explicit DragOverIndicator(KorvaTreeViewItem* row) : QWidget(row), _row(row) {
    setObjectName("DragOverIndicator");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }
  // Where the drop line starts, in row pixels. ApplyTemplateSettings writes it from the drag-over
  // indentation, and it may be negative.
  double left = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    // Being the focused row is not enough: the window's focus must also sit on a widget that
    // contains the row. The rectangle therefore goes away when focus moves elsewhere, once the row
    // repaints.
    const bool focusRect = _row->IsFocusedRow() && window() && window()->focusWidget() && _row->isAncestorOf(this) &&
                           window()->focusWidget()->isAncestorOf(_row);
    const QString state = VisualStateManager::CurrentState(_row, KorvaTreeViewItem::kDragOverGroup);
    // Most rows show neither: no painter for them.
    if (!focusRect && state == KorvaTreeViewItem::kStateNotDragOver) return;
    QPainter painter(this);
    const QColor accent = Platform::UI::ApplicationStyle::Accent();
    if (focusRect) {
      painter.setPen(QPen(accent, 1, Qt::DotLine));
      // A stroke is centred on its path, so insetting by half the pen width keeps all of it inside
      // the widget: 0.5 for this pen of 1, and 1 for the pen of 2 below.
      painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (state == KorvaTreeViewItem::kStateNotDragOver) return;
    if (state == KorvaTreeViewItem::kStateDraggedOver) {
      painter.setPen(QPen(accent, 2));
      painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
      return;
    }
    // UpdateDragOverIndentation gives -10 for depth 0; such a line starts at the row's edge.
    const double x = std::max(0.0, left);
    // One pixel in from the edge, so both pixels of the line fit in the row: at height 32 the
    // bottom line is centred on 31 and covers 30 to 32.
    const double y = state == KorvaTreeViewItem::kStateDraggedOverTop ? 1 : height() - 1;
    painter.setPen(QPen(accent, 2));
    painter.drawLine(QPointF(x, y), QPointF(width(), y));
    painter.setBrush(accent);
    // Centred 3 to the right with radius 3, so the dot begins exactly where the line does.
    painter.drawEllipse(QPointF(x + 3, y), 3, 3);
  }

private:
  KorvaTreeViewItem* _row;
};

namespace {

// A translucent fill: the hover and selection backgrounds.
class BackgroundFrame : public QFrame {
public:
  BackgroundFrame(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    hide();
  }
  // An unchanged colour asks for no repaint, which keeps re-binding rows of the same look cheap.
  void SetColor(QColor color) {
    if (color == _color) return;
    _color = color;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _color); }

private:
  QColor _color;
};

// The dragged rows' count: white on an accent pill, painted (a style sheet per row costs more to
// polish than the whole row).
class CountBadge : public QLabel {
public:
  explicit CountBadge(QWidget* parent) : QLabel(parent) {
    setObjectName("DragItemsCount");
    setAlignment(Qt::AlignCenter);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Platform::UI::ApplicationStyle::Accent());
    // Radius 10 is half of the 20 pixel height that resizeEvent gives the badge, which makes its
    // ends full half circles.
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};

QFrame* Background(const QString& name, QWidget* parent) { return new BackgroundFrame(name, parent); }

// The row keeps its backgrounds as plain QFrame pointers, since BackgroundFrame is local to this
// source file. The cast finds the real type again; any other widget gets the colour through its
// palette.
void SetBackground(QWidget* widget, QColor color) {
  if (auto* frame = dynamic_cast<BackgroundFrame*>(widget)) return frame->SetColor(color);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
}

}  // namespace

KorvaTreeViewItem::KorvaTreeViewItem(const KorvaTreeViewItemTemplate& itemTemplate, QWidget* parent)
    : QWidget(parent), _itemTemplate(itemTemplate), _dispatcher(Dispatcher::Current()) {
  setObjectName("KorvaTreeViewItem");
  // The list reads every pointer itself and hands it on: no part of the row takes one.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Siblings made later lie above earlier ones, so this order is the stacking order: hover,
  // selection, content, drag summary, and the indicator over the whole of Root.
  _root = new QWidget(this);
  _root->setObjectName("Root");
  _pointerOverBackground = Background("PointerOverBackground", _root);
  _selectionBackground = Background("SelectionBackground", _root);
  _contentRoot = new QWidget(_root);
  _contentRoot->setObjectName("ContentRoot");
  _expandCollapseChevron = new QWidget(_contentRoot);
  _expandCollapseChevron->setObjectName("ExpandCollapseChevron");
  _expandedTextBlock = new GlyphTextBlock(_expandedGlyph, "ExpandedTextBlock", _expandCollapseChevron);
  _collapsedTextBlock = new GlyphTextBlock(_collapsedGlyph, "CollapsedTextBlock", _expandCollapseChevron);
  QFont glyphFont = _expandedTextBlock->font();
  glyphFont.setPixelSize(static_cast<int>(_glyphSize));
  _expandedTextBlock->setFont(glyphFont);
  _collapsedTextBlock->setFont(glyphFont);
  _contentPresenter = new QWidget(_contentRoot);
  _contentPresenter->setObjectName("ContentPresenter");
  // The template may have no create function, and then _content stays null. Code that uses
  // _content has to check it.
  if (_itemTemplate.create) _content = _itemTemplate.create(_contentPresenter);
  _multiSelectionGrid = new QWidget(_root);
  _multiSelectionGrid->setObjectName("MultiSelectionGrid");
  _multiSelectionGrid->hide();
  _dragItemsCountText = new CountBadge(_multiSelectionGrid);
  _dragItemsText = new QLabel(_multiSelectionGrid);
  _dragItemsText->setObjectName("DragItemsText");
  _dragOverIndicator = new DragOverIndicator(this);

  VisualStateManager::DefineGroup(
      this, kDragOverGroup, {kStateNotDragOver, kStateDraggedOver, kStateDraggedOverTop, kStateDraggedOverBottom});
  // The settings raise Changed for each value that differs. Inside a batch the change is only
  // noted, and BatchTemplateSettings applies it at the end.
  _templateSettingsChanged = _templateSettings.Changed.Subscribe([this] {
    if (_templateSettingsBatch) _templateSettingsPending = true;
    else ApplyTemplateSettings();
  });
  // Nothing has raised Changed yet, so the starting values are applied by hand. The applied
  // indentation starts at -1, which differs from the real 0 and forces the first layout.
  ApplyTemplateSettings();
  UpdateVisualForItem(State::UnSelected);
}

// The timer's callback holds a bare pointer to this row, so it must be cancelled before the row
// goes.
KorvaTreeViewItem::~KorvaTreeViewItem() { ClearLongPress(); }

KorvaTreeView* KorvaTreeViewItem::AncestorTreeView() {
  // Found once and then kept, so a row must stay under the same tree. A failed search is not
  // remembered and runs again on the next call.
  if (!_ancestorTreeView) _ancestorTreeView = Platform::UI::UIHelper::FindParent<KorvaTreeView>(this);
  return _ancestorTreeView;
}

KorvaTreeViewList* KorvaTreeViewItem::List() const { return Platform::UI::UIHelper::FindParent<KorvaTreeViewList>(this); }

void KorvaTreeViewItem::BindNode(const NodePtr& node) {
  // A new node does not cancel a pending long press; OnLongPressTick drops it, because the node it
  // was started for no longer matches.
  _node = node;
  if (!node) {
    ClearLongPress();
    return;
  }
  if (_itemTemplate.bind && _content) _itemTemplate.bind(_content, node);
}

void KorvaTreeViewItem::SetHasUnrealizedChildren(bool value) {
  _hasUnrealizedChildren = value;
  if (_node) _node->SetHasUnrealizedChildren(value);
}

// Read from the row itself and not from its parts, whose palettes may still hold the selection
// colour.
QColor KorvaTreeViewItem::RowForeground() const { return palette().color(QPalette::WindowText); }

// Sets the background first and then the text colour. The colour applied last starts out invalid,
// so the constructor's call reaches all parts.
void KorvaTreeViewItem::UpdateVisualForItem(State state) {
  _selectionState = state;
  QColor foreground = RowForeground();
  QColor selection = Platform::UI::ApplicationStyle::Accent();
  switch (state) {
    case State::UnSelected: _selectionBackground->hide(); break;
    case State::PartialSelected:
      // Partly selected rows get 40 percent of the full selection's strength: 0.22 times 0.4 is an
      // alpha of 0.088.
      selection.setAlphaF(0.22f * 0.4f);
      SetBackground(_selectionBackground, selection);
      _selectionBackground->show();
      break;
    case State::Selected: {
      selection.setAlphaF(0.22f);
      SetBackground(_selectionBackground, selection);
      _selectionBackground->show();
      auto* tree = AncestorTreeView();
      // Only a fully selected row takes the tree's own selection foreground; a partly selected one
      // keeps the row's text colour.
      if (tree && tree->ItemSelectionForeground()) foreground = *tree->ItemSelectionForeground();
      break;
    }
    default: return;
  }
  // Palettes propagate to every child: set them only when the colour changes.
  if (foreground == _appliedForeground) return;
  _appliedForeground = foreground;
  for (QWidget* part : {static_cast<QWidget*>(_contentPresenter), static_cast<QWidget*>(_expandedTextBlock),
                        static_cast<QWidget*>(_collapsedTextBlock)}) {
    QPalette p = part->palette();
    p.setColor(QPalette::WindowText, foreground);
    part->setPalette(p);
  }
  // The content gets the colour in its own palette as well, so it must be written again at each
  // change: a role set on a widget itself wins over an inherited one.
  if (_content) {
    QPalette p = _content->palette();
    p.setColor(QPalette::WindowText, foreground);
    _content->setPalette(p);
  }
}

void KorvaTreeViewItem::UpdateIndentation(int depth) {
  _templateSettings.SetIndentation(QMarginsF(GetIndentation(depth), 0, 0, 0));
}

void KorvaTreeViewItem::UpdateDragOverIndentation(int depth) {
  // Depth 1 starts the line at 60, which is two levels of 30. Depth 0 gives -10, which the
  // indicator draws from 0.
  _templateSettings.SetDragOverPositionIndentation(QMarginsF(depth == 0 ? -10 : (depth + 1) * kIndentationPerLevel, 0, 0, 0));
}

void KorvaTreeViewItem::SetDragOverIndicatorLeft(double left) {
  // Writes the same setting as UpdateDragOverIndentation, so the later of the two calls wins.
  _templateSettings.SetDragOverPositionIndentation(QMarginsF(left, 0, 0, 0));
}

void KorvaTreeViewItem::ApplyGlyphVisibility() {
  // At most one glyph shows, and none when the glyph is disabled. The two setters can each raise
  // Changed, so callers wrap this in a batch to apply both at once.
  _templateSettings.SetExpandedGlyphVisibility(Platform::UI::UIHelper::ToVisibility(_glyphIsEnabled && _isExpanded));
  _templateSettings.SetCollapsedGlyphVisibility(Platform::UI::UIHelper::ToVisibility(_glyphIsEnabled && !_isExpanded));
}

void KorvaTreeViewItem::ApplyTemplateSettings() {
  // Rows are re-bound as the list scrolls: touch only what changed.
  _expandedTextBlock->setVisible(_templateSettings.ExpandedGlyphVisibility() == Visibility::Visible);
  _collapsedTextBlock->setVisible(_templateSettings.CollapsedGlyphVisibility() == Visibility::Visible);
  const QString count = QString::number(_templateSettings.DragItemsCount());
  bool relayout = _templateSettings.Indentation() != _appliedIndentation;
  if (count != _dragItemsCountText->text()) {
    _dragItemsCountText->setText(count);
    // The pill is the text's width plus 10 on either side and at least 20 wide: a count 14 pixels
    // wide gives 34.
    _badgeWidth = std::max(20, _dragItemsCountText->fontMetrics().horizontalAdvance(count) + 20);
    relayout = true;
  }
  _dragItemsText->setText(_templateSettings.DragItemsText());
  // The drop line's start affects only what the indicator paints, so a repaint is enough and the
  // parts stay where they are.
  if (const double left = _templateSettings.DragOverPositionIndentation().left(); left != _dragOverIndicator->left) {
    _dragOverIndicator->left = left;
    _dragOverIndicator->update();
  }
  // resizeEvent is the row's layout routine and does not read its argument, so it can be called
  // without an event.
  if (relayout) resizeEvent(nullptr);
}

void KorvaTreeViewItem::BatchTemplateSettings(const std::function<void()>& changes) {
  // Only the outermost batch applies the settings. A nested one runs its changes and leaves the
  // flags to the outer call.
  const bool outer = !_templateSettingsBatch;
  _templateSettingsBatch = true;
  changes();
  if (!outer) return;
  _templateSettingsBatch = false;
  if (std::exchange(_templateSettingsPending, false)) ApplyTemplateSettings();
}

bool KorvaTreeViewItem::event(QEvent* event) {
  // The visual states are dynamic properties: a drag state shows the indicator.
  if (event->type() == QEvent::DynamicPropertyChange) {
    _dragOverState = VisualStateManager::CurrentState(this, kDragOverGroup);
    UpdateIndicatorVisibility();
  }
  return QWidget::event(event);
}

void KorvaTreeViewItem::UpdateIndicatorVisibility() {
  if (!_dragOverIndicator) return;
  // The indicator has two independent reasons to show, so ending a drag state must not hide it on
  // the focused row.
  const bool shown = _isFocusedRow || (!_dragOverState.isEmpty() && _dragOverState != kStateNotDragOver);
  // isVisibleTo(this) tells whether the indicator itself is hidden, even while the row or the list
  // is not on screen.
  if (shown != _dragOverIndicator->isVisibleTo(this)) _dragOverIndicator->setVisible(shown);
}

void KorvaTreeViewItem::resizeEvent(QResizeEvent*) {
  // Remembered here, so a real resize also counts as having applied the current indentation.
  _appliedIndentation = _templateSettings.Indentation();
  const QRect all = rect();
  _root->setGeometry(all);
  _pointerOverBackground->setGeometry(all);
  _selectionBackground->setGeometry(all);
  _contentRoot->setGeometry(all);
  const int indent = static_cast<int>(_templateSettings.Indentation().left());
  const int glyphWidth = 24;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  QRect chevron(indent + 4, 0, glyphWidth, height());
  // QRect::right() is the last pixel inside. With indent 30 and width 300 the chevron covers 34 to
  // 57, and the content starts at 62 and is 230 wide, which leaves 8 free at the end.
  QRect content(chevron.right() + 5, 0, std::max(0, width() - chevron.right() - 13), height());
  if (rtl) {
    // Mirrors the same distances: with indent 30 and width 300 the chevron ends at 265 and starts
    // at 242, and the content covers 8 to 237.
    chevron.moveRight(width() - 1 - (indent + 4));
    content.moveRight(chevron.left() - 5);
  }
  _expandCollapseChevron->setGeometry(chevron);
  _expandedTextBlock->setGeometry(_expandCollapseChevron->rect());
  _collapsedTextBlock->setGeometry(_expandCollapseChevron->rect());
  _contentPresenter->setGeometry(content);
  if (_content) _content->setGeometry(_contentPresenter->rect());
  _multiSelectionGrid->setGeometry(all);
  const int badge = _badgeWidth;
  _dragItemsCountText->setGeometry(indent + 4, (height() - 20) / 2, badge, 20);
  _dragItemsText->setGeometry(indent + badge + 12, 0, std::max(0, width() - indent - badge - 16), height());
  _dragOverIndicator->setGeometry(all);
  _dragOverIndicator->raise();
}

void KorvaTreeViewItem::UpdateCellForDragging(bool prepared) {
  // The prepared look swaps content and chevron for the drag summary. Calls that change nothing
  // return here, so the list can reset the look on each layout.
  if (prepared == _isPreparedForDrag) return;
  _isPreparedForDrag = prepared;
  _contentPresenter->setVisible(!prepared);
  _multiSelectionGrid->setVisible(prepared);
  _expandCollapseChevron->setVisible(!prepared);
}

void KorvaTreeViewItem::SetIsDragging(bool dragging) {
  _isDragging = dragging;
  // The hover is only covered up during a drag: _pointerOver keeps its value, and the background
  // returns when the drag ends.
  _pointerOverBackground->setVisible(!dragging && _pointerOver);
  if (dragging && !_rootOpacity) {
    _rootOpacity = new QGraphicsOpacityEffect(_root);
    _rootOpacity->setOpacity(0.4);
    _root->setGraphicsEffect(_rootOpacity);
  } else if (!dragging && _rootOpacity) {
    _root->setGraphicsEffect(nullptr);  // deletes the effect
    _rootOpacity = nullptr;
  }
}

void KorvaTreeViewItem::SetPointerOver(bool over) {
  if (_pointerOver == over) return;
  _pointerOver = over;
  // The tint is 6 percent of the current text colour, taken anew at each hover change, so it
  // follows the palette.
  QColor hover = palette().color(QPalette::WindowText);
  hover.setAlphaF(0.06f);
  SetBackground(_pointerOverBackground, hover);
  _pointerOverBackground->setVisible(over && !_isDragging);
}

void KorvaTreeViewItem::SetIsFocusedRow(bool focused) {
  if (_isFocusedRow == focused) return;
  _isFocusedRow = focused;
  UpdateIndicatorVisibility();
  // A row that already shows a drag state keeps its indicator visible, so the call above changes
  // nothing there; this repaint adds or removes the focus rectangle.
  _dragOverIndicator->update();
}

// --- Keys

bool KorvaTreeViewItem::IsDirectionalKey(VirtualKey key) {
  return key == VirtualKey::Left || key == VirtualKey::Up || key == VirtualKey::Right || key == VirtualKey::Down;
}

bool KorvaTreeViewItem::IsExpandCollapse(VirtualKey key) {
  // Arrows pressed with a modifier fail this test and go on to the list's own navigation.
  return IsDirectionalKey(key) && KeyboardHelper::GetModifierKeys() == KeyModifiers::None;
}

// False hands the key back to the list, which then tries its own navigation.
bool KorvaTreeViewItem::OnKeyDown(const KeyEvent& key) {
  if (!_node) return false;
  if (key.key == VirtualKey::GamepadA) return true;
  if (IsExpandCollapse(key.key)) return HandleExpandCollapse(key.key);
  if (key.key == VirtualKey::Space) {
    // Space toggles the row and leaves the other rows' selection alone. A partly selected row
    // counts as selected here, so it is deselected.
    if (auto* list = List()) list->ListViewModel().SelectNode(_node, _selectionState == State::UnSelected, false);
    return true;
  }
  return false;
}

bool KorvaTreeViewItem::HandleExpandCollapse(VirtualKey key) {
  auto* list = List();
  if (!_node || !list) return false;
  // The decision is made outside the widget; right-to-left layout is passed along because it bears
  // on what Left and Right mean. The target need not be this row's node.
  auto decision = DecideExpandCollapse(list->ListViewModel(), _node, key, layoutDirection() == Qt::RightToLeft);
  switch (decision.action) {
    case ExpandCollapseAction::NotHandled: return false;
    case ExpandCollapseAction::Collapse:
      decision.target->SetIsExpanded(false);
      // Focus goes to the collapsed node, because the row that had it may have just been folded
      // away.
      list->FocusNode(decision.target);
      return true;
    case ExpandCollapseAction::Expand: decision.target->SetIsExpanded(true); return true;
    case ExpandCollapseAction::FocusTarget: return list->FocusNode(decision.target);
  }
  return false;
}

// --- Pointer

bool KorvaTreeViewItem::IsOnChevron(QPointF position) const {
  // The chevron's geometry is relative to ContentRoot, which fills the row from its corner, so row
  // positions can be compared directly. While the row is prepared for a drag the chevron is hidden
  // and takes no press.
  return _expandCollapseChevron->isVisible() && _expandCollapseChevron->geometry().contains(position.toPoint());
}

void KorvaTreeViewItem::OnChevronPressed() {
  // Only the node changes here. The row's own expanded flag and glyphs follow when the list next
  // prepares the container.
  if (_node) _node->SetIsExpanded(!_node->IsExpanded());
}

QAbstractButton* KorvaTreeViewItem::ContentButtonAt(QPointF position) const {
  if (!_content) return nullptr;
  for (auto* button : _content->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(this) || !button->isEnabled()) continue;
    // A button may be nested deep in the content, so its corner is first mapped into row
    // coordinates. Among overlapping buttons the first one found wins.
    if (QRect(button->mapTo(this, QPoint(0, 0)), button->size()).contains(position.toPoint())) return button;
  }
  return nullptr;
}

void KorvaTreeViewItem::OnPointerPressed(const PointerEvent& e) {
  // A mouse drags without a hold, so only touch and pen start the timer.
  if (e.device == PointerDeviceType::Mouse || !_node) return;
  ClearLongPress();
  KORVANE_ASSERT(_dispatcher, return);
  _longPress = LongPress{};
  // The callback keeps the node of this press, so that it can tell later whether the row still
  // shows it.
  NodePtr node = _node;
  _longPress->timer = _dispatcher->PostDelayed(kLongPressMs, [this, node] { OnLongPressTick(node); });
}

void KorvaTreeViewItem::OnLongPressTick(NodePtr node) {
  if (!_longPress) return;
  // The flag is read before the reset, because the press record is gone after it. The record goes
  // first since its timer has already fired.
  const bool aborted = _longPress->aborted;
  _longPress.reset();
  if (aborted || node != _node) return;
  if (auto* list = List()) list->OnItemHeld(this, node);
}

void KorvaTreeViewItem::ClearLongPress() {
  // Dropping the record alone would leave the timer running with a bare pointer to this row.
  if (_longPress && _dispatcher) _dispatcher->Cancel(_longPress->timer);
  _longPress.reset();
}

void KorvaTreeViewItem::OnPointerReleased(const PointerEvent& e) {
  // An ended press is only marked; the timer still fires, and OnLongPressTick then discards it.
  if (_longPress) _longPress->aborted = true;
  if (e.device != PointerDeviceType::Mouse) UpdateCellForDragging(false);
}

void KorvaTreeViewItem::OnPointerCanceled() {
  if (_longPress) _longPress->aborted = true;
}

void KorvaTreeViewItem::OnDirectManipulationStarted() {
  // Panning has taken over the gesture, so the hold must not prepare a drag when its time comes.
  if (_longPress) _longPress->aborted = true;
}

}  // namespace Korvane::UI::Controls
