#pragma once

#include <functional>
#include <optional>

#include <QParallelAnimationGroup>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include "AppLogic/Layout/SidebarSide.h"
#include "Core/Event.h"
#include "Korvane/Layout/SidebarAnimationData.h"
#include "Korvane/Layout/SidebarContent.h"
#include "Platform/AppModel/InputEvents.h"
#include "Platform.UI/ViewLifetime.h"

class QGridLayout;

namespace Korvane::Layout {

// A sliding sidebar docked to the left or right edge. Opening, closing and switching content
// slide the content in and out; each slide is announced before it starts (Showing, Hiding) so that
// others can add their animations to its group. A grip on the inner edge resizes the content.
// The sidebar owns its contents: a replaced content is deleted once it has left the screen.
class Sidebar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double translateX READ TranslateX WRITE SetTranslateX)
public:
  enum class State { Opening = 0, Opened = 1, Closing = 2, Closed = 3, LoadingContent = 4 };

  // The animated property: the slide lives in the translation, the sidebar keeps its place.
  static constexpr const char* kTranslateXProperty = "translateX";
  static constexpr int kSlideInDurationMs = 300;
  static constexpr int kSlideOutDurationMs = 250;

  explicit Sidebar(QWidget* parent = nullptr);
  ~Sidebar() override;

  SidebarSide Side() const { return _side; }
  void SetSide(SidebarSide value);
  SidebarContent* Content() const { return _content; }
  void SetContent(SidebarContent* value);
  bool IsOpen() const { return _isOpen; }
  void SetIsOpen(bool value);
  bool IsResizable() const { return _isResizable; }
  void SetIsResizable(bool value);
  // The widest the sidebar may be; the content gets that less the grip.
  void SetMaxWidth(int value);

  State CurrentState() const { return _currentState; }
  bool IsInTransientState() const { return _currentState != State::Opened && _currentState != State::Closed; }
  double ResizeGripWidth() const;
  double ContentWidth() const;
  // The translation at which the sidebar is fully out of view: negative on the left, positive on the right.
  double HiddenPosition() const;
  double TranslateX() const { return _translateX; }
  void SetTranslateX(double value);

  void ShowAnimated(std::function<void()> animationFinishedCallback);
  void HideAnimated(std::function<void()> animationFinishedCallback);
  void Hide();

  QWidget* ContentControl() const { return _contentControl; }
  QWidget* ResizeGrip() const { return _resizeGrip; }
  // The content on screen, which trails Content while a switch slides.
  SidebarContent* DisplayedContent() const { return _displayedContent; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  Korvane::Event<Sidebar&, const SidebarAnimationData&> Showing;
  Korvane::Event<Sidebar&, const SidebarAnimationData&> Hiding;
  Korvane::Event<Sidebar&> Shown;
  Korvane::Event<Sidebar&> Hidden;
  Korvane::Event<> Resizing;
  Korvane::Event<> Resized;
  Korvane::Event<> SizeChanged;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void SetCurrentState(State value);
  void UpdateInternalContent();
  void OnContentLoaded(SidebarContent* content);
  void UpdateContentMaxWidth();
  void UpdateResizeGrip();
  void SetDisplayedContent(SidebarContent* content);
  void ActivateLayouts();
  void PlaceRoot();
  QParallelAnimationGroup* Slide(double from, double to, int durationMs, bool showing,
                                 std::function<void()> animationFinishedCallback);
  void OnGripPointer(const Platform::AppModel::PointerEvent& pointer);

  QPointer<QParallelAnimationGroup> _hideStoryboard;
  QPointer<QParallelAnimationGroup> _showStoryboard;
  State _currentState = State::Closed;
  QWidget* _root;
  QGridLayout* _rootLayout;
  QWidget* _contentControl;
  QWidget* _resizeGrip;
  std::optional<QPointF> _gripGrabPosition;
  SidebarSide _side = SidebarSide::Left;
  QPointer<SidebarContent> _content;
  QPointer<SidebarContent> _displayedContent;
  // The content whose arrival on screen is awaited.
  QPointer<SidebarContent> _loadingContent;
  bool _isOpen = false;
  bool _isResizable = false;
  int _layoutWaits = 0;
  double _translateX = 0;
  Platform::UI::ViewLifetime _lifetime;
};

}  // namespace Korvane::Layout
