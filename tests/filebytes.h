#pragma once

// A whole file's bytes, as the window tests read and plant them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// "(missing)" when the file cannot be read, so that a comparison shows it.
inline QByteArray Contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

inline void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
