#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Layout/INonModalViewModel.h"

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

protected:
  QPointer<QWidget> _container;
  QPointer<QWidget> _containerParent;

private:
  bool _isDraggable = false;
  bool _isResizable = false;
  bool _hasShadow = true;
  std::shared_ptr<INonModalViewModel> _tag;
};

// A content that lays itself out (the tutorial video players): the layer neither places it nor
// limits its width.
class MaximizableNonModalContent : public NonModalContent {
  Q_OBJECT
public:
  enum class State { Default = 0, Maximized = 1, Minimized = 2, Minimizing = 3, Maximizing = 4 };
  using NonModalContent::NonModalContent;
};

}  // namespace Korvane::Layout
