// Japanese lines in the guide: marks stand on the baseline the text really has (its
// Japanese fallback font reaches higher than the desktop's Latin font), and a paragraph
// does not end in a lone short tail.

#include "app/guide/GuideImage.h"
#include "app/guide/GuideWidgets.h"
#include "app/guide/InstructionListView.h"
#include "tests/app/fakes/GuideBench.h"

#include <QLabel>
#include <QTextLayout>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

namespace {

// The lowest row inside `area` of `picture` holding a pixel clearly darker than the
// background at the area's top left.
int inkBottom(const QImage& picture, const QRect& area) {
    const int background = qGray(picture.pixel(area.topLeft()));
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (background - qGray(picture.pixel(x, y)) > 100) {
                bottom = y;
            }
        }
    }
    return bottom;
}

// The number of lines `label`'s text takes at its width, and the characters of the last.
QString lastLine(const QLabel& label) {
    QTextLayout layout(label.text(), label.font());
    layout.beginLayout();
    QString last;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        last = label.text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return last.remove(QChar(0x2060));
}

} // namespace

class GuideBaselineTest : public QObject {
    Q_OBJECT

  private slots:
    void aNumberStandsOnTheJapaneseBaseline_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Japanese") << QString::fromUtf8(
            "1 つ目の手順として、システム設定を開きます。");
        QTest::newRow("Latin") << QStringLiteral("1 step first: open System Settings.");
    }
    void aNumberStandsOnTheJapaneseBaseline() {
        // The text begins with the digit 1, the number is "1.": both digits, in one font,
        // must end on the same row when the baselines are one.
        QFETCH(QString, text);
        GuideBench bench(Lang::ja);
        const GuideLook look = GuideLook::of(GuideImage::palette(false), QApplication::font());
        InstructionListView list(bench.model, {GuideInstruction{text.toStdString(), std::nullopt}},
                                 look, "list");
        list.setPalette(GuideImage::palette(false));
        list.setAutoFillBackground(true);
        list.resize(420, list.heightForWidth(420) > 0 ? list.heightForWidth(420)
                                                      : list.sizeHint().height());
        const QImage picture = list.grab().toImage();
        const auto* number = list.findChild<QLabel*>("list.1.number");
        const auto* body = list.findChild<QLabel*>("list.1");
        QVERIFY(number && body);
        const QRect numberArea(number->mapTo(&list, QPoint(0, 0)), number->size());
        // The text's first digit: as wide as a "1" at the start of its label.
        const QFontMetrics metrics(body->font());
        const QPoint bodyAt = body->mapTo(&list, body->contentsRect().topLeft());
        const QRect digitArea(bodyAt.x(), bodyAt.y(), metrics.horizontalAdvance(u'1'),
                              body->contentsRect().height());
        QCOMPARE(inkBottom(picture, numberArea), inkBottom(picture, digitArea));
    }

    void japaneseParagraphsEndInNoShortTail_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString join(QChar(0x2060));
        QTest::newRow("Japanese") << QString::fromUtf8("パスワード入力だけです。")
                                  << QString::fromUtf8("パスワード入力だ") + "け" + join + "で" +
                                         join + "す" + join + "。";
        QTest::newRow("every paragraph")
            << QString::fromUtf8("動いていません。\n\n下の3つがそろえば進めます。")
            << QString::fromUtf8("動いてい") + "ま" + join + "せ" + join + "ん" + join + "。\n\n" +
                   QString::fromUtf8("下の3つがそろえば進") + "め" + join + "ま" + join + "す" +
                   join + "。";
        QTest::newRow("Latin stays as it is") << "Do it once before you leave."
                                              << "Do it once before you leave.";
        QTest::newRow("a tail with a space")
            << QString::fromUtf8("接続先 you") << QString::fromUtf8("接続先 you");
        QTest::newRow("too short to wrap")
            << QString::fromUtf8("まだ") << QString::fromUtf8("まだ");
    }
    void japaneseParagraphsEndInNoShortTail() {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(GuideWidgets::withoutShortTails(text), kept);
    }

    void aWrappedJapaneseLabelKeepsItsTailTogether() {
        // At this width the sentence would end in 「す。」 alone.
        const GuideLook look = GuideLook::of(GuideImage::palette(false), QApplication::font());
        const QString sentence =
            QString::fromUtf8("なぜ必要か: パスワード画面がネットワークから受け付けるのは、SSH "
                              "でのパスワード入力だけです。");
        QLabel plain(sentence);
        plain.setFont(look.font(TextStyle::callout));
        int width = 200;
        for (; width < 800; ++width) {
            plain.resize(width, 100);
            if (lastLine(plain) == QString::fromUtf8("す。")) {
                break;
            }
        }
        QVERIFY2(width < 800, "no width leaves the short tail");
        QLabel* guarded =
            GuideWidgets::label(sentence, look, TextStyle::callout, Tone::primary, "why");
        guarded->resize(width, 100);
        QVERIFY2(lastLine(*guarded).size() >= 4, qPrintable(lastLine(*guarded)));
        delete guarded;
    }
};

QTEST_MAIN(GuideBaselineTest)
#include "GuideBaselineTest.moc"
