#include "app/addobservationsetflow.h"
#include "app/logconsole.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "app/progressstatus.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/logsink.h"
#include "observation/observationset.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// A contractor's survey line: the name line, then 41 stations 25 m apart due east from easting
// 500 000 m at the given northing, elevations near 400 m and Bouguer values in mGal; `bad` lines
// of three values each after the tenth station.
QByteArray surveyLine(const QString& name, double northing, int bad)
{
    QByteArray text = name.toUtf8() + '\n';
    for (int k = 0; k < 41; ++k) {
        text += QByteArray::number(500000 + 25 * k) + '\t' + QByteArray::number(northing, 'f', 1)
            + '\t' + QByteArray::number(412.5 - 0.5 * k, 'f', 1) + '\t'
            + QByteArray::number(-14.25 + 0.01 * k, 'f', 3) + '\n';
        if (k == 9) {
            for (int i = 0; i < bad; ++i)
                text += QByteArray::number(500240 + i) + '\t' + QByteArray::number(northing, 'f', 1)
                    + "\t412.5\n";
        }
    }
    return text;
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// survey.gravproj in dir: a sphere under the lines, L1010 and L1020 with the bad lines given,
// a manual offset of 1.25 mGal and a section along L1010 for each entry of `sections`, showing
// the set of that index; `header` goes after the display units. Returns the project's path.
QString surveyProject(const QDir& dir, int bad1010, int bad1020,
    const QVector<int>& sections = { 0 }, const QByteArray& header = {})
{
    if (!writeFile(dir.filePath(QStringLiteral("L1010.txt")),
            surveyLine(QStringLiteral("L1010"), 7012000, bad1010))
        || !writeFile(dir.filePath(QStringLiteral("L1020.txt")),
            surveyLine(QStringLiteral("L1020"), 7012100, bad1020)))
        return QString();
    QByteArray text = "HEADER\ndisplayunits\t1\t0\t0\t0\n" + header
        + "offset\t0\t0\t0\t1.25e-05\n"
          "MASS\n"
          "SphereItem\tOre body\ttrue\ttrue\t#b03030\t2000\t500500\t7012050\t-150\t60\n"
          "OBSERVATION SETS\n"
          "ObservationSet\tL1010\tL1010.txt\t1\t0\n"
          "ObservationSet\tL1020\tL1020.txt\t1\t0\n"
          "CROSS SECTIONS\n";
    for (const int set : sections)
        text += "CrossSection\t" + QByteArray::number(set)
            + "\ttrue\t500000\t501000\t7012000\t7012000\ttrue\t0\t1\t0\t0.001\t0"
              "\t1000\t40\n";
    text += "END\n";
    const QString file = dir.filePath(QStringLiteral("survey.gravproj"));
    return writeFile(file, text) ? file : QString();
}

// Counts the times a widget is shown.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget* watched) { watched->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

}

