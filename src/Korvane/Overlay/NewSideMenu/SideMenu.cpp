/*
 * Builds one side menu from three section groups and keeps them in step. Events from a group come
 * up to the menu, which stores the new state and pushes it to all three groups, so that a hover or
 * an opened item in one shows in the others. Focus is followed application-wide and decides
 * whether the open item is the user's or the one the selection implies. The panel is placed by
 * hand inside the larger widget, and each change of layout leads to a queued update of the region
 * that takes the pointer.
 */
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "Korvane/Overlay/NewSideMenu/NonClippingStackPanel.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuHelper.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSectionGroup.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::NewSideMenu {

namespace {

constexpr int kEdgeMargin = 8;

// Starts hidden; UpdateSeparators shows it once its descriptor has sections.
QFrame* MakeSeparator(QWidget* parent, const char* name) {
  auto* separator = new QFrame(parent);
  separator->setObjectName(name);
  separator->setFixedSize(32, 1);
  separator->setStyleSheet("QFrame { background: palette(mid); }");
  separator->hide();
  return separator;
}

bool HasSections(const SideMenuDescriptor* descriptor) { return descriptor && descriptor->Count() > 0; }

}  // namespace

// The widgets must exist before the groups are subscribed to and before SetSide, which reaches all
// groups, both separators and the panel.
SideMenu::SideMenu(QWidget* parent) : QWidget(parent) {
  setObjectName("SideMenu");
  setFocusPolicy(Qt::ClickFocus);
  sideMenuPanel = new QWidget(this);
  sideMenuPanel->setObjectName("sideMenuPanel");
  auto* panel = new SideMenuPanel(sideMenuPanel);

  auto* headerPart = new QWidget(sideMenuPanel);
  auto* header = new QVBoxLayout(headerPart);
  header->setContentsMargins(0, 0, 0, 4);
  header->setSpacing(4);
  headerGroup = new SideMenuSectionGroup(headerPart);
  headerGroup->setObjectName("headerGroup");
  headerSeparator = MakeSeparator(headerPart, "headerSeparator");
  header->addWidget(headerGroup);
  header->addWidget(headerSeparator);

  mainGroup = new SideMenuSectionGroup(sideMenuPanel);
  mainGroup->setObjectName("mainGroup");

  auto* footerPart = new QWidget(sideMenuPanel);
  auto* footer = new QVBoxLayout(footerPart);
  footer->setContentsMargins(0, 4, 0, 0);
  footer->setSpacing(4);
  footerSeparator = MakeSeparator(footerPart, "footerSeparator");
  footerGroup = new SideMenuSectionGroup(footerPart);
  footerGroup->setObjectName("footerGroup");
  footer->addWidget(footerSeparator);
  footer->addWidget(footerGroup);
  panel->SetParts(headerPart, mainGroup, footerPart);
  // Lets eventFilter see the panel's layout requests, as the panel is placed by PlacePanel and not
  // by a layout of the menu.
  sideMenuPanel->installEventFilter(this);

  ForEachGroup([this](SideMenuSectionGroup* group) {
    _subscriptions.push_back(group->ItemPointerEntered.Subscribe([this] { OnItemPointerEntered(); }));
    _subscriptions.push_back(group->ItemPointerExited.Subscribe([this](Device device) { OnItemPointerExited(device); }));
    _subscriptions.push_back(group->ItemOpened.Subscribe([this](const Item&) { SetIsItemOpened(true); }));
    _subscriptions.push_back(group->ItemClosed.Subscribe([this](const Item&) { SetIsItemOpened(false); }));
    _subscriptions.push_back(group->ItemTapped.Subscribe([this] { OnItemTapped(); }));
    _subscriptions.push_back(group->OpenedItemChanged.Subscribe([this](const Item& item) { SetOpenedItem(item); }));
    _subscriptions.push_back(group->ItemFlyoutRequested.Subscribe(
        [this](SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& flyout) { ItemFlyoutRequested.Raise(row, flyout); }));
    _subscriptions.push_back(group->SectionsChanged.Subscribe([this] { UpdateInputRegion(); }));
  });
  // Focus may go to a child, the sub-menu container or elsewhere, which the menu's own focus
  // events would not tell apart.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
  SetSide(SideMenuSide::Left);
  UpdateInputRegion();
}

// The groups are child widgets and outlive this class's members, so their callbacks are dropped
// here, while the state they touch still exists.
SideMenu::~SideMenu() {
  _lifetime.End();
  StopLeaveTimer();
  _subscriptions.clear();
}

template <typename Apply>
void SideMenu::ForEachGroup(Apply apply) {
  for (SideMenuSectionGroup* group : {headerGroup, mainGroup, footerGroup}) apply(group);
}

// ---- Bound properties ----

