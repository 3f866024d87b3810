// The Root Strength window driven as a user drives it: the load case read
// with its data file and saved with it, its fields, the KA chooser, and the
// rating of each run, checked against Rate of the same inputs.

#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "formats/loadcase.h"
#include "main/fieldstates.h"
#include "main/formrootstrength.h"
#include "tests/exampledatafile.h"
#include "tests/filebytes.h"
#include "tests/formtester.h"
#include "tests/workedexamples.h"

#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// A load case of the example pair with every kind of value: power, the grade
// (Kv computed), KHβ (KFβ computed), a rim thickness on one gear.
const char LoadText[] = "# a comment\n"
                        "power = 10\n"
                        "speed = 1450\n"
                        "life = 20000\n"
                        "application-factor = 1.25\n"
                        "accuracy-grade = 7\n"
                        "face-load-factor-contact = 1.3\n"
                        "minimum-safety-factor = 1.5\n"
                        "pinion.material = Eh\n"
                        "pinion.sigma-f-lim = 430\n"
                        "pinion.root-roughness = 8\n"
                        "wheel.material = V\n"
                        "wheel.sigma-f-lim = 290\n"
                        "wheel.root-roughness = 12\n"
                        "wheel.rim-thickness = 4\n";

// Parses the text with ParseLoadCase and returns its load case; any status other than Ok stops the
// whole test run through qFatal with the parser's reason, so no test goes on comparing against a
// load case it did not mean to build.
TLoadCase Parsed(const char *text)
{
    const TLoadCaseRead read = ParseLoadCase(text);
    if (read.Status != TLoadCaseRead::Ok)
        qFatal("test load case refused: %s", read.Reason.c_str());
    return read.LoadCase;
}

// Expected field and cell texts are built with TFormMain::FormatValue, so the tests compare
// strings in the form that function gives rather than raw numbers.
QString Shown(double value) { return TFormMain::FormatValue(value); }

} // namespace

// A fixture on TFormTester, whose Form, Action, Button, Edit, Type and State are used here without
// being declared in this class. Each test gets a fresh main form in init, released in cleanup. The
// files it writes live in one temporary directory that stays for the whole run.
class TFormRootStrengthTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;

    // Every file goes into the temporary directory, so pair.dat and pair.load always sit side by
    // side, which is how the load case is found beside its data file.
    QString Path(const QString &name) const { return Directory.filePath(name); }

    // Looked up by object name on each call rather than kept; the result is null until the menu
    // action has made the window, which OpenWindow checks.
    TFormRootStrength *Window() { return Form->findChild<TFormRootStrength *>(QStringLiteral("FormRootStrength")); }

    // Opens the window through its menu action, waits until it is exposed, then makes it active
    // and waits for that, so the typing and focus checks that follow act on it.
    void OpenWindow()
    {
        Action("RootStrengthMain")->trigger();
        QVERIFY(Window() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        Window()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Window());
    }
    // Used before triggering a main-window action or clicking its Start button, so they act on the
    // main form and not on the tool window.
    void BackToMain()
    {
        Form->activateWindow();
        // A window of its own counts as active while its tool window is.
        QTRY_COMPARE(QApplication::activeWindow(), Form.get());
    }
    // Clicks Start on the main form and requires a result afterwards; the tests then call Rate on
    // GetLastResult to get the expected rating.
    void Start()
    {
        BackToMain();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Form->GetLastResult().has_value());
    }

    // A cell of the rating table by the symbol of its row; column 0 is the
    // pinion (or the pair), 1 the wheel.
    QTableWidgetItem *Cell(const QString &symbol, int gear, bool verdict = false)
    {
        // Column 0 holds the row's symbol. The search stops before the last row, so a symbol never
        // matches the verdict row; verdict = true picks that last row directly. A symbol with no
        // row ends the run through qFatal.
        QTableWidget *table = Window()->TableRating;
        // The verdict is the last row.
        const int last = table->rowCount() - 1;
        int found = verdict ? last : -1;
        // The found < 0 condition keeps the first row that matches.
        for (int r = 0; r < last && found < 0; ++r)
            if (table->item(r, 0)->text() == symbol)
                found = r;
        if (found < 0)
            qFatal("no row %s", qPrintable(symbol));
        // The values sit in columns 3 and 4, so gear 1 of the verdict row is item(rowCount - 1,
        // 4), the wheel's verdict.
        return table->item(found, 3 + gear);
    }

    // The example data file with the given load case beside it, opened.
    QString OpenExample(const QByteArray &load)
    {
        // Writes the example data file and removes any earlier pair.load, so each call starts with
        // exactly the load file asked for, or none.
        const QString path = Path(QStringLiteral("pair.dat"));
        Write(path, ExampleDataFile);
        QFile::remove(Path(QStringLiteral("pair.load")));
        // isNull and not isEmpty: QByteArray() writes no load file at all, while LoadText, which
        // converts to a non-null array, is written as given.
        if (!load.isNull())
            Write(Path(QStringLiteral("pair.load")), load);
        Open(path);
        return path;
    }
    // Through File > Open, so that the window takes the name for Save.
    void Open(const QString &path)
    {
        BackToMain();
        const auto seen = AnswerFileDialog(path);
        Action("OpenMain")->trigger();
        QVERIFY(seen->Opened);
        QCOMPARE(Form->GetFileName(), path);
    }