// What the window tells of a project as it opens: the status bar, the titles of its section
// windows, the Log, the progress.
class TestOpeningFeedback : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { LogSink::setEchoLines(false); }

    // The status bar shows the project's offset and the opening's problems; the pointer's
    // read-out over a section replaces the message only while the pointer is there.
    void statusBarShowsTheOpening_data()
    {
        QTest::addColumn<int>("bad1010");
        QTest::addColumn<int>("bad1020");
        QTest::addColumn<QString>("message");
        QTest::newRow("clean") << 0 << 0 << QString();
        QTest::newRow("one file") << 2 << 0 << QStringLiteral("L1010: 2 lines skipped, see Log");
        QTest::newRow("two files")
            << 1 << 3 << QStringLiteral("survey.gravproj: 2 files read with problems, see Log");
    }

    void statusBarShowsTheOpening()
    {
        QFETCH(int, bad1010);
        QFETCH(int, bad1020);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = surveyProject(QDir(dir.path()), bad1010, bad1020);
        QVERIFY(!file.isEmpty());
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QVERIFY(mw.openFromFile(file));
        QApplication::processEvents();
        QCOMPARE(mw.statusBar()->currentMessage(), message);
        auto* offset = mw.findChild<QLabel*>(QStringLiteral("offsetlabel"));
        QVERIFY(offset && offset->isVisible());
        QCOMPARE(offset->text(), QStringLiteral("Offset 1.25 mGal (manual)"));

        CrossSection* cs = mw.crossSections().front();
        auto* scene = cs->findChild<CrossSectionScene*>();
        QVERIFY(scene);
        QTest::mouseMove(scene, scene->rect().center());
        QVERIFY2(mw.statusBar()->currentMessage().startsWith(QLatin1String("Distance")),
            qPrintable(mw.statusBar()->currentMessage()));
        QTest::mouseMove(mw.statusBar(), QPoint(5, 5));
        QApplication::processEvents();
        QCOMPARE(mw.statusBar()->currentMessage(), message);
        QCOMPARE(offset->text(), QStringLiteral("Offset 1.25 mGal (manual)"));
    }

    // The Log of an opening holds its problems and the readings' summaries, not the lines of the
    // project and its files, unless "Log every line read" is checked in its context menu.
    void logShowsProblemsNotLines_data()
    {
        QTest::addColumn<bool>("everyline");
        QTest::newRow("problems and summaries") << false;
        QTest::newRow("every line read") << true;
    }

    void logShowsProblemsNotLines()
    {
        QFETCH(bool, everyline);
        QTemporaryDir dir;
        const QString file = surveyProject(QDir(dir.path()), 1, 0);
        QVERIFY(!file.isEmpty());
        MainWindow mw;
        auto* console = mw.findChild<LogView*>(QStringLiteral("console"));
        QVERIFY(console);
        QAction* echo = nullptr;
        for (QAction* a : console->actions()) {
            if (a->text() == QLatin1String("Log every line read"))
                echo = a;
        }
        QVERIFY(echo && echo->isCheckable() && !echo->isChecked());
        if (everyline)
            echo->trigger();
        QVERIFY(mw.openFromFile(file));
        // The rows as logged (the view shows a tab as spaces).
        const QStringList rows = LogConsole::text().split(QLatin1Char('\n'));
        QCOMPARE(rows.size(), console->model()->rowCount());

        QVERIFY(rows.contains(QStringLiteral("Reading project from %1 ...").arg(file)));
        for (const char* kept :
            { "\tline 12: 4 values expected, 3 found", "L1010.txt: 41 points read, 1 line skipped",
                "L1020.txt: 41 points read, 0 lines skipped" })
            QVERIFY2(rows.contains(QLatin1String(kept)), qPrintable(rows.join(QLatin1Char('|'))));
        QStringList read;
        for (const char* name : { "survey.gravproj", "L1010.txt", "L1020.txt" }) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            read << QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        for (const QString& line : read)
            QVERIFY2(rows.contains(line) == everyline, qPrintable(line));
    }

    // The progress shows in the status bar for every part of an opening that runs past its
    // delay: the reading of a large file (a digitised salt wall of 30 000 vertices), or the
    // windows of many sections. The progress's clock runs only while that part does.
    void progressShowsDuringALongOpening_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("reading a large file") << QStringLiteral("reading");
        QTest::newRow("opening many sections") << QStringLiteral("sections");
    }

    void progressShowsDuringALongOpening()
    {
        QFETCH(QString, part);
        QTemporaryDir dir;
        QString file;
        if (part == QLatin1String("reading")) {
            QByteArray text = "HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                              "PolygonPrismItem\tSalt wall\ttrue\ttrue\t#9fb4d8\t-220\t500500\t"
                              "7012000\t0\t15\n";
            // A closed outline 2 km wide and 1.5 km deep below 100 m, traced point by point.
            constexpr int vertices = 30000;
            for (int i = 0; i < vertices; ++i) {
                const double a = 2 * M_PI * i / vertices;
                text += "vertex\t" + QByteArray::number(1000 * std::cos(a), 'f', 3) + '\t'
                    + QByteArray::number(-850 + 750 * std::sin(a), 'f', 3) + '\n';
            }
            text += "endvertices\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n";
            file = dir.filePath(QStringLiteral("saltwall.gravproj"));
            QVERIFY(writeFile(file, text));
        } else {
            file = surveyProject(QDir(dir.path()), 0, 0, QVector<int>(40, 0));
        }
        QVERIFY(!file.isEmpty());
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        auto* progress = mw.findChild<ProgressStatus*>(QStringLiteral("progressstatus"));
        QVERIFY(progress);
        ShowCounter counter(progress);
        qint64 now = 0;
        if (part == QLatin1String("reading")) {
            // The project takes its path once its file is read.
            progress->setClock([&now, &mw]() {
                if (mw.project()->path().isEmpty())
                    now += 200;
                return now;
            });
        } else {
            progress->setClock([&now]() { return now; });
            connect(mw.project(), &Project::sectionInserted, this, [&now]() { now += 100; });
        }
        QVERIFY(mw.openFromFile(file));
        QVERIFY2(now > 1000, qPrintable(QString::number(now)));
        QCOMPARE(counter.shown, 1);
        QVERIFY(progress->isHidden());
        if (part == QLatin1String("sections"))
            QCOMPARE(int(mw.crossSections().size()), 40);
        else
            QCOMPARE(int(mw.project()->bodies().size()), 1);
        mw.project()->setSaved(true);
    }

    // Importing a large contractor's CSV shows the progress once it runs past the delay, and
    // "Cancel" beside it stops the import: nothing is added, and the user hears why.
    void importShowsProgress_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("imported") << false;
        QTest::newRow("cancelled") << true;
    }

    void importShowsProgress()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        constexpr int stations = 60000;
        QByteArray text = "Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\n";
        for (int k = 0; k < stations; ++k)
            text += "A" + QByteArray::number(k) + ',' + QByteArray::number(500000 + 0.5 * k, 'f', 1)
                + ",7012000.0," + QByteArray::number(412.5 - 0.001 * k, 'f', 3) + ','
                + QByteArray::number(-14.25 + 0.0001 * k, 'f', 4) + '\n';
        const QString csv = dir.filePath(QStringLiteral("gravity_2024.csv"));
        QVERIFY(writeFile(csv, text));

        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        auto* progress = mw.findChild<ProgressStatus*>(QStringLiteral("progressstatus"));
        QVERIFY(progress);
        ShowCounter counter(progress);
        // The clock runs from the moment the recipe is accepted.
        bool importing = false;
        qint64 now = 0;
        progress->setClock([&]() {
            if (importing)
                now += 100;
            // The user clicks "Cancel" once it shows, which the reading's next step takes in.
            if (cancel && now == 1000)
                QTimer::singleShot(0, progress, [progress]() {
                    QVERIFY(progress->isVisible());
                    QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
                });
            return now;
        });
        QString refusal;
        testsupport::answerModal([&](QWidget* w) {
            QVERIFY(w->findChild<QWidget*>(QStringLiteral("importbutton")));
            importing = true;
            if (cancel)
                testsupport::answerModal([&refusal](QWidget* box) {
                    QCOMPARE(box->objectName(), QStringLiteral("refusalbox"));
                    refusal = qobject_cast<QMessageBox*>(box)->text();
                    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                });
            testsupport::clickButton(w, "importbutton");
        });
        AddObservationSetFlow(mw.project(), &mw).addFile(csv);
        QVERIFY(importing);
        QCOMPARE(counter.shown, 1);
        QVERIFY(progress->isHidden());
        int points = 0;
        for (ObservationSet* set : mw.observationSets())
            points += set->getSize();
        QCOMPARE(points, cancel ? 0 : stations);
        QCOMPARE(refusal.contains(QLatin1String("the reading was cancelled")), cancel);
        mw.project()->setSaved(true);
    }

    // Each section window is titled with its section, the set it shows, numbered where several
    // show the same set; the titles follow a change of set and a closed window, and the Window
    // menu lists them.
    void sectionWindowsAreTitled()
    {
        QTemporaryDir dir;
        const QString file = surveyProject(QDir(dir.path()), 0, 0, { 0, 1, 0 });
        QVERIFY(!file.isEmpty());
        MainWindow mw;
        mw.resize(1400, 1000);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QVERIFY(mw.openFromFile(file));
        auto titles = [&mw]() {
            QStringList t;
            for (CrossSection* cs : mw.crossSections())
                t << cs->getWindow()->windowTitle();
            return t;
        };
        QCOMPARE(titles(),
            (QStringList {
                "Cross Section: L1010 (1)", "Cross Section: L1020", "Cross Section: L1010 (2)" }));
        const std::vector<CrossSection*> sections = mw.crossSections();
        mw.project()->setSectionObservationSet(sections[2]->definition(), mw.observationSets()[1]);
        QCOMPARE(titles(),
            (QStringList {
                "Cross Section: L1010", "Cross Section: L1020 (1)", "Cross Section: L1020 (2)" }));
        sections[1]->getWindow()->close();
        QApplication::processEvents();
        QCOMPARE(titles(), (QStringList { "Cross Section: L1010", "Cross Section: L1020" }));

        auto* menu = mw.findChild<QMenu*>(QStringLiteral("windowmenu"));
        QVERIFY(menu);
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << a->text();
        QVERIFY2(entries.contains(QStringLiteral("&1 Cross Section: L1010")),
            qPrintable(entries.join('|')));
        QVERIFY2(entries.contains(QStringLiteral("&2 Cross Section: L1020")),
            qPrintable(entries.join('|')));
        mw.project()->setSaved(true);
    }
};

QTEST_MAIN(TestOpeningFeedback)
#include "tst_openingfeedback.moc"
