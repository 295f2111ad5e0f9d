/*
 * Lets one process per folder be the running instance and hands the arguments of later starts to
 * it. A lock file decides who that is, and a Unix socket beside it carries the requests. claim()
 * either wins the lock and listens, or sends its arguments as JSON and waits for one short answer.
 * In the winner, Qt's event loop drives the rest: accept() registers a connection under an id,
 * read() collects bytes until the sender stops writing, answers, closes, and passes the arguments
 * to the stored handler. stopListening() takes it all down, giving up the lock last.
 */
#include "app/platform/LocalSocketInstance.h"

#include "core/base/Descriptor.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace quellin {

namespace {

using Clock = std::chrono::steady_clock;

// How often a later start looks again for an instance that is starting or ending.
constexpr auto retryPause = std::chrono::milliseconds(100);
// The longest pause in accepting after running out of descriptors.
constexpr auto longestAcceptPause = std::chrono::milliseconds(2000);
// The pause after a first shortage. It doubles while the shortage lasts: 50, 100, 200, 400, 800,
// 1600, then 2000 ms; a successful accept starts the series over.
constexpr auto firstAcceptPause = std::chrono::milliseconds(50);

constexpr const char* acknowledged = "ok";
// read() spells this prefix out in its own replies. If the two drifted apart, deliver() would take
// a refusal for a missing listener and claim() would keep trying until its deadline.
constexpr std::string_view refusedPrefix = "refused: ";
// Reading stops once an answer is longer than this, so with chunks of 512 bytes at most 4608 are
// held.
constexpr std::size_t answerLimit = 4096;

// The socket's address; nothing when the path does not fit one.
std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is >= because the terminating zero needs a place too: with Linux's 108 bytes,
    // the longest path that fits has 107.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// JSON keeps the borders between arguments, so spaces and empty arguments survive: "a b" and ""
// travel as ["a b",""].
QByteArray encoded(const std::vector<std::string>& arguments) {
    QJsonArray array;
    for (const auto& argument : arguments) {
        array.append(QString::fromStdString(argument));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The arguments of a request: a JSON array of texts and nothing else.
std::optional<std::vector<std::string>> decoded(const QByteArray& bytes) {
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    for (const auto& value : document.array()) {
        // One value of another kind spoils the whole request: ["open",3] gives nothing, not just
        // "open". An empty array is a valid request without arguments.
        if (!value.isString()) {
            return std::nullopt;
        }
        arguments.push_back(value.toString().toStdString());
    }
    return arguments;
}

// Rounds up, so 0.4 ms left becomes 1 and poll() does not spin on zero waits. The lower bound
// matters because poll() takes a negative time as "wait forever". Waits above a minute are cut to
// 60,000 ms, and readyBefore() goes round again for the rest.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60'000));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool readyBefore(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, millisecondsUntil(deadline));
        // Errors and hang-ups count as ready too; the caller's next send or recv reports them.
        // Even with the deadline past, poll() looks once without waiting.
        if (ready > 0) {
            return true;
        }
        if ((ready == 0 && Clock::now() >= deadline) || (ready < 0 && errno != EINTR)) {
            return false;
        }
    }
}

enum class Delivery {
    acknowledged, ///< the instance took the request
    refused,      ///< the instance refused it, saying why
    noListener,   ///< nobody listens, or the instance hung up without a word: it is ending
    noAnswer,     ///< the request went out, but no answer came before the deadline
};

// `reason` is filled only for a refusal.
struct Delivered {
    Delivery outcome;
    std::string reason;
};

// Sends `message` to the instance at `path` and waits for its answer until `deadline`.
Delivered deliver(const std::string& path, const QByteArray& message, Clock::time_point deadline) {
    const auto address = addressOf(path);
    if (!address) {
        return {Delivery::noListener, {}};
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The socket does not block, so a full queue at the listener fails at once as well. It counts
    // as no listener, which makes claim() try again after a pause.
    if (socket.get() < 0 || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address),
                                      sizeof *address) != 0) {
        return {Delivery::noListener, {}};
    }
    qsizetype sent = 0;
    while (sent < message.size()) {
        // Without MSG_NOSIGNAL, an instance that hangs up in the middle of a request would end
        // this process with SIGPIPE; with it, send() fails and the outcome is noListener.
        const auto wrote = ::send(socket.get(), message.constData() + sent,
                                  static_cast<std::size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += wrote;
        } else if (wrote < 0 && errno == EAGAIN) {
            if (!readyBefore(socket.get(), POLLOUT, deadline)) {
                return {Delivery::noAnswer, {}};
            }
        } else if (wrote < 0 && errno == EINTR) {
            continue;
        } else {
            return {Delivery::noListener, {}};
        }
    }
    // The end of the request is the end of what this side writes.
    ::shutdown(socket.get(), SHUT_WR);
    std::string answer;
    char chunk[512];
    for (;;) {
        const auto got = ::recv(socket.get(), chunk, sizeof chunk, 0);
        if (got > 0) {
            answer.append(chunk, static_cast<std::size_t>(got));
            if (answer.size() > answerLimit) {
                break;
            }
        } else if (got == 0) {
            // The instance closes the connection after its answer, so the end of the stream marks
            // the answer as complete.
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN) {
            if (!readyBefore(socket.get(), POLLIN, deadline)) {
                return {Delivery::noAnswer, {}};
            }
        } else {
            break;
        }
    }
    // "ok" must match exactly, and "refused: the request is too long" yields the reason "the
    // request is too long". Whatever else arrives, an empty answer included, falls through to
    // noListener.
    if (answer == acknowledged) {
        return {Delivery::acknowledged, {}};
    }
    if (answer.starts_with(refusedPrefix)) {
        return {Delivery::refused, answer.substr(refusedPrefix.size())};
    }
    return {Delivery::noListener, {}};
}

