// The guide model's actions against fake ports and a clock that moves only when told.

#include "core/base/Files.h"
#include "tests/app/fakes/GuideBench.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

class GuideModelTest : public QObject {
    Q_OBJECT

  private slots:
    void aSecondCopyKeepsItsOwnMarkWhenTheFirstExpires();
    void theSameTextCopiedTwiceIsClearedByTheFirstReset();
    void theResetOfADestroyedModelDoesNothing();
    void saving_data();
    void saving();
    void sharing_data();
    void sharing();
    void settingsAddresses_data();
    void settingsAddresses();
    void onlyARealChangeIsAnnounced();
};

// A is copied at 0 s and B at 1.0 s, so their resets fall due at 1.6 s and 2.6 s. A reset clears
// the mark only if it still holds the text that the reset was made for.
void GuideModelTest::aSecondCopyKeepsItsOwnMarkWhenTheFirstExpires() {
    GuideBench bench;
    QSignalSpy changes(&bench.model, &GuideModel::copiedChanged);
    bench.model.copy("A");
    bench.clock.advance(1.0);
    bench.model.copy("B");
    QCOMPARE(bench.model.copied(), std::optional<std::string>("B"));
    bench.clock.advance(0.6); // the reset of A falls due and finds B
    QCOMPARE(bench.model.copied(), std::optional<std::string>("B"));
    bench.clock.advance(0.99);
    QCOMPARE(bench.model.copied(), std::optional<std::string>("B"));
    bench.clock.advance(0.01); // 1.6 s after B
    QCOMPARE(bench.model.copied(), std::nullopt);
    // A set, B set, B cleared: the reset of A that found B announced nothing.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(bench.clipboard.texts, (std::vector<std::string>{"A", "B"}));
    // A plain copy does not count as taking the card; sharing by copy does.
    QCOMPARE(bench.cardsTaken, 0);
}

// The reset compares texts, not copies. The first one, due at 1.6 s, finds "A" and clears it,
// although the second copy is then only 0.6 s old.
void GuideModelTest::theSameTextCopiedTwiceIsClearedByTheFirstReset() {
    GuideBench bench;
    QSignalSpy changes(&bench.model, &GuideModel::copiedChanged);
    bench.model.copy("A");
    bench.clock.advance(1.0);
    bench.model.copy("A");
    bench.clock.advance(0.59);
    QCOMPARE(bench.model.copied(), std::optional<std::string>("A"));
    bench.clock.advance(0.01);
    QCOMPARE(bench.model.copied(), std::nullopt);
    // The second reset falls due at 2.6 s, finds no mark and must stay silent.
    bench.clock.advance(2);
    QCOMPARE(bench.model.copied(), std::nullopt);
    // One change for the mark appearing and one for it going: copying the same text again is not
    // announced, though it does reach the clipboard a second time.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(bench.clipboard.texts.size(), std::size_t(2));
}

void GuideModelTest::theResetOfADestroyedModelDoesNothing() {
    // The ports stand outside the block because the clock still holds the reset after the model is
    // gone.
    GuidePorts ports;
    {
        GuideModel model(Lang::en, ports.clock, ports.clipboard, ports.opener, ports.dialogs,
                         ports.sharePicker);
        model.copy("A");
    }
    ports.clock.advance(2); // would touch freed memory under the sanitizer if it did anything
    QCOMPARE(ports.clipboard.texts.size(), std::size_t(1));
}

