// The Details window and the warnings of results mode, driven as a user
// drives them: menu, shortcut and button, Re-Edit and new runs, Copy.

#include "gear/details.h"
#include "gear/iso6336.h"
#include "gear/rating.h"
#include "gear/warnings.h"
#include "main/formdetails.h"
#include "tests/exampledatafile.h"
#include "tests/exampleloadcase.h"
#include "tests/formtester.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QStyle>
#include <QHeaderView>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <optional>


namespace {

double Deg(double radians) { return radians * 180 / Pi; }
double Involute(double a) { return std::tan(a) - a; }
// The angle whose involute is v, by bisection (no Newton steps of the model's).
double AngleOfInvolute(double v)
{
    double low = 0, high = 1.5;
    for (int i = 0; i < 200; ++i)
        (Involute((low + high) / 2) < v ? low : high) = (low + high) / 2;
    return (low + high) / 2;
}

// The clipboard of Details' Copy as rows: group, symbol and name to the text
// of the value and the unit.
struct TCopiedRow
{
    QString Value, Unit;
};
using TCopied = std::map<QString, TCopiedRow>;
QString Key(const QString &group, const QString &symbol, const QString &name)
{
    return group + QLatin1Char('|') + symbol + QLatin1Char('|') + name;
}
TCopied CopiedRows(const QString &text)
{
    TCopied rows;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() == 5 && cells[0] != QStringLiteral("Warning"))
            rows[Key(cells[0], cells[1], cells[2])] = {cells[3], cells[4]};
    }
    return rows;
}

// Every row of the Details window for an external pair, each worked out
// without the row's own code: plain values by the result set's field of that
// name, derived ones from the geometry of the pair.
struct TDetailExpectation
{
    const char *Symbol, *Name, *Unit;
    std::function<double(const TResultSet &, const TGearResult &, const TGearResult &mate)> Value;
};

std::vector<TDetailExpectation> RackAndPairRows()
{
    using R = const TResultSet &;
    using G = const TGearResult &;
    const auto alphaWt = [](R r) {
        const double at = r.BasicRack.TransversePressureAngle;
        return std::acos((r.Pinion.ReferenceDiameter + r.Wheel.ReferenceDiameter) / 2 * std::cos(at) /
                         r.GearPair.CenterDistance);
    };
    const auto shiftSum = [](R r) {
        return (Involute(std::acos((r.Pinion.ReferenceDiameter + r.Wheel.ReferenceDiameter) / 2 *
                                   std::cos(r.BasicRack.TransversePressureAngle) / r.GearPair.CenterDistance)) -
                Involute(r.BasicRack.TransversePressureAngle)) *
               (r.Pinion.NumberOfTeeth + r.Wheel.NumberOfTeeth) / (2 * std::tan(r.BasicRack.NormalPressureAngle));
    };
    return {
        {"mt", "Transverse module", "mm", [](R r, G, G) { return r.BasicRack.TransverseModule; }},
        {"αt", "Transverse pressure angle", "°", [](R r, G, G) { return Deg(r.BasicRack.TransversePressureAngle); }},
        {"βb", "Base helix angle", "°", [](R r, G, G) { return Deg(r.BasicRack.BaseHelixAngle); }},
        {"pbt", "Transverse base pitch", "mm", [](R r, G, G) { return r.BasicRack.TransverseBasePitch; }},
        {"a", "Centre distance", "mm", [](R r, G, G) { return r.GearPair.CenterDistance; }},
        {"jbn", "Normal base backlash", "mm", [](R r, G, G) { return r.GearPair.NormalBaseBacklash; }},
        {"jbt", "Transverse base backlash", "mm", [](R r, G, G) { return r.GearPair.TransverseBaseBacklash; }},
        // The backlash closed by turning the working pressure angle back to
        // the one of the shifts alone: inv awt0 = inv at + 2 tan an Σx / Σz.
        {"a0", "Centre distance at zero backlash", "mm",
         [](R r, G, G) {
             const double at = r.BasicRack.TransversePressureAngle;
             const double sumX = r.Pinion.RackShiftCoefficient + r.Wheel.RackShiftCoefficient;
             const double sumZ = r.Pinion.NumberOfTeeth + r.Wheel.NumberOfTeeth;
             const double aw0 = AngleOfInvolute(Involute(at) + 2 * std::tan(r.BasicRack.NormalPressureAngle) * sumX / sumZ);
             return (r.Pinion.ReferenceDiameter + r.Wheel.ReferenceDiameter) / 2 * std::cos(at) / std::cos(aw0);
         }},
        {"Σx0", "Sum of rack shifts for zero backlash at a", "", [shiftSum](R r, G, G) { return shiftSum(r); }},
        {"dw1", "Working pitch diameter of the pinion", "mm",
         [](R r, G, G) { return r.GearPair.WorkingPitchDiameterPinion; }},
        {"dw2", "Working pitch diameter of the wheel", "mm",
         [](R r, G, G) { return r.GearPair.WorkingPitchDiameterWheel; }},
        {"gα", "Length of path of contact", "mm", [](R r, G, G) { return r.GearPair.LengthOfPathOfContact; }},
        {"εα", "Transverse contact ratio", "", [](R r, G, G) { return r.GearPair.TransverseContactRatio; }},
        // In the worked examples contact starts short of T and above the
        // form circles on both flanks: all of the path is usable.
        {"εα,u", "Usable transverse contact ratio", "", [](R r, G, G) { return r.GearPair.TransverseContactRatio; }},
        {"εβ", "Overlap ratio", "", [](R r, G, G) { return r.GearPair.OverlapRatio; }},
        {"εγ", "Total contact ratio", "", [](R r, G, G) { return r.GearPair.TotalContactRatio; }},
        {"εαn", "Virtual contact ratio", "", [](R r, G, G) { return r.GearPair.VirtualContactRatio; }},
        // cos αwt = (d1 + d2) / 2 · cos αt / a.
        {"αwt", "Working pressure angle", "°", [alphaWt](R r, G, G) { return Deg(alphaWt(r)); }},
    };
}