// Reads errno, so it has to be called before any other call can change it.
std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

// Has no destructor that cleans up: the descriptor stays open, and the notifier and timer live on
// as children of the instance, unless close() ends the connection.
struct LocalSocketInstance::Connection {
    int fd;
    QSocketNotifier* notifier;
    QTimer* timeLimit;
    QByteArray message;
};

LocalSocketInstance::LocalSocketInstance(std::string folder, std::chrono::milliseconds claimTime)
    : m_socketPath(folder + "/instance"), m_lockPath(folder + "/instance.lock"),
      m_claimTime(claimTime) {}

LocalSocketInstance::~LocalSocketInstance() {
    stopListening();
}

LocalSocketInstance::Claim LocalSocketInstance::claim(const std::vector<std::string>& arguments,
                                                      Received received) {
    // The lock belongs to the open file, so a program started from here that inherited the
    // descriptor would keep it held after this process ends; O_CLOEXEC prevents that. O_NOFOLLOW
    // makes a symbolic link at this path an error. The file is left in place on exit: if it were
    // removed, two processes could each lock a different file of the same name.
    Descriptor lock(
        ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        return {Role::failed, failure("could not open", m_lockPath)};
    }
    struct stat info {};
    if (::fstat(lock.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {Role::failed, m_lockPath + " is not a regular file"};
    }
    const auto message = encoded(arguments);
    const auto deadline = Clock::now() + m_claimTime;
    for (;;) {
        // Only a live process holds the lock: whoever gets it is the instance, and whatever
        // is left at the socket's path is a dead instance's (or a stranger's) and goes.
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
            std::string why;
            if (!listen(why)) {
                return {Role::failed, why};
            }
            m_lock = lock.release();
            // Setting the handler after listen() loses no request, since read() runs only from the
            // event loop, which claim() does not enter.
            m_received = std::move(received);
            return {Role::first, {}};
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return {Role::failed, failure("could not lock", m_lockPath)};
        }
        // Checked only once another process holds the lock, so a first start may have arguments of
        // any length. A message of exactly the limit passes, here as in read().
        if (static_cast<std::size_t>(message.size()) > messageLimit) {
            return {Role::refused, "the arguments are too long to hand to the running copy (" +
                                       std::to_string(message.size()) + " bytes; at most " +
                                       std::to_string(messageLimit) + ")"};
        }
        const auto delivered = deliver(m_socketPath, message, deadline);
        switch (delivered.outcome) {
        case Delivery::acknowledged:
            return {Role::forwarded, {}};
        case Delivery::refused:
            return {Role::refused, "the running copy refused this start: " + delivered.reason};
        // Not tried again: the request may already be with the instance, and a second delivery
        // could make it act twice.
        case Delivery::noAnswer:
            return {Role::unanswered, "a running copy holds " + m_lockPath +
                                          " but did not answer at " + m_socketPath};
        case Delivery::noListener:
            break;
        }
        // Tested after the attempt, so even a claim time of zero tries the lock and one delivery.
        if (Clock::now() >= deadline) {
            return {Role::unanswered, "a running copy holds " + m_lockPath +
                                          " but nothing answers at " + m_socketPath};
        }
        // Blocks the calling thread. The next round begins with the lock again, so this start
        // becomes the instance if the old one has ended meanwhile.
        std::this_thread::sleep_for(retryPause);
    }
}

