// Memory that the undo history keeps: a set of 2 000 000 points added and removed five times,
// each removal a step that keeps the set. Unbounded (the budget set beyond any memory, as the
// history was before it had one) against the default budget of 256 MB. Run one case per process,
// as the resident size is the process's own:
//   build/bench/bench_undomemory --benchmark_filter='^Unbounded'
//   build/bench/bench_undomemory --benchmark_filter='^Budget'
#include "observation/observationset.h"
#include "project/project.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

double statusMb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atof(line + n + 1);
            break;
        }
    }
    std::fclose(f);
    return kb / 1024;
}

QString surveyFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("survey.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    f.write("Line\n");
    char line[64];
    for (int i = 0; i < 2000000; ++i)
        f.write(line, std::snprintf(line, sizeof line, "%d\t0\t0\t0.5\n", i));
    return path;
}

void cycles(benchmark::State& state, qint64 budget)
{
    const QString file = surveyFile();
    Project project;
    project.setHistoryBudget(budget);
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            auto* set = new ObservationSet(file, Units::MGAL, Units::METER, &project);
            project.addObservationSetStep(set);
            project.removeObservationSet(set);
            state.counters["rss_mb_" + std::to_string(i + 1)] = statusMb("VmRSS:");
        }
    }
    state.counters["peak_rss_mb"] = statusMb("VmHWM:");
}

void Unbounded(benchmark::State& state)
{
    cycles(state, std::numeric_limits<qint64>::max());
}

void Budget(benchmark::State& state)
{
    cycles(state, qint64(256) * 1024 * 1024);
}

}

BENCHMARK(Unbounded)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Budget)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
