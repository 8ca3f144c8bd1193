/*
 * Checks the gravity and magnetic effects of the bodies against values found by other means:
 * closed formulas, a finite difference, a direct sum of two million dipoles, or one kind of body
 * against another. Each slot takes its rows from the _data slot of the same name, where it has
 * one; many tables carry makers, and the slot then builds a fresh body for the row. Coordinates
 * run x east, y north, z up. The bodies return SI values, so expected values in nT are compared
 * after a scaling by 1e9 or by fieldDisplayFactor.
 */
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/field.h"
#include "model/magnetization.h"
#include "model/pointsources.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "tests/support/testsupport.h"
#include <cmath>
#include <functional>
#include <memory>

// The gradient and magnetic fields of the sphere, the cylinder and the cloud against textbook
// values: the dipole on its axis and equator, the anomalies of an induced sphere at the pole and
// the equator, the derivative of gz in height, the limit of a long line of dipoles.
namespace {
const double PI = 3.14159265358979323846;
// A survey line in UTM: the bodies lie under x 500 000, y 7 000 000.
const double X0 = 500000;
const double Y0 = 7000000;
// Total field in nT, then inclination and declination in degrees; component() takes inclination
// positive downward and declination positive from north to east. With D -7 the horizontal part
// therefore points a little west of north.
const InducingField midlatitude { 52000, 68, -7 };

// The field of a point dipole written out once more, for the sums below: 1e-7 [3 (m.r) r / r^2
// - m] / r^3.
Vector3 dipole(const Vector3& m, const Vector3& r)
{
    // Moment in A m^2 and distance in m give a field in T. For m = 1e9 and r = 1000, both along z:
    // r2 = 1e6, mr = 1e12, k = 1e-16, so z becomes 1e-16 (3e9 - 1e9) = 2e-7. The vector r runs
    // from the dipole to the station and must not be zero, since k divides by its cube.
    const double r2 = r.x * r.x + r.y * r.y + r.z * r.z;
    const double mr = m.x * r.x + m.y * r.y + m.z * r.z;
    const double k = 1e-7 / (r2 * std::sqrt(r2));
    return { k * (3 * mr * r.x / r2 - m.x), k * (3 * mr * r.y / r2 - m.y),
        k * (3 * mr * r.z / r2 - m.z) };
}

double component(Field f, const Vector3& b, const InducingField& inducing)
{
    const double i = inducing.inclination * PI / 180;
    const double d = inducing.declination * PI / 180;
    switch (f) {
    case Field::Tmi:
        return b.x * std::cos(i) * std::sin(d) + b.y * std::cos(i) * std::cos(d)
            - b.z * std::sin(i);
    case Field::Bx:
        return b.x;
    case Field::By:
        return b.y;
    // The vectors have z up while the Bz field counts downward, hence the sign; Tmi carries the
    // same minus on its z term.
    case Field::Bz:
        return -b.z;
    // Gz and Gzz do not follow from b, so they give NaN instead of a number that could pass for a
    // result.
    default:
        return NAN;
    }
}

// The null argument means that no document holds the body, so the setters have nobody to tell. The
// caller owns the result. The centre is in absolute coordinates, unlike the points of a cloud.
std::unique_ptr<SphereItem> sphere(Point centre, double radius, double density, Magnetization m)
{
    auto s = std::make_unique<SphereItem>(nullptr);
    s->setCenter(centre);
    s->setRadius(radius);
    s->setDensity(density);
    s->setMagnetization(m);
    return s;
}

// The axis is horizontal and passes through centre; azimuth is in degrees from north towards east,
// as the axis vector in cylinderIsLineOfDipoles spells out.
std::unique_ptr<CylinderItem> cylinder(
    Point centre, double radius, double azimuth, double density, Magnetization m)
{
    auto c = std::make_unique<CylinderItem>(nullptr);
    c->setCenter(centre);
    c->setRadius(radius);
    c->setAzimuth(azimuth);
    c->setDensity(density);
    c->setMagnetization(m);
    return c;
}

// The points are offsets from centre, not absolute positions: centre z 1000 and a point at z -300
// put the mass at z 700. Mass and volume apply to each point, and the volume matters to the
// magnetic fields alone, where it turns magnetisation into a moment.
std::unique_ptr<CloudItem> cloud(
    Point centre, std::vector<Point> points, double pointmass, double volume, Magnetization m)
{
    auto c = std::make_unique<CloudItem>(nullptr);
    c->setCenter(centre);
    c->setPoints(std::move(points));
    c->setPointmass(pointmass);
    c->setPointVolume(volume);
    c->setMagnetization(m);
    return c;
}

using BodyMaker = std::function<std::unique_ptr<MassItem>()>;
}

