#include "shell/messagebox.h"

#include <deque>

namespace {
std::deque<QMessageBox::StandardButton> NextAnswers;
std::optional<TMessageBox::TShown> Last;
std::vector<TMessageBox::TShown> Shown;
}

QMessageBox::StandardButton TMessageBox::Show(QWidget *parent, const QString &caption, const QString &text,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    Last = TShown{caption, text, icon, buttons, defaultButton};
    Shown.push_back(*Last);
    if (!NextAnswers.empty()) {
        const auto answer = NextAnswers.front();
        NextAnswers.pop_front();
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

void TMessageBox::SetNextAnswer(QMessageBox::StandardButton answer) { NextAnswers.push_back(answer); }
const std::optional<TMessageBox::TShown> &TMessageBox::LastShown() { return Last; }
const std::vector<TMessageBox::TShown> &TMessageBox::History() { return Shown; }
int TMessageBox::ShownCount() { return static_cast<int>(Shown.size()); }
void TMessageBox::ClearHistory()
{
    Last.reset();
    Shown.clear();
    NextAnswers.clear();
}
