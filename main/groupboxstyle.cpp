#include "main/groupboxstyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace {
// The frame hangs this far below the top, so that the caption's middle lies on it.
constexpr int FrameTop = 6;
constexpr int CaptionLeft = 8;
constexpr qreal CornerRadius = 2;

// A straight stretch of the frame, one pixel thick.
void DrawEdge(QPainter *painter, qreal x1, qreal y1, qreal x2, qreal y2, const QBrush &colour)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
    painter->restore();
}

// An eighth of a corner's circle: its square, and its angles in sixteenths of
// a degree, as QPainter::drawArc takes them.
struct TArc
{
    QRectF Rect;
    int Start;
    int Span;
};

// The eighths at the two ends of an edge, with a one-pixel pen.
void DrawCorners(QPainter *painter, const TArc &first, const TArc &second, const QBrush &colour)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen(colour, 1, Qt::SolidLine, Qt::FlatCap);
    pen.setCapStyle(Qt::SquareCap);
    painter->setPen(pen);
    painter->drawArc(first.Rect, first.Start, first.Span);
    painter->drawArc(second.Rect, second.Start, second.Span);
    painter->restore();
}

// The frame as the window has always shown it: bottom, right, left and top
// edge, each with its share of the rounded corners, antialiased.
void DrawFrame(QPainter *painter, const QRect &rect, const QBrush &colour)
{
    const QRectF r(rect);
    // Corners too large for the box are square.
    const qreal radius = rect.width() < 2 * CornerRadius || rect.height() < 2 * CornerRadius ? 0 : CornerRadius;
    const qreal d = 2 * radius - 1; // the arc's square, inset half a pixel
    const qreal left = r.x();
    const qreal top = r.y();
    const qreal right = r.x() + r.width();
    const qreal bottom = r.y() + r.height();

    DrawEdge(painter, left + radius, bottom - 1, right - radius, bottom, colour);
    if (radius > 0)
        DrawCorners(painter, {QRectF(left + 0.5, bottom - 2 * radius + 0.5, d, d), -90 * 16, -45 * 16},
                    {QRectF(right - 2 * radius + 0.5, bottom - 2 * radius + 0.5, d, d), -90 * 16, 45 * 16}, colour);
    DrawEdge(painter, right - 1, top + radius, right, bottom - radius, colour);
    if (radius > 0)
        DrawCorners(painter, {QRectF(right - 2 * radius + 0.5, top + 0.5, d, d), 45 * 16, -45 * 16},
                    {QRectF(right - 2 * radius + 0.5, bottom - 2 * radius + 0.5, d, d), 315 * 16, 45 * 16}, colour);
    DrawEdge(painter, left, top + radius, left + 1, bottom - radius, colour);
    if (radius > 0)
        DrawCorners(painter, {QRectF(left + 0.5, top + 0.5, d, d), 135 * 16, 45 * 16},
                    {QRectF(left + 0.5, bottom - 2 * radius + 0.5, d, d), 180 * 16, 45 * 16}, colour);
    DrawEdge(painter, left + radius, top, right - radius, top + 1, colour);
    if (radius > 0)
        DrawCorners(painter, {QRectF(left + 0.5, top + 0.5, d, d), 135 * 16, -45 * 16},
                    {QRectF(right - 2 * radius + 0.5, top + 0.5, d, d), 45 * 16, 45 * 16}, colour);
}

// The name of the application's style; where the application wraps it in a
// proxy of its own, of the style wrapped.
QString ApplicationStyleName()
{
    const QStyle *style = QApplication::style();
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}
} // namespace

// A base of the application's own kind, so that everything but the group box
// looks as the application's style draws it.
TGroupBoxStyle::TGroupBoxStyle() : QProxyStyle(QStyleFactory::create(ApplicationStyleName())) {}

void TGroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    if (!box->text.isEmpty())
        painter->setClipRegion(QRegion(option->rect) - caption);
    painter->setRenderHint(QPainter::Antialiasing);
    // The application's colours, not the box's own: locked boxes keep their frame.
    DrawFrame(painter, subControlRect(control, option, SC_GroupBoxFrame, widget),
              QGuiApplication::palette().brush(QPalette::Active, QPalette::Mid));
    painter->restore();
    if (box->text.isEmpty())
        return;
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
        alignment |= Qt::TextHideMnemonic;
    QPalette palette = box->palette;
    if (box->textColor.isValid())
        palette.setColor(QPalette::WindowText, box->textColor);
    proxy()->drawItemText(painter, caption, alignment, palette, box->state & State_Enabled, box->text,
                          QPalette::WindowText);
    if (box->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*box);
        focus.rect = caption;
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

QRect TGroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || box == nullptr)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    switch (subControl) {
    case SC_GroupBoxFrame:
        return option->rect.adjusted(0, FrameTop, 0, 0);
    case SC_GroupBoxContents: // inside the one-pixel frame
        return option->rect.adjusted(1, FrameTop + 1, -1, -1);
    default: {
        // At least as wide as the text with a space after it, the caption centred in that.
        const QFontMetrics &metrics = option->fontMetrics;
        const int width = std::max(metrics.horizontalAdvance(box->text),
                                   metrics.size(Qt::TextShowMnemonic, box->text + u' ').width());
        const QRect caption(option->rect.left() + CaptionLeft, option->rect.top(), width, metrics.height());
        return visualRect(option->direction, option->rect, caption);
    }
    }
}
