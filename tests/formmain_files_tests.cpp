// The main window's file commands: data files through the real dialogs, the
// save prompt, failing disks and bad files, and the window position file.

#include "formats/datafile.h"
#include "formats/positionfile.h"
#include "report/programstrings.h"
#include "tests/exampledatafile.h"
#include "tests/filebytes.h"
#include "tests/filesizelimit.h"
#include "tests/formtester.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include "main/exportdialog.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QByteArray ExampleFile = ExampleDataFile;

// POSIX calls such as mkfifo, stat and utimensat take bytes, so paths go through the file-name
// encoding Qt itself uses for QFile. A space or non-ASCII character in a name then reaches the
// system the same way in both kinds of call.
QByteArray Local(const QString &path) { return QFile::encodeName(path); }

// Makes a file system object of the given kind at path: what a user may pick
// in the Open dialog or leave as a position file by mistake.
void MakeSpecial(const QString &kind, const QString &path, const QString &scratch)
{
    // mkfifo, QFile::link and a fresh write all need the name to be free, so a leftover from an
    // earlier row or test is removed first.
    QFile::remove(path);
    if (kind == QStringLiteral("named pipe")) {
        QCOMPARE(mkfifo(Local(path).constData(), 0600), 0);
    } else if (kind == QStringLiteral("link to a named pipe")) {
        // The pipe lives under its own name in the scratch folder, so the link at path is the only
        // way the code under test meets it.
        const QString pipe = scratch + QStringLiteral("/pipe target");
        QFile::remove(pipe);
        QCOMPARE(mkfifo(Local(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, path));
    } else if (kind == QStringLiteral("link to /dev/zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QStringLiteral("2 GiB file")) {
        // Sparse: it takes no disk space, only its size is large.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize extends the file to qint64(2) << 30 = 2147483648 bytes. That is the exact count
        // the refusal message must quote.
        QVERIFY(file.resize(qint64(2) << 30));
    } else if (kind == QStringLiteral("just over 1 MiB")) {
        // The text starts as a valid data file and is padded with spaces to 1048577 bytes. Only
        // its size can then be the reason it is refused.
        QByteArray text = ExampleFile;
        text.append(QByteArray(1024 * 1024 + 1 - text.size(), ' '));
        Write(path, text);
    } else {
        // An unknown kind fails the calling test instead of leaving nothing at path, where a test
        // would then exercise something else.
        QFAIL(qPrintable(kind));
    }
}

} // namespace

// Each test gets a new main window from init(). All data files live in one temporary folder that
// exists for the whole run. TMessageBox records every box shown and answers from a queue filled by
// SetNextAnswer, in order.
class TFormFilesTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;
    // Joins a name to the temporary folder; whether the file exists does not matter.
    QString Path(const QString &name) const { return Directory.filePath(name); }


    // Use this for every menu action. A modal dialog or box opened by the action takes focus away,
    // and the next keyboard or typing step needs the window active again.
    void Trigger(QAction *action)
    {
        action->trigger();
        // Modal dialogs and boxes leave an offscreen window inactive.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }

    // The example of the file format, typed in.
    void TypeExample()
    {
        // The values match the example file, so saving them must reproduce ExampleFile byte for
        // byte.
        TypeAll({{"EditNormalModule", "2"},
                 {"EditNormalPressureAngle", "20"},
                 {"EditHelixAngle", "15"},
                 {"EditRootFilletRadiusPinion", "0.76"},
                 {"EditResidualFilletUndercutPinion", "0"},
                 {"EditNumberOfTeethPinion", "20"},
                 {"EditRackShiftCoefficientPinion", "0.2"},
                 {"EditFacewidthPinion", "30"},
                 {"EditTipDiameterPinion", "46.21"},
                 {"EditNumberOfTeethWheel", "60"},
                 {"EditRackShiftCoefficientWheel", "-0.2"},
                 {"EditFacewidthWheel", "28"},
                 {"EditRootDiameterWheel", "118.63"},
                 {"EditCenterDistance", "82.5"}});
        // The deddendum and addendum alternatives are selected before their edits are typed into;
        // the example holds these instead of the pinion root and wheel tip diameters.
        Click("RadioButtonDeddendumPinion");
        Type("EditDeddendumPinion", QStringLiteral("2.1"));
        Click("RadioButtonAddendumWheel");
        Type("EditAddendumWheel", QStringLiteral("1.6"));
    }

    // Reads the sixteen edits whose values the example file sets, in the order the items appear in
    // the file. The list skips the unselected alternative of each pair.
    QStringList ShownTexts()
    {
        QStringList texts;
        for (const char *name :
             {"EditNormalModule", "EditNormalPressureAngle", "EditHelixAngle", "EditRootFilletRadiusPinion",
              "EditResidualFilletUndercutWheel", "EditNumberOfTeethPinion", "EditRackShiftCoefficientPinion",
              "EditFacewidthPinion", "EditTipDiameterPinion", "EditDeddendumPinion", "EditNumberOfTeethWheel",
              "EditRackShiftCoefficientWheel", "EditFacewidthWheel", "EditAddendumWheel", "EditRootDiameterWheel",
              "EditCenterDistance"})
            texts << Edit(name)->text();
        return texts;
    }

private slots:
    // A folder that could not be made would turn every later failure into a misleading one.
    void initTestCase() { QVERIFY(Directory.isValid()); }
    void init()
    {
        // The C locale makes typed and shown numbers use a decimal point; single tests switch to a
        // comma locale on purpose.
        QLocale::setDefault(QLocale::c());
        // Clearing the history makes ShownCount and LastShown refer to this test alone.
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    // The window is destroyed after each test, so no prompt or state carries over to the next one.
    void cleanup() { Form.reset(); }

    void ExampleSavedByteForByteAndOpenedAgain()
    {
        TypeExample();
        QVERIFY(Form->IsModified());
        // Save As through the keyboard: Alt+F opens the File menu, A is Save As.
        auto seen = AnswerFileDialog(Path(QStringLiteral("example")));
        // Alt+F is sent to an edit so the shortcut goes through the window's menu bar, as a user's
        // keystroke would.
        QTest::keyClick(Edit("EditCenterDistance"), Qt::Key_F, Qt::AltModifier);
        QMenu *file = Form->findChild<QMenu *>(QStringLiteral("FileMain"));
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_A);
        // The dialog runs inside the key press handling, so the wait covers the time until the
        // answered dialog has been seen.
        QTRY_VERIFY_WITH_TIMEOUT(seen->Opened, DialogWaitMs);
        QCOMPARE(seen->Name, QStringLiteral("SaveDialogMain"));
        // The name proposed for an unsaved window is NoName.dat. The answer "example" has no
        // suffix, and the default suffix dat turns it into example.dat.
        QCOMPARE(seen->ProposedFile, QStringLiteral("NoName.dat"));
        QCOMPARE(seen->Filters, (QStringList{"Data Files (*.dat)", "All Files (*)"}));
        QCOMPARE(seen->DefaultSuffix, QStringLiteral("dat"));
        QCOMPARE(Contents(Path(QStringLiteral("example.dat"))), ExampleFile);
        QCOMPARE(ExampleFile.size(), 271);
        QCOMPARE(Form->GetFileName(), Path(QStringLiteral("example.dat")));
        QVERIFY(!Form->IsModified());

        // Open it in a fresh window, in a comma locale.
        Trigger(Action("NewMain"));
        // The window was just saved, so New must not ask about unsaved changes.
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        seen = AnswerFileDialog(Path(QStringLiteral("example.dat")));
        Trigger(Action("OpenMain"));
        QCOMPARE(seen->Name, QStringLiteral("OpenDialogMain"));
        // After the switch to the German locale, each value is shown with a comma and at least one
        // decimal, e.g. 2 as "2,0" and 0.76 as "0,76".
        QCOMPARE(ShownTexts(), (QStringList{"2,0", "20,0", "15,0", "0,76", "0,0", "20,0", "0,2", "30,0", "46,21",
                                            "2,1", "60,0", "-0,2", "28,0", "1,6", "118,63", "82,5"}));
        QVERIFY(Find<QRadioButton>("RadioButtonTipDiameterPinion")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButtonDeddendumPinion")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButtonAddendumWheel")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButtonRootDiameterWheel")->isChecked());
        QVERIFY(Find<QRadioButton>("RadioButtonCenterDistance")->isChecked());
        // The selected alternative is shown Black and the unselected one Teal, with its edit
        // disabled.
        QCOMPARE(State("RadioButtonDeddendumPinion"), TFormMain::Black);
        QCOMPARE(State("RadioButtonRootDiameterPinion"), TFormMain::Teal);
        QVERIFY(!Edit("EditRootDiameterPinion")->isEnabled());
        QCOMPARE(State("LabelResidualFilletUndercut"), TFormMain::Black);
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        QVERIFY(!Form->IsModified());
        // The model holds the helix angle in radians while the file and the edit hold degrees.
        QCOMPARE(BasicRack.GetHelixAngle(), Rad(15));
        QCOMPARE(Wheel.GetRootDiameter(), 118.63);

        // Save writes to the opened file at once, without a dialog.
        Type("EditFacewidthWheel", QStringLiteral("28"));
        // Typing 28 again leaves the value as loaded; the save below must still write 29.
        Type("EditFacewidthWheel", QStringLiteral("29"));
        Trigger(Action("SaveMain"));
        QByteArray expected = ExampleFile;
        // Only the wheel facewidth field changes; every other byte of the saved file stays as in
        // the example.
        expected.replace("   28.0000", "   29.0000");
        QCOMPARE(Contents(Path(QStringLiteral("example.dat"))), expected);
    }

    // Every item differs from every other, pinion from wheel above all: an
    // item read into or written from the wrong field cannot pass.
    void DistinctValuesInEveryItemRoundTrip_data()
    {
        // Each row pairs a file's raw bytes with the edits expected to be enabled and the texts
        // expected in them. Every item is chosen to differ from all the others.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("texts");
        const QStringList common = {"EditNormalModule", "EditNormalPressureAngle", "EditHelixAngle",
                                    "EditRootFilletRadiusPinion", "EditRootFilletRadiusWheel",
                                    "EditResidualFilletUndercutPinion", "EditResidualFilletUndercutWheel",
                                    "EditNumberOfTeethPinion", "EditRackShiftCoefficientPinion", "EditFacewidthPinion"};
        // These ten texts belong to the first three lines of both rows, which are identical.
        const QStringList commonTexts = {"2.5", "21.0", "13.0", "0.71", "0.82", "0.13", "0.24", "19.0", "0.31", "32.0"};
        // Every set value picks one alternative per pair: tip not addendum, root not deddendum,
        // and center distance alone on the last line. Each other slot holds 9999.9990.
        QTest::newRow("first alternatives")
            << QByteArray("    2.5000    21.0000    13.0000\r\n"
                          "    0.7100     0.8200     0.1300     0.2400\r\n"
                          "   19.0000     0.3100    32.0000\r\n"
                          "   46.5000  9999.9990    35.5000  9999.9990\r\n"
                          "   61.0000    -0.4100    29.0000\r\n"
                          "  130.5000  9999.9990   118.5000  9999.9990\r\n"
                          "   95.5000  9999.9990  9999.9990\r\n")
            << common + QStringList{"EditTipDiameterPinion", "EditRootDiameterPinion", "EditNumberOfTeethWheel",
                                    "EditRackShiftCoefficientWheel", "EditFacewidthWheel", "EditTipDiameterWheel",
                                    "EditRootDiameterWheel", "EditCenterDistance"}
            << commonTexts + QStringList{"46.5", "35.5", "61.0", "-0.41", "29.0", "130.5", "118.5", "95.5"};
        // The opposite alternatives: addenda, deddenda and the normal base backlash. The center
        // distance and the last item are left at 9999.9990.
        QTest::newRow("second alternatives")
            << QByteArray("    2.5000    21.0000    13.0000\r\n"
                          "    0.7100     0.8200     0.1300     0.2400\r\n"
                          "   19.0000     0.3100    32.0000\r\n"
                          " 9999.9990     2.6000  9999.9990     3.1000\r\n"
                          "   61.0000    -0.4100    29.0000\r\n"
                          " 9999.9990     2.4000  9999.9990     3.3000\r\n"
                          " 9999.9990     0.1700  9999.9990\r\n")
            << common + QStringList{"EditAddendumPinion", "EditDeddendumPinion", "EditNumberOfTeethWheel",
                                    "EditRackShiftCoefficientWheel", "EditFacewidthWheel", "EditAddendumWheel",
                                    "EditDeddendumWheel", "EditNormalBaseBacklash"}
            << commonTexts + QStringList{"2.6", "3.1", "61.0", "-0.41", "29.0", "2.4", "3.3", "0.17"};
    }
    void DistinctValuesInEveryItemRoundTrip()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, texts);
        // The data tag names the file, so the two rows never read each other's file.
        const QString path = Path(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".dat"));
        Write(path, file);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QStringList shown;
        for (const QString &edit : edits) {
            shown << Edit(qPrintable(edit))->text();
            // Each listed edit must be enabled, which shows that the alternative read from the
            // file is also the one selected.
            QVERIFY2(Edit(qPrintable(edit))->isEnabled(), qPrintable(edit));
        }
        QCOMPARE(shown, texts);
        QCOMPARE(Pinion.GetRootFilletRadius(), 0.71);
        QCOMPARE(Wheel.GetRootFilletRadius(), 0.82);
        QCOMPARE(Pinion.GetResidualFilletUndercut(), 0.13);
        QCOMPARE(Wheel.GetResidualFilletUndercut(), 0.24);
        QCOMPARE(BasicRack.GetNormalPressureAngle(), Rad(21));
        QCOMPARE(BasicRack.GetHelixAngle(), Rad(13));

        const QString copy = Path(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(" copy.dat"));
        seen = AnswerFileDialog(copy);
        Trigger(Action("SaveAsMain"));
        // Save As of the unchanged window must reproduce the input byte for byte, with CRLF line
        // ends and fixed-width fields included.
        QCOMPARE(Contents(copy), file);
    }

    void EveryCombinationOfAlternativesRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each of the 32 rows sets one alternative in each of four pairs, chosen by bits 0 to 3;
        // bit 4 makes the wheel internal.
        const double u = UnsetValue;
        for (int combination = 0; combination < 32; ++combination) {
            // When the bit is set, the first value of the pair is given and the second is unset;
            // when it is clear, the reverse. Example: combination 5 (binary 00101) sets pinion tip
            // 46.21, pinion deddendum 2.4, wheel tip 125.4 and wheel deddendum 2.6. Because 5 % 3
            // is 2, it also gives center distance 61.75, and because 5 % 2 is 1, helix 15.
            const auto pick = [&](int bit, double a, double b) {
                return (combination >> bit) & 1 ? std::array{a, u} : std::array{u, b};
            };
            const bool internal = combination & 16;
            const auto t1 = pick(0, 46.21, 2.05);
            const auto r1 = pick(1, 36.3, 2.4);
            // An internal wheel uses other diameters: its tip diameter is smaller than its root
            // diameter, the reverse of the external values.
            const auto t2 = pick(2, internal ? 115.5 : 125.4, 1.9);
            const auto r2 = pick(3, internal ? 126.7 : 116.2, 2.6);
            // Every third combination gives a normal base backlash of 0.12 instead of a center
            // distance.
            const auto arrangement = combination % 3 == 0 ? std::array{u, 0.12} : std::array{61.75, u};
            // The 24 items, in file order: module, pressure angle, helix, both fillet radii, both
            // undercuts, the pinion's teeth, shift and facewidth, its tip/addendum and
            // root/deddendum pairs, the wheel's teeth, shift and facewidth, its two pairs, center
            // distance or normal backlash, and the last item, always unset here.
            const TDataFileItems items = {2, 20, combination % 2 ? 15.0 : 0.0, 0.76, 0.5, 0, 0.1, 20, 0.2, 30,
                                          t1[0], t1[1], r1[0], r1[1], internal ? -60.0 : 60.0, -0.2, 28,
                                          t2[0], t2[1], r2[0], r2[1], arrangement[0], arrangement[1], u};
            // The expected text comes from the file writer itself, so each row checks that reading
            // the file and writing it again changes nothing.
            QTest::addRow("combination %d", combination) << QByteArray::fromStdString(FormatDataFile(items));
        }
    }
    void EveryCombinationOfAlternativesRoundTrips()
    {
        QFETCH(QByteArray, text);
        Write(Path(QStringLiteral("in.dat")), text);
        // ReadDataFile is called directly, without the Open dialog, because thirty-two rows
        // through real dialogs would only repeat what other tests already cover.
        Form->ReadDataFile(Path(QStringLiteral("in.dat")));
        QCOMPARE(TMessageBox::ShownCount(), 0);
        // A negative number of wheel teeth in the file must tick the internal wheel box.
        QCOMPARE(Find<QCheckBox>("CheckBoxInternalWheel")->isChecked(), Wheel.GetNumberOfTeeth() < 0);
        // An internal wheel waits for its cutter, which the file does not hold.
        QCOMPARE(Button("ButtonStartCalculations")->isEnabled(), Wheel.GetNumberOfTeeth() > 0);
        // WriteDataFile reports success through its return value; a failure here is shown in a
        // box, so ShownCount would also change.
        QVERIFY(Form->WriteDataFile(Path(QStringLiteral("out.dat"))));
        QCOMPARE(Contents(Path(QStringLiteral("out.dat"))), text);
    }

    void UnsetValuesAndTheTransverseBacklash()
    {
        // A window saved without any input.
        auto seen = AnswerFileDialog(Path(QStringLiteral("empty.dat")));
        // With no file name yet, Save acts as Save As and opens the dialog.
        Trigger(Action("SaveMain"));
        QVERIFY(seen->Opened);
        const QByteArray empty = Contents(Path(QStringLiteral("empty.dat")));
        // The file begins with the module written as 9999.9990 and the two angles as 572957.7378,
        // which is 9999.999 × 180/π.
        QVERIFY(empty.startsWith(" 9999.9990 572957.7378 572957.7378\r\n 9999.9990  9999.9990"));
        // The two angle fields are the only ones of the 24 not written as 9999.9990.
        QCOMPARE(empty.count("9999.9990"), 22);
        Form->ReadDataFile(Path(QStringLiteral("empty.dat")));
        // Read back, an unset value is shown as a number rather than as an empty edit; the helix
        // label still shows Black.
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("9999.999"));
        QCOMPARE(Edit("EditHelixAngle")->text(), QStringLiteral("572957.738"));
        QCOMPARE(State("LabelHelixAngle"), TFormMain::Black);
        // Both tip alternatives unset: the addendum is selected.
        QVERIFY(Find<QRadioButton>("RadioButtonAddendumPinion")->isChecked());
        QCOMPARE(Edit("EditAddendumPinion")->text(), QStringLiteral("9999.999"));

        // Only a transverse backlash: the normal backlash is selected, the
        // transverse one reaches the model.
        QByteArray text = ExampleFile;
        // On the last line, the center distance and normal backlash become unset and only the
        // third item, the transverse backlash, is given.
        text.replace("   82.5000  9999.9990  9999.9990", " 9999.9990  9999.9990     0.1200");
        Write(Path(QStringLiteral("transverse.dat")), text);
        Form->ReadDataFile(Path(QStringLiteral("transverse.dat")));
        QVERIFY(Find<QRadioButton>("RadioButtonNormalBaseBacklash")->isChecked());
        QCOMPARE(Edit("EditNormalBaseBacklash")->text(), QStringLiteral("9999.999"));
        // The normal backlash edit stays at the unset value, yet the model's transverse base
        // backlash takes the 0.12 from the file.
        QCOMPARE(GearPair.GetTransverseBaseBacklash(), 0.12);
    }

    void NegativeWheelTicksInternal()
    {
        QByteArray text = ExampleFile;
        // The minus sign takes the place of a leading space, so the field keeps its width.
        text.replace("   60.0000    -0.2000", "  -60.0000    -0.2000");
        // An internal wheel needs a root diameter larger than its tip, so the root value is
        // changed along with the sign of the teeth.
        text.replace(" 9999.9990     1.6000   118.6300", " 9999.9990     1.6000   129.2300");
        Write(Path(QStringLiteral("internal.dat")), text);
        auto seen = AnswerFileDialog(Path(QStringLiteral("internal.dat")));
        Trigger(Action("OpenMain"));
        QVERIFY(Find<QCheckBox>("CheckBoxInternalWheel")->isChecked());
        QCOMPARE(Edit("EditNumberOfTeethWheel")->text(), QStringLiteral("-60.0"));
        QCOMPARE(Wheel.GetNumberOfTeeth(), -60.0);
        // The cutter fields are empty and shown Red, so the calculation stays blocked until they
        // are filled in below.
        QCOMPARE(State("LabelNumberOfTeethCutter"), TFormMain::Red);
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());
        // Reading a file leaves the window unmodified, even though it now waits for cutter input.
        QVERIFY(!Form->IsModified());
        TypeAll({{"EditNumberOfTeethCutter", "25"}, {"EditRackShiftCoefficientCutter", "0"}});
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
    }

    void SavePromptAnswers()
    {
        // Unchanged: no prompt for New or Open.
        Trigger(Action("NewMain"));
        // An empty answer cancels the dialog; the test only checks that Open went straight to the
        // dialog with no prompt.
        auto seen = AnswerFileDialog(QString());
        Trigger(Action("OpenMain"));
        QVERIFY(seen->Opened);
        QCOMPARE(TMessageBox::ShownCount(), 0);

        // Cancel keeps everything.
        Type("EditNormalModule", QStringLiteral("3"));
        // Answers are used in the order they were queued, one per box shown.
        TMessageBox::SetNextAnswer(QMessageBox::Cancel);
        Trigger(Action("NewMain"));
        const TMessageBox::TShown prompt = *TMessageBox::LastShown();
        QCOMPARE(prompt.Caption, QStringLiteral("Confirm"));
        // The prompt names only the file name, NoName.dat here, not its folder.
        QCOMPARE(prompt.Text, QStringLiteral("Save File: NoName.dat ?"));
        QCOMPARE(prompt.Icon, QMessageBox::Question);
        QCOMPARE(prompt.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(prompt.DefaultButton, QMessageBox::Yes);
        QCOMPARE(BasicRack.GetNormalModule(), 3.0);
        QVERIFY(Form->IsModified());

        // Yes, then the Save As dialog cancelled: the changes stay.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        // The Save As dialog is cancelled, which must also cancel New.
        seen = AnswerFileDialog(QString());
        Trigger(Action("NewMain"));
        QVERIFY(seen->Opened);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("3.0"));
        QVERIFY(Form->IsModified());

        // Yes with a good name saves, then New goes ahead.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        seen = AnswerFileDialog(Path(QStringLiteral("kept")));
        Trigger(Action("NewMain"));
        // The saved file starts with the module 3 written in the ten-column field as "    3.0000".
        QVERIFY(Contents(Path(QStringLiteral("kept.dat"))).startsWith("    3.0000"));
        QVERIFY(Edit("EditNormalModule")->text().isEmpty());
        // After New, the window takes the NoName.dat name again.
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));

        // Yes, then a save that fails: the changes stay, the failure is shown.
        // Nobody, root included, creates files in /proc; the dialog itself
        // refuses names in missing folders.
        const QString missing = QStringLiteral("/proc/kelvo-pair.dat");
        Type("EditNormalModule", QStringLiteral("4"));
        // Yes answers the save prompt and Ok closes the error box that follows the failed save.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        seen = AnswerFileDialog(missing);
        Trigger(Action("NewMain"));
        QCOMPARE(TMessageBox::LastShown()->Caption, QStringLiteral("Kelvo Calculator"));
        // The failure message holds the full path in the platform's separators.
        QVERIFY2(TMessageBox::LastShown()->Text.contains(QDir::toNativeSeparators(missing)),
                 qPrintable(TMessageBox::LastShown()->Text));
        QCOMPARE(TMessageBox::LastShown()->Icon, QMessageBox::Critical);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("4.0"));
        QVERIFY(Form->IsModified());

        // No discards.
        TMessageBox::SetNextAnswer(QMessageBox::No);
        Trigger(Action("NewMain"));
        // No resets the model too: its module is unset again.
        QCOMPARE(BasicRack.GetNormalModule(), UnsetValue);
        QVERIFY(!Form->IsModified());
    }

    void ClosingAsksAndRemembersThePosition()
    {
        // The position file lies in the working directory and is shared by every test, so it is
        // removed before it is checked.
        QFile::remove(QString::fromLatin1(PositionFileName));
        Type("EditNormalModule", QStringLiteral("3"));
        TMessageBox::SetNextAnswer(QMessageBox::Cancel);
        // Cancel on the save prompt keeps the window open and writes no position file.
        QVERIFY(!Form->close());
        QVERIFY(Form->isVisible());
        QVERIFY(!QFile::exists(QString::fromLatin1(PositionFileName)));

        Form->move(120, 80);
        TMessageBox::SetNextAnswer(QMessageBox::No);
        QVERIFY(Form->close());
        // Each coordinate is right-aligned in a seven-character field, with one space between the
        // two and CRLF at the end.
        QCOMPARE(Contents(QString::fromLatin1(PositionFileName)), QByteArray("    120      80\r\n"));

        // The next window opens there.
        ShowNewForm();
        // ShowNewForm reads the position file written by the window closed above.
        QCOMPARE(Form->pos(), QPoint(120, 80));
    }

    void PositionFileThatDoesNotPlaceTheWindowCentresIt_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // None of these rows gives a usable position: text, a single number, nothing, a point far
        // off every screen, a point near the screen's bottom right, or values at or beyond the
        // limits of int.
        QTest::newRow("garbage") << QByteArray("left top\r\n");
        QTest::newRow("one number") << QByteArray("    120\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("off every screen") << QByteArray(" 100000  100000\r\n");
        QTest::newRow("bottom right") << QByteArray("   1270    1000\r\n");
        // Near the limits of int: nothing may overflow.
        QTest::newRow("largest int") << QByteArray("2147483647 100\r\n");
        QTest::newRow("smallest int") << QByteArray("-2147483648 100\r\n");
        QTest::newRow("both largest") << QByteArray("2147483647 2147483647\r\n");
        QTest::newRow("beyond int") << QByteArray("2147483648 100\r\n");
    }
    void PositionFileThatDoesNotPlaceTheWindowCentresIt()
    {
        QFETCH(QByteArray, contents);
        // The window is destroyed first, so its own closing cannot rewrite the file before the new
        // window reads it.
        Form.reset();
        Write(QString::fromLatin1(PositionFileName), contents);
        ShowNewForm();
        // Centred by the outer frame, to the pixel.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = Form->frameGeometry();
        // With an odd difference in size, the frame cannot be exactly centred, so the margins on
        // opposite sides may differ by one pixel.
        QVERIFY2(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())) <= 1 &&
                     std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())) <= 1,
                 qPrintable(QStringLiteral("frame at %1,%2 size %3x%4")
                                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        // What is written back at the end is that good position.
        TMessageBox::SetNextAnswer(QMessageBox::No);
        QVERIFY(Form->close());
        // The file written on closing must parse, and must hold exactly the centred position the
        // window ended at.
        const auto written = ParsePositionFile(Contents(QString::fromLatin1(PositionFileName)).toStdString());
        QVERIFY(written);
        QCOMPARE(QPoint(written->Left, written->Top), Form->pos());
        QFile::remove(QString::fromLatin1(PositionFileName));
    }

    // Partly off the screen (the title bar or the Start button out of reach):
    // moved inside as little as needed, by the outer frame; the coordinate
    // that was good is kept.
    void PositionFilePartlyOffTheScreenMovesItInside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left edge") << QByteArray("     -8     100\r\n") << QStringLiteral("left, 100");
        QTest::newRow("top left") << QByteArray("   -630    -495\r\n") << QStringLiteral("left, top");
        QTest::newRow("right edge") << QByteArray("    300     100\r\n") << QStringLiteral("right, 100");
    }
    void PositionFilePartlyOffTheScreenMovesItInside()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, expected);
        Form.reset();
        Write(QString::fromLatin1(PositionFileName), contents);
        ShowNewForm();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = Form->frameGeometry();
        const QStringList sides = expected.split(QStringLiteral(", "));
        // QRect::right() is left + width − 1, hence the + 1. For example, a screen ending at x
        // 1279 and a frame 600 wide give a left of 1279 − 600 + 1 = 680.
        const int left = sides[0] == QStringLiteral("left") ? screen.left() : screen.right() - frame.width() + 1;
        // A coordinate that is already good is taken as written in the row; the y of 100 is kept
        // for the edge rows.
        const int top = sides[1] == QStringLiteral("top") ? screen.top() : sides[1].toInt();
        QCOMPARE(frame.topLeft(), QPoint(left, top));
        QFile::remove(QString::fromLatin1(PositionFileName));
    }

    void PositionFileWithOtherWhiteSpace()
    {
        Form.reset();
        // The numbers are parsed across a tab and a newline, with a leading plus sign; the text
        // after the second number is ignored.
        Write(QString::fromLatin1(PositionFileName), "     +8\t\n100 and more\n");
        ShowNewForm();
        QCOMPARE(Form->pos(), QPoint(8, 100));
        QFile::remove(QString::fromLatin1(PositionFileName));
    }

    void BadFilesAreReportedAndNeverOverwrittenUnasked_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("problem");
        // Cut after 120 bytes, the file ends before item 12, and the message names the item, its
        // line and its position on that line.
        QTest::newRow("ends early") << ExampleFile.left(120) << QStringLiteral("item 12 of 24 (line 4, number 2) is missing");
        // A comma is refused as a decimal separator even though the file uses fixed-width fields.
        QTest::newRow("not a number") << QByteArray(ExampleFile).replace("15.0000", "15,0000")
                                      << QStringLiteral("\"15,0000\" is not a number");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("no numbers");
    }
    void BadFilesAreReportedAndNeverOverwrittenUnasked()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, problem);
        const QString path = Path(QStringLiteral("bad.dat"));
        Write(path, contents);
        // One Ok answers the error box; the window was unmodified, so Open asks nothing first.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        QVERIFY(seen->Opened);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const QString text = TMessageBox::LastShown()->Text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)) && text.contains(problem), qPrintable(text));
        // A failed open leaves the window as after New: no file name, empty edits, Red labels and
        // an unset model.
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        QVERIFY(Edit("EditNormalModule")->text().isEmpty());
        QCOMPARE(State("LabelNormalModule"), TFormMain::Red);
        QCOMPARE(BasicRack.GetNormalModule(), UnsetValue);
        // Save asks for a name; cancelled, the bad file is untouched.
        seen = AnswerFileDialog(QString());
        Trigger(Action("SaveMain"));
        QVERIFY(seen->Opened);
        // The window did not take the bad file's name, so Save asks for a new one and leaves the
        // bad file as it was.
        QCOMPARE(Contents(path), contents);
    }

    void FilesThatAreNoDataFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The reason for pipes, and for links to pipes or devices, is the same: the path does not
        // lead to a regular file.
        QTest::newRow("named pipe") << QStringLiteral("named pipe") << QStringLiteral("not a regular file");
        QTest::newRow("link to a named pipe") << QStringLiteral("link to a named pipe")
                                              << QStringLiteral("not a regular file");
        QTest::newRow("link to /dev/zero") << QStringLiteral("link to /dev/zero")
                                           << QStringLiteral("not a regular file");
        QTest::newRow("2 GiB file") << QStringLiteral("2 GiB file")
                                    << QStringLiteral("holds 2147483648 bytes, far more than a data file");
        QTest::newRow("just over 1 MiB") << QStringLiteral("just over 1 MiB")
                                         << QStringLiteral("holds 1048577 bytes, far more than a data file");
    }
    // Chosen in the Open dialog, none of them blocks the window or fills its
    // memory; each is reported, and the window is left as after New.
    void FilesThatAreNoDataFilesAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = Path(QStringLiteral("special.dat"));
        MakeSpecial(kind, path, Directory.path());
        TypeExample();
        // TypeExample modifies the window, so two boxes follow: No to the save prompt, then Ok to
        // the refusal.
        TMessageBox::SetNextAnswer(QMessageBox::No);
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        QVERIFY(seen->Opened);
        QCOMPARE(TMessageBox::ShownCount(), 2);
        const QString text = TMessageBox::LastShown()->Text;
        // The message starts with the path in native separators and then gives the reason after
        // the colon.
        QVERIFY2(text.startsWith(QStringLiteral("The file %1 cannot be opened: ").arg(QDir::toNativeSeparators(path))) &&
                     text.contains(reason),
                 qPrintable(text));
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        // No discarded the typed example, and the refused file brought nothing in, so the window
        // is unmodified.
        QVERIFY(!Form->IsModified());
        QVERIFY(Edit("EditNormalModule")->text().isEmpty());
        QFile::remove(path);
    }

    // A write that fails half-way (here: a file size limit, as on a full disk)
    // is reported, keeps the old file byte for byte and keeps the changes.
    void AFailingWriteKeepsTheOldFile()
    {
        const QString path = Path(QStringLiteral("kept.dat"));
        Write(path, ExampleFile);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        Type("EditNormalModule", QStringLiteral("3"));
        QVERIFY(Form->IsModified());
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        {
            // TFileSizeLimit holds for its scope only, so the save made on closing below runs
            // without it. At 100 bytes, any write stops before the whole file is out.
            const TFileSizeLimit limit(100);
            Trigger(Action("SaveMain"));
        }
        // The old file is still complete, so the new contents did not go straight into it.
        QCOMPARE(Contents(path), ExampleFile);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const QString text = TMessageBox::LastShown()->Text;
        QVERIFY2(text.startsWith(QStringLiteral("The file %1 could not be saved: ").arg(QDir::toNativeSeparators(path))),
                 qPrintable(text));
        QVERIFY(Form->IsModified());
        // No temporary file (hidden, of any name) is left behind.
        QCOMPARE(QDir(Directory.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{});
        QVERIFY(QFile::exists(path));
        // Closing still asks; the same save without the limit succeeds.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        // Yes to the save prompt writes the file that the earlier limited save could not.
        QVERIFY(Form->close());
        QVERIFY(Contents(path).startsWith("    3.0000"));
    }

    void AFailingWriteKeepsTheOldPositionFile()
    {
        const QString position = QString::fromLatin1(PositionFileName);
        // The line is 17 bytes, more than the 5-byte limit set below.
        Write(position, "     40      30\r\n");
        Form->move(200, 100);
        {
            const TFileSizeLimit limit(5);
            // The window is unmodified, so closing asks nothing; the failing position write must
            // neither block the close nor damage the old file.
            QVERIFY(Form->close());
        }
        QCOMPARE(Contents(position), QByteArray("     40      30\r\n"));
        QFile::remove(position);
    }

    void PositionFileThatIsNoRegularFileIsIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("named pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("link to /dev/zero");
        QTest::newRow("2 GiB file") << QStringLiteral("2 GiB file");
    }
    void PositionFileThatIsNoRegularFileIsIgnored()
    {
        QFETCH(QString, kind);
        Form.reset();
        const QString position = QString::fromLatin1(PositionFileName);
        // The position file is made as a pipe, a link to a device or a huge sparse file before the
        // window reads it.
        MakeSpecial(kind, position, Directory.path());
        ShowNewForm();
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // A small Manhattan tolerance allows for rounding when the window is centred.
        QVERIFY((Form->frameGeometry().center() - centre).manhattanLength() <= 2);
        // The window is closed before the special file is removed, so its closing cannot write
        // through the pipe or link.
        Form.reset();
        QFile::remove(position);
    }

    // A file name that looks like markup is shown as it is, in a real box.
    void MessagesAreShownAsPlainText()
    {
        // The name contains tags; shown as rich text, the words would appear bold or italic and
        // the tags would vanish.
        const QString path = Path(QStringLiteral("<b>bold<i>.dat"));
        Write(path, "no numbers here");
        QString format;
        QString label;
        // A zero-delay timer runs inside the event loop of the modal box that ReadDataFile opens,
        // so it can inspect the real box and then close it.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            format = box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("other");
            // The label's text is recorded only when it is plain text; otherwise the marker rich
            // is recorded and the check below fails.
            for (QLabel *shown : box->findChildren<QLabel *>())
                if (shown->text().contains(QStringLiteral("bold")))
                    label = shown->textFormat() == Qt::PlainText ? shown->text() : QStringLiteral("rich");
            box->button(QMessageBox::Ok)->click();
        });
        Form->ReadDataFile(path);
        QCOMPARE(format, QStringLiteral("plain"));
        QVERIFY2(label.contains(QStringLiteral("<b>bold<i>.dat")), qPrintable(label));
    }

    void AFolderIsNeitherReadNorWritten()
    {
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // The folder in the path does not exist, so the write fails, and the message names the
        // missing folder.
        QVERIFY(!Form->WriteDataFile(Path(QStringLiteral("no such folder/pair.dat"))));
        QVERIFY(TMessageBox::LastShown()->Text.contains(QStringLiteral("no such folder")));
        TMessageBox::ClearHistory();
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // A folder given as the data file is refused with a message that calls it a folder; the
        // window keeps its NoName.dat name.
        Form->ReadDataFile(Directory.path());
        QVERIFY(TMessageBox::LastShown()->Text.contains(QStringLiteral("folder")));
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        QVERIFY(!Form->WriteDataFile(Directory.path()));
        // After the history is cleared, exactly two boxes are shown: one for reading the folder
        // and one for writing to it.
        QCOMPARE(TMessageBox::ShownCount(), 2);
    }

    // A save renames a new file over the old one: over a named pipe (or, for
    // root, a device behind a link) that would replace what is no file.
    void ASaveOverANamedPipeIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("named pipe");
        QTest::newRow("link to a named pipe") << QStringLiteral("link to a named pipe");
    }
    void ASaveOverANamedPipeIsRefused()
    {
        QFETCH(QString, kind);
        const QString path = Path(QStringLiteral("pipe.dat"));
        MakeSpecial(kind, path, Directory.path());
        TypeExample();
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        // The save is refused before any rename, so the window stays modified.
        QVERIFY(!Form->WriteDataFile(path));
        const QString text = TMessageBox::LastShown()->Text;
        QVERIFY2(text.contains(QStringLiteral("could not be saved: it is not a regular file")), qPrintable(text));
        QVERIFY(Form->IsModified());
        struct stat status {};
        // stat follows the link, so for both rows this checks that what the path leads to is still
        // a pipe.
        QCOMPARE(stat(Local(path).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        QFile::remove(path);
    }

    void ANewNameStartsANewFile()
    {
        // A typed name of a file that does not exist: no message, the window reset.
        const QString path = Path(QStringLiteral("new pair.dat"));
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        // A name that does not exist yet opens no error; the window resets and takes the name, so
        // Save writes there without a dialog.
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Form->GetFileName(), path);
        Type("EditNormalModule", QStringLiteral("5"));
        Trigger(Action("SaveMain"));
        QVERIFY(Contents(path).startsWith("    5.0000"));

        // The prompt names the file.
        Type("EditNormalModule", QStringLiteral("6"));
        TMessageBox::SetNextAnswer(QMessageBox::Cancel);
        Trigger(Action("NewMain"));
        // The prompt shows the file name without its folder.
        QCOMPARE(TMessageBox::LastShown()->Text, QStringLiteral("Save File: new pair.dat ?"));
    }

    // Two windows (two processes) on one data file: a save of this one must
    // not silently replace what the other saved since this one read the file.
    void ASaveOverAFileChangedOnDiskAsks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        // A change counts only when the contents differ. Rewriting the same bytes later, or
        // deleting the file, asks nothing, while new bytes with the old size and time still ask.
        QTest::newRow("unchanged") << QStringLiteral("unchanged") << false;
        QTest::newRow("rewritten by a second process") << QStringLiteral("second process") << true;
        QTest::newRow("as long and as old, other bytes") << QStringLiteral("same size and time") << true;
        QTest::newRow("written again as it was") << QStringLiteral("same bytes, later") << false;
        QTest::newRow("deleted") << QStringLiteral("deleted") << false;
    }
    void ASaveOverAFileChangedOnDiskAsks()
    {
        QFETCH(QString, change);
        QFETCH(bool, asked);
        const QString path = Path(QStringLiteral("shared.dat"));
        Write(path, ExampleFile);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        QCOMPARE(Form->GetFileName(), path);
        Type("EditFacewidthWheel", QStringLiteral("29"));
        QByteArray ours = ExampleFile;
        ours.replace("   28.0000", "   29.0000");
        QByteArray theirs = ExampleFile;
        theirs.replace("   28.0000", "   31.0000");

        struct stat before {};
        QCOMPARE(stat(Local(path).constData(), &before), 0);
        // The access time stays as before, and only the modification time is set.
        const auto setTimes = [&](timespec modified) {
            const timespec times[2] = {before.st_atim, modified};
            QCOMPARE(utimensat(AT_FDCWD, Local(path).constData(), times, 0), 0);
        };
        if (change == QStringLiteral("second process")) {
            const QString other = Path(QStringLiteral("theirs.dat"));
            Write(other, theirs);
            // An external cp writes the other contents into the existing file in place, the way a
            // second program would.
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {other, path}), 0);
        } else if (change == QStringLiteral("same size and time")) {
            Write(path, theirs);
            // The size and modification time match the ones read at open, down to the nanosecond,
            // so only the bytes show the change.
            setTimes(before.st_mtim);
            struct stat after {};
            QCOMPARE(stat(Local(path).constData(), &after), 0);
            QCOMPARE(after.st_size, before.st_size);
            QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        } else if (change == QStringLiteral("same bytes, later")) {
            Write(path, ExampleFile);
            // The bytes are the same as at open, but the modification time is a minute later.
            setTimes({before.st_mtim.tv_sec + 60, 0});
        } else if (change == QStringLiteral("deleted")) {
            QVERIFY(QFile::remove(path));
        }
        // Kept so that, after a No, the file can be compared with what the other writer left.
        const QByteArray onDisk = Contents(path);

        TMessageBox::SetNextAnswer(QMessageBox::No);
        Trigger(Action("SaveMain"));
        if (!asked) {
            QCOMPARE(TMessageBox::ShownCount(), 0);
            QCOMPARE(Contents(path), ours);
            QVERIFY(!Form->IsModified());
            return;
        }
        QCOMPARE(TMessageBox::ShownCount(), 1);
        const TMessageBox::TShown prompt = *TMessageBox::LastShown();
        QCOMPARE(prompt.Text,
                 QStringLiteral("The file was changed by another program since you opened it. Save over it?"));
        QCOMPARE(prompt.Buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so pressing Enter keeps the other program's file.
        QCOMPARE(prompt.DefaultButton, QMessageBox::No);
        // No: their file as they wrote it, our inputs as they are, still to be saved.
        QCOMPARE(Contents(path), onDisk);
        QCOMPARE(Edit("EditFacewidthWheel")->text(), QStringLiteral("29.0"));
        QVERIFY(Form->IsModified());

        // Yes writes ours; from then on the file is the window's, and a save asks no more.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        Trigger(Action("SaveMain"));
        // Yes writes our contents and records the file as it is now, so the next save below finds
        // it unchanged and asks nothing.
        QCOMPARE(TMessageBox::ShownCount(), 2);
        QCOMPARE(Contents(path), ours);
        QVERIFY(!Form->IsModified());
        Type("EditFacewidthWheel", QStringLiteral("30"));
        TMessageBox::SetNextAnswer(QMessageBox::No);
        Trigger(Action("SaveMain"));
        QCOMPARE(TMessageBox::ShownCount(), 2);
        QVERIFY(Contents(path).contains("   30.0000"));
    }

    // Save As onto the open file and the save on closing ask too; Save As
    // onto another file leaves it to the dialog's own question.
    void SaveAsOntoTheOpenFileAndClosingAskToo()
    {
        const QString path = Path(QStringLiteral("shared as.dat"));
        Write(path, ExampleFile);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        Type("EditFacewidthWheel", QStringLiteral("29"));
        QByteArray theirs = ExampleFile;
        theirs.replace("   28.0000", "   31.0000");
        Write(path, theirs);

        TMessageBox::SetNextAnswer(QMessageBox::No);
        // The dialog answer names the open file itself, so the changed-file check applies to Save
        // As as well.
        seen = AnswerFileDialog(path, true);
        Trigger(Action("SaveAsMain"));
        QVERIFY(seen->Opened);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY(TMessageBox::LastShown()->Text.startsWith(QStringLiteral("The file was changed by another program")));
        QCOMPARE(Contents(path), theirs);
        // Declining keeps the window on the same file and leaves its changes unsaved.
        QCOMPARE(Form->GetFileName(), path);
        QVERIFY(Form->IsModified());

        // Closing: Yes to saving the changes, then No to saving over theirs: the window stays.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        TMessageBox::SetNextAnswer(QMessageBox::No);
        QVERIFY(!Form->close());
        // The save prompt and the changed-file question raise the count from one to three.
        QCOMPARE(TMessageBox::ShownCount(), 3);
        QVERIFY(TMessageBox::LastShown()->Text.startsWith(QStringLiteral("The file was changed by another program")));
        QCOMPARE(Contents(path), theirs);
        QVERIFY(Form->isVisible());
        QVERIFY(Form->IsModified());

        const QString other = Path(QStringLiteral("other.dat"));
        Write(other, theirs);
        seen = AnswerFileDialog(other, true);
        // Another existing file is left to the dialog's own overwrite question; the program adds
        // no box of its own.
        Trigger(Action("SaveAsMain"));
        QCOMPARE(TMessageBox::ShownCount(), 3);
        QVERIFY(Contents(other).contains("   29.0000"));
        QCOMPARE(Contents(path), theirs);
    }

    // A name that was new when opened, and a file made there by another
    // window before this one saved: that file is asked about as well.
    void AFileMadeMeanwhileUnderANewNameAsks()
    {
        const QString path = Path(QStringLiteral("made meanwhile.dat"));
        QFile::remove(path);
        auto seen = AnswerFileDialog(path);
        Trigger(Action("OpenMain"));
        QCOMPARE(Form->GetFileName(), path);
        Type("EditNormalModule", QStringLiteral("5"));
        // The file appears only after the Open that reset the window, so the save compares it with
        // nothing and must treat it as changed.
        Write(path, ExampleFile);
        TMessageBox::SetNextAnswer(QMessageBox::No);
        Trigger(Action("SaveMain"));
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(Contents(path), ExampleFile);
        QVERIFY(Form->IsModified());
    }

    // Qt's file dialog reads and writes its history in QtProject.conf of the
    // configuration folder: a named pipe there must not freeze the dialogs,
    // nor a link to a device be read or written through. A regular file
    // there stays the dialogs' history.
    void FileDialogsOutliveABadHistoryFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        for (const QString kind : {"named pipe", "link to a device", "regular file"})
            for (const QString command : {"Open", "Save As", "export"})
                QTest::newRow(qPrintable(kind + QStringLiteral(", ") + command)) << kind << command;
    }
    void FileDialogsOutliveABadHistoryFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        // The test needs XDG_CONFIG_HOME set, so Qt's settings land in a test folder and not in
        // the user's.
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        QVERIFY(!folder.isEmpty());
        QVERIFY(QDir().mkpath(folder));
        const QString history = folder + QStringLiteral("/QtProject.conf");
        QFile::remove(history);
        // As root, a device of its own like /dev/zero: should the link be
        // written through, the device replaced is not the system's.
        QString device = QStringLiteral("/dev/zero");
        // Only root can create a device node; it makes its own one in the temporary folder so that
        // the system's /dev/zero is never touched.
        if (geteuid() == 0) {
            device = Path(QStringLiteral("zero"));
            QFile::remove(device);
            QCOMPARE(mknod(Local(device).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
        }
        if (kind == QStringLiteral("named pipe"))
            QCOMPARE(mkfifo(Local(history).constData(), 0600), 0);
        else if (kind == QStringLiteral("link to a device"))
            QVERIFY(QFile::link(device, history));

        // The dialog is cancelled in every row; only reading and writing the history matters here.
        auto seen = AnswerFileDialog(QString());
        if (command == QStringLiteral("Open"))
            Trigger(Action("OpenMain"));
        else if (command == QStringLiteral("Save As"))
            Trigger(Action("SaveAsMain"));
        else
            ExportThroughDialog(Form.get(), QStringLiteral("ExportDialog"), QStringLiteral("svg"),
                                QStringLiteral("SVG Files (*.svg)"), QStringLiteral("drawing.svg"),
                                [](const QString &, QString &) { return true; });
        QVERIFY(seen->Opened);

        struct stat status {};
        if (kind == QStringLiteral("named pipe")) {
            // lstat looks at the history path itself: it must still be the pipe, not a file that
            // replaced it.
            QCOMPARE(lstat(Local(history).constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        } else if (kind == QStringLiteral("link to a device")) {
            // The link must still point at the same device, and that device must still be a
            // character device.
            QCOMPARE(QFileInfo(history).symLinkTarget(), device);
            QCOMPARE(stat(Local(device).constData(), &status), 0);
            QVERIFY(S_ISCHR(status.st_mode));
        } else {
            // The dialog has kept its last folder there.
            QVERIFY2(Contents(history).contains("[FileDialog]"), Contents(history).constData());
        }
        QFile::remove(history);
    }

    void SaveAsAddsTheExtensionOnlyWhenThereIsNone()
    {
        auto seen = AnswerFileDialog(Path(QStringLiteral("pair2")));
        Trigger(Action("SaveAsMain"));
        // Without a suffix, dat is added.
        QVERIFY(QFile::exists(Path(QStringLiteral("pair2.dat"))));
        seen = AnswerFileDialog(Path(QStringLiteral("pair2.txt")));
        Trigger(Action("SaveAsMain"));
        // A name that already has a suffix is kept as typed, even one that is not dat.
        QVERIFY(QFile::exists(Path(QStringLiteral("pair2.txt"))));
        QCOMPARE(Form->GetFileName(), Path(QStringLiteral("pair2.txt")));
    }
};

// RunFormTest creates the application and runs every private slot of the test class.
int main(int argc, char *argv[]) { return RunFormTest<TFormFilesTest>(argc, argv); }

#include "formmain_files_tests.moc"
