// What one body change costs the registry, and what reading an observation file costs against
// converting its numbers alone.
#include "app/logconsole.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// Created on first call and shared by every file this program writes. As a function static it
// outlives main's locals, so the paths handed out stay usable until the process exits.
QTemporaryDir& tempdir()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes a heading line holding the name, then n rows of four tab-separated numbers; row 0 is 0,
// 0, -1.5, 0.1. The path is returned even when the file could not be opened.
QString writeLine(const QString& name, int n)
{
    const QString path = tempdir().filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // Declared after the file, so it is destroyed first and flushes its buffer while the file
        // is still open.
        QTextStream out(&f);
        out << name << "\n";
        for (int i = 0; i < n; ++i)
            out << i * 2.5 << "\t" << std::sin(i * 0.01) * 100 << "\t" << -1.5 << "\t"
                << 0.1 * std::cos(i * 0.003) << "\n";
    }
    return path;
}

std::vector<Point> prismVertices()
{
    std::vector<Point> v;
    for (int k = 0; k < 20; ++k) {
        // The minus sign sets the direction: k = 0 gives (300, 0) and k = 5 gives about (0, -150).
        const double a = -2 * M_PI * k / 20; // clockwise
        v.emplace_back(300 * std::cos(a), 150 * std::sin(a), 0);
    }
    return v;
}

// 50 bodies, three sets of 10000 points; the last body is a 20-vertex prism.
struct Model
{
    MainWindow mw;
    PolygonPrismItem* prism = nullptr;
    Model()
    {
        for (int i = 0; i < 49; ++i) {
            SphereItem* s = new SphereItem(mw.project());
            s->setRadius(20 + i);
            s->setDensity(300);
            s->setCenter(Point(i * 100.0, 0, -200));
            mw.project()->addMassItem(s);
        }
        prism = new PolygonPrismItem(mw.project());
        prism->setDensity(-200);
        prism->setCenter(Point(5000, 0, -800));
        prism->setVertices(prismVertices());
        mw.project()->addMassItem(prism);
        for (int s = 0; s < 3; ++s)
            mw.project()->addObservationSet(
                new ObservationSet(writeLine(QString("set%1.txt").arg(s), 10000), Units::MGAL,
                    Units::METER, mw.project()));
    }
};

// Built on first use; main deletes it while the application still exists.
std::unique_ptr<Model> registrymodel;

Model& model()
{
    // Built lazily because the main window inside needs the QApplication that main creates first.
    if (!registrymodel)
        registrymodel = std::make_unique<Model>();
    return *registrymodel;
}

void BM_BodyChange_Registry(benchmark::State& state)
{
    Model& m = model();
    double z = -800;
    for (auto _ : state) {
        // Two exactly representable depths alternate, so successive iterations of a run never set
        // the same centre twice.
        z = z == -800 ? -801 : -800;
        m.prism->setCenter(Point(5000, 0, z)); // recomputes the column, the offset, the sections
    }
}

// The same column computed directly: the arithmetic the registry cannot avoid.
void BM_BodyChange_Reference(benchmark::State& state)
{
    Model& m = model();
    const std::vector<ObservationSet*> sets = m.mw.observationSets();
    // Kept outside the loop so that the inner vectors hold their capacity and only the first
    // iteration allocates. Each iteration then evaluates the prism at 3 x 10000 points.
    std::vector<std::vector<double>> column(sets.size());
    for (auto _ : state) {
        for (size_t s = 0; s < sets.size(); ++s) {
            const std::vector<Point>& points = sets[s]->pointList();
            column[s].resize(points.size());
            for (size_t r = 0; r < points.size(); ++r)
                column[s][r] = m.prism->getGravityEffect(points[r]);
        }
        benchmark::DoNotOptimize(column.data());
    }
}

constexpr int readlines = 2000000;

const QString& readFile()
{
    // Written once, on the first call. The callers fetch it before their loops, so writing it is
    // not timed and all of them read the same file.
    static const QString file = writeLine("read.txt", readlines);
    return file;
}

// The program's reader: every line checked, converted to SI and echoed to the Log.
void BM_ReadFile_Reader(benchmark::State& state)
{
    const QString& file = readFile();
    // Called only for its effect: the main window exists before timing starts.
    model();
    for (auto _ : state) {
        ObservationSet set(file, Units::MGAL, Units::METER, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
    // The rate is lines times 1e-9 times iterations per second, and kInvert turns it over into
    // nanoseconds per line. One iteration of 0.5 s gives 0.002 / 0.5 = 0.004, inverted 250 ns.
    state.counters["ns_per_line"] = benchmark::Counter(double(readlines) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same reading with nowhere to log: what the console costs.
void BM_ReadFile_ReaderWithoutConsole(benchmark::State& state)
{
    const QString& file = readFile();
    model();
    // Taken after model(), so that a console set while the window is built is the one put back
    // below.
    LogView* console = LogConsole::globalconsole;
    LogConsole::setConsole(nullptr);
    for (auto _ : state) {
        ObservationSet set(file, Units::MGAL, Units::METER, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
    // The console is shared by the whole process, so it has to be restored for whatever runs next.
    LogConsole::setConsole(console);
    state.counters["ns_per_line"] = benchmark::Counter(double(readlines) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reference: the file's bytes into four numbers a line, nothing else (no checks, no log).
void BM_ReadFile_Reference(benchmark::State& state)
{
    const QString& file = readFile();
    for (auto _ : state) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        std::vector<Point> points;
        std::vector<double> values;
        const char* p = bytes.constData();
        const char* end = p + bytes.size();
        p = std::find(p, end, '\n') + 1; // the name
        double v[4];
        while (p < end) {
            for (int k = 0; k < 4; ++k) {
                // The first three fields end at a tab, the fourth at the newline. This relies on
                // the exact layout writeLine produces, with a newline after the last row too.
                const char* e = std::find(p, end, k < 3 ? '\t' : '\n');
                // Wraps the characters without copying them, so bytes must stay alive and
                // unchanged while the loop runs.
                v[k] = QByteArray::fromRawData(p, int(e - p)).toDouble();
                p = e + 1;
            }
            points.emplace_back(v[0], v[1], v[2]);
            // From mGal to m/s²: 0.1 becomes 1e-6.
            values.push_back(v[3] * 1e-5);
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["ns_per_line"] = benchmark::Counter(double(readlines) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}

BENCHMARK(BM_BodyChange_Registry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyChange_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile_ReaderWithoutConsole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile_Reference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Left to static destruction, the window would outlive app, which ends with main.
    registrymodel.reset();
    benchmark::Shutdown();
    return 0;
}
