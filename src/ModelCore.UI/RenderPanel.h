#pragma once

#include <QImage>
#include <QWidget>

#include <cstddef>
#include <memory>

#include "Core/Event.h"
#include "ModelCore.UI/RenderBodies.h"

namespace ModelCore {

class RenderSurface;

// The modelling view the editor page hosts: the open design's bodies, shaded, on a grid with a
// view cube; the mouse orbits, pans and zooms. Where the platform offers no OpenGL (the
// offscreen platform) the panel is headless: it keeps its state and paints a plain background.
class RenderPanel : public QWidget {
  Q_OBJECT

public:
  explicit RenderPanel(QWidget* parent = nullptr);
  ~RenderPanel() override;

  bool IsHeadless() const { return _surface == nullptr; }

  // The bodies to draw; the panel follows their BodiesChanged.
  void SetBodySource(std::shared_ptr<RenderBodies> source);
  const std::shared_ptr<RenderBodies>& BodySource() const { return _source; }

  // Frames every body in the view.
  void FitAll();

  // The panel's current frame at its size (a plain background when headless).
  QImage GrabFrame();

#if KORVANE_INTERNAL_BUILD
  std::size_t DisplayedBodyCountForTesting() const;
#endif

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  RenderSurface* _surface = nullptr;
  std::shared_ptr<RenderBodies> _source;
  Korvane::Subscription _sourceSubscription;
};

}  // namespace ModelCore
