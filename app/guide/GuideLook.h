#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace quellin {

/// The colours the guide speaks of, by role.
enum class Tone { primary, secondary, green, orange, onAccent };

/// The type styles of the guide.
enum class TextStyle { title2, headline, body, callout, footnote, caption, monospaced };

/// The guide's colours and type, derived from a widget's palette and font, so the window
/// follows the desktop's light or dark theme and its font size.
struct GuideLook {
    bool dark = false;
    QColor windowBackground;
    QColor textBackground;    ///< behind commands and the card
    QColor controlBackground; ///< inside the section boxes
    QColor separator;
    QColor primary;
    QColor secondary;
    QColor green;
    QColor orange;
    QFont base;
    /// Desktop pixels per design point of type: 1 on a desktop whose body text is 13 pixels
    /// or smaller, more on one set to larger text.
    qreal typeScale = 1;

    static GuideLook of(const QPalette& palette, const QFont& font);

    QColor color(Tone tone) const;
    /// `style` in the desktop's family; the monospaced style in its fixed-pitch family.
    QFont font(TextStyle style) const;
    /// A length in design points of type (symbol sizes), in pixels.
    int typePixels(qreal points) const;
};

} // namespace quellin
