#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/fittedquantity.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "tests/support/recordingdocument.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

// The questions every body answers through MassItem, whatever its kind: the value a fit changes,
// its data file, its radius, its azimuth, its extent along the strike and the memory it holds.
// Each answer is checked where it shows: in the body's own setters and in its gravity.
namespace {

MassItem* make(BodyKind kind, ModelDocument* document)
{
    switch (kind) {
    case BodyKind::Sphere:
        return new SphereItem(document);
    case BodyKind::Cylinder:
        return new CylinderItem(document);
    case BodyKind::PolygonPrism:
        return new PolygonPrismItem(document);
    case BodyKind::Cloud:
        return new CloudItem(document);
    }
    return nullptr;
}

// A body of kind with something to attract: 50 m across, 200 m down, density 2000 or 1e9 kg
// a point.
std::unique_ptr<MassItem> buriedBody(BodyKind kind, ModelDocument* document)
{
    std::unique_ptr<MassItem> body(make(kind, document));
    body->setCenter(Point(0, 0, -200));
    body->setDensity(2000);
    switch (kind) {
    case BodyKind::Sphere:
        static_cast<SphereItem*>(body.get())->setRadius(50);
        break;
    case BodyKind::Cylinder:
        static_cast<CylinderItem*>(body.get())->setRadius(50);
        break;
    case BodyKind::PolygonPrism:
        static_cast<PolygonPrismItem*>(body.get())
            ->setVertices(
                { Point(-50, 50, 0), Point(50, 50, 0), Point(50, -50, 0), Point(-50, -50, 0) });
        break;
    case BodyKind::Cloud: {
        auto* cloud = static_cast<CloudItem*>(body.get());
        cloud->setPoints({ Point(0, 0, 0), Point(30, 0, 0), Point(0, 30, -20) });
        cloud->setPointmass(1e9);
        break;
    }
    }
    return body;
}

void addKindRows()
{
    QTest::addColumn<BodyKind>("kind");
    QTest::newRow("sphere") << BodyKind::Sphere;
    QTest::newRow("cylinder") << BodyKind::Cylinder;
    QTest::newRow("polygon prism") << BodyKind::PolygonPrism;
    QTest::newRow("cloud") << BodyKind::Cloud;
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return QString();
    return path;
}

}

Q_DECLARE_METATYPE(BodyKind)
Q_DECLARE_METATYPE(FittedQuantity)

class TestBodyQuestions : public QObject
{
    Q_OBJECT
    testsupport::RecordingDocument doc;
    testsupport::TextLog log;
    QTemporaryDir dir;

private slots:
    void init()
    {
        Units::displaydistanceunit = Units::METRE;
        Units::displaydensityunit = Units::KGPM3;
        Units::displaymassunit = Units::KILOGRAM;
    }
    void cleanupTestCase() { init(); }

    // A cloud's strength is its point mass, every other body's its density. The effect is linear
    // in that value: three times the value, three times the effect, and the other value stays.
    void fittedValue_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<FittedQuantity>("quantity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("limit");
        QTest::newRow("sphere") << BodyKind::Sphere << FittedQuantity::Density << "density" << 1e15;
        QTest::newRow("cylinder") << BodyKind::Cylinder << FittedQuantity::Density << "density"
                                  << 1e15;
        QTest::newRow("polygon prism")
            << BodyKind::PolygonPrism << FittedQuantity::Density << "density" << 1e15;
        QTest::newRow("cloud") << BodyKind::Cloud << FittedQuantity::PointMass << "point mass"
                               << 1e30;
    }
    void fittedValue()
    {
        QFETCH(BodyKind, kind);
        QFETCH(FittedQuantity, quantity);
        QFETCH(QString, name);
        QFETCH(double, limit);
        std::unique_ptr<MassItem> body = buriedBody(kind, &doc);
        QVERIFY(body->getFittedQuantity() == quantity);
        QCOMPARE(fittedQuantityName(body->getFittedQuantity()), name);
        QCOMPARE(body->getFittedLimit(), limit);

        const bool cloud = kind == BodyKind::Cloud;
        const double value = cloud ? 1e9 : 2000;
        QCOMPARE(body->getFittedValue(), value);
        const Point above(10, 5, 0);
        const double before = body->getGravityEffect(above);
        QVERIFY(before > 0);

        doc.reset();
        body->setFittedValue(3 * value);
        QVERIFY(doc.notified());
        QCOMPARE(body->getFittedValue(), 3 * value);
        TOLVANE_COMPARE(body->getGravityEffect(above), 3 * before, 1e-12);
        if (cloud) {
            QCOMPARE(static_cast<CloudItem*>(body.get())->getPointmass(), 3e9);
            // The density of a cloud is stored, but attracts nothing.
            QCOMPARE(body->getDensity(), 2000.0);
        } else {
            QCOMPARE(body->getDensity(), 6000.0);
        }
    }

