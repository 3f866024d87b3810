#include "main/formprofileshift.h"

#include "main/exportdialog.h"
#include "report/numbertext.h"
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
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

struct TFigureText
{
    const char *Item;  // the selector's entry
    const char *Axis;  // the value axis's title
    const char *Short; // in the balance and hover lines
    const char *Csv;   // column name after Pinion / Wheel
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
constexpr auto SafetyIndex = static_cast<std::size_t>(TShiftFigure::SafetyFactor);

// Captions of the shaded ranges, by ShiftWarningCodes.
constexpr std::array<const char *, 4> WarningCaptions = {"undercut", "pointed tip", "interference", "tip clearance"};

QString Shift(double x) { return FixedNumber(x, 3, QLocale()); }

// Why the curve stops at an end short of the range: in the legend, and in full.
QString EndCaption(TShiftEnd end)
{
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
    return QString();
}

QString EndSentence(TShiftEnd end, double x1)
{
    switch (end) {
    case TShiftEnd::Range:
        break;
    case TShiftEnd::Fails:
        return QStringLiteral("The curve ends at x1 = %1: beyond it the pair cannot be computed.").arg(Shift(x1));
    case TShiftEnd::PinionPointed:
    case TShiftEnd::WheelPointed:
        return QStringLiteral("The curve ends at x1 = %1: beyond it the %2's teeth are pointed (normal tip thickness "
                              "san \u2264 0).")
            .arg(Shift(x1), end == TShiftEnd::PinionPointed ? QStringLiteral("pinion") : QStringLiteral("wheel"));
    }
    return QString();
}

// The decimals the main window's fields hold what is typed into them.
constexpr int FieldDecimals = 3;

// What Use these shifts does with a sum the fields cannot hold.
QString SumNotKept(const TRoundedShifts &shifts, double sum)
{
    return QStringLiteral("The sum x1 + x2 = %1 has more decimals than the fields hold: Use these shifts puts in "
                          "x1 = %2 and x2 = %3, whose sum is %4.")
        .arg(FixedNumber(sum, 4, QLocale()), Shift(shifts.X1), Shift(shifts.X2), Shift(shifts.X1 + shifts.X2));
}

void AppendShortest(std::string &out, double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc())
        out.append(buffer, end);
}

bool IsDark(const QPalette &palette) { return palette.color(QPalette::Base).lightness() < 128; }

// Ticks at round numbers, about `count` of them over the axis, labelled with
// as many decimals as the step needs.
void RoundTicks(QValueAxis *axis, double low, double high, int count)
{
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)) + (step / power == 2.5 ? 1 : 0));
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

} // namespace

