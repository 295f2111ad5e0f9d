// The guide's picture: every sample in both languages, light and dark, exactly as wide as
// asked and as tall as its content, with the Japanese texts in real glyphs.

#include "app/guide/GuideImage.h"

#include "app/guide/GuideContentView.h"
#include "tests/app/fakes/GuideBench.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

using namespace quellin;
using namespace quellin::testing;

// Renders guides to images and checks their pixels, looks for missing glyphs in the label texts,
// and writes a PNG to a temporary folder. The size test takes its rows from a table that crosses
// every sample with both languages and both appearances, and scales its lengths by the picture's
// device pixel ratio. The glyph test uses the content view directly, because a picture cannot tell
// a missing box from a real character. The metatype declaration lets a guide travel through a Qt
// Test data column.
Q_DECLARE_METATYPE(quellin::UnlockGuide)

namespace {

// Covers the full width of the rows from `from` up to but not including `to`. One differing pixel
// is enough for false, and an empty range gives true.
bool rowsAre(const QImage& image, int from, int to, QRgb colour) {
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

// The same half-open test for columns, over the full height.
bool columnsAre(const QImage& image, int from, int to, QRgb colour) {
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

class GuideImageTest : public QObject {
    Q_OBJECT

  private slots:
    void fitsItsContent_data();
    void fitsItsContent();
    void japaneseHasGlyphs_data();
    void japaneseHasGlyphs();
    void writesPng();
};

void GuideImageTest::fitsItsContent_data() {
    QTest::addColumn<UnlockGuide>("guide");
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("tall");
    for (const auto& name : Samples::names()) {
        for (const Lang lang : {Lang::en, Lang::ja}) {
            for (const bool dark : {false, true}) {
                QTest::addRow("%s %s%s", name.c_str(), rawValue(lang).data(), dark ? " dark" : "")
                    << sampleGuide(name, lang) << int(lang) << dark << true;
            }
        }
    }
    // The one guide expected to stay at or below 800 logical pixels; it would expose a picture
    // with a fixed height instead of one that follows its content.
    QTest::newRow("comes back") << situationGuide(GuideSituation::comesBack) << int(Lang::en)
                                << false << false;
}

void GuideImageTest::fitsItsContent() {
    QFETCH(UnlockGuide, guide);
    QFETCH(int, lang);
    QFETCH(bool, dark);
    QFETCH(bool, tall);
    const QImage image = GuideImage::render(guide, static_cast<Lang>(lang), dark);
    // Sizes below are logical pixels times this ratio: at 2 the picture is 1320 pixels wide with a
    // padding of 48.
    const qreal ratio = image.devicePixelRatio();
    QCOMPARE(image.width(), qRound(660 * ratio));
    QCOMPARE(image.height() > 800 * ratio, tall);

    // The window background fills the padding on every edge, and the content reaches the
    // padding at the bottom: the picture is exactly as tall as the column.
    const int padding = qRound(24 * ratio);
    const QRgb background = GuideImage::palette(dark).color(QPalette::Window).rgb();
    const int bottom = image.height() - padding;
    QVERIFY(rowsAre(image, 0, padding, background));
    QVERIFY(rowsAre(image, bottom, image.height(), background));
    QVERIFY(columnsAre(image, 0, padding, background));
    QVERIFY(columnsAre(image, image.width() - padding, image.width(), background));
    // A picture that is too tall would leave only background in the 6 logical pixels above the
    // bottom padding.
    QVERIFY2(!rowsAre(image, bottom - qRound(6 * ratio), bottom, background),
             "the last element ends at the bottom padding");
    // At the top, content must begin within 10 logical pixels of the padding: rows 24 to 33 at a
    // ratio of 1.
    QVERIFY(!rowsAre(image, padding, padding + qRound(10 * ratio), background));
}

void GuideImageTest::japaneseHasGlyphs_data() {
    QTest::addColumn<QString>("sample");
    QTest::newRow("start") << "start";
    QTest::newRow("confirmed") << "confirmed";
}

void GuideImageTest::japaneseHasGlyphs() {
    QFETCH(QString, sample);
    GuideBench bench(Lang::ja);
    bench.model.setGuide(sampleGuide(sample.toStdString(), Lang::ja));
    GuideContentView view(bench.model);
    int japanese = 0;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        // QLabel does not give out its glyphs, so the text is laid out again in the label's own
        // font, with the font fallback Qt applies.
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        // Each call adds a line until the text is used up; without lines the layout would have no
        // glyph runs and the check below would pass on nothing.
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Glyph 0 is the font's "missing" box.
            QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(label->objectName()));
        }
        // Counting labels with a Japanese full stop proves that the view really shows Japanese;
        // Latin text alone would also pass the glyph check.
        japanese += label->text().contains(QString::fromUtf8("。")) ? 1 : 0;
    }
    QVERIFY(japanese > 10);
}

void GuideImageTest::writesPng() {
    QTemporaryDir folder;
    const auto guide = sampleGuide("ready", Lang::ja);
    const std::string path = folder.filePath("guide.png").toStdString();
    // No value means success; on failure the returned text is the message.
    QCOMPARE(GuideImage::writePng(guide, Lang::ja, true, path), std::nullopt);
    QImage written;
    QVERIFY(written.load(QString::fromStdString(path), "PNG"));
    QCOMPARE(written.width(), 660);

    // The folder "missing" is never created, so opening the file fails and the message must carry
    // the full path and the system's reason.
    const std::string nowhere = folder.filePath("missing/guide.png").toStdString();
    const auto failure = GuideImage::writePng(guide, Lang::ja, false, nowhere);
    QVERIFY(failure);
    QCOMPARE(QString::fromStdString(*failure),
             QString::fromStdString("cannot write " + nowhere + ": No such file or directory"));
}

QTEST_MAIN(GuideImageTest)
#include "GuideImageTest.moc"
