// What the progress reporting costs a reading: a survey of 1 000 000 lines read with no progress
// sink installed (the reference), with a sink that only counts the steps, and with the status
// bar's progress of a shown window (which appears after its second and keeps the window painted).
// Compare the medians of one run; --benchmark_enable_random_interleaving=true mixes the
// repetitions of the cases, so that a slower moment of the machine weighs on all of them.
#include "app/progressstatus.h"
#include "model/progresssink.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr int lines = 1000000;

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

class CountingSink : public ProgressSink
{
public:
    qint64 steps = 0;
    void begin(const QString&, bool) override { }
    bool step(qint64, qint64) override
    {
        ++steps;
        return true;
    }
    void end() override { }
};

void read(benchmark::State& state, ProgressSink* sink)
{
    const QString file = surveyFile();
    ProgressSink::install(sink);
    for (auto _ : state) {
        ObservationSet set(file, Units::MGAL, Units::METER, nullptr);
        if (set.getSize() != lines)
            state.SkipWithError("the survey was not read whole");
        benchmark::DoNotOptimize(set.getSize());
    }
    ProgressSink::install(nullptr);
}

void NoSink(benchmark::State& state)
{
    read(state, nullptr);
}

void CountingSteps(benchmark::State& state)
{
    CountingSink sink;
    read(state, &sink);
    state.counters["steps"] = double(sink.steps) / double(state.iterations());
}

void StatusBar(benchmark::State& state)
{
    QMainWindow window;
    auto* progress = new ProgressStatus(&window);
    window.statusBar()->addWidget(progress);
    window.show();
    QApplication::processEvents();
    read(state, progress);
}

}

BENCHMARK(NoSink)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CountingSteps)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StatusBar)->Iterations(5)->Repetitions(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
