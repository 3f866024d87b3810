// The Tooth Root window driven as a user drives it: shortcut and button, runs
// and Re-Edit, and the exports through the real file dialog.

#include "main/formtoothroot.h"
#include "tests/formtester.h"

#include <QFile>
#include <QImage>

class TFormToothRootTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;

    TFormToothRoot *ToothRoot() { return Form->findChild<TFormToothRoot *>(QStringLiteral("FormToothRoot")); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    void cleanup() { Form.reset(); }

    void FollowsTheRuns()
    {
        QVERIFY(!Form->ToothRootMain->isEnabled());
        TypeSpurExample();
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        QVERIFY(Form->ToothRootMain->isEnabled());
        QTest::keyClick(Form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(ToothRoot() != nullptr);
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY(ToothRoot()->ViewPinion->HasDrawing() && ToothRoot()->ViewWheel->HasDrawing());
        // What the drawing shows is the run's section, and a screen reader hears it.
        const TResultSet result = *Form->GetLastResult();
        const TToothDrawing &pinion = ToothRoot()->ViewPinion->GetDrawing();
        QVERIFY(std::abs(std::hypot(pinion.CriticalRight.X - pinion.CriticalLeft.X,
                                    pinion.CriticalRight.Y - pinion.CriticalLeft.Y) -
                         result.Pinion.ToothRootChord) < 1e-9 * 2);
        QVERIFY(ToothRoot()->ViewWheel->accessibleDescription().startsWith(QStringLiteral("sFn 4.260 mm")));
        QVERIFY(ToothRoot()->ButtonSvgWheel->isEnabled());

        // It scales with its window.
        const double before = ToothRoot()->ViewPinion->Scale(ToothRoot()->ViewPinion->rect());
        ToothRoot()->resize(ToothRoot()->width() * 2, ToothRoot()->height() * 2);
        QTRY_VERIFY(ToothRoot()->ViewPinion->Scale(ToothRoot()->ViewPinion->rect()) > 1.5 * before);

        // Re-Edit empties it.
        ToothRoot()->close();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        QVERIFY(!ToothRoot()->ViewPinion->HasDrawing());
        QVERIFY(!ToothRoot()->ButtonPngPinion->isEnabled());
        // A new run, and the button of results mode.
        Type("EditRackShiftCoefficientPinion", QStringLiteral("0.5"));
        TypeDiameters("Pinion", "46", "37");
        Type("EditCenterDistance", QStringLiteral("61"));
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        QVERIFY(Form->ButtonToothRoot->isVisible());
        QTest::mouseClick(Form->ButtonToothRoot, Qt::LeftButton);
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY2(ToothRoot()->ViewPinion->HasDrawing(), qPrintable(ToothRoot()->ViewPinion->GetReason()));
        QVERIFY(std::abs(ToothRoot()->ViewPinion->GetDrawing().RootRadius -
                         Form->GetLastResult()->Pinion.VirtualReferenceDiameter / 2 - (0.5 * 2 - 2.5)) < 1e-9);
    }

    void ExportsSvgAndPng()
    {
        TypeSpurExample();
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        Form->ToothRootMain->trigger();
        QTRY_VERIFY(ToothRoot()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(ToothRoot()));

        const QString svg = Directory.filePath(QStringLiteral("pinion.svg"));
        AnswerFileDialog(svg);
        QTest::mouseClick(ToothRoot()->ButtonSvgPinion, Qt::LeftButton);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        for (const char *id : {"outline", "critical-chord", "load-line", "fillet-circle", "tip-circle", "root-circle"})
            QVERIFY2(text.contains(QByteArray("id=\"") + id + '"'), id);

        ToothRoot()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ToothRoot()));
        const QString png = Directory.filePath(QStringLiteral("wheel"));
        AnswerFileDialog(png);
        QTest::mouseClick(ToothRoot()->ButtonPngWheel, Qt::LeftButton);
        const QImage image(png + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), ToothRoot()->ViewWheel->size() * 2);
        QCOMPARE(TMessageBox::ShownCount(), 0);

        // A file that cannot be written is reported.
        ToothRoot()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ToothRoot()));
        QString error;
        QVERIFY(!TFormToothRoot::SaveSvg(*ToothRoot()->ViewPinion, Directory.filePath(QStringLiteral("no/such.svg")),
                                         error));
        QVERIFY(!error.isEmpty());
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormToothRootTest>(argc, argv); }

#include "formmain_toothroot_tests.moc"
