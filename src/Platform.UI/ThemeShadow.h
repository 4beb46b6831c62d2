#pragma once

class QGraphicsEffect;
class QObject;

namespace Korvane::Platform::UI {

// The one drop shadow of controls that float over a page: soft, below and slightly darker in the
// dark theme. A new effect on every call (a widget owns the effect it is given).
class ThemeShadow {
public:
  static QGraphicsEffect* Create(QObject* parent = nullptr);
};

}  // namespace Korvane::Platform::UI
