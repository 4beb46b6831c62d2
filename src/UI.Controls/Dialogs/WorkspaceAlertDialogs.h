#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::UI::Controls {

// The recurring alerts about designs, built unshown; the caller shows them in the mode it needs.
class WorkspaceAlertDialogs {
public:
  static std::shared_ptr<ConfirmDialog> CreateOlderThanSupportedWorkspaceDialogForExistingWorkspace();
  static std::shared_ptr<ConfirmDialog> CreateNewerThanSupportedWorkspaceDialogForExistingWorkspace();
  // Its texts follow the project mode in force (Stable or Beta).
  static std::shared_ptr<ConfirmDialog> CreateUnsupportedWorkspaceDialogForExistingWorkspace();
  static std::shared_ptr<ConfirmDialog> CreateOlderThanSupportedWorkspaceDialogForImportedWorkspace();
  static std::shared_ptr<ConfirmDialog> CreateNewerThanSupportedWorkspaceDialogForImportedWorkspace();
  static std::shared_ptr<ConfirmDialog> CreateUnsupportedWorkspaceDialogForImportedWorkspace();
  // Whether a file goes into a new design or into the open one.
  static std::shared_ptr<ConfirmDialog> CreateImportToDialog(const std::string& fileName,
                                                             std::function<void()> onNewDesign,
                                                             std::function<void()> onCurrentDesign);

  // A name of more than 255 code points becomes its first 127, "…" and its last 128.
  static std::string ShortenFileName(const std::string& fileName);
  // Hand the address to the system launcher without waiting for it.
  static void OpenUpdatePage();
  static void OpenLearnMoreArticle();
};

}  // namespace Korvane::UI::Controls
