#include "app/platform/LocalSocketInstance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quellin {

namespace {

constexpr int waitMilliseconds = 2000;
// Arguments are a launch's few words and a URL; anything longer is not ours.
constexpr qint64 messageLimit = 64 * 1024;

// An exclusive lock on a file, released when it goes out of scope.
class FileLock {
  public:
    explicit FileLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

  private:
    int m_fd;
};

QByteArray encoded(const std::vector<std::string>& arguments) {
    QJsonArray array;
    for (const auto& argument : arguments) {
        array.append(QString::fromStdString(argument));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::vector<std::string> decoded(const QByteArray& bytes) {
    std::vector<std::string> arguments;
    for (const auto& value : QJsonDocument::fromJson(bytes).array()) {
        if (value.isString()) {
            arguments.push_back(value.toString().toStdString());
        }
    }
    return arguments;
}

} // namespace

LocalSocketInstance::LocalSocketInstance(std::string folder)
    : m_socketPath(folder + "/instance"), m_lockPath(folder + "/instance.lock") {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &LocalSocketInstance::accept);
}

LocalSocketInstance::Role LocalSocketInstance::claim(const std::vector<std::string>& arguments,
                                                     Received received) {
    // Two starts at the same moment must not both find nobody and both listen.
    const FileLock lock(m_lockPath);
    if (!lock.held()) {
        return Role::failed;
    }
    if (forward(arguments)) {
        return Role::forwarded;
    }
    const auto path = QString::fromStdString(m_socketPath);
    QLocalServer::removeServer(path);
    if (!m_server.listen(path)) {
        return Role::failed;
    }
    m_received = std::move(received);
    return Role::first;
}

bool LocalSocketInstance::forward(const std::vector<std::string>& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_socketPath));
    if (!socket.waitForConnected(waitMilliseconds)) {
        return false;
    }
    socket.write(encoded(arguments));
    if (!socket.waitForBytesWritten(waitMilliseconds)) {
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(waitMilliseconds);
    }
    return true;
}

void LocalSocketInstance::accept() {
    while (auto* socket = m_server.nextPendingConnection()) {
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > messageLimit) {
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() <= messageLimit && m_received) {
                m_received(decoded(*buffer));
            }
            delete buffer;
            socket->deleteLater();
        });
    }
}

} // namespace quellin