    // The quantity's display: the units of the display settings, with their suffix.
    void fittedQuantityDisplay_data()
    {
        QTest::addColumn<FittedQuantity>("quantity");
        QTest::addColumn<bool>("otherunits");
        QTest::addColumn<double>("si");
        QTest::addColumn<double>("display");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("density SI")
            << FittedQuantity::Density << false << 2670.0 << 2670.0 << "kg/m^3";
        QTest::newRow("density g/cm^3")
            << FittedQuantity::Density << true << 2670.0 << 2.67 << "g/cm^3";
        QTest::newRow("point mass SI") << FittedQuantity::PointMass << false << 5e8 << 5e8 << "kg";
        // One pound is 0.45359237 kg exactly.
        QTest::newRow("point mass lb")
            << FittedQuantity::PointMass << true << 0.45359237e6 << 1e6 << "lb";
    }
    void fittedQuantityDisplay()
    {
        QFETCH(FittedQuantity, quantity);
        QFETCH(bool, otherunits);
        QFETCH(double, si);
        QFETCH(double, display);
        QFETCH(QString, suffix);
        if (otherunits) {
            Units::displaydensityunit = Units::GPCM3;
            Units::displaymassunit = Units::POUND;
        }
        TOLVANE_COMPARE(fittedQuantityToDisplay(quantity, si), display, 1e-12);
        TOLVANE_COMPARE(fittedQuantityToSi(quantity, display), si, 1e-12);
        QCOMPARE(fittedQuantitySuffix(quantity), suffix);
    }

    // Only a cloud reads a file of its own. Its path stays when the file is missing, and a new
    // name for the same file reads nothing again; any other body has no file and takes none.
    void dataFile_data() { addKindRows(); }
    void dataFile()
    {
        QFETCH(BodyKind, kind);
        std::unique_ptr<MassItem> body(make(kind, &doc));
        const QString points = writeFile(dir, "points.txt", "0\t0\t-10\n5\t0\t-10\n0\t5\t-10\n");
        QVERIFY(!points.isEmpty());
        const QString gone = dir.filePath(QStringLiteral("gone.txt"));
        QCOMPARE(body->getDataFile(), QString());
        QVERIFY(!body->isDataFileMissing());

        if (kind != BodyKind::Cloud) {
            QVERIFY(!body->hasDataFile());
            QCOMPARE(bodyKindDataFileNoun(kind), QString());
            doc.reset();
            QVERIFY(body->setDataFile(points).refused);
            QVERIFY(!doc.notified());
            body->renameDataFile(points);
            QCOMPARE(body->getDataFile(), QString());
            QVERIFY(!body->isDataFileMissing());
            return;
        }

        auto* cloud = static_cast<CloudItem*>(body.get());
        QVERIFY(body->hasDataFile());
        QCOMPARE(bodyKindDataFileNoun(kind), QStringLiteral("point file"));
        const ReadResult read = body->setDataFile(points);
        QVERIFY(!read.refused);
        QCOMPARE(read.linesread, 3);
        QCOMPARE(body->getDataFileRead().linesread, 3);
        QCOMPARE(body->getDataFile(), points);
        QVERIFY(!body->isDataFileMissing());
        QCOMPARE(cloud->pointList().size(), std::size_t(3));

        body->renameDataFile(gone);
        QCOMPARE(body->getDataFile(), gone);
        QCOMPARE(cloud->pointList().size(), std::size_t(3));
        QVERIFY(!body->isDataFileMissing());

        QVERIFY(body->setDataFile(gone).refused);
        QVERIFY(body->isDataFileMissing());
        QVERIFY(body->getDataFileRead().refused);
        QCOMPARE(body->getDataFile(), gone);
        QVERIFY(cloud->pointList().empty());
    }

