#pragma once

#include <QString>

#include <functional>

class QWidget;

// The save dialog of a window's exports (drawings, pictures, tables): asks
// for a name, proposed as proposedName, writes the file through save, and
// shows why when it could not be written. save returns false with the reason.
void ExportThroughDialog(QWidget *parent, const QString &dialogName, const QString &suffix, const QString &filter,
                         const QString &proposedName, const std::function<bool(const QString &, QString &)> &save);
