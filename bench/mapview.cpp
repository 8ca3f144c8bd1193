// The plan view at survey scale: 100000 stations on a 10 km line, 49 bodies and a 5000-point
// cloud, with the line's section window open beside the map. A map repaint is paired with the
// canvas repaint of the same model and with the bare mapping of every station and cloud point to
// a pixel; a body dragged in plan (a pointer move, its preview in the section and the map's
// repaint) with the body change and its preview alone.
#include "map/mapview.h"
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int stations = 100000;

struct LargeModel
{
    QTemporaryDir dir;
    MainWindow mw;
    ObservationSet* set = nullptr;
    CrossSection* cs = nullptr;
    CrossSectionScene* scene = nullptr;
    MapView* map = nullptr;
    PolygonPrismItem* prism = nullptr;
    int prismindex = 0;
    CloudItem* cloud = nullptr;

    LargeModel()
    {
        // Room for the section and the map side by side: a window hidden behind another is not
        // painted.
        mw.resize(2400, 1000);
        mw.show();
        Project* p = mw.project();
        for (int b = 0; b < 49; ++b) {
            const double x = 100 + b * 200;
            if (b < 30) {
                auto* prismitem = new PolygonPrismItem(p);
                prismitem->setCenter(Point(x, 0, -300 - 5 * b));
                prismitem->setAzimuth(0);
                std::vector<Point> v;
                for (int k = 0; k < 20; ++k)
                    v.emplace_back(80 * std::cos(-k * M_PI / 10), 50 * std::sin(-k * M_PI / 10), 0);
                prismitem->setVertices(v);
                prismitem->setDensity(b % 2 ? 250 : -150);
                p->addMassItem(prismitem);
                if (b == 15) {
                    prism = prismitem;
                    prismindex = b;
                }
            } else if (b < 40) {
                auto* c = new CylinderItem(p);
                c->setCenter(Point(x, 0, -400));
                c->setRadius(70);
                c->setAzimuth(20);
                c->setDensity(-200);
                p->addMassItem(c);
            } else {
                auto* s = new SphereItem(p);
                s->setCenter(Point(x, 0, -350));
                s->setRadius(90);
                s->setDensity(300);
                p->addMassItem(s);
            }
        }
        cloud = new CloudItem(p);
        cloud->setCenter(Point(5000, 0, -600));
        std::vector<Point> points;
        for (int k = 0; k < 2500; ++k) {
            const Point q(
                150 * std::sin(k * 0.7), 150 * std::cos(k * 1.3), 100 * std::sin(k * 0.11));
            points.push_back(q);
            points.emplace_back(-q.x, -q.y, -q.z);
        }
        cloud->setPoints(points);
        cloud->setPointmass(2e8);
        p->addMassItem(cloud);

        QFile f(dir.filePath(QStringLiteral("line.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            f.write("line\n");
            for (int k = 0; k < stations; ++k)
                f.write(QByteArray::number(k * 0.1) + "\t"
                    + QByteArray::number(40 * std::sin(k * 1e-4)) + "\t0\t"
                    + QByteArray::number(std::sin(k * 0.0001)) + "\n");
            f.close();
        }
        set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, p);
        p->addObservationSet(set);
        cs = mw.addCrossSectionSlot();
        cs->getWindow()->resize(1000, 700);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        scene = cs->findChild<CrossSectionScene*>();
        mw.openMapView();
        map = mw.mapView();
        cs->getWindow()->move(0, 0);
        mw.mapWindow()->setGeometry(QRect(1010, 0, 1000, 700));
        QApplication::processEvents();
        scene->repaint();
        map->repaint();
    }

    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, p, map->mapToGlobal(p.toPoint()), button, held, Qt::NoModifier);
        QApplication::sendEvent(map, &e);
    }
};

std::unique_ptr<LargeModel> largemodel;

LargeModel& largeModel()
{
    if (!largemodel)
        largemodel = std::make_unique<LargeModel>();
    return *largemodel;
}

void BM_MapRepaint(benchmark::State& state)
{
    LargeModel& m = largeModel();
    for (auto _ : state)
        m.map->repaint();
}

// A wheel step and the repaint it brings: every station is mapped again.
void BM_MapZoomRepaint(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const QPointF middle(m.map->width() / 2.0, m.map->height() / 2.0);
    const QPointF centre = m.map->getViewCentre();
    const double scale = m.map->getScale();
    // Always a view not drawn before, so that nothing drawn for an earlier one is reused.
    for (auto _ : state) {
        m.map->zoomAt(middle, 1.0001);
        m.map->repaint();
    }
    m.map->setView(centre, scale);
}

// Reference: the section canvas of the same model at about the same size.
void BM_CanvasRepaint(benchmark::State& state)
{
    LargeModel& m = largeModel();
    for (auto _ : state)
        m.scene->repaint();
}

// Reference: every station and cloud point mapped to a pixel, nothing drawn.
void BM_PixelsOnly(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const std::vector<Point>& points = m.set->pointList();
    const std::vector<Point>& cloud = m.cloud->pointList();
    const Point c = m.cloud->getCenter();
    std::vector<QPointF> pixels(points.size() + cloud.size());
    for (auto _ : state) {
        for (size_t k = 0; k < points.size(); ++k)
            pixels[k] = m.map->mapToPixel(points[k].x, points[k].y);
        for (size_t k = 0; k < cloud.size(); ++k)
            pixels[points.size() + k] = m.map->mapToPixel(c.x + cloud[k].x, c.y + cloud[k].y);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// One pointer move of a body drag in plan that is under way: the body moves, the section
// previews, the map repaints (with argument 1; the repaint brings the section window's panes,
// which the preview left to redraw, along with it). The press and the first move stay outside
// the timing.
void BM_MapDragMove(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const QPointF start = m.map->bodyHandle(m.prismindex);
    m.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    m.send(QEvent::MouseMove, start + QPointF(1, 1), Qt::NoButton, Qt::LeftButton);
    int k = 0;
    for (auto _ : state) {
        ++k;
        m.send(QEvent::MouseMove, start + QPointF(k % 9, k % 5), Qt::NoButton, Qt::LeftButton);
        if (state.range(0))
            m.map->repaint();
    }
    m.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}

// One pointer move of a section's end on the map: the line changes, its window recomputes its
// profile and canvas from the new line, and both windows repaint.
void BM_SectionEndMove(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const SectionDefinition* section = m.cs->definition();
    const QPointF start = m.map->sectionHandle(section, 2);
    m.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    m.send(QEvent::MouseMove, start + QPointF(0, 1), Qt::NoButton, Qt::LeftButton);
    int k = 0;
    for (auto _ : state) {
        ++k;
        m.send(QEvent::MouseMove, start + QPointF(0, k % 7), Qt::NoButton, Qt::LeftButton);
        m.map->repaint();
    }
    m.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    // The drag was one step; its undo puts the line back for the next run.
    m.cs->getProject()->undoStack()->undo();
}

// Reference: the same body change with its preview, no pointer and no map.
void BM_PreviewOnly(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const Point c = m.prism->getCenter();
    m.mw.project()->beginInteractiveEdit();
    int k = 0;
    for (auto _ : state) {
        ++k;
        m.prism->setCenter(Point(c.x + k % 9, c.y + k % 5, c.z));
    }
    m.prism->setCenter(c);
    m.mw.project()->endInteractiveEdit();
}

BENCHMARK(BM_MapRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapZoomRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDragMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionEndMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOnly)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    largemodel.reset();
    return 0;
}
