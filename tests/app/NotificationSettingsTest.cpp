// The desktop's notification settings: found on PATH, this desktop's own first, opened in
// a program of its own; without one there is nothing to open.

#include "app/platform/NotificationSettings.h"

#include "app/platform/DBusNotifier.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/desktop/RecordingLog.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

// Settings programs that write the arguments they were opened with into `opened`.
void settingsPrograms(const QTemporaryDir& bin, const QStringList& names, const QString& opened) {
    // Each name becomes a small shell script. With no arguments `$*` is empty, so the record then
    // holds the name and a trailing space.
    for (const auto& name : names) {
        writeScript(
            bin.filePath(name).toStdString(),
            QStringLiteral("#!/bin/sh\necho \"%1 $*\" >'%2'\n").arg(name, opened).toStdString(),
            std::filesystem::perms::owner_all);
    }
}

} // namespace

// Runs the real notifier against a PATH holding nothing but the test's own scripts.
class NotificationSettingsTest : public QObject {
    Q_OBJECT

  private slots:
    void findsThisDesktopsPageFirst_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("opened"); // empty: nothing found

        // Both programs are installed in the first two rows, so the desktop's name alone decides.
        // "ubuntu:GNOME" is a colon-separated list and has to match by one of its entries.
        const QStringList both{"gnome-control-center", "systemsettings"};
        QTest::newRow("GNOME") << both << "ubuntu:GNOME"
                               << "gnome-control-center notifications";
        QTest::newRow("KDE") << both << "KDE"
                             << "systemsettings kcm_notifications";
        QTest::newRow("another desktop: any known page")
            << QStringList{"xfce4-notifyd-config"} << "Hyprland"
            << "xfce4-notifyd-config ";
        QTest::newRow("none installed") << QStringList{} << "GNOME"
                                        << "";
    }
    void findsThisDesktopsPageFirst() {
        QFETCH(QStringList, installed);
        QFETCH(QString, desktop);
        QFETCH(QString, opened);

        QTemporaryDir bin;
        const auto record = bin.filePath(QStringLiteral("opened.txt"));
        settingsPrograms(bin, installed, record);
        // PATH holds this folder alone, so settings programs installed on the machine cannot be
        // found. The scripts still run, since they name /bin/sh in full and echo is built into the
        // shell.
        const ScopedVariable path("PATH", bin.path().toUtf8().constData());
        const ScopedVariable current("XDG_CURRENT_DESKTOP", desktop.toUtf8().constData());

        RecordingLog log;
        DBusNotifier notifier(log);
        QCOMPARE(notifier.hasSettings(), !opened.isEmpty());
        notifier.openSettings();
        // Returning here matters: nothing was started, so waiting below for the record could only
        // time out.
        if (opened.isEmpty()) {
            QCOMPARE(log.lines.size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(log.lines[0].text),
                     QStringLiteral("settings: no notification settings found"));
            return;
        }
        QVERIFY(log.lines.empty());
        const auto read = [&] {
            return QString::fromStdString(quellin::testing::readFile(record.toStdString()))
                .trimmed();
        };
        // The program runs on its own and may write after openSettings() has returned, so the file
        // is read again until it matches, for up to 20 seconds. The shell creates the file before
        // echo fills it, so an early read may also be empty.
        QTRY_COMPARE_WITH_TIMEOUT(read(), opened.trimmed(), 20000);
    }
};

QTEST_MAIN(NotificationSettingsTest)
#include "NotificationSettingsTest.moc"