TFormProfileShift::TFormProfileShift(QWidget *owner, std::function<void(const TInputSet &)> useShifts)
    : QWidget(owner, Qt::Window), ChartProfileShift(new QChartView(this)), ComboBoxProfileShiftFigure(new QComboBox(this)),
      CheckBoxProfileShiftHoldTips(new QCheckBox(QStringLiteral("Tip diameters as entered (given blanks)"), this)),
      LabelProfileShiftBalance(new QLabel(this)), LabelProfileShiftHover(new QLabel(this)),
      ButtonUseProfileShift(new QPushButton(QStringLiteral("&Use these shifts"), this)),
      ButtonSvgProfileShift(new QPushButton(QStringLiteral("Save as &SVG..."), this)),
      ButtonPngProfileShift(new QPushButton(QStringLiteral("Save as &PNG..."), this)),
      ButtonCsvProfileShift(new QPushButton(QStringLiteral("Save curve as &CSV..."), this)), UseShifts(std::move(useShifts)),
      Chart(new QChart), AxisX(new QValueAxis(this)), AxisY(new QValueAxis(this))
{
    setObjectName(QStringLiteral("FormProfileShift"));
    setWindowTitle(QStringLiteral("Profile Shift"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(820, 620);

    ChartProfileShift->setObjectName(QStringLiteral("ChartProfileShift"));
    ChartProfileShift->setChart(Chart);
    ChartProfileShift->setRenderHint(QPainter::Antialiasing);
    ChartProfileShift->setMouseTracking(true);
    ChartProfileShift->viewport()->setMouseTracking(true);
    ChartProfileShift->viewport()->installEventFilter(this);
    Chart->setAnimationOptions(QChart::NoAnimation);
    connect(Chart, &QChart::plotAreaChanged, this, [this] { PlaceEndLabels(); });
    Chart->legend()->setAlignment(Qt::AlignBottom);
    Chart->addAxis(AxisX, Qt::AlignBottom);
    Chart->addAxis(AxisY, Qt::AlignLeft);
    AxisX->setTitleText(QStringLiteral("rack shift coefficient of the pinion x1 (x2 = \u03A3x \u2212 x1)"));

    ComboBoxProfileShiftFigure->setObjectName(QStringLiteral("ComboBoxProfileShiftFigure"));
    for (const TShiftFigure figure : ShiftFigures)
        ComboBoxProfileShiftFigure->addItem(QString::fromUtf8(FigureTexts[static_cast<std::size_t>(figure)].Item));
    auto *figureLabel = new QLabel(QStringLiteral("&Figure:"), this);
    figureLabel->setBuddy(ComboBoxProfileShiftFigure);
    connect(ComboBoxProfileShiftFigure, &QComboBox::currentIndexChanged, this, [this] {
        Balance = HasResult ? BalanceOnCurve(Curve, GetFigure()) : std::nullopt;
        Redraw();
    });
    CheckBoxProfileShiftHoldTips->setObjectName(QStringLiteral("CheckBoxProfileShiftHoldTips"));
    CheckBoxProfileShiftHoldTips->setToolTip(
        QStringLiteral("Holds the tip diameters of the design along the curve instead of the basic rack's addendum; "
                       "the root diameters follow the tool either way"));
    connect(CheckBoxProfileShiftHoldTips, &QCheckBox::toggled, this, [this] { Recompute(); });

    LabelProfileShiftBalance->setObjectName(QStringLiteral("LabelProfileShiftBalance"));
    LabelProfileShiftBalance->setTextFormat(Qt::PlainText);
    LabelProfileShiftBalance->setWordWrap(true);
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
        // Rounded together, so that the fields keep the sum and with it an
        // entered backlash's centre distance.
        const double sum = Curve.Sum;
        const TRoundedShifts shifts = RoundedShifts(Balance->X1, sum, FieldDecimals);
        // The diameters the held tool gives there, so that a run reproduces the curve's point.
        UseShifts(DesignAtShifts(Input, GetHold(), shifts.X1, shifts.X2));
        // The main window has left results mode and this window with it:
        // say what was put in, and what became of the sum.
        QString text = QStringLiteral("x1 = %1 and x2 = %2 were put into the main window.")
                           .arg(Shift(shifts.X1), Shift(shifts.X2));
        if (!shifts.SumKept)
            text += QLatin1Char('\n') + SumNotKept(shifts, sum);
        LabelProfileShiftBalance->setText(LabelProfileShiftBalance->text() + QLatin1Char('\n') + text);
    });
    ButtonSvgProfileShift->setObjectName(QStringLiteral("ButtonSvgProfileShift"));
    ButtonPngProfileShift->setObjectName(QStringLiteral("ButtonPngProfileShift"));
    ButtonCsvProfileShift->setObjectName(QStringLiteral("ButtonCsvProfileShift"));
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
    layout->addWidget(LabelProfileShiftHover);
    layout->addWidget(LabelProfileShiftBalance);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonUseProfileShift);
    buttons->addStretch();
    buttons->addWidget(ButtonSvgProfileShift);
    buttons->addWidget(ButtonPngProfileShift);
    buttons->addWidget(ButtonCsvProfileShift);
    layout->addLayout(buttons);

    ApplyPalette();
    ShowResult(std::nullopt, TInputSet{});
}

TShiftFigure TFormProfileShift::GetFigure() const
{
    return SelectorFigures[static_cast<std::size_t>(std::max(0, ComboBoxProfileShiftFigure->currentIndex()))];
}

TShiftHold TFormProfileShift::GetHold() const
{
    return CheckBoxProfileShiftHoldTips->isChecked() ? TShiftHold::TipDiameters : TShiftHold::Tool;
}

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
        if (!rating.Failure.empty())
            why << QString::fromStdString(rating.Failure);
        else
            for (const TGearRating *gear : {&rating.Pinion, &rating.Wheel})
                if (!gear->Failure.empty())
                    why << QString::fromStdString(gear->Failure);
        if (!why.isEmpty())
            NotRated = QStringLiteral("SF: ") + why.join(QStringLiteral("; ")) + QLatin1Char('.');
    }
    // The figure SF exists with a load case only; without one the default figure.
    {
        const QSignalBlocker blocker(ComboBoxProfileShiftFigure);
        const auto count = static_cast<std::size_t>(ComboBoxProfileShiftFigure->count());
        if (load && count == ShiftFigures.size())
            ComboBoxProfileShiftFigure->addItem(QString::fromUtf8(FigureTexts[SafetyIndex].Item));
        if (!load && count > ShiftFigures.size()) {
            if (GetFigure() == TShiftFigure::SafetyFactor)
                ComboBoxProfileShiftFigure->setCurrentIndex(0);
            ComboBoxProfileShiftFigure->removeItem(static_cast<int>(ShiftFigures.size()));
        }
    }
    Recompute();
}

