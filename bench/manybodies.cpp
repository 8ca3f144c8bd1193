// Painting a section canvas over a model of 100 000 bodies: spheres, cylinders and four-vertex
// prisms, a third each, scattered over 20 km by 20 km and 3 km deep at UTM coordinates, with a
// 10 km section through the middle, seen whole (argument 1: every body on the canvas, a wall of
// figures) and zoomed in tenfold about its middle (argument 10: most bodies off the canvas, as
// when one looks at part of a large model). The reference in the same run is the paint of the
// same canvas over the first 1 000 of those bodies; a paint of 100 000 should stay under 50 ms.
// Each paint follows a pan by a pixel, which draws every body anew.
// The hover rows move the pointer to and fro over the whole section, each move going to other
// bodies, which repaints the canvas with their handles: what a user feels moving the mouse.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_manybodies
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/sectionview.h"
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

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString modelFile(int bodies)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> east(490000, 510000), north(6990000, 7010000);
    std::uniform_real_distribution<double> depth(-3000, -50), size(5, 60), azimuth(0, 180);
    QByteArray text = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n";
    char line[300];
    for (int i = 0; i < bodies; ++i) {
        const double x = east(rng), y = north(rng), z = depth(rng), r = size(rng);
        int n = 0;
        switch (i % 3) {
        case 0:
            n = std::snprintf(line, sizeof line,
                "SphereItem\tS%d\ttrue\ttrue\t#12ab34\t300\t%.2f\t%.2f\t%.2f\t%.2f\n", i, x, y, z,
                r);
            break;
        case 1:
            n = std::snprintf(line, sizeof line,
                "CylinderItem\tC%d\ttrue\ttrue\t#0000ff\t-200\t%.2f\t%.2f\t%.2f\t%.2f\t%.1f\n", i,
                x, y, z, r, azimuth(rng));
            break;
        default:
            n = std::snprintf(line, sizeof line,
                "PolygonPrismItem\tP%d\ttrue\ttrue\t#808080\t150\t%.2f\t%.2f\t%.2f\t%.1f\n"
                "vertex\t%.1f\t0\nvertex\t%.1f\t0\nvertex\t%.1f\t%.1f\nvertex\t%.1f\t%.1f\n"
                "endvertices\n",
                i, x, y, z, azimuth(rng), -r, r, 1.5 * r, -r, -1.5 * r, -r);
            break;
        }
        text.append(line, n);
    }
    text += "OBSERVATION SETS\nCROSS SECTIONS\nEND\n";
    const QString path = folder().filePath(QStringLiteral("bodies%1.gravproj").arg(bodies));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

struct Canvas
{
    MainWindow mw;
    CrossSectionScene* scene = nullptr;

    CrossSection* cs = nullptr;

    explicit Canvas(int bodies)
    {
        mw.resize(1400, 1000);
        mw.show();
        mw.openFromFile(modelFile(bodies));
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
        scene->repaint();
    }
    ~Canvas() { mw.project()->setSaved(true); }
};

void paint(benchmark::State& state, std::unique_ptr<Canvas>& canvas, int bodies)
{
    if (!canvas)
        canvas = std::make_unique<Canvas>(bodies);
    CrossSectionScene* scene = canvas->scene;
    Project* project = canvas->mw.project();
    const SectionDefinition* section = canvas->cs->definition();
    const SectionView whole = section->view();
    if (state.range(0) > 1) {
        project->setSectionView(section,
            sectionview::zoomedView(*section, scene->width(),
                QPointF(scene->width() / 2.0, scene->height() / 2.0), double(state.range(0))));
        QApplication::processEvents();
    }
    // Each paint after a pan by a pixel, to and fro, so that it draws every body anew as it does
    // after any change of the model or the view; the pan itself is not timed.
    const SectionView shown = section->view();
    const SectionView panned = sectionview::pannedView(*section, scene->width(), QPointF(1, 0));
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project->setSectionView(section, k++ % 2 ? shown : panned);
        state.ResumeTiming();
        scene->repaint();
    }
    project->setSectionView(section, whole);
    QApplication::processEvents();
}

std::unique_ptr<Canvas> many;
std::unique_ptr<Canvas> few;

void hover(benchmark::State& state, std::unique_ptr<Canvas>& canvas, int bodies)
{
    if (!canvas)
        canvas = std::make_unique<Canvas>(bodies);
    CrossSectionScene* scene = canvas->scene;
    int k = 0;
    for (auto _ : state) {
        scene->hoverCheck(QPoint(k % 2 ? 700 : 300, 150));
        ++k;
    }
    scene->hoverCheck(QPoint(0, 0));
}

void BM_ManyBodiesHover(benchmark::State& state)
{
    hover(state, many, 100000);
}
void BM_FewBodiesHover(benchmark::State& state)
{
    hover(state, few, 1000);
}

void BM_ManyBodiesPaint(benchmark::State& state)
{
    paint(state, many, 100000);
}
void BM_FewBodiesPaint(benchmark::State& state)
{
    paint(state, few, 1000);
}

}

BENCHMARK(BM_ManyBodiesPaint)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_FewBodiesPaint)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_ManyBodiesHover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FewBodiesHover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    many.reset();
    few.reset();
    benchmark::Shutdown();
    return 0;
}
