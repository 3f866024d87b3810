#pragma once

#include "gear/calculation.h"
#include "gear/details.h"
#include "gear/rating.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QMimeData;
class QPushButton;
class QTreeWidget;

// The Details window: every intermediate value of the last run, grouped, with
// symbol, name, value and unit, and the validity warnings; after them the
// tooth-root strength rating when the run is rated under a load case. Not modal; it
// follows every run of its main window and is empty while there is no result.
class TFormDetails : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDetails(QWidget *owner);

    // Shows the result set, or that there is none, with its rating where it has one.
    void ShowResult(const std::optional<TResultSet> &result, const std::optional<TRating> &rating = std::nullopt);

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
    // The groups shown: the intermediate values, then the rating's.
    std::vector<TDetailGroup> Groups() const;
    std::optional<TResultSet> Result;
    std::optional<TRating> Rating;
};
