#pragma once

#include <QWidget>

#include "Core/Event.h"

namespace Korvane::Platform::UI {

// A pane beside (inline) or over (overlay) a content area. The pane is open or closed and has an
// open length; closed, the content takes the full width.
class SplitView : public QWidget {
  Q_OBJECT
public:
  enum class DisplayMode { Inline, Overlay };

  explicit SplitView(QWidget* parent = nullptr);

  void SetPane(QWidget* pane);
  void SetContent(QWidget* content);
  QWidget* Pane() const { return _pane; }
  QWidget* Content() const { return _content; }

  DisplayMode GetDisplayMode() const { return _mode; }
  void SetDisplayMode(DisplayMode mode);
  bool IsPaneOpen() const { return _isPaneOpen; }
  void SetIsPaneOpen(bool open);
  double OpenPaneLength() const { return _openPaneLength; }
  void SetOpenPaneLength(double length);

  Korvane::Event<> PaneOpening;
  Korvane::Event<> PaneClosing;
  // Previous size, new size.
  Korvane::Event<QSize, QSize> SizeChanged;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void Arrange();

  QWidget* _pane = nullptr;
  QWidget* _content = nullptr;
  DisplayMode _mode = DisplayMode::Overlay;
  bool _isPaneOpen = false;
  double _openPaneLength = 240;
};

}  // namespace Korvane::Platform::UI
