/*
 * Writes small PDF files into a temporary folder, loads them with the renderer and checks the PNG
 * that comes out, by size and by the grey of its centre pixel. Bad input is reported in two ways
 * that the tests keep apart: a file that cannot be loaded gives a null document, while a failed
 * rendering throws.
 */
#include "Platform.UI/QtPdfRenderer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <fstream>

#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Platform::UI {
namespace {

namespace fs = std::filesystem;

class QtPdfRendererTest : public ::testing::Test {
protected:
  // Page n (1 first) is filled with a grey of 40 n, so each page tells itself apart.
  fs::path WritePdf(const std::string& name, int pages) {
    auto path = folder / name;
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setResolution(72);
    QPainter painter(&writer);
    // The grey must stay within 255, so six pages (240) are the most this can tell apart.
    for (int page = 1; page <= pages; ++page) {
      // The writer already stands on a first page; a call for page 1 would put an empty one in
      // front.
      if (page > 1) writer.newPage();
      painter.fillRect(QRect(0, 0, writer.width(), writer.height()), QColor(40 * page, 40 * page, 40 * page));
    }
    painter.end();
    return path;
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    auto path = folder / name;
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  Korvane::Testing::TemporaryFolder folder{"korvane-pdf"};
  QtPdfRenderer renderer;
};

TEST_F(QtPdfRendererTest, FirstPageOfThreeBecomesAPicture) {
  auto document = renderer.Load(WritePdf("three.pdf", 3));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->PageCount(), 3);

  auto png = folder / "page.png";
  document->RenderPageToPng(0, png);
  QImage image(QString::fromStdString(png.string()), "PNG");
  ASSERT_FALSE(image.isNull());
  // A6 is 105 x 148 mm: about 397 x 559 pixels at 96 dpi.
  EXPECT_NEAR(image.width(), 397, 2);
  EXPECT_NEAR(image.height(), 559, 2);
  // Index 0 is page 1, with grey 40; page 2 would give 80, far outside the tolerance of 3.
  EXPECT_NEAR(qGray(image.pixel(image.width() / 2, image.height() / 2)), 40, 3);
}

TEST_F(QtPdfRendererTest, WhatIsNoPdfDoesNotLoad) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const auto& c : {Case{"empty.pdf", ""}, Case{"noise.pdf", "not a pdf at all"},
                        Case{"truncated.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(renderer.Load(Write(c.name, c.bytes)), nullptr);
  }
  EXPECT_EQ(renderer.Load(folder / "missing.pdf"), nullptr);
}

TEST_F(QtPdfRendererTest, RenderingIntoAnUnwritablePlaceThrows) {
  auto document = renderer.Load(WritePdf("one.pdf", 1));
  ASSERT_TRUE(document);
  EXPECT_THROW(document->RenderPageToPng(0, folder / "no-such-folder" / "page.png"), std::runtime_error);
  // A document of one page has only index 0, and a wrong index is told apart from a failed write
  // by its exception type.
  EXPECT_THROW(document->RenderPageToPng(1, folder / "page.png"), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::Platform::UI
