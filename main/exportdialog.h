#pragma once

#include <QString>

#include <functional>

class QWidget;

// Qt's own file dialog reads its history (the last folder, the places at its
// side) when it is made and writes it when it goes, through QSettings, in
// QtProject.conf of the user's configuration folder, unguarded: a named pipe
// there would freeze the dialog, a link to a device be read without end. To
// be called before every file dialog is made: while that file is not usable
// as the program's own settings file would be, the dialogs keep no history.
void GuardFileDialogHistory();

// The save dialog of a window's exports (drawings, pictures, tables): asks
// for a name, proposed as proposedName, writes the file through save, and
// shows why when it could not be written. save returns false with the reason.
void ExportThroughDialog(QWidget *parent, const QString &dialogName, const QString &suffix, const QString &filter,
                         const QString &proposedName, const std::function<bool(const QString &, QString &)> &save);
