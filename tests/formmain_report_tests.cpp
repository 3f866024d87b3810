// The report of the main window, as a user asks for it: File > Export PDF...
// and File > Print... (Ctrl+P), read back from the PDF with pdftotext.

#include "tests/exampleloadcase.h"
#include "tests/filesizelimit.h"
#include "tests/formtester.h"

#include "gear/rating.h"
#include "main/formmain.h"
#include "main/messagebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <memory>
#include <sys/stat.h>

namespace {

// Runs an external tool and returns its standard output. If the tool does not finish within 30
// seconds or exits non-zero, the text returned names the program and carries its standard error
// instead, so a check that searches it fails and prints the reason.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF in its layout: one line per line of the page.
QString PdfText(const QString &path) { return Run(QStringLiteral(KELVO_PDFTOTEXT), {"-layout", path, "-"}); }

// The output of pdfinfo; CheckPages reads the page size "(A4)" and the "Pages:" line from it.
QString PdfInfo(const QString &path) { return Run(QStringLiteral(KELVO_PDFINFO), {path}); }

// The line of the report that begins with caption, whitespace made single.
QString LineOf(const QString &text, const QString &caption)
{
    // With -layout the columns are padded with runs of spaces. simplified() collapses them, so
    // "Facewidth b    21.0   20.0   mm" becomes "Facewidth b 21.0 20.0 mm" and can be compared as
    // one string.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        // The caption must be followed by a space, so "Power" does not match a line that begins
        // "PowerX". The first matching line wins.
        if (simple.startsWith(caption + QLatin1Char(' ')))
            return simple;
    }
    // An empty string when no line begins with the caption; callers test isEmpty or let a
    // comparison fail.
    return {};
}

// One row of the report's input tables: its caption and the edits that show
// its pinion and wheel values (or the one value), with the radio button
// whose selection means the value was entered, where there are alternatives.
struct TInputRow
{
    // EnteredValuesUprightComputedInItalics drops the last word of this caption, the symbol, to
    // find the caption as its own piece of PDF text.
    const char *Caption; // with the symbol after it
    // Object name of the line edit with the pinion's value, or the only value of the row.
    const char *Pinion;
    // Null for a row with one value; CheckReportShowsTheWindow then expects a single value before
    // the optional unit.
    const char *Wheel;
    // Null when the row has no alternatives. A one-value row with alternatives (a, jbn) keeps its
    // radio button here and leaves WheelRadio null.
    const char *PinionRadio = nullptr;
    const char *WheelRadio = nullptr;
};

// The six rows with radio buttons give 1 + 1 + 2 + 2 + 2 + 2 = 10 alternatives.
// EnteredValuesUprightComputedInItalics expects exactly that count, so adding or removing a radio
// here changes it.
const TInputRow InputRows[] = {
    {"Normal module mn", "EditNormalModule", nullptr},
    {"Normal pressure angle αn", "EditNormalPressureAngle", nullptr},
    {"Helix angle β", "EditHelixAngle", nullptr},
    {"Center distance a", "EditCenterDistance", nullptr, "RadioButtonCenterDistance"},
    {"Normal base backlash jbn", "EditNormalBaseBacklash", nullptr, "RadioButtonNormalBaseBacklash"},
    {"Root fillet radius of the basic rack ρfP", "EditRootFilletRadiusPinion", "EditRootFilletRadiusWheel"},
    {"Residual fillet undercut of the basic rack spr", "EditResidualFilletUndercutPinion",
     "EditResidualFilletUndercutWheel"},
    {"Number of teeth z", "EditNumberOfTeethPinion", "EditNumberOfTeethWheel"},
    {"Rack shift coefficient x", "EditRackShiftCoefficientPinion", "EditRackShiftCoefficientWheel"},
    {"Facewidth b", "EditFacewidthPinion", "EditFacewidthWheel"},
    {"Tip diameter da", "EditTipDiameterPinion", "EditTipDiameterWheel", "RadioButtonTipDiameterPinion",
     "RadioButtonTipDiameterWheel"},
    {"Addendum ha", "EditAddendumPinion", "EditAddendumWheel", "RadioButtonAddendumPinion", "RadioButtonAddendumWheel"},
    {"Root diameter df", "EditRootDiameterPinion", "EditRootDiameterWheel", "RadioButtonRootDiameterPinion",
     "RadioButtonRootDiameterWheel"},
    {"Deddendum hf", "EditDeddendumPinion", "EditDeddendumWheel", "RadioButtonDeddendumPinion",
     "RadioButtonDeddendumWheel"},
};


