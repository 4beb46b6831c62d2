#include "tests/Korvane/Editor/EditorScreenPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "ModelCore.UI/MTSnapshot.h"
#include "ModelCore.UI/RenderPanel.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing::EditorScreen {
namespace {

// Two renderings of one view differ by a few levels (blending, rounding); a layer over it, a
// panel that shows something else, by far more.
constexpr int kSameColour = 24;
// A difference between the view and its clean rendering that is a grid line, not noise.
constexpr int kDrawnOver = 16;

int Difference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A picture's area as one flag per pixel, row by row.
struct Mask {
  int width = 0, height = 0;
  std::vector<char> set;
  bool At(int x, int y) const { return set[std::size_t(y) * width + x] != 0; }
  std::size_t Count() const { return std::size_t(std::count(set.begin(), set.end(), 1)); }
};

// `mask` grown (or, with `grow` false, shrunk) by `radius` pixels each way.
Mask Morph(const Mask& mask, int radius, bool grow) {
  Mask across = mask, result = mask;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      bool any = false, all = true;
      for (int d = -radius; d <= radius; ++d) {
        const int at = x + d;
        const bool value = at >= 0 && at < mask.width && mask.At(at, y);
        any |= value;
        all &= value;
      }
      across.set[std::size_t(y) * mask.width + x] = grow ? any : all;
    }
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      bool any = false, all = true;
      for (int d = -radius; d <= radius; ++d) {
        const int at = y + d;
        const bool value = at >= 0 && at < mask.height && across.At(x, at);
        any |= value;
        all &= value;
      }
      result.set[std::size_t(y) * mask.width + x] = grow ? any : all;
    }
  return result;
}

QImage Snapshot(ModelCore::RenderPanel& panel, const ModelCore::MTCanvasSnapshotConfiguration& configuration) {
  std::shared_ptr<ModelCore::IMTSnapshot> got;
  panel.CreateSnapshot(configuration, [&](std::shared_ptr<ModelCore::IMTSnapshot> snapshot) { got = snapshot; });
  if (!ProcessEventsUntil([&] { return got != nullptr; })) return {};
  auto* picture = dynamic_cast<ModelCore::MTSnapshot*>(got.get());
  return picture ? picture->Image().convertToFormat(QImage::Format_ARGB32) : QImage();
}

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two of them.
double Luminance(QRgb colour) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Percent(double fraction) { return std::to_string(int(std::lround(fraction * 100))) + "%"; }

}  // namespace

PanelRendering RenderPanelViews(ModelCore::RenderPanel& panel) {
  if (panel.IsHeadless()) return {};
  const bool dark = panel.IsDarkMode();
  return {Snapshot(panel, {true, dark, true, false}), Snapshot(panel, {false, dark, false, false}),
          Snapshot(panel, {false, dark, true, false})};
}

