// The program's start without the on-demand module (main/ondemand.h): linked
// as the program is, this test sees which libraries the shown main window has
// loaded, and that the first use of a command of the module loads it from
// where the program's own file says. Run from a build, an installed tree or
// an unpacked package alike: the module is looked for beside this file as
// beside the program. A damaged module (cut short, as an interrupted copy or
// a full disk leaves it) is refused with a message before it is mapped, and
// the window lives on with its inputs: each cut is tried in a second process
// of this program, run from a tree of its own with the cut module.

#include "tests/formtester.h"

#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <link.h>
#include <unistd.h>

namespace {
// The file names of the shared objects now loaded into the process.
QStringList LoadedObjects()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}

// The loaded objects whose names hold any of the parts.
QStringList Loaded(std::initializer_list<const char *> parts)
{
    QStringList found;
    for (const QString &name : LoadedObjects())
        for (const char *part : parts)
            if (name.contains(QLatin1String(part)))
                found << name;
    return found;
}

// What only the module needs, the module included.
const std::initializer_list<const char *> ModuleLibraries{"libQt6Charts", "libQt6OpenGL", "libQt6PrintSupport",
                                                          "libkelvo-ondemand"};

// Set in the second process, which then runs TDamagedModuleTest.
constexpr const char *DamagedModuleVariable = "KELVO_TEST_DAMAGED_MODULE";

QString ModulePath(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/" KELVO_ONDEMAND_FOLDER "/libkelvo-ondemand.so"));
}
}

// The second process: the window asked for the module's commands while the
// module beside it is cut short.
class TDamagedModuleTest : public TFormTester
{
    Q_OBJECT

private slots:
    void TheWindowSaysSoAndKeepsItsInputs()
    {
        ShowNewForm();
        TypeHelicalExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Action("ProfileShiftMain")->isEnabled());
        QVERIFY(Action("ExportPdfMain")->isEnabled());
        for (QAction *action : {Action("ProfileShiftMain"), Action("ExportPdfMain")}) {
            TMessageBox::ClearHistory();
            TMessageBox::SetNextAnswer(QMessageBox::Ok);
            action->trigger();
            QCOMPARE(TMessageBox::ShownCount(), 1);
            const QString text = TMessageBox::LastShown()->Text;
            const QString expected = QStringLiteral("A part of the program could not be loaded: %1: it is cut short")
                                         .arg(ModulePath(QCoreApplication::applicationDirPath()));
            QVERIFY2(text.startsWith(expected), qPrintable(text));
            QCOMPARE(TMessageBox::LastShown()->Icon, QMessageBox::Critical);
            QVERIFY(Form->isVisible());
            QCOMPARE(Edit("EditNumberOfTeethWheel")->text(), QStringLiteral("40.0"));
            QCOMPARE(Edit("EditNormalBaseBacklash")->text(), QStringLiteral("0.1"));
            QVERIFY(Form->IsModified());
            QVERIFY(Form->findChild<QWidget *>(QStringLiteral("FormProfileShift")) == nullptr);
            QVERIFY2(Loaded({"libkelvo-ondemand"}).isEmpty(), qPrintable(Loaded({"libkelvo-ondemand"}).join(' ')));
        }
        // Still usable: back to editing, and a second run.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditNumberOfTeethPinion", QStringLiteral("25"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Action("ProfileShiftMain")->isEnabled());
    }
};

class TOnDemandTest : public TFormTester
{
    Q_OBJECT

private slots:
    void TheShownWindowHasLoadedNothingOfTheModule()
    {
        ShowNewForm();
        QTest::qWait(50);
        QVERIFY2(Loaded(ModuleLibraries).isEmpty(), qPrintable(Loaded(ModuleLibraries).join(QLatin1Char(' '))));
    }

    // The Profile Shift window comes from the module, loaded at that moment,
    // and follows the runs of the main window from then on.
    void TheProfileShiftWindowLoadsTheModule()
    {
        ShowNewForm();
        TypeHelicalExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Action("ProfileShiftMain")->isEnabled());
        QVERIFY(Loaded(ModuleLibraries).isEmpty());

