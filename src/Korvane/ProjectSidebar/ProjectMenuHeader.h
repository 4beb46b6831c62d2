#pragma once

#include <functional>
#include <string>

#include <QWidget>

class QLabel;
class QToolButton;

namespace Korvane::ProjectSidebar {

// The Drawings header of the navigation pane: its text, a button that shows or hides the drawings
// and a plus button (named "PlusButton") that starts a new one.
class ProjectMenuHeader : public QWidget {
  Q_OBJECT
public:
  explicit ProjectMenuHeader(QWidget* parent = nullptr);

  bool IsExpanded() const { return _isExpanded; }
  void SetIsExpanded(bool value);
  void SetExpandCollapseButtonVisible(bool visible);
  void SetExpandCollapseButtonCommand(std::function<void()> command) { _expandCollapse = std::move(command); }
  void SetPlusButtonCommand(std::function<void()> command) { _plus = std::move(command); }
  void SetPlusButtonAutomationID(const std::string& id);
  void SetText(const std::string& text);

  QLabel* const TextBlock;
  QToolButton* const ExpandCollapseButton;
  QToolButton* const PlusButton;

private:
  bool _isExpanded = true;
  std::function<void()> _expandCollapse;
  std::function<void()> _plus;
};

}  // namespace Korvane::ProjectSidebar
