#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "Platform/AppModel/NetworkInformation.h"

namespace Korvane::Platform::UI {

// The system's network status through QNetworkInformation once LoadBackend has loaded its
// backend (a plugin and a D-Bus connection, which start-up leaves until the first paint). Until
// then, and where no backend loads (machines without NetworkManager, such as CI), reachability
// comes from the routes: reachable when an interface other than loopback is up and carries a
// default route; that state is polled.
class QtNetworkInformation : public QObject, public AppModel::INetworkInformation {
  Q_OBJECT
public:
  explicit QtNetworkInformation(QObject* parent = nullptr);

  // Loads the system's backend, if there is one: from then on its answers and changes count, and
  // a change is raised at once, since its answer may differ from the routes'. True when loaded.
  bool LoadBackend();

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