    // A sphere and a cylinder have a radius: far away a sphere attracts as r^3, a cylinder as
    // r^2. The others have none, and a radius given to them changes nothing.
    void radius_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<double>("growth");
        QTest::newRow("sphere") << BodyKind::Sphere << 8.0;
        QTest::newRow("cylinder") << BodyKind::Cylinder << 4.0;
        QTest::newRow("polygon prism") << BodyKind::PolygonPrism << 0.0;
        QTest::newRow("cloud") << BodyKind::Cloud << 0.0;
    }
    void radius()
    {
        QFETCH(BodyKind, kind);
        QFETCH(double, growth);
        std::unique_ptr<MassItem> body = buriedBody(kind, &doc);
        const Point above(0, 0, 0);
        const double before = body->getGravityEffect(above);
        doc.reset();
        if (growth == 0) {
            QVERIFY(!body->hasRadius());
            QCOMPARE(body->getRadius(), 0.0);
            body->setRadius(100);
            QCOMPARE(body->getRadius(), 0.0);
            QVERIFY(!doc.notified());
            QCOMPARE(body->getGravityEffect(above), before);
            return;
        }
        QVERIFY(body->hasRadius());
        QCOMPARE(body->getRadius(), 50.0);
        body->setRadius(100);
        QVERIFY(doc.notified());
        QCOMPARE(body->getRadius(), 100.0);
        TOLVANE_COMPARE(body->getGravityEffect(above), growth * before, 1e-12);
    }

    // A cylinder and a prism run along their azimuth, clockwise from north: turned to 90
    // degrees, a station 300 m east of the axis point lies over the axis and reads what the
    // station above it reads, one 300 m north does not. Spheres and clouds have no azimuth.
    void azimuth_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<bool>("along");
        QTest::newRow("sphere") << BodyKind::Sphere << false;
        QTest::newRow("cylinder") << BodyKind::Cylinder << true;
        QTest::newRow("polygon prism") << BodyKind::PolygonPrism << true;
        QTest::newRow("cloud") << BodyKind::Cloud << false;
    }
    void azimuth()
    {
        QFETCH(BodyKind, kind);
        QFETCH(bool, along);
        std::unique_ptr<MassItem> body = buriedBody(kind, &doc);
        const Point above(0, 0, 0), east(300, 0, 0), north(0, 300, 0);
        doc.reset();
        if (!along) {
            QVERIFY(!body->hasAzimuth());
            const double before = body->getGravityEffect(east);
            body->setAzimuth(90);
            QCOMPARE(body->getAzimuth(), 0.0);
            QCOMPARE(body->getAzimuthrad(), 0.0);
            QVERIFY(!doc.notified());
            QCOMPARE(body->getGravityEffect(east), before);
            return;
        }
        QVERIFY(body->hasAzimuth());
        QCOMPARE(body->getAzimuth(), 0.0);
        body->setAzimuth(90);
        QVERIFY(doc.notified());
        QCOMPARE(body->getAzimuth(), 90.0);
        TOLVANE_COMPARE(body->getAzimuthrad(), 1.5707963267948966, 1e-15);
        const double top = body->getGravityEffect(above);
        TOLVANE_COMPARE(body->getGravityEffect(east), top, 1e-9);
        QVERIFY(body->getGravityEffect(north) < 0.5 * top);
    }

    // Only a prism with ends tells its extent; a cylinder runs on without end.
    void strikeText_data() { addKindRows(); }
    void strikeText()
    {
        QFETCH(BodyKind, kind);
        std::unique_ptr<MassItem> body = buriedBody(kind, &doc);
        QCOMPARE(body->strikeText(), QString());
        if (kind == BodyKind::PolygonPrism) {
            static_cast<PolygonPrismItem*>(body.get())->setStrikeLimits(-120, 333);
            QCOMPARE(body->strikeText(), QStringLiteral("Strike from -120 to 333 m"));
        }
    }

    // The memory a body holds grows with its name (two bytes a character), a prism's with its
    // vertices and a cloud's with its points (three doubles each).
    void memory_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<bool>("grows");
        QTest::newRow("sphere") << BodyKind::Sphere << false;
        QTest::newRow("cylinder") << BodyKind::Cylinder << false;
        QTest::newRow("polygon prism") << BodyKind::PolygonPrism << true;
        QTest::newRow("cloud") << BodyKind::Cloud << true;
    }
    void memory()
    {
        QFETCH(BodyKind, kind);
        QFETCH(bool, grows);
        std::unique_ptr<MassItem> body(make(kind, &doc));
        const qint64 empty = body->getMemoryBytes();
        QVERIFY(empty > 0);
        body->setName(QString(1000, QLatin1Char('n')));
        const qint64 named = body->getMemoryBytes();
        QVERIFY(named - empty >= 2000);

        const std::size_t n = 10000;
        std::vector<Point> many;
        for (std::size_t i = 0; i < n; ++i)
            many.push_back(Point(std::cos(0.001 * double(i)), std::sin(0.001 * double(i)), 0));
        if (kind == BodyKind::PolygonPrism)
            static_cast<PolygonPrismItem*>(body.get())->setVertices(many);
        else if (kind == BodyKind::Cloud)
            static_cast<CloudItem*>(body.get())->setPoints(many);
        else
            body->setRadius(1000);
        const qint64 filled = body->getMemoryBytes();
        if (grows)
            QVERIFY2(filled - named >= qint64(n * 24), qPrintable(QString::number(filled - named)));
        else
            QCOMPARE(filled, named);
    }

    // The kind in running text stands for a body without a name.
    void nouns_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<QString>("noun");
        QTest::newRow("sphere") << BodyKind::Sphere << "Sphere";
        QTest::newRow("cylinder") << BodyKind::Cylinder << "Cylinder";
        QTest::newRow("polygon prism") << BodyKind::PolygonPrism << "Polygon prism";
        QTest::newRow("cloud") << BodyKind::Cloud << "Point cloud";
    }
    void nouns()
    {
        QFETCH(BodyKind, kind);
        QFETCH(QString, noun);
        QCOMPARE(bodyKindNoun(kind), noun);
    }
};

QTEST_GUILESS_MAIN(TestBodyQuestions)
#include "tst_bodyquestions.moc"
