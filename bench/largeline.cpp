// A file of one 200 MB line of tab-separated numbers, read by each of the three readers. What is
// measured is memory: each case reports the process's peak resident size (peak_rss_mb, from
// VmHWM) and what stays resident after the reading (rss_after_mb). Run one case per process, as
// the peak is the process's own:
//   build/bench/bench_largeline --benchmark_filter='^ObservationLine$'
// The reference, ReadOnly, reads the same file through a QFile in 64 KB pieces.
#include "model/clouditem.h"
#include "observation/observationset.h"
#include "project/projectfile.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr qint64 linebytes = 200LL * 1000 * 1000;

// VmHWM or VmRSS from /proc/self/status, in MB.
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

// head, then one line of "1.5<tab>" pieces up to linebytes, then tail.
QString writeFile(const QString& name, const QByteArray& head, const QByteArray& tail)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return path;
    f.write(head);
    QByteArray block;
    for (int i = 0; i < 16384; ++i)
        block += "1.5\t";
    qint64 written = 0;
    while (written < linebytes)
        written += f.write(block);
    f.write("1.5\n");
    f.write(tail);
    return path;
}

void report(benchmark::State& state)
{
    state.counters["peak_rss_mb"] = statusMb("VmHWM:");
    state.counters["rss_after_mb"] = statusMb("VmRSS:");
}

void ObservationLine(benchmark::State& state)
{
    const QString file
        = writeFile(QStringLiteral("survey.txt"), "Line\n0\t0\t0\t1\n", "1\t0\t0\t1\n");
    for (auto _ : state) {
        ObservationSet set(file, Units::MGAL, Units::METER, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
    report(state);
}

void CloudLine(benchmark::State& state)
{
    const QString file = writeFile(QStringLiteral("cloud.txt"), "0\t0\t0\n", "1\t0\t0\n");
    for (auto _ : state) {
        CloudItem cloud(nullptr);
        cloud.setSource(file);
        benchmark::DoNotOptimize(cloud.getPoints().size());
    }
    report(state);
}

void ProjectLine(benchmark::State& state)
{
    const QString file = writeFile(QStringLiteral("project.gravproj"),
        "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\nSphereItem\t",
        "OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly | QIODevice::Text);
        const ProjectFile records = readProject(in);
        benchmark::DoNotOptimize(records.bodies.size());
    }
    report(state);
}

void ReadOnly(benchmark::State& state)
{
    const QString file = writeFile(QStringLiteral("plain.txt"), "", "");
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        char piece[65536];
        qint64 total = 0;
        for (qint64 n; (n = in.read(piece, sizeof piece)) > 0;)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    report(state);
}

}

BENCHMARK(ReadOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ObservationLine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CloudLine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectLine)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
