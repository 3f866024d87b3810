#include "shell/messagebox.h"

namespace {
std::optional<QMessageBox::StandardButton> NextAnswer;
std::optional<TMessageBox::TShown> Last;
int Count = 0;
}

QMessageBox::StandardButton TMessageBox::Show(QWidget *parent, const QString &caption, const QString &text,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    Last = TShown{caption, text, icon, buttons, defaultButton};
    ++Count;
    if (NextAnswer) {
        const auto answer = *NextAnswer;
        NextAnswer.reset();
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

void TMessageBox::Error(QWidget *parent, const QString &caption, const QString &text)
{
    Show(parent, caption, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

void TMessageBox::SetNextAnswer(QMessageBox::StandardButton answer) { NextAnswer = answer; }
const std::optional<TMessageBox::TShown> &TMessageBox::LastShown() { return Last; }
int TMessageBox::ShownCount() { return Count; }
void TMessageBox::ClearHistory()
{
    Last.reset();
    Count = 0;
    NextAnswer.reset();
}
