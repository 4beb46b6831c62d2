#pragma once

#include <filesystem>
#include <memory>

#include "Platform/AppModel/PdfDocument.h"

namespace Korvane::Platform::UI {

// PDF documents through QtPdf. Each document is loaded and rendered on the calling thread.
class QtPdfRenderer : public AppModel::IPdfRenderer {
public:
  std::unique_ptr<AppModel::IPdfDocument> Load(const std::filesystem::path& file) override;

  // Pages are drawn at this many pixels per inch, and at most this many pixels on the longer side.
  static constexpr double kRenderDpi = 96.0;
  static constexpr int kMaxPageSide = 4096;
};

}  // namespace Korvane::Platform::UI
