/*
 * Switches between two pages in a scrolling frame and drives the frame's height to fit the page
 * shown. Showing the host subscribes the view model and navigates to the default tab; hiding or
 * destroying it undoes the subscriptions. NavigateTo() makes the frame create the page,
 * OnFrameNavigated() gives it the view model, and only then is its height measured and either
 * animated or set. The animation writes the frameHeight property, so each step passes through
 * SetFrameHeight(). A generator at the end wraps the host as popover content.
 */
#include "Korvane/Overlay/TitleBar/ViewsDropdown.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Korvane/Overlay/TitleBar/AppearanceMenu.h"
#include "Korvane/Overlay/TitleBar/ViewsMenu.h"
#include "Korvane/Overlay/TitleBar/ViewsPageParts.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::TitleBar {

namespace {

using Platform::UI::Frame;

// Both types are registered together, so testing one is enough to keep later hosts from
// registering them again.
void RegisterPages() {
  if (Frame::IsPageTypeRegistered(ViewsMenu::kPageType)) return;
  Frame::RegisterPageType(ViewsMenu::kPageType, [] { return new ViewsMenu(); });
  Frame::RegisterPageType(AppearanceMenu::kPageType, [] { return new AppearanceMenu(); });
}

// A tab of the strip: its text, underlined in the accent while its page shows.
class TabItem : public QAbstractButton {
public:
  TabItem(const QString& text, const char* tag, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setProperty("Tag", QString::fromLatin1(tag));
    setCursor(Qt::PointingHandCursor);
  }
  void SetIsSelected(bool selected) {
    setProperty("selected", selected);
    update();
  }
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, fontMetrics().height() + 16}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = property("selected").toBool();
    QFont font = this->font();
    font.setBold(selected);
    p.setFont(font);
    QColor color = palette().color(QPalette::WindowText);
    if (!selected) color.setAlphaF(underMouse() ? 0.9f : 0.65f);
    p.setPen(color);
    p.drawText(rect().adjusted(0, 0, 0, -3), Qt::AlignCenter, text());
    if (!selected) return;
    // The underline is as wide as the text but leaves at least 8 pixels on each side: a tab 100
    // wide with text 60 wide gets a line of 60 starting at 20, and text 90 wide gets 84 starting
    // at 8.
    const int line = std::min(width() - 16, fontMetrics().horizontalAdvance(text()));
    p.setPen(Qt::NoPen);
    p.setBrush(Platform::UI::ApplicationStyle::Accent());
    p.drawRoundedRect(QRectF((width() - line) / 2.0, height() - 3, line, 3), 1.5, 1.5);
  }
};

const char* PageTypeOf(ViewsTabHost::Tab tab) {
  switch (tab) {
    case ViewsTabHost::Tab::Views: return ViewsMenu::kPageType;
    case ViewsTabHost::Tab::Appearance: return AppearanceMenu::kPageType;
  }
  // Reached only by a value outside the enum; NavigateTo() then leaves the page as it is.
  return nullptr;
}

}  // namespace

ViewsTabHost::ViewsTabHost(std::shared_ptr<ViewModelType> viewModel, bool animateFirstPage, QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)), _animateFirstPage(animateFirstPage) {
  RegisterPages();
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  NavMenu = new QWidget(this);
  NavMenu->setObjectName("NavMenu");
  auto* tabs = new QHBoxLayout(NavMenu);
  tabs->setContentsMargins(4, 0, 4, 4);
  tabs->setSpacing(0);
  auto* views = new TabItem(Text("Overlay.OrientationCubeMenu.Tabs.views"), "Views", NavMenu);
  views->setObjectName("ViewsMenuItem");
  auto* appearance = new TabItem(Text("Overlay.OrientationCubeMenu.Tabs.appearance"), "Appearance", NavMenu);
  appearance->setObjectName("AppearanceMenuItem");
  ViewsMenuItem = views;
  AppearanceMenuItem = appearance;
  for (QAbstractButton* item : {ViewsMenuItem, AppearanceMenuItem}) {
    tabs->addWidget(item, 1);
    connect(item, &QAbstractButton::clicked, this, [this, item] { OnItemInvoked(item); });
  }
  column->addWidget(NavMenu);

  ScrollView = new QScrollArea(this);
  ScrollView->setObjectName("ScrollView");
  ScrollView->setFrameShape(QFrame::NoFrame);
  ScrollView->setWidgetResizable(true);
  ScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The pages lie on the popover's own background.
  ScrollView->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget#ContentFrame { background: transparent; }");
  ContentFrame = new Frame();
  ContentFrame->setObjectName("ContentFrame");
  ContentFrame->setAutoFillBackground(false);
  ContentFrame->SetIsNavigationStackEnabled(false);
  ContentFrame->setContentsMargins(2, 4, 2, 6);
  ScrollView->setWidget(ContentFrame);
  column->addWidget(ScrollView);
  // Starts collapsed, so an animated first page grows from 0.
  SetFrameHeight(0);
}

// A host destroyed while shown still has to unsubscribe, since its own hideEvent() can no longer
// run once this destructor is done.
ViewsTabHost::~ViewsTabHost() {
  if (_loaded) OnUnloaded();
}

void ViewsTabHost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt also sends show events when a window is restored, so the flag keeps loading to once per
  // hide.
  if (!std::exchange(_loaded, true)) OnLoaded();
}

