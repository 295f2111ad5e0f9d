#pragma once

#include "app/drawing/GuideSymbols.h"
#include "app/guide/GuideLook.h"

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

/// A plain-text label that wraps at the available width and is never cut off.
QLabel* label(const QString& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name);
QLabel* label(const std::string& text, const GuideLook& look, TextStyle style, Tone tone,
              const QString& name);
/// Lets the owner select the label's text with the mouse and the keyboard.
QLabel* selectable(QLabel* label);

/// A thin line across the column, with `space` above and below it.
QWidget* divider(const GuideLook& look, int space);
/// `widget` with `top` pixels of space above it; at its own width when aligned.
QWidget* spacedAbove(QWidget* widget, int top, Qt::Alignment alignment = {});

/// A row of a mark (a symbol or a bullet) and a wrapping text, the mark centred on the
/// text's first line.
QHBoxLayout* markedRow(QWidget* mark, QLabel* text, int spacing);
/// A symbol sized to sit on the first line of text in `style`.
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
