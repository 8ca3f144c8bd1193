#include "model/cylinderitem.h"
#include "model/field.h"
#include "model/magnetization.h"
#include "model/polygonprismitem.h"
#include "tests/support/testsupport.h"
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// The polygon prism's vertical gradient and magnetic fields through the body itself: against the
// cylinder's closed forms for a many-sided outline, the derivative of its own gz, the signs of the
// induced anomalies at the pole and the equator, and the batched fields against the point ones.
namespace {
const double PI = 3.14159265358979323846;
const double INF = std::numeric_limits<double>::infinity();
// The survey in UTM: the bodies lie under x 500 000, y 7 000 000, the ground about 1000 m up.
const double X0 = 500000;
const double Y0 = 7000000;
const InducingField midlatitude { 52000, 68, -7 };

std::unique_ptr<PolygonPrismItem> prism(Point axis, double azimuth, std::vector<Point> vertices,
    double density, Magnetization m = Magnetization())
{
    auto p = std::make_unique<PolygonPrismItem>(nullptr);
    p->setCenter(axis);
    p->setAzimuth(azimuth);
    p->setVertices(std::move(vertices));
    p->setDensity(density);
    p->setMagnetization(m);
    return p;
}

// A regular n-gon of the area of the circle of this radius, clockwise or counter-clockwise: its
// field outside the circle through its vertices differs from the circle's only by terms that
// fall off as (vertex radius / distance)^n.
std::vector<Point> circle(double radius, int n, bool clockwise)
{
    const double r = radius * std::sqrt(2 * PI / (n * std::sin(2 * PI / n)));
    std::vector<Point> v;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -2 : 2) * PI * i / n;
        v.emplace_back(r * std::cos(a), r * std::sin(a), 0);
    }
    return v;
}

// An irregular outline (across, up) about 300 m wide, its top 150 m below the axis point.
std::vector<Point> irregular()
{
    return { Point(-150, -150, 0), Point(40, -170, 0), Point(180, -260, 0), Point(120, -420, 0),
        Point(-60, -380, 0), Point(-190, -300, 0) };
}

std::vector<Point> surveyLine(std::size_t count)
{
    std::vector<Point> stations;
    for (std::size_t i = 0; i < count; ++i)
        stations.emplace_back(X0 - 2500 + 1.7 * double(i), Y0 - 900 + 0.6 * double(i),
            1000 + 3 * std::sin(0.01 * double(i)));
    return stations;
}

using Outline = std::vector<Point>;
}

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(InducingField)
Q_DECLARE_METATYPE(Magnetization)
Q_DECLARE_METATYPE(Outline)

