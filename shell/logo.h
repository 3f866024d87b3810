#pragma once

#include <QIcon>
#include <QPixmap>

// The maker's logo: the picture of the splash and About windows and the
// program's icon, from the pixels compiled into the program.
class TLogo
{
public:
    // The picture for a 100 x 100 label with scaled contents on a screen of
    // this device pixel ratio: at 1, already scaled to the label's size, so
    // the label draws it as it is; otherwise the largest picture, for the
    // label to scale.
    static QPixmap Picture(qreal devicePixelRatio);
    // Every size, so each window and the task bar pick the best one.
    static QIcon Icon();
};
