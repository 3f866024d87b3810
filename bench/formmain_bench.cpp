// The window's share of the work: building it, and one press of Start from
// the click to all eight result panels written. Offscreen, no display needed.
#include "formats/datafile.h"
#include "main/formmain.h"
#include "shell/application.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The helical pair of the worked examples: addenda and dedenda entered, the
// centre distance computed from a backlash.
QString WriteExample(const QTemporaryDir &directory)
{
    const double u = UnsetValue;
    const TDataFileItems items = {2, 20, 15, 0.76, 0.76, 0, 0, 20, 0, 20, u, 2, u, 2.5,
                                  40, 0, 25, u, 2, u, 2.5, u, 0.1, u};
    const std::string text = FormatDataFile(items);
    const QString path = directory.filePath(QStringLiteral("helical.dat"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

// The window's controls, found by name as a test finds them.
template <class T> T *Control(const TFormMain &form, const char *name)
{
    return form.findChild<T *>(QString::fromLatin1(name));
}

void BuildMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        auto form = std::make_unique<TFormMain>();
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

void StartCalculations(benchmark::State &state)
{
    QTemporaryDir directory;
    TFormMain form;
    form.show();
    form.ReadDataFile(WriteExample(directory));
    auto *start = Control<QPushButton>(form, "ButtonStartCalculations");
    auto *factor = Control<QLabel>(form, "PanelHelixAngleFactorWheel");
    if (!start->isEnabled()) {
        state.SkipWithError("the example did not load");
        return;
    }
    for (auto _ : state) {
        start->click();
        state.PauseTiming();
        if (factor->text() != QStringLiteral("0.897")) {
            state.SkipWithError("unexpected result");
            break;
        }
        start->click(); // Re-Edit
        state.ResumeTiming();
    }
}

// A press of Start with the Profile Shift window open: the run, the 201-point
// curve, its balance point and the chart drawn again on the screen.
void StartWithProfileShiftOpen(benchmark::State &state)
{
    QTemporaryDir directory;
    TFormMain form;
    form.show();
    form.ReadDataFile(WriteExample(directory));
    auto *start = Control<QPushButton>(form, "ButtonStartCalculations");
    start->click();
    Control<QAction>(form, "ProfileShiftMain")->trigger();
    auto *chart = form.findChild<QWidget *>(QStringLiteral("ChartProfileShift"));
    if (chart == nullptr) {
        state.SkipWithError("no chart");
        return;
    }
    start->click(); // Re-Edit
    for (auto _ : state) {
        start->click();
        chart->repaint();
        state.PauseTiming();
        start->click(); // Re-Edit
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(StartWithProfileShiftOpen)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BuildMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(StartCalculations)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // The window reads its position file from the working directory, and
    // records the files it reads in the user's settings: both kept apart.
    QTemporaryDir directory;
    QDir::setCurrent(directory.path());
    const QString settings = directory.filePath(QStringLiteral("settings"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