std::vector<std::string> PanelFaults(const QImage& picture, const PanelRendering& rendering,
                                     const std::vector<QRect>& covered) {
  const QImage screen = picture.convertToFormat(QImage::Format_RGB32);
  const QImage& bodies = rendering.bodies;
  if (bodies.isNull() || rendering.view.isNull() || rendering.clean.isNull()) return {"the panel rendered nothing"};
  if (screen.size() != bodies.size() || rendering.view.size() != bodies.size() || rendering.clean.size() != bodies.size())
    return {"the panel's part of the picture is not the panel's size"};
  const int width = screen.width(), height = screen.height();
  std::vector<std::string> faults;

  // The body: well inside where the transparent rendering is opaque, the screen shows the
  // rendering's own colours, and they are shaded (lit differently across the body), not one flat tone.
  Mask opaque{width, height, std::vector<char>(std::size_t(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) opaque.set[std::size_t(y) * width + x] = qAlpha(bodies.pixel(x, y)) == 255;
  Mask inside = Morph(opaque, 2, false);
  Mask hidden{width, height, std::vector<char>(std::size_t(width) * height)};
  for (const QRect& area : covered)
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), height - 1); ++y)
      for (int x = std::max(area.left(), 0); x <= std::min(area.right(), width - 1); ++x) {
        hidden.set[std::size_t(y) * width + x] = 1;
        inside.set[std::size_t(y) * width + x] = 0;
      }
  const std::size_t bodyPixels = inside.Count();
  if (bodyPixels < std::size_t(width) * height / 200) {
    faults.push_back("no body in view (" + std::to_string(bodyPixels) + " pixels)");
  } else {
    std::size_t shown = 0;
    std::vector<int> levels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!inside.At(x, y)) continue;
        const QRgb on = screen.pixel(x, y);
        if (Difference(on, bodies.pixel(x, y)) <= kSameColour) ++shown;
        levels.push_back(qGray(on));
      }
    const double fraction = double(shown) / double(bodyPixels);
    if (fraction < 0.85) faults.push_back("the body shows at " + Percent(fraction) + " of its pixels");
    std::sort(levels.begin(), levels.end());
    // The panel's light is soft: a round body's flanks are a few tens of levels darker than its front.
    const int spread = levels[levels.size() * 98 / 100] - levels[levels.size() * 2 / 100];
    if (spread < 8) faults.push_back("the body is not shaded (grey levels spread " + std::to_string(spread) + ")");
  }

  // The grid: in the lower half, away from the body, where the view differs from its clean
  // rendering (the view cube sits in the upper corner), the screen shows the view's lines.
  const Mask nearBody = Morph(opaque, 3, true);
  std::size_t lines = 0, linesShown = 0;
  for (int y = height / 2; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (nearBody.At(x, y) || hidden.At(x, y)) continue;
      const QRgb view = rendering.view.pixel(x, y);
      if (Difference(view, rendering.clean.pixel(x, y)) <= kDrawnOver) continue;
      ++lines;
      if (Difference(screen.pixel(x, y), view) <= kSameColour) ++linesShown;
    }
  if (lines < std::size_t(width) * height / 1000) {
    faults.push_back("no grid in view (" + std::to_string(lines) + " pixels)");
  } else if (double(linesShown) / double(lines) < 0.8) {
    faults.push_back("the grid shows at " + Percent(double(linesShown) / double(lines)) + " of its pixels");
  }
  return faults;
}

std::vector<std::string> TextFaults(const QImage& picture) {
  const QImage text = picture.convertToFormat(QImage::Format_RGB32);
  if (text.isNull()) return {"no picture of the text"};
  // The background is the commonest colour; the text, whatever stands out from it.
  std::map<QRgb, int> counts;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) ++counts[text.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  int glyphPixels = 0;
  double strongest = 1.0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) {
      const double contrast = Contrast(text.pixel(x, y), background);
      strongest = std::max(strongest, contrast);
      if (contrast >= 3.0) ++glyphPixels;
    }
  std::vector<std::string> faults;
  // A short word at the title's size has well over this many strokes' pixels.
  if (glyphPixels < 30) faults.push_back("no text (" + std::to_string(glyphPixels) + " pixels stand out)");
  // Anti-aliased strokes reach the text's own colour in their middle.
  if (strongest < 4.5) faults.push_back("the text is faint (contrast " + std::to_string(strongest) + ":1)");
  return faults;
}

QImage GrabWindow(QWidget& window) {
  QPixmap pixmap;
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) pixmap = window.screen()->grabWindow(window.winId());
  if (pixmap.isNull() || pixmap.width() < window.width()) pixmap = window.grab();
  return pixmap.toImage();
}

QRect AreaIn(const QWidget& window, const QWidget& widget) {
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

PagePicture GrabWhenShown(QWidget& window, ModelCore::RenderPanel& panel, const QWidget& title,
                          const std::vector<const QWidget*>& covering) {
  PagePicture picture;
  ProcessEventsUntil([&] {
    FlushDeferredDeletes();
    picture.rendering = RenderPanelViews(panel);  // again each time: the view may still move
    picture.window = GrabWindow(window);
    picture.faults.clear();
    const QRect panelArea = AreaIn(window, panel);
    std::vector<QRect> covered;
    for (const QWidget* widget : covering)
      if (widget && widget->isVisible()) covered.push_back(AreaIn(window, *widget).translated(-panelArea.topLeft()));
    if (!panel.IsHeadless()) picture.faults = PanelFaults(picture.window.copy(panelArea), picture.rendering, covered);
    for (const auto& fault : TextFaults(picture.window.copy(AreaIn(window, title)))) picture.faults.push_back("title: " + fault);
    return picture.faults.empty();
  });
  return picture;
}

}  // namespace Korvane::Testing::EditorScreen
