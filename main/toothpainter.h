#pragma once

// One gear's tooth as the tooth-root calculation sees it, painted into any
// rectangle of any paint device: the Tooth Root window, a saved picture, the
// printed report. The outline filled, the circles thin, the critical chord
// with its tangents, the load line and the fillet circle, each marked with its
// value, and a scale bar in millimetres.

#include "gear/calculation.h"
#include "gear/toothform.h"

#include <QColor>
#include <QLocale>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

struct TToothPicture
{
    QString Title;
    // Empty when Drawing holds the tooth; otherwise why there is none.
    QString Reason;
    std::optional<TToothDrawing> Drawing;
    // The values the marks carry: sFn, hFe, rhoF in mm, alpha Fen in degrees.
    double ToothRootChord = 0, BendingMomentArm = 0, CriticalFilletRadius = 0, LoadDirectionAngle = 0;
};

// The pinion's (wheel false) or the wheel's tooth of a result set, or the
// reason there is none (no result set, or one that gives no drawing).
TToothPicture ToothPictureOf(const std::optional<TResultSet> &result, bool wheel);

struct TToothStyle
{
    QColor Text = Qt::black;
    QColor Base = Qt::white;
    // Device units per pixel of the screen: line widths and gaps are given
    // in screen pixels and scaled by this on paper.
    double Unit = 1;
    QLocale Locale;
};

// Paints with the painter's font; line height and scale follow from it.
void PaintTooth(QPainter &painter, const QRectF &area, const TToothPicture &picture, const TToothStyle &style);

// Device units per millimetre when a drawing is painted into area with text
// lines of the given height.
double ToothScale(const TToothDrawing &drawing, const QRectF &area, double lineHeight);
