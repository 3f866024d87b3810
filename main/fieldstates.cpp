#include "main/fieldstates.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

// What a caption needs against its background: the Part's colours on a light
// palette are kept where they reach 3 : 1; a colour that has to be made anew
// is made for 4.5 : 1, comfortably readable.
constexpr double KeptContrast = 3.0;
constexpr double MadeContrast = 4.5;

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DrawnStateColour(TFieldState state, const QColor &lightPaletteColour, const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const bool dark = Luminance(background) < Luminance(text);
    // "Entered" is plain text: on a dark palette, the palette's own text colour.
    if (state == TFieldState::Entered && dark)
        return ContrastRatio(text, background) >= MadeContrast ? text : QColor(Qt::white);
    if (!dark && ContrastRatio(lightPaletteColour, background) >= KeptContrast)
        return lightPaletteColour;
    // The same hue, lighter on a dark background and darker on a light one,
    // until it reads well.
    QColor colour = lightPaletteColour.toHsl();
    const int hue = colour.hslHue();
    const int saturation = colour.hslSaturation();
    int lightness = colour.lightness();
    for (int step = 0; step < 40 && ContrastRatio(colour, background) < MadeContrast; ++step) {
        lightness = std::clamp(lightness + (dark ? 6 : -6), 0, 255);
        colour = QColor::fromHsl(hue, saturation, lightness);
    }
    if (ContrastRatio(colour, background) < MadeContrast)
        return dark ? QColor(Qt::white) : QColor(Qt::black);
    return colour.toRgb();
}

QFont StateFont(TFieldState state, const QFont &font)
{
    QFont shaped = font;
    shaped.setBold(state == TFieldState::ToBeEntered);
    shaped.setItalic(state == TFieldState::NotRequired);
    return shaped;
}

QString StateWords(TFieldState state, const QString &notRequired)
{
    switch (state) {
    case TFieldState::ToBeEntered:
        return QStringLiteral("to be entered");
    case TFieldState::Entered:
        return QStringLiteral("entered");
    case TFieldState::NotRequired:
        break;
    }
    return notRequired;
}

void ShowFieldState(QWidget *caption, QWidget *edit, TFieldState state, const QColor &lightPaletteColour,
                    const QPalette &desktop, const QString &quantity, const QString &notRequired,
                    const QString &reason)
{
    // Judged on the desktop's colours: the caption's own text colour is the
    // state colour it had before.
    const QColor colour = DrawnStateColour(state, lightPaletteColour, desktop);
    QPalette palette = caption->palette();
    // The disabled group too: in results mode the locked inputs still show
    // which values were entered and which were computed.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    caption->setPalette(palette);
    caption->setFont(StateFont(state, caption->font()));

    const QString words = StateWords(state, notRequired);
    const QString described = reason.isEmpty() ? words : words + QStringLiteral(": ") + reason;
    caption->setAccessibleDescription(described);
    if (edit != nullptr)
        edit->setAccessibleDescription(described);
    if (quantity.isEmpty())
        return;
    const QString why = reason.isEmpty() ? QString() : QStringLiteral("\n") + reason;
    caption->setToolTip(quantity + QStringLiteral(": ") + words + QStringLiteral(".") + why +
                        QStringLiteral("\nCaptions in bold red are still to be entered, regular black ones are "
                                       "entered, italic teal ones are computed or not required."));
    if (edit != nullptr)
        edit->setToolTip(quantity + why);
}
