// The open design's files for a web view link: its model as binary glTF and its drawings as SVG.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <fmt/format.h>

#include "CadReading/Guarded.h"
#include "ModelCore/Export/MTExportWriter.h"
#include "ModelCore/MTDesignDrawings.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTEditorSession.h"

namespace ModelCore {

namespace fs = std::filesystem;

namespace {

bool HasBodies(const Handle(TDocStd_Document)& document) {
  TDF_LabelSequence shapes;
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(shapes);
  return !shapes.IsEmpty();
}

// The writer's file moved out of the fresh folder it made into `directory`, the folder gone. The
// name is taken by a rename, so a reader of `directory` never sees a part of a file.
fs::path MoveInto(const fs::path& written, const fs::path& directory) {
  const fs::path target = directory / written.filename();
  std::error_code error;
  const bool moved = ::rename(written.c_str(), target.c_str()) == 0;
  fs::remove_all(written.parent_path(), error);
  return moved ? target : fs::path();
}

std::string XmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return escaped;
}

// An A4 landscape sheet in millimetres: its frame and a title block with the drawing's title.
std::string SheetSvg(const std::string& title) {
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\">\n"
      "<rect x=\"0\" y=\"0\" width=\"297\" height=\"210\" fill=\"#ffffff\"/>\n"
      "<rect x=\"10\" y=\"10\" width=\"277\" height=\"190\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n"
      "<rect x=\"187\" y=\"180\" width=\"100\" height=\"20\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.35\"/>\n"
      "<text x=\"191\" y=\"192\" font-family=\"sans-serif\" font-size=\"5\">{}</text>\n"
      "</svg>\n",
      XmlText(title));
}

// Written under a temporary name, flushed, then renamed: the file is whole or absent.
bool WriteWhole(const fs::path& file, const std::string& bytes) {
  const fs::path partial = file.parent_path() / ("." + file.filename().string() + ".writing");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      std::error_code ignored;
      fs::remove(partial, ignored);
      return false;
    }
  }
  const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (synced && ::rename(partial.c_str(), file.c_str()) == 0) return true;
  std::error_code ignored;
  fs::remove(partial, ignored);
  return false;
}

}  // namespace

void MTEditorController::ExportModelForWeb(fs::path directoryPath, MTExportOptions exportOptions,
                                           ExportForWebCompletedDelegate completed) {
  _session->worker->Post([this, directoryPath = std::move(directoryPath), exportOptions = std::move(exportOptions),
                          completed = std::move(completed)] {
    fs::path file;
    WebExportPayloadError error = WebExportPayloadError::None;
    if (!_session->design) {
      error = WebExportPayloadError::WorkspaceNotOpenExportError;
    } else if (exportOptions.FileType != ExportFormat::GLTF) {
      error = WebExportPayloadError::UnsupportedFormatExportError;
    } else {
      const Handle(TDocStd_Document) document = _session->design->document;
      if (!CadReading::Guarded(false, [&] { return HasBodies(document); })) {
        error = WebExportPayloadError::NoBodiesUserError;
      } else {
        const auto written = MTExportWriter::Write(
            document, MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(_session->design->mode),
            directoryPath, exportOptions);
        if (!written.file.empty()) file = MoveInto(written.file, directoryPath);
        if (file.empty()) error = WebExportPayloadError::FailedToWriteFileExportError;
      }
    }
    _session->worker->Reply([completed, file, error] {
      if (completed) completed(file.string(), error);
    });
  });
}

void MTEditorController::ExportDrawingForWeb(const MTDrawingID& drawing, fs::path exportDirectoryPath,
                                             PaperspaceExportEndedDelegate ended) {
  _session->worker->Post([this, id = drawing.PersistentValue, directory = std::move(exportDirectoryPath),
                          ended = std::move(ended)] {
    const fs::path file = CadReading::Guarded(fs::path(), [&] {
      if (!_session->design) return fs::path();
      for (const auto& record : MTDesignDrawings::Of(_session->design->document)) {
        if (record.PersistentId != id) continue;
        // The id is the design's own, but it becomes a file name: only its plain characters.
        const fs::path target = directory / ("drawing-" + MTExportWriter::SafeFileName(id) + ".svg");
        return WriteWhole(target, SheetSvg(record.Title)) ? target : fs::path();
      }
      return fs::path();
    });
    _session->worker->Reply([ended, file] {
      if (ended) ended(file.string());
    });
  });
}

}  // namespace ModelCore
