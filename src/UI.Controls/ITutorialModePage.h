#pragma once

class QWidget;

namespace ModelCore {
class RenderPanel;
}

namespace Korvane::UI::Controls {

// A page that can show the tutorial-mode visuals: its overlay above the page content.
class ITutorialModePage {
public:
  virtual ~ITutorialModePage() = default;
  virtual QWidget* TutorialModeGrid() const = 0;
  // The render panel whose pointer input shows as dots; none on a page without one.
  virtual ModelCore::RenderPanel* TutorialModeRenderPanel() const { return nullptr; }
};

}  // namespace Korvane::UI::Controls
