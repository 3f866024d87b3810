#include "main/formdetails.h"

#include "gear/details.h"
#include "gear/warnings.h"
#include "report/numbertext.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The size of an item wrapped to the width of its column: the view's own
// size hint lays the text out on one line, whatever the column's width.
class TWrappingDelegate : public QStyledItemDelegate
{
public:
    explicit TWrappingDelegate(QTreeView *view) : QStyledItemDelegate(view), View(view) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem wrapped(option);
        // A rectangle without height counts as none, and the text as unwrapped.
        wrapped.rect = QRect(0, 0, View->header()->sectionSize(index.column()), 1);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    QTreeView *View;
};

QString Utf8(const char *text) { return QString::fromUtf8(text); }

// Full precision for a copy: the shortest text that reads back to the same
// double, in the user's notation so that a spreadsheet of the same locale
// reads it as a number.
QString FullValue(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString Escaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

TFormDetails::TFormDetails(QWidget *owner)
    : QWidget(owner, Qt::Window), LabelWarnings(new QLabel(this)), TreeDetails(new QTreeWidget(this)),
      ButtonCopy(new QPushButton(QStringLiteral("&Copy"), this))
{
    setObjectName(QStringLiteral("FormDetails"));
    setWindowTitle(QStringLiteral("Details"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 680);

    LabelWarnings->setObjectName(QStringLiteral("LabelWarnings"));
    LabelWarnings->setWordWrap(true);
    LabelWarnings->setTextFormat(Qt::PlainText);
    LabelWarnings->setTextInteractionFlags(Qt::TextSelectableByMouse);

    TreeDetails->setObjectName(QStringLiteral("TreeDetails"));
    TreeDetails->setColumnCount(4);
    TreeDetails->setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Quantity"), QStringLiteral("Value"),
                                  QStringLiteral("Unit")});
    TreeDetails->setRootIsDecorated(false);
    TreeDetails->setAlternatingRowColors(true);
    TreeDetails->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeDetails->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeDetails->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    TreeDetails->header()->setStretchLastSection(false);
    // A quantity with the note why it is not known can be longer than its
    // column: its row grows instead of cutting it short.
    TreeDetails->setWordWrap(true);
    TreeDetails->setUniformRowHeights(false);
    TreeDetails->setTextElideMode(Qt::ElideNone);
    TreeDetails->setItemDelegateForColumn(1, new TWrappingDelegate(TreeDetails));
    // Row heights are kept from the last layout: a column that grows or
    // shrinks with the window needs a new one.
    // The list alone is used: the header resizes while the window is being
    // destroyed too, when it is a window no more.
    connect(TreeDetails->header(), &QHeaderView::sectionResized, TreeDetails, [tree = TreeDetails](int column) {
        if (column == 1)
            tree->doItemsLayout();
    });
    TreeDetails->setAccessibleName(QStringLiteral("Intermediate values"));

    ButtonCopy->setObjectName(QStringLiteral("ButtonCopy"));
    ButtonCopy->setToolTip(QStringLiteral("Copies every value in full precision, as a table for a spreadsheet"));
    connect(ButtonCopy, &QPushButton::clicked, this, &TFormDetails::ButtonCopyClick);
    // Ctrl+C copies everything wherever the focus is, the list included,
    // which would otherwise copy the one value under its cursor.
    auto *copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TFormDetails::ButtonCopyClick);
    TreeDetails->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelWarnings);
    layout->addWidget(TreeDetails, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonCopy);
    layout->addLayout(buttons);

    ShowResult(std::nullopt);
}

QString TFormDetails::FormatDetail(double value) { return DetailNumber(value, QLocale()); }

std::vector<TDetailGroup> TFormDetails::Groups() const
{
    std::vector<TDetailGroup> groups = DetailsOf(*Result);
    if (Rating)
        for (TDetailGroup &group : RatingDetailsOf(*Rating))
            groups.push_back(std::move(group));
    return groups;
}

void TFormDetails::ShowResult(const std::optional<TResultSet> &result, const std::optional<TRating> &rating)
{
    Result = result;
    Rating = result ? rating : std::nullopt;
    TreeDetails->clear();
    ButtonCopy->setEnabled(result.has_value());
    if (!result) {
        LabelWarnings->setText(QStringLiteral("No results: the values appear here after a successful run of Start "
                                              "Calculations."));
        return;
    }
    const std::vector<TWarning> warnings = CheckValidity(*result);
    QString text = warnings.empty() ? QStringLiteral("No warnings: the data lie within the range of the method.")
                                    : QStringLiteral("%1 warning%2:").arg(warnings.size()).arg(warnings.size() == 1 ? "" : "s");
    // The kind in words, so that it reads without colour and aloud.
    for (const TWarning &warning : warnings)
        text += QStringLiteral("\n\u2022 ") + QString::fromUtf8(WarningKindTitle(WarningKind(warning.Code))) +
                QStringLiteral(": ") + QString::fromStdString(warning.Message);
    LabelWarnings->setText(text);

    QFont bold = TreeDetails->font();
    bold.setBold(true);
    for (const TDetailGroup &group : Groups()) {
        auto *title = new QTreeWidgetItem(TreeDetails, {QString::fromStdString(group.Title)});
        title->setFirstColumnSpanned(true);
        title->setFont(0, bold);
        title->setFlags(Qt::ItemIsEnabled);
        for (const TDetailRow &row : group.Rows) {
            const bool known = std::isfinite(row.Value);
            auto *item = new QTreeWidgetItem(TreeDetails, {Utf8(row.Symbol), QString::fromStdString(DetailName(row)),
                                                           known ? FormatDetail(row.Value) : QStringLiteral("\u2013"),
                                                           Utf8(row.Unit)});
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            if (known)
                item->setToolTip(2, FullValue(row.Value));
        }
    }
}

QMimeData *TFormDetails::CopyData() const
{
    auto *data = new QMimeData;
    if (!Result)
        return data;
    QString tsv = QStringLiteral("Group\tSymbol\tQuantity\tValue\tUnit\n");
    QString html = QStringLiteral("<table><tr><th>Group</th><th>Symbol</th><th>Quantity</th><th>Value</th>"
                                  "<th>Unit</th></tr>");
    const auto add = [&tsv, &html](const QStringList &cells) {
        tsv += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        html += QStringLiteral("<tr>");
        for (const QString &cell : cells)
            html += QStringLiteral("<td>") + Escaped(cell) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    };
    for (const TDetailGroup &group : Groups())
        for (const TDetailRow &row : group.Rows)
            add({QString::fromStdString(group.Title), Utf8(row.Symbol), QString::fromStdString(DetailName(row)),
                 std::isfinite(row.Value) ? FullValue(row.Value) : QString(), Utf8(row.Unit)});
    for (const TWarning &warning : CheckValidity(*Result))
        add({QStringLiteral("Warning"), QString::fromStdString(warning.Code), QString::fromStdString(warning.Gear),
             QString::fromStdString(warning.Message)});
    html += QStringLiteral("</table>");
    data->setText(tsv);
    data->setData(QStringLiteral("text/tab-separated-values"), tsv.toUtf8());
    data->setHtml(html);
    return data;
}

bool TFormDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeDetails && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress)
            ButtonCopyClick();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormDetails::ButtonCopyClick()
{
    if (Result)
        QApplication::clipboard()->setMimeData(CopyData());
}
