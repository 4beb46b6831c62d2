#pragma once

#include <atomic>
#include <filesystem>

namespace ModelCore {

// A copy of the open design's files for the sync engine; the copy goes when the snapshot is released.
class IMTProjectSnapshot {
public:
  virtual ~IMTProjectSnapshot() = default;
  virtual std::filesystem::path Folder() const = 0;
};

// Lets the sync engine withdraw a snapshot request. Safe from any thread.
class IMTCancellationToken {
public:
  virtual ~IMTCancellationToken() = default;
  virtual bool IsCancelled() const = 0;
};

class MTCancellationToken : public IMTCancellationToken {
public:
  bool IsCancelled() const override { return _cancelled; }
  void Cancel() { _cancelled = true; }

private:
  std::atomic<bool> _cancelled{false};
};

}  // namespace ModelCore
