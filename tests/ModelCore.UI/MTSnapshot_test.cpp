#include <QImage>
#include <QImageReader>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <stdexcept>

#include "ModelCore.UI/MTSnapshot.h"
#include "TestSupport/QtTestEnvironment.h"

namespace {

using Korvane::Platform::AppModel::BitmapSize;
using ModelCore::MTSnapshot;
using MTSnapshotTest = Korvane::Testing::QtTest;

// Left half red, right half blue: a crop shows which part survived.
QImage Halves(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::blue);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  return image;
}

TEST_F(MTSnapshotTest, WritesByExtensionAndFillsTheSizeKeepingProportions) {
  struct Case {
    const char* file;
    std::optional<BitmapSize> size;
    QSize expected;
    const char* format;
  } cases[] = {
      {"as-is.png", std::nullopt, QSize(400, 200), "png"},
      {"thumb.PNG", BitmapSize{800, 600}, QSize(800, 600), "png"},
      {"photo.jpeg", BitmapSize{100, 100}, QSize(100, 100), "jpeg"},
      {"photo.jpg", BitmapSize{128, 128}, QSize(128, 128), "jpeg"},
      {"plain.bmp", BitmapSize{40, 10}, QSize(40, 10), "bmp"},
  };
  MTSnapshot snapshot(Halves(400, 200));
  EXPECT_FALSE(snapshot.IsEmpty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto file = home / c.file;
    Korvane::Testing::Await(snapshot.SaveToFileAsync(file, c.size));
    QImageReader reader(QString::fromStdString(file.string()));
    EXPECT_EQ(reader.format(), c.format);
    const QImage written = reader.read();
    ASSERT_EQ(written.size(), c.expected);
    // Cut evenly: both halves are still there, split in the middle.
    EXPECT_GT(qRed(written.pixel(2, written.height() / 2)), 200);
    EXPECT_GT(qBlue(written.pixel(written.width() - 3, written.height() / 2)), 200);
  }
}

TEST_F(MTSnapshotTest, FailsWithoutWritingWhatItCannot) {
  MTSnapshot snapshot(Halves(40, 20));
  MTSnapshot empty{QImage()};
  EXPECT_TRUE(empty.IsEmpty());
  std::ofstream(home / "taken") << "x";
  struct Case {
    MTSnapshot* snapshot;
    std::filesystem::path file;
    std::optional<BitmapSize> size;
  } cases[] = {
      {&snapshot, home / "picture.gif", std::nullopt},            // a format it does not write
      {&snapshot, home / "no-extension", std::nullopt},
      {&snapshot, home / "missing" / "folder.png", std::nullopt},  // nowhere to write
      {&snapshot, home / "taken" / "below-a-file.png", std::nullopt},
      {&snapshot, home / "zero.png", BitmapSize{0, 600}},          // nothing to write
      {&empty, home / "empty.png", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    auto task = c.snapshot->SaveToFileAsync(c.file, c.size);
    ASSERT_TRUE(Korvane::Testing::ProcessEventsUntil([&] { return task.IsCompleted(); }));
    EXPECT_THROW(task.Result(), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(c.file));
  }
}

// A write that cannot finish (here: files may not grow past 4 KiB) leaves the file that was at
// the target as it was, and nothing beside it. The file is written the same way whatever its format.
TEST_F(MTSnapshotTest, AFailedWriteKeepsTheFileThatWasThere) {
  QImage noise(300, 300, QImage::Format_RGB32);  // far more than 4 KiB as JPEG
  std::mt19937 random(7);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random());
  MTSnapshot snapshot(noise);
  auto Entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // JPEG: Qt's PNG writer leaks its row buffer when a write fails, which the leak check would count.
  {
    const auto file = home / "kept.jpg";
    std::ofstream(file) << "the picture from before";
    const auto entries = Entries();
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not the end of the process
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto task = snapshot.SaveToFileAsync(file, std::nullopt);
    const bool completed = Korvane::Testing::ProcessEventsUntil([&] { return task.IsCompleted(); });
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(completed);
    EXPECT_THROW(task.Result(), std::runtime_error);
    std::ifstream stream(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "the picture from before");
    EXPECT_EQ(Entries(), entries) << "no part of the new picture is left beside it";
    std::filesystem::remove(file);
  }
}

TEST_F(MTSnapshotTest, TransparentPictureKeepsAlphaInPngAndLiesOnWhiteInJpeg) {
  QImage clear(20, 20, QImage::Format_ARGB32_Premultiplied);
  clear.fill(Qt::transparent);
  MTSnapshot snapshot(clear);
  Korvane::Testing::Await(snapshot.SaveToFileAsync(home / "clear.png", std::nullopt));
  Korvane::Testing::Await(snapshot.SaveToFileAsync(home / "clear.jpg", std::nullopt));
  EXPECT_EQ(qAlpha(QImage(QString::fromStdString((home / "clear.png").string())).pixel(5, 5)), 0);
  EXPECT_GT(qGray(QImage(QString::fromStdString((home / "clear.jpg").string())).pixel(5, 5)), 240);
}

}  // namespace
