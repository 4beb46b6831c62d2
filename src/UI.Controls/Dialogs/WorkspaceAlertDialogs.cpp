/*
 * Builds the alerts for designs that cannot be opened or imported, and the question of where an
 * import should go. Designs that are too old lead to a help article and designs that are too new
 * lead to the update page, through handlers that start a launch and return. Unsupported beta
 * designs get a single button without a handler. The import question passes its two choices to the
 * caller's callbacks and shows the file name in shortened form.
 */
#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"

#include <QString>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "AppLogic/Foundation/StoreHelper.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Texts.h"
#include "Platform/AppModel/Launcher.h"

namespace Korvane::UI::Controls {

namespace {

using Platform::UI::Tr;

// A null messageKey gives an empty message, for a dialog that sets its own message afterwards, as
// CreateImportToDialog does.
std::shared_ptr<ConfirmDialog> Make(const char* titleKey, const char* messageKey) {
  return Platform::UI::MakeDialog<ConfirmDialog>(Tr(titleKey), messageKey ? Tr(messageKey) : QString());
}

// The address is taken by value, so the coroutine holds its own copy while the launch is pending;
// a reference could outlive the caller's temporary. The result is dropped, so a launch that
// reports false goes unnoticed by the user.
FireAndForget Launch(std::string uri) {
  Task<bool> launched = Platform::AppModel::Launcher::LaunchUriAsync(uri);
  co_await launched;
}

}  // namespace

std::string WorkspaceAlertDialogs::ShortenFileName(const std::string& fileName) {
  QString name = QString::fromStdString(fileName);
  // Counted and cut in code points, not UTF-16 units, so a character outside the basic plane is
  // never split into half a surrogate pair.
  const auto codePoints = name.toUcs4();
  if (codePoints.size() <= 255) return fileName;
  // With 300 code points, the first 127 and the last 128 stay and the 45 between them give way to
  // the ellipsis. Keeping the tail preserves the file extension.
  QList<uint> shortened = codePoints.first(127);
  shortened.append(U'\u2026');
  shortened.append(codePoints.last(128));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(shortened.constData()), shortened.size()).toStdString();
}

void WorkspaceAlertDialogs::OpenUpdatePage() { Launch(Foundation::StoreHelper::GetUpdateURI()); }

void WorkspaceAlertDialogs::OpenLearnMoreArticle() {
  Launch(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kIncompatibleDesignArticle));
}

std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateOlderThanSupportedWorkspaceDialogForExistingWorkspace() {
  auto dialog = Make("Dashboard.Designs.IncompatibleDesignAlert.OlderThanSupported.title",
                     "Dashboard.Designs.IncompatibleDesignAlert.OlderThanSupported.message");
  dialog->AddAction(Tr("Dashboard.Designs.IncompatibleDesignAlert.OlderThanSupported.learnMore"), OpenLearnMoreArticle,
                    false);
  dialog->AddAction(Tr("General.ok"), nullptr, true);
  return dialog;
}

std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForExistingWorkspace() {
  auto dialog = Make("Dashboard.Designs.IncompatibleDesignAlert.NewerThanSupported.title",
                     "Dashboard.Designs.IncompatibleDesignAlert.NewerThanSupported.message");
  dialog->AddAction(Tr("General.update"), OpenUpdatePage, true);
  dialog->AddAction(Tr("General.cancel"), nullptr, false);
  return dialog;
}

std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForExistingWorkspace() {
  // Read when the dialog is built, so a dialog that already exists keeps its texts if the mode
  // changes later. Modes other than Stable get the second pair of texts.
  const bool stable = Workspace::WorkspaceKernelInterop::ProjectMode() == ModelCore::ProjectMode::Stable;
  auto dialog = stable ? Make("Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBetaInRelease.title",
                              "Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBetaInRelease.message")
                       : Make("Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBeta.title",
                              "Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBeta.message");
  dialog->AddAction(Tr("General.ok"), nullptr, true);
  return dialog;
}

std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateOlderThanSupportedWorkspaceDialogForImportedWorkspace() {
  auto dialog = Make("Import.Failure.OCC.title", "Import.Failure.OCC.description");
  dialog->AddAction(Tr("Import.Failure.OCC.learnMore"), OpenLearnMoreArticle, false);
  dialog->AddAction(Tr("General.ok"), nullptr, true);
  return dialog;
}

std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForImportedWorkspace() {
  auto dialog = Make("Import.Failure.Outdated.title", "ErrorMessages.fileVersionNewer");
  dialog->AddAction(Tr("General.update"), OpenUpdatePage, true);
  dialog->AddAction(Tr("General.cancel"), nullptr, false);
  return dialog;
}

// The one button is labelled as cancel and has no handler: neither an update nor an article is
// offered here.
std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForImportedWorkspace() {
  auto dialog = Make("Import.Failure.title", "ErrorMessages.betaFileNotSupported");
  dialog->AddAction(Tr("General.cancel"), nullptr, true);
  return dialog;
}

std::shared_ptr<ConfirmDialog> WorkspaceAlertDialogs::CreateImportToDialog(const std::string& fileName,
                                                                           std::function<void()> onNewDesign,
                                                                           std::function<void()> onCurrentDesign) {
  auto dialog = Make("Import.Location.title", nullptr);
  // Replaces the empty message from Make with two lines: the question, then the file name in a run
  // of its own.
  dialog->SetCustomizedMessage({TextInline::Run(Tr("Import.Location.description")), TextInline::LineBreak(),
                                TextInline::Run(QString::fromStdString(ShortenFileName(fileName)), true)});
  // Both callbacks are moved into the dialog and must stay valid for as long as it can call them.
  dialog->AddAction(Tr("Import.Location.new"), std::move(onNewDesign), false);
  dialog->AddAction(Tr("Import.Location.current"), std::move(onCurrentDesign), false);
  dialog->AddAction(Tr("General.cancel"), nullptr, false);
  return dialog;
}

}  // namespace Korvane::UI::Controls
