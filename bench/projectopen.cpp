// Opening large projects: 100 000 bodies through Project::open (no window), and 1 000 cross
// sections through the main window (offscreen). Each is paired with a reference in the same run:
// the bodies with reading the same file's records alone (the text, no model), the sections with
// opening the same project without a window. Opening must grow with the file: the ratios stay
// the same whatever the count (compare the /10000 and /100000 rows, the /100 and /1000 rows, and
// the sections from 500 to 4 000). Starting a new project on those sections closes every window,
// against emptying the same project without a window.
// A project of one set per line of a survey file (1 000 and 10 000 lines), against the same file
// read as one set: the file is read once for all its lines.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_projectopen
#include "app/mainwindow.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/projectfile.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeFile(const QString& name, const QByteArray& text)
{
    const QString path = folder().filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// A project of `bodies` spheres, each with a name of its own.
QString bodiesProject(int bodies)
{
    QByteArray text = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n";
    char line[160];
    for (int i = 0; i < bodies; ++i) {
        const int n = std::snprintf(line, sizeof line,
            "SphereItem\tBody %d\ttrue\ttrue\t#12ab34\t%d\t%d\t%d\t%d\t%d\n", i, 100 + i % 900,
            i % 1000, i / 1000, -50 - i % 70, 5 + i % 20);
        text.append(line, n);
    }
    text += "OBSERVATION SETS\nCROSS SECTIONS\nEND\n";
    return writeFile(QStringLiteral("bodies%1.gravproj").arg(bodies), text);
}

// A project of one set of 200 points, three bodies and `sections` sections on that set.
QString sectionsProject(int sections)
{
    QByteArray survey = "Line\n";
    char line[200];
    for (int i = 0; i < 200; ++i) {
        const int n = std::snprintf(line, sizeof line, "%d\t0\t0\t%g\n", i * 10, 0.01 * i);
        survey.append(line, n);
    }
    writeFile(QStringLiteral("line.txt"), survey);
    QByteArray text = "HEADER\ndisplayunits\t0\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                      "SphereItem\tA\ttrue\ttrue\t#12ab34\t500\t300\t0\t-100\t30\n"
                      "CylinderItem\tB\ttrue\ttrue\t#0000ff\t-400\t900\t0\t-60\t10\t40\n"
                      "PolygonPrismItem\tC\ttrue\ttrue\t#808080\t-250\t1500\t0\t-30\t0\n"
                      "vertex\t-100\t0\nvertex\t100\t0\nvertex\t150\t-570\nvertex\t-150\t-570\n"
                      "endvertices\nOBSERVATION SETS\nObservationSet\tLine\tline.txt\t0\t0\n"
                      "CROSS SECTIONS\n";
    for (int i = 0; i < sections; ++i) {
        const int n = std::snprintf(line, sizeof line,
            "CrossSection\t0\tfalse\t0\t%d\t2000\t%d\ttrue\t0\t1e-05\t0\t1e-06\t0\t2000\t0\n", i,
            i);
        text.append(line, n);
    }
    text += "END\n";
    return writeFile(QStringLiteral("sections%1.gravproj").arg(sections), text);
}

// The survey file of `lines` lines, three stations each, and a project of one set per line.
QString lineSetsProject(int lines, QString* survey)
{
    QByteArray data = "Line,Station,Easting,Northing,Elevation,Bouguer\n";
    QByteArray text = "HEADER\nFormatVersion\t2\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\n"
                      "MASS\nOBSERVATION SETS\n";
    char line[200];
    for (int k = 0; k < 3; ++k) {
        for (int l = 0; l < lines; ++l) {
            const int n = std::snprintf(line, sizeof line, "L%d,L%d-%d,%d,%d,312.5,%.4f\n",
                10000 + l, 10000 + l, k, 500000 + 25 * k, 7000000 + 50 * l, -12.5 + 1e-4 * l);
            data.append(line, n);
        }
    }
    const QString name = QStringLiteral("lines%1.csv").arg(lines);
    *survey = writeFile(name, data);
    for (int l = 0; l < lines; ++l) {
        const int n = std::snprintf(line, sizeof line,
            "ObservationSet\t%s L%d\t%s\t1\t0\nObservationSetImport\tcomma\t1\tfalse\t2\t3\t4\t5"
            "\t0\t1\t0\t#\t*\tL%d\t1\n",
            qPrintable(name), 10000 + l, qPrintable(name), 10000 + l);
        text.append(line, n);
    }
    text += "CROSS SECTIONS\nEND\n";
    return writeFile(QStringLiteral("lines%1.gravproj").arg(lines), text);
}

void OpenLineSets(benchmark::State& state)
{
    QString survey;
    const QString file = lineSetsProject(int(state.range(0)), &survey);
    for (auto _ : state) {
        Project project;
        project.open(file);
        benchmark::DoNotOptimize(project.observationSets().size());
        state.PauseTiming();
        project.clear();
        state.ResumeTiming();
    }
}

// Reference: the survey file read as one set.
void ReadLinesAsOneSet(benchmark::State& state)
{
    QString survey;
    lineSetsProject(int(state.range(0)), &survey);
    ImportRecipe recipe;
    recipe.delimiter = ImportRecipe::Comma;
    recipe.headerLines = 1;
    recipe.xColumn = 2;
    recipe.yColumn = 3;
    recipe.zColumn = 4;
    recipe.valueColumn = 5;
    recipe.stationColumn = 1;
    for (auto _ : state) {
        ObservationSet set(survey, recipe, nullptr);
        benchmark::DoNotOptimize(set.getSize());
    }
}

void OpenBodies(benchmark::State& state)
{
    const QString file = bodiesProject(int(state.range(0)));
    for (auto _ : state) {
        Project project;
        project.open(file);
        benchmark::DoNotOptimize(project.bodies().size());
        state.PauseTiming();
        project.clear();
        state.ResumeTiming();
    }
}

// Reference: the same file's records, read without making a body.
void ReadBodyRecords(benchmark::State& state)
{
    const QString file = bodiesProject(int(state.range(0)));
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly | QIODevice::Text);
        const ProjectFile records = readProject(in);
        benchmark::DoNotOptimize(records.bodies.size());
    }
}

