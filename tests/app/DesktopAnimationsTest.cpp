// Reading the desktop's "animations off" setting: gsettings' answer, KDE's kdeglobals, and
// both together in a made-up session with its own gsettings and configuration folder.

#include "app/platform/DesktopAnimations.h"

#include "tests/support/FileContents.h"
#include "tests/support/FixtureFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

using Answer = std::optional<bool>;

} // namespace

// Puts an optional yes-or-no answer into test tables, for checks that go from single parsers to a
// whole session. The two parsers for GNOME and KDE get text directly and may answer yes, no or
// nothing. The session tests then build a temporary folder with a fake gsettings script and a
// kdeglobals file and expect one plain bool from both sources. Each passes its own search path and
// configuration folder, so the settings of the machine running the tests don't decide the result.
Q_DECLARE_METATYPE(Answer)

class DesktopAnimationsTest : public QObject {
    Q_OBJECT

  private slots:
    void gnomeAnswer_data() {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<Answer>("reduce");
        // The answer is the inverse of the printed value: animations "false" means motion is
        // reduced.
        QTest::newRow("animations off") << "false\n" << Answer(true);
        QTest::newRow("animations on") << "true\n" << Answer(false);
        // An empty Answer differs from Answer(false) in the comparison, so unusable output must
        // not be read as "animations on".
        QTest::newRow("nothing") << "" << Answer();
        QTest::newRow("no such schema") << "No such schema “org.gnome.desktop.interface”\n"
                                        << Answer();
        // The 0 here must not pass for false; only a boolean counts as an answer.
        QTest::newRow("another key's kind of value") << "uint32 0\n" << Answer();
    }
    void gnomeAnswer() {
        QFETCH(QString, printed);
        QFETCH(Answer, reduce);
        QCOMPARE(DesktopAnimations::gnomeReducesMotion(printed.toStdString()), reduce);
    }

    void kdeAnswer_data() {
        QTest::addColumn<QString>("kdeglobals");
        QTest::addColumn<Answer>("reduce");
        QTest::newRow("animations off")
            << QString::fromStdString(fixture("kdeglobals-animations-off.txt")) << Answer(true);
        QTest::newRow("slower animations")
            << QString::fromStdString(fixture("kdeglobals-animations-slow.txt")) << Answer(false);
        QTest::newRow("never changed")
            << QString::fromStdString(fixture("kdeglobals-defaults.txt")) << Answer();
        QTest::newRow("written as 0.0, with spaces") << "[KDE]\n AnimationDurationFactor = 0.0 \n"
                                                     << Answer(true);
        // A group name must match as a whole: "[KDE Extra]" starts like "[KDE" but its factor of 0
        // doesn't count.
        QTest::newRow("in another group")
            << "[KDE]\nSingleClick=false\n[KDE Extra]\nAnimationDurationFactor=0\n"
            << Answer();
        QTest::newRow("not a number") << "[KDE]\nAnimationDurationFactor=off\n" << Answer();
        // The group may appear twice; the later factor 0 replaces the earlier 1, giving true.
        QTest::newRow("the last entry wins")
            << "[KDE]\nAnimationDurationFactor=1\n[KDE]\nAnimationDurationFactor=0\n"
            << Answer(true);
        // The carriage return must spoil neither the match of the group header nor the reading of
        // the number.
        QTest::newRow("windows line ends") << "[KDE]\r\nAnimationDurationFactor=0\r\n"
                                           << Answer(true);
    }
    void kdeAnswer() {
        QFETCH(QString, kdeglobals);
        QFETCH(Answer, reduce);
        QCOMPARE(DesktopAnimations::kdeReducesMotion(kdeglobals.toStdString()), reduce);
    }

    void sessionSettings_data() {
        QTest::addColumn<QString>("gsettings");
        QTest::addColumn<QString>("kdeglobals");
        QTest::addColumn<bool>("reduce");
        // gsettings answers only to the exact question.
        const QString answering = "[ \"$*\" = 'get org.gnome.desktop.interface "
                                  "enable-animations' ] || exit 1\necho %1\n";
        QTest::newRow("neither desktop") << ""
                                         << "" << false;
        QTest::newRow("GNOME, animations off") << answering.arg("false") << "" << true;
        QTest::newRow("GNOME, animations on") << answering.arg("true") << "" << false;
        QTest::newRow("KDE, animations off")
            << "" << QString::fromStdString(fixture("kdeglobals-animations-off.txt")) << true;
        // Either desktop is enough: a "no" from gsettings must not end the search before
        // kdeglobals is read.
        QTest::newRow("GNOME on, KDE off")
            << answering.arg("true")
            << QString::fromStdString(fixture("kdeglobals-animations-off.txt")) << true;
        QTest::newRow("gsettings without the schema, KDE off")
            << "echo 'No such schema' >&2\nexit 1\n"
            << QString::fromStdString(fixture("kdeglobals-animations-off.txt")) << true;
        // The script would print false after 30 seconds, which means reduced motion. Expecting
        // false here proves that the call gives up before that answer arrives.
        QTest::newRow("gsettings that hangs") << "sleep 30\necho false\n"
                                              << "" << false;
    }
    void sessionSettings() {
        QFETCH(QString, gsettings);
        QFETCH(QString, kdeglobals);
        QFETCH(bool, reduce);
        QTemporaryDir session;
        QVERIFY(session.isValid());
        const std::string bin = session.filePath("bin").toStdString();
        const std::string config = session.filePath("config").toStdString();
        QVERIFY(makeFolders(bin) && makeFolders(config));
        // An empty text leaves the file out altogether, so these rows cover a missing program or
        // configuration file, not an empty one.
        if (!gsettings.isEmpty()) {
            writeScript(bin + "/gsettings", "#!/bin/sh\n" + gsettings.toStdString(),
                        std::filesystem::perms::owner_all);
        }
        if (!kdeglobals.isEmpty()) {
            writeFile(config + "/kdeglobals", kdeglobals.toStdString());
        }
        // The folder that doesn't exist comes first, so the search has to pass over it to reach
        // the script.
        QCOMPARE(DesktopAnimations::reduceMotion("/nonexistent:" + bin, config), reduce);
    }

    void relativeFoldersOfThePathAreNotSearched() {
        QTemporaryDir session;
        QVERIFY(session.isValid());
        const std::string bin = session.filePath("bin").toStdString();
        QVERIFY(makeFolders(bin));
        writeScript(bin + "/gsettings", "#!/bin/sh\necho false\n",
                    std::filesystem::perms::owner_all);
        const QString before = QDir::currentPath();
        // From here "bin" would lead to the script if relative folders were searched, so a false
        // result can't come from a missing file.
        QVERIFY(QDir::setCurrent(session.path()));
        const bool relative = DesktopAnimations::reduceMotion("bin", session.path().toStdString());
        const bool absolute = DesktopAnimations::reduceMotion(bin, session.path().toStdString());
        // Restored before the results are checked, because a failing QVERIFY returns at once and
        // would leave later tests in a folder that is about to be deleted.
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(!relative);
        QVERIFY(absolute);
    }
};

QTEST_MAIN(DesktopAnimationsTest)
#include "DesktopAnimationsTest.moc"
