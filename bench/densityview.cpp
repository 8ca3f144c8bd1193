// Densities on a model of 10 000 bodies (spheres, cylinders and four-vertex prisms scattered over
// 20 km by 20 km at UTM coordinates, densities from -500 to 500 kg/m^3):
// - opening the project with the "Bodies" dock shown and sorted by density, against the same
//   opening with the dock hidden and in list order (the reference in the same run);
// - a density typed into the sorted table, which moves its row, against the same edit made in
//   the document (with the dock hidden and in list order); both redraw what shows;
// - a paint of a 10 km section that colours the bodies by density with its legend and labels
//   them with their densities, against the paint in body colours with names.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_densityview
#include "app/bodiesdock.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/sectionview.h"
#include "model/massitem.h"
#include "project/project.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int bodies = 10000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& modelFile()
{
    static const QString path = [] {
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> east(490000, 510000), north(6990000, 7010000);
        std::uniform_real_distribution<double> depth(-3000, -50), size(5, 60), azimuth(0, 180);
        std::uniform_real_distribution<double> density(-500, 500);
        QByteArray text = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n";
        char line[300];
        for (int i = 0; i < bodies; ++i) {
            const double x = east(rng), y = north(rng), z = depth(rng), r = size(rng);
            const double d = density(rng);
            int n = 0;
            switch (i % 3) {
            case 0:
                n = std::snprintf(line, sizeof line,
                    "SphereItem\tS%d\ttrue\ttrue\t#12ab34\t%.1f\t%.2f\t%.2f\t%.2f\t%.2f\n", i, d, x,
                    y, z, r);
                break;
            case 1:
                n = std::snprintf(line, sizeof line,
                    "CylinderItem\tC%d\ttrue\ttrue\t#0000ff\t%.1f\t%.2f\t%.2f\t%.2f\t%.2f\t%.1f\n",
                    i, d, x, y, z, r, azimuth(rng));
                break;
            default:
                n = std::snprintf(line, sizeof line,
                    "PolygonPrismItem\tP%d\ttrue\ttrue\t#808080\t%.1f\t%.2f\t%.2f\t%.2f\t%.1f\n"
                    "vertex\t%.1f\t0\nvertex\t%.1f\t0\nvertex\t%.1f\t%.1f\nvertex\t%.1f\t%.1f\n"
                    "endvertices\n",
                    i, d, x, y, z, azimuth(rng), -r, r, 1.5 * r, -r, -1.5 * r, -r);
                break;
            }
            text.append(line, n);
        }
        text += "OBSERVATION SETS\nCROSS SECTIONS\nEND\n";
        const QString p = folder().filePath(QStringLiteral("densities.gravproj"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return p;
    }();
    return path;
}

BodiesDock* dockOf(MainWindow& mw)
{
    return mw.findChild<BodiesDock*>(QStringLiteral("bodiesdockwidget"));
}

void open(benchmark::State& state, bool withdock)
{
    const QString file = modelFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto mw = std::make_unique<MainWindow>();
        mw->resize(1400, 1000);
        mw->show();
        if (withdock) {
            dockOf(*mw)->show();
            dockOf(*mw)->table()->sortByColumn(BodiesTableModel::Density, Qt::AscendingOrder);
        }
        QApplication::processEvents();
        state.ResumeTiming();
        mw->openFromFile(file);
        QApplication::processEvents();
        state.PauseTiming();
        mw->project()->setSaved(true);
        mw.reset();
        state.ResumeTiming();
    }
}

void BM_OpenWithSortedDock(benchmark::State& state)
{
    open(state, true);
}
void BM_OpenReference(benchmark::State& state)
{
    open(state, false);
}

struct Window
{
    MainWindow mw;
    CrossSection* cs = nullptr;
    CrossSectionScene* scene = nullptr;
    Window()
    {
        mw.resize(1400, 1000);
        mw.show();
        mw.openFromFile(modelFile());
        dockOf(mw)->show();
        dockOf(mw)->table()->sortByColumn(BodiesTableModel::Density, Qt::AscendingOrder);
        cs = mw.addCrossSectionSlot();
        cs->getWindow()->resize(1000, 700);
        cs->findChild<QCheckBox*>(QStringLiteral("automaticcrossbounds"))->setChecked(false);
        cs->automaticCheck();
        cs->setX1(495000);
        cs->setY1(7000000);
        cs->setX2(505000);
        cs->setY2(7000000);
        QApplication::processEvents();
        scene = cs->findChild<CrossSectionScene*>();
    }
    ~Window() { mw.project()->setSaved(true); }
};

std::unique_ptr<Window> window;

Window& shared()
{
    if (!window)
        window = std::make_unique<Window>();
    return *window;
}

// Each edit takes body k to a density that moves its row across the sorted table.
void BM_DensityTypedInSortedTable(benchmark::State& state)
{
    Window& w = shared();
    BodiesTableModel* model = dockOf(w.mw)->model();
    int k = 0;
    for (auto _ : state) {
        const QModelIndex cell = model->index(k * 37 % bodies, BodiesTableModel::Density);
        model->setData(cell, QString::number(k % 2 ? 480 : -480));
        QApplication::processEvents();
        ++k;
    }
}
void BM_DensityEditReference(benchmark::State& state)
{
    Window& w = shared();
    dockOf(w.mw)->table()->sortByColumn(-1, Qt::AscendingOrder);
    dockOf(w.mw)->hide();
    Project* p = w.mw.project();
    int k = 0;
    for (auto _ : state) {
        MassItem* item = p->bodies()[size_t(k * 37 % bodies)];
        {
            Project::BodyEdit step(p, item, QStringLiteral("Edit %1"));
            item->setDensity(k % 2 ? 480 : -480);
        }
        QApplication::processEvents();
        ++k;
    }
}

// Argument 0: body colours and names (the reference); 1: coloured by density, with names; 2:
// coloured by density, labelled with names and densities.
void BM_Paint(benchmark::State& state)
{
    Window& w = shared();
    Project* project = w.mw.project();
    const SectionDefinition* section = w.cs->definition();
    const int look = int(state.range(0));
    w.cs->setColouring(look > 0 ? BodyColouring::Density : BodyColouring::BodyColour);
    w.cs->setLabels(look > 1 ? BodyLabels::NameAndDensity : BodyLabels::Name);
    const SectionView shown = section->view();
    const SectionView panned = sectionview::pannedView(*section, w.scene->width(), QPointF(1, 0));
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project->setSectionView(section, k++ % 2 ? shown : panned);
        state.ResumeTiming();
        w.scene->repaint();
    }
    project->setSectionView(section, shown);
}

}

BENCHMARK(BM_OpenWithSortedDock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DensityTypedInSortedTable)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(BM_DensityEditReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Paint)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    window.reset();
    benchmark::Shutdown();
    return 0;
}