private slots:
    // Checked once: if the temporary directory could not be made, no test can write its files.
    void initTestCase() { QVERIFY(Directory.isValid()); }
    // The C locale makes Shown and typed numbers use a point unless a test sets another locale.
    // The standard palette undoes the dark one set by the verdict test. Clearing the history makes
    // ShownCount and LastShown count only this test's message boxes.
    void init()
    {
        QLocale::setDefault(QLocale::c());
        QApplication::setPalette(QApplication::style()->standardPalette());
        TMessageBox::ClearHistory();
        // A folder an earlier test made in the load file's place and did not get to remove.
        QDir(Path(QStringLiteral("pair.load"))).removeRecursively();
        // Every test starts from a newly shown main form with no data file and no load case.
        ShowNewForm();
    }
    // Releasing the form after each test keeps its windows and dialogs from carrying over into the
    // next one.
    void cleanup() { Form.reset(); }

    // The fields show the file's load case; after a run every value of the
    // table, the computed alternatives and the permissible load are Rate's.
    void OpenedLoadCaseIsShownAndRatedAsRateRatesIt()
    {
        // Writes both files and opens pair.dat, so the load case comes only from reading it beside
        // the data file.
        OpenExample(LoadText);
        const TLoadCase expectedLoad = Parsed(LoadText);
        // The form's load case must equal an independent parse of the same text, and opening alone
        // must not mark the form modified.
        QVERIFY(Form->GetLoadCase() == expectedLoad);
        QVERIFY(!Form->IsModified());
        OpenWindow();
        QCOMPARE(Edit("EditPower")->text(), Shown(10));
        QCOMPARE(Edit("EditSpeed")->text(), Shown(1450));
        QCOMPARE(Edit("EditAccuracyGrade")->text(), Shown(7));
        QCOMPARE(Edit("EditFaceLoadFactorContact")->text(), Shown(1.3));
        QCOMPARE(Edit("EditMinimumSafetyFactor")->text(), Shown(1.5));
        QCOMPARE(Edit("EditTransverseLoadFactor")->text(), Shown(1)); // not in the file: its default
        QCOMPARE(Edit("EditRimThicknessWheel")->text(), Shown(4));
        // Only the wheel has a rim thickness in LoadText, so the pinion's field stays empty.
        QCOMPARE(Edit("EditRimThicknessPinion")->text(), QString());
        QCOMPARE(Find<QComboBox>("ComboBoxMaterialPinion")->currentText(), QStringLiteral("Eh"));
        QCOMPARE(Find<QComboBox>("ComboBoxMaterialWheel")->currentText(), QStringLiteral("V"));
        QVERIFY(Find<QRadioButton>("RadioButtonPower")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButtonAccuracyGrade")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButtonFaceLoadFactorContact")->isChecked());
        // The captions of entered values and chosen alternatives are Black; the alternatives not
        // chosen and the empty optional pinion rim are Teal.
        for (const char *name : {"RadioButtonPower", "LabelSpeed", "RadioButtonAccuracyGrade", "LabelMaterialWheel",
                                 "LabelBendingStrengthPinion"})
            QVERIFY2(State(name) == TFormMain::Black, name);
        for (const char *name : {"RadioButtonTorque", "RadioButtonDynamicFactor", "RadioButtonFaceLoadFactor",
                                 "LabelRimThicknessPinion"})
            QVERIFY2(State(name) == TFormMain::Teal, name);
        // Power is the chosen alternative, so the torque field takes no input.
        QVERIFY(!Edit("EditTorque")->isEnabled());
        // No run yet: the rating says what it needs, and shows no number.
        QVERIFY(Window()->LabelRatingFailure->isVisible());
        QVERIFY(Window()->LabelRatingFailure->text().contains(QStringLiteral("run is needed")));
        // With no run, the SF cell holds no text at all rather than a zero.
        QCOMPARE(Cell(QStringLiteral("SF"), 0)->text(), QString());

        Start();
        // The expected rating comes from Rate on the same result and the parsed load case, so each
        // cell is checked against an independent call and not against fixed numbers.
        const TRating expected = Rate(*Form->GetLastResult(), expectedLoad);
        // Both checks guard the comparison: with no failure on the pair or on either gear, every
        // cell below must hold a number.
        QVERIFY(expected.Failure.empty());
        QVERIFY(expected.Pinion.Failure.empty() && expected.Wheel.Failure.empty());
        QVERIFY(!Window()->LabelRatingFailure->isVisible());
        // Quantities of the pair, each read from column 0 only.
        const struct
        {
            const char *Symbol;
            double Value;
        } pair[] = {{"Ft", expected.TangentialForce}, {"v", expected.PitchLineVelocity},
                    {"u", expected.GearRatio},        {"KA", expected.ApplicationFactor},
                    {"Kγ", expected.MeshLoadFactor},  {"Kv", expected.DynamicFactor},
                    {"KFβ", expected.FaceLoadFactor}, {"KFα", expected.TransverseLoadFactor}};
        for (const auto &row : pair)
            QCOMPARE(Cell(QString::fromUtf8(row.Symbol), 0)->text(), Shown(row.Value));
        // Pointers to members let each row read the same field from both the pinion's and the
        // wheel's rating, for columns 0 and 1.
        const struct
        {
            const char *Symbol;
            double TGearRating::*Value;
        } gear[] = {{"YF", &TGearRating::ToothFormFactor},
                    {"YS", &TGearRating::StressCorrectionFactor},
                    {"Yβ", &TGearRating::HelixAngleFactor},
                    {"YB", &TGearRating::RimThicknessFactor},
                    {"YDT", &TGearRating::DeepToothFactor},
                    {"σF0", &TGearRating::NominalStress},
                    {"σF", &TGearRating::Stress},
                    {"NL", &TGearRating::LoadCycles},
                    {"YNT", &TGearRating::LifeFactor},
                    {"YδrelT", &TGearRating::NotchSensitivityFactor},
                    {"YRrelT", &TGearRating::SurfaceFactor},
                    {"YX", &TGearRating::SizeFactor},
                    {"σFP", &TGearRating::PermissibleStress},
                    {"σFG", &TGearRating::LimitStress},
                    {"SF", &TGearRating::SafetyFactor}};
        for (const auto &row : gear) {
            QCOMPARE(Cell(QString::fromUtf8(row.Symbol), 0)->text(), Shown(expected.Pinion.*row.Value));
            QCOMPARE(Cell(QString::fromUtf8(row.Symbol), 1)->text(), Shown(expected.Wheel.*row.Value));
        }
        // The rim of the wheel counts, the pinion's solid disc does not.
        QVERIFY(expected.Wheel.RimThicknessFactor != expected.Pinion.RimThicknessFactor);
        // The alternatives not entered show what the rating computed.
        QCOMPARE(Edit("EditTorque")->text(), Shown(expected.Torque));
        QCOMPARE(Edit("EditDynamicFactor")->text(), Shown(expected.DynamicFactor));
        QCOMPARE(Edit("EditFaceLoadFactor")->text(), Shown(expected.FaceLoadFactor));
        QCOMPARE(State("RadioButtonTorque"), TFormMain::Teal);
        QVERIFY(Window()->LabelPermissibleTorque->text().endsWith(Shown(expected.PermissibleTorque) +
                                                                   QString::fromUtf8(" N·m")));
        QVERIFY(Window()->LabelPermissiblePower->text().endsWith(Shown(expected.PermissiblePower) +
                                                                  QStringLiteral(" kW")));
        // Builds the expected end of the life label from each of the three kinds Rate can give:
        // hours, unlimited, or not even statically.
        const QString life = expected.PermissibleLife.Kind == TRatingLife::Finite
                                 ? Shown(expected.PermissibleLife.Hours) + QStringLiteral(" h")
                             : expected.PermissibleLife.Kind == TRatingLife::Unlimited
                                 ? QStringLiteral("unlimited")
                                 : QStringLiteral("not even statically");
        QVERIFY2(Window()->LabelPermissibleLife->text().endsWith(life), qPrintable(life));

        // Re-Edit takes the rating away, and the computed values with it.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        // After Re-Edit the SF cell and the computed torque are both empty again.
        QCOMPARE(Cell(QStringLiteral("SF"), 0)->text(), QString());
        QCOMPARE(Edit("EditTorque")->text(), QString());

        // A data file without a load case takes the load case away; so does New.
        OpenExample(QByteArray());
        // The empty byte array writes no pair.load, so the form is left with no load case.
        QVERIFY(!Form->GetLoadCase());
        QCOMPARE(Edit("EditPower")->text(), QString());
        // Power is required and now empty, so its caption turns Red.
        QCOMPARE(State("RadioButtonPower"), TFormMain::Red);
        OpenExample(LoadText);
        QVERIFY(Form->GetLoadCase().has_value());
        Action("NewMain")->trigger();
        QVERIFY(!Form->GetLoadCase());
        QCOMPARE(Edit("EditSpeed")->text(), QString());
        // None of the opens, runs or New above raised a message box.
        QCOMPARE(TMessageBox::ShownCount(), 0);
    }

    // What is entered in the window is what the saved NAME.load holds, in
    // the user's notation; the data file stays byte for byte.
    void EditedLoadCaseIsSavedBesideTheDataFile_data()
    {
        // Two locales: the C locale with a decimal point and German with a decimal comma, so the
        // saved file is checked to be the same whichever notation is typed.
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("point") << QLocale::c();
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany);
    }
    void EditedLoadCaseIsSavedBesideTheDataFile()
    {
        QFETCH(QLocale, locale);
        // Set before the file is opened, so the fields are filled and read in this locale.
        QLocale::setDefault(locale);
        const QString path = OpenExample(LoadText);
        OpenWindow();
        // The separator is "." for the C locale and "," for German, so "62" + comma + "5" types
        // 62.5 in the user's notation.
        const QString comma = locale.decimalPoint();
        Type("EditSpeed", QStringLiteral("1800"));
        Click("RadioButtonTorque");
        // Choosing the torque alternative moves the keyboard focus to its field.
        QCOMPARE(QApplication::focusWidget(), Edit("EditTorque"));
        Type("EditTorque", QStringLiteral("62") + comma + QStringLiteral("5"));
        Click("RadioButtonDynamicFactor");
        Type("EditDynamicFactor", QStringLiteral("1") + comma + QStringLiteral("15"));
        Type("EditTransverseLoadFactor", QStringLiteral("1") + comma + QStringLiteral("2"));
        // Empty text unsets the wheel's rim thickness, which the expected value records as
        // UnsetValue.
        Type("EditRimThicknessWheel", QString()); // back to a solid disc
        Type("EditRootRoughnessPinion", QStringLiteral("6") + comma + QStringLiteral("3"));
        auto *material = Find<QComboBox>("ComboBoxMaterialWheel");
        material->setFocus();
        // One step down in the wheel's material list goes from V to GGG, as the expected value
        // records.
        QTest::keyClick(material, Qt::Key_Down); // V to GGG
        auto *edition = Find<QComboBox>("ComboBoxEdition");
        edition->setFocus();
        // One step down in the edition list gives TRatingEdition::Iso2006 in the expected value.
        QTest::keyClick(edition, Qt::Key_Down);
        QVERIFY(Form->IsModified());

        // Starts from LoadText and applies each edit. Choosing torque unsets Power and choosing
        // the dynamic factor unsets AccuracyGrade, since each pair holds only one entered value.
        TLoadCase expected = Parsed(LoadText);
        expected.Speed = 1800;
        expected.Power = UnsetValue;
        expected.Torque = 62.5;
        expected.AccuracyGrade = UnsetValue;
        expected.DynamicFactor = 1.15;
        expected.TransverseLoadFactor = 1.2;
        expected.Wheel.RimThickness = UnsetValue;
        expected.Pinion.RootRoughness = 6.3;
        expected.Wheel.Material = TMaterialClass::GGG;
        expected.Edition = TRatingEdition::Iso2006;
        QVERIFY(Form->GetLoadCase() == expected);

        BackToMain();
        Action("SaveMain")->trigger();
        // A save that succeeds clears the modified state and shows no message box.
        QVERIFY(!Form->IsModified());
        QCOMPARE(TMessageBox::ShownCount(), 0);
        // The data file must stay byte for byte the example, so the load case is written only to
        // pair.load.
        QCOMPARE(Contents(path), QByteArray(ExampleDataFile));
        // The saved load file is read back with ReadLoadCaseFile, apart from the form, and must
        // parse cleanly into the expected value.
        const TLoadCaseRead read = ReadLoadCaseFile(Path(QStringLiteral("pair.load")).toStdString());
        QCOMPARE(read.Status, TLoadCaseRead::Ok);
        QVERIFY(read.LoadCase == expected);
        // And opened again, the window shows it as entered.
        Open(path);
        QVERIFY(Form->GetLoadCase() == expected);
        QVERIFY(Find<QRadioButton>("RadioButtonTorque")->isChecked());
        // Reopened, the torque is shown in the locale's notation, for example 62,5 under German.
        QCOMPARE(Edit("EditTorque")->text(), QStringLiteral("62") + comma + QStringLiteral("5"));
    }

    // A load file that cannot be written fails the save, as a data file that
    // cannot; with no load case an existing NAME.load stays as it is.
    void LoadFileWritesThatFailAndLoadFilesLeftAlone()
    {
        // Typing a speed marks the form modified, so there is something to save.
        const QString path = OpenExample(LoadText);
        OpenWindow();
        Type("EditSpeed", QStringLiteral("1000"));
        // A folder where the load file goes: a real write that fails.
        QVERIFY(QFile::remove(Path(QStringLiteral("pair.load"))));
        QVERIFY(QDir().mkdir(Path(QStringLiteral("pair.load"))));
        // Ok is queued as the answer to the error box the save is expected to show.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        BackToMain();
        Action("SaveMain")->trigger();
        // Exactly one box: the failed load file, with its name in the text.
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY2(TMessageBox::LastShown()->Text.contains(QStringLiteral("pair.load could not be saved")),
                 qPrintable(TMessageBox::LastShown()->Text));
        // The failed save leaves the form modified.
        QVERIFY(Form->IsModified());
        // The folder is removed so that a plain file can be written under that name below.
        QVERIFY(QDir().rmdir(Path(QStringLiteral("pair.load"))));

        // No load case: New, the example typed in again, saved under the same name.
        const QByteArray foreign = "# someone else's\nspeed = 3\n";
        // A load file the form did not write, which must survive the save below untouched.
        Write(Path(QStringLiteral("pair.load")), foreign);
        // No is queued in case New asks about the unsaved change.
        TMessageBox::SetNextAnswer(QMessageBox::No);
        Action("NewMain")->trigger();
        QVERIFY(!Form->GetLoadCase());
        // other.dat has nothing beside it, so reading it also gives no load case.
        Form->ReadDataFile(Path(QStringLiteral("other.dat"))); // a new file: nothing beside it
        QVERIFY(!Form->GetLoadCase());
        QVERIFY(Form->WriteDataFile(path));
        // With no load case, writing pair.dat leaves the existing pair.load byte for byte as it
        // was.
        QCOMPARE(Contents(Path(QStringLiteral("pair.load"))), foreign);
    }

    // A NAME.load with a fault: a message naming the file, the line and the
    // reason; the data file opens all the same, without a load case.
    void RefusedLoadFileIsReportedAndTheDataFileOpens_data()
    {
        // Each row gives the load file's bytes, whether a folder takes its place instead, and a
        // part of the message that must appear.
        QTest::addColumn<QByteArray>("load");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a number") << QByteArray("power = 10\n\nspeed = fast\n") << false
                                      << QStringLiteral("pair.load, line 3 cannot be read: speed = fast: not a number");
        QTest::newRow("both alternatives")
            << QByteArray("power = 10\ntorque = 5\n") << false
            << QStringLiteral("line 2 cannot be read: power and torque are both given");
        // The message part ends at ": " because the reason the system gives for a folder follows
        // and is not compared.
        QTest::newRow("a folder") << QByteArray() << true << QStringLiteral("pair.load cannot be read: ");
    }
    void RefusedLoadFileIsReportedAndTheDataFileOpens()
    {
        QFETCH(QByteArray, load);
        QFETCH(bool, folder);
        QFETCH(QString, said);
        // Opening a valid load case first shows that the refused file takes the old load case
        // away, not merely that none was there.
        OpenExample(LoadText);
        QVERIFY(Form->GetLoadCase().has_value());
        const QString path = Path(QStringLiteral("pair.dat"));
        QFile::remove(Path(QStringLiteral("pair.load")));
        if (folder)
            QVERIFY(QDir().mkdir(Path(QStringLiteral("pair.load"))));
        else
            Write(Path(QStringLiteral("pair.load")), load);
        // Ok is queued for the single critical box the refused load file raises.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        Open(path);
        // The folder is removed after the open, so later tests and files are not affected.
        if (folder)
            QDir().rmdir(Path(QStringLiteral("pair.load")));
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const QString text = TMessageBox::LastShown()->Text;
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("Nothing of it was loaded.")), qPrintable(text));
        QCOMPARE(TMessageBox::LastShown()->Icon, QMessageBox::Critical);
        QVERIFY(!Form->GetLoadCase());
        // The normal module of 2 from the example shows the data file itself was read despite the
        // refused load file.
        QCOMPARE(Edit("EditNormalModule")->text(), Shown(2));
        QCOMPARE(Form->GetFileName(), path);
        // The file name is taken and the form is not modified, as after any open.
        QVERIFY(!Form->IsModified());
    }

    // The verdict in words and colours, readable on a light and a dark palette.
    void VerdictOfAGearThatHoldsAndOneThatDoesNot_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void VerdictOfAGearThatHoldsAndOneThatDoesNot()
    {
        QFETCH(bool, dark);
        // Set before anything is shown, so the table and its colours are made on the dark palette.
        if (dark)
            QApplication::setPalette(DarkPalette());
        OpenExample(LoadText);
        OpenWindow();
        // A bending strength of 60 for the wheel makes it fail while the pinion holds, which the
        // two checks below confirm from Rate before the colours are tested.
        Type("EditBendingStrengthWheel", QStringLiteral("60"));
        Start();
        const TRating expected = Rate(*Form->GetLastResult(), *Form->GetLoadCase());
        QVERIFY(expected.Pinion.Holds);
        QVERIFY(!expected.Wheel.Holds && expected.Wheel.Failure.empty());
        // The verdict row: column 0 for the pinion that holds, column 1 for the wheel that does
        // not.
        QTableWidgetItem *holds = Cell(QStringLiteral("SF"), 0, true);
        QTableWidgetItem *fails = Cell(QStringLiteral("SF"), 1, true);
        QVERIFY2(holds->text().endsWith(QStringLiteral(": holds")), qPrintable(holds->text()));
        QVERIFY(holds->text().startsWith(Shown(expected.Pinion.SafetyFactor)));
        QVERIFY2(fails->text().endsWith(QStringLiteral(": does not hold")), qPrintable(fails->text()));
        QVERIFY(fails->text().startsWith(Shown(expected.Wheel.SafetyFactor)));
        // Contrast is measured against the table's base colour, the background the cells are drawn
        // on.
        const QColor base = Window()->TableRating->palette().color(QPalette::Base);
        const QColor red = fails->foreground().color();
        const QColor ok = holds->foreground().color();
        // The red text must reach at least 3:1 and the other text 4.5:1 against that base, on
        // either palette.
        QVERIFY2(ContrastRatio(red, base) >= 3, qPrintable(red.name()));
        QVERIFY2(ContrastRatio(ok, base) >= 4.5, qPrintable(ok.name()));
        // Red is red on either palette; the one that holds is not.
        QVERIFY2(red.hslSaturation() > 100 && (red.hslHue() < 15 || red.hslHue() > 345), qPrintable(red.name()));
        QVERIFY2(ok.hslSaturation() < 60, qPrintable(ok.name()));
        // Only the failing verdict is bold, so it is told apart by more than colour.
        QVERIFY(fails->font().bold() && !holds->font().bold());
    }

    // Each cell of the chooser puts its KA into the field, as if typed.
    void ApplicationFactorChooserPutsItsValueIntoKA_data()
    {
        // The button named ButtonApplicationFactor followed by the driving and driven indexes is
        // clicked; for example 1 and 3 give ButtonApplicationFactor13, which must put 1.85 into
        // KA.
        QTest::addColumn<int>("driving");
        QTest::addColumn<int>("driven");
        QTest::addColumn<double>("factor");
        QTest::newRow("uniform, uniform") << 0 << 0 << 1.00;
        QTest::newRow("light shocks, very heavy shocks") << 1 << 3 << 1.85;
        QTest::newRow("moderate shocks, moderate shocks") << 2 << 1 << 1.50;
        QTest::newRow("heavy shocks, heavy shocks") << 3 << 2 << 2.00;
        QTest::newRow("heavy shocks, very heavy shocks") << 3 << 3 << 2.25;
    }
    void ApplicationFactorChooserPutsItsValueIntoKA()
    {
        QFETCH(int, driving);
        QFETCH(int, driven);
        QFETCH(double, factor);
        OpenWindow();
        // With no data file opened there is no KA, so its caption starts Red.
        QCOMPARE(State("LabelApplicationFactor"), TFormMain::Red);
        QTest::mouseClick(Window()->ButtonApplicationFactor, Qt::LeftButton);
        auto *dialog = Window()->findChild<QDialog *>(QStringLiteral("DialogApplicationFactor"));
        QVERIFY(dialog != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The dialog must be active before its button is clicked, so the click reaches it.
        QTRY_VERIFY(dialog->isActiveWindow());
        auto *button = dialog->findChild<QPushButton *>(QStringLiteral("ButtonApplicationFactor%1%2").arg(driving).arg(driven));
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The choice closes the chooser; the test waits until it is no longer visible.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(Edit("EditApplicationFactor")->text(), Shown(factor));
        QCOMPARE(State("LabelApplicationFactor"), TFormMain::Black);
        QVERIFY(Form->GetLoadCase().has_value());
        // The chosen value goes into the load case itself, not only into the field's text, and
        // marks the form modified as typing would.
        QCOMPARE(Form->GetLoadCase()->ApplicationFactor, factor);
        QVERIFY(Form->IsModified());
    }

    // An internal wheel is not rated: its column says why, the pinion's has numbers.
    void InternalWheelShowsItsReason()
    {
        // The data file is built from the internal-wheel worked example, and LoadText goes beside
        // it under the same base name.
        Write(Path(QStringLiteral("internal.dat")),
              QByteArray::fromStdString(FormatDataFile(DataFileItemsOf(WorkedExamples::InternalWheel()))));
        Write(Path(QStringLiteral("internal.load")), LoadText);
        // Read directly rather than through File > Open, since the file name for Save is not
        // needed here.
        Form->ReadDataFile(Path(QStringLiteral("internal.dat")));
        QVERIFY(Form->GetLoadCase().has_value());
        // The cutter's teeth and rack shift are entered before the run.
        TypeAll({{"EditNumberOfTeethCutter", "25"}, {"EditRackShiftCoefficientCutter", "0"}});
        Start();
        const TRating expected = Rate(*Form->GetLastResult(), *Form->GetLoadCase());
        QVERIFY(expected.Pinion.Failure.empty());
        const QString failure = QString::fromStdString(expected.Wheel.Failure);
        QVERIFY(failure.contains(QStringLiteral("internal")));
        // The window is opened only after the run and must show the rating at once.
        OpenWindow();
        const QString shown = Cell(QStringLiteral("SF"), 1, true)->text();
        // Compared from the second character on, so the first letter's case may differ; the cell
        // adds a final period to the reason.
        QCOMPARE(shown.mid(1), failure.mid(1) + QLatin1Char('.'));
        // The wheel's column holds no numbers, while the pinion's column below is still rated.
        for (const char *symbol : {"YF", "σF", "SF"})
            QCOMPARE(Cell(QString::fromUtf8(symbol), 1)->text(), QString());
        QCOMPARE(Cell(QStringLiteral("SF"), 0)->text(), Shown(expected.Pinion.SafetyFactor));
        QVERIFY(Cell(QStringLiteral("SF"), 0, true)->text().contains(QStringLiteral("hold")));
    }

    // The alternatives switch as the main window's do; a refused entry goes
    // red, empty, with the reason in its tooltip; a failed rating is one line.
    void AlternativesAndRefusedEntries()
    {
        OpenWindow();
        // A fresh form has no load case, so the required power caption is Red and torque, not
        // chosen, is Teal.
        QVERIFY(!Form->GetLoadCase());
        QCOMPARE(State("RadioButtonPower"), TFormMain::Red);
        QCOMPARE(State("RadioButtonTorque"), TFormMain::Teal);
        QVERIFY(!Edit("EditTorque")->isEnabled());
        Type("EditPower", QStringLiteral("10"));
        QCOMPARE(State("RadioButtonPower"), TFormMain::Black);
        // The first value typed creates a load case.
        QCOMPARE(Form->GetLoadCase()->Power, 10.0);
        // Switching empties and disables power and enables torque, whose caption now turns Red as
        // required and empty.
        Click("RadioButtonTorque");
        QCOMPARE(State("RadioButtonTorque"), TFormMain::Red);
        QCOMPARE(State("RadioButtonPower"), TFormMain::Teal);
        QVERIFY(Edit("EditTorque")->isEnabled() && !Edit("EditPower")->isEnabled());
        QCOMPARE(Edit("EditPower")->text(), QString());
        // The switch cleared the only value entered, so there is no load case at all.
        QCOMPARE(Form->GetLoadCase(), std::nullopt); // nothing entered is no load case
        Type("EditTorque", QStringLiteral("50"));
        QCOMPARE(State("RadioButtonTorque"), TFormMain::Black);
        QCOMPARE(Form->GetLoadCase()->Torque, 50.0);
        QCOMPARE(Form->GetLoadCase()->Power, UnsetValue);
        // A click on the selected one changes nothing.
        Click("RadioButtonTorque");
        QCOMPARE(Form->GetLoadCase()->Torque, 50.0);

        // Each entry names a field, its caption, a refused text and part of the reason its tooltip
        // must give.
        const struct
        {
            const char *Edit, *Caption, *Typed, *Reason;
        } refused[] = {{"EditSpeed", "LabelSpeed", "fast", "Not a number."},
                       {"EditApplicationFactor", "LabelApplicationFactor", "0.9", "at least 1"},
                       {"EditAccuracyGrade", "RadioButtonAccuracyGrade", "7.5", "not a whole number"},
                       {"EditAccuracyGrade", "RadioButtonAccuracyGrade", "12", "at most 11"},
                       {"EditRootRoughnessWheel", "LabelRootRoughnessWheel", "41", "at most 40"}};
        // The grade alternative is chosen so that EditAccuracyGrade takes input for its two
        // entries.
        Click("RadioButtonAccuracyGrade");
        for (const auto &entry : refused) {
            // 7 is valid for every field listed, so the caption is Black first and the refused
            // text is seen to turn it Red from a valid state.
            Type(entry.Edit, QStringLiteral("7"));
            QCOMPARE(State(entry.Caption), TFormMain::Black);
            Type(entry.Edit, QString::fromLatin1(entry.Typed));
            QVERIFY2(State(entry.Caption) == TFormMain::Red, entry.Typed);
            // A refused entry empties its field, and the reason appears in both the field's and
            // the caption's tooltip.
            QCOMPARE(Edit(entry.Edit)->text(), QString());
            const QString reason = QString::fromLatin1(entry.Reason);
            QVERIFY2(Edit(entry.Edit)->toolTip().contains(reason, Qt::CaseInsensitive),
                     qPrintable(Edit(entry.Edit)->toolTip()));
            QVERIFY(Find(entry.Caption)->toolTip().contains(reason, Qt::CaseInsensitive));
        }
        // The last entries for speed and grade were refused, so both are unset in the load case.
        QCOMPARE(Form->GetLoadCase()->Speed, UnsetValue);
        QCOMPARE(Form->GetLoadCase()->AccuracyGrade, UnsetValue);
        QVERIFY(Form->IsModified());

        // A run with the load case incomplete: the whole rating fails, said once.
        BackToMain();
        // Gear data typed into the main form, so Start has a result while the load case is still
        // incomplete.
        TypeSpurExample();
        Start();
        const TRating expected = Rate(*Form->GetLastResult(), *Form->GetLoadCase());
        // The incomplete load case makes Rate fail as a whole, so the failure label shows its text
        // and no cell holds a number.
        QVERIFY(!expected.Failure.empty());
        QVERIFY(Window()->LabelRatingFailure->isVisible());
        QVERIFY(Window()->LabelRatingFailure->text().contains(QString::fromStdString(expected.Failure)));
        QCOMPARE(Cell(QStringLiteral("Ft"), 0)->text(), QString());
        // Entered while the run stands, the rating follows at once.
        Window()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Window());
        // Typed while the result stands: the rating follows without another Start.
        TypeAll({{"EditSpeed", "1450"}, {"EditLife", "1000"}, {"EditApplicationFactor", "1"},
                 {"EditAccuracyGrade", "6"}, {"EditBendingStrengthPinion", "400"},
                 {"EditRootRoughnessPinion", "10"}, {"EditBendingStrengthWheel", "400"},
                 {"EditRootRoughnessWheel", "10"}});
        Click("RadioButtonFaceLoadFactor");
        Type("EditFaceLoadFactor", QStringLiteral("1.2"));
        // One step down in each material list, so both gears have a material for the rating.
        for (const char *name : {"ComboBoxMaterialPinion", "ComboBoxMaterialWheel"}) {
            Find<QComboBox>(name)->setFocus();
            QTest::keyClick(Find<QComboBox>(name), Qt::Key_Down);
        }
        const TRating now = Rate(*Form->GetLastResult(), *Form->GetLoadCase());
        QVERIFY2(now.Failure.empty(), now.Failure.c_str());
        QVERIFY(!Window()->LabelRatingFailure->isVisible());
        QCOMPARE(Cell(QStringLiteral("SF"), 1)->text(), Shown(now.Wheel.SafetyFactor));
        // Torque was entered, so the power field shows the power the rating computed.
        QCOMPARE(Edit("EditPower")->text(), Shown(now.Power));
    }

    void MenuCommand()
    {
        // The command is enabled with no data file open.
        QAction *action = Action("RootStrengthMain");
        QVERIFY(action->isEnabled());
        QCOMPARE(action->text(), QStringLiteral("Root &Strength..."));
        // Its access key is its own in the View menu.
        auto *menu = Form->findChild<QMenu *>(QStringLiteral("ViewMain"));
        QVERIFY(menu != nullptr);
        const QList<QAction *> actions = menu->actions();
        const int index = actions.indexOf(action);
        // The command sits directly after ToothRootMain in the View menu.
        QCOMPARE(actions.at(index - 1)->objectName(), QStringLiteral("ToothRootMain"));
        QStringList keys;
        // Collects the letter after the first & of each action's text; texts without an & are
        // skipped, and the letter s must appear only once.
        for (const QAction *a : actions) {
            const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
            if (amp >= 0)
                keys << a->text().mid(amp + 1, 1).toLower();
        }
        QCOMPARE(keys.count(QStringLiteral("s")), 1);
    }
};

// RunFormTest runs the fixture's test slots with the program's arguments.
int main(int argc, char *argv[]) { return RunFormTest<TFormRootStrengthTest>(argc, argv); }

#include "formmain_rootstrength_tests.moc"
