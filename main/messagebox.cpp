#include "main/messagebox.h"

#include <cstddef>
#include <deque>
#include <utility>

namespace {
std::deque<QMessageBox::StandardButton> NextAnswers;
std::vector<TMessageBox::TShown> Shown;

void Record(TMessageBox::TShown shown)
{
    if (Shown.size() >= static_cast<std::size_t>(TMessageBox::HistoryLimit))
        Shown.erase(Shown.begin());
    Shown.push_back(std::move(shown));
}
}

QMessageBox::StandardButton TMessageBox::Show(QWidget *parent, const QString &caption, const QString &text,
                                              QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    Record(TShown{caption, text, icon, buttons, defaultButton});
    if (!NextAnswers.empty()) {
        const auto answer = NextAnswers.front();
        NextAnswers.pop_front();
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    // File names and messages are never markup, whatever they look like.
    box.setTextFormat(Qt::PlainText);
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
