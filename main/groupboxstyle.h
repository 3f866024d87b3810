#pragma once

#include <QProxyStyle>

// The main window's group boxes: a thin frame of the palette's mid colour with
// slightly rounded corners, the caption on the frame line 8 pixels in from the
// left, the frame interrupted behind it. Set on the group boxes only; every
// other control keeps the application's style.
class TGroupBoxStyle : public QProxyStyle
{
public:
    TGroupBoxStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget) const override;
};
