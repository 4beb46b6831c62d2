#pragma once

#include <memory>
#include <optional>

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

#include "AppLogic/Layout/INonModalViewModel.h"
#include "Core/Event.h"

class QAbstractAnimation;

namespace Korvane::Layout {

// Base view of every floating-panel content.
class NonModalContent : public QWidget {
  Q_OBJECT
public:
  explicit NonModalContent(QWidget* parent = nullptr);

  bool IsDraggable() const { return _isDraggable; }
  void SetIsDraggable(bool value) { _isDraggable = value; }
  // A resizable content keeps a 10-unit band along its edges for itself: a press there drags nothing.
  bool IsResizable() const { return _isResizable; }
  void SetIsResizable(bool value) { _isResizable = value; }
  bool HasShadow() const { return _hasShadow; }
  void SetHasShadow(bool value) { _hasShadow = value; }

  // The view model the page shows this content for.
  const std::shared_ptr<INonModalViewModel>& Tag() const { return _tag; }
  void SetTag(std::shared_ptr<INonModalViewModel> tag) { _tag = std::move(tag); }

  // Called by the panel layer once the content's container is on the layer: remembers the
  // container and its parent, and lifts the content with the shared shadow when it has one.
  virtual void OnAddedToParent();

  // Where the content takes input, in its own coordinates; none is all of it.
  virtual std::optional<QRect> InputRect() const { return std::nullopt; }
  // Raised when InputRect changes; the layer follows.
  Korvane::Event<> InputRectChanged;

protected:
  QPointer<QWidget> _container;
  QPointer<QWidget> _containerParent;

private:
  bool _isDraggable = false;
  bool _isResizable = false;
  bool _hasShadow = true;
  std::shared_ptr<INonModalViewModel> _tag;
};

// Translation and scale of a video host about its top-left corner; the content applies them to
// the host's geometry.
class CompositeTransform : public QObject {
  Q_OBJECT
  Q_PROPERTY(double TranslateX READ TranslateX WRITE SetTranslateX)
  Q_PROPERTY(double TranslateY READ TranslateY WRITE SetTranslateY)
  Q_PROPERTY(double ScaleX READ ScaleX WRITE SetScaleX)
  Q_PROPERTY(double ScaleY READ ScaleY WRITE SetScaleY)
public:
  using QObject::QObject;
  double TranslateX() const { return _translateX; }
  void SetTranslateX(double value) { Set(_translateX, value); }
  double TranslateY() const { return _translateY; }
  void SetTranslateY(double value) { Set(_translateY, value); }
  double ScaleX() const { return _scaleX; }
  void SetScaleX(double value) { Set(_scaleX, value); }
  double ScaleY() const { return _scaleY; }
  void SetScaleY(double value) { Set(_scaleY, value); }

  Korvane::Event<> Changed;

private:
  void Set(double& field, double value) {
    if (field == value) return;
    field = value;
    Changed.Raise();
  }
  double _translateX = 0;
  double _translateY = 0;
  double _scaleX = 1;
  double _scaleY = 1;
};

// The dimmed backdrop behind a maximized video.
class Fader : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double Opacity READ Opacity WRITE SetOpacity)
public:
  explicit Fader(QWidget* parent = nullptr);
  double Opacity() const { return _opacity; }
  void SetOpacity(double value);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double _opacity = 1;
};

// A content that lays itself out over the whole layer (the tutorial's video): maximized, its video
// host is centred at 4:3 over the fader; minimized, the host is a 320 x 240 thumbnail in the
// bottom-left corner and only the thumbnail takes input. The layer neither places it nor limits its
// width.
class MaximizableNonModalContent : public NonModalContent {
  Q_OBJECT
public:
  enum class State { Default = 0, Maximized = 1, Minimized = 2, Minimizing = 3, Maximizing = 4 };
  static constexpr double kMinimizedSizeAspectRatio = 4.0 / 3.0;

  using NonModalContent::NonModalContent;
  ~MaximizableNonModalContent() override;

  State CurrentState() const { return _state; }
  std::optional<QRect> InputRect() const override;

  // Nothing until the content is on the layer; the first call lays out at once, later ones animate
  // over `durationMs`, even to the state already held.
  void UpdateState(int durationMs, bool maximized);

  // The layout helpers, in the layer's size.
  double GetTranslationX() const;
  double GetTranslationY() const;
  double GetScale() const;
  void UpdateVideoLayout();

protected:
  virtual CompositeTransform* VideoHostCompositeTransform() const = 0;
  virtual QWidget* VideoHost() const = 0;
  virtual Layout::Fader* Fader() const = 0;
  virtual QMargins MinimizedMargin() const = 0;
  virtual void PreMaximizeAction() {}
  virtual void PreMinimizeAction() {}
  virtual void PostMinimizeAction() {}
  virtual void PostMaximizeAction() {}

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Initialize(bool maximized);
  void AnimateToMaximized(int durationMs);
  void AnimateToMinimized(int durationMs);
  void Animate(int durationMs, double tx, double ty, double scale, double fader, State end);
  void SetVideoHostSize();
  // The host's geometry from its size and the transform.
  void ApplyVideoHostGeometry();
  void SetState(State state);

  QSizeF _minimizedSize{320, 240};
  State _state = State::Default;
  QSizeF _videoHostSize;
  bool _followsParent = false;
  bool _settingTransform = false;
  QPointer<QAbstractAnimation> _storyboard;
  Subscription _transformChanged;
};

}  // namespace Korvane::Layout