void ViewsTabHost::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (std::exchange(_loaded, false)) OnUnloaded();
}

void ViewsTabHost::OnLoaded() {
  _viewModel->SubscribeToEvents();
  if (!_viewModel->IsAppearanceMenuVisible()) NavMenu->hide();
  // Must come before NavigateTo() below: the page gets its view model in this handler, and without
  // it the page would be measured empty.
  _navigated = ContentFrame->Navigated.Subscribe([this](const Platform::UI::NavigationEventArgs&) { OnFrameNavigated(); });
  delete _menuNavigationAnimation;
  _menuNavigationAnimation = static_cast<QPropertyAnimation*>(Platform::UI::AnimationCreator::CreateDoubleAnimation(
      this, "frameHeight", 0.0, 0.0, kNavigationMs, QEasingCurve::InOutQuart));
  _menuNavigationAnimation->setParent(this);
  // Only the first load follows _animateFirstPage; later loads animate.
  NavigateTo(_viewModel->DefaultTab(), std::exchange(_firstNavigation, false) ? _animateFirstPage : true);
}

void ViewsTabHost::OnUnloaded() {
  _navigated.Reset();
  if (_menuNavigationAnimation) _menuNavigationAnimation->stop();
  _viewModel->UnsubscribeFromEvents();
}

void ViewsTabHost::OnFrameNavigated() {
  if (auto* appearance = dynamic_cast<AppearanceMenu*>(ContentFrame->Content())) appearance->SetViewModel(_viewModel);
  else if (auto* views = dynamic_cast<ViewsMenu*>(ContentFrame->Content())) views->SetViewModel(_viewModel);
}

void ViewsTabHost::OnItemInvoked(QAbstractButton* item) {
  const QString tag = item->property("Tag").toString();
  if (tag == "Views") NavigateTo(Tab::Views, true);
  else if (tag == "Appearance") NavigateTo(Tab::Appearance, true);
}

void ViewsTabHost::NavigateTo(Tab tab, bool animated) {
  // Read before the page changes, so the movement starts from the height now on screen, even if an
  // earlier animation was still running.
  if (_menuNavigationAnimation) _menuNavigationAnimation->setStartValue(double(ContentFrame->height()));
  const char* pageType = PageTypeOf(tab);
  _animated = animated;
  if (!pageType || ContentFrame->CurrentSourcePageType() == pageType) return;
  ContentFrame->Navigate(pageType);
  // The constructor creates both buttons as TabItem, which this cast relies on. The members have
  // the base type because TabItem is local to this file.
  static_cast<TabItem*>(ViewsMenuItem)->SetIsSelected(tab == Tab::Views);
  static_cast<TabItem*>(AppearanceMenuItem)->SetIsSelected(tab == Tab::Appearance);
  // The page has its view model and its parts now.
  OnContentLoaded();
}

void ViewsTabHost::OnContentLoaded() {
  const double height = GetContentDesiredHeight();
  if (_animated && _menuNavigationAnimation) {
    _menuNavigationAnimation->stop();
    _menuNavigationAnimation->setEndValue(height);
    _menuNavigationAnimation->start();
  } else {
    SetFrameHeight(height);
  }
}

// Uses height-for-width where the page supports it, since wrapped text grows taller in a narrow
// frame, and otherwise the size hint. With the frame 300 wide and margins 2, 4, 2, 6, the page is
// measured at 296; a page 400 high gives 410.
double ViewsTabHost::GetContentDesiredHeight() const {
  QWidget* content = ContentFrame->Content();
  if (!content) return 0;
  const QMargins padding = ContentFrame->contentsMargins();
  const int width = (ContentFrame->width() > 0 ? ContentFrame->width() : kWidth) - padding.left() - padding.right();
  int height = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
  if (height < 0) height = content->sizeHint().height();
  return padding.top() + height + padding.bottom();
}

double ViewsTabHost::FrameHeight() const { return ContentFrame->height(); }

void ViewsTabHost::SetFrameHeight(double height) {
  const int h = std::max(0, int(std::lround(height)));
  ContentFrame->setFixedHeight(h);
  // A short window scrolls the page rather than cut it.
  int shown = h;
  // Keeps 140 pixels of the window free but shows at least 120: for a page of 700, a window 600
  // high shows 460 and one 200 high shows 120. A host that is its own window has no such limit.
  if (QWidget* top = window(); top && top != this) shown = std::min(h, std::max(120, top->height() - 140));
  ScrollView->setFixedHeight(shown);
  // The popup around follows the height.
  if (QWidget* around = parentWidget()) around->adjustSize();
}

ViewsDropdown::ViewsDropdown(std::shared_ptr<ViewModelType> viewModel, QWidget* parent)
    : ViewsTabHost(std::move(viewModel), true, parent) {
  setObjectName("MenuPopover");
}

// A null or different view model leaves the cast empty and throws. The new widget has no parent
// yet, so the caller must take it over.
QWidget* ViewsDropdownGenerator::CreateContent(const std::shared_ptr<IPopoverViewModel>& viewModel) {
  auto views = std::dynamic_pointer_cast<NewSideMenu::ViewsSideMenuFlyoutViewModel>(viewModel);
  if (!views) throw std::bad_cast();
  return new ViewsDropdown(std::move(views));
}

}  // namespace Korvane::Overlay::TitleBar