// Must be called with the lock held, because it removes whatever socket is at the path, even one
// in use.
bool LocalSocketInstance::listen(std::string& why) {
    const auto address = addressOf(m_socketPath);
    if (!address) {
        why = "the path " + m_socketPath + " is too long for a local socket";
        return false;
    }
    // bind() fails on a name that exists, so a leftover has to go first; finding none is fine.
    if (::unlink(m_socketPath.c_str()) != 0 && errno != ENOENT) {
        why = failure("could not remove", m_socketPath);
        return false;
    }
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0 ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        why = failure("could not listen at", m_socketPath);
        return false;
    }
    // The mode is set before listen() because connecting is refused until then, so nobody gets in
    // under the wider mode bind() may have left.
    struct stat info {};
    // Only this user may hand the instance anything.
    if (::chmod(m_socketPath.c_str(), 0600) != 0 || ::listen(socket.get(), SOMAXCONN) != 0 ||
        ::stat(m_socketPath.c_str(), &info) != 0) {
        // Put into words before the unlink, which could overwrite errno.
        why = failure("could not listen at", m_socketPath);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    // Device and inode identify this very socket file, so stopListening() can tell it from a later
    // one at the same path.
    m_socketDevice = info.st_dev;
    m_socketInode = info.st_ino;
    m_listening = socket.release();
    m_acceptor = new QSocketNotifier(m_listening, QSocketNotifier::Read, this);
    connect(m_acceptor, &QSocketNotifier::activated, this, &LocalSocketInstance::accept);
    m_acceptPause = new QTimer(this);
    m_acceptPause->setSingleShot(true);
    connect(m_acceptPause, &QTimer::timeout, this, [this] {
        // stopListening() deletes the notifier but leaves this timer, which may still fire
        // afterwards.
        if (m_acceptor) {
            m_acceptor->setEnabled(true);
        }
    });
    return true;
}

void LocalSocketInstance::stopListening() {
    // close() erases the entry it is given, which ends this loop. It may also switch the acceptor
    // back on, so the connections go before the acceptor does.
    while (!m_connections.empty()) {
        close(m_connections.begin()->first);
    }
    if (m_listening >= 0) {
        // The notifier goes before its descriptor is closed, as it must not watch a number the
        // system may hand out again.
        delete m_acceptor;
        m_acceptor = nullptr;
        ::close(m_listening);
        m_listening = -1;
        // Removed only while it is still the one made here.
        struct stat info {};
        if (::lstat(m_socketPath.c_str(), &info) == 0 && info.st_dev == m_socketDevice &&
            info.st_ino == m_socketInode) {
            ::unlink(m_socketPath.c_str());
        }
    }
    // Given up last: as long as it is held, no other start can become the instance and put its own
    // socket at the path while this one is cleaning up.
    if (m_lock >= 0) {
        ::close(m_lock); // closing lets go of the lock
        m_lock = -1;
    }
}