// One piece of text of a PDF page as pdftohtml finds it: where it stands and
// whether its font is an italic one.
struct TPdfText
{
    // Page comes from the enclosing page element; Top and Left are the text element's integer
    // attributes in pdftohtml's coordinates.
    int Page = 0, Top = 0, Left = 0;
    QString Text;
    // Set when an i element appears anywhere inside the text element.
    bool Italic = false;
};

// Parses pdftohtml's XML into pieces in document order. If the tool failed, Run's error text
// contains no text elements, so the vector comes back empty; the caller checks for that.
std::vector<TPdfText> PdfTexts(const QString &path)
{
    std::vector<TPdfText> texts;
    const QString xml = Run(QStringLiteral(KELVO_PDFTOHTML), {"-xml", "-i", "-stdout", path});
    QXmlStreamReader reader(xml);
    // Holds the number of the last page element seen, so every text element is tagged with the
    // page it sits in.
    int page = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QStringLiteral("page")) {
            page = reader.attributes().value(QStringLiteral("number")).toInt();
        } else if (reader.name() == QStringLiteral("text")) {
            TPdfText text;
            text.Page = page;
            text.Top = reader.attributes().value(QStringLiteral("top")).toInt();
            text.Left = reader.attributes().value(QStringLiteral("left")).toInt();
            // Reads up to the end of this text element, joining character data across nested
            // elements. A value wrapped in i or b tags thus becomes one piece, with Italic
            // recording the italic tag.
            while (!(reader.readNext() == QXmlStreamReader::EndElement && reader.name() == QStringLiteral("text")) &&
                   !reader.atEnd()) {
                if (reader.isStartElement() && reader.name() == QStringLiteral("i"))
                    text.Italic = true;
                else if (reader.isCharacters())
                    text.Text += reader.text();
            }
            // Pieces are kept even when their text is empty.
            texts.push_back(text);
        }
    }
    return texts;
}

// The pieces of text on the line of the first piece that reads caption, left to right.
std::vector<TPdfText> PdfRow(const std::vector<TPdfText> &texts, const QString &caption)
{
    std::vector<TPdfText> row;
    // The caption must equal a whole piece exactly; a caption that pdftohtml merges with its
    // symbol into one piece is not found.
    const auto first = std::find_if(texts.begin(), texts.end(), [&](const TPdfText &t) { return t.Text == caption; });
    // An empty row when the caption is missing; the caller fails on that.
    if (first == texts.end())
        return row;
    // Pieces on the caption's page whose top lies within 3 units of it count as the row. With the
    // caption at top 412, a piece at 414 joins the row and one at 416 does not.
    for (const TPdfText &t : texts)
        if (t.Page == first->Page && std::abs(t.Top - first->Top) <= 3)
            row.push_back(t);
    // Sorted by left edge, the row reads in column order: caption, symbol, then the value cells
    // and unit.
    std::sort(row.begin(), row.end(), [](const TPdfText &a, const TPdfText &b) { return a.Left < b.Left; });
    return row;
}

} // namespace

