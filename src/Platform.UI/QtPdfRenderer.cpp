/*
 * Opens PDF files and writes single pages as PNG pictures. Load returns a document object only
 * after Qt has loaded the file completely, and rendering then works on that object by page index.
 * The two steps report failure differently: Load returns null, while RenderPageToPng throws.
 */
#include "Platform.UI/QtPdfRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Korvane::Platform::UI {

namespace {

// Sole owner of the loaded Qt document, which is freed together with this object.
class QtPdfDocument : public AppModel::IPdfDocument {
public:
  explicit QtPdfDocument(std::unique_ptr<QPdfDocument> document) : _document(std::move(document)) {}

  int PageCount() const override { return _document->pageCount(); }

  void RenderPageToPng(int pageIndex, const std::filesystem::path& pngFile) override {
    // Page indexes start at 0, so the page count itself is already out of range.
    if (pageIndex < 0 || pageIndex >= _document->pageCount()) throw std::out_of_range("no such page");
    QSizeF points = _document->pagePointSize(pageIndex);
    // Written as a negated test so that a NaN size is refused as well.
    if (!(points.width() > 0 && points.height() > 0)) throw std::runtime_error("the page has no size");
    // Points are 1/72 inch; a page larger than the cap is scaled down to it, never up.
    double scale = QtPdfRenderer::kRenderDpi / 72.0;
    double longer = std::max(points.width(), points.height()) * scale;
    // At 96 DPI a point is 4/3 pixel, so 612 by 792 points gives 816 by 1056 pixels, under the
    // cap. A side of 7200 points would give 9600 pixels; the scale is then multiplied by 4096 /
    // 9600, which keeps the proportions.
    if (longer > QtPdfRenderer::kMaxPageSide) scale *= QtPdfRenderer::kMaxPageSide / longer;
    // At least one pixel each way, since the short side of a very narrow page could round to 0 and
    // make an empty image.
    QSize pixels(std::max(1, static_cast<int>(std::lround(points.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(points.height() * scale))));
    QImage image = _document->render(pageIndex, pixels);
    if (image.isNull()) throw std::runtime_error("the page cannot be rendered");
    // A page is paper: what it leaves transparent is white.
    QImage page(image.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, image);
    // Painting has to be finished before the image it draws on is saved.
    painter.end();
    if (!page.save(QString::fromStdString(pngFile.string()), "PNG"))
      throw std::runtime_error("the page picture cannot be written");
  }

private:
  std::unique_ptr<QPdfDocument> _document;
};

}  // namespace

std::unique_ptr<AppModel::IPdfDocument> QtPdfRenderer::Load(const std::filesystem::path& file) {
  auto document = std::make_unique<QPdfDocument>();
  if (document->load(QString::fromStdString(file.string())) != QPdfDocument::Error::None) return nullptr;
  if (document->status() != QPdfDocument::Status::Ready) return nullptr;
  return std::make_unique<QtPdfDocument>(std::move(document));
}

}  // namespace Korvane::Platform::UI
