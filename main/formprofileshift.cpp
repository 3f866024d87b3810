/*
 * Plots one chosen figure of pinion and wheel over the pinion's rack shift coefficient x1, with x2
 * = Σx − x1, from a curve that ProfileShiftCurve builds out of the last run's input, load case and
 * hold mode. ShowResult stores the run and rebuilds the selector (the SF entry only with a load
 * case), Recompute makes the curve and balance point, and Redraw rebuilds every series, warning
 * band, end label, legend entry and text line from them. Axis range and plot-area changes re-place
 * the scene-pixel items (bands, end labels, balance label), and the event filter turns mouse,
 * wheel and keys into the read-out and the zoom, which resets to Home. Use these shifts hands a
 * design with rounded shifts back through the UseShifts callback; the SVG, PNG and CSV buttons
 * write through Export.
 */
#include "main/formprofileshift.h"

#include "main/exportdialog.h"
#include "report/numbertext.h"
#include "main/messagebox.h"
#include "main/savefile.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The wording of one plotted figure. FigureTexts holds one row per TShiftFigure, indexed by the
// enum's value, so its order must match the enum's.
struct TFigureText
{
    const char *Item;  // the selector's entry
    const char *Axis;  // the value axis's title
    const char *Short; // in the balance and hover lines
    const char *Csv;   // column name after Pinion / Wheel
    // How many decimals the balance line gives this figure's values; the hover line always uses
    // four.
    int Decimals;
};

// By TShiftFigure.
constexpr std::array<TFigureText, ShiftFigureCount> FigureTexts = {{
    {"YF \u00B7 YS \u00B7 Y\u03B2 / b (nominal root stress \u03C3F0 per Ft/mn)",
     "YF \u00B7 YS \u00B7 Y\u03B2 / b in 1/mm", "YF\u00B7YS\u00B7Y\u03B2/b", "RootStressFigure", 5},
    {"YF (ISO 6336-3)", "YF (ISO 6336-3)", "YF (ISO)", "ToothFormFactorISO", 4},
    {"YF (JIS B 1759)", "YF (JIS B 1759)", "YF (JIS)", "ToothFormFactorJIS", 4},
    {"YF \u00B7 YS", "YF \u00B7 YS", "YF\u00B7YS", "FormAndStressFactor", 4},
    {"Safety factor SF (ISO 6336-3, under the load case)", "safety factor SF", "SF", "SafetyFactor", 3},
}};

// The selector's entries in order; the last only with a load case.
constexpr std::array<TShiftFigure, ShiftFigureCount> SelectorFigures = {
    ShiftFigures[0], ShiftFigures[1], ShiftFigures[2], ShiftFigures[3], TShiftFigure::SafetyFactor};
// The SF row of FigureTexts and the SF slot of every point's Pinion and Wheel arrays. The
// selector's extra entry and the two SF columns of the CSV are taken from here.
constexpr auto SafetyIndex = static_cast<std::size_t>(TShiftFigure::SafetyFactor);

// Captions of the shaded ranges, by ShiftWarningCodes.
constexpr std::array<const char *, 4> WarningCaptions = {"undercut", "pointed tip", "interference", "tip clearance"};

// Shift coefficients are shown with 3 decimals, as many as FieldDecimals gives the main window's
// fields, so a shown x1 matches what Use these shifts would put into a field.
QString Shift(double x) { return FixedNumber(x, 3, QLocale()); }

// Why the curve stops at an end short of the range: in the legend, and in full.
QString EndCaption(TShiftEnd end)
{
    // Range means the curve reached the end of the scanned range, so it has no caption and falls
    // through to the empty string; Redraw skips such ends before asking.
    switch (end) {
    case TShiftEnd::Range:
        break;
    case TShiftEnd::Fails:
        return QStringLiteral("not computable beyond");
    case TShiftEnd::PinionPointed:
        return QStringLiteral("pinion tip pointed beyond");
    case TShiftEnd::WheelPointed:
        return QStringLiteral("wheel tip pointed beyond");
    }
    // Reached for Range and for any value the switch does not list.
    return QString();
}

// The full sentence for the balance text, with the x1 at which the curve stops, where EndCaption
// gives only the short form for the plot.
QString EndSentence(TShiftEnd end, double x1)
{
    switch (end) {
    case TShiftEnd::Range:
        break;
    case TShiftEnd::Fails:
        return QStringLiteral("The curve ends at x1 = %1: beyond it the pair cannot be computed.").arg(Shift(x1));
    case TShiftEnd::PinionPointed:
    // Both pointed-tip stops share one sentence; the end's value picks which gear it names.
    case TShiftEnd::WheelPointed:
        return QStringLiteral("The curve ends at x1 = %1: beyond it the %2's teeth are pointed (normal tip thickness "
                              "san \u2264 0).")
            .arg(Shift(x1), end == TShiftEnd::PinionPointed ? QStringLiteral("pinion") : QStringLiteral("wheel"));
    }
    return QString();
}

// The decimals the main window's fields hold what is typed into them.
constexpr int FieldDecimals = 3;

// The height of a warning band's row, in pixels.
constexpr double BandPixels = 9;

// What Use these shifts does with a sum the fields cannot hold.
QString SumNotKept(const TRoundedShifts &shifts, double sum)
{
    // The sum is printed with 4 decimals, one more than the fields hold, so that the lost digit
    // shows beside the sum of the two rounded values. Only called when RoundedShifts reports that
    // the sum was not kept.
    return QStringLiteral("The sum x1 + x2 = %1 has more decimals than the fields hold: Use these shifts puts in "
                          "x1 = %2 and x2 = %3, whose sum is %4.")
        .arg(FixedNumber(sum, 4, QLocale()), Shift(shifts.X1), Shift(shifts.X2), Shift(shifts.X1 + shifts.X2));
}

// std::to_chars with no format gives the shortest text that reads back as the same double. 32
// characters are more than any double needs; if it still failed, nothing would be appended and the
// CSV cell would stay empty.
void AppendShortest(std::string &out, double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc())
        out.append(buffer, end);
}

// The Base colour's lightness is on a 0 to 255 scale, so anything under the midpoint 128 counts as
// a dark palette; Redraw uses this to pick the curve and limit colours.
bool IsDark(const QPalette &palette) { return palette.color(QPalette::Base).lightness() < 128; }

// Ticks at round numbers, about `count` of them over the axis, labelled with
// as many decimals as the step needs.
void RoundTicks(QValueAxis *axis, double low, double high, int count)
{
    // Trace for low 0, high 0.37, count 10: raw is 0.037 and power 0.01; 1, 2 and 2.5 times power
    // fall short of raw, 5 × 0.01 does not, so the step is 0.05.
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Kept only when raw lies above 5 × power: raw 0.06 gives power 0.01 and a step of 0.1.
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks counted from zero fall on multiples of the step whatever the range's low end is, so a
    // zoomed range still gets round labels.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    // Decimals from the step's size: 0.05 gives ceil(1.301) = 2. The 1e-9 keeps an exact power
    // such as 0.1 from rounding up to 2, and a step of 2.5 × power gets one more, so 0.025 shows 3
    // decimals. Steps of 1 and above clamp to 0.
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)) + (step / power == 2.5 ? 1 : 0));
    // A printf-style format, for example "%.2f".
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

// The colours and fills of the warning ranges, by ShiftWarningCodes.
const std::array<QColor, 4> WarningShades = {QColor(230, 170, 0), QColor(150, 80, 200), QColor(220, 40, 40),
                                             QColor(40, 140, 160)};

