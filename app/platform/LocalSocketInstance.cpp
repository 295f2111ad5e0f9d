#include "app/platform/LocalSocketInstance.h"

#include "core/base/Descriptor.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace quellin {

namespace {

constexpr int waitMilliseconds = 2000;
// Arguments are a launch's few words and a URL; anything longer is not ours.
constexpr qsizetype messageLimit = 64 * 1024;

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

// The socket's address; nothing when the path does not fit one.
std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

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

// Writes all of `bytes`, waiting at most `waitMilliseconds` for room each time.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const auto sent = ::send(fd, bytes.constData() + written,
                                 static_cast<std::size_t>(bytes.size() - written), MSG_NOSIGNAL);
        if (sent > 0) {
            written += sent;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            pollfd room{fd, POLLOUT, 0};
            if (::poll(&room, 1, waitMilliseconds) <= 0) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

struct LocalSocketInstance::Connection {
    QSocketNotifier* notifier;
    QByteArray message;
};

LocalSocketInstance::LocalSocketInstance(std::string folder)
    : m_socketPath(folder + "/instance"), m_lockPath(folder + "/instance.lock") {}

LocalSocketInstance::~LocalSocketInstance() {
    while (!m_connections.empty()) {
        close(m_connections.begin()->first);
    }
    if (m_listening >= 0) {
        ::close(m_listening);
        ::unlink(m_socketPath.c_str());
    }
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
    if (!listen()) {
        return Role::failed;
    }
    m_received = std::move(received);
    return Role::first;
}

bool LocalSocketInstance::forward(const std::vector<std::string>& arguments) const {
    const auto address = addressOf(m_socketPath);
    if (!address) {
        return false;
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address),
                                      sizeof *address) != 0) {
        return false;
    }
    // Closing after the message is how the instance knows it is whole.
    return writeAll(socket.get(), encoded(arguments));
}

bool LocalSocketInstance::listen() {
    const auto address = addressOf(m_socketPath);
    if (!address) {
        return false;
    }
    // Nobody answered, so whatever is there was left by an instance that ended.
    ::unlink(m_socketPath.c_str());
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        return false;
    }
    // Only this user may hand the instance anything.
    if (::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(socket.get(), SOMAXCONN) != 0) {
        ::unlink(m_socketPath.c_str());
        return false;
    }
    m_listening = socket.release();
    m_acceptor = new QSocketNotifier(m_listening, QSocketNotifier::Read, this);
    connect(m_acceptor, &QSocketNotifier::activated, this, &LocalSocketInstance::accept);
    return true;
}

void LocalSocketInstance::accept() {
    while (true) {
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // EAGAIN: none left; anything else: this connection is lost, not the instance
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        m_connections.emplace(fd, std::make_unique<Connection>(Connection{notifier, {}}));
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { read(fd); });
    }
}

void LocalSocketInstance::read(int fd) {
    const auto found = m_connections.find(fd);
    if (found == m_connections.end()) {
        return;
    }
    Connection& connection = *found->second;
    char chunk[4096];
    while (true) {
        const auto got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            connection.message.append(chunk, got);
            if (connection.message.size() > messageLimit) {
                close(fd);
                return;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return; // more to come
        }
        // The sender closed: the message is whole. An error drops it.
        const QByteArray message = got == 0 ? connection.message : QByteArray();
        close(fd);
        if (got == 0 && m_received) {
            m_received(decoded(message));
        }
        return;
    }
}

void LocalSocketInstance::close(int fd) {
    const auto found = m_connections.find(fd);
    if (found == m_connections.end()) {
        return;
    }
    // The notifier may be the one whose signal is running now.
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    ::close(fd);
    m_connections.erase(found);
}

} // namespace quellin
