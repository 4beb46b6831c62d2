#pragma once

#include <QWidget>

namespace Korvane::Platform::UI {
class ProgressRing;
}

namespace Korvane::UI::Controls {

// Dims the page below it and shows a busy ring in its middle; takes every pointer press meant
// for the page while shown.
class DimOverlayControl : public QWidget {
  Q_OBJECT
public:
  explicit DimOverlayControl(QWidget* parent = nullptr);

  QWidget* const progressRingOverlay;
  Platform::UI::ProgressRing* const progressRing;
};

}  // namespace Korvane::UI::Controls
