#pragma once

class QWidget;

namespace Korvane::UI::Controls {

// A page that can show the tutorial-mode visuals: its overlay above the page content.
class ITutorialModePage {
public:
  virtual ~ITutorialModePage() = default;
  virtual QWidget* TutorialModeGrid() const = 0;
};

}  // namespace Korvane::UI::Controls
