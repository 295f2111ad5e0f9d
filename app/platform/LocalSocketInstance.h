#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QByteArray;
class QSocketNotifier;

namespace quellin {

/// Keeps the application to one instance per user. The first start listens on a local
/// socket in the user's private folder; a later start hands its arguments over and ends.
/// Plain Unix sockets watched by the event loop: the toolkit's network library would cost
/// every running instance more memory than all the rest of this.
class LocalSocketInstance : public QObject {
    Q_OBJECT

  public:
    enum class Role {
        first,     ///< this process is the instance; it now listens
        forwarded, ///< a running instance took the arguments
        failed,    ///< neither: the folder or the socket could not be used
    };
    using Received = std::function<void(const std::vector<std::string>&)>;

    /// The socket is `folder`/instance, serialised by `folder`/instance.lock.
    explicit LocalSocketInstance(std::string folder);
    /// Stops listening and removes the socket.
    ~LocalSocketInstance() override;
    LocalSocketInstance(const LocalSocketInstance&) = delete;
    LocalSocketInstance& operator=(const LocalSocketInstance&) = delete;

    /// Hands `arguments` to a running instance, or becomes the instance; `received` then
    /// gets the arguments of every later start, on the main thread. A socket left by an
    /// instance that died is replaced.
    Role claim(const std::vector<std::string>& arguments, Received received);

  private:
    struct Connection;

    bool forward(const std::vector<std::string>& arguments) const;
    bool listen();
    void accept();
    void read(int fd);
    void close(int fd);

    std::string m_socketPath;
    std::string m_lockPath;
    int m_listening = -1;
    QSocketNotifier* m_acceptor = nullptr;
    std::map<int, std::unique_ptr<Connection>> m_connections;
    Received m_received;
};

} // namespace quellin
