// The program's start without the on-demand module (main/ondemand.h): linked
// as the program is, this test sees which libraries the shown main window has
// loaded, and that the first use of a command of the module loads it from
// where the program's own file says. Run from a build, an installed tree or
// an unpacked package alike: the module is looked for beside this file as
// beside the program.

#include "tests/formtester.h"

#include <QMenu>
#include <QtTest>

#include <link.h>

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
}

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
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        QVERIFY(Form->ProfileShiftMain->isEnabled());
        QVERIFY(Loaded(ModuleLibraries).isEmpty());

        Form->ProfileShiftMain->trigger();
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
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton); // Re-Edit
        Type("EditNumberOfTeethPinion", QStringLiteral("25"));
        QTest::mouseClick(Form->ButtonStartCalculations, Qt::LeftButton);
        QVERIFY2(balance->text().startsWith(QStringLiteral("Design: x1 = 0.000")), qPrintable(balance->text()));
        QVERIFY2(balance->text() != before, qPrintable(before));
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TOnDemandTest>(argc, argv); }

#include "shell_ondemand.moc"
