#pragma once

#include "shell/aboutcontrols.h"

#include <QWidget>

#include <functional>

class QFrame;
class QTimer;

// The window shown while the program starts: name, version and maker, without
// a frame, on top of everything, until its timer closes and destroys it.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *owner = nullptr);
    ~TFormSplash() override;

    // Shows the window and paints it before returning, even where the window
    // system maps windows asynchronously; the program's start may keep the
    // event loop busy for a while after this. While the window system has not
    // yet shown it, spareTime is called for a short piece of work at a time,
    // until it returns false.
    void ShowAndPaint(const std::function<bool()> &spareTime = {});

    QFrame *PanelSplash;
    TAboutControls Controls;
    QTimer *TimerSplash;

private:
    void TimerSplashTimer();
};

extern TFormSplash *FormSplash;
