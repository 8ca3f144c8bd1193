// Dragging a prism vertex in a cross section: each pointer move changes the body, recomputes
// its column in a 5000-point set, refreshes the section and repaints canvas and profile. The
// reference is the column recomputation alone, so the ratio shows what the rest costs.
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
#include <memory>

namespace {

constexpr int moves = 200;
constexpr int points = 5000;

struct Model
{
    QTemporaryDir dir;
    MainWindow mw;
    ObservationSet* set = nullptr;
    CrossSection* cs = nullptr;
    // The window's two panes, found once so that the timed loops do not search for them.
    CrossSectionScene* scene = nullptr;
    ProfileGraph* graph = nullptr;
    PolygonPrismItem* dragged = nullptr;
    int draggedindex = 0;

    Model()
    {
        mw.resize(1400, 1000);
        mw.show();
        for (int b = 0; b < 20; ++b) {
            const double x = 200 + b * 230;
            switch (b % 4) {
            case 0: {
                auto* s = new SphereItem(&mw);
                s->setCenter(Point(x, 30, -200 - b * 10));
                s->setRadius(80);
                s->setDensity(300);
                mw.addMassItem(s);
                break;
            }
            case 1: {
                auto* c = new CylinderItem(&mw);
                c->setCenter(Point(x, 0, -250));
                c->setRadius(60);
                c->setAzimuth(30);
                c->setDensity(-200);
                mw.addMassItem(c);
                break;
            }
            case 2: {
                auto* p = new PolygonPrismItem(&mw);
                p->setCenter(Point(x, 0, -150));
                p->setAzimuth(0);
                std::vector<Point> v;
                for (int k = 0; k < 12; ++k)
                    v.emplace_back(
                        100 * std::cos(-k * M_PI / 6), 60 * std::sin(-k * M_PI / 6) - 60, 0);
                p->setVertices(v);
                p->setDensity(250);
                mw.addMassItem(p);
                if (!dragged) {
                    dragged = p;
                    draggedindex = b;
                }
                break;
            }
            default: {
                auto* c = new CloudItem(&mw);
                c->setCenter(Point(x, 0, -300));
                std::vector<Point> cloud;
                for (int k = 0; k < 50; ++k)
                    cloud.emplace_back(std::sin(k) * 50, std::cos(k) * 50, -k);
                c->setPoints(cloud);
                c->setPointmass(1e8);
                mw.addMassItem(c);
                break;
            }
            }
        }
        QFile f(dir.filePath(QStringLiteral("line.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            f.write("line\n");
            for (int k = 0; k < points; ++k)
                f.write(QByteArray::number(k) + "\t0\t"
                    + QByteArray::number(10 * std::sin(k * 0.01)) + "\t"
                    + QByteArray::number(std::cos(k * 0.003)) + "\n");
            f.close();
        }
        set = new ObservationSet(f.fileName(), Units::MGAL, Units::METRE, &mw);
        mw.addObservationSet(set);
        cs = mw.addCrossSectionSlot();
        cs->getWindow()->resize(1000, 700);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        QApplication::processEvents();
        scene = cs->findChild<CrossSectionScene*>();
        graph = cs->findChild<ProfileGraph*>(QStringLiteral("profilegraph"));
        scene->repaint();
    }

    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, p, scene->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(scene, &e);
    }
};

Model& model()
{
    static std::unique_ptr<Model> m;
    if (!m)
        m = std::make_unique<Model>();
    return *m;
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

BENCHMARK(BM_DragVertex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexSetterOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphRepaint)->Unit(benchmark::kMillisecond);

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
