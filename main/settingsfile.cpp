#include "main/settingsfile.h"

#include "formats/userfile.h"
#include "report/programstrings.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// A few lists and window places; anything near this is no settings file of ours.
constexpr unsigned long long SettingsFileSizeLimit = 1024 * 1024;

} // namespace

QString SettingsPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/%1/%2.ini").arg(QString::fromLatin1(ProgramName),
                                                          QString::fromLatin1(ApplicationTitle));
    return SettingsFileUsable(QFile::encodeName(path).toStdString(), SettingsFileSizeLimit) ? path : QString();
}
