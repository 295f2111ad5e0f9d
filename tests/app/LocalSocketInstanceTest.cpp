// One instance per user: a later start hands its arguments to the running one.

#include "app/platform/LocalSocketInstance.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quellin;

class LocalSocketInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void aLaterStartForwardsItsArguments() {
        QTemporaryDir folder;
        LocalSocketInstance first(folder.path().toStdString());
        std::vector<std::vector<std::string>> received;
        const auto collect = [&](const std::vector<std::string>& arguments) {
            received.push_back(arguments);
        };
        QCOMPARE(first.claim({}, collect), LocalSocketInstance::Role::first);

        LocalSocketInstance later(folder.path().toStdString());
        QCOMPARE(later.claim({"doravikcheck://guide"}, collect),
                 LocalSocketInstance::Role::forwarded);
        LocalSocketInstance again(folder.path().toStdString());
        QCOMPARE(again.claim({}, collect), LocalSocketInstance::Role::forwarded);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), std::size_t(2), 10000);
        QCOMPARE(received[0], std::vector<std::string>{"doravikcheck://guide"});
        QCOMPARE(received[1], std::vector<std::string>{});
    }

    void aSocketLeftByACrashedInstanceDoesNotBlockANewOne() {
        QTemporaryDir folder;
        const auto path = folder.filePath("instance").toStdString();
        // A bound socket nobody listens on: what a killed instance leaves behind.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        QVERIFY(QFile::exists(QString::fromStdString(path)));

        LocalSocketInstance fresh(folder.path().toStdString());
        QCOMPARE(fresh.claim({}, [](const std::vector<std::string>&) {}),
                 LocalSocketInstance::Role::first);
        LocalSocketInstance later(folder.path().toStdString());
        QCOMPARE(later.claim({}, [](const std::vector<std::string>&) {}),
                 LocalSocketInstance::Role::forwarded);
    }

    void anOversizedMessageIsDroppedAndTheInstanceGoesOn() {
        QTemporaryDir folder;
        std::vector<std::vector<std::string>> received;
        {
            LocalSocketInstance first(folder.path().toStdString());
            QCOMPARE(first.claim({},
                                 [&](const std::vector<std::string>& arguments) {
                                     received.push_back(arguments);
                                 }),
                     LocalSocketInstance::Role::first);

            // Someone pours more than a launch's arguments into the socket.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, folder.filePath("instance").toUtf8().constData(),
                         sizeof address.sun_path - 1);
            QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            const std::string flood = "[\"" + std::string(100 * 1024, 'x');
            std::size_t sent = 0;
            QElapsedTimer patience;
            patience.start();
            // The instance reads on its event loop; it hangs up once the limit is passed.
            while (sent < flood.size() && patience.elapsed() < 20000) {
                const auto wrote = ::send(fd, flood.data() + sent, flood.size() - sent,
                                          MSG_DONTWAIT | MSG_NOSIGNAL);
                if (wrote > 0) {
                    sent += static_cast<std::size_t>(wrote);
                } else if (errno == EAGAIN) {
                    QTest::qWait(10);
                } else {
                    break; // hung up on
                }
            }
            ::close(fd);

            LocalSocketInstance later(folder.path().toStdString());
            QCOMPARE(later.claim({"doravikcheck://guide"}, [](const std::vector<std::string>&) {}),
                     LocalSocketInstance::Role::forwarded);
            QTRY_COMPARE_WITH_TIMEOUT(received.size(), std::size_t(1), 10000);
            QCOMPARE(received[0], std::vector<std::string>{"doravikcheck://guide"});

            // Only this user may reach the instance.
            struct stat status {};
            QCOMPARE(::stat(folder.filePath("instance").toUtf8().constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, 0600u);
        }
        // An instance that ends takes its socket with it.
        QVERIFY(!QFile::exists(folder.filePath("instance")));
    }

    void aFolderThatCannotBeUsedFails() {
        LocalSocketInstance nowhere("/nonexistent/folder");
        QCOMPARE(nowhere.claim({}, [](const std::vector<std::string>&) {}),
                 LocalSocketInstance::Role::failed);
    }
};

QTEST_GUILESS_MAIN(LocalSocketInstanceTest)
#include "LocalSocketInstanceTest.moc"
