// The least-squares fit of 50 densities (and the offset) over 100 000 measured points, against
// the reference of computing those 50 effect columns once, measured in the same run: the fit
// should cost a small multiple of what one recalculation of the bodies costs.
#include "project/densityfit.h"
#include "app/mainwindow.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "project/boundedleastsquares.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int bodies = 50;
constexpr int points = 100000;

struct Model
{
    QTemporaryDir dir;
    MainWindow mw;
    ObservationSet* set = nullptr;
    QList<MassItem*> spheres;

    Model()
    {
        // Spheres spread under a 1000 m x 100 m grid of stations, each with its own density.
        for (int j = 0; j < bodies; ++j) {
            auto* sphere = new SphereItem(mw.project());
            sphere->setCenter(Point(20.0 * j, 50 + 30 * std::sin(j), -60 - 3.0 * j));
            sphere->setRadius(15 + j % 7);
            sphere->setDensity(100 + 10 * j);
            mw.project()->addMassItem(sphere);
            spheres << sphere;
        }
        // The measured values are any smooth field; only the size of the problem matters here.
        QFile f(dir.filePath(QStringLiteral("grid.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            f.write("grid\n");
            for (int k = 0; k < points; ++k)
                f.write(QByteArray::number(k % 1000) + "\t" + QByteArray::number(k / 1000) + "\t0\t"
                    + QByteArray::number(0.5 + 0.1 * std::cos(k * 0.003)) + "\n");
            f.close();
        }
        set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, mw.project());
        mw.project()->addObservationSet(set);
    }
};

Model& model()
{
    static std::unique_ptr<Model> m;
    if (!m)
        m = std::make_unique<Model>();
    return *m;
}

// Reference: the 50 columns computed once, as a recalculation of every body does.
void BM_ComputeColumns(benchmark::State& state)
{
    Model& m = model();
    const std::vector<Point>& p = m.set->pointList();
    std::vector<double> column(p.size());
    for (auto _ : state) {
        for (MassItem* body : m.spheres) {
            body->computeEffects(p.data(), p.size(), column.data());
            benchmark::DoNotOptimize(column.data());
        }
    }
}

void BM_FitDensities(benchmark::State& state)
{
    Model& m = model();
    DensityFitRequest request;
    request.bodies = m.spheres;
    request.fitOffset = true;
    request.sets << m.set;
    // Bounds that hold: the active-set method then has work to do beyond one solve.
    if (state.range(0)) {
        request.lower.assign(bodies, 0.0);
        request.upper.assign(bodies, 200.0);
    }
    for (auto _ : state) {
        const DensityFitResult result = fitDensities(m.mw.project(), request);
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
        benchmark::DoNotOptimize(result.values.data());
    }
}

// For comparison: a problem of the same size handed to the solver whole, one row per point,
// instead of folded block by block into its triangle as the fit does.
void BM_SolverOnly(benchmark::State& state)
{
    const Eigen::MatrixXd A = Eigen::MatrixXd::Random(points, bodies + 1);
    const Eigen::VectorXd b = Eigen::VectorXd::Random(points);
    const double inf = std::numeric_limits<double>::infinity();
    const Eigen::VectorXd lower = Eigen::VectorXd::Constant(bodies + 1, -inf);
    const Eigen::VectorXd upper = Eigen::VectorXd::Constant(bodies + 1, inf);
    for (auto _ : state) {
        const BoundedLeastSquares s = solveBoundedLeastSquares(A, b, lower, upper);
        benchmark::DoNotOptimize(s.x.data());
    }
}

BENCHMARK(BM_ComputeColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitDensities)->Arg(0)->ArgName("bounded")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitDensities)->Arg(1)->ArgName("bounded")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolverOnly)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