// A warning range's fill: undercut solid, pointed tip dotted, interference
// and tip clearance hatched one way and the other, so that each band reads
// apart from its neighbours by more than colour. The tile is drawn at the
// screen's pixel ratio, so that the hatching keeps its spacing and stays
// sharp at any scale.
QBrush WarningBrush(std::size_t kind, qreal ratio)
{
    // Kind 0 is a plain fill. The others are a 6-pixel tile in logical pixels, made at the pixel
    // ratio, so a ratio of 2 gives a 12 × 12 pixmap.
    const QColor colour = WarningShades[kind];
    if (kind == 0)
        return QBrush(colour);
    constexpr int tile = 6;
    QPixmap pixmap(QSize(tile, tile) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    QColor paper = colour;
    // The tile's ground is the kind's colour at alpha 60, so a band is tinted between its marks
    // and the curves behind it still read.
    paper.setAlpha(60);
    pixmap.fill(paper);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(colour);
    switch (kind) {
    case 1:
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(tile / 2.0, tile / 2.0), 1.4, 1.4);
        break;
    case 2: // rising to the right, continued across the tile's corners
        painter.drawLine(QPointF(0, tile), QPointF(tile, 0));
        // With a 1.5 pen the corners of the main diagonal are clipped by the tile's edge. These
        // two short strokes, centred on the opposite corners, fill that in, so tiled copies join
        // into unbroken lines.
        painter.drawLine(QPointF(-1, 1), QPointF(1, -1));
        painter.drawLine(QPointF(tile - 1, tile + 1), QPointF(tile + 1, tile - 1));
        break;
    // Covers kind 3, tip clearance, with the falling diagonal; any higher index would get the
    // same.
    default:
        painter.drawLine(QPointF(0, 0), QPointF(tile, tile));
        painter.drawLine(QPointF(tile - 1, -1), QPointF(tile + 1, 1));
        painter.drawLine(QPointF(-1, tile - 1), QPointF(1, tile + 1));
        break;
    }
    // Painting must be finished before the pixmap is wrapped in a brush.
    painter.end();
    return QBrush(pixmap);
}

// One entry of the legend: the mark the chart draws, then its text, whole.
class TLegendEntry : public QWidget
{
public:
    // Line and Dashed are drawn the same way, since the pen brings the dash style; Dot is a filled
    // circle and Band a framed filled rectangle.
    enum TMark { Line, Dashed, Dot, Band };
    // The mark takes 30 pixels and the text starts 6 pixels after it.
    static constexpr int MarkWidth = 30, TextLeft = MarkWidth + 6;

