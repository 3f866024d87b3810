#pragma once

#include <QIcon>
#include <QPixmap>

// The maker's logo: the picture of the splash and About windows and the
// program's icon. Both come from the PNGs compiled into the program.
class TLogo
{
public:
    // The largest picture, for labels that scale it to their size.
    static QPixmap Picture();
    // Every size, so each window and the task bar pick the best one.
    static QIcon Icon();
};
