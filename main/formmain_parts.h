#pragma once

// What the files of the main window share beyond TFormMain itself: the
// building of its controls (formmain.cpp), the editing and field states
// (formmain_edit.cpp), the run and its results (formmain_run.cpp) and the
// file commands (formmain_files.cpp, formmain_recent.cpp, formmain_report.cpp).

#include <QLineEdit>
#include <QString>

class QWidget;

namespace FormMainParts {

inline const QString ReEditCaption = QStringLiteral("Re-Edit");
inline const QString StartCaption = QStringLiteral("Start Calculations");

// An edit emptied by the program, not by the user: QLineEdit::clear() would
// mark it modified, and its next exit would commit an empty entry.
inline void Empty(QLineEdit *edit) { edit->setText(QString()); }

// Draws a value narrower where it is too wide for its field.
void FitText(QWidget *field, const QString &text);

} // namespace FormMainParts
