// The profile of a line of 100 000 stations painted with error bars at every station, against
// the same profile without them (the reference, measured in the same run): the ratio is what
// the bars cost. The stations crowd 200 into a pixel column, as a long line does on a screen.
//   build/bench/bench_errorbars
#include "crosssection/profilegraph.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int stations = 100000;

struct Line
{
    std::vector<double> x, measured, modelled, sigmas;
};

const Line& line()
{
    static const Line l = [] {
        Line l;
        for (int i = 0; i < stations; ++i) {
            const double x = 10.0 * i;
            l.x.push_back(x);
            l.measured.push_back(1e-5 * std::sin(x / 30000) + 2e-7 * std::sin(double(i)));
            l.modelled.push_back(1e-5 * std::sin(x / 30000));
            l.sigmas.push_back(1e-7 * (1 + (i % 7)));
        }
        return l;
    }();
    return l;
}

void paint(benchmark::State& state, bool bars)
{
    const Line& l = line();
    ProfileGraph graph;
    graph.resize(1000, 300);
    graph.setUncertainties(bars ? l.sigmas : std::vector<double>());
    graph.setModeledPoints(l.x, l.modelled);
    graph.setEmpiricalPoints(l.measured);
    graph.setXMinMax(0, l.x.back());
    graph.setYMinMax(-1.2e-5, 1.2e-5);
    graph.setYTick0(0);
    graph.setYTickInterval(5e-6);
    QImage image(1000, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        graph.paintPlot(painter, image.size());
    }
}

void BM_ProfileWithErrorBars(benchmark::State& state)
{
    paint(state, true);
}

void BM_ProfileWithoutErrorBarsReference(benchmark::State& state)
{
    paint(state, false);
}

// The bars alone, as paintPlot computes them, with the number of lines they give; the reference
// maps each station's two ends to rows and sums them, the least a bar per station costs.
void BM_ErrorBarLines(benchmark::State& state)
{
    const Line& l = line();
    const ProfileGraph::Frame f
        = ProfileGraph::makeFrame(0, l.x.back(), -1.2e-5, 1.2e-5, 1000, 300);
    std::vector<double> columns;
    for (double x : l.x)
        columns.push_back(ProfileGraph::mapToPixel(f, x, 0).x());
    int count = 0;
    for (auto _ : state) {
        const QVector<QLineF> bars = ProfileGraph::errorBars(f, columns, l.measured, l.sigmas);
        count = bars.size();
        benchmark::DoNotOptimize(bars.constData());
    }
    state.counters["lines"] = count;
}

void BM_ErrorBarRowsReference(benchmark::State& state)
{
    const Line& l = line();
    const ProfileGraph::Frame f
        = ProfileGraph::makeFrame(0, l.x.back(), -1.2e-5, 1.2e-5, 1000, 300);
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < l.x.size(); ++i)
            sum += ProfileGraph::mapToPixel(f, l.x[i], l.measured[i] + l.sigmas[i]).y()
                - ProfileGraph::mapToPixel(f, l.x[i], l.measured[i] - l.sigmas[i]).y();
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_ErrorBarLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErrorBarRowsReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProfileWithErrorBars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProfileWithoutErrorBarsReference)->Unit(benchmark::kMillisecond)->UseRealTime();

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