void TFormProfileShift::Recompute()
{
    Curve = HasResult ? ProfileShiftCurve(Input, Load, GetHold()) : TShiftCurve{};
    Balance = HasResult ? BalanceOnCurve(Curve, GetFigure()) : std::nullopt;
    Redraw();
}

void TFormProfileShift::Redraw()
{
    Chart->removeAllSeries();
    for (const TEndLabel &label : EndLabels)
        delete label.Box;
    EndLabels.clear();
    LabelProfileShiftHover->clear();
    const TFigureText &text = FigureTexts[static_cast<std::size_t>(GetFigure())];
    const bool any = HasResult && !Curve.Points.empty();
    for (QPushButton *button : {ButtonSvgProfileShift, ButtonPngProfileShift, ButtonCsvProfileShift})
        button->setEnabled(any);
    ButtonUseProfileShift->setEnabled(Balance.has_value());
    if (!any) {
        Chart->setTitle(QString());
        LabelProfileShiftBalance->setText(HasResult ? QStringLiteral("The gears compute with teeth that are not "
                                                                     "pointed at no x1 from %1 to %2.")
                                                          .arg(Shift(ShiftFrom), Shift(ShiftTo))
                                                    : QStringLiteral("No results: start a calculation in the main window."));
        return;
    }
    const auto index = static_cast<std::size_t>(GetFigure());
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const TShiftPoint &p : Curve.Points)
        if (p.Ok)
            for (double v : {p.Pinion[index], p.Wheel[index]})
                // A gear without SF has no value there.
                if (std::isfinite(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
    if (!(low <= high)) {
        low = 0;
        high = 1;
    }
    const double pad = high > low ? 0.05 * (high - low) : 0.05 * std::max(std::fabs(high), 1e-3);
    low -= pad;
    high += pad;
    const bool dark = IsDark(palette());

    // The ranges in which a warning fires, shaded behind the curves; one
    // legend entry for each kind.
    // Solid for undercut and pointed tip, hatched for interference and tip
    // clearance, so that overlapping ranges stay apart.
    const std::array<QColor, 4> shades = {QColor(230, 170, 0), QColor(150, 80, 200), QColor(220, 40, 40),
                                          QColor(40, 140, 160)};
    const std::array<Qt::BrushStyle, 4> patterns = {Qt::SolidPattern, Qt::SolidPattern, Qt::BDiagPattern,
                                                    Qt::FDiagPattern};
    const double halfStep =
        Curve.Points.size() > 1 ? 0.5 * (Curve.Points[1].X1 - Curve.Points[0].X1) : 0.0;
    for (std::size_t k = 0; k < ShiftWarningCodes.size(); ++k) {
        bool first = true;
        for (std::size_t i = 0; i < Curve.Points.size();) {
            if (!(Curve.Points[i].Warnings & (1u << k))) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j + 1 < Curve.Points.size() && (Curve.Points[j + 1].Warnings & (1u << k)))
                ++j;
            const double from = std::max(Curve.Low, Curve.Points[i].X1 - halfStep);
            const double to = std::min(Curve.High, Curve.Points[j].X1 + halfStep);
            auto *upper = new QLineSeries;
            auto *lower = new QLineSeries;
            upper->append(from, high);
            upper->append(to, high);
            lower->append(from, low);
            lower->append(to, low);
            auto *area = new QAreaSeries(upper, lower);
            // The area does not own its boundaries: they go with it.
            upper->setParent(area);
            lower->setParent(area);
            area->setName(QString::fromUtf8(WarningCaptions[k]));
            QColor fill = shades[k];
            fill.setAlpha(patterns[k] == Qt::SolidPattern ? (dark ? 70 : 50) : 200);
            area->setBrush(QBrush(fill, patterns[k]));
            area->setPen(Qt::NoPen);
            Chart->addSeries(area);
            area->attachAxis(AxisX);
            area->attachAxis(AxisY);
            if (!first)
                for (QLegendMarker *marker : Chart->legend()->markers(area))
                    marker->setVisible(false);
            first = false;
            i = j + 1;
        }
    }

    const QColor pinionColour = dark ? QColor(120, 180, 255) : QColor(20, 90, 190);
    const QColor wheelColour = dark ? QColor(255, 170, 90) : QColor(200, 80, 0);
    for (const auto &[name, colour, wheel] :
         {std::tuple{"Pinion", pinionColour, false}, std::tuple{"Wheel", wheelColour, true}}) {
        auto *series = new QLineSeries;
        series->setName(QString::fromLatin1(name));
        for (const TShiftPoint &p : Curve.Points)
            if (const double v = wheel ? p.Wheel[index] : p.Pinion[index]; p.Ok && std::isfinite(v))
                series->append(p.X1, v);
        series->setPen(QPen(colour, 2.5));
        Chart->addSeries(series);
        series->attachAxis(AxisX);
        series->attachAxis(AxisY);
    }

    const QLocale locale;
    const auto value = [&](double v) {
        return std::isfinite(v) ? FixedNumber(v, text.Decimals, locale) : QStringLiteral("not rated");
    };
    const QColor ink = palette().color(QPalette::Text);
    const double own = Input.Pinion.RackShiftCoefficient;
    QString designText;
    // The marks' positions go in the title: the legend has no room for them
    // beside four warning kinds, and the title travels with a saved chart.
    QStringList marks;
    if (own >= Curve.Low && own <= Curve.High) {
        const TShiftPoint design = ShiftPointAt(Curve.Held, own, Curve.Load);
        auto *line = new QLineSeries;
        line->setName(QStringLiteral("design"));
        marks << QStringLiteral("design x1 = %1").arg(Shift(own));
        if (design.Ok)
            designText = QStringLiteral("Design: x1 = %1, x2 = %2, %3 pinion %4, wheel %5.\n")
                             .arg(Shift(own), Shift(Curve.Sum - own), QString::fromUtf8(text.Short),
                                  value(design.Pinion[index]), value(design.Wheel[index]));
        line->append(own, low);
        line->append(own, high);
        line->setPen(QPen(ink, 1.5, Qt::DashLine));
        Chart->addSeries(line);
        line->attachAxis(AxisX);
        line->attachAxis(AxisY);
    }
    // An end short of the range: a line there, its reason in the legend, and
    // room beyond it so that the line does not sit on the frame.
    const QColor limitColour = dark ? QColor(240, 110, 150) : QColor(170, 20, 80);
    QString endText;
    double axisLow = Curve.Low, axisHigh = Curve.High;
    const double room = 0.03 * std::max(Curve.High - Curve.Low, 0.1);
    for (const auto &[x, end] : {std::pair{Curve.Low, Curve.LowEnd}, std::pair{Curve.High, Curve.HighEnd}}) {
        if (end == TShiftEnd::Range)
            continue;
        (x == Curve.Low ? axisLow : axisHigh) += x == Curve.Low ? -room : room;
        auto *line = new QLineSeries;
        const QString caption = QStringLiteral("x1 = %1: %2").arg(Shift(x), EndCaption(end));
        line->setName(caption);
        line->append(x, low);
        line->append(x, high);
        line->setPen(QPen(limitColour, 2, Qt::DotLine));
        Chart->addSeries(line);
        line->attachAxis(AxisX);
        line->attachAxis(AxisY);
        for (QLegendMarker *marker : Chart->legend()->markers(line))
            marker->setVisible(false);
        // On a box of the background, so that it reads over hatching and curves.
        auto *box = new QGraphicsRectItem(Chart);
        QColor paper = palette().color(QPalette::Base);
        paper.setAlpha(230);
        box->setBrush(paper);
        box->setPen(QPen(limitColour, 1));
        box->setZValue(20);
        auto *label = new QGraphicsSimpleTextItem(caption, box);
        label->setFont(Chart->legend()->font());
        label->setBrush(palette().color(QPalette::Text));
        const QRectF text = label->boundingRect();
        box->setRect(0, 0, text.width() + 8, text.height() + 4);
        label->setPos(4, 2);
        EndLabels.push_back({box, line, x, x == Curve.Low});
        endText += EndSentence(end, x) + QLatin1Char('\n');
    }
    designText += endText;
    if (index == SafetyIndex && !NotRated.isEmpty())
        designText += NotRated + QLatin1Char('\n');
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
        const TRoundedShifts shifts = RoundedShifts(Balance->X1, Curve.Sum, FieldDecimals);
        LabelProfileShiftBalance->setText(
            designText +
            QStringLiteral("Balance point: x1 = %1, x2 = %2, %3 = %4 for pinion and wheel (x1 = %5 in full).")
                .arg(Shift(shifts.X1), Shift(shifts.X2), QString::fromUtf8(text.Short), value(Balance->Value),
                     locale.toString(Balance->X1, 'g', QLocale::FloatingPointShortest)) +
            (shifts.SumKept ? QString() : QLatin1Char('\n') + SumNotKept(shifts, Curve.Sum)));
    } else {
        LabelProfileShiftBalance->setText(designText +
                                          QStringLiteral("No balance point: pinion and wheel do not meet between x1 "
                                                         "= %1 and %2.")
                                              .arg(Shift(Curve.Low), Shift(Curve.High)));
    }
    RoundTicks(AxisX, axisLow, axisHigh, 10);
    RoundTicks(AxisY, low, high, 6);
    AxisY->setTitleText(QString::fromUtf8(text.Axis));
    PlaceEndLabels();
    marks.prepend(QStringLiteral("x1 + x2 = %1").arg(Shift(Curve.Sum)));
    Chart->setTitle(QStringLiteral("%1 over x1: %2").arg(QString::fromUtf8(text.Short), marks.join(QStringLiteral(", "))));
}

