// One instance per user session: a later start hands its arguments to the running one and
// is told it took them; whatever is planted in the folder, sent to the socket or poured into
// it, there is never a second instance, nothing that is not a request is acted on, and the
// instance neither spins nor fills up.

#include "app/platform/LocalSocketInstance.h"

#include "tests/support/ProcessTable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quellin;
using Role = LocalSocketInstance::Role;

namespace {

using Arguments = std::vector<std::string>;

// A later start's claim, made on a thread of its own while this thread's event loop serves
// the instance, as two processes would; its outcome once it came.
LocalSocketInstance::Claim claimAlongside(const QString& folder, const Arguments& arguments,
                                          std::chrono::milliseconds claimTime) {
    LocalSocketInstance later(folder.toStdString(), claimTime);
    auto claiming = std::async(std::launch::async,
                               [&] { return later.claim(arguments, [](const Arguments&) {}); });
    static_cast<void>(QTest::qWaitFor(
        [&] { return claiming.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        60000));
    return claiming.get();
}

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof address.sun_path - 1);
    return address;
}

// A connection to the socket at `address`; negative when none could be made. Only system
// calls, so a forked child may use it.
int connectTo(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the instance answers to `bytes` sent whole, read while this thread serves it.
QByteArray answerTo(const QString& path, const QByteArray& bytes) {
    const int fd = connectTo(addressOf(path));
    if (fd < 0) {
        return "no connection";
    }
    ::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    QByteArray answer;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            char chunk[256];
            const auto got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) {
                answer.append(chunk, got);
            }
            return got == 0 || (got < 0 && errno != EAGAIN);
        },
        20000));
    ::close(fd);
    return answer;
}

// A child process that, once told, opens `count` connections to the socket at `address`
// and holds them, saying nothing, until it is killed with this object.
struct Holder {
    Holder(const sockaddr_un& address, int count) {
        if (::pipe(m_go) != 0 || ::pipe(m_held) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            char go = 0;
            if (::read(m_go[0], &go, 1) == 1) {
                int held = 0;
                for (int i = 0; i < count; ++i) {
                    held += connectTo(address) >= 0 ? 1 : 0;
                }
                [[maybe_unused]] const auto told = ::write(m_held[1], &held, sizeof held);
            }
            ::pause();
            ::_exit(0);
        }
    }
    ~Holder() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (const int fd : {m_go[0], m_go[1], m_held[0], m_held[1]}) {
            ::close(fd);
        }
    }
    /// Tells it to connect; how many connections it holds.
    int connect() const {
        int held = 0;
        if (::write(m_go[1], "x", 1) != 1 || ::read(m_held[0], &held, sizeof held) != sizeof held) {
            return 0;
        }
        return held;
    }

    pid_t pid = -1;

  private:
    int m_go[2] = {-1, -1};
    int m_held[2] = {-1, -1};
};

