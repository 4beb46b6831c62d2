#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "Platform/AppModel/NetworkInformation.h"

namespace Korvane::Platform::UI {

// The system's network status through QNetworkInformation. Where no backend loads (machines
// without NetworkManager, such as CI), reachability comes from the routes: reachable when an
// interface other than loopback is up and carries a default route; that state is polled.
class QtNetworkInformation : public QObject, public AppModel::INetworkInformation {
  Q_OBJECT
public:
  explicit QtNetworkInformation(QObject* parent = nullptr);

  std::optional<AppModel::ConnectionProfile> GetInternetConnectionProfile() const override;
  bool HasBackend() const { return _hasBackend; }

  // Whether /proc/net/route text lists a usable default route: destination 0, the route up, on
  // an interface other than "lo" for which `isInterfaceUp` answers true.
  static bool HasDefaultRoute(const std::string& routeTable, const std::function<bool(const std::string&)>& isInterfaceUp);

private:
  static bool RoutesReachable();

  bool _hasBackend = false;
  bool _lastRouteState = false;
  QTimer _poll;
};

}  // namespace Korvane::Platform::UI
