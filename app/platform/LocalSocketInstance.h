#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace quellin {

/// Keeps the application to one instance per user. The first start listens on a local
/// socket in the user's private folder; a later start hands its arguments over and ends.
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

    /// Hands `arguments` to a running instance, or becomes the instance; `received` then
    /// gets the arguments of every later start, on the main thread. A socket left by an
    /// instance that died is replaced.
    Role claim(const std::vector<std::string>& arguments, Received received);

  private:
    bool forward(const std::vector<std::string>& arguments) const;
    void accept();

    std::string m_socketPath;
    std::string m_lockPath;
    QLocalServer m_server;
    Received m_received;
};

} // namespace quellin