// Inside the plot beside its line, towards the curve: the high end's at the
// top, the low end's a line lower, so that the two never meet.
void TFormProfileShift::PlaceEndLabels()
{
    const QRectF plot = Chart->plotArea();
    for (const TEndLabel &label : EndLabels) {
        const QRectF box = label.Box->rect();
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
}

void TFormProfileShift::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        ApplyPalette();
        Redraw();
    }
}

QString TFormProfileShift::HoverText(double x1) const
{
    const TShiftPoint *nearest = nullptr;
    for (const TShiftPoint &p : Curve.Points)
        if (p.Ok && (nearest == nullptr || std::fabs(p.X1 - x1) < std::fabs(nearest->X1 - x1)))
            nearest = &p;
    if (nearest == nullptr)
        return QString();
    const auto index = static_cast<std::size_t>(GetFigure());
    const TFigureText &text = FigureTexts[index];
    const QLocale locale;
    const auto value = [&](double v) {
        return std::isfinite(v) ? FixedNumber(v, text.Decimals, locale) : QStringLiteral("not rated");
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

bool TFormProfileShift::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ChartProfileShift->viewport() && event->type() == QEvent::MouseMove && HasResult &&
        !Curve.Points.empty()) {
        const QPointF scene = ChartProfileShift->mapToScene(static_cast<QMouseEvent *>(event)->position().toPoint());
        const QPointF at = Chart->mapToValue(Chart->mapFromScene(scene));
        if (Chart->plotArea().contains(Chart->mapFromScene(scene)))
            LabelProfileShiftHover->setText(HoverText(at.x()));
    }
    return QWidget::eventFilter(watched, event);
}

