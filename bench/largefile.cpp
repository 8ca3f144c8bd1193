// Reading a survey of 2 000 000 points through the program (its lines logged only when the Log's
// "Log every line read" is on, off here; bench_logmemory measures the log itself).
// Run one case at a time under /usr/bin/time -v for its peak memory, e.g.
//   /usr/bin/time -v build/bench/bench_largefile --benchmark_filter='^LogShown/'
// Each case also reports the process's peak resident size so far (peak_rss_mb).
#include "app/mainwindow.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int lines = 2000000;

QString surveyFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("survey.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    f.write("Airborne line\n");
    char buffer[128];
    for (int i = 0; i < lines; ++i) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.2f\t%.3f\t-1.5\t%.6f\n", i * 2.5,
            std::sin(i * 0.01) * 100, 0.1 * std::cos(i * 0.003));
        f.write(buffer, n);
    }
    return path;
}

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Adds the set through the window, reloads it reloads times, and lets the window paint.
void readSurvey(benchmark::State& state, bool logshown, int reloads)
{
    const QString file = surveyFile();
    for (auto _ : state) {
        MainWindow w;
        w.show();
        if (logshown)
            w.findChild<QDockWidget*>(QStringLiteral("consoledockwidget"))->show();
        QApplication::processEvents();
        auto* set = new ObservationSet(file, Units::MGAL, Units::METER, w.project());
        w.project()->addObservationSet(set);
        QApplication::processEvents();
        // "Reload" as the set's context menu gives it.
        w.findChild<QListWidget*>()->setCurrentRow(0);
        for (int i = 0; i < reloads; ++i) {
            w.reloadObservationSetSlot();
            QApplication::processEvents();
        }
        benchmark::DoNotOptimize(set->getSize());
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}

void LogHidden(benchmark::State& state)
{
    readSurvey(state, false, 0);
}
void LogShown(benchmark::State& state)
{
    readSurvey(state, true, 0);
}
// The argument is the number of reloads; memory must not grow with it.
void LogHiddenReloads(benchmark::State& state)
{
    readSurvey(state, false, int(state.range(0)));
}
void LogShownReloads(benchmark::State& state)
{
    readSurvey(state, true, int(state.range(0)));
}

}

BENCHMARK(LogHidden)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LogShown)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LogHiddenReloads)->Arg(1)->Arg(3)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LogShownReloads)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
