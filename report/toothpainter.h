#pragma once

// One gear's tooth as the tooth-root calculation sees it, painted into any
// rectangle of any paint device: the Tooth Root window, a saved picture, the
// printed report. The outline filled and scaled to fill the rectangle (or
// drawn at a scale given, so that two teeth compare), the
// circles thin and labelled in a column on the left, the start of active
// profile and the root form diameter marked on the flank, the critical chord
// with its tangents, the load line and the fillet circle, each marked with
// its value, and a scale bar in millimetres.

#include "gear/calculation.h"
#include "gear/toothform.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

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
    // The dotted tangents of the critical section; a lighter red where the
    // background is dark.
    QColor Tangent = QColor(214, 39, 40);
    // Device units per millimetre, so that two pictures compare by eye; 0
    // (or more than the area allows) scales the tooth to fill the area.
    double Scale = 0;
    // Device units per pixel of the screen: line widths and gaps are given
    // in screen pixels and scaled by this on paper.
    double Unit = 1;
    QLocale Locale;
};

// A text as painted, the box it covers (its background included) and the
// point it names, where its leader ends (not a number for the title and the
// legend).
struct TToothText
{
    QString Text;
    QRectF Box;
    QPointF Names{TToothDrawing::NotANumber, TToothDrawing::NotANumber};
};

// Where a tooth went, in device units.
struct TToothLayout
{
    // Device units per millimetre, and where the drawing's origin lies.
    double Scale = 0;
    QPointF Origin;
    // The part of the area the tooth is drawn in; the circles' labels stand
    // left of it.
    QRectF Drawing;
    // Every text painted, the title and the legend too.
    std::vector<TToothText> Texts;

    QPointF Map(TPoint p) const { return {Origin.x() + Scale * p.X, Origin.y() - Scale * p.Y}; }
};

// Paints with the painter's font; line height and scale follow from it.
TToothLayout PaintTooth(QPainter &painter, const QRectF &area, const TToothPicture &picture, const TToothStyle &style);

// Device units per millimetre when the picture is painted into area with the
// given font on the screen; 0 without a drawing.
double ToothScale(const TToothPicture &picture, const QRectF &area, const QFont &font, const TToothStyle &style);
