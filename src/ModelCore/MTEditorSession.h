#pragma once
// What the editor controller and its import tools share: the worker and the open design. The
// design is touched only by jobs on the worker thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTDesignWorker.h"
#include "ModelCore/MTProjectVersion.h"

namespace ModelCore {

class MTHelperProcess;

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
  // Worker thread: runs `change` on the open document as one command, an undo step, and saves it.
  // A change that answers false or throws is aborted; a save that fails takes the step back (the
  // failed save left the file as it was). Either way the design is as it was. `beforeSave` runs
  // once the change is made, ahead of the save (a feed shows the change without waiting for it).
  bool ChangeAndSave(const std::function<bool(const Handle(TDocStd_Document)&)>& change,
                     const std::function<void()>& beforeSave = nullptr);
  // Worker thread: takes the last step back, or forward again, and saves the design so; false when
  // there is none, or the save failed (the step is then taken again the other way).
  bool Undo();
  bool Redo();
  // The steps kept to undo; older ones go.
  static constexpr int kUndoLimit = 100;
  // Worker thread.
  void CloseDesign();
  void OpenDesign(MTOpenDesign opened);

  // Worker thread: the open design changed, or another one is open, or none: its counts are taken
  // again and the feed has something new to see.
  void DesignChanged();
  // Worker thread: DesignChanged in its two halves, for a change whose feed goes ahead of the count.
  void MarkDesignChanged();
  void CountDesign();
  // Worker thread: the feed sees the design if it changed since the feed last saw it; its answer
  // goes to the UI thread.
  void FeedDesign();
  // Worker thread: told after each change, open and close whether there is a step to undo and
  // one to redo.
  void SetUndoRedoObserver(std::function<void(bool canUndo, bool canRedo)> observer);
  // Worker thread: the feed from now on (none: nothing more is fed); it sees the design at once.
  void SetFeed(MTDesignFeed feed);
  // Worker thread: a second feed beside the drawing one (the model tree's), fed with it.
  void SetItemsFeed(MTDesignFeed feed);
  // Any thread: the counts of the design as the last change left it.
  MTDesignComplexity Complexity() const;

  std::filesystem::path DocumentPath() const;

  const std::shared_ptr<MTDesignWorker> worker;
  // The helper programs that read outside input for the worker's jobs, each started ahead of its
  // next run once it has run.
  const std::shared_ptr<MTHelperProcess> helpers;
  std::optional<MTOpenDesign> design;
  // Worker thread: counts the design's changes, so a result computed ahead is used only for the
  // design it was computed from.
  std::uint64_t revision = 0;

private:
  bool Step(bool back);
  // Closes the open design and opens it again from its file.
  void ReadAgain();

  MTDesignFeed _feed;
  MTDesignFeed _itemsFeed;
  std::function<void(bool, bool)> _undoRedoObserver;
  bool _feedPending = false;
  bool _itemsFeedPending = false;
  MTDesignCounts _counts;  // worker thread
  mutable std::mutex _complexityMutex;
  MTDesignComplexity _complexity;
};

}  // namespace ModelCore
