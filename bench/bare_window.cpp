// The peers of the program's start in scripts/measure-startup.sh: an empty
// main window of the same size and kind as the calculator's, nothing else;
// with --text, the same with one line of text in it, so that it loads a font
// as every window with words does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        window.setCentralWidget(new QLabel(QStringLiteral("Normal Module (mm)")));
    // The calculator's window in editing mode: 634 wide, its menu bar 18 high
    // and its client area 479.
    window.setFixedSize(634, 18 + 479);
    window.show();
    return QApplication::exec();
}
