#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace quellin {

/// Keeps the application to one instance per user session. The instance holds an exclusive
/// lock on `folder`/instance.lock for as long as it runs, which only a live process can
/// hold, and listens on the local socket `folder`/instance. A later start that finds the
/// lock taken hands its arguments over and waits until the instance says it took them; only
/// the holder of the lock ever removes or replaces the socket. Requests are capped in size,
/// connections in number and in time, and anything but a request is refused unread.
/// Plain Unix sockets watched by the event loop: the toolkit's network library would cost
/// every running instance more memory than all the rest of this.
class LocalSocketInstance : public QObject {
    Q_OBJECT

  public:
    enum class Role {
        first,      ///< this process is the instance; it now listens
        forwarded,  ///< the running instance took the arguments
        refused,    ///< the running instance (or this start) refused them: see the reason
        unanswered, ///< an instance holds the lock but did not answer in time
        failed,     ///< neither: the folder, the lock or the socket could not be used
    };
    /// How a claim ended; `reason` says why for every role but first and forwarded.
    struct Claim {
        Role role = Role::failed;
        std::string reason;
    };
    using Received = std::function<void(const std::vector<std::string>&)>;

    /// The largest request taken: a launch's few words and an address.
    static constexpr std::size_t messageLimit = 64 * 1024;
    /// Connections served at once; more wait in the socket's queue.
    static constexpr std::size_t connectionLimit = 8;
    /// How long one connection may take to deliver its request.
    static constexpr std::chrono::milliseconds connectionTime{5000};
    /// How long a later start keeps trying to reach an instance that holds the lock (one
    /// that is starting, ending, or busy on a loaded machine).
    static constexpr std::chrono::milliseconds defaultClaimTime{20000};

    explicit LocalSocketInstance(std::string folder,
                                 std::chrono::milliseconds claimTime = defaultClaimTime);
    /// Stops listening as `stopListening` does.
    ~LocalSocketInstance() override;
    LocalSocketInstance(const LocalSocketInstance&) = delete;
    LocalSocketInstance& operator=(const LocalSocketInstance&) = delete;

    /// Hands `arguments` to the running instance, or becomes the instance; `received` then
    /// gets the arguments of every later start, on the main thread, once each was
    /// acknowledged. A socket left by an instance that died is replaced.
    Claim claim(const std::vector<std::string>& arguments, Received received);
    /// Stops accepting and drops the connections being served, removes the socket and lets
    /// go of the lock, so the next start becomes the instance. For the end of the event loop.
    void stopListening();

  private:
    struct Connection;

    bool listen(std::string& why);
    void accept();
    void pauseAccepting(std::chrono::milliseconds pause);
    void read(std::uint64_t id);
    void answer(const Connection& connection, const char* reply);
    void close(std::uint64_t id);

    std::string m_socketPath;
    std::string m_lockPath;
    std::chrono::milliseconds m_claimTime;
    int m_lock = -1;
    int m_listening = -1;
    /// The socket this instance made, so it never removes another's.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    QSocketNotifier* m_acceptor = nullptr;
    /// Accepting waits after running out of descriptors, longer each time in a row.
    QTimer* m_acceptPause = nullptr;
    std::chrono::milliseconds m_nextPause{0};
    std::map<std::uint64_t, std::unique_ptr<Connection>> m_connections;
    std::uint64_t m_lastId = 0;
    Received m_received;
};

} // namespace quellin
