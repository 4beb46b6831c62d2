#include "Platform.UI/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace Korvane::Platform::UI {

namespace {

// The exchange: the launching side sends the payload's length (4 bytes, big-endian) and waits
// for kContinue or kRefuse; then the payload, each argument followed by a NUL byte (arguments of
// a command line hold none), and waits for kAcknowledge.
constexpr char kContinue = 'C';
constexpr char kRefuse = 'R';
constexpr char kAcknowledge = '1';
constexpr int kHeaderBytes = 4;

bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return credentials.uid == ::geteuid();
}

QByteArray Path(const QString& path) { return QFile::encodeName(path); }

// A folder of ours that only we can enter. An existing folder must be a real folder (no link)
// owned by us; its mode is put right only where `repairMode` allows it.
bool MakePrivateFolder(const QString& folder, bool repairMode) {
  const QByteArray path = Path(folder);
  if (::mkdir(path.constData(), 0700) == 0) return ::chmod(path.constData(), 0700) == 0;
  if (errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & 0777) == 0700) return true;
  return repairMode && ::chmod(path.constData(), 0700) == 0;
}

QString DefaultFolder() {
  // Qt makes sure the runtime folder is a folder of ours with mode 0700.
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) {
    // The temporary folder is shared: another user may have made this name first.
    runtime = QDir::tempPath() + "/korvane-" + QString::number(::geteuid());
    if (!MakePrivateFolder(runtime, /*repairMode=*/false)) {
      std::fprintf(stderr, "korvane: %s is not a private folder of this user; this instance runs on its own\n",
                   Path(runtime).constData());
      return {};
    }
  }
  return SingleInstance::FolderIn(runtime);
}

// Whatever sits where only our own lock or socket belongs (a folder, a link, a file left behind).
void RemoveAnything(const QString& path) {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Path(path).toStdString()), ignored);
}

QByteArray Header(quint32 length) {
  QByteArray header(kHeaderBytes, '\0');
  for (int i = 0; i < kHeaderBytes; ++i) header[i] = static_cast<char>((length >> (8 * (kHeaderBytes - 1 - i))) & 0xff);
  return header;
}

quint32 ReadHeader(const QByteArray& bytes) {
  quint32 length = 0;
  for (int i = 0; i < kHeaderBytes; ++i) length = (length << 8) | static_cast<quint8>(bytes[i]);
  return length;
}

// Reads one byte of answer, waiting at most until `deadline`.
char ReadAnswer(QLocalSocket& socket, const QDeadlineTimer& deadline) {
  if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return 0;
  char answer = 0;
  return socket.getChar(&answer) ? answer : 0;
}

bool WriteAll(QLocalSocket& socket, const QByteArray& bytes, int timeoutMs) {
  if (socket.write(bytes) != bytes.size()) return false;
  // Each wait returns after some bytes; a large hand-over takes several.
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
  return true;
}

}  // namespace

qint64 SingleInstance::MaxMessageBytes() {
  constexpr qint64 kLinuxDefault = 2 * 1024 * 1024;
  const long limit = ::sysconf(_SC_ARG_MAX);
  const qint64 bytes = limit > 0 ? static_cast<qint64>(limit) : kLinuxDefault;
  return std::min<qint64>(bytes, std::numeric_limits<quint32>::max());
}

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), _folder(std::move(folder)) {
  if (_folder.isEmpty()) _folder = DefaultFolder();
}

SingleInstance::~SingleInstance() { Release(); }

QString SingleInstance::FolderIn(const QString& runtime, const QString& home) {
  // A launch for another local folder of the same user runs on its own rather than handing its
  // arguments to an instance that keeps other designs.
  QString name = "korvane";
  if (!home.isEmpty()) {
    const QByteArray absolute = QFile::encodeName(QDir(home).absolutePath());
    name += "-" + QString::fromLatin1(QCryptographicHash::hash(absolute, QCryptographicHash::Sha256).toHex().left(16));
  }
  return runtime + "/" + name;
}

QString SingleInstance::SocketPath() const { return _folder.isEmpty() ? QString() : _folder + "/instance.sock"; }

void SingleInstance::Release() {
  if (_server) {
    _server->close();
    delete _server;
    _server = nullptr;
  }
  if (_lockFd >= 0) {
    // The file stays: removing it could let two processes lock two different files.
    ::close(_lockFd);
    _lockFd = -1;
  }
}

