#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/VisualStateManager.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::NewSideMenu {

using Platform::UI::VisualStateManager;

namespace {

constexpr int kRowHeight = 40;
constexpr int kIconSize = 24;

QString Text(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

// A small mark beside an entry that opens a sub-menu, pointing away from the menu's edge.
class SubMenuIndicator : public QWidget {
public:
  explicit SubMenuIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(6, kRowHeight);
  }
  bool pointsLeft = false;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor c = palette().color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    p.setBrush(c);
    const double x0 = pointsLeft ? 4 : 1, x1 = pointsLeft ? 1 : 4, y = height() - 10;
    p.drawPolygon(QPolygonF({QPointF(x0, y - 3), QPointF(x1, y), QPointF(x0, y + 3)}));
  }
};

// One key of a shortcut, in a rounded frame. Drawn here rather than styled by a style sheet: a
// style sheet of its own makes each chip dear to make and to measure, and a menu has hundreds.
class ShortcutKey : public QLabel {
public:
  explicit ShortcutKey(QWidget* parent) : QLabel(parent) {
    setObjectName("shortcutKey");
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(18);
    setFixedHeight(18);
    // The frame's pixel, then the key's own room.
    setContentsMargins(4, 1, 4, 1);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(palette().color(QPalette::Mid), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    QLabel::paintEvent(event);
  }
};

}  // namespace

SideMenuListItem::SideMenuListItem(QWidget* parent) : QWidget(parent) {
  setObjectName("SideMenuListItem");
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  root = this;
  button = this;
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(8, 0, 10, 0);
  _row->setSpacing(8);
  auto* iconCell = new QWidget(this);
  iconCell->setAttribute(Qt::WA_TransparentForMouseEvents);
  iconCell->setFixedSize(kIconSize, kRowHeight);
  auto* iconLayout = new QGridLayout(iconCell);
  iconLayout->setContentsMargins(0, (kRowHeight - kIconSize) / 2, 0, (kRowHeight - kIconSize) / 2);
  _icon = new UI::Controls::ThemedImage(iconCell);
  _icon->setObjectName("icon");
  _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  _initial = new QLabel(iconCell);
  _initial->setObjectName("initial");
  _initial->setAlignment(Qt::AlignCenter);
  QFont initialFont = _initial->font();
  initialFont.setBold(true);
  initialFont.setPixelSize(15);
  _initial->setFont(initialFont);
  iconLayout->addWidget(_icon, 0, 0);
  iconLayout->addWidget(_initial, 0, 0);
  _label = new QLabel(this);
  _label->setObjectName("label");
  _secondaryText = new QLabel(this);
  _secondaryText->setObjectName("secondaryText");
  _shortcutChips = new QWidget(this);
  _shortcutChips->setObjectName("shortcutKeys");
  auto* chips = new QHBoxLayout(_shortcutChips);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(3);
  _subMenuIndicator = new SubMenuIndicator(this);
  _subMenuIndicator->setObjectName("subMenuIndicator");
  for (QWidget* part : {static_cast<QWidget*>(_label), static_cast<QWidget*>(_secondaryText), _shortcutChips})
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  _row->addWidget(iconCell);
  _row->addWidget(_label);
  _row->addWidget(_secondaryText);
  _row->addStretch(1);
  _row->addWidget(_shortcutChips);
  _row->addWidget(_subMenuIndicator);
  setFixedHeight(kRowHeight);

  VisualStateManager::DefineGroup(this, "HoverStates", {"NotHovered", "Hovered"});
  VisualStateManager::DefineGroup(this, "LabelStates", {"LabelCollapsed", "LabelVisible"});
  VisualStateManager::DefineGroup(this, "ToggleStates", {"ToggledOff", "ToggledOn"});
  VisualStateManager::DefineGroup(this, "EnabledStates", {"Enabled", "Disabled"});
  VisualStateManager::DefineGroup(this, "ShortcutKeysStates", {"ShortcutKeysHidden", "ShortcutKeysVisible"});
  VisualStateManager::DefineGroup(this, "RoleStates", {"Default", "Done", "Continue", "Cancel"});
  VisualStateManager::DefineGroup(this, "SideStates", {"Left", "Right"});
  // Each group starts in its first state; only a state that differs is gone to.
  _appliedStates = {"NotHovered", "LabelCollapsed", "ToggledOff", "Enabled", "ShortcutKeysHidden", "Default", "Left"};
  // Made hidden and without an item: filled by its first item, or when it shows.
  _refreshPending = true;
}

SideMenuListItem::~SideMenuListItem() = default;

