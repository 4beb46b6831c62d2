/*
 * Opens web pages through the system launcher. The addresses from HelpCenter go to it as they are;
 * the support page's address comes from an awaited task and has to pass OpenableSupportAddress
 * first.
 */
#include "Korvane/Editor/HelpLinks.h"

#include <QUrl>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform/AppModel/Launcher.h"

namespace Korvane::Editor {

using Platform::AppModel::Launcher;

Task<void> HelpLinks::OpenManual() { co_await Launcher::LaunchUriAsync(Dialogs::HelpCenter::Host()); }

Task<void> HelpLinks::OpenKeyboardShortcuts() {
  co_await Launcher::LaunchUriAsync(Dialogs::HelpCenter::ArticleUri(kKeyboardShortcutsArticle));
}

Task<void> HelpLinks::OpenForum() { co_await Launcher::LaunchUriAsync(Dialogs::HelpCenter::ForumHost()); }

Task<void> HelpLinks::OpenSupportTicketPage(Task<std::optional<std::string>> address) {
  const std::optional<std::string> page = co_await address;
  if (!page) co_return;  // no support page configured, or not signed in
  if (auto openable = OpenableSupportAddress(*page)) {
    co_await Launcher::LaunchUriAsync(*openable);
    co_return;
  }
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb("Contact support: address refused, not absolute https");
}

std::optional<std::string> HelpLinks::OpenableSupportAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  // An address without a scheme is relative and fails here. QUrl lowercases the scheme as it
  // parses, so one written in capitals still compares equal to https.
  if (!url.isValid() || url.isRelative() || url.scheme() != QStringLiteral("https") || url.host().isEmpty())
    return std::nullopt;
  return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace Korvane::Editor
