#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>
#include <vector>

// Every message box of the program goes through here, so that tests can answer
// a box before it opens and read what it said.
class TMessageBox
{
public:
    struct TShown
    {
        QString Caption;
        QString Text;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons Buttons;
        QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    };

    // Shows a modal box and returns the button chosen (Escape or the close
    // button give the escape button Qt picks, Cancel where there is one).
    static QMessageBox::StandardButton Show(QWidget *parent, const QString &caption, const QString &text,
                                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton);

    // An error box with an OK button.
    static void Error(QWidget *parent, const QString &caption, const QString &text);

    // Test hooks: each call queues the answer of one more box, which then
    // returns it without opening. The history holds the last HistoryLimit
    // boxes, oldest first, so a long session does not grow with it.
    static constexpr int HistoryLimit = 64;
    static void SetNextAnswer(QMessageBox::StandardButton answer);
    static std::optional<TShown> LastShown();
    static const std::vector<TShown> &History();
    static int ShownCount();
    static void ClearHistory();
};
