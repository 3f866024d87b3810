#pragma once

#include <QImage>

#include <cstdint>

// The logo's pixels as the program shows them, decoded from its PNGs when the
// program is built (shell/makelogopixels.cpp writes them), so that starting
// decodes no image and loads no image plugin.
struct TLogoPixels
{
    int Width;
    int Height;
    QImage::Format Format;
    const std::uint32_t *Pixels;
};

// The icon's sizes, 48, 64, 128 and 256 pixels, as the window system receives
// them: converted into a pixmap (premultiplied) and back into plain ARGB32,
// which the window system takes without converting them again.
extern const TLogoPixels LogoIconPixels[4];
// The 256-pixel picture scaled smoothly to the 100 x 100 of the splash and
// About windows, as a label with scaled contents draws it (in the pixmap's
// format: premultiplied ARGB32, or RGB32 for an opaque picture).
extern const TLogoPixels LogoPicturePixels;
