#pragma once

#include <memory>

class QWidget;

namespace Korvane::Platform::UI {
class Frame;
}

namespace Korvane::UI::Controls {
class TutorialModeHandler;
}

namespace Korvane::Shell {

// The tutorial-mode display (pointer dots, pressed keys) over the page a frame shows, by the user's
// switches. The application holds one for its root frame.
class TutorialMode {
public:
  explicit TutorialMode(QWidget* window);
  ~TutorialMode();

  // After every navigation of `frame` and whenever a switch changes.
  void Update(const Platform::UI::Frame* frame);

private:
  QWidget* _window;
  // Exists only while a switch is on and a tutorial-mode page has been shown since.
  std::shared_ptr<UI::Controls::TutorialModeHandler> _handler;
};

}  // namespace Korvane::Shell