// A pause of zero starts no timer; accepting then resumes only when close() ends a connection.
void LocalSocketInstance::pauseAccepting(std::chrono::milliseconds pause) {
    m_acceptor->setEnabled(false);
    if (pause.count() > 0) {
        m_acceptPause->start(pause);
    }
}

void LocalSocketInstance::accept() {
    while (m_listening >= 0) {
        if (m_connections.size() >= connectionLimit) {
            // The rest wait in the queue until a connection ends.
            pauseAccepting(std::chrono::milliseconds(0));
            return;
        }
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The connection stays queued and the socket readable: without a pause this
                // would spin until a descriptor is free.
                m_nextPause = std::clamp(m_nextPause * 2, firstAcceptPause, longestAcceptPause);
                pauseAccepting(m_nextPause);
            }
            return; // EAGAIN: none left
        }
        m_nextPause = std::chrono::milliseconds(0);
        // Ids count up and are not reused, unlike descriptor numbers, so a late signal for a
        // closed connection finds nothing instead of hitting a newer one.
        const auto id = ++m_lastId;
        auto connection = std::make_unique<Connection>(Connection{
            fd, new QSocketNotifier(fd, QSocketNotifier::Read, this), new QTimer(this), {}});
        connect(connection->notifier, &QSocketNotifier::activated, this, [this, id] { read(id); });
        connection->timeLimit->setSingleShot(true);
        connect(connection->timeLimit, &QTimer::timeout, this, [this, id] { close(id); });
        // Covers the whole connection and is not restarted by read(), so a sender that trickles
        // bytes is cut off too, without an answer.
        connection->timeLimit->start(connectionTime);
        m_connections.emplace(id, std::move(connection));
    }
}

void LocalSocketInstance::read(std::uint64_t id) {
    const auto found = m_connections.find(id);
    if (found == m_connections.end()) {
        return;
    }
    Connection& connection = *found->second;
    char chunk[4096];
    for (;;) {
        const auto got = ::recv(connection.fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            connection.message.append(chunk, got);
            if (static_cast<std::size_t>(connection.message.size()) > messageLimit) {
                answer(connection, "refused: the request is too long");
                close(id);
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
        if (got < 0) {
            close(id);
            return;
        }
        // The sender has finished writing: the request is whole.
        const auto arguments = decoded(connection.message);
        answer(connection, arguments ? acknowledged : "refused: this is not a request");
        // Destroys the connection, so the reference above is dead from here on.
        close(id);
        // The handler runs last, with the sender already answered and released. "ok" therefore
        // means the request was taken, not that it has been carried out.
        if (arguments && m_received) {
            m_received(*arguments);
        }
        return;
    }
}

void LocalSocketInstance::answer(const Connection& connection, const char* reply) {
    // A few bytes into an empty socket; a sender that went away misses them.
    [[maybe_unused]] const auto sent =
        ::send(connection.fd, reply, std::strlen(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void LocalSocketInstance::close(std::uint64_t id) {
    const auto found = m_connections.find(id);
    if (found == m_connections.end()) {
        return;
    }
    // Moved out of the map so that the object outlives its entry until the end of this method.
    auto connection = std::move(found->second);
    m_connections.erase(found);
    // The notifier or the timer may be the one whose signal is running now.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    connection->timeLimit->stop();
    connection->timeLimit->deleteLater();
    ::close(connection->fd);
    // Resumes accepting after a stop at the connection limit. While the timer of a descriptor
    // shortage runs, the restart is left to it.
    if (m_acceptor && !m_acceptor->isEnabled() && !m_acceptPause->isActive()) {
        m_acceptor->setEnabled(true);
    }
}

} // namespace quellin
