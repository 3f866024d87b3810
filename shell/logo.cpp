#include "shell/logo.h"

#include "shell/logopixels.h"

#include <QImage>

#include <iterator>

namespace {
// The pixels are used where they lie, in their format, without a copy.
QPixmap Pixmap(const TLogoPixels &pixels)
{
    const QImage image(reinterpret_cast<const uchar *>(pixels.Pixels), pixels.Width, pixels.Height,
                       pixels.Width * int(sizeof *pixels.Pixels), pixels.Format);
    return QPixmap::fromImage(image, Qt::NoFormatConversion);
}
}

QPixmap TLogo::Picture(qreal devicePixelRatio)
{
    return Pixmap(devicePixelRatio == 1 ? LogoPicturePixels : LogoIconPixels[std::size(LogoIconPixels) - 1]);
}

QIcon TLogo::Icon()
{
    QIcon icon;
    for (const TLogoPixels &pixels : LogoIconPixels)
        icon.addPixmap(Pixmap(pixels));
    return icon;
}
