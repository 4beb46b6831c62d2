/*
 * Slides one content widget in and out at the side of a window by shifting an inner root widget
 * that holds the content and a resize grip. Opening loads the content out of sight, waits until
 * layout has given it a size, then animates it in; closing animates it out and takes it down. A
 * change to the open flag or the content during a transition is just stored, and the end of that
 * transition compares the stored values with what is on display and starts over if needed.
 * Dragging the grip changes the content's width, which the layouts then pass on to the sidebar.
 */
#include "Korvane/Layout/Sidebar.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QEvent>
#include <QGridLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Layout {

namespace {

using Platform::AppModel::PointerAction;
using Platform::AppModel::PointerEvent;

constexpr int kResizeGripWidth = 6;
// Layout passes a slide waits for at most: one or two are enough, more would be a widget that never settles.
constexpr int kLayoutWaits = 5;
// Where a content waits, out of sight, until it has its size and can slide in.
constexpr double kFarAway = 100000;
constexpr int kGripRow = 0;
// Columns 0 and 2 stay free on either side of the content, so the grip can sit on the inner edge
// for both sides.
constexpr int kContentColumn = 1;

}  // namespace

Sidebar::Sidebar(QWidget* parent)
    : QWidget(parent),
      _root(new QWidget(this)),
      _rootLayout(new QGridLayout(_root)),
      _contentControl(new QWidget(_root)),
      _resizeGrip(new QWidget(_root)) {
  setObjectName("Sidebar");
  _root->setObjectName("SidebarRoot");
  _rootLayout->setContentsMargins(0, 0, 0, 0);
  _rootLayout->setSpacing(0);
  _contentControl->setObjectName("ContentControl");
  auto* contentLayout = new QVBoxLayout(_contentControl);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  _rootLayout->addWidget(_contentControl, kGripRow, kContentColumn);
  _resizeGrip->setObjectName("ResizeGrip");
  _resizeGrip->setFixedWidth(kResizeGripWidth);
  _resizeGrip->setCursor(Qt::SizeHorCursor);
  _resizeGrip->installEventFilter(this);
  // The root is in no layout of the sidebar, so its layout requests have to be passed on by the
  // event filter.
  _root->installEventFilter(this);
  // The template is part of the control: apply it at once.
  Hide();
  UpdateInternalContent();
  UpdateResizeGrip();
}

Sidebar::~Sidebar() {
  // The groups are children of the sidebar and are deleted after this body has run; without the
  // disconnect a finished handler could reach a half-destroyed sidebar.
  if (_showStoryboard) _showStoryboard->disconnect(this);
  if (_hideStoryboard) _hideStoryboard->disconnect(this);
}

void Sidebar::SetSide(SidebarSide value) {
  if (value == _side) return;
  _side = value;
  if (!IsInTransientState()) UpdateResizeGrip();
}

// Takes ownership of the new content. The old one is deleted here unless it is still on display:
// with A open, setting B lets A slide out first, and SetDisplayedContent then deletes it.
void Sidebar::SetContent(SidebarContent* value) {
  if (value == _content) return;
  SidebarContent* old = _content;
  _content = value;
  if (value && value != _displayedContent) {
    value->setParent(this);
    value->hide();
  }
  if (old && old != _displayedContent) old->deleteLater();
  if (!IsInTransientState()) {
    UpdateInternalContent();
    UpdateContentMaxWidth();
  }
}

void Sidebar::SetIsOpen(bool value) {
  if (value == _isOpen) return;
  _isOpen = value;
  if (!IsInTransientState()) UpdateInternalContent();
}

void Sidebar::SetIsResizable(bool value) {
  if (value == _isResizable) return;
  _isResizable = value;
  if (!IsInTransientState()) UpdateResizeGrip();
}

void Sidebar::SetMaxWidth(int value) {
  setMaximumWidth(value);
  UpdateContentMaxWidth();
}

// The grip is refreshed after the state is stored because it ignores the mouse during a
// transition. This also applies a side or resizable change that was held back.
void Sidebar::SetCurrentState(State value) {
  _currentState = value;
  UpdateResizeGrip();
}

// isHidden() reports the grip's own flag, so its width counts even while the sidebar itself is not
// shown. The fixed width is right before the first layout pass too.
double Sidebar::ResizeGripWidth() const { return _resizeGrip->isHidden() ? 0 : _resizeGrip->maximumWidth(); }

double Sidebar::ContentWidth() const { return _contentControl->width(); }

// Depends on the content's current width, so measure it after layout. Without margins, a 300 wide
// content and the 6 wide grip give -306 on the left and 306 on the right.
double Sidebar::HiddenPosition() const {
  const QMargins margin = Platform::UI::UIHelper::Margin(this);
  const double distance = std::round(margin.left() + margin.right() + ContentWidth() + ResizeGripWidth());
  return _side == SidebarSide::Left ? -distance : distance;
}

