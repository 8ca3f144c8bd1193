// A large observation set with its table window open: what a body change costs once the table
// has to follow. The reference is the body's column alone (one sphere evaluation per point);
// the table paths are measured against it in the same run, so the ratio is what matters.
#include "app/mainwindow.h"
#include "app/observationsettable.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int points = 100000;

struct Model
{
    QTemporaryDir dir;
    MainWindow mw;
    SphereItem* sphere = nullptr;
    ObservationSet* set = nullptr;

    Model()
    {
        mw.resize(1400, 1000);
        mw.show();
        sphere = new SphereItem(mw.project());
        sphere->setCenter(Point(500, 0, -200));
        sphere->setRadius(80);
        sphere->setDensity(300);
        mw.project()->addMassItem(sphere);
        QFile f(dir.filePath(QStringLiteral("grid.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            f.write("grid\n");
            for (int k = 0; k < points; ++k)
                f.write(QByteArray::number(k % 1000) + "\t" + QByteArray::number(k / 1000) + "\t"
                    + QByteArray::number(10 * std::sin(k * 0.01)) + "\t"
                    + (k % 7 ? QByteArray::number(std::cos(k * 0.003)) : QByteArray("-999999"))
                    + "\n");
            f.close();
        }
        set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, mw.project());
        mw.project()->addObservationSet(set);
        // A manual offset lets the benchmarks change every modelled value without a body change.
        mw.project()->setOffsetType(MainWindow::MANUAL);
    }

    void openTable()
    {
        if (mw.tableOf(set))
            return;
        mw.findChild<QListWidget*>("obsindexlist")->setCurrentItem(mw.listEntryOf(set));
        mw.openObservationSetTable();
        mw.tableWindowOf(set)->resize(600, 400);
        QApplication::processEvents();
    }

    void closeTable()
    {
        if (QMdiSubWindow* w = mw.tableWindowOf(set)) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

Model& model()
{
    static std::unique_ptr<Model> m;
    if (!m)
        m = std::make_unique<Model>();
    return *m;
}

// Reference: the sphere's column recomputed, no table open.
void BM_ColumnOnly(benchmark::State& state)
{
    Model& m = model();
    m.closeTable();
    for (auto _ : state) {
        m.mw.project()->calculateGravityOffset();
        m.set->calculateGravityEffect(0);
        benchmark::DoNotOptimize(m.set->gravityEffects().data());
    }
}

// The same column with the table open: the column plus the refresh of the modelled cells.
void BM_ColumnWithTable(benchmark::State& state)
{
    Model& m = model();
    m.openTable();
    double offset = 0;
    for (auto _ : state) {
        // A new offset each time (set silently), so every modelled text really changes.
        offset = offset == 0 ? 1e-6 : 0;
        m.mw.project()->setManualOffset(offset);
        m.mw.project()->calculateGravityOffset();
        m.set->calculateGravityEffect(0);
    }
}

// The table refresh alone when the modelled values changed (a new offset, nothing recomputed).
void BM_UpdateTableModelledChanged(benchmark::State& state)
{
    Model& m = model();
    m.openTable();
    double offset = 0;
    for (auto _ : state) {
        offset = offset == 0 ? 1e-6 : 0;
        m.mw.project()->setManualOffset(offset);
        m.mw.project()->setOffsetType(
            MainWindow::MANUAL); // recomputes the offset and refreshes every table
    }
}

// A refresh with nothing changed, as when a change is followed by a second refresh.
void BM_UpdateTableUnchanged(benchmark::State& state)
{
    Model& m = model();
    m.openTable();
    for (auto _ : state)
        m.mw.tableOf(m.set)->refresh();
}

// Display units changed: all three columns get new texts (the items are reused).
void BM_UpdateTableUnitsChanged(benchmark::State& state)
{
    Model& m = model();
    m.openTable();
    for (auto _ : state) {
        Units::displaydistanceunit
            = Units::displaydistanceunit == Units::FOOT ? Units::METRE : Units::FOOT;
        m.mw.tableOf(m.set)->refresh();
    }
    Units::displaydistanceunit = Units::METRE;
}

// The whole user path of one body change: setter, registry, offset, and the open table.
void BM_BodyChangeNoTable(benchmark::State& state)
{
    Model& m = model();
    m.closeTable();
    double density = 300;
    for (auto _ : state) {
        density = density == 300 ? 310 : 300;
        m.sphere->setDensity(density);
    }
}

void BM_BodyChangeWithTable(benchmark::State& state)
{
    Model& m = model();
    m.openTable();
    double density = 300;
    for (auto _ : state) {
        density = density == 300 ? 310 : 300;
        m.sphere->setDensity(density);
    }
}

// Opening the window: every cell item created from scratch.
void BM_OpenTable(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        m.closeTable();
        m.openTable();
    }
}

BENCHMARK(BM_ColumnOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTableModelledChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTableUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTableUnitsChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyChangeNoTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyChangeWithTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond)->Iterations(3);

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
