// Makes a packaged design from a STEP file, or an empty one: the design folder that the in-app tests
// or the tutorial open, with the document at "project/workspace" as the editor saves it. Run by
// scripts/make-test-designs.
//   korvane_make_test_design <input.step>|-empty <design folder>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTProjectVersion.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: korvane_make_test_design <input.step>|-empty <design folder>\n", stderr);
    return 2;
  }
  const std::filesystem::path project = std::filesystem::path(argv[2]) / "project";
  std::error_code error;
  std::filesystem::create_directories(project, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", project.c_str(), error.message().c_str());
    return 1;
  }
  const bool empty = std::strcmp(argv[1], "-empty") == 0;
  const Handle(TDocStd_Document) document = CadReading::NewXcafDocument();
  const bool written = CadReading::Guarded(false, [&] {
    return (empty || CadReading::ReadStep(argv[1], {}, document) == CadReading::ReadOutcome::Done) &&
           ModelCore::MTDesignDocument::Write(
               project / ModelCore::MTProjectVersion::kDocumentFileName, document,
               ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ModelCore::ProjectMode::Stable));
  });
  CadReading::CloseDocument(document);
  if (!written) {
    std::fprintf(stderr, "cannot make a design of %s\n", argv[1]);
    return 1;
  }
  return 0;
}
