// Painting a section canvas that shows a polygon prism of 10 000 000 vertices: a finely digitised
// outline, a lobed ring with a sub-metre ripple from vertex to vertex. The references in the same
// run: one pass over the vertices that maps each to its pixel and tracks the bounding box (the
// least any drawing of every vertex must do), and the paint of the same canvas with a 12-vertex
// prism. A paint after a vertex moved is measured as well.
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/polygonprismitem.h"
#include <QApplication>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int largevertices = 10000000;

std::vector<Point> ring(int n)
{
    std::vector<Point> v;
    v.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        const double t = -2 * M_PI * k / n;
        const double r = 300 + 40 * std::sin(7 * t) + 0.3 * std::sin(k * 0.7);
        v.emplace_back(r * std::cos(t), 0.6 * r * std::sin(t), 0);
    }
    return v;
}

struct Canvas
{
    MainWindow mw;
    PolygonPrismItem* prism = nullptr;
    CrossSection* cs = nullptr;
    CrossSectionScene* scene = nullptr;

    explicit Canvas(int vertices)
    {
        mw.resize(1400, 1000);
        mw.show();
        prism = new PolygonPrismItem(mw.project());
        prism->setCenter(Point(1000, 0, -500));
        prism->setAzimuth(0);
        prism->setVertices(ring(vertices));
        prism->setDensity(250);
        mw.project()->addMassItem(prism);
        cs = mw.addCrossSectionSlot();
        cs->getWindow()->resize(1000, 700);
        // End points by hand, so that the canvas shows the section's 2000 m.
        cs->findChild<QCheckBox*>(QStringLiteral("automaticcrossbounds"))->setChecked(false);
        cs->automaticCheck();
        cs->setX1(0);
        cs->setY1(0);
        cs->setX2(2000);
        cs->setY2(0);
        QApplication::processEvents();
        scene = cs->findChild<CrossSectionScene*>();
        scene->repaint();
    }
};

std::unique_ptr<Canvas> large;
std::unique_ptr<Canvas> small;

void BM_LargePrismPaint(benchmark::State& state)
{
    if (!large)
        large = std::make_unique<Canvas>(largevertices);
    for (auto _ : state)
        large->scene->repaint();
}

// The same paint after one vertex moved: whatever is kept between paints is made again.
void BM_LargePrismPaintAfterEdit(benchmark::State& state)
{
    if (!large)
        large = std::make_unique<Canvas>(largevertices);
    const Point v = large->prism->vertexList()[0];
    int k = 0;
    for (auto _ : state) {
        large->prism->setVertex(0, v.x, v.y + (++k % 2) * 0.01);
        large->scene->repaint();
    }
    large->prism->setVertex(0, v.x, v.y);
}

// The paint that draws every vertex, twice along the strike's normal, as the canvas did before
// it reduced outlines; the vertices' pixels are kept between paints here as well.
void BM_LargePrismPaintEveryVertex(benchmark::State& state)
{
    if (!large)
        large = std::make_unique<Canvas>(largevertices);
    large->scene->setReducedDrawing(false);
    for (auto _ : state)
        large->scene->repaint();
    large->scene->setReducedDrawing(true);
}

void BM_SmallPrismPaint(benchmark::State& state)
{
    if (!small)
        small = std::make_unique<Canvas>(12);
    for (auto _ : state)
        small->scene->repaint();
}

void BM_VertexPassReference(benchmark::State& state)
{
    if (!large)
        large = std::make_unique<Canvas>(largevertices);
    const std::vector<Point>& v = large->prism->vertexList();
    const double scale = large->cs->mapping().horizontalPixels(1);
    for (auto _ : state) {
        int minx = 1 << 30, maxx = -(1 << 30), miny = 1 << 30, maxy = -(1 << 30);
        for (const Point& p : v) {
            const int x = int(p.x * scale);
            const int y = int(-p.y * scale);
            minx = std::min(minx, x);
            maxx = std::max(maxx, x);
            miny = std::min(miny, y);
            maxy = std::max(maxy, y);
        }
        benchmark::DoNotOptimize(minx + maxx + miny + maxy);
    }
}

BENCHMARK(BM_LargePrismPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargePrismPaintAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargePrismPaintEveryVertex)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_VertexPassReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SmallPrismPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    large.reset();
    small.reset();
    return 0;
}
