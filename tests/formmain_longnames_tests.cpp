// Data files under the longest names a folder takes, saved through File >
// Save As... and its real dialog: written, and on a failing disk kept as they
// were, with no temporary file left beside them either way.

#include "tests/filesizelimit.h"
#include "tests/formtester.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TFormLongNamesTest : public TFormTester
{
    Q_OBJECT

    QTemporaryDir Directory;

    void Trigger(QAction *action)
    {
        action->trigger();
        // Modal dialogs and boxes leave an offscreen window inactive.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }

    QStringList Listing() const
    {
        return QDir(Directory.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static QByteArray Contents(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "(missing)";
        return file.readAll();
    }

private slots:
    void initTestCase() { QVERIFY(Directory.isValid()); }
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    void cleanup()
    {
        Form.reset();
        for (const QString &name : Listing())
            QFile::remove(Directory.filePath(name));
    }

    void SavedAndKeptOnAFailingDisk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("250 characters") << QString(246, QLatin1Char('p')) + QStringLiteral(".dat");
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('p')) + QStringLiteral(".dat");
        QTest::newRow("255 bytes in 130 characters") << QString(125, QChar(0xFC)) + QStringLiteral("x.dat");
    }
    void SavedAndKeptOnAFailingDisk()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::encodeName(name).size() >= 250 && QFile::encodeName(name).size() <= 255);
        const QString path = Directory.filePath(name);
        Type("EditNormalModule", QStringLiteral("2"));
        auto seen = AnswerFileDialog(path);
        // An error box, should one come, is answered and counted below.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        Trigger(Action("SaveAsMain"));
        QVERIFY(seen->Opened);
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Form->GetFileName(), path);
        QVERIFY(!Form->IsModified());
        const QByteArray saved = Contents(path);
        QVERIFY(saved.startsWith("    2.0000"));
        QCOMPARE(Listing(), QStringList{name});

        Type("EditNormalModule", QStringLiteral("3"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        {
            const TFileSizeLimit limit(100);
            Trigger(Action("SaveMain"));
        }
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY2(TMessageBox::LastShown()->Text.endsWith(QStringLiteral(": File too large.")),
                 qPrintable(TMessageBox::LastShown()->Text));
        QVERIFY(Form->IsModified());
        QCOMPARE(Contents(path), saved);
        QCOMPARE(Listing(), QStringList{name});

        Trigger(Action("SaveMain"));
        QVERIFY(Contents(path).startsWith("    3.0000"));
        QCOMPARE(Listing(), QStringList{name});
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormLongNamesTest>(argc, argv); }

#include "formmain_longnames_tests.moc"
