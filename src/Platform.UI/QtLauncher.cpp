/*
 * Hands addresses to the desktop to open, and reads and writes the clipboard's text as UTF-8
 * strings.
 */
#include "Platform.UI/QtLauncher.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace Korvane::Platform::UI {

Task<bool> QtLauncher::LaunchUriAsync(const std::string& uri) {
  QUrl url(QString::fromStdString(uri), QUrl::StrictMode);
  // Text without a scheme, such as a bare file name, is refused before it reaches the desktop.
  if (!url.isValid() || url.scheme().isEmpty()) co_return false;
  co_return QDesktopServices::openUrl(url);
}

void Clipboard::SetText(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

std::string Clipboard::GetText() { return QGuiApplication::clipboard()->text().toStdString(); }

}  // namespace Korvane::Platform::UI
