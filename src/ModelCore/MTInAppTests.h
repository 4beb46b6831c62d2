#pragma once

#ifdef KORVANE_INTERNAL_BUILD

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ModelCore {

using Completion = std::function<void()>;

// What the in-app test runner asks of the application; each operation calls its completion once done.
class IMTAppAccessDelegate {
public:
  virtual ~IMTAppAccessDelegate() = default;
  virtual void ResetToKnownState(Completion completion) = 0;
  virtual void ResetExportSettings(Completion completion) = 0;
  virtual void LoginAs(const std::string& accountType, Completion completion) = 0;
  virtual void SetHasSeen3MFIsBetterThanSTLDialog(Completion completion) = 0;
  virtual void OpenWorkspace(const std::string& path, Completion completion) = 0;
  virtual void TriggerExport(Completion completion) = 0;
};

// The in-app test runner. This build has no test scripts: it keeps what it was started with,
// so a harness can drive the delegate itself.
class MTInAppTests {
public:
  static void StartWithArgumentsAndDelegate(std::vector<std::string> arguments,
                                            std::shared_ptr<IMTAppAccessDelegate> delegate);

  static bool IsStarted();
  static std::vector<std::string> Arguments();
  static std::shared_ptr<IMTAppAccessDelegate> Delegate();
#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace ModelCore

#endif  // KORVANE_INTERNAL_BUILD
