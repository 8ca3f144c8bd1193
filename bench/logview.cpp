// Appending lines one at a time to the Log dock's view while it is shown, as a reading of a
// project with many bad lines does. Three paths over the same lines in the same run:
//   Model          the rows appended to the log's model alone, no view: the floor
//   LogViewPath    the program's view, which lays out and scrolls once the rows are in
//   ScrollPerLine  the same model in a list view that scrolls to the newest row on every row,
//                  as the view did before (each scroll lays out every row first)
// Report LogViewPath / Model and ScrollPerLine / Model at each count: a ratio that stays flat as
// the count grows means appending is linear.
#include "app/logview.h"
#include "app/logmodel.h"
#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>

namespace {

QString lineText(int i)
{
    return QStringLiteral("\tline %1: 4 values expected, 3 found").arg(i);
}

void Model(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        LogModel model;
        for (int i = 0; i < count; ++i)
            model.append({ lineText(i) });
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void LogViewPath(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        LogView view;
        view.resize(800, 300);
        view.show();
        QApplication::processEvents();
        for (int i = 0; i < count; ++i)
            view.logModel()->append({ lineText(i) });
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.logModel()->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void ScrollPerLine(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QListView view;
        LogModel model;
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.setLayoutMode(QListView::Batched);
        QObject::connect(
            &model, &QAbstractItemModel::rowsInserted, &view, [&view] { view.scrollToBottom(); });
        view.resize(800, 300);
        view.show();
        QApplication::processEvents();
        for (int i = 0; i < count; ++i)
            model.append({ lineText(i) });
        QApplication::processEvents();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}

BENCHMARK(Model)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(LogViewPath)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollPerLine)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
