// The sketch's constraint glyphs: small badges painted by Qt over the GL view, so that they stay
// the same size at any zoom and are picked by their drawn rectangles.
#include "ModelCore.UI/RenderSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <map>

namespace ModelCore {

namespace {

// The four sizes here are in the widget's logical units, the same ones that ConstraintGlyphRects
// returns.
constexpr qreal kGlyphHeight = 16;
constexpr qreal kGlyphMinWidth = 16;
constexpr qreal kGlyphPadding = 4;
constexpr qreal kGlyphGap = 2;
// Up and to the right of the place, so that the point or curve under it stays pickable.
constexpr qreal kGlyphOffset = 6;

// Painting and measuring must both take this font: ConstraintGlyphRects sizes each badge from its
// metrics, and a different font in paintEvent would let the text outgrow the badge.
QFont GlyphFont() {
  QFont font;
  font.setPixelSize(11);
  font.setBold(true);
  return font;
}

}  // namespace

// Transparent child widget that paints the badges and keeps no glyph data of its own: it reads
// glyphs, selection and colours from the surface at each paint. The surface is its Qt parent and
// so deletes it.
class RenderSurface::GlyphLayer : public QWidget {
public:
  explicit GlyphLayer(RenderSurface* surface) : QWidget(surface), _surface(surface) {
    // Clicks go to the view, which picks the glyphs itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is erased behind the badges, so the model stays visible between them.
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(surface->rect());
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // Places are worked out anew at each paint, so after a camera move the badges follow only once
    // the layer is repainted.
    const std::vector<QRectF> rects = _surface->ConstraintGlyphRects();
    if (rects.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(GlyphFont());
    const bool dark = _surface->_darkMode;
    const QColor fill = dark ? QColor(58, 60, 64, 235) : QColor(255, 255, 255, 235);
    const QColor border = dark ? QColor(120, 124, 130) : QColor(150, 156, 164);
    const QColor text = dark ? QColor(235, 235, 235) : QColor(40, 44, 52);
    const QColor picked(30, 111, 217);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      // Valid because a non-empty result of ConstraintGlyphRects has one rectangle per glyph, in
      // the order of _glyphs.
      const ConstraintGlyph& glyph = _surface->_glyphs[i];
      const bool selected = _surface->_selection &&
                            _surface->_selection->Contains({_surface->_glyphBody, MTBodyPartKind::Constraint, glyph.Constraint});
      QPainterPath badge;
      badge.addRoundedRect(rects[i], 3, 3);
      painter.fillPath(badge, selected ? picked : fill);
      painter.setPen(QPen(selected ? picked : border, 1));
      painter.drawPath(badge);
      painter.setPen(selected ? QColor(Qt::white) : text);
      painter.drawText(rects[i], Qt::AlignCenter, QString::fromStdString(glyph.Symbol));
    }
  }

private:
  RenderSurface* _surface;
};

void RenderSurface::SetConstraintGlyphs(std::string bodyId, std::vector<ConstraintGlyph> glyphs) {
  // Emptiness must be asked before the list is moved away on the next line.
  _glyphBody = glyphs.empty() ? std::string() : std::move(bodyId);
  _glyphs = std::move(glyphs);
  // Made on the first call and then kept; an empty list only hides it.
  if (!_glyphLayer) _glyphLayer = new GlyphLayer(this);
  _glyphLayer->setGeometry(rect());
  _glyphLayer->raise();
  _glyphLayer->setVisible(!_glyphs.empty());
  _glyphLayer->update();
}

// To be called when places or selection change while the glyphs stay the same. Does nothing before
// the first SetConstraintGlyphs.
void RenderSurface::RepaintGlyphs() {
  if (_glyphLayer) _glyphLayer->update();
}

void RenderSurface::resizeEvent(QResizeEvent* event) {
  QOpenGLWidget::resizeEvent(event);
  // No layout manages the layer, so its size has to follow the surface by hand.
  if (_glyphLayer) _glyphLayer->setGeometry(rect());
}

// Shared by painting and picking, so what is hit is what is drawn.
std::vector<QRectF> RenderSurface::ConstraintGlyphRects() const {
  std::vector<QRectF> rects;
  if (_glyphs.empty() || _released) return rects;
  const QFontMetricsF metrics(GlyphFont());
  // Where the row of glyphs at a place ends so far, by the place's pixel.
  std::map<std::pair<int, int>, qreal> rowEnds;
  for (const ConstraintGlyph& glyph : _glyphs) {
    const auto anchor = PanelPointOf(glyph.At.X(), glyph.At.Y(), glyph.At.Z());
    // All or nothing: leaving out one glyph would shift the indexes by which callers look up
    // _glyphs.
    if (!anchor) return {};
    // A text 7 wide needs 7 + 8 = 15 and is widened to 16; one 20 wide gets 28.
    const qreal width = std::max(kGlyphMinWidth, metrics.horizontalAdvance(QString::fromStdString(glyph.Symbol)) + 2 * kGlyphPadding);
    // Rounded so that tiny differences in projection don't split a row.
    const std::pair<int, int> place{int(std::lround(anchor->x())), int(std::lround(anchor->y()))};
    const auto end = rowEnds.find(place);
    // With the anchor at (100, 50) and two badges 16 wide, slot 0 spans 106 to 122 and the next
    // 124 to 140, both from 28 to 44 in height. Slot is only compared with 0; the order within a
    // row is the order of _glyphs.
    const qreal left = end != rowEnds.end() && glyph.Slot > 0 ? end->second + kGlyphGap : anchor->x() + kGlyphOffset;
    const QRectF badge(left, anchor->y() - kGlyphOffset - kGlyphHeight, width, kGlyphHeight);
    rowEnds[place] = badge.right();
    rects.push_back(badge);
  }
  return rects;
}

bool RenderSurface::OffersConstraints() const {
  return std::find(_kinds.begin(), _kinds.end(), MTBodyPartKind::Constraint) != _kinds.end();
}

std::optional<MTSelectedPart> RenderSurface::ConstraintGlyphAt(QPointF position) const {
  if (!OffersConstraints()) return std::nullopt;
  const std::vector<QRectF> rects = ConstraintGlyphRects();
  // The last drawn lies on top.
  for (std::size_t i = rects.size(); i-- > 0;)
    if (rects[i].contains(position)) return MTSelectedPart{_glyphBody, MTBodyPartKind::Constraint, _glyphs[i].Constraint};
  return std::nullopt;
}

// Picks by area: a pen stroke of three or more points is a lasso, anything else the box between
// its first and last point. With crossing a touched badge counts, otherwise it must lie wholly
// inside.
std::vector<MTSelectedPart> RenderSurface::ConstraintGlyphsIn(const std::vector<Graphic3d_Vec2i>& area, bool pen,
                                                             bool crossing) const {
  std::vector<MTSelectedPart> parts;
  if (area.empty()) return parts;
  const qreal ratio = devicePixelRatioF();
  QPolygonF outline;
  // The area comes in device pixels, the badges in logical ones: at a ratio of 2, (200, 100)
  // becomes (100, 50).
  for (const Graphic3d_Vec2i& at : area) outline << QPointF(at.x() / ratio, at.y() / ratio);
  const bool lasso = pen && area.size() >= 3;
  // Normalized because a drag may run leftwards or upwards, which would give a negative size.
  const QRectF box = QRectF(outline.front(), outline.back()).normalized();
  const std::vector<QRectF> rects = ConstraintGlyphRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const QRectF& badge = rects[i];
    bool taken = false;
    if (lasso) {
      const QPolygonF corners(badge);
      taken = crossing ? !outline.intersected(corners).isEmpty() : outline.containsPoint(badge.topLeft(), Qt::OddEvenFill) &&
                                                                       outline.containsPoint(badge.bottomRight(), Qt::OddEvenFill) &&
                                                                       outline.containsPoint(badge.topRight(), Qt::OddEvenFill) &&
                                                                       outline.containsPoint(badge.bottomLeft(), Qt::OddEvenFill);
    } else {
      taken = crossing ? box.intersects(badge) : box.contains(badge);
    }
    if (taken) parts.push_back({_glyphBody, MTBodyPartKind::Constraint, _glyphs[i].Constraint});
  }
  // Several glyphs may stand for one constraint; sorting brings equal parts together, as unique
  // only drops neighbours.
  std::sort(parts.begin(), parts.end());
  parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
  return parts;
}

}  // namespace ModelCore
