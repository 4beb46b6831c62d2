/*
 * Draws and handles a vertical list of navigation rows, where a row is a fixed item or a folder
 * that can be indented and expanded. NavigationList creates the model and the delegate, fits its
 * height to the row count and turns a left release into ChevronClicked or RowClicked.
 * NavigationRowDelegate paints the rows and asks the NavigationMarks callbacks which one is
 * selected or active, as the view's own selection is off. Painting and clicking share ChevronRect,
 * so the arrow is drawn inside the area that reacts to it.
 */
#include "Korvane/Dashboard/NavigationPane.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Dashboard {

// A row too narrow for its full indent gets one step per 16 pixels of room beyond kRowMinWidth,
// whatever its depth: 40 spare pixels give floor(2.5) = 2 steps. Below the minimum width the
// result is negative and becomes 0.
double IndentPanel::IndentFor(int depth, double width) {
  double indent = depth * kIndentWidth;
  if (width < indent + kRowMinWidth) indent = std::floor((width - kRowMinWidth) * 0.0625) * kIndentWidth;
  return std::max(0.0, indent);
}

namespace {

bool IsDark() { return Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark; }

// The symbol font's glyphs of the fixed rows, drawn with characters the system fonts have.
QString SymbolFor(const std::string& glyph) {
  if (glyph == "\uE823") return QStringLiteral("\u25F7");  // recent
  if (glyph == "\uE7BE") return QStringLiteral("\u2605");  // tutorials
  if (glyph == "\uE720") return QStringLiteral("\u2630");  // workflows
  if (glyph == "\uF000") return QStringLiteral("\u2750");  // stories
  if (glyph == "\uE82D") return QStringLiteral("\u2139");  // manual
  if (glyph == "\uE8F2") return QStringLiteral("\u2709");  // forum
  if (glyph == "\uE713") return QStringLiteral("\u2699");  // settings
  // An unlisted glyph is drawn as it is, so a new fixed row needs an entry above only if the
  // system fonts lack its character.
  return QString::fromStdString(glyph);
}

void PaintFolderIcon(QPainter& p, const QRectF& box, bool open, const QColor& color) {
  QRectF body(box.left() + 1, box.top() + 4, box.width() - 2, box.height() - 7);
  QPainterPath path;
  path.moveTo(body.left(), body.top());
  path.lineTo(body.left() + body.width() * 0.4, body.top());
  path.lineTo(body.left() + body.width() * 0.5, body.top() + 2);
  path.lineTo(body.right(), body.top() + 2);
  path.lineTo(body.right(), body.bottom());
  path.lineTo(body.left(), body.bottom());
  path.closeSubpath();
  p.setPen(QPen(color, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  if (open) p.drawLine(QPointF(body.left(), body.top() + 5), QPointF(body.right(), body.top() + 5));
}

void PaintChevron(QPainter& p, const QRectF& box, bool expanded, const QColor& color) {
  const QPointF c = box.center();
  QPainterPath path;
  if (expanded) {
    path.moveTo(c.x() - 4, c.y() - 2);
    path.lineTo(c.x(), c.y() + 2);
    path.lineTo(c.x() + 4, c.y() - 2);
  } else {
    path.moveTo(c.x() - 2, c.y() - 4);
    path.lineTo(c.x() + 2, c.y());
    path.lineTo(c.x() - 2, c.y() + 4);
  }
  p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

}  // namespace

NavigationRowDelegate::NavigationRowDelegate(NavigationRowModel* model, NavigationMarks marks, QObject* parent)
    : QStyledItemDelegate(parent), _model(model), _marks(std::move(marks)) {}

// The root folder shows a localized name instead of its title. A row of neither kind gives an
// empty string.
QString NavigationRowDelegate::TextOf(const NavigationRow& row) {
  if (auto* fixed = dynamic_cast<const NavigationItem*>(&row)) return QString::fromStdString(fixed->Text);
  if (auto* folder = dynamic_cast<const DashboardNavigationItemViewModel*>(&row))
    return folder->Folder().IsRoot() ? Platform::UI::Tr("Dashboard.Tabs.designsTab") : QString::fromStdString(folder->Folder().Title());
  return {};
}

QSize NavigationRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kRowHeight);
}

// Expects the full row, not the inset one paint draws on, so callers pass option.rect or
// visualRect. QRect::right() is left + width - 1, hence the + 1: a row from 0 with width 200 puts
// the left edge at 200 - kChevronWidth. An empty rectangle means the row has no chevron.
QRect NavigationRowDelegate::ChevronRect(const QRect& row, const std::shared_ptr<NavigationRow>& item) const {
  auto folder = std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(item);
  if (!folder || !folder->HasChildren()) return {};
  return QRect(row.right() - kChevronWidth + 1, row.top(), kChevronWidth, row.height());
}

void NavigationRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= _model->rowCount()) return;
  const auto& item = _model->At(index.row());
  const bool dark = IsDark();
  const QColor text = Platform::UI::ApplicationStyle::Foreground(dark ? App::ApplicationTheme::Dark : App::ApplicationTheme::Light);
  const QColor accent = Platform::UI::ApplicationStyle::Accent();
  // Both callbacks are optional, and rows are matched by pointer, not by content. Selected gives
  // the stronger fill and bold text, active the accent bar; one row can have both.
  const bool selected = _marks.selected && _marks.selected() == item;
  const bool active = _marks.active && _marks.active() == item;
  const QRect row = option.rect.adjusted(4, 2, -4, -2);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (selected || (option.state & QStyle::State_MouseOver)) {
    QColor fill = dark ? QColor(255, 255, 255, selected ? 28 : 14) : QColor(0, 0, 0, selected ? 20 : 10);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(row, 4, 4);
  }
  if (active) {
    p->setPen(Qt::NoPen);
    p->setBrush(accent);
    p->drawRoundedRect(QRectF(row.left(), row.center().y() - 8, 3, 16), 1.5, 1.5);
  }

  auto folder = std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(item);
  const double indent = folder ? IndentPanel::IndentFor(folder->Depth(), row.width()) : 0;
  QRectF icon(row.left() + 12 + indent, row.center().y() - 8, 16, 16);
  if (folder && !folder->Folder().IsRoot()) {
    PaintFolderIcon(*p, icon, folder->IsExpanded(), text);
  } else {
    // This cast is unchecked: a row that is no folder must be a NavigationItem. A third kind of
    // row needs its own branch ahead of it.
    QString symbol = folder ? QStringLiteral("\u25A4") : SymbolFor(static_cast<const NavigationItem&>(*item).IconGlyph);
    p->setPen(text);
    QFont font = p->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    p->setFont(font);
    p->drawText(icon, Qt::AlignCenter, symbol);
    p->setFont(option.font);
  }
  QRect chevron = ChevronRect(option.rect, item);
  const int right = chevron.isEmpty() ? row.right() - 8 : chevron.left();
  // In a row starting at 0 without indent, the inset begins at 4, the icon spans 16 to 32 and the
  // label starts at 48. It ends at the chevron or, without one, 8 pixels before the inset edge.
  QRect label(static_cast<int>(icon.right()) + 16, row.top(), right - static_cast<int>(icon.right()) - 16, row.height());
  auto* fixed = dynamic_cast<const NavigationItem*>(item.get());
  if (fixed && fixed->OpenInNewWindow) {
    p->setPen(text);
    p->drawText(QRect(row.right() - 24, row.top(), 20, row.height()), Qt::AlignCenter, QStringLiteral("\u2197"));
    // The arrow's box starts 24 pixels before the edge, so this keeps 4 pixels between it and the
    // label.
    label.setRight(row.right() - 28);
  }
  p->setPen(text);
  QFont font = option.font;
  if (selected) font.setWeight(QFont::DemiBold);
  p->setFont(font);
  // The metrics are read after setFont, so a selected row is shortened by the width of its bold
  // text.
  p->drawText(label, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(TextOf(*item), Qt::ElideRight, label.width()));
  // ChevronRect is empty for rows that are not folders, so folder is set whenever this draws.
  if (!chevron.isEmpty()) PaintChevron(*p, chevron, folder->IsExpanded(), text);
  p->restore();
}