class TestPrismFields : public QObject
{
    Q_OBJECT

private slots:
    // A 360-sided prism and the cylinder of the same area, density and magnetisation (induced
    // and remanent, in several directions to the strike) give the same gzz, tmi, bx, by and bz
    // outside and on the axis, where both are uniformly magnetised inside.
    void circleIsCylinder_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Magnetization>("magnetization");
        QTest::addColumn<InducingField>("inducing");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<Point>("station");
        QTest::addColumn<double>("tolerance");
        const Magnetization induced { 0.04, 0, 0, 0 };
        const Magnetization remanent { 0.02, 1.5, -55, 140 };
        QTest::newRow("induced, strike north, above")
            << 0.0 << induced << midlatitude << true << Point(X0 + 30, Y0 + 500, 1000) << 1e-9;
        QTest::newRow("induced, strike 35, flank")
            << 35.0 << induced << midlatitude << false << Point(X0 + 420, Y0 - 250, 1010) << 1e-9;
        QTest::newRow("remanent, strike 120, far flank")
            << 120.0 << remanent << midlatitude << true << Point(X0 - 900, Y0 - 700, 990) << 1e-9;
        QTest::newRow("remanent, southern hemisphere, strike 250")
            << 250.0 << remanent << InducingField { 24000, -38, 21 } << false
            << Point(X0 + 260, Y0 + 80, 1000) << 1e-9;
        QTest::newRow("remanent, below the body")
            << 70.0 << remanent << midlatitude << true << Point(X0 + 10, Y0 - 30, 400) << 1e-9;
        // On the axis the n-gon's field differs from the uniform one by (0 / radius)^n.
        QTest::newRow("remanent, on the axis inside")
            << 70.0 << remanent << midlatitude << false
            << Point(X0 + 200, Y0 + 200 / std::tan(70 * PI / 180), 700) << 1e-9;
    }
    void circleIsCylinder()
    {
        QFETCH(double, azimuth);
        QFETCH(Magnetization, magnetization);
        QFETCH(InducingField, inducing);
        QFETCH(bool, clockwise);
        QFETCH(Point, station);
        QFETCH(double, tolerance);
        const Point axis(X0, Y0, 700);
        const double radius = 120;
        auto c = std::make_unique<CylinderItem>(nullptr);
        c->setCenter(axis);
        c->setRadius(radius);
        c->setAzimuth(azimuth);
        c->setDensity(310);
        c->setMagnetization(magnetization);
        auto p = prism(axis, azimuth, circle(radius, 360, clockwise), 310, magnetization);
        // Each component against the size of the whole anomaly there, since one may be near 0.
        double size = 0;
        for (Field f : { Field::Bx, Field::By, Field::Bz })
            size += std::abs(c->getFieldEffect(f, station, inducing));
        QVERIFY(size > 1e-10);
        for (Field f : { Field::Tmi, Field::Bx, Field::By, Field::Bz }) {
            const double expected = c->getFieldEffect(f, station, inducing);
            TOLVANE_COMPARE_ABS(
                p->getFieldEffect(f, station, inducing), expected, tolerance * size);
        }
        const double gzz = c->getFieldEffect(Field::Gzz, station, inducing);
        TOLVANE_COMPARE(p->getFieldEffect(Field::Gzz, station, inducing), gzz, tolerance);
    }

    // gzz = -d gz / dz of the prism's own gz (fourth-order central difference), inside and
    // outside, for outlines bounded and running to infinity, with and without a reference.
    void gzzIsHeightDerivative_data()
    {
        QTest::addColumn<Outline>("outline");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<double>("reference");
        QTest::addColumn<Point>("station");
        QTest::addColumn<double>("step");
        QTest::newRow("above") << irregular() << 25.0 << 0.0 << Point(X0 + 40, Y0 - 60, 1000)
                               << 0.5;
        QTest::newRow("flank, gzz negative")
            << irregular() << 25.0 << 0.0 << Point(X0 + 700, Y0 - 300, 1000) << 0.5;
        QTest::newRow("reference 2670")
            << irregular() << 300.0 << 2670.0 << Point(X0 - 260, Y0 + 120, 1005) << 0.5;
        QTest::newRow("inside") << irregular() << 25.0 << 0.0 << Point(X0, Y0, 1000 - 300) << 0.05;
        QTest::newRow("basin edge running east")
            << Outline { Point(-300, -50, 0), Point(INF, -50, 0), Point(INF, -400, 0),
                   Point(200, -400, 0) }
            << 90.0 << 0.0 << Point(X0 - 80, Y0 + 2000, 1000) << 0.5;
    }
    void gzzIsHeightDerivative()
    {
        QFETCH(Outline, outline);
        QFETCH(double, azimuth);
        QFETCH(double, reference);
        QFETCH(Point, station);
        QFETCH(double, step);
        auto p = prism(Point(X0, Y0, 1000), azimuth, outline, 2900);
        if (reference != 0)
            p->setReferenceDensity(reference);
        const auto gz = [&](double dz) {
            return p->getGravityEffect(Point(station.x, station.y, station.z + dz));
        };
        const double derivative
            = (-gz(2 * step) + 8 * gz(step) - 8 * gz(-step) + gz(-2 * step)) / (12 * step);
        TOLVANE_COMPARE(p->getFieldEffect(Field::Gzz, station, midlatitude), -derivative, 1e-6);
    }

    // A body at the reference density has no gravity and so no gradient; one above it has the
    // gradient of its contrast.
    void referenceDensityAppliesToGzz()
    {
        const Point station(X0 + 120, Y0 - 40, 1000);
        auto atreference = prism(Point(X0, Y0, 1000), 25, irregular(), 2670);
        atreference->setReferenceDensity(2670);
        TOLVANE_COMPARE_EXACT(atreference->getFieldEffect(Field::Gzz, station, midlatitude), 0.0);
        std::vector<double> out(1, 1.0);
        atreference->computeFields(Field::Gzz, &station, 1, midlatitude, out.data());
        TOLVANE_COMPARE_EXACT(out[0], 0.0);
        auto heavier = prism(Point(X0, Y0, 1000), 25, irregular(), 2900);
        heavier->setReferenceDensity(2670);
        auto contrast = prism(Point(X0, Y0, 1000), 25, irregular(), 230);
        TOLVANE_COMPARE(heavier->getFieldEffect(Field::Gzz, station, midlatitude),
            contrast->getFieldEffect(Field::Gzz, station, midlatitude), 1e-12);
    }

    // The induced anomaly of a body striking east, symmetric about the vertical through it: at
    // the pole a high straight above, at the equator (field north, across the strike) a low, and
    // either profile even about the body. A field along the strike magnetises it along itself,
    // which has no field outside.
    void inducedAnomalies_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<InducingField>("inducing");
        QTest::addColumn<int>("sign");
        QTest::newRow("pole") << 90.0 << InducingField { 58000, 90, 0 } << 1;
        QTest::newRow("equator") << 90.0 << InducingField { 31000, 0, 0 } << -1;
        QTest::newRow("equator, strike north") << 0.0 << InducingField { 31000, 0, 0 } << 0;
    }
    void inducedAnomalies()
    {
        QFETCH(double, azimuth);
        QFETCH(InducingField, inducing);
        QFETCH(int, sign);
        // A rectangle 200 m wide, 150 m to 450 m deep.
        auto p = prism(Point(X0, Y0, 1000), azimuth,
            { Point(-100, -150, 0), Point(100, -150, 0), Point(100, -450, 0),
                Point(-100, -450, 0) },
            0, { 0.03, 0, 0, 0 });
        const bool east = azimuth == 90;
        // Across the strike: north for an east strike (3 km along it), east for a north one.
        const auto tmi = [&](double offset) {
            const Point station
                = east ? Point(X0 + 3000, Y0 + offset, 1000) : Point(X0 + offset, Y0, 1000);
            return p->getFieldEffect(Field::Tmi, station, inducing);
        };
        const double above = tmi(0);
        if (sign == 0) {
            for (double offset : { 0.0, 250.0, -700.0 })
                TOLVANE_COMPARE_ABS(tmi(offset), 0.0, 1e-15);
            return;
        }
        // A sizeable part of mu0 M = 0.03 F, and more than on the flanks.
        QVERIFY2(sign * above > 0.05 * 0.03 * inducing.intensity * 1e-9,
            qPrintable(QString::number(above)));
        QVERIFY(sign * above > sign * tmi(600));
        for (double offset : { 90.0, 330.0, 1200.0 })
            TOLVANE_COMPARE(tmi(offset), tmi(-offset), 1e-10);
    }

    // The batched fields over a survey long enough to be shared out over the threads are the
    // point-by-point ones, for each field, bounded and unbounded outlines.
    void computeFieldsIsPointByPoint_data()
    {
        QTest::addColumn<Outline>("outline");
        QTest::addColumn<Field>("field");
        const Outline many = circle(130, 40, true);
        const Outline open { Point(-INF, -80, 0), Point(150, -80, 0), Point(260, -500, 0),
            Point(-INF, -500, 0) };
        for (Field f : allFields) {
            QTest::newRow(qPrintable(fieldName(f) + ", 40 vertices")) << many << f;
            QTest::newRow(qPrintable(fieldName(f) + ", open to the west")) << open << f;
        }
    }
    void computeFieldsIsPointByPoint()
    {
        QFETCH(Outline, outline);
        QFETCH(Field, field);
        auto p = prism(Point(X0, Y0, 1000), 48, outline, 2900, { 0.05, 2.2, 31, -75 });
        p->setReferenceDensity(2670);
        const std::vector<Point> stations = surveyLine(3001);
        std::vector<double> out(stations.size());
        p->computeFields(field, stations.data(), stations.size(), midlatitude, out.data());
        std::vector<double> gz(stations.size());
        p->computeEffects(stations.data(), stations.size(), gz.data());
        std::vector<double> single(stations.size());
        double size = 0;
        for (std::size_t i = 0; i < stations.size(); ++i) {
            single[i] = p->getFieldEffect(field, stations[i], midlatitude);
            size = std::max(size, std::abs(single[i]));
        }
        QVERIFY(size > 0);
        for (std::size_t i = 0; i < stations.size(); ++i) {
            if (field == Field::Gz)
                TOLVANE_COMPARE_EXACT(out[i], gz[i]);
            else
                TOLVANE_COMPARE_ABS(
                    out[i], single[i], 1e-12 * std::max(std::abs(single[i]), 1e-3 * size));
        }
    }

    // With strike limits the prism has only gz as yet: NaN for the others, one by one and batched.
    void finiteStrikeHasNoFields_data()
    {
        QTest::addColumn<Field>("field");
        for (Field f : allFields)
            QTest::newRow(qPrintable(fieldName(f))) << f;
    }
    void finiteStrikeHasNoFields()
    {
        QFETCH(Field, field);
        auto p = prism(Point(X0, Y0, 1000), 48, irregular(), 2900, { 0.05, 0, 0, 0 });
        p->setStrikeLimits(-800, 1500);
        const std::vector<Point> stations = surveyLine(2000);
        std::vector<double> out(stations.size());
        p->computeFields(field, stations.data(), stations.size(), midlatitude, out.data());
        for (std::size_t i = 0; i < stations.size(); i += 97) {
            const double single = p->getFieldEffect(field, stations[i], midlatitude);
            if (field == Field::Gz) {
                TOLVANE_COMPARE_EXACT(single, p->getGravityEffect(stations[i]));
                QVERIFY(std::isfinite(out[i]));
            } else {
                QVERIFY(std::isnan(single));
                QVERIFY(std::isnan(out[i]));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPrismFields)
#include "tst_prismfields.moc"
