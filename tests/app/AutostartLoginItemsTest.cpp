// Launch at login as an autostart entry: switched on and off on disk, read afresh, and a
// folder that cannot be written gives a reason while nothing is registered.

#include "app/platform/AutostartLoginItems.h"

#include "core/base/Files.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

using namespace quellin;
using Status = LoginItems::Status;

Q_DECLARE_METATYPE(InstallPlace)

namespace {

// Why switching failed, empty when it worked: shown in full when a comparison fails.
QString failureOf(std::optional<std::string> failure) {
    return QString::fromStdString(failure.value_or(""));
}

} // namespace

class AutostartLoginItemsTest : public QObject {
    Q_OBJECT

  private slots:
    void switchesTheEntryOnAndOff() {
        QTemporaryDir config;
        const auto entry = config.filePath("autostart/com.doravik.check.desktop").toStdString();
        const std::string program = "/home/ann/Downloads/doravik check";
        AutostartLoginItems items(program, entry);
        QCOMPARE(items.status(), Status::notRegistered);

        QCOMPARE(failureOf(items.set(true)), QString());
        QCOMPARE(items.status(), Status::enabled);
        QCOMPARE(QString::fromStdString(readWholeFile(entry).value_or("")),
                 QString::fromStdString(AutostartEntry::desktopEntry(program)));

        QCOMPARE(failureOf(items.set(false)), QString());
        QCOMPARE(items.status(), Status::notRegistered);
        QVERIFY(!std::filesystem::exists(entry));
        QCOMPARE(failureOf(items.set(false)), QString()); // already off: nothing to do, no error
    }

    void theStatusIsReadFromDiskEveryTime() {
        QTemporaryDir config;
        const auto entry = config.filePath("com.doravik.check.desktop").toStdString();
        AutostartLoginItems items("/usr/bin/doravik-check", entry);
        QCOMPARE(failureOf(items.set(true)), QString());
        std::filesystem::remove(entry); // removed by the owner, or another program
        QCOMPARE(items.status(), Status::notRegistered);
    }

    void aFolderThatCannotBeWrittenGivesAReason_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("a file where the folder should be") << "file";
        // Nobody may create files in a process's folder under /proc, not even root, for
        // whom a folder without write permission would still be writable.
        QTest::newRow("a read-only folder") << "/proc/self";
    }
    void aFolderThatCannotBeWrittenGivesAReason() {
        QFETCH(QString, folder);
        QTemporaryDir config;
        if (folder == QStringLiteral("file")) {
            folder = config.filePath("autostart");
            QVERIFY(replaceFileAtomically(folder.toStdString(), "not a folder"));
        }
        AutostartLoginItems items("/usr/bin/doravik-check",
                                  folder.toStdString() + "/com.doravik.check.desktop");
        const auto failure = items.set(true);
        QVERIFY(failure.has_value());
        QVERIFY2(failure->find(folder.toStdString()) != std::string::npos, failure->c_str());
        QCOMPARE(items.status(), Status::notRegistered);
    }

    void placeAndFolderOfTheProgram_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<InstallPlace>("place");
        QTest::addColumn<QString>("folder");
        QTest::newRow("installed")
            << "/usr/local/bin/doravik-check" << InstallPlace::applications << "bin";
        QTest::newRow("downloaded")
            << "/home/ann/Downloads/doravik-check" << InstallPlace::elsewhere << "Downloads";
        QTest::newRow("at the root") << "/doravik-check" << InstallPlace::elsewhere << "/";
    }
    void placeAndFolderOfTheProgram() {
        QFETCH(QString, program);
        QFETCH(InstallPlace, place);
        QFETCH(QString, folder);
        const AutostartLoginItems items(program.toStdString(), "/nonexistent/entry.desktop");
        QCOMPARE(items.place(), place);
        QCOMPARE(QString::fromStdString(items.folderName()), folder);
    }
};

QTEST_MAIN(AutostartLoginItemsTest)
#include "AutostartLoginItemsTest.moc"
