#pragma once
// What the editor controller and its import tools share: the worker and the open design. The
// design is touched only by jobs on the worker thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTDesignWorker.h"
#include "ModelCore/MTProjectVersion.h"

namespace ModelCore {

struct MTOpenDesign {
  Handle(TDocStd_Document) document;
  std::filesystem::path projectFolder;
  ProjectMode mode = ProjectMode::Stable;
};

class MTEditorSession {
public:
  explicit MTEditorSession(std::shared_ptr<Korvane::IDispatcher> ui);
  ~MTEditorSession();

  // Worker thread: writes the open design's document under this build's version for its mode.
  bool Save();
  // Worker thread: runs `change` on the open document and saves it; a change that fails, or a
  // save that fails, is undone, so the design stays as it was on disk.
  bool ChangeAndSave(const std::function<bool(const Handle(TDocStd_Document)&)>& change);
  // Worker thread.
  void CloseDesign();

  std::filesystem::path DocumentPath() const;

  const std::shared_ptr<MTDesignWorker> worker;
  std::optional<MTOpenDesign> design;
};

}  // namespace ModelCore
