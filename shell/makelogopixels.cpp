// Writes the logo's pixels as C++ arrays (see shell/logopixels.h), run when
// the program is built:
//
//   makelogopixels OUTPUT.cpp PICTURE-SIDE ICON.png...
//
// The icons in the order given; the picture is the last (largest) icon scaled
// to PICTURE-SIDE square. Pixels are converted as QPixmap converts a decoded
// image (and an icon back as the window system's icon property takes it), and
// scaled as QLabel scales its pixmap, so that the program shows the same
// pixels as when it decoded the PNGs itself.

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "makelogopixels: %s\n", message.c_str());
    std::exit(1);
}

bool HasTransparentPixels(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return true;
    return false;
}

QImage AsPixmapHoldsIt(const QImage &decoded)
{
    const bool alpha = decoded.hasAlphaChannel() && HasTransparentPixels(decoded);
    return decoded.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::string Array(const QImage &image, int index)
{
    std::string text = "const std::uint32_t Pixels" + std::to_string(index) + "[] = {";
    char number[32];
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::snprintf(number, sizeof number, "%s0x%08x,", x % 8 == 0 ? "\n    " : " ", unsigned(line[x]));
            text += number;
        }
    }
    return text + "\n};\n";
}

std::string Entry(const QImage &image, int index)
{
    const char *format = image.format() == QImage::Format_ARGB32_Premultiplied ? "QImage::Format_ARGB32_Premultiplied"
                         : image.format() == QImage::Format_ARGB32             ? "QImage::Format_ARGB32"
                                                                               : "QImage::Format_RGB32";
    return "{" + std::to_string(image.width()) + ", " + std::to_string(image.height()) + ", " + format + ", Pixels" +
           std::to_string(index) + "}";
}

// What the window system receives of an icon: the pixmap's pixels converted to
// plain ARGB32 (RGB32 stays).
QImage AsWindowSystemGetsIt(const QImage &held)
{
    return held.format() == QImage::Format_ARGB32_Premultiplied ? held.convertToFormat(QImage::Format_ARGB32) : held;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        Fail("usage: makelogopixels OUTPUT.cpp PICTURE-SIDE ICON.png...");
    const int side = std::atoi(argv[2]);
    std::string arrays;
    std::string icons;
    QImage largest;
    int index = 0;
    for (int i = 3; i < argc; ++i, ++index) {
        const QImage decoded(QString::fromLocal8Bit(argv[i]));
        if (decoded.isNull())
            Fail(std::string("cannot read ") + argv[i]);
        const QImage held = AsPixmapHoldsIt(decoded);
        const QImage sent = AsWindowSystemGetsIt(held);
        arrays += Array(sent, index);
        icons += (icons.empty() ? "" : ", ") + Entry(sent, index);
        largest = held;
    }
    const QImage picture = AsPixmapHoldsIt(largest.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    arrays += Array(picture, index);

    const std::string text = "// Written by makelogopixels from the logo's PNGs when the program is built.\n"
                             "#include \"shell/logopixels.h\"\n\nnamespace {\n" +
                             arrays + "} // namespace\n\nconst TLogoPixels LogoIconPixels[" +
                             std::to_string(argc - 3) + "] = {" + icons + "};\nconst TLogoPixels LogoPicturePixels = " +
                             Entry(picture, index) + ";\n";
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !output.flush())
        Fail(std::string("cannot write ") + argv[1]);
    return 0;
}