// addColumn and QFETCH pass values through Qt's meta-type system, which has to know each of these
// types. The macro specialises a template of Qt's, so it must stand at global scope, outside the
// unnamed namespace and before the first use in a table.
Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Vector3)
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(BodyMaker)
Q_DECLARE_METATYPE(InducingField)
Q_DECLARE_METATYPE(Magnetization)

class TestFields : public QObject
{
    Q_OBJECT

private slots:
    // One row for each field, so a new field needs a row here with its keyword, its unit and its
    // class.
    void names_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("name");
        // The SI value of one display unit, and whether the field is magnetic.
        QTest::addColumn<double>("onedisplayunit");
        QTest::addColumn<bool>("magnetic");
        QTest::newRow("gz") << Field::Gz << "gz" << 1e-5 << false;
        QTest::newRow("gzz") << Field::Gzz << "gzz" << 1e-9 << false;
        QTest::newRow("tmi") << Field::Tmi << "tmi" << 1e-9 << true;
        QTest::newRow("bx") << Field::Bx << "bx" << 1e-9 << true;
        QTest::newRow("by") << Field::By << "by" << 1e-9 << true;
        QTest::newRow("bz") << Field::Bz << "bz" << 1e-9 << true;
    }
    void names()
    {
        // Checks the keyword in both directions, so that a name written out can be read back as
        // the same field.
        QFETCH(Field, field);
        QFETCH(QString, name);
        QFETCH(double, onedisplayunit);
        QFETCH(bool, magnetic);
        QCOMPARE(fieldName(field), name);
        QCOMPARE(fieldFromName(name), std::optional<Field>(field));
        // The factor turns SI into display units, so it must be the inverse of the column: for gz
        // 1e-5 times a factor of 1e5 is 1.
        TOLVANE_COMPARE(onedisplayunit * fieldDisplayFactor(field), 1.0, 1e-15);
        QCOMPARE(isMagnetic(field), magnetic);
        // Keywords are exact: another case or a longer word is no field.
        QVERIFY(!fieldFromName(name.toUpper()));
        // A prefix match would let "gzx" through as gz; gz itself being the start of gzz makes
        // this more than a formality.
        QVERIFY(!fieldFromName(name + QLatin1Char('x')));
    }

    void susceptibilityUnits_data()
    {
        QTest::addColumn<double>("si");
        QTest::addColumn<double>("cgs");
        // The two systems differ by a factor of 4 pi: 1e-3 cgs is 4 pi 1e-3 = 0.01256637 SI, and 1
        // SI is 1 / (4 pi) = 0.0795775 cgs.
        QTest::newRow("1e-3 cgs") << 0.012566370614359173 << 1e-3;
        QTest::newRow("1 SI") << 1.0 << 0.07957747154594767;
        QTest::newRow("negative, diamagnetic") << -1.4e-5 << -1.1140846016432674e-6;
    }
    void susceptibilityUnits()
    {
        QFETCH(double, si);
        QFETCH(double, cgs);
        TOLVANE_COMPARE(susceptibilityToCgs(si), cgs, 1e-15);
        TOLVANE_COMPARE(susceptibilityFromCgs(cgs), si, 1e-15);
    }

    void magnetizationVector_data()
    {
        QTest::addColumn<double>("susceptibility");
        QTest::addColumn<double>("remanence");
        QTest::addColumn<double>("inclination");
        QTest::addColumn<double>("declination");
        QTest::addColumn<Vector3>("expected");
        // 0.01 * 50000 nT / mu0 = 0.3978873577 A/m, along the inducing field I 90: down.
        QTest::newRow("induced") << 0.01 << 0.0 << 0.0 << 0.0
                                 << Vector3 { 0, 0, -0.3978873577297384 };
        // 2 A/m at I 30, D 90: east 2 cos 30, up -2 sin 30.
        QTest::newRow("remanent") << 0.0 << 2.0 << 30.0 << 90.0
                                  << Vector3 { 1.7320508075688772, 0, -1 };
        // The induced and remanent parts add as vectors, not as lengths: the vertical parts give
        // -0.3978873577 - 1 = -1.3978873577, while east comes from the remanence alone.
        QTest::newRow("both") << 0.01 << 2.0 << 30.0 << 90.0
                              << Vector3 { 1.7320508075688772, 0, -1.3978873577297384 };
        // I -45, D 180: up and south.
        QTest::newRow("reversed") << 0.0 << 1.0 << -45.0 << 180.0
                                  << Vector3 { 0, -0.7071067811865476, 0.7071067811865476 };
    }
    void magnetizationVector()
    {
        QFETCH(double, susceptibility);
        QFETCH(double, remanence);
        QFETCH(double, inclination);
        QFETCH(double, declination);
        QFETCH(Vector3, expected);
        // The braces fill the structure by position: susceptibility, remanence, then the
        // inclination and declination of the remanence. The second group is the inducing field,
        // 50000 nT straight down.
        const Vector3 m = totalMagnetization(
            { susceptibility, remanence, inclination, declination }, { 50000, 90, 0 });
        // The tolerance is absolute because several expected components are 0. The cosine of 90
        // degrees comes out near 6e-17 in doubles, so a comparison relative to 0 could fail on
        // rounding.
        TOLVANE_COMPARE_ABS(m.x, expected.x, 1e-15);
        TOLVANE_COMPARE_ABS(m.y, expected.y, 1e-15);
        TOLVANE_COMPARE_ABS(m.z, expected.z, 1e-15);
    }

    void dipoleAxisEquator_data()
    {
        QTest::addColumn<Vector3>("moment");
        QTest::addColumn<Vector3>("r");
        QTest::addColumn<Vector3>("expected");
        // m 1e9 A m^2 at 1000 m: 2e-7 T along m on the axis, 1e-7 T against m on the equator.
        const double s = std::sqrt(0.5);
        QTest::newRow("axis above")
            << Vector3 { 0, 0, 1e9 } << Vector3 { 0, 0, 1000 } << Vector3 { 0, 0, 2e-7 };
        QTest::newRow("axis below")
            << Vector3 { 0, 0, 1e9 } << Vector3 { 0, 0, -1000 } << Vector3 { 0, 0, 2e-7 };
        QTest::newRow("equator east")
            << Vector3 { 0, 0, 1e9 } << Vector3 { 1000, 0, 0 } << Vector3 { 0, 0, -1e-7 };
        // The station lies at right angles to the moment although it is straight above, so this
        // row tells apart a formula that follows the moment from one that follows the vertical.
        QTest::newRow("north moment, equator above")
            << Vector3 { 0, 1e9, 0 } << Vector3 { 0, 0, 1000 } << Vector3 { 0, -1e-7, 0 };
        QTest::newRow("oblique axis")
            << Vector3 { s * 1e9, s * 1e9, 0 } << Vector3 { s * 1000, s * 1000, 0 }
            << Vector3 { s * 2e-7, s * 2e-7, 0 };
        // Here m.r = s^2 (1e12 - 1e12) = 0, which leaves -m times 1e-16: both components of the
        // moment change sign. The oblique rows need the cross terms between x, y and z, which the
        // rows along single axes leave at zero.
        QTest::newRow("oblique equator")
            << Vector3 { s * 1e9, 0, -s * 1e9 } << Vector3 { s * 1000, 0, s * 1000 }
            << Vector3 { -s * 1e-7, 0, s * 1e-7 };
    }
    void dipoleAxisEquator()
    {
        QFETCH(Vector3, moment);
        QFETCH(Vector3, r);
        QFETCH(Vector3, expected);
        const Vector3 b = dipoleField(moment, r);
        // Absolute again for the zero components; 1e-20 is 1e-13 of the smaller expected field,
        // 1e-7 T.
        TOLVANE_COMPARE_ABS(b.x, expected.x, 1e-20);
        TOLVANE_COMPARE_ABS(b.y, expected.y, 1e-20);
        TOLVANE_COMPARE_ABS(b.z, expected.z, 1e-20);
    }

    // A sphere of radius 100 m, centre 400 m down, susceptibility 0.01 in 50000 nT: straight above,
    // B = chi F (R / r)^3 / 3 [3 (m^.z) z - m^], so tmi = 2.6041667 nT (3 sin^2 I - 1).
    void inducedSphereAbove_data()
    {
        QTest::addColumn<double>("inclination");
        QTest::addColumn<double>("declination");
        QTest::addColumn<Field>("field");
        QTest::addColumn<double>("expectednt");
        // 0.01 * 50000 = 500 nT, times (100 / 400)^3 = 1/64, over 3, is 2.6041667. At the pole the
        // bracket is 3 - 1 = 2, and tmi and bz agree because the inducing field is vertical.
        QTest::newRow("pole tmi") << 90.0 << 0.0 << Field::Tmi << 5.208333333333333;
        QTest::newRow("pole bz") << 90.0 << 0.0 << Field::Bz << 5.208333333333333;
        QTest::newRow("equator tmi") << 0.0 << 0.0 << Field::Tmi << -2.6041666666666667;
        // The field above points south, against the magnetisation.
        QTest::newRow("equator by") << 0.0 << 0.0 << Field::By << -2.6041666666666667;
        // With D 90 the magnetisation points east, so the opposing field shows in bx instead of
        // by.
        QTest::newRow("equator D 90 bx") << 0.0 << 90.0 << Field::Bx << -2.6041666666666667;
        // The bracket is 3 * 0.75 - 1 = 1.25, giving 3.2552083. Declination drops out straight
        // above the centre, and the sine is squared, so the southern row must give the same value.
        QTest::newRow("I 60 tmi") << 60.0 << 25.0 << Field::Tmi << 3.2552083333333333;
        QTest::newRow("southern I -60 tmi") << -60.0 << 25.0 << Field::Tmi << 3.2552083333333333;
    }
    void inducedSphereAbove()
    {
        QFETCH(double, inclination);
        QFETCH(double, declination);
        QFETCH(Field, field);
        QFETCH(double, expectednt);
        // The density takes no part in the expected value, so a magnetic field that let it in
        // would fail here. The remanent angles are idle because the remanence is 0.
        auto s = sphere(Point(X0, Y0, 820), 100, 2670, { 0.01, 0, 0, 0 });
        const double b
            = s->getFieldEffect(field, Point(X0, Y0, 1220), { 50000, inclination, declination });
        TOLVANE_COMPARE(b * fieldDisplayFactor(field), expectednt, 1e-12);
    }

    // Inside, the fields of uniform magnetisation: (2/3) mu0 M in a sphere, mu0 M along a
    // cylinder's axis and mu0 M / 2 across it. Susceptibility 0.01 in 50000 nT: mu0 M = 500 nT.
    void insideFields_data()
    {
        QTest::addColumn<BodyMaker>("body");
        QTest::addColumn<InducingField>("inducing");
        QTest::addColumn<Field>("field");
        QTest::addColumn<double>("expectednt");
        const Magnetization m { 0.01, 0, 0, 0 };
        // The makers run after this slot has returned, once for the row under test, so they must
        // hold copies of the locals; capturing by reference would leave them pointing at a dead m.
        const BodyMaker s = [=] { return sphere(Point(X0, Y0, 800), 150, 0, m); };
        const BodyMaker c = [=] { return cylinder(Point(X0, Y0, 800), 150, 40, 0, m); };
        QTest::newRow("sphere, pole, bz")
            << s << InducingField { 50000, 90, 0 } << Field::Bz << 333.33333333333333;
        // Inside the sphere the field is parallel to the magnetisation, so along the horizontal
        // inducing field tmi takes the full 2/3 of 500 nT.
        QTest::newRow("sphere, equator, tmi")
            << s << InducingField { 50000, 0, 0 } << Field::Tmi << 333.33333333333333;
        QTest::newRow("cylinder, pole, bz")
            << c << InducingField { 50000, 90, 0 } << Field::Bz << 250.0;
        // Declination 40 equals the azimuth of the cylinder and the inclination is 0, so the
        // magnetisation lies wholly along the axis.
        QTest::newRow("cylinder, along the axis, tmi")
            << c << InducingField { 50000, 0, 40 } << Field::Tmi << 500.0;
        // 130 is the azimuth 40 plus 90. The field of 250 nT points towards 130 degrees, and its
        // east part is 250 sin 130 = 191.5 nT.
        QTest::newRow("cylinder, across the axis, bx")
            << c << InducingField { 50000, 0, 130 } << Field::Bx
            << 250.0 * std::sin(130 * PI / 180);
    }
    void insideFields()
    {
        QFETCH(BodyMaker, body);
        QFETCH(InducingField, inducing);
        QFETCH(Field, field);
        QFETCH(double, expectednt);
        // The station is sqrt(40^2 + 30^2 + 50^2) = 70.7 m from the centre, within the radius of
        // 150. It is off the centre on purpose of the check: the field is uniform, so the same
        // value must hold there.
        TOLVANE_COMPARE(body()->getFieldEffect(field, Point(X0 + 40, Y0 - 30, 850), inducing) * 1e9,
            expectednt, 1e-12);
    }

    // gzz against the derivative of gz in height, by the fourth-order central difference with
    // steps of 1e-3 of the depth: -dgz/dz, since gzz is taken downward.
    void gzzIsHeightDerivative_data()
    {
        QTest::addColumn<BodyMaker>("body");
        QTest::addColumn<Point>("station");
        QTest::addColumn<double>("step");
        // Without magnetisation the bodies have a gravity effect alone, which is all that this
        // comparison needs.
        const Magnetization none;
        QTest::newRow("sphere above")
            << BodyMaker([=] { return sphere(Point(X0, Y0, 350), 120, 400, none); })
            << Point(X0, Y0, 1000) << 0.65;
        QTest::newRow("sphere oblique")
            << BodyMaker([=] { return sphere(Point(X0 + 20, Y0 - 30, 350), 120, -250, none); })
            << Point(X0 + 900, Y0 + 400, 1010) << 0.66;
        // Beside the body the sign turns: outside a sphere gzz goes as 3 dz^2 - r^2, here 3 *
        // 200^2 - (500^2 + 200^2) = -170000.
        QTest::newRow("sphere flank, gzz negative")
            << BodyMaker([=] { return sphere(Point(X0, Y0, 800), 120, 400, none); })
            << Point(X0 + 500, Y0, 1000) << 0.2;
        // The outermost samples are 0.12 m from the station and stay inside the body. A difference
        // taken across the surface would mix two formulas, so keep that distance when changing a
        // station or a step.
        QTest::newRow("inside sphere")
            << BodyMaker([=] { return sphere(Point(X0, Y0, 900), 150, 300, none); })
            << Point(X0 + 30, Y0, 960) << 0.06;
        // 3000 m north is along the axis at azimuth 0. The cylinder has no ends, so that distance
        // must not weaken the effect.
        QTest::newRow("cylinder above")
            << BodyMaker([=] { return cylinder(Point(X0, Y0, 700), 80, 0, 350, none); })
            << Point(X0 - 40, Y0 + 3000, 1000) << 0.3;
        QTest::newRow("cylinder azimuth 35")
            << BodyMaker([=] { return cylinder(Point(X0, Y0, 700), 80, 35, 350, none); })
            << Point(X0 + 250, Y0 - 180, 1000) << 0.3;
        QTest::newRow("inside cylinder")
            << BodyMaker([=] { return cylinder(Point(X0, Y0, 700), 80, 35, 350, none); })
            << Point(X0 + 10, Y0, 720) << 0.02;
        QTest::newRow("cloud") << BodyMaker([=] {
            return cloud(Point(X0, Y0, 1000),
                { Point(-50, 10, -300), Point(40, 0, -350), Point(0, 60, -420) }, 2e10, 0, none);
        }) << Point(X0 + 100, Y0 - 70, 1005)
                               << 0.3;
    }
    void gzzIsHeightDerivative()
    {
        QFETCH(BodyMaker, body);
        QFETCH(Point, station);
        QFETCH(double, step);
        std::unique_ptr<MassItem> b = body();
        // Moves the station, not the body, and takes dz positive upward.
        const auto gz = [&](double dz) {
            return b->getGravityEffect(Point(station.x, station.y, station.z + dz));
        };
        // The weights cancel the error terms up to the fourth order. A check on gz = z with step
        // h: (-2h + 8h + 8h - 2h) / 12h = 1.
        const double derivative
            = (-gz(2 * step) + 8 * gz(step) - 8 * gz(-step) + gz(-2 * step)) / (12 * step);
        TOLVANE_COMPARE(b->getFieldEffect(Field::Gzz, station, midlatitude), -derivative, 1e-6);
    }

    // The cylinder against a line of point dipoles along its axis, 1000 km each way at 1 m
    // spacing, each of moment M pi R^2 * 1 m: the rest of the infinite line adds about 1e-7.
    void cylinderIsLineOfDipoles_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Magnetization>("magnetization");
        QTest::addColumn<Point>("station");
        QTest::newRow("induced, azimuth 30")
            << 30.0 << Magnetization { 0.05, 0, 0, 0 } << Point(X0 + 250, Y0 - 40, 1000);
        QTest::newRow("remanent, oblique to the axis")
            << 120.0 << Magnetization { 0, 3, -35, 200 } << Point(X0 - 180, Y0 + 90, 1002);
        QTest::newRow("both, above the axis")
            << 0.0 << Magnetization { 0.02, 1, 45, 60 } << Point(X0, Y0 + 500, 1000);
    }
    void cylinderIsLineOfDipoles()
    {
        QFETCH(double, azimuth);
        QFETCH(Magnetization, magnetization);
        QFETCH(Point, station);
        // Well below the 300 m or so between axis and stations, so the stations are outside, where
        // the line of dipoles stands for the cylinder.
        const double radius = 60;
        auto c = cylinder(Point(X0, Y0, 700), radius, azimuth, 0, magnetization);
        // A slice 1 m long has the volume pi R^2 * 1 m, so the magnetisation times the area is the
        // moment of one dipole, in A m^2.
        const Vector3 moment
            = totalMagnetization(magnetization, midlatitude) * (PI * radius * radius);
        const double a = azimuth * PI / 180;
        const Vector3 axis { std::sin(a), std::cos(a), 0 };
        // From the body's centre to the station. The 700 repeats the z given to cylinder() above;
        // the two must change together.
        const Vector3 r { station.x - X0, station.y - Y0, station.z - 700 };
        Vector3 b;
        // Each dipole sits in the middle of its 1 m slice, from -999999.5 to 999999.5 m, so the
        // line is symmetric about the centre. Whole numbers of k would shift it by half a slice.
        for (int k = -1000000; k < 1000000; ++k)
            b += dipole(moment, r - axis * (k + 0.5));
        // The tolerance is scaled by the length of the whole vector, because a single component
        // may pass close to zero and would then be held to an error the truncated sum cannot meet.
        for (Field f : { Field::Tmi, Field::Bx, Field::By, Field::Bz })
            TOLVANE_COMPARE_ABS(c->getFieldEffect(f, station, midlatitude),
                component(f, b, midlatitude), 1e-6 * b.norm());
    }

    // Magnetised along its axis, an infinite cylinder has no field outside.
    void axialCylinderHasNoField_data()
    {
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Magnetization>("magnetization");
        QTest::addColumn<InducingField>("inducing");
        // The remanent declination equals the azimuth, and the next row is 30 + 180 = 210, the
        // opposite way along the same axis.
        QTest::newRow("remanent along") << 30.0 << Magnetization { 0, 5, 0, 30 } << midlatitude;
        QTest::newRow("remanent against") << 30.0 << Magnetization { 0, 5, 0, 210 } << midlatitude;
        // Declination -60 and azimuth 300 are the same direction, so the two angles must be taken
        // round the full circle.
        QTest::newRow("induced along")
            << 300.0 << Magnetization { 0.1, 0, 0, 0 } << InducingField { 30000, 0, -60 };
    }
    void axialCylinderHasNoField()
    {
        QFETCH(double, azimuth);
        QFETCH(Magnetization, magnetization);
        QFETCH(InducingField, inducing);
        auto c = cylinder(Point(X0, Y0, 700), 60, azimuth, 0, magnetization);
        // For 5 A/m mu0 M is about 6283 nT, so staying under 1e-12 nT asks for a real
        // cancellation, with room left just for rounding in the sines and cosines.
        for (Field f : { Field::Tmi, Field::Bx, Field::By, Field::Bz })
            for (const Point& p : { Point(X0, Y0, 1000), Point(X0 + 300, Y0 - 120, 1000) })
                TOLVANE_COMPARE_ABS(c->getFieldEffect(f, p, inducing) * 1e9, 0.0, 1e-12);
    }

    // A cloud of one point whose mass and volume are the sphere's is the sphere, seen from outside.
    void cloudOfOnePointIsSphere_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<Point>("station");
        // Runs over every entry of allFields, gz and gzz included. newRow copies the tag, so the
        // temporary string behind qPrintable need not outlive the call.
        for (Field f : allFields) {
            QTest::newRow(qPrintable(fieldName(f) + " above"))
                << f << Point(X0 + 10, Y0 - 20, 1000);
            QTest::newRow(qPrintable(fieldName(f) + " aside"))
                << f << Point(X0 + 700, Y0 + 350, 995);
        }
    }
    void cloudOfOnePointIsSphere()
    {
        QFETCH(Field, field);
        QFETCH(Point, station);
        const Magnetization m { 0.03, 2, 20, 140 };
        const double radius = 90;
        // For radius 90 this is 3.0536e6 m^3, which at density 500 gives the one point a mass of
        // 1.5268e9 kg.
        const double volume = 4.0 / 3.0 * PI * radius * radius * radius;
        auto s = sphere(Point(X0 + 10, Y0 - 20, 700), radius, 500, m);
        // The offset (10, -20, -300) from z 1000 lands on the sphere's centre at z 700. Using
        // different centres for the two bodies also checks that the cloud adds its offsets.
        auto c = cloud(Point(X0, Y0, 1000), { Point(10, -20, -300) }, 500 * volume, volume, m);
        TOLVANE_COMPARE(c->getFieldEffect(field, station, midlatitude),
            s->getFieldEffect(field, station, midlatitude), 1e-12);
    }

    // The field is linear in the magnetisation: the remanent and induced parts add up.
    void partsAddUp_data()
    {
        QTest::addColumn<BodyMaker>("induced");
        QTest::addColumn<BodyMaker>("remanent");
        QTest::addColumn<BodyMaker>("both");
        // The third set joins the other two: the susceptibility of the first and the remanence
        // with its angles of the second. A change to one part has to be made in both places.
        const Magnetization in { 0.04, 0, 0, 0 }, rem { 0, 2.5, -20, 150 },
            all { 0.04, 2.5, -20, 150 };
        // Takes a magnetisation and returns a maker, so the same shape is built three times with
        // nothing but the magnetisation differing.
        const auto s = [](Magnetization m) {
            return BodyMaker([=] { return sphere(Point(X0, Y0, 600), 150, 0, m); });
        };
        const auto c = [](Magnetization m) {
            return BodyMaker([=] { return cylinder(Point(X0, Y0, 600), 150, 70, 0, m); });
        };
        const auto cl = [](Magnetization m) {
            return BodyMaker([=] {
                return cloud(
                    Point(X0, Y0, 600), { Point(0, 0, 0), Point(80, -40, -60) }, 0, 1e6, m);
            });
        };
        QTest::newRow("sphere") << s(in) << s(rem) << s(all);
        QTest::newRow("cylinder") << c(in) << c(rem) << c(all);
        QTest::newRow("cloud") << cl(in) << cl(rem) << cl(all);
    }
    void partsAddUp()
    {
        QFETCH(BodyMaker, induced);
        QFETCH(BodyMaker, remanent);
        QFETCH(BodyMaker, both);
        const Point p(X0 + 220, Y0 - 310, 1000);
        for (Field f : { Field::Tmi, Field::Bx, Field::By, Field::Bz }) {
            const double sum = induced()->getFieldEffect(f, p, midlatitude)
                + remanent()->getFieldEffect(f, p, midlatitude);
            // Without this, a field that is 0 for all three bodies would pass the comparison
            // below.
            QVERIFY(sum != 0);
            TOLVANE_COMPARE(both()->getFieldEffect(f, p, midlatitude), sum, 1e-12);
        }
    }

    // For gz the field methods are the gravity methods, to the bit; the batched fields are the
    // point-by-point ones.
    void gzIsGravity_data()
    {
        QTest::addColumn<BodyMaker>("body");
        const Magnetization m { 0.02, 1, 30, 10 };
        QTest::newRow("sphere") << BodyMaker(
            [=] { return sphere(Point(X0, Y0, 600), 150, 320, m); });
        QTest::newRow("cylinder") << BodyMaker(
            [=] { return cylinder(Point(X0, Y0, 600), 150, 70, -180, m); });
        // Enough points that the batch is shared out over the thread pool.
        QTest::newRow("cloud") << BodyMaker([=] {
            std::vector<Point> points;
            // A grid of 10 by 10 offsets from -45 to 45, each point 3 m deeper than the last. For
            // i = 37: x = 70 - 45 = 25, y = 30 - 45 = -15, z = -111.
            for (int i = 0; i < 100; ++i)
                points.emplace_back(10 * (i % 10) - 45, 10 * (i / 10) - 45, -3 * i);
            return cloud(Point(X0, Y0, 600), points, 3e9, 1e4, m);
        });
        QTest::newRow("prism") << BodyMaker([=] {
            auto p = std::make_unique<PolygonPrismItem>(nullptr);
            p->setCenter(Point(X0, Y0, 800));
            p->setVertices({ Point(-200, -50, 0), Point(300, -80, 0), Point(100, -400, 0) });
            p->setDensity(250);
            return p;
        });
    }
    void gzIsGravity()
    {
        QFETCH(BodyMaker, body);
        std::unique_ptr<MassItem> b = body();
        std::vector<Point> stations;
        // The line runs from 1500 m west to 1490 m east of the body. The uneven heights, 1000 to
        // 1006, and the drift in y make neighbouring stations differ, so results written to the
        // wrong index would show.
        for (int i = 0; i < 300; ++i)
            stations.emplace_back(X0 - 1500 + 10 * i, Y0 + 3 * i, 1000 + (i % 7));
        // Both batch calls get a bare pointer to write to, so the vectors must have their full
        // size before the calls.
        std::vector<double> gz(stations.size()), fields(stations.size());
        b->computeEffects(stations.data(), stations.size(), gz.data());
        b->computeFields(Field::Gz, stations.data(), stations.size(), midlatitude, fields.data());
        for (std::size_t i = 0; i < stations.size(); ++i) {
            // Exact equality, with no tolerance: the batched and single paths must do the same
            // arithmetic in the same order, so a reordered sum in one of them fails here.
            TOLVANE_COMPARE_EXACT(fields[i], gz[i]);
            TOLVANE_COMPARE_EXACT(b->getFieldEffect(Field::Gz, stations[i], midlatitude),
                b->getGravityEffect(stations[i]));
        }
        // The prism is compared for gz alone; the other fields are asked of the sphere, the
        // cylinder and the cloud.
        if (b->kind() == BodyKind::PolygonPrism)
            return;
        for (Field f : { Field::Gzz, Field::Tmi, Field::Bz }) {
            // Overwrites the buffer that held gz; each pass fills all 300 entries again before
            // they are read.
            b->computeFields(f, stations.data(), stations.size(), midlatitude, fields.data());
            for (std::size_t i = 0; i < stations.size(); ++i)
                TOLVANE_COMPARE_EXACT(fields[i], b->getFieldEffect(f, stations[i], midlatitude));
        }
    }

    // The magnetic state belongs to the body's state: undo compares and copies it.
    void magnetizationIsState()
    {
        // Two separate bodies with equal values, so that sameState has to compare contents and not
        // identity.
        auto a = cloud(Point(X0, Y0, 600), { Point(0, 0, 0) }, 1e9, 10, { 0.01, 0, 0, 0 });
        auto b = cloud(Point(X0, Y0, 600), { Point(0, 0, 0) }, 1e9, 10, { 0.01, 0, 0, 0 });
        QVERIFY(a->sameState(*b));
        // Changes just the remanent declination, while the remanence is 0. The field stays the
        // same, yet the states must differ: what counts is the stored numbers.
        b->setMagnetization({ 0.01, 0, 0, 5 });
        QVERIFY(!a->sameState(*b));
        a->copyState(*b);
        QVERIFY(a->sameState(*b));
        // The volume is tested on its own, after the copy has made the two equal again; otherwise
        // the earlier difference would hide it.
        b->setPointVolume(11);
        QVERIFY(!a->sameState(*b));
        a->copyState(*b);
        // Reads the values back from a, so that the copy is shown to have brought them over and
        // not merely to satisfy sameState.
        QCOMPARE(a->getPointVolume(), 11.0);
        QCOMPARE(a->getMagnetization().remanentdeclination, 5.0);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestFields)
#include "tst_fields.moc"