    TLegendEntry(TMark mark, const QPen &pen, const QBrush &brush, const QString &text, QWidget *parent)
        : QWidget(parent), Mark(mark), Pen(pen), Brush(brush), Text(text)
    {
        // Indexed by TMark, so the order must match the enum. The mark, caption and text offset
        // are also set as dynamic properties of the widget.
        static constexpr std::array<const char *, 4> names = {"line", "dashed", "dot", "band"};
        setObjectName(QStringLiteral("LegendEntry"));
        setProperty("mark", QString::fromLatin1(names[mark]));
        setProperty("caption", text);
        setProperty("textLeft", TextLeft);
        setToolTip(text);
    }
    QSize sizeHint() const override
    {
        // The text's full width after the mark plus 2 pixels, and at least 14 pixels high so that
        // the dot of radius 5 fits with its pen.
        return {TextLeft + fontMetrics().horizontalAdvance(Text) + 2, std::max(fontMetrics().height(), 14)};
    }
    // The minimum is the full hint, so a layout never squeezes an entry and cuts its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double y = height() / 2.0;
        switch (Mark) {
        case Line:
        case Dashed:
            painter.setPen(Pen);
            // The line runs from 2 to 28, leaving 2 pixels free at each end of the mark's 30.
            painter.drawLine(QPointF(2, y), QPointF(MarkWidth - 2, y));
            break;
        case Dot:
            painter.setPen(Pen);
            painter.setBrush(Brush);
            painter.drawEllipse(QPointF(MarkWidth / 2.0, y), 5, 5);
            break;
        case Band: {
            // A 26 × 8 rectangle centred on the row, filled with the band's brush and framed in
            // its colour at width 1.
            const QRectF band(2, y - 4, MarkWidth - 4, 8);
            painter.fillRect(band, Brush);
            painter.setPen(QPen(Pen.color(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(band);
            break;
        }
        }
        // The text takes the window's text colour, not the mark's pen.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(TextLeft, 0, width() - TextLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, Text);
    }

private:
    TMark Mark;
    QPen Pen;
    QBrush Brush;
    QString Text;
};

// The legend's entries in rows, as many to a row as fit its width.
class TLegendBox : public QWidget
{
public:
    // Height-for-width lets the layout ask how tall the wrapped rows are at the width it offers.
    explicit TLegendBox(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The entries are child widgets and are deleted here. updateGeometry makes the layout ask for
    // the height again.
    void Clear()
    {
        qDeleteAll(Entries);
        Entries.clear();
        updateGeometry();
    }
    // Each new entry is placed at once at the current width, so the box is complete after every
    // Add.
    void Add(TLegendEntry::TMark mark, const QPen &pen, const QBrush &brush, const QString &text)
    {
        auto *entry = new TLegendEntry(mark, pen, brush, text, this);
        Entries.push_back(entry);
        entry->show();
        Place(width(), true);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures without moving anything, so the layout can ask at any width.
    int heightForWidth(int width) const override { return Place(width, false); }
    // The width of everything on one row: each entry's width plus the spacing after it.
    QSize sizeHint() const override
    {
        int width = 0;
        for (const QWidget *entry : Entries)
            width += entry->sizeHint().width() + Spacing;
        return {width, heightForWidth(width)};
    }
    // The widest single entry, that is one entry to a row.
    QSize minimumSizeHint() const override
    {
        int width = 0;
        for (const QWidget *entry : Entries)
            width = std::max(width, entry->sizeHint().width());
        return {width, heightForWidth(width)};
    }

protected:
    // Any change of width re-wraps the rows.
    void resizeEvent(QResizeEvent *) override { Place(width(), true); }

private:
    // 18 pixels between entries on a row and 2 between rows.
    static constexpr int Spacing = 18, RowSpacing = 2;
    // The height the entries take at this width; placed there when move.
    int Place(int width, bool move) const
    {
        // Trace at width 200 with entries 120 and 100 wide: the first goes at x = 0 and x becomes
        // 138; 138 + 100 exceeds 200, so the second starts a new row at y = 14 + 2 if the first
        // row was 14 high. The x > 0 test puts an entry wider than the box alone on its row
        // instead of opening an empty row before it.
        int x = 0, y = 0, row = 0;
        for (QWidget *entry : Entries) {
            const QSize size = entry->sizeHint();
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += row + RowSpacing;
                row = 0;
            }
            if (move)
                entry->setGeometry(x, y, size.width(), size.height());
            x += size.width() + Spacing;
            row = std::max(row, size.height());
        }
        // The bottom of the last row; 0 with no entries.
        return y + row;
    }
    std::vector<QWidget *> Entries;
};

} // namespace

// The chart is made without a parent and handed to the view by setChart below, which takes it
// over. UseShifts may be empty, and the Use button then does nothing.
TFormProfileShift::TFormProfileShift(QWidget *owner, std::function<void(const TInputSet &)> useShifts)
    : QWidget(owner, Qt::Window), ChartProfileShift(new QChartView(this)), ComboBoxProfileShiftFigure(new QComboBox(this)),
      CheckBoxProfileShiftHoldTips(new QCheckBox(QStringLiteral("Tip diameters as entered (given blanks)"), this)),
      LabelProfileShiftBalance(new QLabel(this)), LabelProfileShiftHover(new QLabel(this)),
      ButtonUseProfileShift(new QPushButton(QStringLiteral("&Use these shifts"), this)),
      ButtonSvgProfileShift(new QPushButton(QStringLiteral("Save as &SVG..."), this)),
      ButtonPngProfileShift(new QPushButton(QStringLiteral("Save as &PNG..."), this)),
      ButtonCsvProfileShift(new QPushButton(QStringLiteral("Save curve as &CSV..."), this)),
      ButtonResetZoomProfileShift(new QPushButton(QStringLiteral("&Reset zoom"), this)),
      LegendProfileShift(new TLegendBox(this)), UseShifts(std::move(useShifts)),
      Chart(new QChart), AxisX(new QValueAxis(this)), AxisY(new QValueAxis(this))
{
    setObjectName(QStringLiteral("FormProfileShift"));
    setWindowTitle(QStringLiteral("Profile Shift"));
    // This window does not count when Qt decides whether the last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(820, 620);
    setMinimumSize(600, 460);

    ChartProfileShift->setObjectName(QStringLiteral("ChartProfileShift"));
    ChartProfileShift->setChart(Chart);
    ChartProfileShift->setRenderHint(QPainter::Antialiasing);
    // Tracking on the view and on its viewport delivers mouse moves with no button held; the
    // viewport's filter turns them into the read-out.
    ChartProfileShift->setMouseTracking(true);
    ChartProfileShift->viewport()->setMouseTracking(true);
    ChartProfileShift->viewport()->installEventFilter(this);
    // Reached by Tab: the arrow keys move the read-out, + and - zoom, 0 resets.
    ChartProfileShift->setFocusPolicy(Qt::StrongFocus);
    // The view's own filter sees focus changes, for the focus frame, and the keys that move the
    // read-out and zoom.
    ChartProfileShift->installEventFilter(this);
    // A rectangle dragged with the mouse becomes the new axis ranges, which the rangeChanged
    // handlers below round and re-place.
    ChartProfileShift->setRubberBand(QChartView::RectangleRubberBand);
    ChartProfileShift->setToolTip(
        QStringLiteral("Wheel or drag: zoom; double-click or 0: reset; Left, Right, Home, End: move the read-out"));
    Chart->setAnimationOptions(QChart::NoAnimation);
    // The bands, end labels and balance label are placed in scene pixels, so they must move
    // whenever the plot area or an axis range changes.
    const auto placeAll = [this] {
        PlaceEndLabels();
        PlaceBands();
        PlaceBalanceLabel();
    };
    connect(Chart, &QChart::plotAreaChanged, this, placeAll);
    // The legend is drawn under the chart (LegendProfileShift): Qt's own
    // draws squares for a dashed line and a dot, and cuts long entries.
    Chart->legend()->hide();
    Chart->addAxis(AxisX, Qt::AlignBottom);
    Chart->addAxis(AxisY, Qt::AlignLeft);
    // A zoom (wheel, drag, keys) keeps round ticks.
    connect(AxisX, &QValueAxis::rangeChanged, this, [this, placeAll](qreal low, qreal high) {
        RoundTicks(AxisX, low, high, 10);
        placeAll();
    });
    connect(AxisY, &QValueAxis::rangeChanged, this, [this, placeAll](qreal low, qreal high) {
        RoundTicks(AxisY, low, high, 6);
        placeAll();
    });
    LegendProfileShift->setObjectName(QStringLiteral("LegendProfileShift"));
    ButtonResetZoomProfileShift->setObjectName(QStringLiteral("ButtonResetZoomProfileShift"));
    ButtonResetZoomProfileShift->setToolTip(QStringLiteral("Shows the whole curve again (double-click or 0 in the chart)"));
    connect(ButtonResetZoomProfileShift, &QPushButton::clicked, this, [this] { ResetZoom(); });
    AxisX->setTitleText(QStringLiteral("rack shift coefficient of the pinion x1 (x2 = \u03A3x \u2212 x1)"));

    ComboBoxProfileShiftFigure->setObjectName(QStringLiteral("ComboBoxProfileShiftFigure"));
    // Only the geometric figures here; ShowResult adds the SF entry when there is a load case.
    for (const TShiftFigure figure : ShiftFigures)
        ComboBoxProfileShiftFigure->addItem(QString::fromUtf8(FigureTexts[static_cast<std::size_t>(figure)].Item));
    auto *figureLabel = new QLabel(QStringLiteral("&Figure:"), this);
    figureLabel->setBuddy(ComboBoxProfileShiftFigure);
    // A new figure does not change the curve, only which values it shows and where they meet, so
    // only the balance point is recomputed before the redraw.
    connect(ComboBoxProfileShiftFigure, &QComboBox::currentIndexChanged, this, [this] {
        Balance = HasResult ? BalanceOnCurve(Curve, GetFigure()) : std::nullopt;
        Redraw();
    });
    CheckBoxProfileShiftHoldTips->setObjectName(QStringLiteral("CheckBoxProfileShiftHoldTips"));
    CheckBoxProfileShiftHoldTips->setToolTip(
        QStringLiteral("Holds the tip diameters of the design along the curve instead of the basic rack's addendum; "
                       "the root diameters follow the tool either way"));
    // Holding the tips changes the curve itself, so it is computed again.
    connect(CheckBoxProfileShiftHoldTips, &QCheckBox::toggled, this, [this] { Recompute(); });

    LabelProfileShiftBalance->setObjectName(QStringLiteral("LabelProfileShiftBalance"));
    LabelProfileShiftBalance->setTextFormat(Qt::PlainText);
    LabelProfileShiftBalance->setWordWrap(true);
    // Selectable, so the shown numbers can be copied.
    LabelProfileShiftBalance->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelProfileShiftHover->setObjectName(QStringLiteral("LabelProfileShiftHover"));
    LabelProfileShiftHover->setTextFormat(Qt::PlainText);
    LabelProfileShiftHover->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ButtonUseProfileShift->setObjectName(QStringLiteral("ButtonUseProfileShift"));
    ButtonUseProfileShift->setToolTip(
        QStringLiteral("Puts the balance point's x1 and x2 into the main window's rack shift fields"));
    connect(ButtonUseProfileShift, &QPushButton::clicked, this, [this] {
        if (!Balance || !UseShifts)
            return;
        // BalanceWarnings holds one bit per warning kind k, in WarningCaptions order.
        if (BalanceWarnings != 0) {
            QStringList names;
            for (std::size_t k = 0; k < WarningCaptions.size(); ++k)
                if (BalanceWarnings & (1u << k))
                    names << QString::fromUtf8(WarningCaptions[k]);
            const QString question =
                QStringLiteral("The balance point x1 = %1 lies in a warned range (%2). Put these shifts into the main "
                               "window all the same?")
                    .arg(Shift(Balance->X1), names.join(QStringLiteral(", ")));
            // No is the default button, so Enter does not put in a warned point.
            if (TMessageBox::Show(this, windowTitle(), question, QMessageBox::Question,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return;
        }
        // Rounded together, so that the fields keep the sum and with it an
        // entered backlash's centre distance.
        const double sum = Curve.Sum;
        // Rounded to the 3 decimals the fields hold, from the unrounded x1 and the curve's sum.
        const TRoundedShifts shifts = RoundedShifts(Balance->X1, sum, FieldDecimals);
        // The diameters the held tool gives there, so that a run reproduces the curve's point.
        UseShifts(DesignAtShifts(Input, GetHold(), shifts.X1, shifts.X2));
        // The main window has left results mode and this window with it:
        // say what was put in, and what became of the sum.
        QString text = QStringLiteral("x1 = %1 and x2 = %2 were put into the main window.")
                           .arg(Shift(shifts.X1), Shift(shifts.X2));
        if (!shifts.SumKept)
            text += QLatin1Char('\n') + SumNotKept(shifts, sum);
        // Appended to whatever the label shows after the callback.
        LabelProfileShiftBalance->setText(LabelProfileShiftBalance->text() + QLatin1Char('\n') + text);
    });
    ButtonSvgProfileShift->setObjectName(QStringLiteral("ButtonSvgProfileShift"));
    ButtonPngProfileShift->setObjectName(QStringLiteral("ButtonPngProfileShift"));
    ButtonCsvProfileShift->setObjectName(QStringLiteral("ButtonCsvProfileShift"));
    // The three exports differ only in dialog name, suffix, filter and the member that writes the
    // file.
    connect(ButtonSvgProfileShift, &QPushButton::clicked, this, [this] {
        Export(QStringLiteral("SaveSvgDialog"), QStringLiteral("svg"), QStringLiteral("SVG drawings (*.svg)"),
               &TFormProfileShift::SaveSvg);
    });
    connect(ButtonPngProfileShift, &QPushButton::clicked, this, [this] {
        Export(QStringLiteral("SavePngDialog"), QStringLiteral("png"), QStringLiteral("PNG pictures (*.png)"),
               &TFormProfileShift::SavePng);
    });
    connect(ButtonCsvProfileShift, &QPushButton::clicked, this, [this] {
        Export(QStringLiteral("SaveCsvDialog"), QStringLiteral("csv"), QStringLiteral("CSV tables (*.csv)"),
               &TFormProfileShift::SaveCsv);
    });

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(figureLabel);
    top->addWidget(ComboBoxProfileShiftFigure, 1);
    layout->addLayout(top);
    layout->addWidget(CheckBoxProfileShiftHoldTips);
    layout->addWidget(ChartProfileShift, 1);
    layout->addWidget(LegendProfileShift);
    layout->addWidget(LabelProfileShiftHover);
    layout->addWidget(LabelProfileShiftBalance);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonUseProfileShift);
    buttons->addWidget(ButtonResetZoomProfileShift);
    buttons->addStretch();
    buttons->addWidget(ButtonSvgProfileShift);
    buttons->addWidget(ButtonPngProfileShift);
    buttons->addWidget(ButtonCsvProfileShift);
    layout->addLayout(buttons);
    // The chart takes its Tab stop between the check box and the Use button.
    setTabOrder(CheckBoxProfileShiftHoldTips, ChartProfileShift);
    setTabOrder(ChartProfileShift, ButtonUseProfileShift);

    // Colours are set before the first draw, and the empty state is shown until a result arrives.
    ApplyPalette();
    ShowResult(std::nullopt, TInputSet{});
}

TShiftFigure TFormProfileShift::GetFigure() const
{
    // currentIndex is -1 on an empty selector, which max turns into the first entry. The index
    // goes through SelectorFigures, so entry 4 is the SF figure.
    return SelectorFigures[static_cast<std::size_t>(std::max(0, ComboBoxProfileShiftFigure->currentIndex()))];
}

TShiftHold TFormProfileShift::GetHold() const
{
    return CheckBoxProfileShiftHoldTips->isChecked() ? TShiftHold::TipDiameters : TShiftHold::Tool;
}

// Stores the run, works out why SF cannot be rated, fits the selector to the load case and
// recomputes. Each call recomputes the curve, even for the same input.
void TFormProfileShift::ShowResult(const std::optional<TResultSet> &result, const TInputSet &input,
                                   const std::optional<TLoadCase> &load)
{
    HasResult = result.has_value();
    Input = input;
    Load = load;
    NotRated.clear();
    if (result && load) {
        const TRating rating = RateSafetyFactors(*result, *load);
        QStringList why;
        // A failure of the whole rating stands alone; only without one are the two gears' own
        // failures gathered, joined by "; ".
        if (!rating.Failure.empty())
            why << QString::fromStdString(rating.Failure);
        else
            for (const TGearRating *gear : {&rating.Pinion, &rating.Wheel})
                if (!gear->Failure.empty())
                    why << QString::fromStdString(gear->Failure);
        // NotRated stays empty when everything rates; Redraw shows it only under the SF figure.
        if (!why.isEmpty())
            NotRated = QStringLiteral("SF: ") + why.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    // The figure SF exists with a load case only; without one the default figure.
    {
        // Blocked so that adding or removing the SF entry does not trigger the figure handler's
        // redraw from a stale curve; Recompute below draws once.
        const QSignalBlocker blocker(ComboBoxProfileShiftFigure);
        const auto count = static_cast<std::size_t>(ComboBoxProfileShiftFigure->count());
        // Added only while the selector holds exactly the geometric entries, so repeated calls
        // with a load case never add it twice.
        if (load && count == ShiftFigures.size())
            ComboBoxProfileShiftFigure->addItem(QString::fromUtf8(FigureTexts[SafetyIndex].Item));
        if (!load && count > ShiftFigures.size()) {
            // The current entry is moved off SF before SF is removed, so the selection falls on
            // the first figure and not on whatever removal would leave.
            if (GetFigure() == TShiftFigure::SafetyFactor)
                ComboBoxProfileShiftFigure->setCurrentIndex(0);
            ComboBoxProfileShiftFigure->removeItem(static_cast<int>(ShiftFigures.size()));
        }
    }
    Recompute();
}

void TFormProfileShift::Recompute()
{
    // Without a result the curve is empty, and the balance point with it.
    Curve = HasResult ? ProfileShiftCurve(Input, Load, GetHold()) : TShiftCurve{};
    Balance = HasResult ? BalanceOnCurve(Curve, GetFigure()) : std::nullopt;
    Redraw();
}

void TFormProfileShift::Redraw()
{
    // removeAllSeries deletes every series, so the pointers into them kept from the last draw are
    // cleared here before anything reads them.
    Chart->removeAllSeries();
    Bands.clear();
    BalanceMark = nullptr;
    ReadOutMarks = nullptr;
    ReadOut.reset();
    // The graphics items made on the chart are not series and are deleted by hand; delete on a
    // null pointer does nothing.
    delete BalanceBox;
    BalanceBox = nullptr;
    BalanceWarnings = 0;
    for (const TEndLabel &label : EndLabels)
        delete label.Box;
    EndLabels.clear();
    // LegendProfileShift is always made as a TLegendBox in the constructor.
    auto *legend = static_cast<TLegendBox *>(LegendProfileShift);
    legend->Clear();
    LabelProfileShiftHover->clear();
    const TFigureText &text = FigureTexts[static_cast<std::size_t>(GetFigure())];
    // Both conditions are needed: a result whose curve has no points still draws nothing.
    const bool any = HasResult && !Curve.Points.empty();
    for (QPushButton *button : {ButtonSvgProfileShift, ButtonPngProfileShift, ButtonCsvProfileShift,
                                ButtonResetZoomProfileShift})
        button->setEnabled(any);
    ButtonUseProfileShift->setEnabled(Balance.has_value());
    // An empty chart shows no ticks of an earlier curve.
    for (QValueAxis *axis : {AxisX, AxisY}) {
        axis->setLabelsVisible(any);
        axis->setGridLineVisible(any);
    }
    // With a result but no points, the message names the whole scanned range ShiftFrom to ShiftTo.
    if (!any) {
        Chart->setTitle(QString());
        AxisY->setTitleText(QString());
        LabelProfileShiftBalance->setText(HasResult ? QStringLiteral("The gears compute with teeth that are not "
                                                                     "pointed at no x1 from %1 to %2.")
                                                          .arg(Shift(ShiftFrom), Shift(ShiftTo))
                                                    : QStringLiteral("No results: start a calculation in the main window."));
        return;
    }
    const auto index = static_cast<std::size_t>(GetFigure());
    const double own = Input.Pinion.RackShiftCoefficient;
    const bool ownOnCurve = own >= Curve.Low && own <= Curve.High;
    // The design point is computed at the exact design x1, not taken from the nearest curve point,
    // and only when that x1 lies within the curve's range.
    const TShiftPoint design = ownOnCurve ? ShiftPointAt(Curve.Held, own, Curve.Load) : TShiftPoint{};
    // The warnings at the exact balance x1, which the Use button and the labels report.
    if (Balance)
        BalanceWarnings = ShiftPointAt(Curve.Held, Balance->X1, Curve.Load).Warnings;

    // The y range from where the curves say something: the steep ends (YF
    // rising without bound toward undercut) would flatten the rest. The middle
    // 80 % of the values, widened by half its span each way within the
    // values, and always the design and the balance point; zooming out shows
    // the rest.
    std::vector<double> values;
    // Only computable points and finite values count; a gear that cannot be rated has a non-finite
    // SF.
    for (const TShiftPoint &p : Curve.Points)
        if (p.Ok)
            for (double v : {p.Pinion[index], p.Wheel[index]})
                // A gear without SF has no value there.
                if (std::isfinite(v))
                    values.push_back(v);
    double low = 0, high = 1;
    if (!values.empty()) {
        std::sort(values.begin(), values.end());
        // A quantile by the lower rank, index floor(f × (n − 1)). For 11 values 0 to 9 and 100:
        // q(0.1) = 1 and q(0.9) = 9, span 8, low = max(0, 1 − 4) = 0 and high = min(100, 9 + 4) =
        // 13, so the outlier 100 is left out of the default view.
        const auto quantile = [&](double f) { return values[static_cast<std::size_t>(f * (values.size() - 1))]; };
        const double span = quantile(0.9) - quantile(0.1);
        low = std::max(values.front(), quantile(0.1) - 0.5 * span);
        high = std::min(values.back(), quantile(0.9) + 0.5 * span);
        std::vector<double> keep;
        if (design.Ok)
            keep.insert(keep.end(), {design.Pinion[index], design.Wheel[index]});
        if (Balance)
            keep.push_back(Balance->Value);
        // The design's two values and the balance value always stay inside the default range.
        for (const double v : keep)
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    }
    // 5 % of the range on each side. A flat range uses 5 % of |high|, at least 1e-3, so the axis
    // never has zero span: high = low = 2 gives 1.9 to 2.1.
    const double pad = high > low ? 0.05 * (high - low) : 0.05 * std::max(std::fabs(high), 1e-3);
    low -= pad;
    high += pad;
    const bool dark = IsDark(palette());

    // The ranges in which a warning fires: a thin band of its own for each
    // kind along the bottom of the plot (PlaceBands), so that overlapping
    // ranges stay apart; a row per kind that fires.
    const qreal ratio = devicePixelRatioF();
    // Half the spacing of the first two points; a band reaches halfway to the neighbouring points
    // on either side of its run.
    const double halfStep = Curve.Points.size() > 1 ? 0.5 * (Curve.Points[1].X1 - Curve.Points[0].X1) : 0.0;
    std::vector<std::size_t> kinds;
    // For each kind, every run of consecutive points carrying bit k becomes one band. All runs of
    // a kind share the row numbered by how many kinds fired before it, so the rows are dense.
    for (std::size_t k = 0; k < ShiftWarningCodes.size(); ++k) {
        bool fires = false;
        for (std::size_t i = 0; i < Curve.Points.size();) {
            if (!(Curve.Points[i].Warnings & (1u << k))) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < Curve.Points.size() && (Curve.Points[j + 1].Warnings & (1u << k)))
                ++j;
            // A band never reaches past the curve's own ends.
            const double from = std::max(Curve.Low, Curve.Points[i].X1 - halfStep);
            const double to = std::min(Curve.High, Curve.Points[j].X1 + halfStep);
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            // The band's y values are only placeholders; PlaceBands replaces them with its row's
            // height at the current zoom.
            upper->append(from, high);
            upper->append(to, high);
            lower->append(from, low);
            lower->append(to, low);
            auto *area = new QAreaSeries(upper, lower);
            // The area does not own its boundaries: they go with it.
            upper->setParent(area);
            lower->setParent(area);
            area->setName(QString::fromUtf8(WarningCaptions[k]));
            area->setBrush(WarningBrush(k, ratio));
            area->setPen(QPen(WarningShades[k], 1));
            Chart->addSeries(area);
            area->attachAxis(AxisX);
            area->attachAxis(AxisY);
            Bands.push_back({area, static_cast<int>(kinds.size())});
            fires = true;
            i = j + 1;
        }
        if (fires)
            kinds.push_back(k);
    }
    // Room under the curves for the bands at the default zoom.
    const double plotHeight = std::max(Chart->plotArea().height(), 200.0);
    // Makes room for the band rows below the curves: with a 400-pixel plot and 2 kinds, (9 × 2 +
    // 2) / 400 = 5 % of the range is added below, so a range of 1 to 3 starts at 0.9.
    low -= (high - low) * (BandPixels * static_cast<double>(kinds.size()) + 2) / plotHeight;

    const QColor pinionColour = dark ? QColor(120, 180, 255) : QColor(20, 90, 190);
    const QColor wheelColour = dark ? QColor(255, 170, 90) : QColor(200, 80, 0);
    for (const auto &[name, colour, wheel] :
         {std::tuple{"Pinion", pinionColour, false}, std::tuple{"Wheel", wheelColour, true}}) {
        auto *series = new QLineSeries;
        series->setName(QString::fromLatin1(name));
        // Points that are not computable or whose value is not finite give the series no point
        // there.
        for (const TShiftPoint &p : Curve.Points)
            if (const double v = wheel ? p.Wheel[index] : p.Pinion[index]; p.Ok && std::isfinite(v))
                series->append(p.X1, v);
        series->setPen(QPen(colour, 2.5));
        Chart->addSeries(series);
        series->attachAxis(AxisX);
        series->attachAxis(AxisY);
        legend->Add(TLegendEntry::Line, QPen(colour, 2.5), QBrush(), QString::fromLatin1(name));
    }

    const QLocale locale;
    // A non-finite value is a gear without SF and reads "not rated".
    const auto value = [&](double v) {
        return std::isfinite(v) ? FixedNumber(v, text.Decimals, locale) : QStringLiteral("not rated");
    };
    const QColor ink = palette().color(QPalette::Text);
    QString designText;
    // The marks' positions go in the title too, which travels with a saved chart.
    QStringList marks;
    // The dashed design line is drawn only when the design's x1 lies on the curve's range.
    if (ownOnCurve) {
        auto *line = new QLineSeries;
        line->setName(QStringLiteral("design"));
        marks << QStringLiteral("design x1 = %1").arg(Shift(own));
        if (design.Ok)
            designText = QStringLiteral("Design: x1 = %1, x2 = %2, %3 pinion %4, wheel %5.\n")
                             .arg(Shift(own), Shift(Curve.Sum - own), QString::fromUtf8(text.Short),
                                  value(design.Pinion[index]), value(design.Wheel[index]));
        // As far as the zoom goes out, so that the line spans the plot (and
        // no farther: a dash pattern over a line thousands of times longer
        // than the plot is drawn solid).
        const double reach = 3 * (high - low);
        line->append(own, low - reach);
        line->append(own, high + reach);
        const QPen pen(ink, 1.5, Qt::DashLine);
        line->setPen(pen);
        Chart->addSeries(line);
        line->attachAxis(AxisX);
        line->attachAxis(AxisY);
        legend->Add(TLegendEntry::Dashed, pen, QBrush(), marks.back());
    }
    // An end short of the range: a line there, its reason in the plot beside
    // it, and room beyond it so that the line does not sit on the frame.
    const QColor limitColour = dark ? QColor(240, 110, 150) : QColor(170, 20, 80);
    QString endText;
    // The x axis spans the curve; only an end that stops short of the range is widened.
    double axisLow = Curve.Low, axisHigh = Curve.High;
    // 3 % of the curve's span, at least 0.003, so a very short curve still gets visible room.
    const double room = 0.03 * std::max(Curve.High - Curve.Low, 0.1);
    for (const auto &[x, end] : {std::pair{Curve.Low, Curve.LowEnd}, std::pair{Curve.High, Curve.HighEnd}}) {
        if (end == TShiftEnd::Range)
            continue;
        (x == Curve.Low ? axisLow : axisHigh) += x == Curve.Low ? -room : room;
        auto *line = new QLineSeries;
        const QString caption = QStringLiteral("x1 = %1: %2").arg(Shift(x), EndCaption(end));
        line->setName(caption);
        const double reach = 3 * (high - low);
        line->append(x, low - reach);
        line->append(x, high + reach);
        line->setPen(QPen(limitColour, 2, Qt::DotLine));
        Chart->addSeries(line);
        line->attachAxis(AxisX);
        line->attachAxis(AxisY);
        for (QLegendMarker *marker : Chart->legend()->markers(line))
            marker->setVisible(false);
        // On a box of the background, so that it reads over bands and curves.
        auto *box = new QGraphicsRectItem(Chart);
        QColor paper = palette().color(QPalette::Base);
        paper.setAlpha(230);
        box->setBrush(paper);
        box->setPen(QPen(limitColour, 1));
        // Z value 20 puts the label over the series and bands.
        box->setZValue(20);
        auto *label = new QGraphicsSimpleTextItem(caption, box);
        label->setFont(Chart->legend()->font());
        label->setBrush(palette().color(QPalette::Text));
        const QRectF bounds = label->boundingRect();
        box->setRect(0, 0, bounds.width() + 8, bounds.height() + 4);
        label->setPos(4, 2);
        // X and Low let PlaceEndLabels put the box beside its line and on its own line of the
        // plot.
        EndLabels.push_back({box, line, x, x == Curve.Low});
        endText += EndSentence(end, x) + QLatin1Char('\n');
    }
    designText += endText;
    // The reason SF cannot be rated is shown only while SF is the figure.
    if (index == SafetyIndex && !NotRated.isEmpty())
        designText += NotRated + QLatin1Char('\n');
    QStringList warned;
    for (std::size_t k = 0; k < WarningCaptions.size(); ++k)
        if (BalanceWarnings & (1u << k))
            warned << QString::fromUtf8(WarningCaptions[k]);
    const QString warnedText = warned.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(warned.join(QStringLiteral(", ")));
    if (Balance) {
        auto *point = new QScatterSeries;
        point->setName(QStringLiteral("balance"));
        marks << QStringLiteral("balance x1 = %1").arg(Shift(Balance->X1));
        point->append(Balance->X1, Balance->Value);
        point->setMarkerSize(11);
        point->setColor(ink);
        point->setBorderColor(palette().color(QPalette::Base));
        Chart->addSeries(point);
        point->attachAxis(AxisX);
        point->attachAxis(AxisY);
        BalanceMark = point;
        // The legend dot takes the chart point's colours: the text colour as fill and the Base
        // colour as rim.
        legend->Add(TLegendEntry::Dot, QPen(palette().color(QPalette::Base), 1), ink, marks.back() + warnedText);
        if (!warned.isEmpty()) {
            // Named beside the point: it lies where a warning fires.
            BalanceBox = new QGraphicsRectItem(Chart);
            QColor paper = palette().color(QPalette::Base);
            paper.setAlpha(230);
            BalanceBox->setBrush(paper);
            // The lowest set bit picks the frame's colour: BalanceWarnings 0b0110 gives 1, the
            // pointed tip's colour.
            BalanceBox->setPen(QPen(WarningShades[static_cast<std::size_t>(std::countr_zero(BalanceWarnings))], 1));
            BalanceBox->setZValue(20);
            auto *label = new QGraphicsSimpleTextItem(marks.back() + warnedText, BalanceBox);
            label->setFont(Chart->legend()->font());
            label->setBrush(ink);
            const QRectF bounds = label->boundingRect();
            BalanceBox->setRect(0, 0, bounds.width() + 8, bounds.height() + 4);
            label->setPos(4, 2);
        }
        // The balance text shows the rounded shifts that Use would put in, beside the full x1 in
        // shortest form.
        const TRoundedShifts shifts = RoundedShifts(Balance->X1, Curve.Sum, FieldDecimals);
        LabelProfileShiftBalance->setText(
            designText +
            QStringLiteral("Balance point: x1 = %1, x2 = %2, %3 = %4 for pinion and wheel (x1 = %5 in full)%6.")
                .arg(Shift(shifts.X1), Shift(shifts.X2), QString::fromUtf8(text.Short), value(Balance->Value),
                     locale.toString(Balance->X1, 'g', QLocale::FloatingPointShortest),
                     warned.isEmpty() ? QString()
                                      : QStringLiteral(", inside the %1 range").arg(warned.join(QStringLiteral(", ")))) +
            (shifts.SumKept ? QString() : QLatin1Char('\n') + SumNotKept(shifts, Curve.Sum)));
    } else {
        LabelProfileShiftBalance->setText(designText +
                                          QStringLiteral("No balance point: pinion and wheel do not meet between x1 "
                                                         "= %1 and %2.")
                                              .arg(Shift(Curve.Low), Shift(Curve.High)));
    }
    // Band entries come after the curves and marks, one per kind that fired, in kind order.
    for (const std::size_t k : kinds)
        legend->Add(TLegendEntry::Band, QPen(WarningShades[k], 1), WarningBrush(k, ratio),
                    QString::fromUtf8(WarningCaptions[k]));

    // The read-out: a mark on each curve at the point chosen.
    ReadOutMarks = new QScatterSeries;
    ReadOutMarks->setName(QStringLiteral("read-out"));
    ReadOutMarks->setMarkerSize(9);
    ReadOutMarks->setColor(Qt::transparent);
    ReadOutMarks->setBorderColor(ink);
    ReadOutMarks->setPen(QPen(ink, 1.5));
    Chart->addSeries(ReadOutMarks);
    ReadOutMarks->attachAxis(AxisX);
    ReadOutMarks->attachAxis(AxisY);

    AxisY->setTitleText(QString::fromUtf8(text.Axis));
    // Home is both what ResetZoom returns to and the limit ZoomAt measures zooming out against.
    Home = {axisLow, axisHigh, low, high};
    ResetZoom();
    // Ticks even when the range did not change, for another figure's decimals.
    RoundTicks(AxisX, axisLow, axisHigh, 10);
    RoundTicks(AxisY, low, high, 6);
    PlaceEndLabels();
    PlaceBands();
    PlaceBalanceLabel();
    // The sum leads the title, then the marks' positions gathered above.
    marks.prepend(QStringLiteral("x1 + x2 = %1").arg(Shift(Curve.Sum)));
    Chart->setTitle(QStringLiteral("%1 over x1: %2").arg(QString::fromUtf8(text.Short), marks.join(QStringLiteral(", "))));
}

void TFormProfileShift::PlaceBands()
{
    // Bands are placed in pixels, converted to axis values at the current zoom.
    const double height = Chart->plotArea().height();
    // Nothing to place before the plot has a height.
    if (Bands.empty() || height <= 0)
        return;
    const double perPixel = (AxisY->max() - AxisY->min()) / height;
    for (const TBand &band : Bands) {
        // Each row is 9 pixels: a 2-pixel gap, then a 7-pixel band. For a range of 0 to 1 over 200
        // pixels, perPixel is 0.005 and row 1 runs from 0.055 to 0.09.
        const double bottom = AxisY->min() + perPixel * (2 + BandPixels * band.Row);
        const double top = bottom + perPixel * (BandPixels - 2);
        const QList<QPointF> upper = band.Area->upperSeries()->points();
        const QList<QPointF> lower = band.Area->lowerSeries()->points();
        // Only the y values change; the band keeps its x range.
        band.Area->upperSeries()->replace({QPointF(upper[0].x(), top), QPointF(upper[1].x(), top)});
        band.Area->lowerSeries()->replace({QPointF(lower[0].x(), bottom), QPointF(lower[1].x(), bottom)});
    }
}

// To the right of the point, or to its left where the plot ends; inside the plot.
void TFormProfileShift::PlaceBalanceLabel()
{
    if (BalanceBox == nullptr || BalanceMark == nullptr)
        return;
    const QRectF plot = Chart->plotArea();
    // The point's position in chart coordinates, in which the plot area and the box are also
    // placed.
    const QPointF at = Chart->mapToPosition(BalanceMark->at(0), BalanceMark);
    const QRectF box = BalanceBox->rect();
    // 10 pixels right of the point; if that overruns the plot, 10 pixels left of it.
    double left = at.x() + 10;
    if (left + box.width() > plot.right())
        left = at.x() - 10 - box.width();
    // The max keeps clamp's upper bound from falling below its lower bound when the box is wider
    // than the plot; the box then sits at the plot's left edge.
    left = std::clamp(left, plot.left(), std::max(plot.left(), plot.right() - box.width()));
    // Above the point by 6 pixels, held inside the plot the same way.
    const double top = std::clamp(at.y() - box.height() - 6, plot.top(), std::max(plot.top(), plot.bottom() - box.height()));
    BalanceBox->setPos(left, top);
    // When zooming has moved the point out of the plot, its label is hidden rather than pinned to
    // an edge.
    BalanceBox->setVisible(plot.contains(at));
}

void TFormProfileShift::ZoomAt(QPointF value, double factor)
{
    // The value under the cursor stays put while each side's distance to it scales by factor. For
    // x 0 to 1 at 0.5 with factor 0.8 the new range is 0.1 to 0.9.
    const double xLow = value.x() - (value.x() - AxisX->min()) * factor;
    const double xHigh = value.x() + (AxisX->max() - value.x()) * factor;
    const double yLow = value.y() - (value.y() - AxisY->min()) * factor;
    const double yHigh = value.y() + (AxisY->max() - value.y()) * factor;
    // Not into nothing, nor out past what there is to see.
    if (!(xHigh - xLow > 1e-4 && yHigh - yLow > 1e-9 * std::max(1.0, std::fabs(yHigh))) ||
        xHigh - xLow > 4 * (Home[1] - Home[0]) || yHigh - yLow > 4 * (Home[3] - Home[2]))
        return;
    AxisX->setRange(xLow, xHigh);
    AxisY->setRange(yLow, yHigh);
}

void TFormProfileShift::ResetZoom()
{
    AxisX->setRange(Home[0], Home[1]);
    AxisY->setRange(Home[2], Home[3]);
}

void TFormProfileShift::MoveReadOut(std::optional<std::size_t> index)
{
    // The index is kept even when there are no marks to move.
    ReadOut = index;
    if (ReadOutMarks == nullptr)
        return;
    // No index, an index past the points or a point that was not computed clears the marks and the
    // hover line.
    if (!index || *index >= Curve.Points.size() || !Curve.Points[*index].Ok) {
        ReadOutMarks->clear();
        LabelProfileShiftHover->clear();
        return;
    }
    const TShiftPoint &p = Curve.Points[*index];
    const auto figure = static_cast<std::size_t>(GetFigure());
    QList<QPointF> marks;
    // A gear with a non-finite value gets no mark.
    for (const double v : {p.Pinion[figure], p.Wheel[figure]})
        if (std::isfinite(v))
            marks << QPointF(p.X1, v);
    ReadOutMarks->replace(marks);
    LabelProfileShiftHover->setText(HoverText(p.X1));
}

// Left and Right: the next computed point; Home and End: the first and the last.
void TFormProfileShift::StepReadOut(int key)
{
    const auto &points = Curve.Points;
    if (points.empty())
        return;
    const auto ok = [&](std::size_t i) { return points[i].Ok; };
    std::optional<std::size_t> next;
    // Home, End, or the first key press with no read-out yet pick a starting point and search from
    // there.
    if (key == Qt::Key_Home || key == Qt::Key_End || !ReadOut) {
        // Without a read-out yet, the arrows start at the design.
        std::size_t start = 0;
        if (key == Qt::Key_End)
            start = points.size() - 1;
        else if (key != Qt::Key_Home) {
            const double own = Input.Pinion.RackShiftCoefficient;
            // The point nearest the design's x1; on a tie the earlier point is kept.
            for (std::size_t i = 0; i < points.size(); ++i)
                if (std::fabs(points[i].X1 - own) < std::fabs(points[start].X1 - own))
                    start = i;
        }
        const bool down = key == Qt::Key_End;
        // End searches backwards. When i passes 0 the unsigned index wraps to its largest value,
        // fails i < size and ends the loop.
        for (std::size_t i = start; i < points.size(); down ? --i : ++i)
            if (ok(i)) {
                next = i;
                break;
            }
    } else {
        const bool right = key == Qt::Key_Right;
        std::size_t i = *ReadOut;
        // Steps one point at a time and skips points that were not computed; if there is none
        // further that way, the read-out stays where it is.
        while (right ? i + 1 < points.size() : i > 0) {
            i = right ? i + 1 : i - 1;
            if (ok(i)) {
                next = i;
                break;
            }
        }
        if (!next)
            next = ReadOut;
    }
    MoveReadOut(next);
    // A zoomed chart follows the read-out.
    if (next) {
        const double x = points[*next].X1, low = AxisX->min(), high = AxisX->max();
        // The view pans by just enough to bring the point onto its nearer edge, keeping the zoom's
        // width.
        if (x < low || x > high) {
            const double shift = x < low ? x - low : x - high;
            AxisX->setRange(low + shift, high + shift);
        }
    }
}

// Inside the plot beside its line, towards the curve: the high end's at the
// top, the low end's a line lower, so that the two never meet.
void TFormProfileShift::PlaceEndLabels()
{
    // The low end's box sits to the right of its line, the high end's to the left, both clamped
    // inside the plot.
    const QRectF plot = Chart->plotArea();
    for (const TEndLabel &label : EndLabels) {
        const QRectF box = label.Box->rect();
        // Only the x position is used; 0 is any y.
        const double at = Chart->mapToPosition(QPointF(label.X, 0), label.Line).x();
        double left = label.Low ? at + 4 : at - 4 - box.width();
        left = std::clamp(left, plot.left(), std::max(plot.left(), plot.right() - box.width()));
        const double top = plot.top() + 4 + (label.Low ? box.height() + 4 : 0);
        label.Box->setPos(left, top);
    }
}

void TFormProfileShift::ApplyPalette()
{
    const QPalette p = palette();
    const QColor text = p.color(QPalette::Text);
    const QColor base = p.color(QPalette::Base);
    Chart->setBackgroundBrush(base);
    // The plot area draws no background of its own, so the Base-coloured chart background shows
    // through.
    Chart->setPlotAreaBackgroundVisible(false);
    Chart->setTitleBrush(text);
    Chart->legend()->setLabelColor(text);
    QColor grid = text;
    grid.setAlpha(50);
    for (QValueAxis *axis : {AxisX, AxisY}) {
        axis->setLabelsBrush(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(grid);
    }
    ChartProfileShift->setBackgroundBrush(base);
    // Focus shows as a frame round the chart.
    Chart->setBackgroundPen(ChartProfileShift->hasFocus() ? QPen(p.color(QPalette::Highlight), 2) : QPen(Qt::NoPen));
}

void TFormProfileShift::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Redraw too, since the curve colours, the band tiles and the labels' colours are taken from
    // the palette when drawn.
    if (event->type() == QEvent::PaletteChange) {
        ApplyPalette();
        Redraw();
    }
}

QString TFormProfileShift::HoverText(double x1) const
{
    // The computable point nearest x1; on a tie the earlier one. With none, the line is empty.
    const TShiftPoint *nearest = nullptr;
    for (const TShiftPoint &p : Curve.Points)
        if (p.Ok && (nearest == nullptr || std::fabs(p.X1 - x1) < std::fabs(nearest->X1 - x1)))
            nearest = &p;
    if (nearest == nullptr)
        return QString();
    const auto index = static_cast<std::size_t>(GetFigure());
    const TFigureText &text = FigureTexts[index];
    const QLocale locale;
    // Four decimals read at a glance; the CSV holds every digit.
    const auto value = [&](double v) {
        return std::isfinite(v) ? FixedNumber(v, 4, locale) : QStringLiteral("not rated");
    };
    QString line = QStringLiteral("x1 = %1, x2 = %2: %3 pinion %4, wheel %5")
                       .arg(Shift(nearest->X1), Shift(nearest->X2), QString::fromUtf8(text.Short),
                            value(nearest->Pinion[index]), value(nearest->Wheel[index]));
    QStringList warnings;
    for (std::size_t k = 0; k < WarningCaptions.size(); ++k)
        if (nearest->Warnings & (1u << k))
            warnings << QString::fromUtf8(WarningCaptions[k]);
    if (!warnings.isEmpty())
        line += QStringLiteral(" (") + warnings.join(QStringLiteral(", ")) + QLatin1Char(')');
    return line;
}

// The viewport's events drive the read-out and zoom only while there is a curve; the view's own
// events handle focus and keys.
bool TFormProfileShift::eventFilter(QObject *watched, QEvent *event)
{
    const bool any = HasResult && !Curve.Points.empty();
    if (watched == ChartProfileShift->viewport() && any) {
        const auto valueAt = [this](QPointF position, bool &inside) {
            // From view pixels to scene, then to chart coordinates, where the plot area is tested
            // and the values are read.
            const QPointF at = Chart->mapFromScene(ChartProfileShift->mapToScene(position.toPoint()));
            inside = Chart->plotArea().contains(at);
            return Chart->mapToValue(at);
        };
        bool inside = false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPointF at = valueAt(static_cast<QMouseEvent *>(event)->position(), inside);
            if (inside) {
                std::optional<std::size_t> nearest;
                for (std::size_t i = 0; i < Curve.Points.size(); ++i)
                    if (Curve.Points[i].Ok &&
                        (!nearest || std::fabs(Curve.Points[i].X1 - at.x()) < std::fabs(Curve.Points[*nearest].X1 - at.x())))
                        nearest = i;
                // Outside the plot the read-out keeps its last point.
                MoveReadOut(nearest);
            }
            break;
        }
        case QEvent::Wheel: {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const QPointF at = valueAt(wheel->position(), inside);
            if (inside && wheel->angleDelta().y() != 0)
                ZoomAt(at, wheel->angleDelta().y() > 0 ? 0.8 : 1.25);
            // Every wheel event is consumed, also outside the plot or with no vertical turn, so
            // the view never scrolls.
            return true;
        }
        case QEvent::MouseButtonDblClick:
            ResetZoom();
            return true;
        default:
            break;
        }
    }
    if (watched == ChartProfileShift) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            ApplyPalette();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Without a curve the keys go on to the view's own handling.
            if (!any)
                break;
            if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End) {
                StepReadOut(key);
                return true;
            }
            // Keyboard zoom keeps the centre of the current view.
            const QPointF middle((AxisX->min() + AxisX->max()) / 2, (AxisY->min() + AxisY->max()) / 2);
            // = counts as + too.
            if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
                ZoomAt(middle, 0.8);
                return true;
            }
            if (key == Qt::Key_Minus) {
                ZoomAt(middle, 1.25);
                return true;
            }
            if (key == Qt::Key_0) {
                ResetZoom();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::string TFormProfileShift::CurveCsv() const
{
    // SF after the geometric figures, so that those keep their columns.
    const bool rated = Curve.Load.has_value();
    // Columns: x1, x2, then each gear's geometric figures (Pinion first), then the two SF columns
    // when the curve was rated, then warnings. SF comes after, so the geometric columns keep their
    // places whether rated or not.
    std::string csv = "x1,x2";
    for (const char *gear : {"Pinion", "Wheel"})
        for (const TShiftFigure figure : ShiftFigures)
            csv.append(",").append(gear).append(FigureTexts[static_cast<std::size_t>(figure)].Csv);
    if (rated)
        for (const char *gear : {"Pinion", "Wheel"})
            csv.append(",").append(gear).append(FigureTexts[SafetyIndex].Csv);
    csv += ",warnings\n";
    for (const TShiftPoint &p : Curve.Points) {
        AppendShortest(csv, p.X1);
        csv += ',';
        AppendShortest(csv, p.X2);
        for (const auto *values : {&p.Pinion, &p.Wheel})
            for (std::size_t i = 0; i < ShiftFigures.size(); ++i) {
                csv += ',';
                // A point that was not computed keeps its cells, empty, so the columns stay in
                // line.
                if (p.Ok)
                    AppendShortest(csv, (*values)[i]);
            }
        if (rated)
            for (const auto *values : {&p.Pinion, &p.Wheel}) {
                csv += ',';
                // A non-finite SF, a gear that cannot be rated, stays an empty cell.
                if (p.Ok && std::isfinite((*values)[SafetyIndex]))
                    AppendShortest(csv, (*values)[SafetyIndex]);
            }
        csv += ',';
        if (!p.Ok)
            csv += "not computed";
        bool first = true;
        // Warning codes are joined with ';', so the cell never adds a column.
        for (std::size_t k = 0; k < ShiftWarningCodes.size(); ++k)
            if (p.Warnings & (1u << k)) {
                if (!first)
                    csv += ';';
                csv += ShiftWarningCodes[k];
                first = false;
            }
        csv += '\n';
    }
    return csv;
}

bool TFormProfileShift::SaveCsv(const QString &path, QString &error) const { return SaveText(path, CurveCsv(), error); }

bool TFormProfileShift::SaveSvg(const QString &path, QString &error) const
{
    // Drawn into memory first: SaveText is called only when the drawing gave bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(ExportSize());
    svg.setViewBox(QRect(QPoint(0, 0), ExportSize()));
    svg.setTitle(windowTitle());
    {
        // Painting ends when the painter leaves this scope, and only then is the SVG written to
        // the buffer, so the check below comes after it.
        QPainter painter(&svg);
        PaintExport(painter);
    }
    if (bytes.isEmpty()) {
        error = QStringLiteral("the drawing could not be made");
        return false;
    }
    return SaveText(path, bytes.toStdString(), error);
}

QSize TFormProfileShift::ExportSize() const
{
    // The chart, then the legend under it with 8 pixels of margin.
    return {ChartProfileShift->width(), ChartProfileShift->height() + LegendProfileShift->height() + 8};
}

// The legend on the chart's background, so that it reads in either palette.
void TFormProfileShift::PaintExport(QPainter &painter) const
{
    ChartProfileShift->render(&painter);
    // The strip under the chart is filled with the Base colour first, since the legend is rendered
    // without its own background.
    const QRect below(0, ChartProfileShift->height(), ChartProfileShift->width(), LegendProfileShift->height() + 8);
    painter.fillRect(below, palette().color(QPalette::Base));
    // Only the legend's children, its entries, are drawn, 8 pixels in and 4 down.
    LegendProfileShift->render(&painter, below.topLeft() + QPoint(8, 4), QRegion(), QWidget::DrawChildren);
}

bool TFormProfileShift::SavePng(const QString &path, QString &error) const
{
    // Twice the size on the screen, for print.
    QImage image(ExportSize() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    // Filled with Base, so no part of the picture is left transparent.
    image.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&image);
        PaintExport(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded into memory first; the file is written only when encoding succeeded.
    if (!image.save(&buffer, "PNG")) {
        error = QStringLiteral("the picture could not be made");
        return false;
    }
    return SaveText(path, bytes.toStdString(), error);
}

void TFormProfileShift::Export(const QString &dialogName, const QString &suffix, const QString &filter,
                               bool (TFormProfileShift::*save)(const QString &, QString &) const)
{
    // The dialog proposes "profile-shift." with the suffix, and the member pointer chooses which
    // writer is called on this window.
    ExportThroughDialog(this, dialogName, suffix, filter, QStringLiteral("profile-shift.") + suffix,
                        [this, save](const QString &path, QString &error) { return (this->*save)(path, error); });
}
