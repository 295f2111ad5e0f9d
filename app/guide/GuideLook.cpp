#include "app/guide/GuideLook.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quellin {

namespace {

// The design's body text is 13 points; its other styles are sized against it.
constexpr qreal bodyPoints = 13;

qreal points(TextStyle style) {
    switch (style) {
    case TextStyle::title2:
        return 17;
    case TextStyle::headline:
    case TextStyle::body:
        return bodyPoints;
    case TextStyle::callout:
        return 12;
    // The small styles sit half a point above the design's: at 10 pixels the desktop's
    // fonts, and Japanese above all, lose their strokes.
    case TextStyle::footnote:
        return 11;
    case TextStyle::caption:
        return 10.5;
    case TextStyle::monospaced:
        return 11.5;
    }
    return bodyPoints;
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

qreal logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96;
}

} // namespace

GuideLook GuideLook::of(const QPalette& palette, const QFont& font) {
    GuideLook look;
    look.windowBackground = palette.color(QPalette::Window);
    look.dark = look.windowBackground.lightnessF() < 0.5;
    look.textBackground = palette.color(QPalette::Base);
    look.controlBackground = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::WindowText);
    look.primary = text;
    // Every text keeps a contrast of at least 4.5 to 1 against the window, the boxes and the
    // pale capsule of its own colour: the dimmed text by its opacity, and in light mode green
    // and orange as deeper shades than the bright ones a dark background allows.
    look.secondary = withAlpha(text, look.dark ? 0.63 : 0.6);
    look.separator = withAlpha(text, look.dark ? 0.16 : 0.13);
    look.green = look.dark ? QColor(48, 209, 88) : QColor(28, 117, 48);
    look.orange = look.dark ? QColor(255, 159, 10) : QColor(152, 84, 0);
    look.base = font;
    look.typeScale = std::max<qreal>(1, QFontInfo(font).pixelSize() / bodyPoints);
    return look;
}

QColor GuideLook::color(Tone tone) const {
    switch (tone) {
    case Tone::primary:
        return primary;
    case Tone::secondary:
        return secondary;
    case Tone::green:
        return green;
    case Tone::orange:
        return orange;
    case Tone::onAccent:
        return Qt::white;
    }
    return primary;
}

QFont GuideLook::font(TextStyle style) const {
    QFont styled =
        style == TextStyle::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    // Point sizes are resolved against the screen's dots per inch; ask for the pixels.
    styled.setPointSizeF(points(style) * typeScale * 72 / logicalDpi());
    if (style == TextStyle::headline || style == TextStyle::title2) {
        styled.setWeight(QFont::DemiBold);
    }
    return styled;
}

int GuideLook::typePixels(qreal points) const {
    return static_cast<int>(std::lround(points * typeScale));
}

} // namespace quellin
