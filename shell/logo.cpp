#include "shell/logo.h"

#include <QString>

// Outside any namespace: the resource initialiser must be found by its plain name.
static void InitShellResources()
{
    // The resources live in a static library; nothing would reference them
    // and the linker would drop them without this call.
    static const bool done = [] {
        Q_INIT_RESOURCE(kelvo_shell);
        return true;
    }();
    (void)done;
}

namespace {
constexpr int IconSizes[] = {48, 64, 128, 256};

QString LogoPath(int size) { return QStringLiteral(":/kelvo/logo-%1.png").arg(size); }
}

QPixmap TLogo::Picture()
{
    InitShellResources();
    return QPixmap(LogoPath(256));
}

QIcon TLogo::Icon()
{
    InitShellResources();
    QIcon icon;
    for (const int size : IconSizes)
        icon.addFile(LogoPath(size), QSize(size, size));
    return icon;
}