std::vector<TDetailExpectation> GearRows()
{
    using R = const TResultSet &;
    using G = const TGearResult &;
    const auto beta = [](R r) { return r.BasicRack.HelixAngle; };
    const auto zn = [beta](R r, G g) {
        const double bb = r.BasicRack.BaseHelixAngle;
        return g.NumberOfTeeth / (std::cos(bb) * std::cos(bb) * std::cos(beta(r)));
    };
    const auto rb = [](G g) { return g.BaseDiameter / 2; };
    return {
        {"d", "Reference diameter", "mm",
         [beta](R r, G g, G) { return g.NumberOfTeeth * r.BasicRack.NormalModule / std::cos(beta(r)); }},
        {"db", "Base diameter", "mm",
         [](R r, G g, G) { return g.ReferenceDiameter * std::cos(r.BasicRack.TransversePressureAngle); }},
        {"da", "Tip diameter", "mm", [](R, G g, G) { return g.TipDiameter; }},
        {"df", "Root diameter", "mm", [](R, G g, G) { return g.RootDiameter; }},
        // The rack's addendum and dedendum: the tip circle lies x mn + ha off
        // the reference circle, the root circle x mn - hf.
        {"ha", "Addendum", "mm",
         [](R r, G g, G) {
             return (g.TipDiameter - g.ReferenceDiameter) / 2 - g.RackShiftCoefficient * r.BasicRack.NormalModule;
         }},
        {"hf", "Dedendum", "mm",
         [](R r, G g, G) {
             return (g.ReferenceDiameter - g.RootDiameter) / 2 + g.RackShiftCoefficient * r.BasicRack.NormalModule;
         }},
        {"h", "Tooth depth", "mm", [](R, G g, G) { return (g.TipDiameter - g.RootDiameter) / 2; }},
        {"st", "Transverse tooth thickness", "mm", [](R, G g, G) { return g.TransverseToothThickness; }},
        {"sn", "Normal tooth thickness", "mm", [](R, G g, G) { return g.NormalToothThickness; }},
        {"sat", "Transverse tip thickness", "mm", [](R, G g, G) { return g.TipToothThickness; }},
        // On the tip cylinder the helix is steeper: tan βa = tan β da / d.
        {"san", "Normal tip thickness", "mm",
         [beta](R r, G g, G) {
             return g.TipToothThickness * std::cos(std::atan(std::tan(beta(r)) * g.TipDiameter / g.ReferenceDiameter));
         }},
        {"zn", "Virtual number of teeth", "", [zn](R r, G g, G) { return zn(r, g); }},
        {"dn", "Virtual reference diameter", "mm", [zn](R r, G g, G) { return zn(r, g) * r.BasicRack.NormalModule; }},
        {"dbn", "Virtual base diameter", "mm",
         [zn](R r, G g, G) { return zn(r, g) * r.BasicRack.NormalModule * std::cos(r.BasicRack.NormalPressureAngle); }},
        {"dan", "Virtual tip diameter", "mm",
         [zn](R r, G g, G) {
             return zn(r, g) * r.BasicRack.NormalModule + g.TipDiameter - g.ReferenceDiameter;
         }},
        // Where the mate's tip circle cuts the line of action, from the
        // gear's point of tangency T along it.
        {"dNf", "Start of active profile diameter", "mm",
         [rb](R r, G g, G mate) {
             const double along = r.GearPair.CenterDistance * std::sin(r.GearPair.WorkingPressureAngle) -
                                  std::sqrt(mate.TipDiameter * mate.TipDiameter / 4 - rb(mate) * rb(mate));
             return 2 * std::hypot(rb(g), along);
         }},
        // Where the rack's form line (hfP - ρfP (1 - sin αn) below its datum,
        // shifted by x mn) meets the line of action in the transverse section.
        {"dFf", "Root form diameter", "mm",
         [rb](R r, G g, G) {
             const double at = r.BasicRack.TransversePressureAngle, an = r.BasicRack.NormalPressureAngle;
             const double depth = g.Deddendum - g.RootFilletRadius * (1 - std::sin(an)) -
                                  g.RackShiftCoefficient * r.BasicRack.NormalModule;
             return 2 * std::hypot(rb(g), g.ReferenceDiameter / 2 * std::sin(at) - depth / std::sin(at));
         }},
        // The largest circle in the rack's corner between tip line and flank
        // (an angle of 90° + αn) whose tangent points reach the middle of the
        // tip line: half its width over tan(45° - αn / 2).
        {"ρfP,max", "Largest tip radius of the basic rack", "mm",
         [](R r, G g, G) {
             const double an = r.BasicRack.NormalPressureAngle;
             const double halfWidth = Pi * r.BasicRack.NormalModule / 4 - g.Deddendum * std::tan(an) +
                                      g.ResidualFilletUndercut / std::cos(an);
             return halfWidth / std::tan(Pi / 4 - an / 2);
         }},
        {"xmin", "Least rack shift without undercut", "",
         [zn](R r, G g, G) {
             const double an = r.BasicRack.NormalPressureAngle;
             return (g.Deddendum - g.RootFilletRadius * (1 - std::sin(an))) / r.BasicRack.NormalModule -
                    zn(r, g) * std::sin(an) * std::sin(an) / 2;
         }},
    };
}

