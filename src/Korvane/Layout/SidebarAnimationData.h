#pragma once

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>

namespace Korvane::Layout {

// A sidebar's slide as it starts: the group that runs it, which others may join with their own
// animations, and the sidebar's own animation (its from, to, duration and easing).
class SidebarAnimationData {
public:
  SidebarAnimationData(QParallelAnimationGroup* storyboard, QPropertyAnimation* animation)
      : _storyboard(storyboard), _animation(animation) {}

  QParallelAnimationGroup* Storyboard() const { return _storyboard; }
  QPropertyAnimation* Animation() const { return _animation; }

private:
  QPointer<QParallelAnimationGroup> _storyboard;
  QPointer<QPropertyAnimation> _animation;
};

}  // namespace Korvane::Layout