void OpenSectionsWindow(benchmark::State& state)
{
    const QString file = sectionsProject(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new MainWindow;
        w->resize(1200, 900);
        w->show();
        QApplication::processEvents();
        state.ResumeTiming();
        w->openFromFile(file);
        // What the user waits for: the windows laid out and painted once.
        QApplication::processEvents();
        state.PauseTiming();
        w->project()->setSaved(true);
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Starting a new project on one of many sections: every window closes.
void ClearSectionsWindow(benchmark::State& state)
{
    const QString file = sectionsProject(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new MainWindow;
        w->resize(1200, 900);
        w->show();
        w->openFromFile(file);
        QApplication::processEvents();
        w->project()->setSaved(true);
        state.ResumeTiming();
        w->newSlot();
        QApplication::processEvents();
        state.PauseTiming();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Reference: the same project emptied without a window.
void ClearSectionsNoWindow(benchmark::State& state)
{
    const QString file = sectionsProject(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        project.open(file);
        state.ResumeTiming();
        project.clear();
        benchmark::DoNotOptimize(project.sections().size());
    }
}

// Reference: the same project opened without a window.
void OpenSectionsNoWindow(benchmark::State& state)
{
    const QString file = sectionsProject(int(state.range(0)));
    for (auto _ : state) {
        Project project;
        project.open(file);
        benchmark::DoNotOptimize(project.sections().size());
    }
}

}

BENCHMARK(ReadLinesAsOneSet)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLineSets)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBodyRecords)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBodies)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSectionsNoWindow)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSectionsWindow)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
// From 500 to 4 000 sections, doubling: each row should take about twice the one before.
BENCHMARK(OpenSectionsNoWindow)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSectionsWindow)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Closing them all, from 1 000 to 4 000 sections.
BENCHMARK(ClearSectionsNoWindow)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ClearSectionsWindow)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
