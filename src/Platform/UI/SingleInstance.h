#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "Core/Event.h"

class QLocalServer;
class QLockFile;

namespace Korvane::Platform::UI {

// One running instance per user. The first process takes a lock and listens on a local socket
// in the user's runtime folder; a later launch hands its activation arguments (a URI or design
// files) to it and ends. Sign-in codes pass through the socket, so the folder and the socket are
// the user's alone, and a connecting peer must run as the same user.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kMaxMessageBytes = 64 * 1024;

  // `folder` defaults to "<XDG runtime folder>/korvane".
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is now the running instance (lock held, socket listening).
  bool TryBecomePrimary();
  // From a later launch: delivers `arguments` to the running instance, which confirms. False
  // when no instance answered within `timeoutMs`.
  bool SendToPrimary(const QStringList& arguments, int timeoutMs = 5000) const;

  // Gives up being the running instance: the socket is closed and removed, the lock released.
  void Release();

  QString Folder() const { return _folder; }
  QString SocketPath() const;

  // The arguments of each later launch, on the thread of this object.
  Event<std::vector<std::string>> ActivationReceived;

private:
  void OnNewConnection();

  QString _folder;
  std::unique_ptr<QLockFile> _lock;
  QLocalServer* _server = nullptr;
};

}  // namespace Korvane::Platform::UI
