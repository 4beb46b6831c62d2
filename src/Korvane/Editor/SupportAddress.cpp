/*
 * Turns an address into its fully encoded form if it is strictly parsed, absolute https with a
 * host, and into nullopt otherwise.
 */
#include "Korvane/Editor/SupportAddress.h"

#include <QUrl>

namespace Korvane::Editor {

std::optional<std::string> OpenableSupportAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.scheme() != QStringLiteral("https") || url.host().isEmpty())
    return std::nullopt;
  return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace Korvane::Editor
