#pragma once

// The three states of an input field and how a caption shows them: by colour
// (red, black, teal on a light palette, equivalents of the same meaning on a
// dark one, always readable against the window), by the shape of the font
// (bold, regular, italic, which a greyscale screen or a colour-blind eye still
// tells apart), and in words for screen readers and tooltips.

#include <QColor>
#include <QString>

class QFont;
class QPalette;
class QWidget;

enum class TFieldState { ToBeEntered, Entered, NotRequired };

// WCAG 2 contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor &a, const QColor &b);

// The colour a caption in this state is drawn in on the palette's window
// background: the given light-palette colour where it is readable there,
// otherwise an equivalent of the same hue that is.
QColor DrawnStateColour(TFieldState state, const QColor &lightPaletteColour, const QPalette &palette);

// The caption's font for the state: bold while to be entered, italic while
// not required, regular once entered.
QFont StateFont(TFieldState state, const QFont &font);

// The state in words: "to be entered", "entered", and for the third state
// `notRequired` ("computed" for an alternative, "not required" for a cutter
// caption, "not ticked" for the Internal box).
QString StateWords(TFieldState state, const QString &notRequired);

// Shows state on the caption widget: colour (for the desktop's palette),
// font and, for screen readers, the accessible description of the caption
// and of its edit (when given); the tooltip names the quantity and explains
// the look of the state. `reason`, when given, says why the last entry was
// not taken: in the tooltips of caption and edit and in both descriptions.
void ShowFieldState(QWidget *caption, QWidget *edit, TFieldState state, const QColor &lightPaletteColour,
                    const QPalette &desktop, const QString &quantity, const QString &notRequired,
                    const QString &reason = QString());
