#include "main/formmain.h"
#include "formats/userfile.h"
#include "shell/application.h"
#include "shell/formabout.h"
#include "shell/formsplash.h"

#include <QString>

#include <exception>
#include <memory>

namespace {
// Everything after the application object exists; returns once the main window closed.
void Run()
{
    FormSplash = new TFormSplash(nullptr);
    // While the window system shows the splash, the main window's fonts are
    // readied, then the main window is made; what the splash's showing leaves
    // undone follows its paint.
    FormSplash->ShowAndPaint([fonts = TFormMain::FontPreparation()] {
        if (fonts())
            return true;
        FormMain = new TFormMain();
        return false;
    });
    if (!FormMain)
        FormMain = new TFormMain();
    ConnectAboutWindow(FormMain);
    TApplication::SetWindowIconOnceDrawn(FormMain);
    FormMain->show();
    // The main window may have come up on top of the splash; the splash stays
    // above it until its timer closes it.
    if (FormSplash)
        FormSplash->raise();

    TApplication::exec();
}

void ReportStartupError(const TApplication *application, const QString &message)
{
    // Without an application object there is no window to show it in.
    if (application)
        TApplication::ReportException(message);
    else
        qCritical("%s", qUtf8Printable(message));
}
}

// No command-line argument is read; the application object only needs them.
int main(int argc, char *argv[])
{
    // Before anything is written: a save past the file size limit must fail and be reported, not end the program.
    IgnoreFileSizeSignal();
    TApplication::ReadFontConfigurationEarly();
    std::unique_ptr<TApplication> application;
    int exitCode = 0;
    try {
        application = std::make_unique<TApplication>(argc, argv);
        Run();
    } catch (const std::exception &error) {
        ReportStartupError(application.get(), QString::fromUtf8(error.what()));
        exitCode = 1;
    } catch (...) {
        ReportStartupError(application.get(), QString());
        exitCode = 1;
    }
    // Gone before the application object, so that nothing is left for leak checkers.
    delete FormMain;
    FormMain = nullptr;
    delete FormSplash;
    return exitCode;
}