void GuideModelTest::saving_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("where"); // "cancel", "folder" or "missing folder"
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("cardsTaken");
    QTest::addColumn<QString>("proposed");
    // An empty text means that no alert may appear.
    QTest::addColumn<QString>("alert");

    QTest::newRow("written") << int(Lang::en) << "folder" << true << 1 << "Unlocking my Mac.txt"
                             << "";
    QTest::newRow("written in Japanese")
        << int(Lang::ja) << "folder" << true << 1 << "Mac の鍵を開ける手順.txt"
        << "";
    // A cancelled dialog has still been offered the file name, but nothing is written or counted.
    QTest::newRow("cancelled") << int(Lang::en) << "cancel" << false << 0 << "Unlocking my Mac.txt"
                               << "";
    QTest::newRow("write error") << int(Lang::en) << "missing folder" << false << 0
                                 << "Unlocking my Mac.txt"
                                 << "The file “card.txt” could not be saved.";
    QTest::newRow("write error in Japanese")
        << int(Lang::ja) << "missing folder" << false << 0 << "Mac の鍵を開ける手順.txt"
        << "「card.txt」を保存できませんでした。";
}

void GuideModelTest::saving() {
    QFETCH(int, lang);
    QFETCH(QString, where);
    QFETCH(bool, written);
    QFETCH(int, cardsTaken);
    QFETCH(QString, proposed);
    QFETCH(QString, alert);

    QTemporaryDir folder;
    // The folder "gone" is never created, so a save into it fails.
    const std::string path = where == "missing folder"
                                 ? folder.filePath("gone/card.txt").toStdString()
                                 : folder.filePath("card.txt").toStdString();
    GuideBench bench(static_cast<Lang>(lang));
    // A save path left unset is how the fake dialog reports a cancel.
    if (where != "cancel") {
        bench.dialogs.savePath = path;
    }
    // Japanese characters and line breaks in the card make sure the file holds exactly the bytes
    // that were passed in.
    const std::string card = "「Mac mini」が再起動して届かなくなったときの手順\n\n【1】 …";
    bench.model.save(card);

    QCOMPARE(bench.dialogs.proposedFiles, std::vector<std::string>{proposed.toStdString()});
    QCOMPARE(bench.cardsTaken, cardsTaken);
    // No value here means that no file can be read at the path, which must hold after a cancel as
    // well as after a failed write.
    QCOMPARE(readWholeFile(path), written ? std::optional<std::string>(card) : std::nullopt);
    if (alert.isEmpty()) {
        QVERIFY(bench.dialogs.asked.empty());
        return;
    }
    QCOMPARE(bench.dialogs.asked.size(), std::size_t(1));
    // The message names only the file, card.txt, not its folder; the system's reason goes into the
    // informative text.
    QCOMPARE(QString::fromStdString(bench.dialogs.asked[0].message), alert);
    QCOMPARE(bench.dialogs.asked[0].informative, std::string("No such file or directory"));
    QCOMPARE(bench.dialogs.asked[0].buttons, std::vector<std::string>{"OK"});
    QVERIFY2(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty(),
             "no temporary file is left behind");
}

void GuideModelTest::sharing_data() {
    QTest::addColumn<int>("lang");
    // An index into the offered targets: 0 is e-mail and 1 is copy.
    QTest::addColumn<int>("choice"); // -1: the menu was dismissed
    QTest::addColumn<bool>("mailOpens");
    QTest::addColumn<int>("cardsTaken");
    QTest::addColumn<bool>("mailed");
    QTest::addColumn<bool>("copied");

    QTest::newRow("e-mail") << int(Lang::en) << 0 << true << 1 << true << false;
    // The mail address is still handed to the opener, so `mailed` is true, but as nothing opens
    // the card does not count as taken.
    QTest::newRow("e-mail without a mail program")
        << int(Lang::en) << 0 << false << 0 << true << false;
    QTest::newRow("copy") << int(Lang::ja) << 1 << true << 1 << false << true;
    QTest::newRow("dismissed") << int(Lang::en) << -1 << true << 0 << false << false;
}