void Sidebar::SetTranslateX(double value) {
  _translateX = value;
  PlaceRoot();
}

// The root keeps the sidebar's size and is just shifted; the sidebar clips what sticks out, so a
// slide does not disturb the layout around it.
void Sidebar::PlaceRoot() { _root->setGeometry(static_cast<int>(std::lround(_translateX)), 0, width(), height()); }

void Sidebar::Hide() { SetTranslateX(HiddenPosition()); }

void Sidebar::ShowAnimated(std::function<void()> animationFinishedCallback) {
  _showStoryboard = Slide(HiddenPosition(), 0, kSlideInDurationMs, true, std::move(animationFinishedCallback));
}

void Sidebar::HideAnimated(std::function<void()> animationFinishedCallback) {
  _hideStoryboard = Slide(0, HiddenPosition(), kSlideOutDurationMs, false, std::move(animationFinishedCallback));
}

// The callback is required. It runs last, after the final position is set, the event is raised and
// the member is cleared, because it may start the next transition.
QParallelAnimationGroup* Sidebar::Slide(double from, double to, int durationMs, bool showing,
                                        std::function<void()> animationFinishedCallback) {
  if (!animationFinishedCallback) throw std::invalid_argument("animationFinishedCallback");
  auto* storyboard = new QParallelAnimationGroup(this);
  auto* animation = static_cast<QPropertyAnimation*>(Platform::UI::AnimationCreator::CreateDoubleAnimation(
      this, kTranslateXProperty, from, to, durationMs, QEasingCurve::InOutQuart));
  // Announced before the slide joins its group, so that the others' animations start with it.
  (showing ? Showing : Hiding).Raise(*this, SidebarAnimationData(storyboard, animation));
  storyboard->addAnimation(animation);
  connect(storyboard, &QAbstractAnimation::finished, this, [this, storyboard, showing, callback = std::move(animationFinishedCallback)] {
    storyboard->disconnect(this);
    // Hide() measures again, so the sidebar ends out of sight even if its width changed during the
    // slide.
    if (showing)
      SetTranslateX(0);
    else
      Hide();
    storyboard->stop();
    if (showing) {
      Shown.Raise(*this);
      _showStoryboard = nullptr;
    } else {
      Hidden.Raise(*this);
      _hideStoryboard = nullptr;
    }
    storyboard->deleteLater();
    callback();
  });
  storyboard->start();
  return storyboard;
}

// In the Opened state this closes without checking whether anything differs, so call it there just
// after a real change.
void Sidebar::UpdateInternalContent() {
  if (_currentState == State::Opened) {
    // An open sidebar first slides out; a content switch then shows the new content.
    SetCurrentState(State::Closing);
    HideAnimated([this] {
      SetCurrentState(State::Closed);
      SetDisplayedContent(nullptr);
      setMinimumWidth(0);
      if (_isOpen) UpdateInternalContent();
    });
    return;
  }
  SidebarContent* wanted = _isOpen ? _content.data() : nullptr;
  if (wanted) {
    SetCurrentState(State::LoadingContent);
    // Must be set before SetDisplayedContent, whose show() can deliver the Show event that the
    // filter compares with this member.
    _loadingContent = wanted;
    SetTranslateX(_side == SidebarSide::Left ? -kFarAway : kFarAway);
  }
  SetDisplayedContent(wanted);
}

void Sidebar::SetDisplayedContent(SidebarContent* content) {
  if (content == _displayedContent) {
    // A content already visible gets no new Show event, so its loading is posted by hand.
    if (content && content->isVisible() && content == _loadingContent)
      _lifetime.Post([this, guarded = QPointer(content)] { OnContentLoaded(guarded); });
    return;
  }
  if (SidebarContent* old = _displayedContent) {
    old->removeEventFilter(this);
    _contentControl->layout()->removeWidget(old);
    old->hide();
    old->setParent(this);
    // A content that is still the current one is kept, hidden, for the next opening.
    if (old != _content) old->deleteLater();
  }
  _displayedContent = content;
  if (content) {
    content->installEventFilter(this);
    _contentControl->layout()->addWidget(content);
    content->show();
  }
}

