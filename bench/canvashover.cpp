// Moving the pointer over a section canvas with no button held: every move asks which body a
// press there would take (handles, then the figures) and which body shows its handles. Measured
// over 10 000 spheres along a UTM line, and inside a prism of 1 000 000 vertices that the section
// cuts obliquely (its figure is tested vertex by vertex). The references in the same run: one
// pass over the spheres' areas testing whether they hold the pointer, and one pass over the
// prism's vertices mapping each to the section, the least either hit test must do.
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/scenegeometry.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include <QApplication>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int spheres = 10000;
constexpr int prismvertices = 1000000;
constexpr double x0 = 512000;
constexpr double y0 = 7012000;

struct Canvas
{
    MainWindow mw;
    CrossSection* cs = nullptr;
    CrossSectionScene* scene = nullptr;
    PolygonPrismItem* prism = nullptr;

    explicit Canvas(bool manyspheres)
    {
        mw.resize(1400, 1000);
        mw.show();
        if (manyspheres) {
            for (int k = 0; k < spheres; ++k) {
                auto* s = new SphereItem(mw.project());
                s->setCenter(Point(x0 + 0.2 * k, y0, -100 - (k % 50) * 8));
                s->setRadius(15);
                s->setDensity(200);
                mw.project()->addMassItem(s);
            }
        } else {
            prism = new PolygonPrismItem(mw.project());
            prism->setCenter(Point(x0 + 1000, y0, -500));
            prism->setAzimuth(40);
            std::vector<Point> v;
            v.reserve(prismvertices);
            for (int k = 0; k < prismvertices; ++k) {
                const double t = -2 * M_PI * k / prismvertices;
                v.emplace_back(300 * std::cos(t), 200 * std::sin(t), 0);
            }
            prism->setVertices(v);
            prism->setDensity(250);
            mw.project()->addMassItem(prism);
        }
        cs = mw.addCrossSectionSlot();
        cs->getWindow()->resize(1000, 700);
        cs->findChild<QCheckBox*>(QStringLiteral("automaticcrossbounds"))->setChecked(false);
        cs->automaticCheck();
        cs->setX1(x0);
        cs->setY1(y0);
        cs->setX2(x0 + 2000);
        cs->setY2(y0);
        QApplication::processEvents();
        scene = cs->findChild<CrossSectionScene*>();
        scene->repaint();
    }

    // A move to p and back to q, with no button held.
    void wiggle(QPoint p, QPoint q)
    {
        for (QPoint at : { p, q }) {
            QMouseEvent e(QEvent::MouseMove, at, scene->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
            QApplication::sendEvent(scene, &e);
        }
    }
};

std::unique_ptr<Canvas> many;
std::unique_ptr<Canvas> large;

Canvas& manySpheres()
{
    if (!many)
        many = std::make_unique<Canvas>(true);
    return *many;
}

Canvas& largePrism()
{
    if (!large)
        large = std::make_unique<Canvas>(false);
    return *large;
}

// Two pointer positions among the spheres, both over bodies.
QPoint overSpheres(Canvas& c, double along)
{
    return c.cs->mapping().toPixel(along, -200).toPoint();
}

void BM_HoverManySpheres(benchmark::State& state)
{
    Canvas& c = manySpheres();
    const QPoint p = overSpheres(c, 900), q = overSpheres(c, 1100);
    for (auto _ : state)
        c.wiggle(p, q);
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_SphereAreaPassReference(benchmark::State& state)
{
    Canvas& c = manySpheres();
    const QPointF p = overSpheres(c, 900);
    const SectionMapping m = c.cs->mapping();
    std::vector<QRectF> areas;
    for (MassItem* item : c.mw.project()->bodies()) {
        const Point centre = item->getCenter();
        const QPointF px = m.toPixel(m.along(centre.x, centre.y), centre.z);
        const double r = m.horizontalPixels(15);
        areas.emplace_back(px.x() - r, px.y() - r, 2 * r, 2 * r);
    }
    for (auto _ : state) {
        // Per move: the hover areas and an ellipse test of each figure.
        for (int twice = 0; twice < 2; ++twice) {
            int hits = 0;
            for (const QRectF& a : areas) {
                const double dx = (p.x() - a.center().x()) / (a.width() / 2);
                const double dy = (p.y() - a.center().y()) / (a.height() / 2);
                hits += scenegeometry::hoverArea(a).contains(p) + (dx * dx + dy * dy <= 1);
            }
            benchmark::DoNotOptimize(hits);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_HoverInsideLargeObliquePrism(benchmark::State& state)
{
    Canvas& c = largePrism();
    // Inside the cut, away from its handles: the figure is tested.
    const QPoint p = c.cs->mapping().toPixel(1150, -450).toPoint();
    for (auto _ : state)
        c.wiggle(p, p + QPoint(3, 2));
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_ObliqueVertexPassReference(benchmark::State& state)
{
    Canvas& c = largePrism();
    const std::vector<Point>& v = c.prism->vertexList();
    const double a = c.prism->getAzimuthrad();
    for (auto _ : state) {
        // Per move: each vertex mapped onto the section once.
        for (int twice = 0; twice < 2; ++twice) {
            double sum = 0;
            for (const Point& q : v)
                sum += scenegeometry::cutDistance(q.x, 0, a) + q.y;
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_HoverManySpheres)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SphereAreaPassReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HoverInsideLargeObliquePrism)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObliqueVertexPassReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The windows go while the application they belong to is still there.
    many.reset();
    large.reset();
    return 0;
}
