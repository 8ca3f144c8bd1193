// Reading 1 000 000 survey lines: the native reader on the program's own format against the
// import of the same stations from a comma-separated file with a header, in the same run.
// A file of many survey lines (a line column of up to 100 000 distinct lines) split into one set
// per line (alone, and added to a project as one step), against the same file read as one set. What
// station ids cost in memory, against what a set holds per station anyway.
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "observation/stationids.h"
#include "project/project.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int lines = 1000000;

// The member order matters: native and csv are initialised from dir, so dir has to be declared
// before them.
struct Files
{
    QTemporaryDir dir;
    QString native = dir.filePath(QStringLiteral("line.txt"));
    QString csv = dir.filePath(QStringLiteral("line.csv"));

    Files()
    {
        // Both files are flushed and closed when these locals leave the constructor, so a reader
        // finds them complete.
        QFile n(native), c(csv);
        if (!n.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly))
            return;
        n.write("Line\n");
        c.write("Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\n");
        for (int i = 0; i < lines; ++i) {
            // Eastings step by 0.5, so one decimal is exact: i = 999999 gives 999999.5. Six
            // decimals likewise keep the 1e-6 steps of the last column apart, up to -2.250001.
            const QByteArray x = QByteArray::number(500000 + i * 0.5, 'f', 1);
            const QByteArray g = QByteArray::number(-3.25 + i * 1e-6, 'f', 6);
            n.write(x + "\t7123456.5\t12.5\t" + g + "\n");
            c.write("S" + QByteArray::number(i) + "," + x + ",7123456.5,12.5," + g + "\n");
        }
    }
};

// Built on the first call and kept until exit, so both benchmarks read the same pair of files.
Files& files()
{
    static Files f;
    return f;
}

// Three stations on each of `count` lines, the lines interleaved as a contractor's export of
// several crews is.
QString linesFile(QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("lines%1.csv").arg(count));
    QFile f(path);
    if (QFile::exists(path) || !f.open(QIODevice::WriteOnly))
        return path;
    f.write("Line,Station,Easting,Northing,Elevation,Bouguer\n");
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < count; ++l) {
            const QByteArray line = "L" + QByteArray::number(10000 + l);
            f.write(line + "," + line + "-" + QByteArray::number(k) + ","
                + QByteArray::number(500000 + 25 * k) + "," + QByteArray::number(7000000 + 50 * l)
                + ",312.5," + QByteArray::number(-12.5 + 1e-4 * l, 'f', 4) + "\n");
        }
    }
    return path;
}

QTemporaryDir& linesDir()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_ImportEachLine(benchmark::State& state)
{
    const QString path = linesFile(linesDir(), int(state.range(0)));
    const ImportRecipe recipe = guessImportRecipe(path);
    for (auto _ : state) {
        std::vector<ObservationSet*> sets = importObservationSets(path, recipe, nullptr);
        benchmark::DoNotOptimize(sets.size());
        state.PauseTiming();
        qDeleteAll(sets);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(state.range(0));
}

// The same as the import of a chosen file does it: the sets added to a project as one step.
void BM_ImportEachLineIntoProject(benchmark::State& state)
{
    const QString path = linesFile(linesDir(), int(state.range(0)));
    const ImportRecipe recipe = guessImportRecipe(path);
    for (auto _ : state) {
        Project project;
        project.addObservationSetsStep(
            importObservationSets(path, recipe, &project), QStringLiteral("Import"));
        benchmark::DoNotOptimize(project.observationSets().size());
        state.PauseTiming();
        project.clear();
        state.ResumeTiming();
    }
}

// The reference: the same file read once, as one set.
void BM_ImportAsOneSet(benchmark::State& state)
{
    const QString path = linesFile(linesDir(), int(state.range(0)));
    ImportRecipe recipe = guessImportRecipe(path);
    recipe.lineColumn = -1;
    for (auto _ : state) {
        ObservationSet set(path, recipe, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
}

// 3 million station ids of a contractor's form, in bytes per station, beside the bytes a set
// holds for every station without any body (its point, its value and its row of effects).
void BM_StationIdsMemory(benchmark::State& state)
{
    constexpr int stations = 3000000;
    double perstation = 0;
    for (auto _ : state) {
        StationIds ids;
        for (int i = 0; i < stations; ++i)
            ids.append(QStringLiteral("GR-%1").arg(i, 7, 10, QLatin1Char('0')));
        perstation = double(ids.memoryBytes()) / stations;
        benchmark::DoNotOptimize(ids.size());
    }
    state.counters["bytes_per_station"] = perstation;
    state.counters["set_bytes_per_station"]
        = double(sizeof(Point) + sizeof(double) + sizeof(std::vector<double>));
    state.counters["id_text_bytes"] = 11;
}

void BM_NativeReader(benchmark::State& state)
{
    for (auto _ : state) {
        ObservationSet set(files().native, Units::MGAL, Units::METRE, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
}

void BM_ImportReader(benchmark::State& state)
{
    // Guessed ahead of the loop, so the measured time holds the import without the guessing.
    const ImportRecipe recipe = guessImportRecipe(files().csv);
    for (auto _ : state) {
        ObservationSet set(files().csv, recipe, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
}

}

BENCHMARK(BM_NativeReader)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportReader)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportEachLine)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1);
BENCHMARK(BM_ImportEachLineIntoProject)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1);
BENCHMARK(BM_ImportAsOneSet)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1);
BENCHMARK(BM_StationIdsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
