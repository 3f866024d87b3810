#pragma once

#include "shell/aboutcontrols.h"

#include <QWidget>

class QPushButton;

class TFormMain;

// The About window of the Help menu: a window of its own, not modal, that OK
// or its close button closes and frees; any still open go with their owner.
class TFormAbout : public QWidget
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *owner);
    ~TFormAbout() override;

    TAboutControls Controls;
    QPushButton *ButtonOK;

private:
    void ButtonOKClick();
};

// The About window created last, or null once it is destroyed.
extern TFormAbout *FormAbout;

// Creates another About window owned by owner, stores it in FormAbout, shows it
// and paints it at once. The main window's Help > About... calls this.
TFormAbout *ShowAboutWindow(QWidget *owner);

// Makes the main window's Help > About... open the About window.
void ConnectAboutWindow(TFormMain *form);
