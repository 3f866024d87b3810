// The Profile Shift window driven as a user drives it: the menu, the figure
// selector, the pointer over the chart, Use these shifts, the exports.

#include "gear/profileshift.h"
#include "gear/rating.h"
#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "main/ondemand.h"
#include "tests/exampleloadcase.h"
#include "tests/formtester.h"
#include "tests/workedexamples.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <QWheelEvent>
#include <QGraphicsTextItem>
#include <QPixmap>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {
// The Profile Shift window as the plugin made it: its controls found by their
// object names, what it has computed asked of the plugin, loaded as the
// program loads it.
struct TProfileShiftWindow
{
    explicit TProfileShiftWindow(QWidget *window) : Widget(window) {}

    static const TOnDemand *Plugin()
    {
        QString problem;
        const TOnDemand *plugin = OnDemand(problem);
        if (plugin == nullptr)
            qFatal("the on-demand plugin: %s", qPrintable(problem));
        return plugin;
    }
    template <class TChild> TChild *Child(const char *name) const
    {
        return Widget->findChild<TChild *>(QLatin1String(name));
    }

    bool isVisible() const { return Widget->isVisible(); }
    void activateWindow() const { Widget->activateWindow(); }
    void ShowResult(const std::optional<TResultSet> &result, const TInputSet &input,
                    const std::optional<TLoadCase> &load = std::nullopt) const
    {
        Plugin()->ShowProfileShiftResult(Widget, result, input, load);
    }
    const TShiftCurve &GetCurve() const { return Plugin()->ProfileShiftCurve(Widget); }
    std::optional<TShiftBalance> GetBalance() const { return Plugin()->ProfileShiftBalance(Widget); }
    TShiftFigure GetFigure() const { return Plugin()->ProfileShiftFigure(Widget); }
    std::string CurveCsv() const { return Plugin()->ProfileShiftCsv(Widget); }

    QWidget *Widget;
    QChartView *ChartProfileShift = Child<QChartView>("ChartProfileShift");
    QComboBox *ComboBoxProfileShiftFigure = Child<QComboBox>("ComboBoxProfileShiftFigure");
    QLabel *LabelProfileShiftBalance = Child<QLabel>("LabelProfileShiftBalance");
    QLabel *LabelProfileShiftHover = Child<QLabel>("LabelProfileShiftHover");
    QPushButton *ButtonUseProfileShift = Child<QPushButton>("ButtonUseProfileShift");
    QPushButton *ButtonSvgProfileShift = Child<QPushButton>("ButtonSvgProfileShift");
    QPushButton *ButtonPngProfileShift = Child<QPushButton>("ButtonPngProfileShift");
    QPushButton *ButtonCsvProfileShift = Child<QPushButton>("ButtonCsvProfileShift");
    QCheckBox *CheckBoxProfileShiftHoldTips = Child<QCheckBox>("CheckBoxProfileShiftHoldTips");
    QPushButton *ButtonResetZoomProfileShift = Child<QPushButton>("ButtonResetZoomProfileShift");
    QWidget *LegendProfileShift = Child<QWidget>("LegendProfileShift");

    QValueAxis *Axis(Qt::Orientation orientation) const
    {
        return qobject_cast<QValueAxis *>(ChartProfileShift->chart()->axes(orientation).first());
    }
    // The legend's entries: caption, mark kind.
    QList<QWidget *> LegendEntries() const
    {
        return LegendProfileShift->findChildren<QWidget *>(QStringLiteral("LegendEntry"));
    }
    QStringList LegendCaptions() const
    {
        QStringList captions;
        for (const QWidget *entry : LegendEntries())
            captions << entry->property("caption").toString();
        return captions;
    }
};
} // namespace

class TFormProfileShiftTest : public TFormTester
{
    Q_OBJECT

    std::optional<TProfileShiftWindow> Window()
    {
        if (auto *window = Form->findChild<QWidget *>(QStringLiteral("FormProfileShift")))
            return TProfileShiftWindow(window);
        return std::nullopt;
    }

