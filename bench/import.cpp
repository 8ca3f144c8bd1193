// Reading 1 000 000 survey lines: the native reader on the program's own format against the
// import of the same stations from a comma-separated file with a header, in the same run.
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