void SideMenu::SetHeader(SideMenuDescriptor* value) {
  // Kept as a plain pointer that UpdateSeparators reads later, so the descriptor must stay alive
  // until another value or null is set.
  _header = value;
  // Replaces the subscription to the previous descriptor; null leaves none. Since the event tells
  // only of later changes, the separators are also updated directly below.
  _headerChanged = value ? value->VectorChanged.Subscribe([this](auto&, const auto&) { UpdateSeparators(); }) : Subscription();
  headerGroup->SetSections(value);
  UpdateSeparators();
}

void SideMenu::SetIsHeaderHitTestVisible(bool value) { Platform::UI::HitTest::SetIsHitTestVisible(headerGroup, value); }

void SideMenu::SetMainContent(SideMenuDescriptor* value) { mainGroup->SetSections(value); }

// While the menu is unfocused, the open item follows the selection: choosing a child opens its
// parent. With the focus inside, what the user opened stays, and SetIsFocused catches up when the
// focus leaves.
void SideMenu::SetSelectedMainContent(Item value) {
  if (_selectedMainContent == value) return;
  _selectedMainContent = std::move(value);
  mainGroup->SetSelectedItem(_selectedMainContent);
  if (!_isFocused) SetOpenedItem(_selectedMainContent ? _selectedMainContent->Parent() : nullptr);
  if (_selectedMainContent) SetIsAnyItemHoveredInMenu(false);
}

void SideMenu::SetOpenedItem(Item value) {
  // Also ends the echo: the groups' OpenedItemChanged leads back here, and by then the value is
  // already stored.
  if (_openedItem == value) return;
  _openedItem = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetOpenedItem(value); });
  OpenedItemChanged.Raise(_openedItem);
}

void SideMenu::SetFooter(SideMenuDescriptor* value) {
  _footer = value;
  _footerChanged = value ? value->VectorChanged.Subscribe([this](auto&, const auto&) { UpdateSeparators(); }) : Subscription();
  footerGroup->SetSections(value);
  UpdateSeparators();
}

void SideMenu::SetIsFooterHitTestVisible(bool value) { Platform::UI::HitTest::SetIsHitTestVisible(footerGroup, value); }

// Held in a QPointer, which turns null if the container is destroyed first; OnFocusChanged relies
// on that.
void SideMenu::SetSubMenuContainer(SideMenuContainer* value) {
  _subMenuContainer = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetSubMenuContainer(value); });
}

// No check for an unchanged value, because the constructor passes the default Left to align the
// separators and place the panel for the first time.
void SideMenu::SetSide(SideMenuSide value) {
  _side = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetSide(value); });
  const Qt::Alignment alignment = SideMenuHelper::ToHorizontalAlignment(value);
  for (QFrame* separator : {headerSeparator, footerSeparator})
    if (auto* box = qobject_cast<QBoxLayout*>(separator->parentWidget()->layout())) box->setAlignment(separator, alignment);
  PlacePanel();
}

void SideMenu::SetLabelVisibilityMode(LabelVisibilityMode value) {
  _labelVisibilityMode = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetLabelVisibilityMode(value); });
}

void SideMenu::SetIsAnyItemHoveredInMenu(bool value) {
  _isAnyItemHoveredInMenu = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetIsAnyItemHoveredInMenu(value); });
}

void SideMenu::SetIsFocused(bool value) {
  if (_isFocused == value) return;
  _isFocused = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetIsFocused(value); });
  // Losing the focus drops what the user opened and returns to the selected item's parent, or to
  // nothing without a selection.
  if (!value) SetOpenedItem(_selectedMainContent ? _selectedMainContent->Parent() : nullptr);
}

void SideMenu::SetIsItemOpened(bool value) {
  _isItemOpened = value;
  ForEachGroup([&](SideMenuSectionGroup* group) { group->SetIsItemOpened(value); });
}

// ---- Hover and focus ----

void SideMenu::OnItemPointerEntered() {
  // Moving from one row to the next within the delay cancels the pending clear, so the hover state
  // does not flicker.
  StopLeaveTimer();
  SetIsAnyItemHoveredInMenu(true);
}

void SideMenu::OnItemPointerExited(Device device) {
  if (!device) {
    // Its items were replaced under the pointer.
    SetIsAnyItemHoveredInMenu(false);
    return;
  }
  // A touch or pen that leaves while the menu itself has the focus keeps the hover state.
  if (*device == Platform::AppModel::PointerDeviceType::Mouse || QApplication::focusWidget() != this) StartLeaveTimer();
}

// Focus goes to the menu itself, not to the row; OnItemPointerExited tests for just that to keep
// the hover state after a touch.
void SideMenu::OnItemTapped() {
  SetIsAnyItemHoveredInMenu(true);
  setFocus(Qt::MouseFocusReason);
}

// Each call starts the full 500 ms again. The callback forgets the timer's id first, so that
// StopLeaveTimer never cancels one that has already fired.
void SideMenu::StartLeaveTimer() {
  StopLeaveTimer();
  _leaveItemTimer = _lifetime.PostDelayed(kCloseOnLeaveMs, [this] {
    _leaveItemTimer.reset();
    SetIsAnyItemHoveredInMenu(false);
  });
}