std::string TFormProfileShift::CurveCsv() const
{
    // SF after the geometric figures, so that those keep their columns.
    const bool rated = Curve.Load.has_value();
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
                if (p.Ok)
                    AppendShortest(csv, (*values)[i]);
            }
        if (rated)
            for (const auto *values : {&p.Pinion, &p.Wheel}) {
                csv += ',';
                if (p.Ok && std::isfinite((*values)[SafetyIndex]))
                    AppendShortest(csv, (*values)[SafetyIndex]);
            }
        csv += ',';
        if (!p.Ok)
            csv += "not computed";
        bool first = true;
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(ChartProfileShift->size());
    svg.setViewBox(QRect(QPoint(0, 0), ChartProfileShift->size()));
    svg.setTitle(windowTitle());
    {
        QPainter painter(&svg);
        ChartProfileShift->render(&painter);
    }
    if (bytes.isEmpty()) {
        error = QStringLiteral("the drawing could not be made");
        return false;
    }
    return SaveText(path, bytes.toStdString(), error);
}

bool TFormProfileShift::SavePng(const QString &path, QString &error) const
{
    // Twice the size on the screen, for print.
    QImage image(ChartProfileShift->size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&image);
        ChartProfileShift->render(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = QStringLiteral("the picture could not be made");
        return false;
    }
    return SaveText(path, bytes.toStdString(), error);
}

void TFormProfileShift::Export(const QString &dialogName, const QString &suffix, const QString &filter,
                               bool (TFormProfileShift::*save)(const QString &, QString &) const)
{
    ExportThroughDialog(this, dialogName, suffix, filter, QStringLiteral("profile-shift.") + suffix,
                        [this, save](const QString &path, QString &error) { return (this->*save)(path, error); });
}
