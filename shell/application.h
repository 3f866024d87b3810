#pragma once

#include <QApplication>

// The program's application object: its title and icon, its style, stand-ins
// for the fonts the windows were designed with, and the last resort for
// exceptions that escape an event handler.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    // Has the font configuration read on a thread of its own while the
    // application object connects to the display; call before constructing
    // it. The first font the program uses waits for it.
    static void ReadFontConfigurationEarly();

    // Sets the program's icon (for every window) once window has been
    // painted. Each window hands the icon's four sizes to the window system
    // when it is made, and again when the icon is set: after the main
    // window's first paint this costs the start nothing.
    static void SetWindowIconOnceDrawn(QWidget *window);

    // Delivers the event; an exception that escapes its handler is shown in
    // an error box and the program goes on.
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows message in the program's error box. Used for exceptions that
    // escape an event handler and, at the entry, for those that escape start-up.
    static void ReportException(const QString &message);
};