void SideMenu::StopLeaveTimer() {
  if (!_leaveItemTimer) return;
  // Without a current dispatcher there is nothing to cancel with; the id is forgotten either way.
  if (auto dispatcher = Dispatcher::Current()) dispatcher->Cancel(*_leaveItemTimer);
  _leaveItemTimer.reset();
}

void SideMenu::OnFocusChanged(QWidget* now) {
  // A press on an open sub-menu moves the focus to the container on its way back to the menu.
  if (now && _subMenuContainer && (now == _subMenuContainer || _subMenuContainer->isAncestorOf(now))) return;
  // Null, as when the application loses the focus, counts as outside.
  const bool inside = now && (now == this || isAncestorOf(now));
  // Must precede SetIsFocused, which overwrites the flag tested here.
  if (!inside && _isFocused) SetIsAnyItemHoveredInMenu(false);
  SetIsFocused(inside);
}

void SideMenu::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  StopLeaveTimer();
}

// ---- Layout ----

void SideMenu::SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation, DockingPosition dockingPosition) {
  QPropertyAnimation* animation = sidebarAnimation.Animation();
  QParallelAnimationGroup* storyboard = sidebarAnimation.Storyboard();
  // An animation without both end values gives no distance to follow, and a sidebar at the other
  // edge does not concern this menu.
  if (!animation || !storyboard || !animation->startValue().isValid() || !animation->endValue().isValid()) return;
  if (ToDockingPosition(_side) != dockingPosition) return;
  // The menu stands beside the open sidebar and at its edge otherwise, wherever it was: a sidebar
  // that closed while the menu heard nothing (the editor left) must not push it further next time.
  const double distance = animation->endValue().toDouble() - animation->startValue().toDouble();
  // At the left, a sidebar going from 0 to 300 is opening and the target is 300; from 300 to 0 it
  // is closing and the target is 0. At the right the signs are reversed, so opening by 300 gives
  // -300.
  const bool opening = _side == SideMenuSide::Left ? distance > 0 : distance < 0;
  // Starts at the current offset, so an interrupted slide goes on without a jump. Sharing duration
  // and easing keeps the menu level with the sidebar, and the group takes ownership of the
  // animation.
  storyboard->addAnimation(Platform::UI::AnimationCreator::CreateDoubleAnimation(
      this, "TranslateX", _translateX, opening ? distance : 0.0, animation->duration(), animation->easingCurve().type()));
}

void SideMenu::SetTranslateX(double value) {
  _translateX = value;
  PlacePanel();
}

void SideMenu::UpdateSeparators() {
  headerSeparator->setVisible(HasSections(_header));
  footerSeparator->setVisible(HasSections(_footer));
}

// In a 400 wide menu a 60 wide panel at the right stands at 400 - 8 - 60 = 332, and an offset of
// -300 moves it to 32. The clamps keep the size from going negative in a tiny window.
void SideMenu::PlacePanel() {
  const QSize hint = sideMenuPanel->sizeHint();
  const int w = std::min(hint.width(), std::max(0, width() - 2 * kEdgeMargin));
  const int h = std::max(0, height() - 2 * kEdgeMargin);
  const int x = _side == SideMenuSide::Left ? kEdgeMargin : width() - kEdgeMargin - w;
  sideMenuPanel->setGeometry(x + static_cast<int>(_translateX), kEdgeMargin, w, h);
  UpdateInputRegion();
}

void SideMenu::UpdateInputRegion() {
  // After the layout pass that placed the sections; once however many changes ask.
  if (_inputRegionPosted) return;
  _inputRegionPosted = true;
  QMetaObject::invokeMethod(this, [this] {
    // Cleared first, so that a change made during this run can post another.
    _inputRegionPosted = false;
    QRegion region;
    ForEachGroup([&](SideMenuSectionGroup* group) {
      for (SideMenuSection* section : group->SectionControls()) {
        // Sections come and go, so the filter is set on each run; Qt does not install the same
        // filter twice.
        section->installEventFilter(this);
        // Visibility is asked relative to the menu, so the region is also right while the menu
        // itself is hidden.
        if (section->isVisibleTo(this) && group->isVisibleTo(this) && Platform::UI::HitTest::TakesPointer(group))
          region += QRect(section->Border->mapTo(this, QPoint(0, 0)), section->Border->size());
      }
    });
    ApplyInputRegion(this, region);
    InputRegionChanged.Raise();
  }, Qt::QueuedConnection);
}

void SideMenu::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlacePanel();
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::LayoutRequest:
      // Queued because the filter runs before the panel handles the request; its size hint is up
      // to date only afterwards.
      if (watched == sideMenuPanel) QMetaObject::invokeMethod(this, [this] { PlacePanel(); }, Qt::QueuedConnection);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: UpdateInputRegion(); break;
    default: break;
  }
  // Events are only observed here and still reach the watched widget.
  return QWidget::eventFilter(watched, event);
}

}  // namespace Korvane::Overlay::NewSideMenu
