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
  // Worker thread: runs `change` on the open document and saves it. When either fails, the open
  // design is read again from its document, which the failed save left as it was.
  bool ChangeAndSave(const std::function<bool(const Handle(TDocStd_Document)&)>& change);
  // Worker thread.
  void CloseDesign();

  std::filesystem::path DocumentPath() const;

  const std::shared_ptr<MTDesignWorker> worker;
  std::optional<MTOpenDesign> design;
};

}  // namespace ModelCore
