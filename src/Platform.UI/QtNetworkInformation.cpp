/*
 * Reports whether the machine is online, from one of two sources. At first a timer polls the
 * kernel's routing table; once LoadBackend succeeds, the timer stops and Qt's network backend
 * supplies both answers and change signals. The _hasBackend flag selects the source in
 * GetInternetConnectionProfile. Either way, NetworkStatusChanged carries no details, so listeners
 * ask for the profile again.
 */
#include "Platform.UI/QtNetworkInformation.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

#include <fstream>
#include <sstream>

namespace Korvane::Platform::UI {

using AppModel::ConnectionProfile;
using AppModel::NetworkConnectivityLevel;

namespace {
constexpr int kRoutePollMs = 5000;
constexpr unsigned kRouteUp = 0x1;  // RTF_UP
}  // namespace

QtNetworkInformation::QtNetworkInformation(QObject* parent) : QObject(parent) {
  // Taken before polling starts, so the first tick raises an event only if the state has changed
  // since construction.
  _lastRouteState = RoutesReachable();
  _poll.setInterval(kRoutePollMs);
  connect(&_poll, &QTimer::timeout, this, [this] {
    bool reachable = RoutesReachable();
    if (reachable == _lastRouteState) return;
    _lastRouteState = reachable;
    NetworkStatusChanged.Raise();
  });
  _poll.start();
}

bool QtNetworkInformation::LoadBackend() {
  // A repeated call returns here; going on would connect the signals twice and raise every change
  // twice.
  if (_hasBackend) return true;
  if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability) ||
      !QNetworkInformation::instance())
    return false;
  _hasBackend = true;
  // From here the backend's signals announce changes, and polling on would add events from the
  // other source.
  _poll.stop();
  auto* info = QNetworkInformation::instance();
  auto changed = [this] { NetworkStatusChanged.Raise(); };
  connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
  connect(info, &QNetworkInformation::isBehindCaptivePortalChanged, this, changed);
  connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
  NetworkStatusChanged.Raise();
  return true;
}

std::optional<ConnectionProfile> QtNetworkInformation::GetInternetConnectionProfile() const {
  if (!_hasBackend) {
    if (!RoutesReachable()) return std::nullopt;
    // Routes tell neither the real reach nor the medium, so a usable default route counts as full
    // internet access and both medium flags stay false.
    return ConnectionProfile{NetworkConnectivityLevel::InternetAccess, false, false};
  }
  auto* info = QNetworkInformation::instance();
  ConnectionProfile profile;
  switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online:
      // Behind a captive portal the network answers but the way out is restricted until the user
      // signs in, hence the constrained level.
      profile.ConnectivityLevel = info->isBehindCaptivePortal() ? NetworkConnectivityLevel::ConstrainedInternetAccess
                                                                : NetworkConnectivityLevel::InternetAccess;
      break;
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local: profile.ConnectivityLevel = NetworkConnectivityLevel::LocalAccess; break;
    case QNetworkInformation::Reachability::Disconnected: return std::nullopt;
    // The backend is loaded but cannot tell, so the routes decide, as they do without a backend.
    // The medium below still comes from the backend.
    case QNetworkInformation::Reachability::Unknown:
      if (!RoutesReachable()) return std::nullopt;
      profile.ConnectivityLevel = NetworkConnectivityLevel::InternetAccess;
      break;
  }
  profile.IsWlanConnectionProfile = info->transportMedium() == QNetworkInformation::TransportMedium::WiFi;
  profile.IsWwanConnectionProfile = info->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
  return profile;
}

// Reads the table line by line and stops at the first usable default route. The interface check is
// passed in, so the parsing depends on nothing but the text.
bool QtNetworkInformation::HasDefaultRoute(const std::string& routeTable,
                                           const std::function<bool(const std::string&)>& isInterfaceUp) {
  std::istringstream lines(routeTable);
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    // Only the first four columns matter; a blank or shortened line fails to fill them and is
    // skipped.
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    if (iface == "lo" || destination != "00000000") continue;
    unsigned long flagBits = 0;
    try {
      // The flags are hexadecimal: 0003 has the lowest bit set and counts as up, 0002 does not.
      // Text that is no number makes stoul throw, which skips just this line.
      flagBits = std::stoul(flags, nullptr, 16);
    } catch (...) {
      continue;
    }
    if ((flagBits & kRouteUp) && isInterfaceUp(iface)) return true;
  }
  return false;
}

bool QtNetworkInformation::RoutesReachable() {
  std::ifstream file("/proc/net/route");
  // Where the file cannot be opened, as on systems without /proc, the answer is not reachable.
  if (!file) return false;
  std::stringstream text;
  text << file.rdbuf();
  return HasDefaultRoute(text.str(), [](const std::string& name) {
    auto iface = QNetworkInterface::interfaceFromName(QString::fromStdString(name));
    // Being up is not enough: IsRunning also asks for a working link, so an enabled interface with
    // its cable unplugged does not count.
    return iface.isValid() && iface.flags().testFlag(QNetworkInterface::IsUp) &&
           iface.flags().testFlag(QNetworkInterface::IsRunning) && !iface.flags().testFlag(QNetworkInterface::IsLoopBack);
  });
}

}  // namespace Korvane::Platform::UI