// The delegate's initializer reads _model, so the class must declare _model before _delegate:
// members are built in declaration order, not in the order written here.
NavigationList::NavigationList(NavigationMarks marks, QWidget* parent)
    : QListView(parent), _model(new NavigationRowModel(this)), _delegate(new NavigationRowDelegate(_model, std::move(marks), this)) {
  setModel(_model);
  setItemDelegate(_delegate);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  // Holds as long as sizeHint gives each row the same size; the view may then measure one row for
  // all.
  setUniformItemSizes(true);
  setStyleSheet("QListView { background: transparent; }");
  _model->SetDisplayText([](const std::shared_ptr<NavigationRow>& row) { return NavigationRowDelegate::TextOf(*row); });
  auto fit = [this] { FitHeight(); };
  connect(_model, &QAbstractItemModel::rowsInserted, this, fit);
  connect(_model, &QAbstractItemModel::rowsRemoved, this, fit);
  connect(_model, &QAbstractItemModel::modelReset, this, fit);
  // qOverload picks update() without arguments, so a change in one row repaints the whole
  // viewport.
  connect(_model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
  FitHeight();
}

std::shared_ptr<NavigationRow> NavigationList::RowAt(const QModelIndex& index) const {
  return index.isValid() && index.row() < _model->rowCount() ? _model->At(index.row()) : nullptr;
}

// Both scroll bars are off, so the widget is made tall enough for its rows: an empty list is 2
// pixels high, three rows take 3 * kRowHeight + 2.
void NavigationList::FitHeight() { setFixedHeight(_model->rowCount() * NavigationRowDelegate::kRowHeight + 2); }

void NavigationList::mouseReleaseEvent(QMouseEvent* event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  auto row = RowAt(index);
  if (!row) return;
  // The chevron is tested first and returns even without a handler, so a click on it does not
  // count as a click on the row. The local shared pointer keeps the row alive should a handler
  // remove it from the model.
  if (_delegate->ChevronRect(visualRect(index), row).contains(event->position().toPoint())) {
    if (ChevronClicked) ChevronClicked(std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(row));
    return;
  }
  if (RowClicked) RowClicked(row);
}

}  // namespace Korvane::Dashboard