bool SingleInstance::TakeLock() {
  const QString lockPath = _folder + "/instance.lock";
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(Path(lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
      ::close(fd);
      fd = -1;
      errno = EISDIR;
    }
    if (fd < 0) {
      if (errno == EISDIR || errno == ELOOP || errno == ENXIO) {
        RemoveAnything(lockPath);  // not a lock file of ours
        continue;
      }
      return false;
    }
    // The kernel drops the lock with its process, so what the file says (it may be empty or
    // garbled after a crash) decides nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    // The process id is only for people looking: the lock is held whatever this write does.
    const QByteArray owner = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, owner.constData(), static_cast<size_t>(owner.size()), 0);
    _lockFd = fd;
    return true;
  }
  return false;
}

bool SingleInstance::TryBecomePrimary() {
  if (_server) return true;
  if (_folder.isEmpty()) return true;  // no private folder: run on our own
  QDir().mkpath(QFileInfo(_folder).absolutePath());
  if (!MakePrivateFolder(_folder, /*repairMode=*/true)) {
    std::fprintf(stderr, "korvane: %s is not a private folder of this user; this instance runs on its own\n",
                 Path(_folder).constData());
    _folder.clear();
    return true;
  }
  if (!TakeLock()) return false;

  // Holding the lock, whatever is at the socket path (left by a crashed instance) is ours to remove.
  RemoveAnything(SocketPath());
  _server = new QLocalServer(this);
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(SocketPath())) {
    std::fprintf(stderr, "korvane: cannot listen on %s: %s; this instance runs on its own\n",
                 Path(SocketPath()).constData(), _server->errorString().toLocal8Bit().constData());
    delete _server;
    _server = nullptr;
    return true;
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
    struct Exchange {
      QByteArray buffer;
      qint64 length = -1;  // known once the header is in
    };
    auto exchange = std::make_shared<Exchange>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, exchange] {
      exchange->buffer.append(socket->readAll());
      if (exchange->length < 0) {
        if (exchange->buffer.size() < kHeaderBytes) return;
        const qint64 length = ReadHeader(exchange->buffer);
        exchange->buffer.remove(0, kHeaderBytes);
        if (length > MaxMessageBytes()) {
          socket->write(&kRefuse, 1);
          socket->flush();
          socket->disconnectFromServer();
          return;
        }
        exchange->length = length;
        socket->write(&kContinue, 1);
        socket->flush();
      }
      if (exchange->buffer.size() < exchange->length) return;
      if (exchange->buffer.size() > exchange->length ||
          (exchange->length > 0 && exchange->buffer.back() != '\0')) {
        socket->abort();
        return;
      }
      std::vector<std::string> arguments;
      qsizetype start = 0;
      for (qsizetype end; (end = exchange->buffer.indexOf('\0', start)) >= 0; start = end + 1)
        arguments.emplace_back(exchange->buffer.constData() + start, static_cast<std::size_t>(end - start));
      exchange->buffer.clear();
      socket->write(&kAcknowledge, 1);
      socket->flush();
      socket->disconnectFromServer();
      ActivationReceived.Raise(arguments);
    });
  }
}

SingleInstance::HandOver SingleInstance::SendToPrimary(const std::vector<std::string>& arguments,
                                                       int timeoutMs) const {
  if (_folder.isEmpty()) return HandOver::NoAnswer;
  QByteArray payload;
  for (const auto& argument : arguments) {
    payload.append(argument.data(), static_cast<qsizetype>(argument.size()));
    payload.append('\0');
  }
  if (payload.size() > std::numeric_limits<quint32>::max()) return HandOver::Refused;

  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs)) return HandOver::NoAnswer;
  // Whoever listens learns the sign-in code: it must be this user's own instance.
  if (!PeerIsThisUser(socket)) return HandOver::NotOurInstance;
  if (!WriteAll(socket, Header(static_cast<quint32>(payload.size())), timeoutMs)) return HandOver::NoAnswer;
  switch (ReadAnswer(socket, QDeadlineTimer(timeoutMs))) {
    case kContinue:
      break;
    case kRefuse:
      return HandOver::Refused;
    default:
      return HandOver::NoAnswer;
  }
  if (!WriteAll(socket, payload, timeoutMs)) return HandOver::NoAnswer;
  return ReadAnswer(socket, QDeadlineTimer(timeoutMs)) == kAcknowledge ? HandOver::Delivered : HandOver::NoAnswer;
}

std::string SingleInstance::Describe(HandOver result) {
  switch (result) {
    case HandOver::Delivered:
      return "the running instance took over";
    case HandOver::NoAnswer:
      return "another instance is running but does not answer";
    case HandOver::NotOurInstance:
      return "the instance socket belongs to another user; nothing was sent to it";
    case HandOver::Refused:
      return "the running instance refused the arguments: they are longer than " +
             std::to_string(MaxMessageBytes()) + " bytes";
  }
  return {};
}

}  // namespace Korvane::Platform::UI