// CPU seconds this process has used.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class LocalSocketInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void aLaterStartIsAcknowledgedAndItsArgumentsArrive_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("the guide's address") << QStringList{"doravikcheck://guide"};
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("arguments at the limit") << QStringList{QString(60 * 1024, u'x')};
    }
    void aLaterStartIsAcknowledgedAndItsArgumentsArrive() {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        LocalSocketInstance first(folder.path().toStdString());
        std::vector<Arguments> received;
        QCOMPARE(first.claim({}, [&](const Arguments& given) { received.push_back(given); }).role,
                 Role::first);
        Arguments given;
        for (const auto& argument : arguments) {
            given.push_back(argument.toStdString());
        }
        const auto claim = claimAlongside(folder.path(), given, std::chrono::seconds(20));
        QCOMPARE(claim.role, Role::forwarded);
        QCOMPARE(received, std::vector<Arguments>{given});

        // Only this user may reach the instance; it ends taking its socket with it.
        struct stat status {};
        QCOMPARE(::stat(folder.filePath("instance").toUtf8().constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        first.stopListening();
        QVERIFY(!QFile::exists(folder.filePath("instance")));
        // And the next start becomes the instance.
        LocalSocketInstance next(folder.path().toStdString());
        QCOMPARE(next.claim({}, [](const Arguments&) {}).role, Role::first);
    }

    // What left two instances running, the first unreachable: each now leaves one.
    void thereIsNeverASecondInstance_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("reason");
        QTest::newRow("400 KB of arguments")
            << "long" << int(Role::refused)
            << "the arguments are too long to hand to the running copy";
        QTest::newRow("a regular file planted at the socket's path")
            << "file" << int(Role::unanswered) << "but nothing answers at";
        QTest::newRow("the socket removed")
            << "removed" << int(Role::unanswered) << "but nothing answers at";
        QTest::newRow("a socket nobody serves in its place")
            << "stale" << int(Role::unanswered) << "but nothing answers at";
    }
    void thereIsNeverASecondInstance() {
        QFETCH(QString, fault);
        QFETCH(int, role);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const auto socketPath = folder.filePath("instance");
        LocalSocketInstance first(folder.path().toStdString());
        std::vector<Arguments> received;
        QCOMPARE(first.claim({}, [&](const Arguments& given) { received.push_back(given); }).role,
                 Role::first);
        Arguments arguments{"doravikcheck://guide"};
        if (fault == "long") {
            arguments.assign(4, std::string(100 * 1024, 'x'));
        } else {
            QVERIFY(QFile::remove(socketPath));
        }
        if (fault == "file") {
            QFile planted(socketPath);
            QVERIFY(planted.open(QIODevice::WriteOnly));
            planted.write("planted");
        }
        if (fault == "stale") {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socketPath.toUtf8().constData(),
                         sizeof address.sun_path - 1);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        }
        const auto claim = claimAlongside(folder.path(), arguments, std::chrono::seconds(2));
        QCOMPARE(int(claim.role), role);
        QVERIFY2(QString::fromStdString(claim.reason).contains(reason), claim.reason.c_str());
        QVERIFY(received.empty());
        // What was planted stays: only the instance's own start clears the way.
        if (fault == "file") {
            QFile planted(socketPath);
            QVERIFY(planted.open(QIODevice::ReadOnly));
            QCOMPARE(planted.readAll(), QByteArray("planted"));
        }
    }

    void aSocketLeftByAnInstanceThatDiedDoesNotBlockANewOne() {
        QTemporaryDir folder;
        // A bound socket nobody listens on, and a lock file nobody holds: what a killed
        // instance leaves behind.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, folder.filePath("instance").toUtf8().constData(),
                     sizeof address.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QFile lock(folder.filePath("instance.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();

        LocalSocketInstance fresh(folder.path().toStdString());
        QCOMPARE(fresh.claim({}, [](const Arguments&) {}).role, Role::first);
        QCOMPARE(claimAlongside(folder.path(), {}, std::chrono::seconds(20)).role, Role::forwarded);
    }

    void whatIsNoRequestIsRefusedAndNeverOpensAnything_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("binary garbage")
            << QByteArray("\0\xffgarbage", 9) << QByteArray("refused: this is not a request");
        QTest::newRow("nothing at all") << QByteArray()
                                        << QByteArray("refused: this is not a "
                                                      "request");
        QTest::newRow("JSON that is no list")
            << QByteArray("{\"open\":\"guide\"}") << QByteArray("refused: this is not a request");
        QTest::newRow("a list holding a number") << QByteArray("[\"doravikcheck://guide\",1]")
                                                 << QByteArray("refused: this is not a request");
        QTest::newRow("more than a request may hold")
            << QByteArray("[\"" + QByteArray(100 * 1024, 'x') + "\"]")
            << QByteArray("refused: the request is too long");
    }
    void whatIsNoRequestIsRefusedAndNeverOpensAnything() {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        QTemporaryDir folder;
        LocalSocketInstance first(folder.path().toStdString());
        std::vector<Arguments> received;
        QCOMPARE(first.claim({}, [&](const Arguments& given) { received.push_back(given); }).role,
                 Role::first);
        QCOMPARE(answerTo(folder.filePath("instance"), sent), answer);
        QVERIFY(received.empty());
        // The instance goes on.
        QCOMPARE(
            claimAlongside(folder.path(), {"doravikcheck://guide"}, std::chrono::seconds(20)).role,
            Role::forwarded);
        QCOMPARE(received, std::vector<Arguments>{{"doravikcheck://guide"}});
    }

    // Connections that say nothing, more of them than the instance serves at once, and a
    // process out of descriptors: the instance neither fills up nor spins, and once they
    // are gone (or timed out) a start is answered again.
    void idleConnectionsAndDescriptorExhaustionAreSurvived_data() {
        QTest::addColumn<bool>("fewDescriptors");
        QTest::newRow("more idle connections than are served at once") << false;
        QTest::newRow("no descriptor left for another connection") << true;
    }
    void idleConnectionsAndDescriptorExhaustionAreSurvived() {
        QFETCH(bool, fewDescriptors);
        QTemporaryDir folder;
        LocalSocketInstance first(folder.path().toStdString());
        QCOMPARE(first.claim({}, [](const Arguments&) {}).role, Role::first);
        // Another process holds 40 connections open and says nothing on them; it starts
        // once told, so that only this process has the tight limit.
        auto holder = std::make_unique<Holder>(addressOf(folder.filePath("instance")), 40);
        QVERIFY(holder->pid > 0);
        const auto descriptors = quellin::testing::openDescriptorCount();
        rlimit before{};
        ::getrlimit(RLIMIT_NOFILE, &before);
        if (fewDescriptors) {
            // Room for two connections beyond what this process holds now.
            rlimit tight = before;
            tight.rlim_cur = descriptors + 2;
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        }
        const int held = holder->connect();
        QVERIFY(held > int(LocalSocketInstance::connectionLimit));

        // Served at most the limit, and idle while the rest wait: a loop that spun would
        // take the whole second.
        const double cpuBefore = cpuSeconds();
        QTest::qWait(1000);
        const double used = cpuSeconds() - cpuBefore;
        if (fewDescriptors) {
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);
        }
        QVERIFY2(used < 0.5, "the instance spins");
        QVERIFY(quellin::testing::openDescriptorCount() <=
                descriptors + LocalSocketInstance::connectionLimit);

        // Once they are gone, a start is answered again.
        holder.reset();
        QCOMPARE(claimAlongside(folder.path(), {}, std::chrono::seconds(30)).role, Role::forwarded);
    }

    void aFolderThatCannotBeUsedFails() {
        LocalSocketInstance nowhere("/nonexistent/folder");
        const auto claim = nowhere.claim({}, [](const Arguments&) {});
        QCOMPARE(claim.role, Role::failed);
        QVERIFY2(QString::fromStdString(claim.reason).contains("/nonexistent/folder/instance.lock"),
                 claim.reason.c_str());
    }
};

QTEST_GUILESS_MAIN(LocalSocketInstanceTest)
#include "LocalSocketInstanceTest.moc"