        Action("ProfileShiftMain")->trigger();
        auto *window = Form->findChild<QWidget *>(QStringLiteral("FormProfileShift"));
        QVERIFY(window && window->isVisible());
        const QStringList loaded = Loaded(ModuleLibraries);
        for (const char *library : ModuleLibraries)
            QVERIFY2(!loaded.filter(QLatin1String(library)).isEmpty(), qPrintable(loaded.join(QLatin1Char(' '))));
        // Loaded once, from where the program looks: beside this file, as installed.
        QCOMPARE(loaded.filter(QStringLiteral("libkelvo-ondemand")).size(), 1);
        const QString module = loaded.filter(QStringLiteral("libkelvo-ondemand")).constFirst();
        QCOMPARE(QFileInfo(module).canonicalPath(),
                 QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/" KELVO_ONDEMAND_FOLDER))
                     .canonicalFilePath());

        auto *balance = window->findChild<QLabel *>(QStringLiteral("LabelProfileShiftBalance"));
        QVERIFY(balance);
        QVERIFY2(balance->text().startsWith(QStringLiteral("Design: x1 = 0.000, x2 = 0.000")), qPrintable(balance->text()));
        // A new run of other data redraws it.
        const QString before = balance->text();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton); // Re-Edit
        Type("EditNumberOfTeethPinion", QStringLiteral("25"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY2(balance->text().startsWith(QStringLiteral("Design: x1 = 0.000")), qPrintable(balance->text()));
        QVERIFY2(balance->text() != before, qPrintable(before));
    }

    // Cut inside the ELF header, inside the program headers, in the middle of
    // the code, and one byte short of the end (where the section headers lie).
    void ADamagedModuleIsReportedAndTheWindowLives_data()
    {
        QFile module(ModulePath(QCoreApplication::applicationDirPath()));
        QVERIFY(module.open(QIODevice::ReadOnly));
        const QByteArray bytes = module.readAll();
        ElfW(Ehdr) header;
        QVERIFY(std::size_t(bytes.size()) > sizeof header);
        std::memcpy(&header, bytes.constData(), sizeof header);
        // The code: the executable loaded segment.
        qint64 codeMiddle = 0;
        for (int i = 0; i < header.e_phnum; ++i) {
            ElfW(Phdr) segment;
            std::memcpy(&segment, bytes.constData() + header.e_phoff + i * sizeof segment, sizeof segment);
            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
                codeMiddle = qint64(segment.p_offset + segment.p_filesz / 2);
        }
        QVERIFY(codeMiddle > 0);

        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("inside the ELF header") << bytes.left(40);
        QTest::newRow("inside the program headers")
            << bytes.left(qint64(header.e_phoff + header.e_phnum * header.e_phentsize / 2));
        QTest::newRow("in the middle of the code") << bytes.left(codeMiddle);
        QTest::newRow("one byte short of the end") << bytes.left(bytes.size() - 1);
    }
    void ADamagedModuleIsReportedAndTheWindowLives()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QString folder = tree.filePath(QStringLiteral("bin"));
        const QString program = folder + QStringLiteral("/shell_ondemand_tests");
        const QString module = ModulePath(folder);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(QFileInfo(module).path()));
        // A second name of this program, or a copy where the folders lie on two file systems.
        if (link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
                 QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QFile cut(module);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        QCOMPARE(cut.write(contents), contents.size());
        cut.close();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(DamagedModuleVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, {});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForFinished(50000), "the second process did not end");
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, output.constData());
        QVERIFY2(child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TDamagedModuleTest::TheWindowSaysSoAndKeepsItsInputs()"), output.constData());
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(DamagedModuleVariable))
        return RunFormTest<TDamagedModuleTest>(argc, argv);
    return RunFormTest<TOnDemandTest>(argc, argv);
}

#include "shell_ondemand.moc"
