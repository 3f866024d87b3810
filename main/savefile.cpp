#include "main/savefile.h"

#include "formats/userfile.h"

#include <QFile>

// The same routine as kelvo-batch's files: QSaveFile buffers and may report
// success after a failed flush, and renames over whatever a link leads to.
bool SaveText(const QString &path, const std::string &text, QString &error)
{
    const std::string problem = WriteWholeFile(QFile::encodeName(path).toStdString(), text);
    if (problem.empty())
        return true;
    error = QString::fromLocal8Bit(problem.c_str());
    return false;
}
