#include "main/savefile.h"

#include <QSaveFile>

// Unbuffered: QSaveFile would otherwise keep the bytes until commit(), whose
// failed flush it does not notice, and replace the old file with an empty one
// on a full disk.
bool SaveText(const QString &path, const std::string &text, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || file.error() != QFileDevice::NoError) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
