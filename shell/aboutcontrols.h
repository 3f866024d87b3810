#pragma once

class QLabel;
class QWidget;

// The logo and the labels that the splash and the About window share, at the
// same places and in the same look.
class TAboutControls
{
public:
    // Builds the controls on parent as designed, with the texts "Program Name"
    // and "Version" until SetProgramStrings runs.
    explicit TAboutControls(QWidget *parent);

    // Puts ProgramName and ProgramVersion into their labels.
    void SetProgramStrings();

    QLabel *ImageVoskLogo;
    QLabel *LabelProgramName;
    QLabel *LabelVersion;
    QLabel *LabelRights;
    QLabel *LabelVoskName;
    QLabel *LabelZeltName;

    // The look both windows share: button-face colour, Tahoma 11 px, a fixed
    // client size, centred on the screen.
    static void PrepareWindow(QWidget *window, int clientWidth, int clientHeight);
};