// Drives the main window through its menus and shortcuts, writes reports into the temporary
// Directory, and reads them back with the poppler tools. Each test starts from a fresh form and an
// empty message-box history.
class TFormReportTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;

    // Opens the File menu with Alt+F and presses the access key of an item,
    // as a user does.
    void ChooseFromFileMenu(QChar key)
    {
        // Alt+F opens the File menu; the item's access key is then sent to the menu itself.
        QTest::keyClick(Form.get(), Qt::Key_F, Qt::AltModifier);
        auto *menu = Form->findChild<QMenu *>(QStringLiteral("FileMain"));
        // The menu appears through the event loop, so this polls until it is visible before the
        // key is sent.
        QTRY_VERIFY(menu->isVisible());
        // 'E' is used for Export PDF... and 'A' for writing the data file in
        // ReportNamesTheSavedFileAndItsState.
        QTest::keyClick(menu, key.toLatin1());
    }

    // After a file dialog or message box, makes the main window active again and waits for it.
    // Later key clicks and checks then reach the form.
    void ComeBack()
    {
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }

    // The internal-wheel example: a negative wheel tooth count, the internal check box, and the
    // cutter's teeth and shift. The diameters of both gears follow, then the backlash radio is
    // chosen before 0 is typed, so the backlash counts as entered.
    void TypeInternalExample()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "-60"}});
        Click("CheckBoxInternalWheel");
        TypeAll({{"EditNumberOfTeethCutter", "25"}, {"EditRackShiftCoefficientCutter", "0.1"}});
        TypeDiameters("Pinion", "44", "35");
        TypeDiameters("Wheel", "116", "125");
        Click("RadioButtonNormalBaseBacklash");
        Type("EditNormalBaseBacklash", QStringLiteral("0"));
    }

    // Checks that the report's text holds every input, alternative and
    // result as the window shows them, and the file's name.
    void CheckReportShowsTheWindow(const QString &text, const QString &fileName)
    {
        // The first failure prints the whole text, which shows at once whether pdftotext ran at
        // all.
        QVERIFY2(text.contains(QStringLiteral("Kelvo Calculator 1.00.00")), qPrintable(text));
        QVERIFY(LineOf(text, QStringLiteral("Data file")).contains(fileName));
        // Only the shape of the date and time is checked, not its value.
        QVERIFY(QRegularExpression(QStringLiteral("Date +\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")).match(text).hasMatch());
        for (const TInputRow &row : InputRows) {
            // Each input row must be present; the message names the caption that is missing.
            const QString line = LineOf(text, QString::fromUtf8(row.Caption));
            QVERIFY2(!line.isEmpty(), row.Caption);
            // The values in the order of the columns, each with its remark.
            QString expected;
            // Walks the pinion column, then the wheel column, each with its radio button. A null
            // edit, a one-value row's wheel, adds nothing.
            for (const auto &[edit, radio] : {std::pair{row.Pinion, row.PinionRadio}, std::pair{row.Wheel, row.WheelRadio}}) {
                if (edit == nullptr)
                    continue;
                // An empty wheel edit under the shared label: the pinion's value counts for both.
                QString shown = Edit(edit)->text();
                // An empty wheel edit is expected to show the pinion's value, so "0,76" typed for
                // the pinion alone is expected as "0,76 0,76".
                if (shown.isEmpty() && edit == row.Wheel)
                    shown = Edit(row.Pinion)->text();
                // Escaped because shown values contain '.', '-' or ',' that the regular expression
                // would otherwise read as syntax.
                expected += QLatin1Char(' ') + QRegularExpression::escape(shown);
                // A row with alternatives adds "entered" when its radio is checked and "computed"
                // otherwise.
                if (radio != nullptr)
                    expected += Find<QRadioButton>(radio)->isChecked() ? QStringLiteral(" entered")
                                                                       : QStringLiteral(" computed");
            }
            // Anchored at the end with an optional unit. Teeth 20 and 40 expect the line to end "
            // 20 40"; a row with a unit must end " ... mm" or " ... °".
            QVERIFY2(QRegularExpression(expected + QStringLiteral("( mm| °)?$")).match(line).hasMatch(),
                     qPrintable(line + QStringLiteral(" / expected") + expected));
        }
        // The internal flag follows the check box, and the cutter rows are checked only when it is
        // set.
        const bool internal = Find<QCheckBox>("CheckBoxInternalWheel")->isChecked();
        QCOMPARE(LineOf(text, QStringLiteral("Internal wheel")),
                 internal ? QStringLiteral("Internal wheel yes") : QStringLiteral("Internal wheel no"));
        if (internal) {
            QCOMPARE(LineOf(text, QStringLiteral("Number of teeth of the cutter")),
                     QStringLiteral("Number of teeth of the cutter z0 ") + Edit("EditNumberOfTeethCutter")->text());
            QCOMPARE(LineOf(text, QStringLiteral("Rack shift coefficient of the cutter")),
                     QStringLiteral("Rack shift coefficient of the cutter x0 ") +
                         Edit("EditRackShiftCoefficientCutter")->text());
        }
        // Each result row is the caption, its symbol, then the texts of the pinion's and wheel's
        // panels as the window shows them, one space apart.
        const struct
        {
            const char *Caption, *Symbol, *Pinion, *Wheel;
        } results[] = {
            {"Tooth Form Factor (ISO 6336-3)", "YF", "PanelToothFormFactorISOPinion", "PanelToothFormFactorISOWheel"},
            {"Tooth Form Factor (JIS B 1759)", "YF", "PanelToothFormFactorJISPinion", "PanelToothFormFactorJISWheel"},
            {"Stress Correction Factor", "YS", "PanelStressCorrectionFactorPinion", "PanelStressCorrectionFactorWheel"},
            {"Helix Angle Factor", "Yβ", "PanelHelixAngleFactorPinion", "PanelHelixAngleFactorWheel"}};
        for (const auto &result : results)
            QCOMPARE(LineOf(text, QString::fromUtf8(result.Caption)),
                     QStringLiteral("%1 %2 %3 %4")
                         .arg(QString::fromUtf8(result.Caption), QString::fromUtf8(result.Symbol),
                              Panel(result.Pinion), Panel(result.Wheel)));
        // The drawings' marks and the intermediate values come along.
        for (const char *mark : {"sFn = ", "hFe = ", "ρF = ", "αFen = ", "Intermediate values",
                                 "Tooth root of the wheel", "Virtual contact ratio"})
            QVERIFY2(text.contains(QString::fromUtf8(mark)), mark);
    }

    // Requires A4 pages and one or two of them: the report without a load case.
    void CheckPages(const QString &path)
    {
        const QString info = PdfInfo(path);
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        // The page count is taken from the first "Pages:" line of pdfinfo's output.
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        QVERIFY2(pages.captured(1).toInt() >= 1 && pages.captured(1).toInt() <= 2, qPrintable(info));
    }

