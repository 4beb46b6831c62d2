#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "Core/Event.h"

class QLocalServer;

namespace Korvane::Platform::UI {

// One running instance per user. The first process takes a lock and listens on a local socket
// in the user's runtime folder; a later launch hands its activation arguments (a URI or design
// files) to it and ends. Sign-in codes pass through the socket, so the folder and the socket are
// the user's alone, and each side checks that the other runs as the same user.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  // What a hand-over to the running instance came to.
  enum class HandOver {
    Delivered,
    NoAnswer,        // nothing listens, or it did not confirm in time
    NotOurInstance,  // the socket belongs to another user: nothing was sent
    Refused,         // longer than the running instance accepts
  };

  // The longest hand-over: what a command line can carry (the kernel's argument limit).
  static qint64 MaxMessageBytes();

  // `folder` defaults to FolderIn(<XDG runtime folder>); without a usable runtime folder, to one in
  // a private folder of ours in the temporary folder.
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  // The instance's folder in `runtime`: "korvane", or for a KORVANE_HOME `home` "korvane-" and a
  // hash of its absolute path, so that each local folder has an instance of its own.
  static QString FolderIn(const QString& runtime, const QString& home = qEnvironmentVariable("KORVANE_HOME"));
  ~SingleInstance() override;

  // True when this process runs as the instance: it holds the lock and listens, or, when no
  // private folder can be had, it runs on its own (IsCoordinated() false). False when another
  // instance of this user runs.
  bool TryBecomePrimary();
  // True while this process holds the lock and listens.
  bool IsCoordinated() const { return _server != nullptr; }
  // Stops listening and lets go of the lock, so that a new process can take over at once.
  void Release();

  // From a later launch: delivers `arguments` (their bytes as they are) to the running instance,
  // which confirms. Gives up after `timeoutMs` without progress.
  HandOver SendToPrimary(const std::vector<std::string>& arguments, int timeoutMs = 5000) const;
  // A line for the user about a hand-over that was not delivered.
  static std::string Describe(HandOver result);

  // Empty when no private folder could be had.
  QString Folder() const { return _folder; }
  QString SocketPath() const;

  // The arguments of each later launch, on the thread of this object.
  Event<std::vector<std::string>> ActivationReceived;

private:
  bool TakeLock();
  void OnNewConnection();

  QString _folder;
  int _lockFd = -1;
  QLocalServer* _server = nullptr;
};

}  // namespace Korvane::Platform::UI
