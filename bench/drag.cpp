// Dragging a prism vertex in a cross section: each pointer move changes the body, recomputes
// its column in a 5000-point set, refreshes the section and repaints canvas and profile. The
// reference is the column recomputation alone, so the ratio shows what the rest costs. Then the
// same on a large model, where a drag previews and the release settles.
#include "app/mainwindow.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int moves = 200;
constexpr int points = 5000;

// The main window with a section window showing one line of points.
struct Window
{
    QTemporaryDir dir;
    MainWindow mw;
    ObservationSet* set = nullptr;
    CrossSection* cs = nullptr;
    // The window's two panes, found once so that the timed loops do not search for them.
    CrossSectionScene* scene = nullptr;
    ProfileGraph* graph = nullptr;

    Window()
    {
        mw.resize(1400, 1000);
        mw.show();
    }

    // Reads a set of count points, data line k being line(k), and shows it in a new section.
    void showLine(int count, const std::function<QByteArray(int)>& line)
    {
        QFile f(dir.filePath(QStringLiteral("line.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            f.write("line\n");
            for (int k = 0; k < count; ++k)
                f.write(line(k));
            f.close();
        }
        set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, mw.project());
        mw.project()->addObservationSet(set);
        cs = mw.addCrossSectionSlot();
        cs->getWindow()->resize(1000, 700);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        QApplication::processEvents();
        scene = cs->findChild<CrossSectionScene*>();
        graph = cs->findChild<ProfileGraph*>(QStringLiteral("profilegraph"));
        scene->repaint();
    }

    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(type, p, scene->mapToGlobal(p), button, held, modifiers);
        QApplication::sendEvent(scene, &e);
    }
};

struct Model : Window
{
    PolygonPrismItem* dragged = nullptr;
    int draggedindex = 0;

    Model()
    {
        for (int b = 0; b < 20; ++b) {
            const double x = 200 + b * 230;
            switch (b % 4) {
            case 0: {
                auto* s = new SphereItem(mw.project());
                s->setCenter(Point(x, 30, -200 - b * 10));
                s->setRadius(80);
                s->setDensity(300);
                mw.project()->addMassItem(s);
                break;
            }
            case 1: {
                auto* c = new CylinderItem(mw.project());
                c->setCenter(Point(x, 0, -250));
                c->setRadius(60);
                c->setAzimuth(30);
                c->setDensity(-200);
                mw.project()->addMassItem(c);
                break;
            }
            case 2: {
                auto* p = new PolygonPrismItem(mw.project());
                p->setCenter(Point(x, 0, -150));
                p->setAzimuth(0);
                std::vector<Point> v;
                for (int k = 0; k < 12; ++k)
                    v.emplace_back(
                        100 * std::cos(-k * M_PI / 6), 60 * std::sin(-k * M_PI / 6) - 60, 0);
                p->setVertices(v);
                p->setDensity(250);
                mw.project()->addMassItem(p);
                if (!dragged) {
                    dragged = p;
                    draggedindex = b;
                }
                break;
            }
            default: {
                auto* c = new CloudItem(mw.project());
                c->setCenter(Point(x, 0, -300));
                std::vector<Point> cloud;
                for (int k = 0; k < 50; ++k)
                    cloud.emplace_back(std::sin(k) * 50, std::cos(k) * 50, -k);
                c->setPoints(cloud);
                c->setPointmass(1e8);
                mw.project()->addMassItem(c);
                break;
            }
            }
        }
        showLine(points, [](int k) {
            return QByteArray::number(k) + "\t0\t" + QByteArray::number(10 * std::sin(k * 0.01))
                + "\t" + QByteArray::number(std::cos(k * 0.003)) + "\n";
        });
    }
};

// Built on first use; main deletes them while the application still exists.
std::unique_ptr<Model> smallmodel;

Model& model()
{
    if (!smallmodel)
        smallmodel = std::make_unique<Model>();
    return *smallmodel;
}

