// What the log holds after a survey of 2 000 000 points is read and reloaded twice through the
// window: the heap the log's rows take (measured by emptying the log and comparing the heap in
// use), its own count of kept bytes, and its rows. Three cases in one run:
//   EchoUnbounded  every line read logged, no byte bound: the log as it was before both
//   EchoBounded    every line read logged ("Log every line read"), the default byte bound
//   Default        the default: messages and summary lines only, the default byte bound
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "model/logsink.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <limits>
#include <malloc.h>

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

double heapInUseMb()
{
    malloc_trim(0);
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void readAndReloadTwice(benchmark::State& state, bool echo, bool bounded)
{
    const QString file = surveyFile();
    for (auto _ : state) {
        MainWindow w;
        LogView* console = w.findChild<LogView*>(QStringLiteral("console"));
        if (!bounded)
            console->logModel()->setMaxBytes(std::numeric_limits<std::size_t>::max());
        LogSink::setEchoLines(echo);
        auto* set = new ObservationSet(file, Units::MGAL, Units::METER, w.project());
        w.project()->addObservationSet(set);
        // "Reload" as the set's context menu gives it.
        w.findChild<QListWidget*>()->setCurrentRow(0);
        for (int i = 0; i < 2; ++i)
            w.reloadObservationSetSlot();
        QApplication::processEvents();
        LogSink::setEchoLines(false);
        const double withlog = heapInUseMb();
        state.counters["kept_mb"] = double(console->logModel()->keptBytes()) / (1024.0 * 1024.0);
        state.counters["rows"] = console->logModel()->rowCount();
        console->logModel()->clear();
        state.counters["log_mb"] = withlog - heapInUseMb();
        benchmark::DoNotOptimize(set->getSize());
    }
}

void EchoUnbounded(benchmark::State& state)
{
    readAndReloadTwice(state, true, false);
}
void EchoBounded(benchmark::State& state)
{
    readAndReloadTwice(state, true, true);
}
void Default(benchmark::State& state)
{
    readAndReloadTwice(state, false, true);
}

}

BENCHMARK(EchoUnbounded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EchoBounded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Default)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
