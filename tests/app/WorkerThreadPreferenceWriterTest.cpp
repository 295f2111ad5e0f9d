// The preferences written away from the main thread: while another program holds the
// store's lock the main thread goes on, and the write is stored once the lock is let go, or
// fails after the wait, naming the lock file; changes keep their order, and every change
// handed over is written before the writer ends.

#include "app/platform/WorkerThreadPreferenceWriter.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace quellin;

class WorkerThreadPreferenceWriterTest : public QObject {
    Q_OBJECT

  private slots:
    void aWriteWaitsForTheLockAwayFromTheMainThread_data() {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("the holder lets go") << true;
        QTest::newRow("the holder never lets go") << false;
    }
    void aWriteWaitsForTheLockAwayFromTheMainThread() {
        QFETCH(bool, letGo);
        QTemporaryDir folder;
        const auto path = folder.filePath("prefs.plist").toStdString();
        const auto lockPath = path + ".lock";
        // Another program holds the lock.
        const int holder = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX), 0);

        WorkerThreadPreferenceWriter writer(std::make_unique<FilePreferenceStore>(
            path, letGo ? std::chrono::milliseconds(60'000) : std::chrono::milliseconds(500)));
        std::optional<StoreOutcome> outcome;
        writer.write([](Preferences& preferences) { return preferences.setNotifyProblems(true); },
                     [&](StoreOutcome given) { outcome = std::move(given); });
        // The main thread goes on: its timers fire while the write waits.
        int ticks = 0;
        QTimer ticking;
        connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
        ticking.start(20);
        QVERIFY(QTest::qWaitFor([&] { return ticks >= 5; }, 20000));
        if (letGo) {
            QVERIFY(!outcome);
            ::close(holder);
        }
        QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
        if (!letGo) {
            ::close(holder);
        }
        FilePreferenceStore store(path);
        QCOMPARE(static_cast<bool>(*outcome), letGo);
        QCOMPARE(Preferences(store).notifyProblems(), letGo);
        if (!letGo) {
            QCOMPARE(outcome->failure()->file, lockPath);
            QVERIFY(outcome->failure()->reason.starts_with("another program held it locked"));
        }
    }

    void everyChangeHandedOverIsWrittenInOrderBeforeTheWriterEnds() {
        QTemporaryDir folder;
        const auto path = folder.filePath("prefs.plist").toStdString();
        {
            WorkerThreadPreferenceWriter writer(std::make_unique<FilePreferenceStore>(path));
            for (int i = 0; i < 20; ++i) {
                writer.write(
                    [i](Preferences& preferences) {
                        return preferences.setCardAddress("10.0.0." + std::to_string(i));
                    },
                    [](StoreOutcome) {});
            }
        }
        FilePreferenceStore store(path);
        QCOMPARE(Preferences(store).cardAddress(), std::optional<std::string>("10.0.0.19"));
    }
};

QTEST_GUILESS_MAIN(WorkerThreadPreferenceWriterTest)
#include "WorkerThreadPreferenceWriterTest.moc"
