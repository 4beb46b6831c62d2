#pragma once

#include <filesystem>
#include <memory>

namespace Korvane::Platform::AppModel {

// One loaded PDF document. Rendering may take long: call it off the UI thread.
class IPdfDocument {
public:
  virtual ~IPdfDocument() = default;
  virtual int PageCount() const = 0;
  // Writes the page (0 first) as a PNG picture at its natural size into `pngFile`; throws when
  // it cannot be rendered or written.
  virtual void RenderPageToPng(int pageIndex, const std::filesystem::path& pngFile) = 0;
};

// The platform's PDF reader.
class IPdfRenderer {
public:
  virtual ~IPdfRenderer() = default;
  // Null when the file is no PDF the reader can load (missing, damaged, encrypted); never throws.
  virtual std::unique_ptr<IPdfDocument> Load(const std::filesystem::path& file) = 0;
};

struct PdfRenderer {
  // Null when the shell installed none: no PDF can then be read.
  static std::shared_ptr<IPdfRenderer> Current();
  static void SetCurrent(std::shared_ptr<IPdfRenderer> renderer);
};

}  // namespace Korvane::Platform::AppModel
