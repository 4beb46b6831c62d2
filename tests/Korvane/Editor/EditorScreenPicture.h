#pragma once

// What a picture of the editor page in a real window shows, pixel by pixel: the bodies shaded
// where the render panel's own snapshots put them, the grid on the ground around them, and the
// design's title readable in the title bar. A saved file proves none of it.

#include <string>
#include <vector>

#include <QImage>
#include <QRect>

class QWidget;

namespace ModelCore {
class RenderPanel;
}

namespace Korvane::Testing::EditorScreen {

// The panel's own renderings of its current view, at its size: the bodies alone over nothing
// (alpha where a body is) and the whole view with its grid.
struct PanelRendering {
  QImage bodies;  // clean and transparent
  QImage view;    // as the panel shows it
  QImage clean;   // the view without grid and view cube
};

// Null pictures when the panel is headless (offscreen there is no GL to render with).
PanelRendering RenderPanelViews(ModelCore::RenderPanel& panel);

// What is wrong with `onScreen`, the panel's part of the window's picture: no body in view, a
// body that does not show (or not shaded) where the rendering has it, no grid around it. Empty:
// the picture shows the panel's view. Pixels in `covered` (the panel's own coordinates: the
// page's sidebars and panels floating over it) are not looked at.
std::vector<std::string> PanelFaults(const QImage& onScreen, const PanelRendering& rendering,
                                     const std::vector<QRect>& covered = {});

// What is wrong with `onScreen`, a text's part of the window's picture: no text, or text too
// faint against its background to read.
std::vector<std::string> TextFaults(const QImage& onScreen);

// The window's picture from the window system (offscreen: the widgets' own rendering).
QImage GrabWindow(QWidget& window);

// The part of `window`'s picture that `widget` covers.
QRect AreaIn(const QWidget& window, const QWidget& widget);

// The window's picture once it shows the panel's current view and the title (a frame can reach
// the screen late on a loaded machine), or the last one tried, with what it still lacks.
struct PagePicture {
  QImage window;
  PanelRendering rendering;
  std::vector<std::string> faults;
};
// `covering`: widgets over the panel (where shown) that the panel's checks leave out.
PagePicture GrabWhenShown(QWidget& window, ModelCore::RenderPanel& panel, const QWidget& title,
                          const std::vector<const QWidget*>& covering = {});

}  // namespace Korvane::Testing::EditorScreen
