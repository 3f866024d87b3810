#include "main/formmain.h"

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle("Kelvo Calculator");
}
