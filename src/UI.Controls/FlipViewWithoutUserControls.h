#pragma once

#include <vector>

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include "Core/Event.h"

class QHBoxLayout;
class QPropertyAnimation;

namespace Korvane::UI::Controls {

// Pages side by side in a scrolling host, of which one shows. Only the program flips them:
// arrow keys and the mouse wheel do nothing; ScrollFinished tells when a flip has come to rest.
class FlipViewWithoutUserControls : public QWidget {
  Q_OBJECT
public:
  static constexpr int kFlipDurationMs = 300;

  explicit FlipViewWithoutUserControls(QWidget* parent = nullptr);

  void AddItem(QWidget* page);
  // Takes the last page away (deleted later); a selection on it moves to the page before.
  void RemoveLastItem();
  int Count() const { return static_cast<int>(_pages.size()); }
  int SelectedIndex() const { return _selectedIndex; }
  // Flips to the page with an animation; an index outside the pages is ignored.
  void SetSelectedIndex(int index);

  Event<> ScrollFinished;

  QScrollArea* const _scrollViewer;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void LayOutPages();
  void OnViewChanged(bool isIntermediate);

  std::vector<QPointer<QWidget>> _pages;
  QWidget* _strip;
  QHBoxLayout* _stripLayout;
  QPropertyAnimation* _flip;
  int _selectedIndex = -1;
};

}  // namespace Korvane::UI::Controls
