#include "main/savefile.h"

#include "main/userfile.h"

#include <QFile>
#include <QSaveFile>

// Unbuffered: QSaveFile would otherwise keep the bytes until commit(), whose
// failed flush it does not notice, and replace the old file with an empty one
// on a full disk.
bool SaveText(const QString &path, const std::string &text, QString &error)
{
    // QSaveFile renames its temporary file over the target, links followed:
    // over a named pipe or, for root, over a device such as /dev/null.
    const std::string problem = WriteTargetProblem(QFile::encodeName(path).toStdString());
    if (!problem.empty()) {
        error = QString::fromStdString(problem);
        return false;
    }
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
