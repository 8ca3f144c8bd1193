// tolvane-cli's "at" on 1 000 000 points against a project of 50 polygon prisms, as the program
// runs it (reading the points, opening the project, computing, writing the file), paired with the
// batched kernels alone over the same points, so that the command's own overhead shows as the
// ratio At / Kernels.
#include "cli/commandline.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include "project/project.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int points = 1000000;
constexpr int prisms = 50;

struct Setup
{
    QTemporaryDir dir;
    QString project, input, output;
    std::vector<Point> stations;
    Project document;

    Setup()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        // Hexagonal prisms, 200 m apart along the line, striking in different directions.
        for (int b = 0; b < prisms; ++b) {
            auto* prism = new PolygonPrismItem(&document);
            prism->setDensity(200 + b);
            prism->setCenter(Point(200.0 * b, 0, -150));
            prism->setAzimuth(7.0 * b);
            std::vector<Point> v;
            for (int k = 0; k < 6; ++k) {
                const double a = -2 * 3.141592653589793 * k / 6;
                v.emplace_back(60 * std::cos(a), -60 + 40 * std::sin(a), 0);
            }
            prism->setVertices(v);
            document.addMassItem(prism);
        }
        project = dir.filePath(QStringLiteral("prisms.gravproj"));
        document.save(project);
        // A grid of 1000 x 1000 stations in display units (metres).
        std::string text;
        for (int i = 0; i < points; ++i) {
            const double x = -500 + 11.0 * (i % 1000), y = -5000 + 10.0 * (i / 1000);
            stations.emplace_back(x, y, 0.0);
            text += std::to_string(x) + ' ' + std::to_string(y) + " 0\n";
        }
        input = dir.filePath(QStringLiteral("points.txt"));
        QFile f(input);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), qint64(text.size()));
        output = dir.filePath(QStringLiteral("values.txt"));
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_AtCommand(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        const int status = commandline::run(
            { QStringLiteral("at"), s.project, s.input, QStringLiteral("-o"), s.output });
        if (status != 0)
            state.SkipWithError("tolvane-cli at failed");
    }
    state.SetItemsProcessed(state.iterations() * points);
}

void BM_Kernels(benchmark::State& state)
{
    Setup& s = setup();
    std::vector<double> column(s.stations.size()), sums(s.stations.size());
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (MassItem* body : s.document.bodies()) {
            body->computeEffects(s.stations.data(), s.stations.size(), column.data());
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += column[i];
        }
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}

}

BENCHMARK(BM_AtCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Kernels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