std::vector<TDetailExpectation> RootRows()
{
    using R = const TResultSet &;
    using G = const TGearResult &;
    return {
        {"den", "Diameter of the load point", "mm", [](R, G g, G) { return g.ToothRoot.LoadPointDiameter; }},
        {"αen", "Pressure angle at the load point", "°", [](R, G g, G) { return Deg(g.ToothRoot.LoadPointPressureAngle); }},
        {"γe", "Half angle of the tooth at the load point", "°", [](R, G g, G) { return Deg(g.ToothRoot.LoadPointHalfAngle); }},
        {"αFen", "Load direction angle", "°", [](R, G g, G) { return Deg(g.ToothRoot.LoadDirectionAngle); }},
        {"ρ", "Fillet radius of the generating tool", "mm", [](R, G g, G) { return g.ToothRoot.FilletRadius; }},
        {"E", "Auxiliary value E", "mm", [](R, G g, G) { return g.ToothRoot.AuxiliaryE; }},
        {"G", "Auxiliary value G", "", [](R, G g, G) { return g.ToothRoot.AuxiliaryG; }},
        {"H", "Auxiliary value H", "", [](R, G g, G) { return g.ToothRoot.AuxiliaryH; }},
        {"θ", "Auxiliary angle of the critical section", "°", [](R, G g, G) { return Deg(g.ToothRoot.CriticalSectionAngle); }},
        {"sFn", "Tooth root chord", "mm", [](R, G g, G) { return g.ToothRootChord; }},
        {"hFe", "Bending moment arm", "mm", [](R, G g, G) { return g.BendingMomentArm; }},
        {"ρF", "Fillet radius at the critical section", "mm", [](R, G g, G) { return g.CriticalFilletRadius; }},
        {"L", "sFn / hFe", "", [](R, G g, G) { return g.ToothRootChord / g.BendingMomentArm; }},
        {"qs", "Notch parameter sFn / (2 ρF)", "", [](R, G g, G) { return g.ToothRootChord / (2 * g.CriticalFilletRadius); }},
        {"YF", "Tooth form factor (ISO 6336-3)", "", [](R, G g, G) { return g.ToothFormFactorISO; }},
        {"YF", "Tooth form factor (JIS B 1759)", "", [](R, G g, G) { return g.ToothFormFactorJIS; }},
        {"YS", "Stress correction factor", "", [](R, G g, G) { return g.StressCorrectionFactor; }},
        {"Yβ", "Helix angle factor", "", [](R, G g, G) { return g.HelixAngleFactor; }},
    };
}

} // namespace

class TFormDetailsTest : public TFormTester
{
    Q_OBJECT

    TFormDetails *Details() { return Form->findChild<TFormDetails *>(QStringLiteral("FormDetails")); }

    void Start()
    {
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
    }
    // The value shown in the row of the group with the symbol.
    QString Shown(const QString &group, const QString &symbol)
    {
        const QStringList row = ShownRow(group, symbol);
        return row.isEmpty() ? QStringLiteral("(none)") : row[1];
    }