private slots:
    // The history is cleared so ShownCount and LastShown see only this test's message boxes.
    void init()
    {
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    // The locale is reset because ReportFollowsTheUsersLocale sets a German default that later
    // forms would otherwise inherit.
    void cleanup()
    {
        Form.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Both commands are enabled only while the figures on screen come from a successful run. The
    // same button starts a run and, once it reads Re-Edit, ends it. A failing run shows one
    // message box and leaves both commands disabled.
    void ReportCommandsFollowTheLastRun()
    {
        QVERIFY(!Action("ExportPdfMain")->isEnabled());
        QVERIFY(!Action("PrintMain")->isEnabled());
        // Print is bound to the platform's standard print shortcut rather than to a fixed key.
        QCOMPARE(Action("PrintMain")->shortcut(), QKeySequence(QKeySequence::Print));
        TypeSpurExample();
        QVERIFY(!Action("ExportPdfMain")->isEnabled());
        Click("ButtonStartCalculations");
        QVERIFY(Action("ExportPdfMain")->isEnabled());
        QVERIFY(Action("PrintMain")->isEnabled());
        // Re-Edit: the figures on screen are no longer a run's.
        Click("ButtonStartCalculations");
        QVERIFY(!Action("ExportPdfMain")->isEnabled());
        QVERIFY(!Action("PrintMain")->isEnabled());
        // A run that fails leaves nothing to report.
        Type("EditCenterDistance", QStringLiteral("30"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        Click("ButtonStartCalculations");
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY(!Action("ExportPdfMain")->isEnabled());
        // Ctrl+P on a disabled command opens nothing.
        QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void ExportedReportHoldsWhatTheWindowShows_data()
    {
        // 1 is the spur example, 2 the helical one, 3 the internal wheel with its cutter.
        QTest::addColumn<int>("example");
        QTest::newRow("helical, backlash entered") << 2;
        QTest::newRow("spur, centre distance entered") << 1;
        QTest::newRow("internal wheel with its cutter") << 3;
    }
    void ExportedReportHoldsWhatTheWindowShows()
    {
        QFETCH(int, example);
        if (example == 1)
            TypeSpurExample();
        else if (example == 2)
            TypeHelicalExample();
        else
            TypeInternalExample();
        Click("ButtonStartCalculations");
        // The button reading Re-Edit shows that the run succeeded and the export commands are
        // live.
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Re-Edit"));

        const QString path = Directory.filePath(QStringLiteral("report-%1.pdf").arg(example));
        // The file dialog's answer is queued before the menu is used. The returned record shows
        // which dialog appeared and which file it proposed.
        auto seen = AnswerFileDialog(path);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        // Proposed beside the data file, under its name.
        QCOMPARE(seen->Name, QStringLiteral("ExportPdfDialogMain"));
        // With no data file saved, the proposed name follows the report's "NoName.dat (not
        // saved)".
        QCOMPARE(seen->ProposedFile, QStringLiteral("NoName.pdf"));
        QVERIFY(QFileInfo::exists(path));
        // No message box means the export raised no error.
        QCOMPARE(TMessageBox::ShownCount(), 0);
        const QString text = PdfText(path);
        CheckReportShowsTheWindow(text, QStringLiteral("NoName.dat (not saved)"));
        CheckPages(path);
    }

    // Under a load case the report gains a page on the tooth-root strength:
    // what was entered, the stresses and safety factors of Rate, and the
    // verdict of each gear in words; without one it has none. Cases: both
    // gears hold, the wheel does not, an internal wheel is not rated.
    void ReportRatesUnderTheLoadCase_data()
    {
        // Verdicts are the pinion's, then the wheel's, as the report's SF ≥ SFmin line lists them.
        QTest::addColumn<int>("example");
        QTest::addColumn<double>("power");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("helical, both hold") << 2 << 5.0 << QStringLiteral("holds holds");
        QTest::newRow("helical, the wheel does not hold") << 2 << 50.0 << QStringLiteral("holds does not hold");
        QTest::newRow("internal wheel, not rated") << 3 << 5.0 << QStringLiteral("holds not rated");
    }
    void ReportRatesUnderTheLoadCase()
    {
        QFETCH(int, example);
        QFETCH(double, power);
        QFETCH(QString, verdict);
        if (example == 2)
            TypeHelicalExample();
        else
            TypeInternalExample();
        Click("ButtonStartCalculations");
        QVERIFY(Form->GetLastResult());
        // The pinion's bending strength is set to 1500. The expected σFlim row "1500.0 300.0"
        // relies on it, and 300.0 is the wheel's value from the load case as built.
        TLoadCase load = MixedMaterialLoad(power);
        load.Pinion.BendingStrength = 1500;
        Form->SetLoadCase(load);
        // Rate is called directly on the window's last result, so the report's figures can be
        // compared with an independent computation.
        const TRating rating = Rate(*Form->GetLastResult(), load);
        QCOMPARE(rating.Failure, std::string());

        // The data tag names the file because example 2 is exported under two powers.
        const QString path = Directory.filePath(QStringLiteral("rated-%1.pdf").arg(QTest::currentDataTag()));
        AnswerFileDialog(path);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QString text = PdfText(path);
        QVERIFY2(text.contains(QStringLiteral("Tooth-root strength (ISO 6336-3)")), qPrintable(text));
        // With a load case the report must have exactly three pages. The newline keeps "Pages: 30"
        // from matching.
        QVERIFY2(PdfInfo(path).contains(QRegularExpression(QStringLiteral("Pages: +3\n"))), qPrintable(PdfInfo(path)));
        // The report's own run is the window's.
        CheckReportShowsTheWindow(text, QStringLiteral("NoName.dat (not saved)"));
        const auto fixed = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
        // The power is shown to one decimal: 5 gives "5.0", 50 gives "50.0".
        QCOMPARE(LineOf(text, QStringLiteral("Power")), QStringLiteral("Power P %1 entered kW").arg(fixed(power, 1)));
        // To three decimals at most, as the inputs.
        const QRegularExpressionMatch torque =
            QRegularExpression(QString::fromUtf8("^Pinion torque T1 (\\d+\\.\\d{1,3}) computed N·m$"))
                .match(LineOf(text, QStringLiteral("Pinion torque")));
        QVERIFY2(torque.hasMatch(), qPrintable(LineOf(text, QStringLiteral("Pinion torque"))));
        QVERIFY(std::fabs(torque.captured(1).toDouble() - rating.Torque) <= 0.0005);
        QCOMPARE(LineOf(text, QStringLiteral("Nominal stress number (bending)")),
                 QString::fromUtf8("Nominal stress number (bending) σFlim 1500.0 300.0 N/mm²"));
        QCOMPARE(LineOf(text, QStringLiteral("Material class")), QStringLiteral("Material class Eh V"));
        QCOMPARE(LineOf(text, QString::fromUtf8("SF ≥ SFmin = 1.4")), QString::fromUtf8("SF ≥ SFmin = 1.4 ") + verdict);
        // Each gear's figures are Rate's; an unrated one has none.
        const auto cell = [&](const TGearRating &gear, double value) {
            // An unrated gear, one with a Failure, shows an en dash instead of its figure; a rated
            // one shows four decimals.
            return gear.Failure.empty() ? fixed(value, 4) : QString::fromUtf8("–");
        };
        QCOMPARE(LineOf(text, QStringLiteral("Safety factor SF")),
                 QStringLiteral("Safety factor SF %1 %2")
                     .arg(cell(rating.Pinion, rating.Pinion.SafetyFactor), cell(rating.Wheel, rating.Wheel.SafetyFactor)));
        QCOMPARE(LineOf(text, QStringLiteral("Tooth-root stress")),
                 QString::fromUtf8("Tooth-root stress σF %1 %2 N/mm²")
                     .arg(cell(rating.Pinion, rating.Pinion.Stress), cell(rating.Wheel, rating.Wheel.Stress)));
        QCOMPARE(LineOf(text, QStringLiteral("Permissible pinion torque")),
                 QString::fromUtf8("Permissible pinion torque T1,perm %1 N·m").arg(fixed(rating.PermissibleTorque, 4)));
        // Example 3 is the only one with an internal wheel, and the report gives the reason it is
        // not rated.
        if (example == 3)
            QVERIFY2(text.contains(QStringLiteral("Wheel not rated: it is an internal gear")), qPrintable(text));

        // Without a load case: no rating, two pages, as before.
        Form->SetLoadCase(std::nullopt);
        const QString plain = Directory.filePath(QStringLiteral("plain-%1.pdf").arg(QTest::currentDataTag()));
        AnswerFileDialog(plain);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        text = PdfText(plain);
        QVERIFY(text.contains(QStringLiteral("Intermediate values")));
        // None of the rating's words may remain in the report without a load case.
        for (const char *word : {"Tooth-root strength", "SFmin", "holds"})
            QVERIFY2(!text.contains(QString::fromUtf8(word)), word);
        CheckPages(plain);
    }


    // their remark in the same style: for every pair of alternatives, as the
    // radio buttons of the window chose them.
    void EnteredValuesUprightComputedInItalics_data()
    {
        // 1 is the spur example, 2 the helical one.
        QTest::addColumn<int>("example");
        QTest::newRow("helical, addenda, root diameters and backlash entered") << 2;
        QTest::newRow("spur, tip and root diameters and centre distance entered") << 1;
    }
    // Reads each input row's pieces from pdftohtml and checks their italic flags against the
    // window's radio buttons.
    void EnteredValuesUprightComputedInItalics()
    {
        QFETCH(int, example);
        if (example == 1)
            TypeSpurExample();
        else
            TypeHelicalExample();
        Click("ButtonStartCalculations");
        const QString path = Directory.filePath(QStringLiteral("styles-%1.pdf").arg(example));
        AnswerFileDialog(path);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        const std::vector<TPdfText> texts = PdfTexts(path);
        QVERIFY(!texts.empty());
        int alternatives = 0;
        for (const TInputRow &row : InputRows) {
            // section(' ', 0, -2) drops the last word, the symbol: "Helix angle β" becomes "Helix
            // angle", the piece PdfRow looks for.
            const QString caption = QString::fromUtf8(row.Caption).section(QLatin1Char(' '), 0, -2);
            const std::vector<TPdfText> cells = PdfRow(texts, caption);
            QVERIFY2(!cells.empty(), row.Caption);
            // The values, and their remarks, right of the caption and the symbol.
            std::vector<TPdfText> values(cells.begin() + 2, cells.end());
            for (const TPdfText &cell : values) {
                // Without radio buttons every value, and the unit, must be upright.
                if (row.PinionRadio == nullptr) {
                    // Nothing to choose: every value is entered, upright.
                    QVERIFY2(!cell.Italic, qPrintable(caption + QStringLiteral(": ") + cell.Text));
                }
            }
            if (row.PinionRadio == nullptr)
                continue;
            // For a two-gear row the pinion's value and remark sit at 0 and 1 and the wheel's at 2
            // and 3. A one-value row with alternatives only uses 0 and 1.
            int gear = 0;
            for (const char *radio : {row.PinionRadio, row.WheelRadio}) {
                if (radio == nullptr)
                    continue;
                const bool entered = Find<QRadioButton>(radio)->isChecked();
                // Guards the indexing below; a row that is too short fails here, naming its
                // caption.
                QVERIFY2(values.size() >= std::size_t(2 * gear + 2), qPrintable(caption));
                const TPdfText &value = values[2 * gear];
                const TPdfText &remark = values[2 * gear + 1];
                const QString what = caption + QLatin1Char(' ') + QString::fromLatin1(radio) + QStringLiteral(": ") +
                                     value.Text + QLatin1Char(' ') + remark.Text;
                // The remark's words follow the radio button: checked means entered, unchecked
                // means computed.
                QCOMPARE(remark.Text, entered ? QStringLiteral("entered") : QStringLiteral("computed"));
                // An entered value and its remark are upright; a computed value and its remark are
                // italic.
                QVERIFY2(value.Italic == !entered, qPrintable(what));
                QVERIFY2(remark.Italic == !entered, qPrintable(what));
                ++alternatives;
                ++gear;
            }
        }
        // Both styles were seen: tip, addendum, root, dedendum of both gears, a and jbn.
        QCOMPARE(alternatives, 10);
    }

    // A user of a German desktop reads the report's numbers with a decimal
    // comma, as the window shows them; the report itself stays English.
    void ReportFollowsTheUsersLocale()
    {
        // The default locale is set before the form is recreated, so the new form is built under
        // it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Form.reset();
        ShowNewForm();
        // Decimal inputs are typed with a comma, as a German user would type them.
        TypeAll({{"EditNormalModule", "2"},
                 {"EditNormalPressureAngle", "20"},
                 {"EditHelixAngle", "15"},
                 {"EditRootFilletRadiusPinion", "0,76"},
                 {"EditResidualFilletUndercutPinion", "0"},
                 {"EditNumberOfTeethPinion", "20"},
                 {"EditRackShiftCoefficientPinion", "0"},
                 {"EditFacewidthPinion", "20"},
                 {"EditNumberOfTeethWheel", "40"},
                 {"EditRackShiftCoefficientWheel", "0"},
                 {"EditFacewidthWheel", "25"}});
        // For each gear the addendum radio is chosen before 2 is typed, so the addendum counts as
        // entered.
        for (const char *gear : {"Pinion", "Wheel"}) {
            Click(QByteArray("RadioButtonAddendum").append(gear).constData());
            Type(QByteArray("EditAddendum").append(gear).constData(), QStringLiteral("2"));
        }
        TypeAll({{"EditRootDiameterPinion", "36,411047"}, {"EditRootDiameterWheel", "77,822094"}});
        Click("RadioButtonNormalBaseBacklash");
        Type("EditNormalBaseBacklash", QStringLiteral("0,1"));
        Click("ButtonStartCalculations");
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Re-Edit"));
        // The edit keeps the comma after the run.
        QCOMPARE(Edit("EditRootFilletRadiusPinion")->text(), QStringLiteral("0,76"));

        const QString path = Directory.filePath(QStringLiteral("german.pdf"));
        AnswerFileDialog(path);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        const QString text = PdfText(path);
        CheckReportShowsTheWindow(text, QStringLiteral("NoName.dat (not saved)"));
        // Only the pinion's root fillet radius was typed, so the wheel column repeats "0,76".
        QCOMPARE(LineOf(text, QString::fromUtf8("Root fillet radius of the basic rack ρfP")),
                 QString::fromUtf8("Root fillet radius of the basic rack ρfP 0,76 0,76 mm"));
        QCOMPARE(LineOf(text, QString::fromUtf8("Normal base backlash jbn")),
                 QString::fromUtf8("Normal base backlash jbn 0,1 entered mm"));
        QCOMPARE(LineOf(text, QStringLiteral("Tooth Form Factor (ISO 6336-3)")),
                 QStringLiteral("Tooth Form Factor (ISO 6336-3) YF 1,618 1,437"));
        // No value of the report is written with a decimal point: only the
        // version and the constants of the standards' formulas quoted in the
        // note on the comparison are.
        const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
        int commas = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // Commas are counted on every line, including the exempt ones, before the
            // decimal-point check.
            commas += line.count(QRegularExpression(QStringLiteral("\\d,\\d")));
            // The version, the "keeps 1.33" note and the lines starting "0.13" are the exempt
            // texts.
            if (line.contains(QStringLiteral("Kelvo Calculator 1.00.00")) || line.contains(QStringLiteral("keeps 1.33")) ||
                line.startsWith(QStringLiteral("0.13")))
                continue;
            QVERIFY2(!point.match(line).hasMatch(), qPrintable(line));
        }
        // More than 100 comma decimals shows the numbers were really written in German style, not
        // merely without points.
        QVERIFY2(commas > 100, qPrintable(QString::number(commas)));
    }

    void ReportNamesTheSavedFileAndItsState()
    {
        // The data file is written first with 'A' from the File menu, so the report has a saved
        // file to name.
        TypeSpurExample();
        const QString data = Directory.filePath(QStringLiteral("pair.dat"));
        AnswerFileDialog(data);
        ChooseFromFileMenu(QLatin1Char('A'));
        ComeBack();
        QVERIFY(QFileInfo::exists(data));
        Click("ButtonStartCalculations");
        const QString path = Directory.filePath(QStringLiteral("saved.pdf"));
        auto seen = AnswerFileDialog(path);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        QCOMPARE(seen->Name, QStringLiteral("ExportPdfDialogMain"));
        // The proposed report name takes the data file's base name: pair.dat gives pair.pdf.
        QCOMPARE(seen->ProposedFile, QStringLiteral("pair.pdf"));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(data).absolutePath());
        // The Data file line gives the full path in native separators, with no state appended
        // after a fresh save.
        QCOMPARE(LineOf(PdfText(path), QStringLiteral("Data file")),
                 QStringLiteral("Data file ") + QDir::toNativeSeparators(data));

        // Changed after the save: the report says so.
        Click("ButtonStartCalculations");
        Type("EditFacewidthPinion", QStringLiteral("21"));
        Click("ButtonStartCalculations");
        const QString changed = Directory.filePath(QStringLiteral("changed.pdf"));
        AnswerFileDialog(changed);
        ChooseFromFileMenu(QLatin1Char('E'));
        ComeBack();
        const QString text = PdfText(changed);
        QVERIFY2(LineOf(text, QStringLiteral("Data file")).contains(QStringLiteral("(changed since it was last saved)")),
                 qPrintable(LineOf(text, QStringLiteral("Data file"))));
        // The pinion shows the new 21.0 and the wheel keeps the spur example's 20.0, both to one
        // decimal.
        QCOMPARE(LineOf(text, QStringLiteral("Facewidth b")), QStringLiteral("Facewidth b 21.0 20.0 mm"));
    }

    void ExportThatCannotBeWrittenSaysWhyAndLeavesNoFile()
    {
        TypeHelicalExample();
        Click("ButtonStartCalculations");
        const QString path = Directory.filePath(QStringLiteral("too-big.pdf"));
        AnswerFileDialog(path);
        // The error box that the failed write shows is answered Ok in advance.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        {
            // The limit lives only in this block, so it applies to the export and is lifted before
            // the window is reactivated.
            const TFileSizeLimit limit(2000);
            ChooseFromFileMenu(QLatin1Char('E'));
        }
        ComeBack();
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const QString message = TMessageBox::LastShown()->Text;
        // The message must name the report's path and say it could not be saved.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)) && message.contains(QStringLiteral("could not be saved")),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(path));
        // No file starting with the report's name, hidden ones included, may be left behind.
        QCOMPARE(QDir(Directory.path()).entryList({QStringLiteral("too-big*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Without a printer, File > Print... (Ctrl+P) offers the PDF file
    // instead, written as Export PDF... writes it: whole, or not at all with
    // the reason, never into a named pipe (which would block the window) and
    // never over an old file before the new one is complete.
    void PrintWithoutAPrinterWritesThePdfFileAsExportDoes_data()
    {
        // A new path; a path holding an old report, written under a size limit; a path that is a
        // named pipe.
        QTest::addColumn<QString>("target");
        QTest::newRow("new file") << QStringLiteral("new file");
        QTest::newRow("old report on a nearly full disk") << QStringLiteral("nearly full disk");
        QTest::newRow("named pipe") << QStringLiteral("named pipe");
    }
    void PrintWithoutAPrinterWritesThePdfFileAsExportDoes()
    {
        // Only meaningful where no printer is configured; with one, Print opens the print dialog
        // instead.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is set up here: Print goes to the print dialog");
        QFETCH(QString, target);
        TypeInternalExample();
        Click("ButtonStartCalculations");
        const QString path = Directory.filePath(QStringLiteral("printed-%1.pdf").arg(QTest::currentDataTag()));
        // Written to the path in the full-disk case, then compared byte for byte after the failed
        // write.
        const QByteArray old = "%PDF-1.4 an old report that must survive\n";
        if (target == QStringLiteral("nearly full disk")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        } else if (target == QStringLiteral("named pipe")) {
            // Creates a FIFO at the path, readable and writable by the owner only.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }

        // The user declines first: nothing is asked for and nothing written.
        TMessageBox::SetNextAnswer(QMessageBox::No);
        QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(TMessageBox::LastShown()->Text,
                 QStringLiteral("No printer is set up. Save the report as a PDF file instead?"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        // The second argument is true for the targets where something already exists at the path.
        auto seen = AnswerFileDialog(path, target != QStringLiteral("new file"));
        if (target == QStringLiteral("nearly full disk")) {
            TMessageBox::SetNextAnswer(QMessageBox::Ok);
            // Limits file size to 20000 during the Ctrl+P only; the test expects the write to fail
            // with "File too large".
            const TFileSizeLimit limit(20000);
            QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier);
        } else {
            // Writing to the pipe fails with a message that is answered Ok.
            if (target == QStringLiteral("named pipe"))
                TMessageBox::SetNextAnswer(QMessageBox::Ok);
            QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier);
        }
        ComeBack();
        QCOMPARE(seen->Name, QStringLiteral("ExportPdfDialogMain"));
        if (target == QStringLiteral("new file")) {
            // Two boxes: the declined question and the accepted one. The written report must match
            // the one Export writes.
            QCOMPARE(TMessageBox::ShownCount(), 2);
            CheckReportShowsTheWindow(PdfText(path), QStringLiteral("NoName.dat (not saved)"));
            CheckPages(path);
            return;
        }
        // Two questions and the error message.
        QCOMPARE(TMessageBox::ShownCount(), 3);
        const QString message = TMessageBox::LastShown()->Text;
        QVERIFY2(message.startsWith(QStringLiteral("The report %1 could not be saved: ").arg(QDir::toNativeSeparators(path))),
                 qPrintable(message));
        if (target == QStringLiteral("named pipe")) {
            QVERIFY2(message.contains(QStringLiteral("not a regular file")), qPrintable(message));
            // The pipe is still there and still not a regular file.
            QVERIFY(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
        } else {
            QVERIFY2(message.contains(QStringLiteral("File too large")), qPrintable(message));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The old report is unchanged after the failed write.
            QCOMPARE(file.readAll(), old);
        }
        // Nothing half-written beside it.
        const QString name = QFileInfo(path).fileName();
        // The pattern matches any file containing the name. QDir::System also lists special files
        // such as the pipe, so only the target itself may be found and no partial sibling.
        QCOMPARE(QDir(Directory.path()).entryList({QLatin1Char('*') + name + QLatin1Char('*')},
                                                   QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{name});
    }
};

// The test's entry point hands the test class to RunFormTest.
int main(int argc, char *argv[]) { return RunFormTest<TFormReportTest>(argc, argv); }

#include "formmain_report_tests.moc"
