#include "main/formmain.h"
#include "shell/about.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(ApplicationTitle);
    TFormMain window;
    window.show();
    return app.exec();
}
