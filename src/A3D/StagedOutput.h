#pragma once
// An output file written in two steps: the writer fills a temporary file beside the target, and
// only a complete file replaces the target. A failed or interrupted write leaves the target, and
// whatever it held, as it was.

#include <optional>
#include <string>

namespace A3DStandIn {

class StagedOutput {
public:
  // Makes the temporary file for `target`. Nothing when the target's folder is missing or not
  // writable, or the target is a folder.
  static std::optional<StagedOutput> Begin(const std::string& target);

  StagedOutput(StagedOutput&& other) noexcept;
  StagedOutput& operator=(StagedOutput&&) = delete;
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // Removes the temporary file unless it was committed.
  ~StagedOutput();

  // Where the writer writes.
  const std::string& Path() const { return _temporary; }
  // Flushed: the file reaches the disk before it takes the target's name, so that not even a
  // system crash leaves a short file there. HandOff: a file its caller reads at once and never
  // keeps (the kernel's copy of an import); a crash of the system loses that caller's work too,
  // and the flush would only delay it. Either way a failed or killed writer leaves the target as
  // it was.
  enum class Durability { Flushed, HandOff };
  // Renames the written file over the target; false when that fails.
  bool Commit(Durability durability = Durability::Flushed);

private:
  StagedOutput(std::string target, std::string temporary, bool direct);

  std::string _target;
  std::string _temporary;
  // An existing device or pipe is written in place: renaming over it would replace the node.
  bool _direct = false;
  bool _done = false;
};

}  // namespace A3DStandIn
