#pragma once

#include <cstdint>

// The logo's pixels as the program shows them, decoded from its PNGs when the
// program is built (shell/makelogopixels.cpp writes them), so that starting
// decodes no image and loads no image plugin.
struct TLogoPixels
{
    int Width;
    int Height;
    // Premultiplied ARGB32 where the picture has transparent pixels, RGB32
    // otherwise: the formats a pixmap converts a decoded PNG into.
    bool Alpha;
    const std::uint32_t *Pixels;
};

// The icon's sizes, 48, 64, 128 and 256 pixels.
extern const TLogoPixels LogoIconPixels[4];
// The 256-pixel picture scaled smoothly to the 100 x 100 of the splash and
// About windows, as a label with scaled contents draws it.
extern const TLogoPixels LogoPicturePixels;
