// Every text of the guide reads clearly: measured in the rendered picture, each label,
// capsule, badge number and button caption keeps a contrast of at least 4.5 to 1 against
// what lies behind it (3 to 1 for large text), in light and dark mode and in both languages.

#include "app/guide/CapsuleView.h"
#include "app/guide/GuideContentView.h"
#include "app/guide/GuideImage.h"
#include "app/guide/GuideSizes.h"
#include "app/guide/StepBadgeIcon.h"
#include "tests/app/fakes/GuideBench.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

using namespace quellin;
using namespace quellin::testing;

Q_DECLARE_METATYPE(quellin::UnlockGuide)

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb colour) {
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a text in `area` of `picture` measures: the colour most of the area has is what lies
// behind the text, and the pixel that stands out most from it is the text's own colour (the
// smoothed edges of the glyphs only come closer to the background).
struct Measured {
    double ratio = 0;
    QRgb text = 0;
    QRgb background = 0;
};

Measured measure(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    Measured measured;
    int most = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.value() > most) {
            most = it.value();
            measured.background = it.key();
        }
    }
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double ratio = contrast(it.key(), measured.background);
        if (ratio > measured.ratio) {
            measured.ratio = ratio;
            measured.text = it.key();
        }
    }
    return measured;
}

// Large text (24 pixels, or 18.7 in bold) may have 3 to 1.
double required(const QFont& font) {
    const double pixels = QFontInfo(font).pixelSize();
    const bool bold = font.weight() >= QFont::DemiBold;
    return pixels >= 24 || (bold && pixels >= 18.66) ? 3.0 : 4.5;
}

// The widgets that show text: a name for the message, the font and whether they show any.
struct Text {
    QWidget* widget;
    QFont font;
};

QList<Text> textsOf(QWidget& root) {
    QList<Text> texts;
    for (auto* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            texts << Text{label, label->font()};
        } else if (auto* capsule = qobject_cast<CapsuleView*>(widget);
                   capsule && !capsule->caption().isEmpty()) {
            QFont caption =
                GuideLook::of(capsule->palette(), capsule->font()).font(TextStyle::caption);
            caption.setWeight(QFont::DemiBold);
            texts << Text{capsule, caption};
        } else if (auto* badge = qobject_cast<StepBadgeIcon*>(widget)) {
            texts << Text{badge,
                          GuideLook::of(badge->palette(), badge->font()).font(TextStyle::headline)};
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty()) {
            texts << Text{button, button->font()};
        }
    }
    return texts;
}

} // namespace

class GuideContrastTest : public QObject {
    Q_OBJECT

  private slots:
    void everyTextReadsClearly_data() {
        QTest::addColumn<UnlockGuide>("guide");
        QTest::addColumn<int>("lang");
        QTest::addColumn<bool>("dark");
        for (const Lang lang : {Lang::en, Lang::ja}) {
            QList<std::pair<QString, UnlockGuide>> guides;
            for (const auto& name : Samples::names()) {
                guides.append({QString::fromStdString(name), sampleGuide(name, lang)});
            }
            guides.append({"cannot unlock", situationGuide(GuideSituation::cannotUnlock, lang)});
            guides.append({"login window", situationGuide(GuideSituation::loginWindow, lang)});
            for (const auto& [name, guide] : guides) {
                for (const bool dark : {false, true}) {
                    const auto row =
                        name + (lang == Lang::ja ? " ja" : " en") + (dark ? " dark" : " light");
                    QTest::newRow(qPrintable(row)) << guide << static_cast<int>(lang) << dark;
                }
            }
        }
    }
    void everyTextReadsClearly() {
        QFETCH(UnlockGuide, guide);
        QFETCH(int, lang);
        QFETCH(bool, dark);
        GuideBench bench(static_cast<Lang>(lang));
        bench.model.setGuide(guide);
        // Laid out as the guide's picture is.
        QWidget frame;
        frame.setAttribute(Qt::WA_DontShowOnScreen);
        frame.setPalette(GuideImage::palette(dark));
        frame.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(GuideSizes::padding, GuideSizes::padding, GuideSizes::padding,
                                   GuideSizes::padding);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->addWidget(new GuideContentView(bench.model, &frame));
        const int width = GuideSizes::window.width();
        frame.resize(width, frame.height());
        frame.show();
        frame.resize(width, frame.heightForWidth(width));
        layout->activate();
        const QImage picture = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);

        const auto texts = textsOf(frame);
        QVERIFY(texts.size() > 3);
        QStringList unclear;
        for (const auto& text : texts) {
            const QRect area(text.widget->mapTo(&frame, QPoint(0, 0)), text.widget->size());
            const auto measured = measure(picture, area);
            const double needed = required(text.font);
            if (measured.ratio < needed) {
                unclear << QStringLiteral("%1: %2:1 (text %3 on %4, needs %5:1)")
                               .arg(text.widget->objectName())
                               .arg(measured.ratio, 0, 'f', 2)
                               .arg(QColor(measured.text).name(),
                                    QColor(measured.background).name())
                               .arg(needed, 0, 'f', 1);
            }
        }
        QVERIFY2(unclear.isEmpty(), qPrintable(unclear.join(QStringLiteral("\n"))));
    }

    void theMeasureSeesPoorContrast() {
        // Pale orange on white, as the capsules once were, fails; black on white passes.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int x = 5; x < 15; ++x) {
            picture.setPixel(x, 10, qRgb(232, 128, 0));
        }
        QVERIFY(measure(picture, picture.rect()).ratio < 3);
        picture.setPixel(30, 10, qRgb(0, 0, 0));
        QCOMPARE(measure(picture, picture.rect()).ratio, 21.0);
    }
};

QTEST_MAIN(GuideContrastTest)
#include "GuideContrastTest.moc"
