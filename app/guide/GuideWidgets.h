#pragma once

#include "app/drawing/GuideSymbols.h"
#include "app/guide/GuideLook.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <string>

class QHBoxLayout;

class QLabel;
class QPushButton;
class QWidget;

namespace quellin {

class GuideModel;

/// Small pieces the guide's sections share.
namespace GuideWidgets {

/// `text` with the last characters of every Japanese paragraph held together, so that a
/// wrapped paragraph never ends in a lone short tail such as 「す。」: the line breaks a few
/// characters earlier instead. Japanese breaks between any two characters, so such a break
/// is always there; other text is returned as it is.
QString withoutShortTails(const QString& text);

/// A plain-text label that wraps at the available width and is never cut off; Japanese
/// paragraphs end in no short tail.
QLabel* label(const QString& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name);
QLabel* label(const std::string& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name);
/// The monospaced `font` for Japanese text: a family that holds Japanese and sets it on the
/// same grid as its Latin letters (two columns a character) comes first, so indents made of
/// spaces line up with the Japanese text beneath them. Without one, `font` as it is.
QFont withJapaneseColumns(QFont font);

/// Lets the owner select the label's text with the mouse and the keyboard.
QLabel* selectable(QLabel* label);

/// A thin line across the column, with `space` above and below it.
QWidget* divider(const GuideLook& look, int space);
/// `widget` with `top` pixels of space above it; at its own width when aligned.
QWidget* spacedAbove(QWidget* widget, int top, Qt::Alignment alignment = {});

/// How far below the top of `label` its first line's baseline lies, as the text is laid
/// out: the fonts that really draw the line count (a Japanese line is set in a fallback
/// font that reaches higher than the desktop's Latin font), and so do its margins.
qreal firstBaseline(const QLabel* label);
/// The baseline of a line of `style` in the desktop's own font, from the top of the line.
qreal latinBaseline(const GuideLook& look, TextStyle style);

/// A row of a mark (a number, a bullet, a symbol, a capsule) whose baseline lies
/// `markBaseline` below its top, and a wrapping text, with the two baselines on one line:
/// whichever lies lower sets it, and the other moves down.
QHBoxLayout* markedRow(QWidget* mark, qreal markBaseline, QLabel* text, int spacing);
/// A row of a label used as a mark (a bullet) and a wrapping text, baselines aligned.
QHBoxLayout* markedRow(QLabel* mark, QLabel* text, int spacing);
/// Puts the first baselines of two labels side by side on one line: the label whose
/// baseline lies higher gets that much more margin above.
void alignFirstBaselines(QLabel* a, QLabel* b);
/// A symbol sized to sit on a line of text in `style`, as a glyph of the desktop's font
/// would; its baseline is `latinBaseline(look, style)`.
QWidget* lineSymbol(GuideSymbols::Symbol symbol, Tone tone, const GuideLook& look, TextStyle style,
                    const QString& name);

/// A push button with a little more room around its caption than the toolkit gives, and
/// its caption as its accessible name.
QPushButton* pushButton(const QString& caption, const QString& name, const QIcon& icon = {});
/// Keeps the button at least as wide as it is with `caption` (so a changing caption does
/// not move its neighbours) and adds the room.
void reserveWidth(QPushButton* button, const QString& caption);

/// The button that opens a settings pane.
QPushButton* settingsButton(GuideModel& model, const std::string& label, const std::string& url,
                            const QString& name);

} // namespace GuideWidgets

} // namespace quellin