    void Start() { QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton); }

    void Open()
    {
        Action("ProfileShiftMain")->trigger();
        QTRY_VERIFY(Window() && Window()->isVisible());
        // Placed within the screen, the window is shrunk on the small
        // offscreen one: the chart is tested at its own size.
        Window()->Widget->resize(820, 620);
    }

    QStringList SeriesNames()
    {
        QStringList names;
        for (QAbstractSeries *series : Window()->ChartProfileShift->chart()->series())
            names << series->name();
        return names;
    }

    // The helical example cut by one rack: addenda and dedenda entered, so
    // that the diameters follow the shifts.
    void TypeRackCutExample()
    {
        TypeHelicalExample();
        for (const char *gear : {"Pinion", "Wheel"}) {
            Click(QByteArray("RadioButtonDeddendum").append(gear).constData());
            Type(QByteArray("EditDeddendum").append(gear).constData(), QStringLiteral("2.5"));
        }
    }
    // A 12-tooth pinion: undercut for small x1, pointed for large ones.
    void TypeSmallPinion()
    {
        TypeRackCutExample();
        Type("EditNumberOfTeethPinion", QStringLiteral("12"));
    }
    // Case-hardened gears at 40 kW and 1450 1/min for 10000 h, Kv from grade 6.
    bool ActivateWindow()
    {
        Window()->activateWindow();
        return QTest::qWaitForWindowActive(Window()->Widget);
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    void cleanup() { Form.reset(); }

    void FollowsTheRunsAndMarksWhatMatters()
    {
        QVERIFY(!Action("ProfileShiftMain")->isEnabled());
        TypeSmallPinion();
        Start();
        QVERIFY(Action("ProfileShiftMain")->isEnabled());
        Open();
        const TShiftCurve &curve = Window()->GetCurve();
        QVERIFY(curve.Points.size() >= 201);
        const QStringList names = SeriesNames();
        for (const char *name : {"Pinion", "Wheel", "undercut", "pointed tip"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), qPrintable(names.join(QLatin1Char('|'))));
        QVERIFY2(names.contains(QStringLiteral("design")) && names.contains(QStringLiteral("balance")),
                 qPrintable(names.join(QLatin1Char('|'))));
        // The balance point and the design, with their shifts in the title.
        QVERIFY(Window()->GetBalance().has_value());
        const TShiftBalance balance = *Window()->GetBalance();
        const QString title = Window()->ChartProfileShift->chart()->title();
        QVERIFY2(title.contains(QStringLiteral("design x1 = 0.000")), qPrintable(title));
        QVERIFY2(title.contains(QStringLiteral("balance x1 = %1").arg(balance.X1, 0, 'f', 3)), qPrintable(title));
        QVERIFY(Window()->LabelProfileShiftBalance->text().startsWith(QStringLiteral("Design: x1 = 0.000, x2 = 0.000")));
        QVERIFY(Window()->LabelProfileShiftBalance->text().contains(QStringLiteral("\nBalance point: x1 = ")));
        QVERIFY(Window()->ButtonUseProfileShift->isEnabled());

        // Re-Edit empties it; the next run fills it again.
        Start();
        QVERIFY(Window()->GetCurve().Points.empty());
        QVERIFY(!Window()->ButtonUseProfileShift->isEnabled());
        QVERIFY(!Window()->ButtonCsvProfileShift->isEnabled());
        Type("EditNumberOfTeethPinion", QStringLiteral("20"));
        Start();
        QVERIFY(Window()->GetCurve().Points.size() >= 201);
        QVERIFY(Window()->GetBalance()->X1 != balance.X1);
    }

    // Another figure gives another curve and its own balance point.
    void FigureSelector()
    {
        TypeRackCutExample();
        Start();
        Open();
        QVERIFY(Window()->GetBalance());
        const TShiftBalance stress = *Window()->GetBalance();
        auto *combo = Window()->ComboBoxProfileShiftFigure;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(Window()->GetFigure(), TShiftFigure::FormFactorISO);
        QVERIFY(Window()->GetBalance());
        const TShiftBalance iso = *Window()->GetBalance();
        // The facewidths differ (20 and 25 mm): only the stress figure sees them.
        QVERIFY(std::fabs(iso.X1 - stress.X1) > 0.1);
        const TResultSet r = Calculate(WithRackShifts(Form->CurrentInputSet(), iso.X1, iso.X2));
        QVERIFY(std::fabs(r.Pinion.ToothFormFactorISO / r.Wheel.ToothFormFactorISO - 1) < 1e-7);
        QVERIFY(Window()->ChartProfileShift->chart()->axes(Qt::Vertical).first()->titleText().startsWith("YF (ISO"));
    }

    // The figure SF is there while the main window has a load case: its curves,
    // its balance (equally safe gears once its shifts are used), its columns.
    void SafetyFactorFollowsTheLoadCase()
    {
        const TLoadCase load = CaseHardenedLoad(false);
        const QString entry = QStringLiteral("Safety factor SF");
        TypeRackCutExample();
        Start();
        Open();
        QComboBox *combo = Window()->ComboBoxProfileShiftFigure;
        QCOMPARE(combo->findText(entry, Qt::MatchStartsWith), -1);
        QVERIFY(std::isnan(Window()->GetCurve().Points.front().Pinion[4]));
        const std::string plainCsv = Window()->CurveCsv();
        QVERIFY(plainCsv.find("SafetyFactor") == std::string::npos);

        Form->SetLoadCase(load);
        const int index = combo->findText(entry, Qt::MatchStartsWith);
        QCOMPARE(index, combo->count() - 1);
        combo->setCurrentIndex(index);
        QCOMPARE(Window()->GetFigure(), TShiftFigure::SafetyFactor);
        const QStringList names = SeriesNames();
        for (const char *name : {"Pinion", "Wheel", "design", "balance"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), qPrintable(names.join(QLatin1Char('|'))));
        QCOMPARE(Window()->ChartProfileShift->chart()->axes(Qt::Vertical).first()->titleText(),
                 QStringLiteral("safety factor SF"));
        // The curves drawn are the SF of the pinion and the wheel.
        const TShiftCurve &curve = Window()->GetCurve();
        auto *pinion = qobject_cast<QLineSeries *>(Window()->ChartProfileShift->chart()->series().at(
            static_cast<int>(names.indexOf(QStringLiteral("Pinion")))));
        QVERIFY(pinion);
        QCOMPARE(pinion->count(), static_cast<int>(curve.Points.size()));
        const TShiftPoint &middle = curve.Points[curve.Points.size() / 2];
        const TRating there = Rate(Calculate(WithRackShifts(curve.Held, middle.X1, middle.X2)), load);
        QCOMPARE(pinion->at(static_cast<int>(curve.Points.size() / 2)).y(), there.Pinion.SafetyFactor);
        QVERIFY(Window()->GetBalance());
        const TShiftBalance balance = *Window()->GetBalance();
        const QString text = Window()->LabelProfileShiftBalance->text();
        QVERIFY2(text.contains(QStringLiteral("SF = %1 for pinion and wheel").arg(balance.Value, 0, 'f', 3)),
                 qPrintable(text));
        // The two SF columns after the others, before the warnings.
        const std::string csv = Window()->CurveCsv();
        QVERIFY2(csv.starts_with(plainCsv.substr(0, plainCsv.find(",warnings")) +
                                 ",PinionSafetyFactor,WheelSafetyFactor,warnings\n"),
                 csv.substr(0, 300).c_str());
        const auto row = QString::fromStdString(csv.substr(csv.find('\n') + 1)).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(','));
        QCOMPARE(row[10].toDouble(), curve.Points.front().Pinion[4]);
        QCOMPARE(row[11].toDouble(), curve.Points.front().Wheel[4]);

        // Used, run again: both gears equally safe to what three decimals of x1 allow.
        QVERIFY(ActivateWindow());
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        Start();
        QVERIFY(Form->LastRating());
        const TRating rated = *Form->LastRating();
        QVERIFY2(std::fabs(rated.Pinion.SafetyFactor / rated.Wheel.SafetyFactor - 1) < 2e-3,
                 qPrintable(QStringLiteral("%1 %2").arg(rated.Pinion.SafetyFactor).arg(rated.Wheel.SafetyFactor)));

        // The load case gone: the entry and the SF columns go, the default figure is back.
        QCOMPARE(Window()->GetFigure(), TShiftFigure::SafetyFactor);
        Form->SetLoadCase(std::nullopt);
        QCOMPARE(combo->findText(entry, Qt::MatchStartsWith), -1);
        QCOMPARE(Window()->GetFigure(), TShiftFigure::RootStress);
        QVERIFY(Window()->GetBalance());
        QVERIFY(Window()->CurveCsv().find("SafetyFactor") == std::string::npos);
        QVERIFY(Window()->ChartProfileShift->chart()->axes(Qt::Vertical).first()->titleText().startsWith("YF \u00B7 YS"));
    }

    // An internal wheel has no SF: the pinion's curve alone, no balance, and
    // the reason in the window.
    void SafetyFactorOfThePinionAloneBesideAnInternalWheel()
    {
        TypeHelicalExample();
        Start();
        Open();
        const TInputSet internal = WorkedExamples::InternalWheel();
        Window()->ShowResult(Calculate(internal), internal, CaseHardenedLoad(false));
        auto *combo = Window()->ComboBoxProfileShiftFigure;
        combo->setCurrentIndex(combo->count() - 1);
        QCOMPARE(Window()->GetFigure(), TShiftFigure::SafetyFactor);
        QVERIFY(!Window()->GetBalance());
        QVERIFY(!Window()->ButtonUseProfileShift->isEnabled());
        const QStringList names = SeriesNames();
        const auto series = Window()->ChartProfileShift->chart()->series();
        const auto *pinion = qobject_cast<QLineSeries *>(series.at(static_cast<int>(names.indexOf(QStringLiteral("Pinion")))));
        const auto *wheel = qobject_cast<QLineSeries *>(series.at(static_cast<int>(names.indexOf(QStringLiteral("Wheel")))));
        QCOMPARE(pinion->count(), static_cast<int>(Window()->GetCurve().Points.size()));
        QCOMPARE(wheel->count(), 0);
        const QString text = Window()->LabelProfileShiftBalance->text();
        QVERIFY2(text.contains(QStringLiteral("wheel not rated"), Qt::CaseInsensitive) &&
                     text.contains(QStringLiteral("internal")) && text.contains(QStringLiteral("No balance point")),
                 qPrintable(text));

        // A load case that rates neither gear: no curve, and why.
        TLoadCase noSpeed = CaseHardenedLoad(false);
        noSpeed.Speed = UnsetValue;
        const TInputSet helical = Form->CurrentInputSet();
        Window()->ShowResult(Calculate(helical), helical, noSpeed);
        QCOMPARE(Window()->GetFigure(), TShiftFigure::SafetyFactor);
        QVERIFY(!Window()->GetBalance());
        for (QAbstractSeries *each : Window()->ChartProfileShift->chart()->series())
            if (each->name() == QStringLiteral("Pinion") || each->name() == QStringLiteral("Wheel"))
                QCOMPARE(qobject_cast<QLineSeries *>(each)->count(), 0);
        const auto *axis = qobject_cast<QValueAxis *>(Window()->ChartProfileShift->chart()->axes(Qt::Vertical).first());
        QVERIFY(std::isfinite(axis->min()) && std::isfinite(axis->max()) && axis->min() < axis->max());
        QVERIFY2(Window()->LabelProfileShiftBalance->text().contains(
                     QStringLiteral("SF: the pinion speed is not given")),
                 qPrintable(Window()->LabelProfileShiftBalance->text()));
    }

    // Moving the pointer over the chart tells x1, x2 and both values there.
    void HoverTellsThePoint()
    {
        TypeHelicalExample();
        Start();
        Open();
        QVERIFY(ActivateWindow());
        QChartView *view = Window()->ChartProfileShift;
        QChart *chart = view->chart();
        const double x = chart->mapToPosition(QPointF(0.5, 0)).x();
        const QPoint at = view->mapFromScene(chart->mapToScene(QPointF(x, chart->plotArea().center().y())));
        // What the window system delivers when the pointer moves without a
        // button (the offscreen platform delivers no moves of its own).
        QMouseEvent move(QEvent::MouseMove, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTRY_VERIFY(!Window()->LabelProfileShiftHover->text().isEmpty());
        const QString text = Window()->LabelProfileShiftHover->text();
        QVERIFY2(text.startsWith(QStringLiteral("x1 = 0.5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("x2 = -0.5")), qPrintable(text));
        const TShiftPoint *nearest = nullptr;
        for (const TShiftPoint &p : Window()->GetCurve().Points)
            if (nearest == nullptr || std::fabs(p.X1 - 0.5) < std::fabs(nearest->X1 - 0.5))
                nearest = &p;
        // The values are those of a single run at the point's shifts with the
        // tool held: the entered roots 36.411047 and 77.822094 mm are
        // dedenda of (41.411047 - 36.411047) / 2 = (82.822094 - 77.822094) / 2
        // = 2.5 mm at x = 0.
        TInputSet tool = Form->CurrentInputSet();
        for (TGearInput *gear : {&tool.Pinion, &tool.Wheel}) {
            gear->Root = TEntered::Second;
            gear->Deddendum = 2.5;
        }
        const TResultSet r = Calculate(WithRackShifts(tool, nearest->X1, nearest->X2));
        const double pinion = r.Pinion.ToothFormFactorISO * r.Pinion.StressCorrectionFactor * r.Pinion.HelixAngleFactor / 20;
        // Four decimals in the window.
        QVERIFY2(text.contains(QStringLiteral("pinion %1,").arg(pinion, 0, 'f', 4)), qPrintable(text));
    }

    // The balance point's shifts go into the fields as if typed.
    void UseTheseShiftsThroughTheButton()
    {
        TypeRackCutExample();
        Start();
        Open();
        QVERIFY(ActivateWindow());
        QVERIFY(Window()->GetBalance());
        const TShiftBalance balance = *Window()->GetBalance();
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        // Results mode is left, the fields hold three decimals, black.
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Start Calculations"));
        QVERIFY(!Form->GetLastResult());
        const QString x1 = QLocale::c().toString(balance.X1, 'f', 3);
        QCOMPARE(Edit("EditRackShiftCoefficientPinion")->text(), QStringLiteral("0.55"));
        QCOMPARE(x1, QStringLiteral("0.550"));
        QCOMPARE(Edit("EditRackShiftCoefficientWheel")->text(), QStringLiteral("-0.55"));
        QCOMPARE(Pinion.GetRackShiftCoefficient(), 0.55);
        QCOMPARE(Wheel.GetRackShiftCoefficient(), -0.55);
        QCOMPARE(State("LabelRackShiftCoefficientPinion"), TFormMain::Black);
        QVERIFY(Form->IsModified());
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        // A run with them: the roots are nearly balanced.
        Start();
        const TResultSet r = *Form->GetLastResult();
        const double p = r.Pinion.ToothFormFactorISO * r.Pinion.StressCorrectionFactor * r.Pinion.HelixAngleFactor / 20;
        const double w = r.Wheel.ToothFormFactorISO * r.Wheel.StressCorrectionFactor * r.Wheel.HelixAngleFactor / 25;
        QVERIFY(std::fabs(p / w - 1) < 1e-3);
    }

    // Use these shifts gives the design the curve showed there: where root
    // (or tip) diameters are entered they stay the alternative and receive
    // the diameters the held tool gives at the new shifts, so that a run
    // reproduces the balance. The helical example's roots 36.411047 and
    // 77.822094 mm are dedenda of 2.5 mm at x = 0 (d = 41.411047 and
    // 82.822094 mm), so at x they become df = d - 2 (2.5 - 2 x) = the entered
    // root + 4 x. Its tips, when entered (45.411047 and 86.822094 mm, addenda
    // of 2 mm), follow the tool likewise (+ 4 x), or stay as they are when
    // the check box holds them.
    void UseTheseShiftsKeepsTheTool_data()
    {
        QTest::addColumn<bool>("tipsEntered");
        QTest::addColumn<bool>("holdTips");
        QTest::newRow("roots entered") << false << false;
        QTest::newRow("tips and roots entered") << true << false;
        QTest::newRow("tips and roots entered, tips held") << true << true;
    }
    void UseTheseShiftsKeepsTheTool()
    {
        QFETCH(bool, tipsEntered);
        QFETCH(bool, holdTips);
        TypeHelicalExample();
        if (tipsEntered)
            for (const auto &[gear, tip] : {std::pair{"Pinion", "45.411047"}, std::pair{"Wheel", "86.822094"}}) {
                Click(QByteArray("RadioButtonTipDiameter").append(gear).constData());
                Type(QByteArray("EditTipDiameter").append(gear).constData(), QString::fromLatin1(tip));
            }
        Start();
        Open();
        QVERIFY(ActivateWindow());
        auto *hold = Window()->CheckBoxProfileShiftHoldTips;
        QVERIFY(!hold->isChecked());
        const TShiftBalance toolBalance = *Window()->GetBalance();
        if (holdTips) {
            QTest::mouseClick(hold, Qt::LeftButton, {}, QPoint(6, hold->height() / 2));
            QVERIFY(hold->isChecked());
            // Other blanks, another curve and balance point.
            QVERIFY(std::fabs(Window()->GetBalance()->X1 - toolBalance.X1) > 0.01);
        }
        QVERIFY(Window()->GetBalance());
        const TShiftBalance balance = *Window()->GetBalance();
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        const TInputSet typed = Form->CurrentInputSet();
        const double x1 = std::round(balance.X1 * 1000) / 1000, x2 = -x1;
        QCOMPARE(typed.Pinion.RackShiftCoefficient, x1);
        // The alternatives as the user chose them, the values as the tool cuts
        // them at the new shifts (to the field's display).
        QCOMPARE(typed.Pinion.Root, TEntered::First);
        QCOMPARE(typed.Wheel.Root, TEntered::First);
        QVERIFY2(std::fabs(typed.Pinion.RootDiameter - (36.411047 + 4 * x1)) < 5e-4,
                 qPrintable(QString::number(typed.Pinion.RootDiameter, 'g', 17)));
        QVERIFY2(std::fabs(typed.Wheel.RootDiameter - (77.822094 + 4 * x2)) < 5e-4,
                 qPrintable(QString::number(typed.Wheel.RootDiameter, 'g', 17)));
        if (tipsEntered) {
            QCOMPARE(typed.Pinion.Tip, TEntered::First);
            QCOMPARE(typed.Wheel.Tip, TEntered::First);
            const double move = holdTips ? 0 : 4;
            QVERIFY2(std::fabs(typed.Pinion.TipDiameter - (45.411047 + move * x1)) < 5e-4,
                     qPrintable(QString::number(typed.Pinion.TipDiameter, 'g', 17)));
            QVERIFY2(std::fabs(typed.Wheel.TipDiameter - (86.822094 + move * x2)) < 5e-4,
                     qPrintable(QString::number(typed.Wheel.TipDiameter, 'g', 17)));
        } else {
            QCOMPARE(typed.Pinion.Addendum, 2.0);
            QCOMPARE(typed.Wheel.Addendum, 2.0);
        }
        // A run reproduces the curve's point: the dedenda are the tool's, and
        // the roots are balanced.
        Start();
        QVERIFY(Form->GetLastResult());
        const TResultSet r = *Form->GetLastResult();
        QVERIFY2(std::fabs(r.Pinion.Deddendum - 2.5) < 5e-4, qPrintable(QString::number(r.Pinion.Deddendum)));
        QVERIFY2(std::fabs(r.Wheel.Deddendum - 2.5) < 5e-4, qPrintable(QString::number(r.Wheel.Deddendum)));
        const double p = r.Pinion.ToothFormFactorISO * r.Pinion.StressCorrectionFactor * r.Pinion.HelixAngleFactor / 20;
        const double w = r.Wheel.ToothFormFactorISO * r.Wheel.StressCorrectionFactor * r.Wheel.HelixAngleFactor / 25;
        QVERIFY2(std::fabs(p / w - 1) < 2e-3, qPrintable(QString::number(p / w - 1)));
    }

    // Where a tooth is pointed the curve stops: a line at that end, its
    // reason in the legend and under the chart. The 12-tooth pinion (haP 2,
    // mn 2, beta 15 deg) is pointed from x1 = 0.908155 (the involute tip
    // thickness worked by hand).
    void CurveEndsWhereThePinionIsPointed()
    {
        TypeSmallPinion();
        Start();
        Open();
        const TShiftCurve &curve = Window()->GetCurve();
        QCOMPARE(curve.HighEnd, TShiftEnd::PinionPointed);
        QVERIFY2(std::fabs(curve.High - 0.908155) < 1e-6, qPrintable(QString::number(curve.High, 'g', 10)));
        const QString end = QStringLiteral("x1 = %1: pinion tip pointed beyond").arg(curve.High, 0, 'f', 3);
        QVERIFY2(SeriesNames().contains(end), qPrintable(SeriesNames().join(QLatin1Char('|'))));
        // Written in the plot beside the line, whole, rather than squeezed
        // into the legend.
        QChart *chart = Window()->ChartProfileShift->chart();
        for (QLegendMarker *marker : chart->legend()->markers())
            if (marker->label() == end)
                QVERIFY(!marker->isVisible());
        const QRectF plot = chart->mapRectToScene(chart->plotArea());
        int written = 0;
        for (QGraphicsItem *item : chart->scene()->items())
            if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item); text && text->text() == end) {
                ++written;
                const QRectF at = text->sceneBoundingRect();
                QVERIFY2(plot.contains(at), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(at.left()).arg(at.right())
                                                           .arg(plot.left()).arg(plot.right())));
                // Left of the line at the end, which it names.
                QVERIFY(at.right() <= chart->mapToScene(chart->mapToPosition(QPointF(curve.High, 0))).x());
            }
        QCOMPARE(written, 1);
        QVERIFY2(Window()->LabelProfileShiftBalance->text().contains(
                     QStringLiteral("The curve ends at x1 = %1: beyond it the pinion's teeth are pointed")
                         .arg(curve.High, 0, 'f', 3)),
                 qPrintable(Window()->LabelProfileShiftBalance->text()));
        // The axis leaves room beyond the end, so that its line is seen.
        auto *axis = qobject_cast<QValueAxis *>(Window()->ChartProfileShift->chart()->axes(Qt::Horizontal).first());
        QVERIFY(axis->max() > curve.High);
    }

    // The rack-cut example with the shifts a data file can hold, four
    // decimals, read as File > Open reads it; run and the window open.
    void OpenWithShifts(double x1, double x2)
    {
        TypeRackCutExample();
        TInputSet input = Form->CurrentInputSet();
        input.Pinion.RackShiftCoefficient = x1;
        input.Wheel.RackShiftCoefficient = x2;
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("shifts.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(FormatDataFile(DataFileItemsOf(input))));
        file.close();
        Form->ReadDataFile(path);
        QCOMPARE(Pinion.GetRackShiftCoefficient(), x1);
        Start();
        QVERIFY(Form->GetLastResult());
        Open();
        QVERIFY(ActivateWindow());
        QVERIFY(Window()->GetBalance());
    }
    double FieldsSum() { return Pinion.GetRackShiftCoefficient() + Wheel.GetRackShiftCoefficient(); }

    // Use these shifts rounds x1 to the fields' three decimals and gives x2
    // the rest of the sum, so that an entered backlash keeps its centre
    // distance. Rounded each on its own, as typed, x1 and x2 of this balance
    // point would add up to another sum than the file's.
    void UseTheseShiftsKeepsTheSum_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("sum");   // what the fields add up to, three decimals
        QTest::addColumn<bool>("notice");  // the sum has more decimals than the fields
        QTest::newRow("sum of three decimals") << 0.2 << -0.057 << 0.143 << false;
        QTest::newRow("sum of four decimals") << 0.0615 << 0.062 << 0.124 << true;
    }
    void UseTheseShiftsKeepsTheSum()
    {
        QFETCH(double, x1);
        QFETCH(double, x2);
        QFETCH(double, sum);
        QFETCH(bool, notice);
        OpenWithShifts(x1, x2);
        const TShiftBalance balance = *Window()->GetBalance();
        const auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
        // The file's sum is one where rounding each on its own loses it.
        if (notice)
            QVERIFY2(std::fabs(rounded(balance.X1) + rounded(balance.X2) - sum) > 1e-9,
                     qPrintable(QString::number(balance.X1, 'g', 17)));
        const QString before = Window()->LabelProfileShiftBalance->text();
        QCOMPARE(before.contains(QStringLiteral("more decimals than the fields hold")), notice);
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        QCOMPARE(Pinion.GetRackShiftCoefficient(), rounded(balance.X1));
        QVERIFY2(std::fabs(FieldsSum() - sum) < 1e-12, qPrintable(QString::number(FieldsSum(), 'g', 17)));
        // As typed: the texts hold the values, and they are entered.
        QCOMPARE(Form->ParseValue(Edit("EditRackShiftCoefficientWheel")->text()), Wheel.GetRackShiftCoefficient());
        QCOMPARE(State("LabelRackShiftCoefficientWheel"), TFormMain::Black);
        // Told before and still when it is done.
        const QString after = Window()->LabelProfileShiftBalance->text();
        QVERIFY2(after.contains(QStringLiteral("were put into the main window")), qPrintable(after));
        QCOMPARE(after.contains(QStringLiteral("The sum x1 + x2 = 0.1235 has more decimals than the fields hold")),
                 notice);
    }

    // A facewidth so small that YF YS Yb / b overflows: no point of the
    // curve is a number, and the CSV holds no inf or nan, only the header.
    void CurveCsvHoldsNoNumberThatIsNotFinite()
    {
        TypeRackCutExample();
        TInputSet input = Form->CurrentInputSet();
        input.Pinion.Facewidth = std::numeric_limits<double>::denorm_min();
        const std::unique_ptr<QWidget> made(TProfileShiftWindow::Plugin()->NewProfileShiftWindow(nullptr, {}));
        const TProfileShiftWindow window(made.get());
        window.ShowResult(Calculate(input), input);
        const std::string csv = window.CurveCsv();
        QVERIFY2(csv.find("inf") == std::string::npos && csv.find("nan") == std::string::npos, csv.c_str());
        QVERIFY(window.GetCurve().Points.empty());
        QVERIFY(!window.ButtonCsvProfileShift->isEnabled());
        // A finite facewidth gives numbers again.
        input.Pinion.Facewidth = 20;
        window.ShowResult(Calculate(input), input);
        QVERIFY(window.CurveCsv().find("\n-1,") != std::string::npos);
    }

    void ExportsCsvSvgAndPng()
    {
        TypeHelicalExample();
        Start();
        Open();
        QTemporaryDir directory;
        for (const auto &[button, name] : {std::pair{Window()->ButtonCsvProfileShift, "curve.csv"},
                                           std::pair{Window()->ButtonSvgProfileShift, "chart.svg"},
                                           std::pair{Window()->ButtonPngProfileShift, "chart.png"}}) {
            const QString path = directory.filePath(QString::fromLatin1(name));
            auto seen = AnswerFileDialog(path);
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(QFile::exists(path));
            QVERIFY(seen->Opened);
        }
        QFile csv(directory.filePath(QStringLiteral("curve.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QVERIFY(lines.first().startsWith("x1,x2,PinionRootStressFigure,"));
        QVERIFY(lines.first().endsWith(",warnings"));
        QCOMPARE(lines.size() - 2, qsizetype(Window()->GetCurve().Points.size()));
        // The first point, x1 = -1: every value reads back to the curve's double.
        const QList<QByteArray> first = lines[1].split(',');
        QCOMPARE(first[0].toDouble(), -1.0);
        QCOMPARE(first[2].toDouble(), Window()->GetCurve().Points.front().Pinion[0]);
        // The curve holds the rack: x1 = -1 undercuts the pinion.
        QVERIFY2(first.last().contains("undercut"), first.last().constData());
        QFile svg(directory.filePath(QStringLiteral("chart.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
        // The chart with its legend under it, at twice the size on the screen.
        QImage png(directory.filePath(QStringLiteral("chart.png")));
        const QSize chart = Window()->ChartProfileShift->size();
        QCOMPARE(png.size(), QSize(chart.width(), chart.height() + Window()->LegendProfileShift->height() + 8) * 2);
    }

    // The tip-clearance ranges are shaded and named once in the legend, and
    // they end where the clearances, worked by hand, cross 0.1 mn = 0.2 mm.
    // The example's tip diameters are those of addenda of 2 mm at x = 0,
    // 45.411047 and 86.822094 mm; its roots are dedenda of 2.5 mm there. With
    // the tool held (addenda and dedenda) every clearance stays at the
    // design's 0.645 mm and no range is shaded. With the tip diameters held
    // (the check box), x1 + x2 = 0 and the centre distance a = 62.261578 mm,
    // a root follows its gear's shift by 2 x mn = 4 x mm:
    // c1 = 62.261578 - (45.411047 + 77.822094 - 4 x1) / 2 = 0.645008 + 2 x1,
    // below 0.2 for x1 < -0.222504; the wheel's tip
    // c2 = 62.261578 - (86.822094 + 36.411047 + 4 x1) / 2 = 0.645008 - 2 x1,
    // below 0.2 for x1 > 0.222504.
    void TipClearanceRangesInTheLegend()
    {
        TypeHelicalExample();
        Click("RadioButtonTipDiameterPinion");
        Type("EditTipDiameterPinion", QStringLiteral("45.411047"));
        Click("RadioButtonTipDiameterWheel");
        Type("EditTipDiameterWheel", QStringLiteral("86.822094"));
        Start();
        Open();
        QChart *chart = Window()->ChartProfileShift->chart();
        for (QAbstractSeries *series : chart->series())
            QVERIFY(series->name() != QStringLiteral("tip clearance"));
        QVERIFY(ActivateWindow());
        auto *hold = Window()->CheckBoxProfileShiftHoldTips;
        QCOMPARE(hold->text(), QStringLiteral("Tip diameters as entered (given blanks)"));
        QTest::mouseClick(hold, Qt::LeftButton, {}, QPoint(6, hold->height() / 2));
        QVERIFY(hold->isChecked());
        const TShiftCurve &curve = Window()->GetCurve();
        QVERIFY(curve.Points.size() >= 201);
        const double halfStep = 0.5 * (curve.Points[1].X1 - curve.Points[0].X1);
        QList<QPair<double, double>> ranges;
        for (QAbstractSeries *series : chart->series()) {
            auto *area = qobject_cast<QAreaSeries *>(series);
            if (area == nullptr || area->name() != QStringLiteral("tip clearance"))
                continue;
            const QList<QPointF> upper = area->upperSeries()->points();
            QCOMPARE(upper.size(), 2);
            ranges.append({upper[0].x(), upper[1].x()});
            // Hatched, so that it stays apart from a solid range it overlaps.
            QCOMPARE(area->brush().style(), Qt::TexturePattern);
        }
        std::sort(ranges.begin(), ranges.end());
        QCOMPARE(ranges.size(), 2);
        const double slack = halfStep + 1e-6;
        QCOMPARE(ranges[0].first, curve.Low);
        QVERIFY2(std::fabs(ranges[0].second - -0.222504) <= slack, qPrintable(QString::number(ranges[0].second)));
        QVERIFY2(std::fabs(ranges[1].first - 0.222504) <= slack, qPrintable(QString::number(ranges[1].first)));
        QCOMPARE(ranges[1].second, curve.High);
        // One legend entry, a band, names both ranges.
        QCOMPARE(Window()->LegendCaptions().count(QStringLiteral("tip clearance")), 1);
        for (const QWidget *entry : Window()->LegendEntries())
            if (entry->property("caption") == QStringLiteral("tip clearance"))
                QCOMPARE(entry->property("mark").toString(), QStringLiteral("band"));
    }

    // Every legend entry whole, at the window's default size and at its
    // smallest, each with the mark the chart draws for it.
    void LegendEntriesWholeWithTheirMarks_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("default size") << false;
        QTest::newRow("smallest size") << true;
    }
    void LegendEntriesWholeWithTheirMarks()
    {
        QFETCH(bool, smallest);
        TypeSmallPinion();
        Start();
        Open();
        QWidget *window = Window()->Widget;
        QCOMPARE(window->size(), QSize(820, 620));
        if (smallest) {
            window->resize(window->minimumSize());
            QVERIFY(window->width() < 820);
        }
        QTRY_VERIFY(Window()->LegendProfileShift->height() > 0);
        QVERIFY(!Window()->ChartProfileShift->chart()->legend()->isVisible());
        QVERIFY(Window()->GetBalance());
        const QString balance = QStringLiteral("balance x1 = %1").arg(Window()->GetBalance()->X1, 0, 'f', 3);
        const QList<QPair<QString, QString>> expected = {{QStringLiteral("Pinion"), QStringLiteral("line")},
                                                        {QStringLiteral("Wheel"), QStringLiteral("line")},
                                                        {QStringLiteral("design x1 = 0.000"), QStringLiteral("dashed")},
                                                        {balance, QStringLiteral("dot")},
                                                        {QStringLiteral("undercut"), QStringLiteral("band")},
                                                        {QStringLiteral("pointed tip"), QStringLiteral("band")}};
        QCOMPARE(Window()->LegendEntries().size(), expected.size());
        const QRect inside = window->rect();
        for (const auto &[caption, mark] : expected) {
            const auto entries = Window()->LegendEntries();
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [&](QWidget *e) { return e->property("caption").toString() == caption; });
            QVERIFY2(found != entries.end(), qPrintable(caption + " not in " + Window()->LegendCaptions().join('|')));
            QWidget *entry = *found;
            QCOMPARE(entry->property("mark").toString(), mark);
            // The text fits the room drawn for it, and all of that is inside the window.
            const int room = entry->width() - entry->property("textLeft").toInt();
            QVERIFY2(entry->fontMetrics().horizontalAdvance(caption) <= room,
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(caption).arg(entry->fontMetrics().horizontalAdvance(caption)).arg(room)));
            QVERIFY(entry->isVisible());
            const QRect at(entry->mapTo(window, QPoint(0, 0)), entry->size());
            QVERIFY2(inside.contains(at), qPrintable(caption));
            QVERIFY2(Window()->LegendProfileShift->rect().contains(entry->geometry()), qPrintable(caption));
        }
    }

    // Overlapping warning ranges: each kind in a band of its own at the bottom
    // of the plot, the bands of two kinds never on top of each other, the
    // hatching drawn at the screen's pixel ratio (run at scale 1 and 2).
    // The 12-tooth pinion as a given blank: undercut and too little tip
    // clearance at small x1.
    void OverlappingWarningsGetBandsOfTheirOwn()
    {
        TypeSmallPinion();
        Click("RadioButtonTipDiameterPinion");
        Type("EditTipDiameterPinion", QStringLiteral("28.846"));
        Start();
        Open();
        QVERIFY(ActivateWindow());
        auto *hold = Window()->CheckBoxProfileShiftHoldTips;
        QTest::mouseClick(hold, Qt::LeftButton, {}, QPoint(6, hold->height() / 2));
        QChart *chart = Window()->ChartProfileShift->chart();
        struct TBand
        {
            QString Kind;
            double From, To;   // x1
            QRectF At;         // on the chart
            QBrush Brush;
        };
        std::vector<TBand> bands;
        QTRY_VERIFY(chart->plotArea().height() > 100);
        for (QAbstractSeries *series : chart->series())
            if (auto *area = qobject_cast<QAreaSeries *>(series)) {
                const QList<QPointF> upper = area->upperSeries()->points();
                const QList<QPointF> lower = area->lowerSeries()->points();
                const QPointF a = chart->mapToPosition(upper[0], area), b = chart->mapToPosition(lower[1], area);
                bands.push_back({area->name(), upper[0].x(), upper[1].x(), QRectF(a, b).normalized(), area->brush()});
            }
        const qreal ratio = Window()->Widget->devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
        bool overlap = false;
        for (const TBand &one : bands) {
            // Thin and at the bottom of the plot.
            QVERIFY2(one.At.height() < 12 && one.At.bottom() <= chart->plotArea().bottom() + 1 &&
                         one.At.top() > chart->plotArea().bottom() - 40,
                     qPrintable(one.Kind));
            if (one.Brush.style() == Qt::TexturePattern) {
                const QPixmap tile = one.Brush.texture();
                QCOMPARE(tile.devicePixelRatio(), ratio);
                QCOMPARE(tile.size(), QSize(6, 6) * ratio);
            }
            for (const TBand &other : bands) {
                if (other.Kind == one.Kind) {
                    QCOMPARE(other.At.top(), one.At.top());
                    QCOMPARE(other.Brush, one.Brush);
                    continue;
                }
                QVERIFY(other.Brush != one.Brush);
                if (other.From < one.To && one.From < other.To) {
                    overlap = true;
                    QVERIFY2(!other.At.intersects(one.At), qPrintable(one.Kind + " " + other.Kind));
                }
            }
        }
        QVERIFY2(overlap, "no two warnings overlap in this example");
    }

    // The y range follows the useful part: the figures rise steeply toward
    // x1 = -1 (the pinion deeply undercut), and that end lies above the
    // axis, while design and balance are inside, for every figure; the
    // wheel's zoom out shows the end.
    void YRangeLeavesOutTheSteepEnd_data()
    {
        QTest::addColumn<int>("pinionTeeth");
        QTest::newRow("helical example") << 0;
        QTest::newRow("12-tooth pinion") << 12;
    }
    void YRangeLeavesOutTheSteepEnd()
    {
        QFETCH(int, pinionTeeth);
        TypeRackCutExample();
        if (pinionTeeth > 0)
            Type("EditNumberOfTeethPinion", QString::number(pinionTeeth));
        Start();
        Open();
        auto *combo = Window()->ComboBoxProfileShiftFigure;
        for (int figure = 0; figure < combo->count(); ++figure) {
            combo->setCurrentIndex(figure);
            const QValueAxis *axis = Window()->Axis(Qt::Vertical);
            const TShiftCurve &curve = Window()->GetCurve();
            const TShiftPoint &first = curve.Points.front();
            QVERIFY(first.Ok && first.X1 == -1);
            QVERIFY2(first.Pinion[figure] > axis->max(),
                     qPrintable(QStringLiteral("%1: %2 %3").arg(figure).arg(first.Pinion[figure]).arg(axis->max())));
            const TShiftPoint design = ShiftPointAt(curve.Held, 0, std::nullopt);
            QVERIFY(Window()->GetBalance());
            for (const double v : {design.Pinion[figure], design.Wheel[figure], Window()->GetBalance()->Value})
                QVERIFY2(v > axis->min() && v < axis->max(),
                         qPrintable(QStringLiteral("%1: %2 in %3 %4").arg(figure).arg(v).arg(axis->min()).arg(axis->max())));
        }
    }

    // The wheel zooms about the pointer; a double-click, the key 0 and the
    // Reset zoom button each give the whole curve back.
    void WheelZoomsAndResetRestores()
    {
        TypeHelicalExample();
        Start();
        Open();
        QVERIFY(ActivateWindow());
        QChartView *view = Window()->ChartProfileShift;
        QChart *chart = view->chart();
        QValueAxis *x = Window()->Axis(Qt::Horizontal), *y = Window()->Axis(Qt::Vertical);
        const QList<double> home = {x->min(), x->max(), y->min(), y->max()};
        const auto ranges = [&] { return QList<double>{x->min(), x->max(), y->min(), y->max()}; };
        const QPoint at = view->mapFromScene(chart->mapToScene(chart->plotArea().center()));
        const auto turn = [&] {
            QWheelEvent wheel(QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        };
        const auto resets = std::vector<std::pair<const char *, std::function<void()>>>{
            {"double-click", [&] { QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at); }},
            {"key 0",
             [&] {
                 view->setFocus();
                 QTest::keyClick(view, Qt::Key_0);
             }},
            {"button", [&] { QTest::mouseClick(Window()->ButtonResetZoomProfileShift, Qt::LeftButton); }}};
        for (const auto &[name, reset] : resets) {
            turn();
            const QList<double> zoomed = ranges();
            QVERIFY2(zoomed[1] - zoomed[0] < 0.9 * (home[1] - home[0]) && zoomed[3] - zoomed[2] < 0.9 * (home[3] - home[2]),
                     name);
            // About the pointer: the middle stays the middle.
            QVERIFY(std::fabs((zoomed[0] + zoomed[1]) / 2 - (home[0] + home[1]) / 2) < 0.02 * (home[1] - home[0]));
            // Ticks at round numbers still, about as many as before.
            for (const QValueAxis *axis : {x, y}) {
                const double ticks = (axis->max() - axis->min()) / axis->tickInterval();
                QVERIFY2(ticks >= 3 && ticks <= 15, qPrintable(QString::number(ticks)));
            }
            reset();
            QCOMPARE(ranges(), home);
        }
    }

    // The chart is reached by Tab, shows its focus, and Left, Right, Home and
    // End move the read-out from point to point, marked on both curves and
    // told to four decimals.
    void KeyboardMovesTheReadOut()
    {
        TypeHelicalExample();
        Start();
        Open();
        QVERIFY(ActivateWindow());
        QChartView *view = Window()->ChartProfileShift;
        QChart *chart = view->chart();
        const QPen unfocused = chart->backgroundPen();
        Window()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Window()->Widget);
        Window()->CheckBoxProfileShiftHoldTips->setFocus();
        QTest::keyClick(Window()->CheckBoxProfileShiftHoldTips, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        QVERIFY(chart->backgroundPen() != unfocused && chart->backgroundPen().style() != Qt::NoPen);
        QScatterSeries *marks = nullptr;
        for (QAbstractSeries *series : chart->series())
            if (series->name() == QStringLiteral("read-out"))
                marks = qobject_cast<QScatterSeries *>(series);
        QVERIFY(marks);
        const std::vector<TShiftPoint> &points = Window()->GetCurve().Points;
        const QLocale c = QLocale::c();
        const auto expect = [&](std::size_t i) {
            const TShiftPoint &p = points[i];
            const QString text = Window()->LabelProfileShiftHover->text();
            QVERIFY2(text.startsWith(QStringLiteral("x1 = %1, x2 = %2:").arg(c.toString(p.X1, 'f', 3), c.toString(p.X2, 'f', 3))),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("pinion %1, wheel %2").arg(c.toString(p.Pinion[0], 'f', 4), c.toString(p.Wheel[0], 'f', 4))),
                     qPrintable(text));
            QCOMPARE(marks->count(), 2);
            QCOMPARE(marks->at(0), QPointF(p.X1, p.Pinion[0]));
            QCOMPARE(marks->at(1), QPointF(p.X1, p.Wheel[0]));
        };
        QTest::keyClick(view, Qt::Key_Home);
        expect(0);
        QTest::keyClick(view, Qt::Key_Right);
        expect(1);
        QTest::keyClick(view, Qt::Key_Right);
        expect(2);
        QTest::keyClick(view, Qt::Key_Left);
        expect(1);
        QTest::keyClick(view, Qt::Key_End);
        expect(points.size() - 1);
        // At the end Right stays there.
        QTest::keyClick(view, Qt::Key_Right);
        expect(points.size() - 1);
        QTest::keyClick(view, Qt::Key_Left);
        expect(points.size() - 2);
        // Zoomed in, the chart follows the read-out to a point out of view.
        QTest::keyClick(view, Qt::Key_Plus);
        QTest::keyClick(view, Qt::Key_Plus);
        QValueAxis *x = Window()->Axis(Qt::Horizontal);
        QVERIFY(x->min() > points.front().X1);
        QTest::keyClick(view, Qt::Key_Home);
        expect(0);
        QVERIFY(x->min() <= points.front().X1 && points.front().X1 <= x->max());
        QTest::keyClick(view, Qt::Key_0);
        // Focus gone, its frame goes.
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != view);
        QCOMPARE(chart->backgroundPen().style(), Qt::NoPen);
    }

    // A balance point in a warned range is named so beside it, and Use these
    // shifts asks first: No leaves the main window as it is, Yes puts them in.
    void BalanceInAWarnedRangeAsksFirst()
    {
        // A pinion three times as wide as the wheel: its root takes the same
        // stress deep in the undercut range.
        TypeSmallPinion();
        Type("EditFacewidthPinion", QStringLiteral("75"));
        Start();
        Open();
        QVERIFY(ActivateWindow());
        QVERIFY(Window()->GetBalance());
        const double x1 = Window()->GetBalance()->X1;
        QVERIFY(ShiftPointAt(Window()->GetCurve().Held, x1).Warnings == 1);
        const QString named = QStringLiteral("balance x1 = %1 (undercut)").arg(x1, 0, 'f', 3);
        QVERIFY2(Window()->LegendCaptions().contains(named), qPrintable(Window()->LegendCaptions().join('|')));
        // In the plot beside the point.
        QChart *chart = Window()->ChartProfileShift->chart();
        const QPointF point = chart->mapToScene(chart->mapToPosition(QPointF(x1, Window()->GetBalance()->Value)));
        int beside = 0;
        for (QGraphicsItem *item : chart->scene()->items())
            if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item); text && text->text() == named) {
                ++beside;
                QVERIFY(text->isVisible());
                QVERIFY(chart->mapRectToScene(chart->plotArea()).contains(text->sceneBoundingRect()));
                const QRectF at = text->sceneBoundingRect();
                QVERIFY2(QLineF(at.center(), point).length() < at.width() / 2 + 40, qPrintable(QString::number(QLineF(at.center(), point).length())));
            }
        QCOMPARE(beside, 1);

        const QString before = Edit("EditRackShiftCoefficientPinion")->text();
        TMessageBox::ClearHistory();
        TMessageBox::SetNextAnswer(QMessageBox::No);
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const TMessageBox::TShown asked = *TMessageBox::LastShown();
        QCOMPARE(asked.Icon, QMessageBox::Question);
        QCOMPARE(asked.Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.DefaultButton, QMessageBox::No);
        QVERIFY2(asked.Text.contains(QStringLiteral("(undercut)")), qPrintable(asked.Text));
        QCOMPARE(Edit("EditRackShiftCoefficientPinion")->text(), before);
        QVERIFY(Form->GetLastResult());
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Re-Edit"));

        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 2);
        QCOMPARE(Pinion.GetRackShiftCoefficient(), std::round(x1 * 1000) / 1000);
    }

    // Use these shifts leaves results mode: the alternatives the last run
    // computed (teal) are emptied with it, as a run empties them, rather than
    // showing the old pair's addenda, roots and backlash beside new shifts.
    // A balance outside every warned range is used without a question.
    void UseTheseShiftsEmptiesTheComputedAlternatives()
    {
        TypeRackCutExample();
        Start();
        Open();
        QVERIFY(ActivateWindow());
        const std::vector<std::pair<const char *, const char *>> alternatives = {
            {"RadioButtonTipDiameterPinion", "EditTipDiameterPinion"}, {"RadioButtonAddendumPinion", "EditAddendumPinion"},
            {"RadioButtonRootDiameterPinion", "EditRootDiameterPinion"}, {"RadioButtonDeddendumPinion", "EditDeddendumPinion"},
            {"RadioButtonTipDiameterWheel", "EditTipDiameterWheel"}, {"RadioButtonAddendumWheel", "EditAddendumWheel"},
            {"RadioButtonRootDiameterWheel", "EditRootDiameterWheel"}, {"RadioButtonDeddendumWheel", "EditDeddendumWheel"},
            {"RadioButtonNormalBaseBacklash", "EditNormalBaseBacklash"}, {"RadioButtonCenterDistance", "EditCenterDistance"}};
        QStringList computed;
        for (const auto &[radio, edit] : alternatives)
            if (State(radio) == TFormMain::Teal) {
                QVERIFY2(!Edit(edit)->text().isEmpty(), edit);
                computed << QString::fromLatin1(edit);
            }
        // Tip and root of each gear and one of backlash and centre distance.
        QCOMPARE(computed.size(), 5);
        TMessageBox::ClearHistory();
        QTest::mouseClick(Window()->ButtonUseProfileShift, Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Start Calculations"));
        for (const QString &edit : computed)
            QVERIFY2(Edit(edit.toLatin1().constData())->text().isEmpty(), qPrintable(edit));
        // A run computes them again.
        Start();
        for (const QString &edit : computed)
            QVERIFY2(!Edit(edit.toLatin1().constData())->text().isEmpty(), qPrintable(edit));
    }

    // A chart without a curve (no result, or none computable) shows no tick
    // labels of the one before.
    void EmptiedChartHasNoTickLabels()
    {
        TypeRackCutExample();
        Start();
        Open();
        QChart *chart = Window()->ChartProfileShift->chart();
        const auto numbersShown = [&] {
            QCoreApplication::processEvents();
            QStringList shown;
            for (QGraphicsItem *item : chart->scene()->items()) {
                QString text;
                if (auto *plain = qgraphicsitem_cast<QGraphicsTextItem *>(item))
                    text = plain->toPlainText();
                else if (auto *simple = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
                    text = simple->text();
                bool number = false;
                text.toDouble(&number);
                if (number && item->isVisible())
                    shown << text;
            }
            return shown;
        };
        QVERIFY(numbersShown().size() > 5);
        // Re-Edit: no result.
        Start();
        QVERIFY(Window()->GetCurve().Points.empty());
        QVERIFY2(numbersShown().isEmpty(), qPrintable(numbersShown().join('|')));
        QVERIFY(!Window()->Axis(Qt::Vertical)->labelsVisible());
        QVERIFY(Window()->LegendEntries().isEmpty());
        // A result whose curve cannot be computed.
        TInputSet input = Form->CurrentInputSet();
        input.Pinion.Facewidth = std::numeric_limits<double>::denorm_min();
        Window()->ShowResult(Calculate(Form->CurrentInputSet()), Form->CurrentInputSet());
        QVERIFY(numbersShown().size() > 5);
        Window()->ShowResult(Calculate(input), input);
        QVERIFY(Window()->GetCurve().Points.empty());
        QVERIFY2(numbersShown().isEmpty(), qPrintable(numbersShown().join('|')));
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormProfileShiftTest>(argc, argv); }

#include "formmain_profileshift_tests.moc"
