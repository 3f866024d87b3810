// The Details window and the warnings of results mode, driven as a user
// drives them: menu, shortcut and button, Re-Edit and new runs, Copy.

#include "gear/iso6336.h"
#include "gear/warnings.h"
#include "main/formdetails.h"
#include "tests/exampledatafile.h"
#include "tests/formtester.h"

#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <optional>

class TFormDetailsTest : public TFormTester
{
    Q_OBJECT

    TFormDetails *Details() { return Form->findChild<TFormDetails *>(QStringLiteral("FormDetails")); }

    void Start()
    {
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
    }
    // The value shown in the row of the group with the symbol.
    QString Shown(const QString &group, const QString &symbol)
    {
        QTreeWidget *tree = Details()->TreeDetails;
        QString current;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree->topLevelItem(i);
            if (item->isFirstColumnSpanned())
                current = item->text(0);
            else if (current == group && item->text(0) == symbol)
                return item->text(2);
        }
        return QStringLiteral("(none)");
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
        QVERIFY(!Form->DetailsMain->isEnabled());
        QVERIFY(!Form->ButtonDetails->isVisible());
        TypeHelicalExample();
        Start();
        const TResultSet result = *Form->GetLastResult();
        QVERIFY(Form->DetailsMain->isEnabled());
        QVERIFY(Form->ButtonDetails->isVisible());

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
        QVERIFY(!Form->DetailsMain->isEnabled());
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
        QTest::mouseClick(Form->ButtonDetails, Qt::LeftButton);
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(Details()->ButtonCopy->isEnabled());
    }

    void CopyPutsEveryValueInFullOnTheClipboard()
    {
        TypeHelicalExample();
        Start();
        const TResultSet result = *Form->GetLastResult();
        Form->DetailsMain->trigger();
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
        Form->DetailsMain->trigger();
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
    void TheExampleFileCannotBeAssembled()
    {
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("example.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ExampleDataFile);
        file.close();
        auto seen = AnswerFileDialog(path);
        Form->OpenMain->trigger();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QVERIFY(seen->Opened);
        Start();
        QVERIFY(Form->GetLastResult());
        const QString first = QStringLiteral("4 warnings (see Details): The normal base backlash jbn = -0.2173 mm is "
                                             "negative: the flanks overlap and the pair cannot be assembled");
        QVERIFY2(Form->LabelWarningsMain->toolTip().startsWith(first), qPrintable(Form->LabelWarningsMain->toolTip()));
        Form->DetailsMain->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(Details()->LabelWarnings->text().contains(QStringLiteral("zero at a = 82.822 mm")));
        QVERIFY(Details()->LabelWarnings->text().contains(QStringLiteral("start of the active profile dNf = 39.267 mm")));
        QCOMPARE(Shown(QStringLiteral("Gear pair"), QStringLiteral("a0")), QStringLiteral("82.8221"));
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("dNf")), QStringLiteral("39.2673"));
        QCOMPARE(Shown(QStringLiteral("Pinion"), QStringLiteral("dFf")), QStringLiteral("39.5276"));
        QVERIFY(Shown(QStringLiteral("Wheel"), QString::fromUtf8("ρfP,max")) != QStringLiteral("(none)"));
    }

    // Results mode says at once how many warnings there are and the first.
    void WarningsAtAGlance()
    {
        TypeHelicalExample();
        Start();
        QVERIFY(Form->LabelWarningsMain->isVisible());
        QVERIFY(Form->LabelWarningsMain->text().startsWith(QStringLiteral("No warnings")));
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        Type("EditHelixAngle", QStringLiteral("35"));
        Start();
        const std::vector<TWarning> warnings = CheckValidity(*Form->GetLastResult());
        QVERIFY(std::any_of(warnings.begin(), warnings.end(),
                            [](const TWarning &w) { return w.Code == "helix-angle-range"; }));
        const QString expected = (warnings.size() == 1 ? QStringLiteral("1 warning: ")
                                                        : QStringLiteral("%1 warnings (see Details): ").arg(warnings.size())) +
                                 QString::fromStdString(warnings.front().Message);
        QCOMPARE(Form->LabelWarningsMain->toolTip(), expected);
        const QString shown = Form->LabelWarningsMain->text();
        QVERIFY2(expected.startsWith(shown.chopped(1)) || shown == expected, qPrintable(shown));
        QVERIFY(Form->LabelWarningsMain->fontMetrics().horizontalAdvance(shown) <= Form->LabelWarningsMain->width());
        QVERIFY(ResultsInView());
        QVERIFY(Form->LabelWarningsMain->geometry().bottom() < Form->centralWidget()->height());
        Form->DetailsMain->trigger();
        QTRY_VERIFY(Details()->isVisible());
        QVERIFY(Details()->LabelWarnings->text().contains(QString::fromStdString(warnings.front().Message)));
        // A failed run leaves no results behind.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        Click("RadioButtonCenterDistance");
        Type("EditCenterDistance", QStringLiteral("10"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        Start();
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY(!Form->GetLastResult());
        QVERIFY(Form->LabelWarningsMain->text().isEmpty());
        QCOMPARE(Details()->TreeDetails->topLevelItemCount(), 0);
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormDetailsTest>(argc, argv); }

#include "formmain_details_tests.moc"
