#include "shell/messagebox.h"

#include <deque>

namespace {
std::deque<QMessageBox::StandardButton> NextAnswers;
std::vector<TMessageBox::TShown> Shown;
}

QMessageBox::StandardButton TMessageBox::Show(QWidget *parent, const QString &caption, const QString &text,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    Shown.push_back(TShown{caption, text, icon, buttons, defaultButton});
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
std::optional<TMessageBox::TShown> TMessageBox::LastShown()
{
    if (Shown.empty())
        return std::nullopt;
    return Shown.back();
}
const std::vector<TMessageBox::TShown> &TMessageBox::History() { return Shown; }
int TMessageBox::ShownCount() { return static_cast<int>(Shown.size()); }
void TMessageBox::ClearHistory()
{
    Shown.clear();
    NextAnswers.clear();
}
