#pragma once

#include "gear/calculation.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QMimeData;
class QPushButton;
class QTreeWidget;

// The Details window: every intermediate value of the last run, grouped, with
// symbol, name, value and unit, and the validity warnings. Not modal; it
// follows every run of its main window and is empty while there is no result.
class TFormDetails : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDetails(QWidget *owner);

    // Shows the result set, or that there is none.
    void ShowResult(const std::optional<TResultSet> &result);

    // What Copy puts on the clipboard: tab-separated text with every value in
    // full, in the order shown, as plain text and as a table for spreadsheets.
    QMimeData *CopyData() const;

    // A value as the window shows it: four decimals, more for small values.
    static QString FormatDetail(double value);

    QLabel *LabelWarnings;
    QTreeWidget *TreeDetails;
    QPushButton *ButtonCopy;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ButtonCopyClick();
    std::optional<TResultSet> Result;
};