// Runs from posted calls, which may come late or twice. Clearing _loadingContent makes a second
// call return at once, and a deleted content arrives as null.
void Sidebar::OnContentLoaded(SidebarContent* content) {
  if (!content || content != _loadingContent) return;
  _loadingContent = nullptr;
  if (_isOpen && content == _content) {
    setMinimumWidth(content->minimumWidth() + static_cast<int>(ResizeGripWidth()));
    // NaN means that no width was set; a resizable content then starts at its minimum.
    if (_isResizable && std::isnan(content->Width())) content->SetWidth(content->minimumWidth());
    SetCurrentState(State::Opening);
    ActivateLayouts();
    // The slide measures the content: while a layout pass on its way would still give it another
    // width (a loaded machine runs them late), wait for that pass.
    const int laidOut = std::clamp(sizeHint().width(), minimumWidth(), std::max(minimumWidth(), maximumWidth()));
    const bool sized = std::isnan(content->Width()) || content->width() == content->sizeHint().width();
    // With a hint of 306, a minimum of 206 and a maximum of 400 the sidebar should be 306 wide;
    // while it is not, another pass is awaited. After kLayoutWaits passes it slides in regardless.
    if ((width() != laidOut || !sized) && _layoutWaits < kLayoutWaits) {
      ++_layoutWaits;
      // Back to loading, so that the next call checks again whether the sidebar was closed or
      // given another content.
      SetCurrentState(State::LoadingContent);
      _loadingContent = content;
      _lifetime.Post([this, guarded = QPointer(content)] { OnContentLoaded(guarded); });
      return;
    }
    _layoutWaits = 0;
    ShowAnimated([this, content = QPointer(content)] {
      SetCurrentState(State::Opened);
      if (_content != content || !_isOpen) UpdateInternalContent();
    });
    return;
  }
  // Closed meanwhile, or another content was set.
  _layoutWaits = 0;
  const bool contentChanged = content != _content;
  SetDisplayedContent(nullptr);
  Hide();
  setMinimumWidth(0);
  SetCurrentState(State::Closed);
  // With the same content the sidebar was closed and is done; otherwise the open flag decides
  // whether the new content loads.
  if (contentChanged) UpdateInternalContent();
}

// The order matters: the root's layout renews the size hint, the parent's layout turns it into the
// sidebar's width, and the root then takes that width and shares it out between content and grip.
void Sidebar::ActivateLayouts() {
  _rootLayout->activate();
  updateGeometry();
  if (QWidget* parent = parentWidget(); parent && parent->layout()) parent->layout()->activate();
  PlaceRoot();
  _rootLayout->activate();
}

void Sidebar::UpdateContentMaxWidth() {
  if (_content) _content->setMaximumWidth(std::max(maximumWidth() - static_cast<int>(ResizeGripWidth()), 0));
}

void Sidebar::UpdateResizeGrip() {
  // Taken out first because the column may have changed with the side.
  _rootLayout->removeWidget(_resizeGrip);
  _rootLayout->addWidget(_resizeGrip, kGripRow, _side == SidebarSide::Left ? 2 : 0);
  _resizeGrip->setVisible(_isResizable && _content);
  _resizeGrip->setAttribute(Qt::WA_TransparentForMouseEvents, IsInTransientState());
}

QSize Sidebar::sizeHint() const { return _root->sizeHint(); }

// Lets a layout shrink the sidebar down to the minimum width set explicitly, which is 0 once
// closed.
QSize Sidebar::minimumSizeHint() const { return {0, 0}; }

void Sidebar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceRoot();
  SizeChanged.Raise();
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _root) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return false;
  }
  if (watched == _resizeGrip) {
    for (const PointerEvent& pointer : Platform::UI::InputAdaptor::PointerEventsOf(*event)) OnGripPointer(pointer);
    return false;
  }
  // While the Show event is being delivered the content may not have its final size yet.
  if (event->type() == QEvent::Show && watched == _loadingContent) {
    // Handled once the layout has given the content its size.
    _lifetime.Post([this, content = _loadingContent] { OnContentLoaded(content); });
  }
  return false;
}

void Sidebar::OnGripPointer(const PointerEvent& pointer) {
  switch (pointer.action) {
    case PointerAction::Pressed:
      if (_gripGrabPosition) return;
      Resizing.Raise();
      _gripGrabPosition = QPointF(pointer.position.x, pointer.position.y);
      _resizeGrip->grabMouse();
      return;
    case PointerAction::Moved: {
      if (!_gripGrabPosition || !_content) return;
      // Global coordinates, since the grip itself moves as the width changes.
      const QPointF p = mapFromGlobal(QPointF(pointer.globalPosition.x, pointer.globalPosition.y));
      // On the left, a grip grabbed at its x = 2 and dragged to x = 302 in the sidebar gives a
      // width of 300.
      const double newWidth = _side == SidebarSide::Left ? p.x() - _gripGrabPosition->x() : width() - p.x();
      _content->SetWidth(std::max(static_cast<double>(minimumWidth()), newWidth));
      return;
    }
    case PointerAction::Released:
    case PointerAction::Cancelled:
      // Resized is raised just for a drag that began with a press, so it pairs with Resizing; a
      // cancelled drag keeps the width reached.
      if (!_gripGrabPosition) return;
      _gripGrabPosition.reset();
      if (QWidget::mouseGrabber() == _resizeGrip) _resizeGrip->releaseMouse();
      Resized.Raise();
      return;
    case PointerAction::Exited: return;
  }
}

}  // namespace Korvane::Layout