    // The row of the group whose quantity starts with name: its quantity and value.
    std::pair<QString, QString> RowNamed(const QString &group, const QString &name)
    {
        QTreeWidget *tree = Details()->TreeDetails;
        QString current;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree->topLevelItem(i);
            if (item->isFirstColumnSpanned())
                current = item->text(0);
            else if (current == group && item->text(1).startsWith(name))
                return {item->text(1), item->text(2)};
        }
        return {QStringLiteral("(none)"), QStringLiteral("(none)")};
    }

    // The titles of the groups, in order.
    QStringList Titles()
    {
        QStringList titles;
        QTreeWidget *tree = Details()->TreeDetails;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->isFirstColumnSpanned())
                titles << tree->topLevelItem(i)->text(0);
        return titles;
    }

    // The row of the group with the symbol: quantity, value and unit as shown.
    QStringList ShownRow(const QString &group, const QString &symbol)
    {
        QTreeWidget *tree = Details()->TreeDetails;
        QString current;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree->topLevelItem(i);
            if (item->isFirstColumnSpanned())
                current = item->text(0);
            else if (current == group && item->text(0) == symbol)
                return {item->text(1), item->text(2), item->text(3)};
        }
        return {};
    }

    QString Copied()
    {
        QApplication::clipboard()->clear();
        QTest::mouseClick(Details()->ButtonCopy, Qt::LeftButton);
        return QApplication::clipboard()->text();
    }

    void TypeInternalExample()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "-60"}});
        Click("CheckBoxInternalWheel");
        TypeAll({{"EditNumberOfTeethCutter", "25"}, {"EditRackShiftCoefficientCutter", "0"}});
        TypeDiameters("Pinion", "44", "35");
        TypeDiameters("Wheel", "116", "125");
        Click("RadioButtonNormalBaseBacklash");
        Type("EditNormalBaseBacklash", QStringLiteral("0"));
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    void cleanup() { Form.reset(); }

    void OpensFromMenuShortcutAndButtonAndFollowsTheRuns()
    {
        QVERIFY(!Action("DetailsMain")->isEnabled());
        QVERIFY(!Button("ButtonDetails")->isVisible());
        TypeHelicalExample();
        Start();
        const TResultSet result = *Form->GetLastResult();
        QVERIFY(Action("DetailsMain")->isEnabled());
        QVERIFY(Button("ButtonDetails")->isVisible());

        // The shortcut, from the main window.
        QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(Details() != nullptr);
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(!Details()->isModal());
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("da")), QStringLiteral("45.4110"));
        QCOMPARE(Shown(QStringLiteral("Gear pair"), QStringLiteral("a")), QStringLiteral("62.2616"));
        QCOMPARE(Shown(QStringLiteral("Gear pair"), QString::fromUtf8("αwt")), QStringLiteral("20.9982"));
        QCOMPARE(Shown(QStringLiteral("Tooth root of the wheel"), QStringLiteral("sFn")),
                 TFormDetails::FormatDetail(result.Wheel.ToothRootChord));
        QCOMPARE(Shown(QStringLiteral("Tooth root of the pinion"), QStringLiteral("YS")), QStringLiteral("1.6708"));
        // Small values keep four significant digits.
        QCOMPARE(TFormDetails::FormatDetail(0.0012345678), QStringLiteral("0.001235"));

        // Re-Edit empties it; a new run with other data fills it again.
        Details()->close();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Start();
        QVERIFY(!Action("DetailsMain")->isEnabled());
        QCOMPARE(Details()->TreeDetails->topLevelItemCount(), 0);
        Type("EditAddendumPinion", QStringLiteral("2.1"));
        Start();
        // From the menu, with the keyboard.
        QTest::keyClick(Form.get(), Qt::Key_V, Qt::AltModifier);
        auto *view = Form->findChild<QMenu *>(QStringLiteral("ViewMain"));
        QTRY_VERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_D);
        QTRY_VERIFY(Details()->isVisible());
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("ha")), QStringLiteral("2.1000"));
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("da")), QStringLiteral("45.6110"));

        // And the button of results mode.
        Details()->close();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Button("ButtonDetails"), Qt::LeftButton);
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(Details()->ButtonCopy->isEnabled());
    }

    // Under a load case the rating's three groups follow the others, in the
    // window and on the clipboard, with the units of their quantities; they
    // change with the load case and go with it. The load case is set before
    // the window is first opened, so that opening it must bring the rating.
    void TheRatingFollowsTheLoadCase()
    {
        TypeHelicalExample();
        Start();
        const TResultSet result = *Form->GetLastResult();
        TLoadCase load = MixedMaterialLoad(5);
        Form->SetLoadCase(load);
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());

        const QStringList rated = {QStringLiteral("Load"), QStringLiteral("Root strength of the pinion"),
                                   QStringLiteral("Root strength of the wheel")};
        const QStringList titles = Titles();
        QCOMPARE(titles.mid(titles.size() - 4),
                 QStringList{QStringLiteral("ISO 6336-3 comparison, wheel")} + rated);
        const TRating rating = Rate(result, load);
        QVERIFY(rating.Pinion.Holds && rating.Wheel.Holds);
        const QString pinion = rated[1], wheel = rated[2];
        QCOMPARE(ShownRow(pinion, QString::fromUtf8("\u03C3F")),
                 (QStringList{QStringLiteral("Tooth-root stress"), TFormDetails::FormatDetail(rating.Pinion.Stress),
                              QString::fromUtf8("N/mm\u00B2")}));
        QCOMPARE(ShownRow(wheel, QStringLiteral("SF")),
                 (QStringList{QStringLiteral("Safety factor"), TFormDetails::FormatDetail(rating.Wheel.SafetyFactor),
                              QString()}));
        QCOMPARE(ShownRow(QStringLiteral("Load"), QStringLiteral("T1")).value(2), QString::fromUtf8("N\u00B7m"));
        QCOMPARE(ShownRow(QStringLiteral("Load"), QStringLiteral("n1")),
                 (QStringList{QStringLiteral("Pinion speed"), QStringLiteral("1500.0000"), QStringLiteral("1/min")}));
        QVERIFY(ShownRow(wheel, QStringLiteral("SF/SFmin")).value(0).startsWith(QStringLiteral("Holds")));

        const auto full = [](double value) { return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest); };
        QString text = Copied();
        QVERIFY2(text.contains(wheel + QString::fromUtf8("\t\u03C3F\tTooth-root stress\t") +
                               full(rating.Wheel.Stress) + QString::fromUtf8("\tN/mm\u00B2\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Load\tT1\tPinion torque\t") + full(rating.Torque) +
                              QString::fromUtf8("\tN\u00B7m\n")));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains(QString::fromUtf8("<td>N/mm\u00B2</td>")));
        // The rows before the rating's are those of the run alone.
        QVERIFY(text.contains(QStringLiteral("Pinion\tda\tTip diameter\t") + full(result.Pinion.TipDiameter)));

        // Ten times the power: the wheel no longer holds, and the window says so at once.
        load.Power = 50;
        Form->SetLoadCase(load);
        const TRating overloaded = Rate(result, load);
        QVERIFY(!overloaded.Wheel.Holds);
        QVERIFY(ShownRow(wheel, QStringLiteral("SF/SFmin")).value(0).startsWith(QStringLiteral("Does not hold")));
        QCOMPARE(ShownRow(wheel, QStringLiteral("SF")).value(1), TFormDetails::FormatDetail(overloaded.Wheel.SafetyFactor));
        QVERIFY(Copied().contains(QStringLiteral("Does not hold")));

        // Without a load case the list is the run's alone again.
        Form->SetLoadCase(std::nullopt);
        QCOMPARE(Titles(), titles.mid(0, titles.size() - 3));
        text = Copied();
        QVERIFY(!text.contains(QStringLiteral("Root strength")));
        QVERIFY(!text.contains(QStringLiteral("\nLoad\t")));
        QVERIFY(text.contains(QStringLiteral("Pinion\tda\tTip diameter\t")));
    }

    void CopyPutsEveryValueInFullOnTheClipboard()
    {
        TypeHelicalExample();
        Start();
        const TResultSet result = *Form->GetLastResult();
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QApplication::clipboard()->clear();
        QTest::mouseClick(Details()->ButtonCopy, Qt::LeftButton);
        const QString text = QApplication::clipboard()->text();
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("Group\tSymbol\tQuantity\tValue\tUnit"));
        const auto full = [](double value) { return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest); };
        QVERIFY(lines.contains(QStringLiteral("Pinion\tda\tTip diameter\t") + full(result.Pinion.TipDiameter) +
                               QStringLiteral("\tmm")));
        // Every value reads back to the same double.
        int values = 0;
        for (const QString &line : lines.mid(1)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (cells.first() == QStringLiteral("Warning"))
                continue;
            QCOMPARE(cells.size(), 5);
            bool ok = false;
            const double value = cells[3].toDouble(&ok);
            QVERIFY2(ok, qPrintable(line));
            QCOMPARE(full(value), cells[3]);
            ++values;
        }
        QVERIFY(values > 50);
        QVERIFY(text.contains(QStringLiteral("Tooth root of the wheel\tsFn\tTooth root chord\t") +
                              full(result.Wheel.ToothRootChord)));
        QCOMPARE(QString::fromUtf8(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/tab-separated-values"))),
                 text);

        // Ctrl+C in the list copies the whole table too.
        QApplication::clipboard()->clear();
        Details()->TreeDetails->setFocus();
        QTest::keyClick(Details()->TreeDetails, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text);
    }

    // Every row of the first six groups names the quantity it shows: its
    // full value on the clipboard is the one worked out for that symbol and
    // name, in the unit it names; no row is left unchecked.
    void EveryRowShowsTheQuantityItNames_data()
    {
        QTest::addColumn<int>("example");
        QTest::newRow("helical, backlash entered") << 2;
        QTest::newRow("spur, centre distance entered") << 1;
        QTest::newRow("helical, shifted") << 3;
    }
    void EveryRowShowsTheQuantityItNames()
    {
        QFETCH(int, example);
        if (example == 1) {
            TypeSpurExample();
        } else {
            TypeHelicalExample();
            if (example == 3)
                TypeAll({{"EditRackShiftCoefficientPinion", "0.3"}, {"EditRackShiftCoefficientWheel", "-0.1"}});
        }
        Start();
        QVERIFY(Form->GetLastResult());
        const TResultSet r = *Form->GetLastResult();
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QApplication::clipboard()->clear();
        QTest::mouseClick(Details()->ButtonCopy, Qt::LeftButton);
        TCopied copied = CopiedRows(QApplication::clipboard()->text());

        const auto check = [&](const QString &group, const TDetailExpectation &row, const TGearResult &gear,
                               const TGearResult &mate) {
            const QString what = group + QStringLiteral(": ") + QString::fromUtf8(row.Symbol) + QLatin1Char(' ') +
                                 QString::fromUtf8(row.Name);
            const auto found = copied.find(Key(group, QString::fromUtf8(row.Symbol), QString::fromUtf8(row.Name)));
            QVERIFY2(found != copied.end(), qPrintable(what + QStringLiteral(" is not listed")));
            QCOMPARE(found->second.Unit, QString::fromUtf8(row.Unit));
            const double expected = row.Value(r, gear, mate);
            bool number = false;
            const double value = found->second.Value.toDouble(&number);
            QVERIFY2(number, qPrintable(what));
            QVERIFY2(std::fabs(value - expected) <= 1e-9 * std::max(1.0, std::fabs(expected)),
                     qPrintable(what + QStringLiteral(": %1, expected %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
        };
        std::set<QString> checked;
        for (const TDetailExpectation &row : RackAndPairRows()) {
            const std::string_view symbol = row.Symbol;
            const bool rack = symbol == "mt" || symbol == "αt" || symbol == "βb" || symbol == "pbt";
            const QString group = rack ? QStringLiteral("Basic rack") : QStringLiteral("Gear pair");
            check(group, row, r.Pinion, r.Wheel);
            if (QTest::currentTestFailed())
                return;
            checked.insert(Key(group, QString::fromUtf8(row.Symbol), QString::fromUtf8(row.Name)));
        }
        for (const auto &[group, gear, mate] :
             {std::tuple{"Pinion", &r.Pinion, &r.Wheel}, std::tuple{"Wheel", &r.Wheel, &r.Pinion}})
            for (const TDetailExpectation &row : GearRows()) {
                check(QString::fromLatin1(group), row, *gear, *mate);
                if (QTest::currentTestFailed())
                    return;
                checked.insert(Key(QString::fromLatin1(group), QString::fromUtf8(row.Symbol), QString::fromUtf8(row.Name)));
            }
        for (const auto &[group, gear, mate] : {std::tuple{"Tooth root of the pinion", &r.Pinion, &r.Wheel},
                                                 std::tuple{"Tooth root of the wheel", &r.Wheel, &r.Pinion}})
            for (const TDetailExpectation &row : RootRows()) {
                check(QString::fromLatin1(group), row, *gear, *mate);
                if (QTest::currentTestFailed())
                    return;
                checked.insert(Key(QString::fromLatin1(group), QString::fromUtf8(row.Symbol), QString::fromUtf8(row.Name)));
            }
        // Nothing else is listed outside the ISO 6336-3 comparison (checked by its own test).
        for (const auto &[key, row] : copied)
            if (!key.startsWith(QStringLiteral("ISO 6336-3 comparison")))
                QVERIFY2(checked.count(key), qPrintable(key + QStringLiteral(" is listed but not checked")));
    }

    // Each full value on the clipboard reads back, in the C locale, to
    // exactly the double of the quantity its row names.
    void CopiedValuesAreTheResultsExactly()
    {
        TypeHelicalExample();
        Start();
        QVERIFY(Form->GetLastResult());
        const std::vector<TDetailGroup> groups = DetailsOf(*Form->GetLastResult());
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QApplication::clipboard()->clear();
        QTest::mouseClick(Details()->ButtonCopy, Qt::LeftButton);
        const TCopied copied = CopiedRows(QApplication::clipboard()->text());
        std::size_t rows = 0;
        for (const TDetailGroup &group : groups)
            for (const TDetailRow &row : group.Rows) {
                ++rows;
                const QString key = Key(QString::fromStdString(group.Title), QString::fromUtf8(row.Symbol),
                                        QString::fromStdString(DetailName(row)));
                const auto found = copied.find(key);
                QVERIFY2(found != copied.end(), qPrintable(key));
                if (!std::isfinite(row.Value)) {
                    QVERIFY2(found->second.Value.isEmpty(), qPrintable(key));
                    continue;
                }
                const QByteArray text = found->second.Value.toLatin1();
                char *end = nullptr;
                const double read = std::strtod(text.constData(), &end);
                QVERIFY2(end == text.constData() + text.size(), qPrintable(key + QStringLiteral(": ") + found->second.Value));
                QVERIFY2(read == row.Value, qPrintable(key + QStringLiteral(": ") + found->second.Value +
                                                       QStringLiteral(" is not %1").arg(row.Value, 0, 'g', 17)));
                bool ok = false;
                QCOMPARE(QLocale::c().toDouble(found->second.Value, &ok), row.Value);
                QVERIFY(ok);
            }
        QCOMPARE(copied.size(), rows);
    }

    void TheIso6336ComparisonIsShownAndCopied_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::newRow("helical") << false;
        // The internal wheel's YF, YS and products are not comparable.
        QTest::newRow("internal wheel") << true;
    }
    void TheIso6336ComparisonIsShownAndCopied()
    {
        QFETCH(bool, internal);
        if (internal)
            TypeInternalExample();
        else
            TypeHelicalExample();
        Start();
        const TResultSet result = *Form->GetLastResult();
        const TIso6336Comparison iso = Iso6336ComparisonOf(result);
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QApplication::clipboard()->clear();
        QTest::mouseClick(Details()->ButtonCopy, Qt::LeftButton);
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        const auto full = [](double value) { return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest); };
        const auto whole = [](double v) { return std::optional<double>(v); };

        struct TRow
        {
            const char *Symbol, *Name;
            std::optional<double> Value;
        };
        for (const auto &[title, gear] : {std::pair{"ISO 6336-3 comparison, pinion", &iso.Pinion},
                                           std::pair{"ISO 6336-3 comparison, wheel", &iso.Wheel}}) {
            const TRow rows[] = {
                {"YF", "Tooth form factor (2006)", gear->Iso2006.ToothFormFactor},
                {"YS", "Stress correction factor (2006)", gear->Iso2006.StressCorrectionFactor},
                {"Yβ", "Helix angle factor (2006)", whole(gear->Iso2006.HelixAngleFactor)},
                {"YF·YS·Yβ", "Product (2006)", gear->Iso2006.Product},
                {"YF", "Tooth form factor with fε (2019)", gear->Iso2019.ToothFormFactor},
                {"YS", "Stress correction factor (2019)", gear->Iso2019.StressCorrectionFactor},
                {"Yβ", "Helix angle factor (2019)", whole(gear->Iso2019.HelixAngleFactor)},
                {"fε", "Contact ratio factor, in YF (2019)", whole(gear->Iso2019.ContactRatioFactor)},
                {"YF·YS·Yβ", "Product (2019)", gear->Iso2019.Product},
                {"YF·YS·Yβ", "Product of this program's factors", whole(gear->RootFactorProduct)},
            };
            const QString group = QString::fromUtf8(title);
            for (const TRow &row : rows) {
                const QString name = QString::fromUtf8(row.Name);
                const QString what = group + QStringLiteral(": ") + name;
                const auto [quantity, shown] = RowNamed(group, name);
                // Shown as the other intermediate values; not comparable: a dash and why.
                const QString expectedName =
                    row.Value ? name : name + QStringLiteral(" (not comparable)");
                QCOMPARE(quantity, expectedName);
                QCOMPARE(shown, row.Value ? TFormDetails::FormatDetail(*row.Value) : QStringLiteral("\u2013"));
                // Copied in full, or empty when not comparable.
                const QString line = group + QLatin1Char('\t') + QString::fromUtf8(row.Symbol) + QLatin1Char('\t') +
                                     expectedName + QLatin1Char('\t') + (row.Value ? full(*row.Value) : QString()) +
                                     QLatin1Char('\t');
                QVERIFY2(copied.contains(line), qPrintable(what));
            }
            // Only the internal wheel has values that are not comparable.
            const bool wheel = gear == &iso.Wheel;
            QCOMPARE(gear->Iso2006.Product.has_value(), !(internal && wheel));
        }

        // Beside the results: the 2006 YF is this program's (method B), and
        // this program's product is that of the YF, YS and Yβ shown above.
        const auto copiedValue = [&copied](const QString &start) {
            for (const QString &line : copied)
                if (line.startsWith(start))
                    return line.section(QLatin1Char('\t'), 3, 3).toDouble();
            return std::nan("");
        };
        const QString root = QStringLiteral("Tooth root of the pinion\t");
        const double yf = copiedValue(root + QStringLiteral("YF\tTooth form factor (ISO 6336-3)"));
        const double ys = copiedValue(root + QStringLiteral("YS\t"));
        const double yb = copiedValue(root + QString::fromUtf8("Yβ\t"));
        const QString pinion = QStringLiteral("ISO 6336-3 comparison, pinion\t");
        QCOMPARE(copiedValue(pinion + QStringLiteral("YF\tTooth form factor (2006)")), yf);
        QVERIFY(std::fabs(copiedValue(pinion + QString::fromUtf8("YF·YS·Yβ\tProduct of this program's")) -
                          yf * ys * yb) <= 1e-14 * yf * ys * yb);
        // The standard's YS uses 1.2 + 0.13·L, this program's 1.33: they differ.
        QVERIFY(copiedValue(pinion + QStringLiteral("YS\tStress correction factor (2006)")) != ys);
    }

    // The example file describes a pair whose flanks overlap at its centre
    // distance: that is what results mode and the Details window say first,
    // beside the quantities that show it.
    // The internal example's pinion has no dNf: its note is longer than the
    // column, and every quantity is shown whole all the same.
    void LongQuantitiesAreShownWhole()
    {
        TypeInternalExample();
        Start();
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QTreeWidget *tree = Details()->TreeDetails;
        QCOMPARE(RowNamed(QStringLiteral("Pinion"), QStringLiteral("Start of active profile diameter")).first,
                 QStringLiteral("Start of active profile diameter (none: the mate's tip passes T1 by 0.075 mm)"));
        const QFontMetrics metrics(tree->font());
        const int width = tree->header()->sectionSize(1);
        bool longer = false;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = tree->topLevelItem(i);
            if (item->isFirstColumnSpanned())
                continue;
            const QString text = item->text(1);
            longer = longer || metrics.horizontalAdvance(text) > width;
            // Laid out in the column less the view's text margins.
            const QRect needed = metrics.boundingRect(QRect(0, 0, width - 8, 10000), Qt::TextWordWrap, text);
            const int shown = tree->visualItemRect(item).height();
            QVERIFY2(needed.height() <= shown,
                     qPrintable(QStringLiteral("%1: needs %2 px, has %3").arg(text).arg(needed.height()).arg(shown)));
        }
        QVERIFY(longer); // else the check above proves nothing
    }

    void TheExampleFileCannotBeAssembled()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("example.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ExampleDataFile);
        file.close();
        auto seen = AnswerFileDialog(path);
        Action("OpenMain")->trigger();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QVERIFY(seen->Opened);
        Start();
        QVERIFY(Form->GetLastResult());
        // The wheel's tip meets the pinion below its form circle: interference,
        // and the contact there is lost (reduced-contact).
        const std::vector<TWarning> warnings = CheckValidity(*Form->GetLastResult());
        QCOMPARE(warnings.size(), 5u);
        const QString message = QString::fromStdString(warnings.front().Message);
        QVERIFY2(message.startsWith(QStringLiteral("The normal base backlash jbn = -0.2173 mm is negative: the flanks "
                                                   "overlap and the pair cannot be assembled")),
                 qPrintable(message));
        CheckWarningsLine(QStyle::SP_MessageBoxCritical, QStringLiteral("Cannot be made or meshed: "), message, 5);
        QVERIFY(Find<QLabel>("LabelWarningsMain")
                    ->accessibleDescription()
                    .startsWith(QStringLiteral("5 warnings, the first: Cannot be made or meshed: The normal base")));
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(Details()->LabelWarnings->text().contains(QStringLiteral("from a = 82.823 to 83.698 mm")));
        // Each warning of the list says its kind in words.
        const QStringList bullets = Details()->LabelWarnings->text().split(QStringLiteral("\n\u2022 ")).mid(1);
        QCOMPARE(bullets.size(), 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(bullets[i].startsWith(QString::fromUtf8(WarningKindTitle(WarningKind(warnings[i].Code))) +
                                           QStringLiteral(": ") + QString::fromStdString(warnings[i].Message)),
                     qPrintable(bullets[i]));
        QVERIFY(bullets[0].startsWith(QStringLiteral("Cannot be made or meshed: ")));
        QVERIFY(bullets[4].startsWith(QStringLiteral("Outside the range of the method: ")));
        QVERIFY(Details()->LabelWarnings->text().contains(QStringLiteral("start of the active profile dNf = 39.267 mm")));
        QCOMPARE(Shown(QStringLiteral("Gear pair"), QStringLiteral("a0")), QStringLiteral("82.8221"));
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("dNf")), QStringLiteral("39.2673"));
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("dFf")), QStringLiteral("39.5276"));
        QVERIFY(Shown(QStringLiteral("Wheel"), QString::fromUtf8("ρfP,max")) != QStringLiteral("(none)"));
    }

    // The warnings line: its kind by the icon (and, for a pair that cannot be
    // made or meshed, by words), the count, and the first warning as far as
    // whole sentences or clauses fit its one line; never outside its band.
    void CheckWarningsLine(QStyle::StandardPixmap iconKind, const QString &lead, const QString &message, int count)
    {
        auto *line = Find<QLabel>("LabelWarningsMain");
        auto *icon = Find<QLabel>("LabelWarningsIcon");
        const QImage expected =
            Form->style()->standardIcon(iconKind).pixmap(icon->size(), Form->devicePixelRatioF()).toImage();
        const QStyle::StandardPixmap other =
            iconKind == QStyle::SP_MessageBoxCritical ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical;
        QVERIFY(expected != Form->style()->standardIcon(other).pixmap(icon->size(), Form->devicePixelRatioF()).toImage());
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->pixmap().toImage(), expected);
        const QString tail = count == 1 ? QString() : QStringLiteral(" (%1 warnings, see Details)").arg(count);
        QCOMPARE(line->toolTip(), lead + message + tail);
        const QString shown = line->text();
        QVERIFY2(shown.startsWith(lead), qPrintable(shown));
        // Whole, or cut where a sentence or a clause ends, and said so, the
        // count and the way to the rest kept.
        const QString more = QStringLiteral(" \u2026") + (count == 1 ? QStringLiteral(" (see Details)") : tail);
        if (shown != lead + message + tail) {
            QVERIFY2(shown.endsWith(more), qPrintable(shown));
            const QString part = shown.mid(lead.size()).chopped(more.size());
            QVERIFY2(!part.isEmpty() && message.startsWith(part) && message.mid(part.size()).startsWith(QLatin1Char(' ')) &&
                         QStringLiteral(".;:").contains(part.back()),
                     qPrintable(shown));
        }
        QVERIFY2(line->fontMetrics().horizontalAdvance(shown) <= line->width(), qPrintable(shown));
        // In its band: right of the icon, below both result groups, inside the window.
        QVERIFY(icon->geometry().right() < line->geometry().left());
        for (const char *group : {"GroupBoxResultsPinion", "GroupBoxResultsWheel"}) {
            QVERIFY(Find<QGroupBox>(group)->geometry().bottom() < line->geometry().top());
            QVERIFY(Find<QGroupBox>(group)->geometry().bottom() < icon->geometry().top());
        }
        QVERIFY(line->geometry().bottom() < Form->centralWidget()->height());
        QVERIFY(line->fontMetrics().height() <= line->height());
    }

    // Results mode says at once how many warnings there are, of which kind,
    // and the first.
    void WarningsAtAGlance()
    {
        TypeHelicalExample();
        Start();
        QVERIFY(Find<QLabel>("LabelWarningsMain")->isVisible());
        QVERIFY(Find<QLabel>("LabelWarningsMain")->text().startsWith(QStringLiteral("No warnings")));
        QVERIFY(Find<QLabel>("LabelWarningsIcon")->pixmap().isNull());
        // Dedenda entered: a steep helix then only leaves the method's range.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        for (const char *gear : {"Pinion", "Wheel"}) {
            Click(QByteArray("RadioButtonDeddendum").append(gear).constData());
            Type(QByteArray("EditDeddendum").append(gear).constData(), QStringLiteral("2.5"));
        }
        Type("EditHelixAngle", QStringLiteral("35"));
        Start();
        const std::vector<TWarning> warnings = CheckValidity(*Form->GetLastResult());
        QVERIFY(std::any_of(warnings.begin(), warnings.end(),
                            [](const TWarning &w) { return w.Code == "helix-angle-range"; }));
        QVERIFY2(std::none_of(warnings.begin(), warnings.end(),
                              [](const TWarning &w) { return WarningKind(w.Code) == TWarningKind::CannotBeMadeOrMeshed; }),
                 warnings.front().Code.c_str());
        CheckWarningsLine(QStyle::SP_MessageBoxWarning, QString(), QString::fromStdString(warnings.front().Message),
                          int(warnings.size()));
        QVERIFY(!Find<QLabel>("LabelWarningsMain")->text().contains(QStringLiteral("Cannot be made")));
        QVERIFY(Find<QLabel>("LabelWarningsMain")->accessibleDescription().contains(
            QStringLiteral("Outside the range of the method: ") + QString::fromStdString(warnings.front().Message)));
        QVERIFY(ResultsInView());
        // A pair that cannot be assembled: the centre distance below a0.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditHelixAngle", QStringLiteral("15"));
        Click("RadioButtonCenterDistance");
        Type("EditCenterDistance", QStringLiteral("61.5"));
        Start();
        const std::vector<TWarning> cannot = CheckValidity(*Form->GetLastResult());
        QVERIFY(!cannot.empty());
        QCOMPARE(cannot.front().Code, std::string("negative-backlash"));
        CheckWarningsLine(QStyle::SP_MessageBoxCritical, QStringLiteral("Cannot be made or meshed: "),
                          QString::fromStdString(cannot.front().Message), int(cannot.size()));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click("RadioButtonNormalBaseBacklash");
        Type("EditNormalBaseBacklash", QStringLiteral("0.1"));
        Type("EditHelixAngle", QStringLiteral("35"));
        Start();
        Action("DetailsMain")->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(Details()->LabelWarnings->text().contains(QString::fromStdString(warnings.front().Message)));
        // A failed run leaves no results behind.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click("RadioButtonCenterDistance");
        Type("EditCenterDistance", QStringLiteral("10"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        Start();
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY(!Form->GetLastResult());
        QVERIFY(Find<QLabel>("LabelWarningsMain")->text().isEmpty());
        QCOMPARE(Details()->TreeDetails->topLevelItemCount(), 0);
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormDetailsTest>(argc, argv); }

#include "formmain_details_tests.moc"
