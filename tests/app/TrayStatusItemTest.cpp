// The status item where no panel shows tray icons: the beat does not run, since nobody
// would see it and every frame would be drawn and sent for nothing.

#include "app/tray/TrayStatusItem.h"

#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QtTest>

using namespace quellin;

class TrayStatusItemTest : public QObject {
    Q_OBJECT

  private slots:
    void withoutATrayTheBeatDoesNotRun() {
        TrayStatusItem item;
        if (item.isAvailable()) {
            QSKIP("this desktop shows tray icons");
        }
        item.setIcon({Level::warn, true}, "Doravik Check: Time Machine is backing up.");
        item.setBeating(true);
        // Over more than one beat (0.9 s), the icon never leaves its full size.
        double smallest = 1;
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < 1500) {
            QTest::qWait(15);
            smallest = std::min(smallest, item.beatScale());
        }
        QCOMPARE(smallest, 1.0);
    }
};

QTEST_MAIN(TrayStatusItemTest)
#include "TrayStatusItemTest.moc"