void SideMenuListItem::SetItemDescriptor(std::shared_ptr<SideMenuItemDescriptor> value) {
  if (_itemDescriptor == value) return;
  _descriptorSubscriptions.clear();
  _itemDescriptor = std::move(value);
  if (_itemDescriptor) {
    static constexpr std::string_view kRefreshing[] = {"Children", "Label", "Shortcut", "SecondaryText", "IsEnabled",
                                                       "IsToggled", "ImageConfiguration", "Role", "AutomationID", ""};
    _descriptorSubscriptions.push_back(_itemDescriptor->PropertyChanged.Subscribe([this](const std::string& name) {
      if (std::ranges::find(kRefreshing, name) != std::end(kRefreshing)) Refresh();
    }));
    _descriptorSubscriptions.push_back(
        _itemDescriptor->Children()->VectorChanged.Subscribe([this](auto&, const auto&) { Refresh(); }));
    _descriptorSubscriptions.push_back(_itemDescriptor->FlyoutRequested.Subscribe(
        [this](const std::shared_ptr<IPopoverViewModel>& flyout) { FlyoutRequested.Raise(*this, flyout); }));
  }
  // A row put away without an item (hidden, in its list's pool) is emptied only if it shows
  // again without one: out of sight, emptying it would undo what its next item most likely
  // wants again, the parts shown, the states, the colours.
  if (!_itemDescriptor && isHidden()) {
    _refreshPending = true;
    return;
  }
  Refresh();
}

void SideMenuListItem::SetIsLabelVisible(bool value) {
  if (_isLabelVisible == value) return;
  _isLabelVisible = value;
  UpdateVisualStates();
}

void SideMenuListItem::SetIsHighlighted(bool value) {
  if (_isHighlighted == value) return;
  _isHighlighted = value;
  UpdateVisualStates();
}

void SideMenuListItem::SetSide(SideMenuSide value) {
  if (_side == value) return;
  _side = value;
  _row->setDirection(value == SideMenuSide::Right ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
  static_cast<SubMenuIndicator*>(_subMenuIndicator)->pointsLeft = value == SideMenuSide::Right;
  UpdateVisualStates();
}

bool SideMenuListItem::ShowsInitial() const { return !_initial->isHidden(); }

void SideMenuListItem::Refresh() {
  _refreshPending = false;
  const SideMenuItemDescriptor* d = _itemDescriptor.get();
  _hasChildren = d && d->Children() && d->Children()->Count() > 0;
  // The chips are relabelled only when the keys really changed.
  std::vector<std::string> keys = SideMenuLayout::SplitShortcut(d ? d->Shortcut() : std::nullopt);
  if (keys != _shortcutKeys) {
    _shortcutKeys = std::move(keys);
    auto* chips = static_cast<QHBoxLayout*>(_shortcutChips->layout());
    // Chips are kept and relabelled, spare ones hidden: a recycled row takes its next keys
    // without making a chip again.
    for (int i = 0; i < chips->count(); ++i)
      if (static_cast<std::size_t>(i) >= _shortcutKeys.size()) chips->itemAt(i)->widget()->hide();
    for (std::size_t i = 0; i < _shortcutKeys.size(); ++i) {
      const QString key = QString::fromStdString(_shortcutKeys[i]);
      if (static_cast<int>(i) < chips->count()) {
        auto* chip = static_cast<QLabel*>(chips->itemAt(static_cast<int>(i))->widget());
        chip->setText(key);
        chip->show();
        continue;
      }
      auto* chip = new ShortcutKey(_shortcutChips);
      chip->setText(key);
      chips->addWidget(chip, 0, Qt::AlignVCenter);
    }
  }
  _label->setText(d ? Text(d->Label()) : QString());
  _secondaryText->setText(d ? Text(d->SecondaryText()) : QString());
  UpdateIcon();
  if (accessibleName() != _label->text()) setAccessibleName(_label->text());
  const bool enabled = d && d->IsEnabled();
  if (enabled != _isEnabled) _isEnabled = enabled;
  UpdateVisualStates();
}

void SideMenuListItem::UpdateIcon() {
  const SideMenuItemDescriptor* d = _itemDescriptor.get();
  if (!d) {
    // A row without an item shows no icon, but keeps its picture for the next item, which in a
    // menu most likely has the same.
    _initial->hide();
    _icon->hide();
    return;
  }
  // Loading the pictures is the dear part of a refresh: only a new configuration loads them.
  auto wanted = d->ImageConfiguration();
  if (!_imageApplied || wanted != _appliedImage) {
    _icon->SetImageConfiguration(wanted);
    _appliedImage = std::move(wanted);
    _imageApplied = true;
  }
  const bool drawn = _icon->baseBitmapIcon->HasPicture();
  // An icon that resolves to nothing shows the label's first letter instead.
  const QString label = Text(d->Label());
  _initial->setText(label.isEmpty() ? QString() : label.left(1).toUpper());
  _initial->setVisible(!drawn);
  _icon->setVisible(drawn);
}

void SideMenuListItem::UpdateVisualStates() {
  const SideMenuItemDescriptor* d = _itemDescriptor.get();
  SideMenuLayout::ItemState state;
  auto hasText = [](const std::optional<std::string>& t) { return t && !t->empty(); };
  state.hasText = d && (hasText(d->Label()) || hasText(d->Shortcut()) || hasText(d->SecondaryText()));
  state.isPointerOver = _isHovered;
  state.isEnabled = _isEnabled;
  state.isLabelVisible = _isLabelVisible;
  state.isToggled = d && d->IsToggled();
  state.isHighlighted = _isHighlighted;
  state.shortcutKeysVisible = !_shortcutKeys.empty();
  state.role = d ? d->Role() : SideMenuItemRole::Default;
  state.side = _side;
  // A state is looked up by its name among the groups': only the groups whose state changed go
  // to it.
  const auto states = SideMenuLayout::ItemVisualStates(state);
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i] == _appliedStates[i]) continue;
    VisualStateManager::GoToState(this, QString::fromLatin1(states[i].data(), static_cast<qsizetype>(states[i].size())), true);
    _appliedStates[i] = states[i];
  }

  const bool labelShown = _appliedStates[1] == "LabelVisible";
  _label->setVisible(labelShown && !_label->text().isEmpty());
  _secondaryText->setVisible(labelShown && !_secondaryText->text().isEmpty());
  _shortcutChips->setVisible(labelShown && !_shortcutKeys.empty());
  _subMenuIndicator->setVisible(_hasChildren);
  if (_icon->isEnabled() != _isEnabled) _icon->setEnabled(_isEnabled);
  QPalette textPalette = palette();
  // Done and Continue stand on the accent's fill: their text is white there, in either theme.
  const bool onAccent = state.role == SideMenuItemRole::Done || state.role == SideMenuItemRole::Continue;
  QColor text = onAccent ? QColor(Qt::white) : textPalette.color(QPalette::WindowText);
  if (!_isEnabled) text.setAlphaF(0.4f);
  QColor secondary = text;
  secondary.setAlphaF(secondary.alphaF() * 0.6f);
  // A palette set anew is passed down and resolved again even when equal: only a new colour is set.
  for (auto [l, colour] : {std::pair{_label, text}, std::pair{_initial, text}, std::pair{_secondaryText, secondary}}) {
    if (l->palette().color(QPalette::WindowText) == colour) continue;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
  }
  update();
}

void SideMenuListItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QString role = VisualStateManager::CurrentState(this, "RoleStates");
  const bool on = VisualStateManager::CurrentState(this, "ToggleStates") == "ToggledOn";
  const bool hovered = VisualStateManager::CurrentState(this, "HoverStates") == "Hovered";
  QColor fill = Qt::transparent;
  const QColor accent = Platform::UI::ApplicationStyle::Accent();
  if (role == "Done" || role == "Continue") {
    fill = accent;
  } else if (on) {
    fill = accent;
    fill.setAlphaF(0.22f);
  }
  if (hovered) fill = fill.alpha() ? fill.lighter(112) : palette().color(QPalette::Midlight);
  if (fill.alpha() == 0) return;
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()).adjusted(3, 2, -3, -2), 6, 6);
}

void SideMenuListItem::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_refreshPending) Refresh();
}

void SideMenuListItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _isHovered = true;
  UpdateVisualStates();
  PointerEntered.Raise(*this);
}

void SideMenuListItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _isHovered = false;
  _pressed = false;
  UpdateVisualStates();
  PointerExited.Raise(*this, Platform::UI::InputAdaptor::DeviceOf(*event).value_or(Platform::AppModel::PointerDeviceType::Mouse));
}

void SideMenuListItem::mousePressEvent(QMouseEvent* event) {
  event->accept();
  _pressed = event->button() == Qt::LeftButton;
}

void SideMenuListItem::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  // Each tap counts, however quickly it follows the last one.
  if (tap) Tapped.Raise(*this);
}

void SideMenuListItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  UpdateVisualStates();
  // A theme change then restyles the labels, which puts back the palette they had when first
  // styled: they take this row's colours again once that is done.
  if (_restylePending) return;
  _restylePending = true;
  QMetaObject::invokeMethod(this, [this] {
    UpdateVisualStates();
    _restylePending = false;
  }, Qt::QueuedConnection);
}

}  // namespace Korvane::Overlay::NewSideMenu
