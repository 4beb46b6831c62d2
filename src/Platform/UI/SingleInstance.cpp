/*
 * Keeps one primary instance per folder and hands it the arguments of later starts.
 * TryBecomePrimary takes a lock file and then listens on a local socket beside it. SendToPrimary
 * connects to that socket, writes one length-prefixed message and waits for a one-byte
 * acknowledgement. On the primary's side OnNewConnection turns away other users, gathers the
 * message and raises ActivationReceived with its arguments.
 */
#include "Platform/UI/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace Korvane::Platform::UI {

namespace {

constexpr char kAcknowledge = '1';

// Asks the kernel for the user at the other end of the socket; a failed query counts as another
// user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return credentials.uid == ::getuid();
}

// The message is a four-byte length, high byte first, followed by the serialised list. An empty
// list serialises to its four-byte count, so its message has eight bytes: 0 0 0 4, then four
// zeros.
QByteArray Encode(const QStringList& arguments) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out << arguments;
  QByteArray message;
  QDataStream framed(&message, QIODevice::WriteOnly);
  framed << static_cast<quint32>(payload.size());
  message.append(payload);
  return message;
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), _folder(std::move(folder)) {
  if (_folder.isEmpty()) {
    // Qt makes sure the runtime folder exists, belongs to the user and has mode 0700.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath() + "/korvane-" + QString::number(::getuid());
    _folder = runtime + "/korvane";
  }
}

SingleInstance::~SingleInstance() {
  if (_server) _server->close();
}

// The socket goes before the lock. The other way round, a new primary could take the lock and
// start listening, only to have its socket file removed here.
void SingleInstance::Release() {
  if (_server) {
    _server->close();
    QLocalServer::removeServer(SocketPath());
    delete _server;
    _server = nullptr;
  }
  if (_lock) {
    _lock->unlock();
    _lock.reset();
  }
}

QString SingleInstance::SocketPath() const { return _folder + "/instance.sock"; }

// False does not always mean that another instance runs: the folder may not be creatable or the
// socket may refuse to listen. The lock is given back in that last case.
bool SingleInstance::TryBecomePrimary() {
  if (_server) return true;
  if (!QDir().mkpath(_folder)) return false;
  ::chmod(QFile::encodeName(_folder).constData(), 0700);

  _lock = std::make_unique<QLockFile>(_folder + "/instance.lock");
  _lock->setStaleLockTime(0);  // stale only when its process is gone
  if (!_lock->tryLock(0)) {
    _lock.reset();
    return false;
  }
  // Holding the lock, a socket file left behind by a crashed instance is ours to remove.
  QLocalServer::removeServer(SocketPath());
  _server = new QLocalServer(this);
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(SocketPath())) {
    delete _server;
    _server = nullptr;
    _lock->unlock();
    _lock.reset();
    return false;
  }
  connect(_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
  return true;
}

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = _server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(*socket)) {
      socket->abort();
      continue;
    }
    // A message may arrive in pieces, so the bytes are kept from one readyRead to the next; the
    // buffer lives as long as the connected lambda.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      if (buffer->size() < 4) return;
      QDataStream header(*buffer);
      quint32 length = 0;
      header >> length;
      // Tested as soon as the length is known, so an oversized message is dropped instead of
      // gathered.
      if (length > kMaxMessageBytes || buffer->size() > kMaxMessageBytes + 4) {
        socket->abort();
        return;
      }
      // With a length of 8 and 10 bytes buffered, only 6 bytes of the list are here, so wait for
      // more.
      if (static_cast<quint32>(buffer->size() - 4) < length) return;
      QDataStream in(buffer->mid(4, static_cast<qsizetype>(length)));
      QStringList arguments;
      in >> arguments;
      if (in.status() != QDataStream::Ok) {
        socket->abort();
        return;
      }
      // Acknowledged before the listeners run, so that a slow one does not use up the sender's
      // timeout.
      socket->write(&kAcknowledge, 1);
      socket->flush();
      socket->disconnectFromServer();
      std::vector<std::string> values;
      for (const QString& argument : arguments) values.push_back(argument.toStdString());
      ActivationReceived.Raise(values);
    });
  }
}

// The timeout applies to each of the three waits, so 1000 ms can add up to about three seconds.
// False after the write does not prove that the primary missed the message: the acknowledgement
// may just be late.
bool SingleInstance::SendToPrimary(const QStringList& arguments, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(Encode(arguments));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.read(1) == QByteArray(1, kAcknowledge);
}

}  // namespace Korvane::Platform::UI