void GuideModelTest::sharing() {
    QFETCH(int, lang);
    QFETCH(int, choice);
    QFETCH(bool, mailOpens);
    QFETCH(int, cardsTaken);
    QFETCH(bool, mailed);
    QFETCH(bool, copied);

    GuideBench bench(static_cast<Lang>(lang));
    bench.opener.opens = mailOpens;
    // For -1 the choice stays unset; cast to size_t it would become a huge index.
    if (choice >= 0) {
        bench.sharePicker.choice = static_cast<std::size_t>(choice);
    }
    // The characters &, # and % have a meaning of their own in a URL. Unescaped, the & would end
    // the body early and the # would cut off the rest as a fragment.
    const std::string card = "What to do & \"why\"\n   ssh you@192.168.1.20 # 100%";
    bench.model.share(card);

    const std::vector<std::string> targets = static_cast<Lang>(lang) == Lang::ja
                                                 ? std::vector<std::string>{"メール…", "コピー"}
                                                 : std::vector<std::string>{"E-mail…", "Copy"};
    // The menu is offered exactly once, with its captions in the model's language.
    QCOMPARE(bench.sharePicker.offered, std::vector<std::vector<std::string>>{targets});
    QCOMPARE(bench.cardsTaken, cardsTaken);
    QCOMPARE(bench.opener.opened.size(), std::size_t(mailed ? 1 : 0));
    if (mailed) {
        // Strict mode refuses wrongly escaped characters instead of repairing them, so a faulty
        // address cannot slip through.
        const QUrl url(QString::fromStdString(bench.opener.opened[0]), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QString("mailto"));
        // Decoded, the body must equal the card except that line breaks have become CR LF, as
        // mailto requires.
        QCOMPARE(QUrlQuery(url).queryItemValue("body", QUrl::FullyDecoded).toStdString(),
                 "What to do & \"why\"\r\n   ssh you@192.168.1.20 # 100%");
    }
    // The clipboard gets the card with its plain line feeds, and the copied mark is set just as
    // with copy().
    QCOMPARE(bench.clipboard.texts,
             copied ? std::vector<std::string>{card} : std::vector<std::string>{});
    QCOMPARE(bench.model.copied(), copied ? std::optional<std::string>(card) : std::nullopt);
}

void GuideModelTest::settingsAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a settings pane")
        << "x-apple.systempreferences:com.apple.Sharing-Settings.extension" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no scheme") << "com.apple.Sharing-Settings.extension" << false;
    // "zz" is not a pair of hex digits, so the address is invalid although it has a scheme.
    QTest::newRow("broken escape") << "x-apple.systempreferences:%zz" << false;
}

void GuideModelTest::settingsAddresses() {
    QFETCH(QString, url);
    QFETCH(bool, opened);
    GuideBench bench;
    bench.model.openSettings(url.toStdString());
    // A valid address reaches the opener unchanged; a refused one never gets there.
    QCOMPARE(bench.opener.opened,
             opened ? std::vector<std::string>{url.toStdString()} : std::vector<std::string>{});
}

// The second setGuide passes an equal guide and setAccepted(false) repeats the starting state, so
// after four calls there is one guide signal and no accepted signal.
void GuideModelTest::onlyARealChangeIsAnnounced() {
    GuideBench bench;
    QSignalSpy guides(&bench.model, &GuideModel::guideChanged);
    QSignalSpy accepted(&bench.model, &GuideModel::acceptedChanged);
    bench.model.setGuide(sampleGuide("partway"));
    bench.model.setGuide(sampleGuide("partway"));
    bench.model.setAccepted(false);
    QCOMPARE(guides.count(), 1);
    QCOMPARE(accepted.count(), 0);
    // A different rehearsal time alone makes the guide unequal, which brings the guide signals to
    // 2.
    auto rehearsed = sampleGuide("partway");
    rehearsed.rehearsedAt = fixedNow();
    bench.model.setGuide(rehearsed);
    bench.model.setAccepted(true);
    bench.model.setAccepted(true);
    QCOMPARE(guides.count(), 2);
    QCOMPARE(accepted.count(), 1);
}

QTEST_MAIN(GuideModelTest)
#include "GuideModelTest.moc"
