#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "app/missingfilesdialog.h"
#include "project/projectfile.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/roundtrip.h"
#include "tests/support/testsupport.h"
#include <QMdiSubWindow>
#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

QString dataPath(const QString& name)
{
    return QStringLiteral(TOLVANE_TEST_DATA "/") + name;
}

QString examplesPath(const QString& name)
{
    return QDir(QStringLiteral(TOLVANE_TEST_DATA "/../../examples")).absoluteFilePath(name);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), qint64(content.size()));
}

// The records of a saved project file, split into fields.
QList<QStringList> records(const QString& path)
{
    QList<QStringList> result;
    for (const QString& line :
        QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        result << line.split(QLatin1Char('\t'));
    return result;
}

QStringList recordOf(const QString& path, const QString& keyword)
{
    for (const QStringList& r : records(path)) {
        if (r.first() == keyword)
            return r;
    }
    return QStringList();
}

// Answers the next file dialog with a path, or cancels it when the path is empty. Anything else
// that shows up modally is rejected so that a wrong turn fails the test instead of hanging it.
void answerFileDialog(const QString& path, bool* asked = nullptr)
{
    testsupport::answerModal([path, asked](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (asked)
            *asked = dialog != nullptr;
        if (!dialog) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

// Answers the next message box with a button; then() runs first, to queue the next answer.
void answerBox(
    QMessageBox::StandardButton button, std::function<void()> then = {}, QString* text = nullptr)
{
    testsupport::answerModal([button, then, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        if (text)
            *text = box->text() + QLatin1Char('|') + box->informativeText();
        if (then)
            then();
        QAbstractButton* b = box->button(button);
        if (!b)
            b = box->buttons().first();
        b->click();
    });
}

SphereItem* addSphere(MainWindow& w, const QString& name)
{
    auto* s = new SphereItem(w.project());
    s->setName(name);
    s->setDensity(1000);
    s->setCenter(Point(10, 0, -50));
    s->setRadius(20);
    w.project()->addMassItem(s);
    return s;
}

// A model with every body kind, two observation sets and two cross sections, in a folder that
// holds the files it refers to (by relative paths).
void buildFullModel(MainWindow& w, const QDir& dir)
{
    QFile::copy(
        dataPath(QStringLiteral("project_line_a.txt")), dir.filePath(QStringLiteral("line_a.txt")));
    dir.mkdir(QStringLiteral("sub"));
    QFile::copy(dataPath(QStringLiteral("project_line_b.txt")),
        dir.filePath(QStringLiteral("sub/line_b.txt")));
    writeAll(dir.filePath(QStringLiteral("cloud.txt")), "10\t0\t-5\n-10\t0\t-5\n0\t2.5\t5\n");
    QDir::setCurrent(dir.absolutePath());

    auto* sphere = new SphereItem(w.project());
    sphere->setName(QStringLiteral("Ore body"));
    sphere->setActive(true);
    sphere->setVisible(false);
    sphere->setColor(QColor(0x12, 0xab, 0x34));
    sphere->setDensity(1500.5);
    sphere->setCenter(Point(100.25, -50.125, -120.0625));
    sphere->setRadius(35.5);
    w.project()->addMassItem(sphere);

    auto* cylinder = new CylinderItem(w.project());
    cylinder->setName(QStringLiteral("Channel"));
    cylinder->setActive(false);
    cylinder->setColor(QColor(0, 0, 255));
    cylinder->setDensity(-400.75);
    cylinder->setCenter(Point(60.5, 50, -60));
    cylinder->setAzimuth(12.345678901);
    cylinder->setRadius(40);
    w.project()->addMassItem(cylinder);

    auto* prism = new PolygonPrismItem(w.project());
    prism->setName(QStringLiteral("Salt wall"));
    prism->setColor(QColor(0x80, 0x80, 0x80));
    prism->setDensity(-250.25);
    prism->setCenter(Point(180, 0, -30));
    prism->setAzimuth(90);
    prism->setVertices(
        { Point(-100, 0, 0), Point(100, 0, 0), Point(150.5, -570.25, 0), Point(-150, -570, 0) });
    w.project()->addMassItem(prism);

    auto* cloud = new CloudItem(w.project());
    cloud->setName(QStringLiteral("Lens"));
    cloud->setColor(QColor(0xaa, 0x55, 0x00));
    cloud->setDistanceUnit(Units::FOOT);
    cloud->setSource(QStringLiteral("cloud.txt"));
    cloud->setPointmass(2.5e6);
    cloud->setCenter(Point(90, 50, -80));
    w.project()->addMassItem(cloud);

    w.project()->addObservationSet(
        new ObservationSet(QStringLiteral("line_a.txt"), Units::MGAL, Units::METER, w.project()));
    w.project()->addObservationSet(
        new ObservationSet(QStringLiteral("sub/line_b.txt"), Units::MPS2, Units::FOOT, w.project()));

    CrossSection* first = w.addCrossSectionSlot();
    first->setObservationSet(1);
    first->setRealZOffset(25.5);
    first->syncUI();

    // End points that the spin boxes show exactly (two decimals) in metres and in feet.
    CrossSection* second = w.addCrossSectionSlot();
    second->setObservationSet(2);
    second->setAutomaticCrossBounds(false);
    second->syncUI();
    second->setX1(Units::siToDisplayDistance(30.48));
    second->setX2(Units::siToDisplayDistance(304.8));
    second->setY1(Units::siToDisplayDistance(-60.96));
    second->setY2(Units::siToDisplayDistance(152.4));
    second->setYAxisAutomatic(false);
    second->setYLow(-1e-5);
    second->setYHigh(4.5e-5);
    second->setYTick0(2.5e-6);
    second->setYTickInterval(1e-5);
    second->setRealZOffset(-12.75);
    second->syncUI();
}

void setUnits(int g, int d, int rho, int m)
{
    Units::displaygravunit = g;
    Units::displaydistanceunit = d;
    Units::displaydensityunit = rho;
    Units::displaymassunit = m;
}

// Compares two descriptions, the cross sections' end points within the rounding of a unit
// conversion there and back (feet to metres).
void compareDescriptions(const QStringList& actual, const QStringList& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (!expected[i].startsWith(QLatin1String("CrossSection"))) {
            QCOMPARE(actual[i], expected[i]);
            continue;
        }
        const QStringList a = actual[i].split(QLatin1Char(' '));
        const QStringList e = expected[i].split(QLatin1Char(' '));
        QCOMPARE(a.size(), e.size());
        for (int k = 0; k < a.size(); ++k) {
            bool oka = false, oke = false;
            const double va = a[k].section(QLatin1Char('='), 1).toDouble(&oka);
            const double ve = e[k].section(QLatin1Char('='), 1).toDouble(&oke);
            if (oka && oke && ve != 0)
                TOLVANE_COMPARE(va, ve, 1e-12);
            else
                QCOMPARE(a[k], e[k]);
        }
    }
}

// The example's survey: where the stations are, and what was "measured" there.
struct ExampleLine
{
    const char* file;
    const char* name;
    double x0, y0, dx, dy;
    int count;
    int missing; // a station without a reading, or -1
};
const ExampleLine examplelines[] = {
    { "line_a.txt", "Line A (west-east)", 0, 500, 50, 0, 41, -1 },
    { "line_b.txt", "Line B (south-north)", 1300, 0, 0, 50, 21, 13 },
};
const double exampleoffset = 2.5e-5; // the survey's base reading, m/s^2
const double examplenoise = 1e-7; // one standard deviation of the readings, m/s^2

double stationElevation(double x, double y)
{
    return std::round(30 * std::sin(x / 350) + 20 * std::cos(y / 400)) / 10;
}

// Writes the example's point-cloud file: a flattened ellipsoid of points 8 m apart.
void writeExampleCloud(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
    QTextStream out(&f);
    for (int i = -8; i <= 8; ++i)
        for (int j = -4; j <= 4; ++j)
            for (int k = -3; k <= 3; ++k) {
                const double x = 8 * i, y = 8 * j, z = 6 * k;
                if ((x / 68) * (x / 68) + (y / 34) * (y / 34) + (z / 20) * (z / 20) <= 1)
                    out << x << '\t' << y << '\t' << z << '\n';
            }
}

// Writes the two survey lines from the bodies of w: model, constant base reading and noise.
void writeExampleLines(MainWindow& w, const QDir& dir)
{
    std::mt19937 random(20240611);
    std::normal_distribution<double> noise(0, examplenoise);
    for (const ExampleLine& line : examplelines) {
        QFile f(dir.filePath(QLatin1String(line.file)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        QTextStream out(&f);
        out << line.name << '\n';
        for (int i = 0; i < line.count; ++i) {
            const Point p(line.x0 + i * line.dx, line.y0 + i * line.dy, 0);
            const Point station(p.x, p.y, stationElevation(p.x, p.y));
            double g = exampleoffset + noise(random);
            for (MassItem* item : w.massItems()) {
                if (item->isActive())
                    g += item->getGravityEffect(station);
            }
            out << station.x << '\t' << station.y << '\t' << station.z << '\t';
            if (i == line.missing)
                out << "-999999\n";
            else
                out << QString::number(Units::siToDisplayGrav(g), 'f', 4) << '\n';
        }
    }
}

}

class TestProjectFile : public QObject
{
    Q_OBJECT

private:
    QString startdir;

private slots:
    // "Save Project as..." into another folder keeps relative sources pointing at their files.
    void relativeSourcesFollowSaveAs()
    {
        QTemporaryDir dir;
        QDir root(dir.path());
        QVERIFY(root.mkpath("a/data") && root.mkpath("b/deeper"));
        const QString data = root.filePath("a/data");
        QFile obs(data + "/line.txt");
        QVERIFY(obs.open(QIODevice::WriteOnly | QIODevice::Text));
        obs.write("Line\n0\t0\t0\t1\n10\t0\t0\t2\n");
        obs.close();
        QFile pts(data + "/cloud.txt");
        QVERIFY(pts.open(QIODevice::WriteOnly | QIODevice::Text));
        pts.write("0\t0\t-10\n");
        pts.close();

        const QString olddir = QDir::currentPath();
        {
            MainWindow w;
            QVERIFY(w.saveToFile(root.filePath("a/first.gravproj")));
            // Sources given relative to the first project's folder.
            w.project()->addObservationSet(new ObservationSet("data/line.txt", Units::MGAL, Units::METER, w.project()));
            auto* cloud = new CloudItem(w.project());
            cloud->setSource("data/cloud.txt");
            w.project()->addMassItem(cloud);
            QVERIFY(w.saveToFile(root.filePath("b/deeper/second.gravproj")));
            QCOMPARE(w.observationSets()[0]->getSourceFile(), QString("../../a/data/line.txt"));
            QCOMPARE(cloud->getSource(), QString("../../a/data/cloud.txt"));
            // Still readable from the new current folder.
            testsupport::obsIndexList(w)->setCurrentRow(0);
            w.reloadObservationSetSlot();
            QCOMPARE(w.observationSets()[0]->getSize(), 2);
        }
        MainWindow reopened;
        reopened.openFromFile(root.filePath("b/deeper/second.gravproj"));
        QCOMPARE(int(reopened.observationSets().size()), 1);
        QCOMPARE(reopened.observationSets()[0]->getSize(), 2);
        auto* cloud = dynamic_cast<CloudItem*>(reopened.massItems().at(0));
        QVERIFY(cloud);
        QCOMPARE(int(cloud->pointList().size()), 1);
        QDir::setCurrent(olddir);
    }

    void initTestCase() { startdir = QDir::currentPath(); }

    void init() { setUnits(0, 0, 0, 0); }

    // The project moves the current directory; each test starts from the same one.
    void cleanup() { QDir::setCurrent(startdir); }

    void emptyProjectIsSevenLines()
    {
        QTemporaryDir dir;
        MainWindow w;
        const QString file = dir.filePath(QStringLiteral("empty.gravproj"));
        QVERIFY(w.saveToFile(file));
        QCOMPARE(readAll(file), readAll(dataPath(QStringLiteral("project_empty.gravproj"))));
        QVERIFY(w.project()->isSaved());
        QCOMPARE(w.project()->path(), file);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tolvane: ") + file);
        QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());

        QSettings settings(dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("mwsize")).toSize(), w.size());
        QCOMPARE(settings.value(QStringLiteral("mwpos")).toPoint(), w.pos());
        QVERIFY(!settings.value(QStringLiteral("mwstate")).toByteArray().isEmpty());

        const QStringList before = testsupport::describeProject(w);
        QStringList log;
        std::unique_ptr<MainWindow> reopened = testsupport::saveAndReopen(w, file, &log);
        QVERIFY(reopened);
        QCOMPARE(testsupport::describeProject(*reopened), before);
        QVERIFY(reopened->project()->isSaved());
        QCOMPARE(log.first(), QStringLiteral("Reading project from %1 ...").arg(file));
        QCOMPARE(log.mid(1),
            QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }

    // The writer against a file written by hand: field order, twelve-digit body values, the
    // six-digit offset and section values, colours, the prism's vertex block.
    void writerMatchesGoldenFile()
    {
        QTemporaryDir dir;
        QFile::copy(dataPath(QStringLiteral("project_line_a.txt")),
            dir.filePath(QStringLiteral("project_line_a.txt")));
        QFile::copy(dataPath(QStringLiteral("project_cloud.txt")),
            dir.filePath(QStringLiteral("project_cloud.txt")));
        QDir::setCurrent(dir.path());
        MainWindow w;
        w.project()->setManualOffset(0.000123456789);
        w.project()->setOffsetType(MainWindow::MANUAL);

        auto* sphere = new SphereItem(w.project());
        sphere->setName(QStringLiteral("Ore body"));
        sphere->setVisible(false);
        sphere->setColor(QColor(0x12, 0xab, 0x34));
        sphere->setDensity(1500.5);
        sphere->setCenter(Point(1234567.891234567, -50, -120));
        sphere->setRadius(35.5);
        w.project()->addMassItem(sphere);
        auto* cylinder = new CylinderItem(w.project());
        cylinder->setName(QStringLiteral("Channel"));
        cylinder->setColor(Qt::blue);
        cylinder->setDensity(-400);
        cylinder->setCenter(Point(600, 500, -60));
        cylinder->setAzimuth(12.5);
        cylinder->setRadius(40);
        w.project()->addMassItem(cylinder);
        auto* cloud = new CloudItem(w.project());
        cloud->setName(QStringLiteral("Lens"));
        cloud->setActive(false);
        cloud->setColor(QColor(0xaa, 0x55, 0x00));
        cloud->setSource(QStringLiteral("project_cloud.txt"));
        cloud->setPointmass(2500000);
        cloud->setCenter(Point(900, 500, -80));
        w.project()->addMassItem(cloud);
        auto* prism = new PolygonPrismItem(w.project());
        prism->setName(QStringLiteral("Salt wall"));
        prism->setColor(QColor(0x80, 0x80, 0x80));
        prism->setDensity(-250.25);
        prism->setCenter(Point(1800, 0, -30));
        prism->setVertices(
            { Point(-100, 0, 0), Point(100, 0, 0), Point(150, -570, 0), Point(-150, -570, 0) });
        w.project()->addMassItem(prism);
        w.project()->addObservationSet(new ObservationSet(
            QStringLiteral("project_line_a.txt"), Units::MGAL, Units::METER, w.project()));
        CrossSection* cs = w.addCrossSectionSlot();
        cs->setObservationSet(1);
        cs->setAutomaticCrossBounds(false);
        cs->syncUI();
        cs->setX1(0);
        cs->setX2(300);
        cs->setY1(0);
        cs->setY2(400);
        cs->setYAxisAutomatic(false);
        cs->setYLow(-1e-5);
        cs->setYHigh(4.5e-5);
        cs->setYTick0(0);
        cs->setYTickInterval(1e-5);
        cs->setRealZOffset(25.5);
        setUnits(1, 1, 0, 1);

        const QString file = dir.filePath(QStringLiteral("full.gravproj"));
        QVERIFY(w.saveToFile(file));
        QCOMPARE(QString::fromUtf8(readAll(file)),
            QString::fromUtf8(readAll(dataPath(QStringLiteral("project_full.gravproj")))));
    }

    // The hand-written file read back: values checked against the text, not against the writer.
    void readerOnGoldenFile()
    {
        MainWindow w;
        testsupport::LogCapture log;
        w.openFromFile(dataPath(QStringLiteral("project_full.gravproj")));
        QCOMPARE(Units::displaygravunit, 1);
        QCOMPARE(Units::displaydistanceunit, 1);
        QCOMPARE(Units::displaydensityunit, 0);
        QCOMPARE(Units::displaymassunit, 1);
        QCOMPARE(w.project()->getOffsetType(), MainWindow::MANUAL);
        QCOMPARE(w.project()->getManualOffset(), 0.000123457);
        QCOMPARE(w.project()->gravityOffset(), 0.000123457);
        QVERIFY(!w.project()->getOffsetAnchorSet()); // position 1 of one set: no anchor

        const std::vector<MassItem*> items = w.massItems();
        QCOMPARE(int(items.size()), 4);
        auto* sphere = dynamic_cast<SphereItem*>(items[0]);
        QVERIFY(sphere);
        QCOMPARE(sphere->getName(), QStringLiteral("Ore body"));
        QVERIFY(sphere->isActive());
        QVERIFY(!sphere->isVisible());
        QCOMPARE(sphere->getColor(), QColor(0x12, 0xab, 0x34));
        QCOMPARE(sphere->getCenter().x, 1234567.89123);
        QCOMPARE(sphere->getRadius(), 35.5);
        auto* cylinder = dynamic_cast<CylinderItem*>(items[1]);
        QVERIFY(cylinder);
        QCOMPARE(cylinder->getAzimuth(), 12.5);
        QCOMPARE(cylinder->getDensity(), -400.0);
        auto* cloud = dynamic_cast<CloudItem*>(items[2]);
        QVERIFY(cloud);
        QVERIFY(!cloud->isActive());
        QCOMPARE(cloud->getSource(), QStringLiteral("project_cloud.txt"));
        QCOMPARE(int(cloud->pointList().size()), 3);
        QCOMPARE(cloud->getPointmass(), 2500000.0);
        auto* prism = dynamic_cast<PolygonPrismItem*>(items[3]);
        QVERIFY(prism);
        QCOMPARE(prism->vertexCount(), 4);
        QCOMPARE(prism->vertexList()[2].x, 150.0);
        QCOMPARE(prism->vertexList()[2].y, -570.0);

        QCOMPARE(int(w.observationSets().size()), 1);
        QCOMPARE(w.observationSets()[0]->getName(), QStringLiteral("Line A"));
        QCOMPARE(w.observationSets()[0]->getGravityUnit(), Units::MGAL);
        QCOMPARE(int(w.crossSections().size()), 1);
        CrossSection* cs = w.crossSections()[0];
        QCOMPARE(cs->getObservationSetIndex(), 0);
        QVERIFY(!cs->getAutomaticCrossBounds());
        // Stored in metres and handed to the setters in feet; they come back unchanged.
        TOLVANE_COMPARE(cs->getX2(), 300.0, 1e-12);
        TOLVANE_COMPARE(cs->getY2(), 400.0, 1e-12);
        QVERIFY(!cs->isYAxisAutomatic());
        QCOMPARE(cs->getYHigh(), 4.5e-5);
        QCOMPARE(cs->getRealZOffset(), 25.5);
        TOLVANE_COMPARE_ABS(cs->getXMax(), 500.0, 0.01);

        QVERIFY(w.project()->isSaved());
        QCOMPARE(QDir::currentPath(), QDir(QStringLiteral(TOLVANE_TEST_DATA)).canonicalPath());
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning"))
                    && !line.contains(QLatin1String("Window state")),
                qPrintable(line));
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("offsettype");
        QTest::addColumn<QVector<int>>("units");
        QTest::newRow("best fit, default units")
            << int(MainWindow::BESTFIT) << QVector<int> { 1, 0, 0, 0 };
        QTest::newRow("manual, SI") << int(MainWindow::MANUAL) << QVector<int> { 0, 0, 0, 0 };
        QTest::newRow("anchor, all non-SI")
            << int(MainWindow::ANCHOR) << QVector<int> { 1, 1, 1, 1 };
        QTest::newRow("manual, feet and pounds")
            << int(MainWindow::MANUAL) << QVector<int> { 0, 1, 0, 1 };
    }

    void roundTrip()
    {
        QFETCH(int, offsettype);
        QFETCH(QVector<int>, units);
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        setUnits(units[0], units[1], units[2], units[3]);
        buildFullModel(w, QDir(dir.path()));
        w.crossSections()[1]->getWindow()->setGeometry(40, 30, 700, 520);
        w.project()->setManualOffset(3.5e-5);
        w.project()->setOffsetAnchor(w.observationSets()[1], 2);
        w.project()->setOffsetType(MainWindow::Offsettype(offsettype));
        QCOMPARE(int(w.massItems().size()), 4);
        QCOMPARE(int(w.observationSets().size()), 2);
        QCOMPARE(int(w.crossSections().size()), 2);

        const QStringList before = testsupport::describeProject(w);
        const double offset = w.project()->gravityOffset();
        const QString file = dir.filePath(QStringLiteral("full.gravproj"));
        QStringList log;
        std::unique_ptr<MainWindow> reopened = testsupport::saveAndReopen(w, file, &log);
        QVERIFY(reopened);
        compareDescriptions(testsupport::describeProject(*reopened), before);
        TOLVANE_COMPARE(reopened->project()->gravityOffset(), offset, 1e-12);
        QVERIFY(reopened->project()->isSaved());
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Tolvane: ") + file);
        for (const QString& line : log)
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning")),
                qPrintable(line));

        // The window state came back from the settings file.
        QCOMPARE(
            reopened->crossSections()[1]->saveSplitter(), w.crossSections()[1]->saveSplitter());
    }

    // A set switched off in the best fit comes back switched off, with the same offset; once
    // every set is on again the file is byte for byte the one saved before the switch.
    void bestFitSwitchRoundTrip()
    {
        QTemporaryDir dir;
        MainWindow w;
        buildFullModel(w, QDir(dir.path()));
        w.project()->setOffsetType(MainWindow::BESTFIT);
        const QString plainfile = dir.filePath(QStringLiteral("plain.gravproj"));
        QVERIFY(w.saveToFile(plainfile));
        const QByteArray plain = readAll(plainfile);
        QVERIFY(!plain.contains("ObservationSetBestFit"));
        const double allsets = w.project()->gravityOffset();

        ObservationSet* first = w.observationSets()[0];
        w.project()->setUsedInBestFit(first, false);
        QVERIFY(w.project()->gravityOffset() != allsets);
        const QStringList before = testsupport::describeProject(w);
        const double offset = w.project()->gravityOffset();
        const QString file = dir.filePath(QStringLiteral("switched.gravproj"));
        std::unique_ptr<MainWindow> reopened = testsupport::saveAndReopen(w, file);
        QVERIFY(reopened);
        QCOMPARE(readAll(file).count("ObservationSetBestFit\tfalse\n"), 1);
        compareDescriptions(testsupport::describeProject(*reopened), before);
        QVERIFY(!reopened->observationSets()[0]->isUsedInBestFit());
        QVERIFY(reopened->observationSets()[1]->isUsedInBestFit());
        TOLVANE_COMPARE(reopened->project()->gravityOffset(), offset, 1e-12);

        w.project()->setUsedInBestFit(first, true);
        QVERIFY(w.saveToFile(plainfile));
        QCOMPARE(readAll(plainfile), plain);
    }

    void settingsFileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("settings");
        QTest::newRow("no extension") << "model"
                                      << "model.gravproj"
                                      << "model.ini";
        QTest::newRow("two dots") << "a.b.gravproj"
                                  << "a.b.gravproj"
                                  << "a.ini";
        QTest::newRow("extension in capitals") << "M.GRAVPROJ"
                                               << "M.GRAVPROJ.gravproj"
                                               << "M.ini";
    }

    void settingsFileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, project);
        QFETCH(QString, settings);
        QTemporaryDir dir;
        MainWindow w;
        addSphere(w, QStringLiteral("s"));
        answerFileDialog(dir.filePath(typed));
        w.saveAsSlot();
        const QString file = dir.filePath(project);
        QCOMPARE(w.project()->path(), file);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(dir.filePath(settings)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(w.project()->isSaved());
    }

    // Windows line ends, and the lines the reader logs, read like the LF original.
    void crlfFile()
    {
        QTemporaryDir dir;
        const QByteArray lf = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        writeAll(dir.filePath(QStringLiteral("crlf.gravproj")), crlf);
        writeAll(dir.filePath(QStringLiteral("lf.gravproj")), lf);
        for (const char* name : { "project_line_a.txt", "project_cloud.txt" })
            QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name)));

        MainWindow a;
        a.openFromFile(dir.filePath(QStringLiteral("lf.gravproj")));
        const QStringList expected = testsupport::describeProject(a);
        MainWindow b;
        testsupport::LogCapture log;
        b.openFromFile(dir.filePath(QStringLiteral("crlf.gravproj")));
        QCOMPARE(testsupport::describeProject(b), expected);
        QCOMPARE(int(b.massItems().size()), 4);
        QCOMPARE(int(b.crossSections().size()), 1);
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QLatin1Char('\r')), qPrintable(line));
    }

    // How the window applies what the reader found: bodies with the defaults of values that did
    // not parse, sets that are there, sections. The parsing itself and its messages are checked
    // on the records in tst_projectfilerecords.cpp.
    void reader_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("bodies");
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("sections");
        QTest::addColumn<QStringList>("expectedlog");
        QTest::addColumn<QStringList>("expectedbodies");

        const QString head
            = QStringLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n");
        const QString tail = QStringLiteral("OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        const QString sphere
            = QStringLiteral("SphereItem\tS\ttrue\ttrue\t#102030\t100\t1\t2\t-30\t5\n");

        QTest::newRow("values that do not parse")
            << head
                + QStringLiteral(
                    "SphereItem\tS\tTrue\t1\t#102030\t100\t1\t2\t-30\t5\n"
                    "SphereItem\tS\ttrue\ttrue\tnocolour\tabc\t1\tx\t3\t5\n"
                    "CylinderItem\tC\ttrue\tfalse\tred\tq\t1\tzz\t3\taz\tnan\n"
                    "CloudItem\tL\ttrue\ttrue\t#000000\tnofile.txt\tft\tmass\t1\t2\t\n")
                + tail
            << 4 << 0 << 0 << QStringList()
            << QStringList {
                   QStringLiteral(
                       "SphereItem name=[S] active=0 visible=0 color=#ff102030 center=(1 2 -30) "
                       "density=100 radius=5"),
                   QStringLiteral("SphereItem name=[S] active=1 visible=1 color=#ffaaaaaa "
                                  "center=(0 0 0) density=0 radius=5"),
                   QStringLiteral(
                       "CylinderItem name=[C] active=1 visible=0 color=#ffff0000 center=(0 0 0) "
                       "density=0 azimuth=0 radius=0"),
                   QStringLiteral(
                       "CloudItem name=[L] active=1 visible=1 color=#ff000000 center=(0 0 0) "
                       "source=[nofile.txt] unit=0 pointmass=0 points=")
               };
        QTest::newRow("vertex lines")
            << head
                + QStringLiteral(
                    "PolygonPrismItem\tP\ttrue\ttrue\t#000000\t-200\t0\t0\t-10\t0\nvertex\t1\t2\n"
                    "vertex\tx\t2\nvortex\t1\t2\nvertex\t1\nvertex\t3\t4\t5\nvertex\t3\t-"
                    "4\nendvertices\n")
                + sphere + QStringLiteral("vertex\t9\t9\nendvertices\nEND\n") + tail
            << 2 << 0 << 0 << QStringList()
            << QStringList {
                   QStringLiteral(
                       "PolygonPrismItem name=[P] active=1 visible=1 color=#ff000000 "
                       "center=(0 0 -10) density=-200 azimuth=0 vertices=(1 2 0)(3 -4 0)"),
                   QStringLiteral("SphereItem name=[S] active=1 visible=1 color=#ff102030 "
                                  "center=(1 2 -30) density=100 radius=5")
               };
        QTest::newRow("observation sets")
            << head + sphere
                + QStringLiteral(
                    "OBSERVATION SETS\nObservationSet\tLine A\tmoved/line.txt\t1\t0\n"
                    "ObservationSet\tA\tproject_line_a.txt\tmgal\t0\n"
                    "ObservationSet\tB\tproject_line_b.txt\t1\t0\nCROSS SECTIONS\n"
                    "CrossSection\t0\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.001\t0\t1\t8\nEND\n")
            << 1 << 2 << 1
            << QStringList { QStringLiteral(
                   "\tObservation set could not be loaded from moved/line.txt") }
            << QStringList();
        QTest::newRow("cross section with the largest int as its set")
            << head + sphere
                + QStringLiteral(
                    "OBSERVATION SETS\nObservationSet\tB\tproject_line_b.txt\t1\t0\nCROSS "
                    "SECTIONS\nCrossSection\t2147483647\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.001"
                    "\t0\t1\t8\nCrossSection\t-2147483648\ttrue\t0\t1\t0\t0\ttrue\t0\t1\t0\t0.001"
                    "\t0\t1\t8\nEND\n")
            << 1 << 1 << 2
            << QStringList { QStringLiteral(
                   "CrossSection: The ObservationSet index could not be read as an int.") }
            << QStringList();
        QTest::newRow("cross section values") << head
                + QStringLiteral(
                    "OBSERVATION SETS\nCROSS "
                    "SECTIONS\nCrossSection\tq\tfalse\tx\t1\t2\t3\tfalse\ta\tb\tc\td\te"
                    "\tf\tg\nEND\n") << 0 << 0 << 1
                                              << QStringList() << QStringList();
    }

    void reader()
    {
        QFETCH(QString, content);
        QFETCH(int, bodies);
        QFETCH(int, sets);
        QFETCH(int, sections);
        QFETCH(QStringList, expectedlog);
        QFETCH(QStringList, expectedbodies);
        QTemporaryDir dir;
        for (const char* name : { "project_line_a.txt", "project_line_b.txt" })
            QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name)));
        const QString file = dir.filePath(QStringLiteral("case.gravproj"));
        writeAll(file, content.toUtf8());

        MainWindow w;
        testsupport::LogCapture log;
        w.openFromFile(file);
        QCOMPARE(int(w.massItems().size()), bodies);
        QCOMPARE(int(w.observationSets().size()), sets);
        QCOMPARE(int(w.crossSections().size()), sections);
        const QStringList lines = log.lines();
        for (const QString& expected : expectedlog)
            QVERIFY2(lines.contains(expected),
                qPrintable(QStringLiteral("missing log line: ") + expected));
        const QStringList described = testsupport::describeProject(w).mid(2, bodies);
        for (int i = 0; i < expectedbodies.size(); ++i)
            QCOMPARE(described.value(i), expectedbodies[i]);
        QVERIFY(w.project()->isSaved());
        QCOMPARE(w.project()->path(), file);
        // A set position that names no set leaves the section without one.
        for (const CrossSection* cs : w.crossSections()) {
            if (lines.contains(QStringLiteral(
                    "CrossSection: The ObservationSet index could not be read as an int.")))
                QCOMPARE(cs->getObservationSetIndex(), -1);
        }
    }

    // Qt trusts the dock and splitter states it restores, and a damaged one can crash it. A state
    // that was changed after saving, one that holds a size list that does not fit, and those of
    // an older settings file without checksums are left out with a log line; the window's size
    // and position still apply.
    void damagedWindowState_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("docks");
        QTest::addColumn<bool>("splitter");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("intact") << "" << true << true << QStringList();
        QTest::newRow("dock state damaged")
            << "mwstate" << false << true
            << QStringList { "Window state: \"mwstate\" does not match its checksum and is not "
                             "restored." };
        QTest::newRow("splitter count 0x7fffffff")
            << "splitter" << true << false
            << QStringList { "Window state: the splitter state of cross section 0 is not "
                             "restored: it holds sizes for another number of panes." };
        QTest::newRow("older settings without checksums")
            << "checksums" << false << false
            << QStringList { "Window state: \"mwstate\" has no checksum and is not restored.",
                   "Window state: \"crosssection0splitterstate\" has no checksum and is not "
                   "restored." };
    }

    void damagedWindowState()
    {
        QFETCH(QString, damage);
        QFETCH(bool, docks);
        QFETCH(bool, splitter);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("state.gravproj"));
        QByteArray savedsplitter;
        QSize savedsize;
        {
            MainWindow w;
            w.show();
            CrossSection* cs = w.addCrossSectionSlot();
            cs->getWindow()->setGeometry(40, 30, 700, 520);
            cs->findChild<QSplitter*>(QStringLiteral("splitter"))->setSizes({ 120, 300 });
            w.findChild<QDockWidget*>(QStringLiteral("massdockwidget"))->hide();
            w.resize(900, 700);
            savedsplitter = cs->saveSplitter();
            savedsize = w.size();
            QVERIFY(w.saveToFile(file));
        }
        {
            QSettings settings(windowStatePath(file), QSettings::IniFormat);
            if (damage == QLatin1String("mwstate")) {
                QByteArray state = settings.value(QStringLiteral("mwstate")).toByteArray();
                QVERIFY(state.size() > 20);
                state[state.size() / 2] = char(state[state.size() / 2] ^ 0x5a);
                state.chop(3);
                settings.setValue(QStringLiteral("mwstate"), state);
            } else if (damage == QLatin1String("splitter")) {
                // Crafted with a checksum that matches, as only a hand could write it.
                QByteArray state;
                QDataStream out(&state, QIODevice::WriteOnly);
                out.setVersion(QDataStream::Qt_5_0);
                out << qint32(0xff) << qint32(1) << quint32(0x7fffffff) << qint32(120)
                    << qint32(300);
                settings.setValue(QStringLiteral("crosssection0splitterstate"), state);
                settings.setValue(QStringLiteral("crosssection0splitterstatechecksum"),
                    QString::fromLatin1(stateChecksum(state)));
            } else if (damage == QLatin1String("checksums")) {
                QVERIFY(settings.contains(QStringLiteral("mwstatechecksum")));
                settings.remove(QStringLiteral("mwstatechecksum"));
                settings.remove(QStringLiteral("crosssection0splitterstatechecksum"));
            }
        }

        MainWindow w;
        w.show();
        testsupport::LogCapture log;
        w.openFromFile(file);
        QCOMPARE(w.size(), savedsize);
        QCOMPARE(int(w.crossSections().size()), 1);
        QCOMPARE(w.findChild<QDockWidget*>(QStringLiteral("massdockwidget"))->isHidden(), docks);
        QCOMPARE(w.crossSections()[0]->saveSplitter() == savedsplitter, splitter);
        QStringList windowlines;
        for (const QString& line : log.lines()) {
            if (line.startsWith(QLatin1String("Window state")))
                windowlines << line;
        }
        QCOMPARE(windowlines, messages);
    }

    // The lines of the files read while the project is applied stand between the project's own:
    // a cloud's point file after its distance unit and before its point mass, an observation
    // file after its record, the failure of a set after its file's lines.
    void logOrder()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("pts.txt")), "1\t2\t3\nbad\n");
        writeAll(dir.filePath(QStringLiteral("small.txt")), "Small\n0\t0\t0\t1\n");
        const QStringList project {
            QStringLiteral("HEADER"),
            QStringLiteral("displayunits\t1\t0\t0\t0"),
            QStringLiteral("offset\t2\t0\t0\t0"),
            QStringLiteral("MASS"),
            QStringLiteral("CloudItem\tL\ttrue\ttrue\tnocolour\tpts.txt\tft\tmass\t1\t2\t3"),
            QStringLiteral("OBSERVATION SETS"),
            QStringLiteral("ObservationSet\tA\tsmall.txt\t1\t0"),
            QStringLiteral("ObservationSet\tB\tmoved/line.txt\t1\t0"),
            QStringLiteral("CROSS SECTIONS"),
            QStringLiteral("CrossSection\t0\ttrue\tx\t1\t0\t0\ttrue\t0\t1\t0\t0.001\t0\t1\t8"),
            QStringLiteral("END"),
        };
        const QString file = dir.filePath(QStringLiteral("order.gravproj"));
        writeAll(file, (project.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());

        MainWindow w;
        testsupport::LogCapture log;
        w.openFromFile(file);
        const QStringList expected {
            QStringLiteral("Reading project from %1 ...").arg(file),
            project[0],
            project[1],
            project[2],
            project[3],
            project[4],
            QStringLiteral("\tCloudItem L: Color could not be parsed."),
            QStringLiteral("\tCloudItem L: Distance unit could not be parsed."),
            QStringLiteral("CloudItem file parse: at lease one line could not be parsed. Some "
                           "points may not have been added."),
            QStringLiteral("\tCloudItem L: Point mass could not be converted to double."),
            project[5],
            project[6],
            QStringLiteral("Reading Observation Set from file small.txt ..."),
            QStringLiteral("Small"),
            QStringLiteral("0\t0\t0\t1"),
            project[7],
            QStringLiteral("Reading Observation Set from file moved/line.txt ..."),
            QStringLiteral("Observation Set file could not be opened: moved/line.txt"),
            QStringLiteral("\tObservationSet read from file: the file does not exist."),
            QStringLiteral("\tObservation set could not be loaded from moved/line.txt"),
            project[8],
            project[9],
            QStringLiteral("CrossSection: x1 could not be converted to double."),
            project[10],
        };
        QCOMPARE(log.lines(), expected);
        QCOMPARE(int(w.massItems().size()), 1);
        // The set whose file moved stays, as a placeholder.
        QCOMPARE(int(w.observationSets().size()), 2);
        QCOMPARE(int(w.crossSections().size()), 1);
    }

    // Data files that cannot be found cost nothing: their sets and clouds stay as placeholders,
    // the user is told, and saving writes their records back as they were.
    void missingFilesStayInTheProject()
    {
        QTemporaryDir dir;
        const QStringList project {
            QStringLiteral("HEADER"),
            QStringLiteral("displayunits\t1\t0\t0\t0"),
            QStringLiteral("offset\t2\t0\t0\t0"),
            QStringLiteral("MASS"),
            QStringLiteral("CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3"),
            QStringLiteral("OBSERVATION SETS"),
            QStringLiteral("ObservationSet\tLine A\tgone/line.txt\t1\t0"),
            QStringLiteral("CROSS SECTIONS"),
            QStringLiteral("END"),
        };
        const QString file = dir.filePath(QStringLiteral("moved.gravproj"));
        writeAll(file, (project.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        MainWindow w;
        w.openFromFile(file);
        QCOMPARE(int(w.observationSets().size()), 1);
        QVERIFY(w.observationSets().front()->isMissing());
        QCOMPARE(w.observationSets().front()->getName(), QStringLiteral("Line A"));
        QCOMPARE(w.statusBar()->currentMessage(),
            QStringLiteral("moved.gravproj: 2 data files missing, see Log"));
        QVERIFY(w.project()->isSaved());
        const QString copy = dir.filePath(QStringLiteral("copy.gravproj"));
        QVERIFY(w.saveToFile(copy));
        const QString written = QString::fromUtf8(readAll(copy));
        QVERIFY2(written.contains(project[4] + QLatin1Char('\n')), qPrintable(written));
        QVERIFY2(written.contains(project[6] + QLatin1Char('\n')), qPrintable(written));
    }

    // The same project asks about its missing files in one dialog: "Locate..." reads a chosen
    // file into the set (and marks the project unsaved), a file that cannot be used leaves the
    // row open, "Skip" keeps the placeholder, and the dialog goes once every row is answered.
    void missingFilesDialogLocatesAndSkips()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("moved.gravproj"));
        writeAll(file,
            QByteArrayLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                              "CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3\n"
                              "OBSERVATION SETS\nObservationSet\tLine A\tgone/line.txt\t1\t0\n"
                              "CROSS SECTIONS\nEND\n"));
        MainWindow w;
        w.openFromFile(file);
        QPointer<MissingFilesDialog> dialog = w.findChild<MissingFilesDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->count(), 2);
        QVERIFY(w.project()->isSaved());

        // The set, through its button: the file dialog, then the path question.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("found")));
        const QString found = testsupport::writeObservationFile(
            dir.filePath(QStringLiteral("found")), "line.txt", "Line A", { "0\t0\t0\t7" });
        testsupport::answerModal([found](QWidget* m) {
            auto* fd = qobject_cast<QFileDialog*>(m);
            QVERIFY(fd);
            testsupport::answerModal([](QWidget* q) {
                if (auto* d = qobject_cast<QDialog*>(q))
                    d->accept();
            });
            fd->selectFile(found);
            static_cast<QDialog*>(fd)->accept();
        });
        testsupport::clickButton(dialog, "locate0");
        QTRY_VERIFY(!QApplication::activeModalWidget());
        ObservationSet* set = w.observationSets().front();
        QVERIFY(!set->isMissing());
        QCOMPARE(set->getSize(), 1);
        QVERIFY(!w.project()->isSaved());
        QVERIFY(w.windowTitle().contains(QLatin1Char('*')));
        TOLVANE_COMPARE(w.project()->gravityOffset(), 7e-5, 1e-12);

        // The cloud: a file that does not exist is refused with a message and changes nothing.
        auto* cloud = static_cast<CloudItem*>(w.massItems().front());
        QString message;
        testsupport::answerModal([&message](QWidget* m) {
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                message = box->text();
                box->accept();
            }
        });
        QVERIFY(!dialog->locate(1, dir.filePath(QStringLiteral("nowhere.txt"))));
        QVERIFY2(message.contains(QStringLiteral("nowhere.txt")), qPrintable(message));
        QVERIFY(cloud->isMissing());
        QCOMPARE(cloud->getSource(), QStringLiteral("gone/pts.txt"));
        QVERIFY(dialog->isVisible());

        testsupport::clickButton(dialog, "skip1");
        QTRY_VERIFY(!dialog);
        QVERIFY(cloud->isMissing());
        const QString copy = dir.filePath(QStringLiteral("copy.gravproj"));
        QVERIFY(w.saveToFile(copy));
        QVERIFY(QString::fromUtf8(readAll(copy))
                    .contains(QStringLiteral(
                        "CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3\n")));
    }

    // A file without a single line leaves the offset settings of the window as they were.
    void emptyFileKeepsOffsetSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("empty.gravproj"));
        writeAll(file, QByteArray());
        MainWindow w;
        w.project()->setManualOffset(2.5e-5);
        w.project()->setOffsetType(MainWindow::MANUAL);
        w.clearApplication();
        w.openFromFile(file);
        QCOMPARE(w.project()->getOffsetType(), MainWindow::MANUAL);
        QCOMPARE(w.project()->gravityOffset(), 2.5e-5);
        QCOMPARE(w.project()->path(), file);
        QVERIFY(w.project()->isSaved());
    }

    void headerRecords_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QVector<int>>("units");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("anchorset");
        QTest::addColumn<int>("anchorindex");
        QTest::addColumn<double>("manual");
        QTest::addColumn<QStringList>("sets");

        const QStringList ab { QStringLiteral("project_line_a.txt"),
            QStringLiteral("project_line_b.txt") };
        const QStringList missingab { QStringLiteral("missing.txt"),
            QStringLiteral("project_line_a.txt"), QStringLiteral("project_line_b.txt") };
        // Before reading, the display units are 1 0 1 1. Without an offset record the anchor
        // takes the record's defaults, point 0 of set 0, as soon as that set exists.
        QTest::newRow("full records") << "displayunits\t0\t1\t0\t0\noffset\t1\t1\t2\t2e-05"
                                      << QVector<int> { 0, 1, 0, 0 } << 1 << 1 << 2 << 2e-5 << ab;
        QTest::newRow("units: one unparsable")
            << "displayunits\tx\t1\t0\t0" << QVector<int> { 1, 1, 0, 0 } << 2 << 0 << 0 << 0.0
            << ab;
        QTest::newRow("units: out of range")
            << "displayunits\t2147483647\t-2147483648\t99\t-1" << QVector<int> { 1, 0, 1, 1 } << 2
            << 0 << 0 << 0.0 << ab;
        QTest::newRow("units: some out of range")
            << "displayunits\t0\t2\t0\t-1" << QVector<int> { 0, 0, 0, 1 } << 2 << 0 << 0 << 0.0
            << ab;
        QTest::newRow("offset: three fields")
            << "offset\t1\t1\t3" << QVector<int> { 1, 0, 1, 1 } << 1 << -1 << 0 << 0.0 << ab;
        QTest::newRow("offset: anchor in range")
            << "offset\t1\t0\t3" << QVector<int> { 1, 0, 1, 1 } << 1 << 0 << 3 << 0.0 << ab;
        QTest::newRow("offset: anchor set past the sets")
            << "offset\t1\t2\t0\t0" << QVector<int> { 1, 0, 1, 1 } << 1 << -1 << 0 << 0.0 << ab;
        QTest::newRow("offset: anchor index past the points")
            << "offset\t2\t0\t4\t1e-5" << QVector<int> { 1, 0, 1, 1 } << 2 << -1 << 0 << 1e-5 << ab;
        // The stored position counts the sets that were loaded.
        QTest::newRow("offset: a set before the anchor is missing")
            << "offset\t1\t1\t1\t0" << QVector<int> { 1, 0, 1, 1 } << 1 << 1 << 1 << 0.0
            << missingab;
    }

    void headerRecords()
    {
        QFETCH(QString, header);
        QFETCH(QVector<int>, units);
        QFETCH(int, type);
        QFETCH(int, anchorset);
        QFETCH(int, anchorindex);
        QFETCH(double, manual);
        QFETCH(QStringList, sets);
        QTemporaryDir dir;
        for (const char* name : { "project_line_a.txt", "project_line_b.txt" })
            QFile::copy(dataPath(QLatin1String(name)), dir.filePath(QLatin1String(name)));
        QString content
            = QStringLiteral("HEADER\n") + header + QStringLiteral("\nMASS\nOBSERVATION SETS\n");
        for (const QString& s : sets)
            content += QStringLiteral("ObservationSet\tx\t%1\t1\t0\n").arg(s);
        content += QStringLiteral("CROSS SECTIONS\nEND\n");
        const QString file = dir.filePath(QStringLiteral("header.gravproj"));
        writeAll(file, content.toUtf8());

        MainWindow w;
        setUnits(1, 0, 1, 1);
        w.openFromFile(file);
        QCOMPARE((QVector<int> { Units::displaygravunit, Units::displaydistanceunit,
                     Units::displaydensityunit, Units::displaymassunit }),
            units);
        QCOMPARE(int(w.project()->getOffsetType()), type);
        const std::vector<ObservationSet*> loaded = w.observationSets();
        const auto it = std::find(loaded.begin(), loaded.end(), w.project()->getOffsetAnchorSet());
        QCOMPARE(it == loaded.end() ? -1 : int(it - loaded.begin()), anchorset);
        QCOMPARE(w.project()->getOffsetAnchorIndex(), anchorindex);
        QCOMPARE(w.project()->getManualOffset(), manual);
        QVERIFY(std::isfinite(w.project()->gravityOffset()));
    }

    // Answering Save to the unsaved-work question and then not saving keeps the model.
    void noLostWork_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("writefails");
        for (const char* action : { "close", "new", "open" }) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, file dialog cancelled").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << false;
            QTest::newRow(
                qPrintable(QStringLiteral("%1, file cannot be written").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << true;
        }
    }

    void noLostWork()
    {
        QFETCH(QString, action);
        QFETCH(bool, writefails);
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        testsupport::LogCapture log;
        const QString unwritable = dir.filePath(QStringLiteral("missing/folder/p.gravproj"));
        if (writefails)
            w.project()->setPath(unwritable);
        addSphere(w, QStringLiteral("precious"));
        w.project()->setSaved(false);
        const QString title = w.windowTitle();

        bool fileasked = false;
        bool warned = false;
        QString question;
        answerBox(
            QMessageBox::Save,
            [&]() {
                if (writefails) {
                    testsupport::answerModal([&](QWidget* m) {
                        warned = qobject_cast<QMessageBox*>(m) != nullptr;
                        if (auto* d = qobject_cast<QDialog*>(m))
                            d->reject();
                    });
                } else {
                    answerFileDialog(QString(), &fileasked);
                }
            },
            &question);
        bool closed = false;
        if (action == QLatin1String("close"))
            closed = w.close();
        else if (action == QLatin1String("new"))
            w.newSlot();
        else
            w.openSlot();
        QTRY_VERIFY(!QApplication::activeModalWidget());

        QVERIFY(question.startsWith(QLatin1String("You have unsaved work.|Do you want to save")));
        QVERIFY(!closed);
        QVERIFY(w.isVisible());
        QCOMPARE(int(w.massItems().size()), 1);
        QCOMPARE(w.massItems()[0]->getName(), QStringLiteral("precious"));
        QVERIFY(!w.project()->isSaved());
        QCOMPARE(w.windowTitle(), title);
        if (writefails) {
            QVERIFY(warned);
            QVERIFY(
                log.contains(QStringLiteral("Could not save project file to %1").arg(unwritable)));
            QVERIFY(log.contains(QStringLiteral("QDir failed to change the current directory.")));
            QCOMPARE(w.project()->path(), unwritable);
        } else {
            QVERIFY(fileasked);
            QVERIFY(w.project()->path().isEmpty());
        }
    }

    // The other answers still do what they say.
    void unsavedWorkAnswers()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        addSphere(w, QStringLiteral("s"));
        answerBox(QMessageBox::Cancel);
        w.newSlot();
        QCOMPARE(int(w.massItems().size()), 1);
        QVERIFY(!w.project()->isSaved());

        answerBox(QMessageBox::Discard);
        w.newSlot();
        QCOMPARE(int(w.massItems().size()), 0);
        QVERIFY(w.project()->isSaved());
        QVERIFY(w.project()->path().isEmpty());

        // Save answered and a file chosen: written, then cleared.
        addSphere(w, QStringLiteral("s"));
        const QString file = dir.filePath(QStringLiteral("kept.gravproj"));
        answerBox(QMessageBox::Save, [file]() { answerFileDialog(file); });
        w.newSlot();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(int(w.massItems().size()), 0);
        QCOMPARE(recordOf(file, QStringLiteral("SphereItem")).value(1), QStringLiteral("s"));

        // Nothing unsaved: opening clears at once, even when the file dialog is then cancelled.
        addSphere(w, QStringLiteral("t"));
        w.project()->setSaved(true);
        bool asked = false;
        answerFileDialog(QString(), &asked);
        w.openSlot();
        QVERIFY(asked);
        QCOMPARE(int(w.massItems().size()), 0);

        // And a chosen file is opened.
        answerFileDialog(file);
        w.openSlot();
        QCOMPARE(int(w.massItems().size()), 1);
        QCOMPARE(w.project()->path(), file);
        QVERIFY(w.project()->isSaved());
    }

    // A write that fails part way (here: the file size limit, as on a full disk) leaves the
    // previous file as it was and the project unsaved.
    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        const QByteArray old = "HEADER\nthe previous version\n";
        writeAll(file, old);
        MainWindow w;
        w.project()->setPath(file);
        addSphere(w, QStringLiteral("new body"));
        w.project()->setSaved(false);
        const QString title = w.windowTitle();
        testsupport::LogCapture log;

        rlimit previous {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        const auto previoushandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 40;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        bool warned = false;
        testsupport::answerModal([&warned](QWidget* m) {
            warned = qobject_cast<QMessageBox*>(m) != nullptr;
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
        });
        const bool result = w.saveToFile(file);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previoushandler);

        QVERIFY(!result);
        QVERIFY(warned);
        QCOMPARE(readAll(file), old);
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("p.gravproj") });
        QVERIFY(!w.project()->isSaved());
        QCOMPARE(w.windowTitle(), title);
        QVERIFY(log.contains(QStringLiteral("Could not save project file to %1").arg(file)));

        // The same save without the limit goes through.
        QVERIFY(w.saveToFile(file));
        QCOMPARE(recordOf(file, QStringLiteral("SphereItem")).value(1), QStringLiteral("new body"));
        QVERIFY(w.project()->isSaved());
    }

    void openMissingFile()
    {
        MainWindow w;
        testsupport::LogCapture log;
        const QString before = QDir::currentPath();
        w.openFromFile(QStringLiteral("/nonexistent/folder/x.gravproj"));
        QCOMPARE(log.lines(),
            QStringList {
                QStringLiteral("Could not open project file /nonexistent/folder/x.gravproj") });
        QVERIFY(w.project()->path().isEmpty());
        QCOMPARE(QDir::currentPath(), before);
    }

    // The example project opens without a complaint, and its model explains its measurements:
    // the residuals are as small as the noise that went into them.
    void exampleProject()
    {
        QDir examples(examplesPath(QString()));
        if (qEnvironmentVariableIsSet("TOLVANE_WRITE_EXAMPLES")) {
            // Regenerates the point cloud and the survey lines from the bodies of the project.
            writeExampleCloud(examples.filePath(QStringLiteral("orebody_cloud.txt")));
            MainWindow generator;
            generator.openFromFile(examples.filePath(QStringLiteral("channel.gravproj")));
            writeExampleLines(generator, examples);
        }
        MainWindow w;
        testsupport::LogCapture log;
        w.openFromFile(examples.filePath(QStringLiteral("channel.gravproj")));
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning"))
                    && !line.contains(QLatin1String("skipped")),
                qPrintable(line));
        const std::vector<MassItem*> items = w.massItems();
        QCOMPARE(int(items.size()), 4);
        QStringList kinds;
        for (MassItem* item : items)
            kinds << item->getType();
        kinds.sort();
        QCOMPARE(kinds,
            (QStringList { QStringLiteral("CloudItem"), QStringLiteral("CylinderItem"),
                QStringLiteral("PolygonPrismItem"), QStringLiteral("SphereItem") }));
        for (MassItem* item : items) {
            if (auto* cloud = dynamic_cast<CloudItem*>(item))
                QVERIFY(cloud->pointList().size() > 50);
        }
        QCOMPARE(int(w.observationSets().size()), 2);
        QCOMPARE(int(w.crossSections().size()), 1);
        QCOMPARE(w.project()->getOffsetType(), MainWindow::BESTFIT);
        // The fitted offset finds the survey's base reading again.
        TOLVANE_COMPARE_ABS(w.project()->gravityOffset(), exampleoffset, examplenoise);

        for (int s = 0; s < 2; ++s) {
            ObservationSet* set = w.observationSets()[s];
            QCOMPARE(set->getName(), QString::fromLatin1(examplelines[s].name));
            QCOMPARE(set->getSize(), examplelines[s].count);
            double sum2 = 0, low = 1, high = -1;
            int n = 0;
            for (int i = 0; i < set->getSize(); ++i) {
                const double measured = set->empGravityList()[i];
                if (measured == ObservationSet::nodata)
                    continue;
                const double r = measured - set->getOffsetGravityEffect(i);
                sum2 += r * r;
                ++n;
                low = std::min(low, measured);
                high = std::max(high, measured);
            }
            QVERIFY(n > 10);
            const double rms = std::sqrt(sum2 / n);
            QVERIFY2(rms < 2 * examplenoise, qPrintable(QString::number(rms)));
            // A signal well above the noise: the bodies are worth modelling.
            QVERIFY2(high - low > 50 * examplenoise, qPrintable(QString::number(high - low)));
        }
    }
};

QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