// One iteration: press on the vertex, 200 moves out and back with both panes repainted after
// each, release where the drag started.
void BM_DragVertex(benchmark::State& state)
{
    Model& m = model();
    CrossSectionScene* scene = m.scene;
    ProfileGraph* graph = m.graph;
    for (auto _ : state) {
        const QPoint start = scene->vertexPixel(m.dragged, 0, true).toPoint();
        m.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= moves; ++k) {
            const int step = k <= moves / 2 ? k : moves - k;
            m.send(QEvent::MouseMove, start + QPoint(step / 2, step / 4), Qt::NoButton,
                Qt::LeftButton);
            scene->repaint();
            graph->repaint();
        }
        m.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    }
    state.counters["per_move"] = benchmark::Counter(
        double(moves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reference: the same number of recomputations of the dragged body's column, nothing else.
void BM_ColumnOnly(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        for (int k = 0; k < moves; ++k)
            m.set->calculateGravityEffect(m.draggedindex);
        benchmark::DoNotOptimize(m.set->gravityEffects().data());
    }
    state.counters["per_move"] = benchmark::Counter(
        double(moves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Breakdown of a move: the model change with its recalculation and section update, then each
// pane's repaint alone.
void BM_VertexSetterOnly(benchmark::State& state)
{
    Model& m = model();
    const Point v = m.dragged->vertexList().at(0);
    for (auto _ : state)
        for (int k = 0; k < moves; ++k)
            m.dragged->setVertex(0, v.x + (k % 2), v.y);
    m.dragged->setVertex(0, v.x, v.y);
    state.counters["per_move"] = benchmark::Counter(
        double(moves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CanvasRepaint(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state)
        for (int k = 0; k < moves; ++k)
            m.scene->repaint();
    state.counters["per_move"] = benchmark::Counter(
        double(moves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GraphRepaint(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state)
        for (int k = 0; k < moves; ++k)
            m.graph->repaint();
    state.counters["per_move"] = benchmark::Counter(
        double(moves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The large model: 50 bodies (30 twenty-vertex prisms, 10 cylinders, 9 spheres and a
// 5000-point cloud) over a 100000-point line shown in a section window. A drag previews the
// profile at the window's resolution and settles to the exact numbers at the release.
constexpr int largepoints = 100000;

struct LargeModel : Window
{
    PolygonPrismItem* prism = nullptr;
    std::vector<PolygonPrismItem*> prisms;
    CloudItem* cloud = nullptr;

    LargeModel()
    {
        // Along 10 km, all below the line.
        for (int b = 0; b < 49; ++b) {
            const double x = 100 + b * 200;
            if (b < 30) {
                auto* p = new PolygonPrismItem(mw.project());
                p->setCenter(Point(x, 0, -300 - 5 * b));
                p->setAzimuth(0);
                std::vector<Point> v;
                for (int k = 0; k < 20; ++k)
                    v.emplace_back(80 * std::cos(-k * M_PI / 10), 50 * std::sin(-k * M_PI / 10), 0);
                p->setVertices(v);
                p->setDensity(b % 2 ? 250 : -150);
                mw.project()->addMassItem(p);
                prisms.push_back(p);
                if (b == 15)
                    prism = p;
            } else if (b < 40) {
                auto* c = new CylinderItem(mw.project());
                c->setCenter(Point(x, 0, -400));
                c->setRadius(70);
                c->setAzimuth(20);
                c->setDensity(-200);
                mw.project()->addMassItem(c);
            } else {
                auto* s = new SphereItem(mw.project());
                s->setCenter(Point(x, 0, -350));
                s->setRadius(90);
                s->setDensity(300);
                mw.project()->addMassItem(s);
            }
        }
        // In opposite pairs, so that the cloud's handle sits on its centre.
        cloud = new CloudItem(mw.project());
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
        mw.project()->addMassItem(cloud);

        showLine(largepoints, [](int k) {
            return QByteArray::number(k * 0.1) + "\t0\t0\t"
                + QByteArray::number(std::sin(k * 0.0001)) + "\n";
        });
    }

    QPoint cloudHandle() const
    {
        const Point c = cloud->getCenter();
        return cs->mapping().toPixel(cs->mapping().along(c.x, c.y), c.z).toPoint();
    }

    void repaint()
    {
        scene->repaint();
        graph->repaint();
    }
};

std::unique_ptr<LargeModel> largemodel;

LargeModel& largeModel()
{
    if (!largemodel)
        largemodel = std::make_unique<LargeModel>();
    return *largemodel;
}

// With argument 1, the large model's 30 prisms end 500 m either side of the line while the
// benchmark runs.
struct StrikeLimits
{
    std::vector<PolygonPrismItem*> prisms;
    StrikeLimits(const benchmark::State& state, LargeModel& m)
    {
        if (state.range(0) == 0)
            return;
        prisms = m.prisms;
        for (PolygonPrismItem* p : prisms)
            p->setStrikeLimits(-500, 500);
        QApplication::processEvents();
    }
    ~StrikeLimits()
    {
        const double inf = std::numeric_limits<double>::infinity();
        for (PolygonPrismItem* p : prisms)
            p->setStrikeLimits(-inf, inf);
    }
};

// One pointer move of a drag that is already under way, both panes repainted; the press, and
// the first move that chooses the preview's stations, stay outside the timing.
void previewMoves(
    benchmark::State& state, QPoint start, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    LargeModel& m = largeModel();
    m.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    m.send(QEvent::MouseMove, start + QPoint(1, 1), Qt::NoButton, Qt::LeftButton, modifiers);
    int k = 0;
    for (auto _ : state) {
        ++k;
        m.send(QEvent::MouseMove, start + QPoint(k % 9, k % 5), Qt::NoButton, Qt::LeftButton,
            modifiers);
        m.repaint();
    }
    m.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}

// The first move of a drag, which also chooses the stations the preview computes.
void BM_LargeDragFirstMove(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const QPoint start = m.scene->vertexPixel(m.prism, 5, true).toPoint();
    for (auto _ : state) {
        state.PauseTiming();
        m.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        state.ResumeTiming();
        m.send(QEvent::MouseMove, start + QPoint(2, 1), Qt::NoButton, Qt::LeftButton);
        m.repaint();
        state.PauseTiming();
        m.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
        state.ResumeTiming();
    }
}

void BM_LargeDragVertexMove(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const StrikeLimits limits(state, m);
    previewMoves(state, m.scene->vertexPixel(m.prism, 5, true).toPoint());
}

// A vertex shared by three prisms (argument 1) against the same prism's free vertex (0), and
// that free vertex dragged with Shift held, which leaves out the search for a point to snap to
// (2), in the large model: two more prisms under the dragged prism's axis point hold its vertex 5
// while the benchmark runs. Each move carries the vertex into the other two and previews all three.
struct SharedVertex
{
    LargeModel& m;
    std::vector<PolygonPrismItem*> added;
    SharedVertex(const benchmark::State& state, LargeModel& model)
        : m(model)
    {
        if (state.range(0) != 1)
            return;
        const Point v = m.prism->vertexList().at(5);
        for (const double side : { -1.0, 1.0 }) {
            auto* p = new PolygonPrismItem(m.mw.project());
            p->setCenter(m.prism->getCenter());
            p->setVertices({ v, Point(v.x + 40 * side, v.y - 20, 0), Point(v.x, v.y - 40, 0) });
            p->setDensity(180);
            m.mw.project()->addMassItem(p);
            p->linkVertex(0, m.prism, 5);
            added.push_back(p);
        }
        QApplication::processEvents();
    }
    ~SharedVertex()
    {
        for (PolygonPrismItem* p : added) {
            p->unlinkAll();
            delete m.mw.project()->takeMassItem(m.mw.project()->indexOfBody(p));
        }
        QApplication::processEvents();
    }
};

void BM_LargeDragSharedVertexMove(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const SharedVertex shared(state, m);
    previewMoves(state, m.scene->vertexPixel(m.prism, 5, true).toPoint(),
        state.range(0) == 2 ? Qt::ShiftModifier : Qt::NoModifier);
    state.counters["prisms"] = double(1 + shared.added.size());
    // A free vertex that snapped to a neighbour on its last move would be linked now.
    if (state.range(0) != 1 && !m.prism->vertexLinks().empty())
        state.SkipWithError("the free vertex was linked at the drop");
}

void BM_LargeDragCloudMove(benchmark::State& state)
{
    LargeModel& m = largeModel();
    previewMoves(state, m.cloudHandle());
}

// The parts of a preview move: the body change with the preview alone (change(d) moves the
// body d metres, change(0) puts it back), and each pane's repaint while the preview shows.
void previewOnly(benchmark::State& state, const std::function<void(int)>& change)
{
    LargeModel& m = largeModel();
    m.mw.project()->beginInteractiveEdit();
    int k = 0;
    for (auto _ : state)
        change(++k % 7 + 1);
    change(0);
    m.mw.project()->endInteractiveEdit();
}

void BM_LargeVertexPreviewOnly(benchmark::State& state)
{
    PolygonPrismItem* prism = largeModel().prism;
    const Point v = prism->vertexList().at(5);
    previewOnly(state, [&](int d) { prism->setVertex(5, v.x + d, v.y); });
}

void BM_LargeCloudPreviewOnly(benchmark::State& state)
{
    CloudItem* cloud = largeModel().cloud;
    const Point c = cloud->getCenter();
    previewOnly(state, [&](int d) { cloud->setCenter(Point(c.x + d, c.y, c.z)); });
}

void previewRepaint(benchmark::State& state, QWidget* pane)
{
    LargeModel& m = largeModel();
    const Point c = m.cloud->getCenter();
    m.mw.project()->beginInteractiveEdit();
    m.cloud->setCenter(Point(c.x + 1, c.y, c.z));
    for (auto _ : state)
        pane->repaint();
    m.cloud->setCenter(c);
    m.mw.project()->endInteractiveEdit();
}

void BM_LargePreviewCanvasRepaint(benchmark::State& state)
{
    previewRepaint(state, largeModel().scene);
}

void BM_LargePreviewGraphRepaint(benchmark::State& state)
{
    previewRepaint(state, largeModel().graph);
}

// The profile's exact repaint over the whole line, the part of a release that is drawing.
void BM_LargeExactGraphRepaint(benchmark::State& state)
{
    LargeModel& m = largeModel();
    for (auto _ : state)
        m.graph->repaint();
}

// From the release of a drag to the exact state on screen: every column of the dragged body,
// the offset, the table and the section, with both panes repainted.
void settle(benchmark::State& state, QPoint start)
{
    LargeModel& m = largeModel();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint to = start + QPoint(++k % 2 ? 3 : 0, 0);
        m.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        m.send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        m.repaint();
        state.ResumeTiming();
        m.send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        m.repaint();
    }
}

void BM_LargeSettleVertex(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const StrikeLimits limits(state, m);
    settle(state, m.scene->vertexPixel(m.prism, 5, true).toPoint());
}

void BM_LargeSettleCloud(benchmark::State& state)
{
    LargeModel& m = largeModel();
    settle(state, m.cloudHandle());
}

// Reference: the dragged bodies' exact columns alone, the arithmetic the settling cannot avoid.
void BM_LargeColumnOnly(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const std::vector<Point>& points = m.set->pointList();
    std::vector<double> column(points.size());
    for (auto _ : state) {
        m.prism->computeEffects(points.data(), points.size(), column.data());
        m.cloud->computeEffects(points.data(), points.size(), column.data());
        benchmark::DoNotOptimize(column.data());
    }
}

// The cloud's column alone: what its settling costs beyond the rest of a release.
void BM_LargeCloudColumnOnly(benchmark::State& state)
{
    LargeModel& m = largeModel();
    const std::vector<Point>& points = m.set->pointList();
    std::vector<double> column(points.size());
    for (auto _ : state) {
        m.cloud->computeEffects(points.data(), points.size(), column.data());
        benchmark::DoNotOptimize(column.data());
    }
    const double pairs = double(points.size()) * double(m.cloud->pointList().size());
    state.counters["per_pair"] = benchmark::Counter(
        pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Where a dragged vertex snaps, with a prism of 1 000 000 vertices on the canvas away from the
// pointer: each move after the first tests that prism's extent, not its vertices. The reference
// in the same run: one pass over its vertices mapping each to a pixel and measuring its distance
// from the pointer, which a search without the extents would make at every move.
constexpr int snapvertices = 1000000;

struct SnapModel : Window
{
    PolygonPrismItem* big = nullptr;
    SnapModel()
    {
        big = new PolygonPrismItem(mw.project());
        big->setCenter(Point(5000, 0, -2500));
        std::vector<Point> v;
        for (int k = 0; k < snapvertices; ++k) {
            const double t = -2 * M_PI * k / snapvertices;
            v.emplace_back(1500 * std::cos(t), 400 * std::sin(t), 0);
        }
        big->setVertices(v);
        big->setDensity(200);
        mw.project()->addMassItem(big);
        showLine(1000, [](int k) {
            return QByteArray::number(k * 10) + "\t0\t0\t" + QByteArray::number(std::sin(k * 0.01))
                + "\n";
        });
    }
};

std::unique_ptr<SnapModel> snapmodel;

SnapModel& snapModel()
{
    if (!snapmodel)
        snapmodel = std::make_unique<SnapModel>();
    return *snapmodel;
}

void BM_SnapBesideLargePrism(benchmark::State& state)
{
    SnapModel& m = snapModel();
    const QPointF pointer(m.scene->width() / 2, 40);
    // The prism is one the search takes: at a vertex of it, it snaps there.
    if (m.scene->snapAt(m.scene->vertexPixel(m.big, 0, false), {}).prism != m.big)
        state.SkipWithError("the large prism is not one that vertices snap to");
    benchmark::DoNotOptimize(m.scene->snapAt(pointer, {}).prism);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.scene->snapAt(pointer, {}).prism);
}

void BM_LargePrismPixelPassReference(benchmark::State& state)
{
    SnapModel& m = snapModel();
    const QPointF pointer(m.scene->width() / 2, 40);
    const double ku = m.cs->mapping().pixelsPerMetre(), kv = -ku;
    const Point v0 = m.big->vertexList().front();
    const QPointF c = m.scene->vertexPixel(m.big, 0, false) - QPointF(ku * v0.x, kv * v0.y);
    for (auto _ : state) {
        double nearest = 1e300;
        for (const Point& v : m.big->vertexList()) {
            const double dx = c.x() + ku * v.x - pointer.x(), dy = c.y() + kv * v.y - pointer.y();
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        benchmark::DoNotOptimize(nearest);
    }
}

BENCHMARK(BM_DragVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexSetterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeDragFirstMove)->Unit(benchmark::kMillisecond);
// Argument: 1 for prisms of finite length.
BENCHMARK(BM_LargeDragVertexMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument: 1 for a vertex shared by three prisms, 0 for the same vertex free, 2 free without
// snapping.
BENCHMARK(BM_LargeDragSharedVertexMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeDragCloudMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeVertexPreviewOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeCloudPreviewOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePreviewCanvasRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargePreviewGraphRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeExactGraphRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeSettleVertex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeSettleCloud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeColumnOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeCloudColumnOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapBesideLargePrism)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargePrismPixelPassReference)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    largemodel.reset();
    snapmodel.reset();
    smallmodel.reset();
    return 0;
}
