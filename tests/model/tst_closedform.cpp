/*
 * Checks the gravity effect of SphereItem and CylinderItem against closed formulas, with z
 * pointing up and a positive result meaning a pull downwards. The _data slots fill tables of
 * bodies, points and expected values, and Qt Test runs the slot of the same name once for each
 * row. Expected values come from the two helper functions, or are written out where those would
 * divide by 0. An expected 0 is compared with an absolute tolerance, the rest with a relative one.
 * The quoted-value slots use fixed figures instead and so do not depend on the helpers.
 */
#include "model/cylinderitem.h"
#include "model/sphereitem.h"
#include "tests/support/testsupport.h"
#include <cmath>

// Sphere and cylinder against the textbook fields: a point mass G M dz / r^3 outside a sphere,
// (4/3) pi G rho dz inside; a line mass 2 G lambda dz / r^2 outside a cylinder, 2 pi G rho dz
// inside.
namespace {
// Must have the digits the model computes with: tolerances of 1e-13 leave no room for another
// rounding of the constant.
const double G = 6.67408e-11;
const double PI = 3.14159265358979323846;

// dx, dy, dz run from the mass to the point, so a point above has dz > 0. At r = 0 this is 0/0, so
// the rows at the centre write 0.0 instead.
double pointMass(double mass, double dx, double dy, double dz)
{
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    return G * mass * dz / (r * r * r);
}

// lambda is mass per metre of axis; across is the horizontal distance at right angles to the axis.
// Its sign is lost in the square. On the axis itself the result is 0/0.
double lineMass(double lambda, double across, double dz)
{
    return 2 * G * lambda * dz / (across * across + dz * dz);
}
}

// Lets a Point travel through QVariant, which addColumn and QFETCH need. It has to stand at global
// scope, before the first use.
Q_DECLARE_METATYPE(Point)

class TestClosedForm : public QObject
{
    Q_OBJECT

private slots:
    void sphere_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("density");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<Point>("p");
        QTest::addColumn<double>("expected");
        // The first 1000 is the radius cubed: about 4.18879e6 kg.
        const double m10 = 4.0 / 3.0 * PI * 1000.0 * 1000.0; // radius 10, density 1000
        QTest::newRow("100 m above")
            << 10.0 << 1000.0 << Point(0, 0, -100) << Point(0, 0, 0) << pointMass(m10, 0, 0, 100);
        QTest::newRow("100 m below") << 10.0 << 1000.0 << Point(0, 0, -100) << Point(0, 0, -200)
                                     << -pointMass(m10, 0, 0, 100);
        // Point minus centre: -30 - 5 = -35, 40 - 6 = 34, 20 + 100 = 120.
        QTest::newRow("oblique") << 10.0 << 1000.0 << Point(5, 6, -100) << Point(-30, 40, 20)
                                 << pointMass(m10, -35, 34, 120);
        // Same expected value as radius 10: the sign of a radius is dropped.
        QTest::newRow("negative radius")
            << -10.0 << 1000.0 << Point(0, 0, -100) << Point(0, 0, 0) << pointMass(m10, 0, 0, 100);
        // The sign of a density counts: -300 is -0.3 times 1000, and the body pushes where the
        // others pull.
        QTest::newRow("negative density") << 10.0 << -300.0 << Point(0, 0, -100) << Point(0, 0, 0)
                                          << pointMass(-0.3 * m10, 0, 0, 100);
        // Inside the field grows linearly with dz, whatever dx and dy: G M dz / R^3.
        QTest::newRow("inside dz 5")
            << 10.0 << 1000.0 << Point(0, 0, 0) << Point(0, 0, 5) << G * m10 * 5 / 1000;
        // The distance is sqrt(9 + 16 + 25) = 7.07, still less than 10, so the value equals that
        // of the row before.
        QTest::newRow("inside dz 5 off axis")
            << 10.0 << 1000.0 << Point(0, 0, 0) << Point(3, -4, 5) << G * m10 * 5 / 1000;
        QTest::newRow("inside dz -2")
            << 10.0 << 1000.0 << Point(1, 1, 1) << Point(-5, 3, -1) << G * m10 * -2 / 1000;
        // At r = R the inner and the outer formula agree, so the row holds whichever of them takes
        // the boundary.
        QTest::newRow("on the surface")
            << 10.0 << 1000.0 << Point(0, 0, 0) << Point(0, 0, 10) << pointMass(m10, 0, 0, 10);
        QTest::newRow("at the centre") << 10.0 << 1000.0 << Point(1, 2, 3) << Point(1, 2, 3) << 0.0;
        QTest::newRow("radius 0 at the centre")
            << 0.0 << 1000.0 << Point(1, 2, 3) << Point(1, 2, 3) << 0.0;
        QTest::newRow("radius 0 elsewhere")
            << 0.0 << 1000.0 << Point(1, 2, 3) << Point(1, 2, 30) << 0.0;
        // Far enough that r^3 overflows while dz G M does too: still a number, practically 0.
        QTest::newRow("1e305 m away")
            << 1e4 << 3000.0 << Point(0, 0, 0) << Point(0, 0, 1e305) << 0.0;
        // The cube of 1e-200 underflows to 0, so an unguarded quotient would be 0/0.
        QTest::newRow("1e-200 m from the centre of radius 0")
            << 0.0 << 1000.0 << Point(0, 0, 0) << Point(0, 0, 1e-200) << 0.0;
    }
    void sphere()
    {
        QFETCH(double, radius);
        QFETCH(double, density);
        QFETCH(Point, centre);
        QFETCH(Point, p);
        QFETCH(double, expected);
        SphereItem s(nullptr);
        s.setRadius(radius);
        s.setDensity(density);
        s.setCenter(centre);
        // The sphere gives back the absolute value, -10 as 10; the cylinder below keeps the sign.
        QCOMPARE(s.getRadius(), std::fabs(radius));
        const double g = s.getGravityEffect(p);
        // Comes before the comparison so that a NaN or an infinity is reported as such, with its
        // value.
        QVERIFY2(std::isfinite(g), qPrintable(QString::number(g)));
        // A relative tolerance means nothing against 0. The absolute one lets a tiny remainder
        // from the far rows pass.
        if (expected == 0)
            TOLVANE_COMPARE_ABS(g, 0.0, 1e-280);
        else
            TOLVANE_COMPARE(g, expected, 1e-13);
    }

    // The figure quoted for the example sphere, and its volume, to the digits given.
    void sphereQuotedValue()
    {
        SphereItem s(nullptr);
        s.setRadius(10);
        s.setDensity(1000);
        s.setCenter(Point(0, 0, -100));
        // 6.67408e-11 * 4.18879e6 / 100^2 = 2.7956e-8 m/s^2. The tolerance matches the five digits
        // quoted; the factor 1e5 below turns m/s^2 into mGal.
        TOLVANE_COMPARE(s.getGravityEffect(Point(0, 0, 0)), 2.7956e-8, 5e-5);
        // About 0.0028 mGal.
        TOLVANE_COMPARE(s.getGravityEffect(Point(0, 0, 0)) * 1e5, 0.0028, 2e-2);
    }

    // There is no density column: cylinder() sets 1000 for each row, and lambda5 relies on that.
    void cylinder_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("azimuth");
        QTest::addColumn<Point>("centre");
        QTest::addColumn<Point>("p");
        QTest::addColumn<double>("expected");
        // pi R^2 rho, about 78540 kg per metre.
        const double lambda5 = PI * 25 * 1000; // radius 5, density 1000
        QTest::newRow("50 m above")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(0, 0, 0) << lineMass(lambda5, 0, 50);
        QTest::newRow("50 m below")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(0, 0, -100) << -lineMass(lambda5, 0, 50);
        QTest::newRow("negative radius")
            << -5.0 << 0.0 << Point(0, 0, -50) << Point(0, 0, 0) << lineMass(lambda5, 0, 50);
        // Azimuth 0: the axis runs along y, so y does not matter and x is the distance across.
        QTest::newRow("az 0 along y")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(0, 12345, 0) << lineMass(lambda5, 0, 50);
        QTest::newRow("az 0 across x")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(30, 0, 0) << lineMass(lambda5, 30, 50);
        QTest::newRow("az 0 across x and along y")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(30, -777, 0) << lineMass(lambda5, 30, 50);
        // Azimuth 90: the roles swap.
        QTest::newRow("az 90 along x")
            << 5.0 << 90.0 << Point(0, 0, -50) << Point(12345, 0, 0) << lineMass(lambda5, 0, 50);
        QTest::newRow("az 90 across y")
            << 5.0 << 90.0 << Point(0, 0, -50) << Point(0, 30, 0) << lineMass(lambda5, 30, 50);
        // -270 and 90 degrees are the same direction, so the expected value is the same.
        QTest::newRow("az -270 across y")
            << 5.0 << -270.0 << Point(0, 0, -50) << Point(0, 30, 0) << lineMass(lambda5, 30, 50);
        // Azimuth 30: along (sin 30, cos 30) nothing changes, across (cos 30, -sin 30) it does.
        QTest::newRow("az 30 along the axis")
            << 5.0 << 30.0 << Point(10, 20, -50)
            << Point(10 + 0.5 * 400, 20 + std::sqrt(3.0) / 2 * 400, 0) << lineMass(lambda5, 0, 50);
        QTest::newRow("az 30 across")
            << 5.0 << 30.0 << Point(10, 20, -50)
            << Point(10 + std::sqrt(3.0) / 2 * 40, 20 - 0.5 * 40, 0) << lineMass(lambda5, 40, 50);
        // Half a turn from azimuth 30 gives the same axis reversed. The distance across changes
        // sign, its square does not.
        QTest::newRow("az 210 across")
            << 5.0 << 210.0 << Point(10, 20, -50)
            << Point(10 + std::sqrt(3.0) / 2 * 40, 20 - 0.5 * 40, 0) << lineMass(lambda5, 40, 50);
        // Inside: 2 pi G rho dz.
        QTest::newRow("inside") << 5.0 << 0.0 << Point(0, 0, -50) << Point(3, 100, -47)
                                << 2 * PI * G * 1000 * 3;
        // 3 across and 4 up is 5 from the axis, exactly the radius, where both formulas give the
        // same value.
        QTest::newRow("on the surface")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(3, 0, -46) << lineMass(lambda5, 3, 4);
        QTest::newRow("radius 0 on the axis")
            << 0.0 << 0.0 << Point(0, 0, -50) << Point(0, 77, -50) << 0.0;
        QTest::newRow("radius 0 elsewhere")
            << 0.0 << 0.0 << Point(0, 0, -50) << Point(0, 0, 0) << 0.0;
        // The true value is about 4e-306, not 0; it passes through the absolute tolerance of
        // 1e-280.
        QTest::newRow("1e307 m above") << 1e4 << 0.0 << Point(0, 0, 0) << Point(0, 0, 1e307) << 0.0;
        // The rounded cosine leaves about 6e-7 m across the axis here, too little beside 50 m to
        // show at 1e-12.
        QTest::newRow("1e10 m along x, az 90")
            << 5.0 << 90.0 << Point(0, 0, -50) << Point(1e10, 0, 0) << lineMass(lambda5, 0, 50);
        // cos(90 degrees) is 6.1e-17 in double: 1e200 m along x is 6e183 m across the axis, and
        // the squares overflow to inf - inf on the way.
        QTest::newRow("1e200 m along x, az 90")
            << 5.0 << 90.0 << Point(0, 0, -50) << Point(1e200, 0, 0) << 0.0;
        QTest::newRow("1e200 m across x, az 0")
            << 5.0 << 0.0 << Point(0, 0, -50) << Point(1e200, 0, 0) << 0.0;
    }
    void cylinder()
    {
        QFETCH(double, radius);
        QFETCH(double, azimuth);
        QFETCH(Point, centre);
        QFETCH(Point, p);
        QFETCH(double, expected);
        CylinderItem c(nullptr);
        c.setRadius(radius);
        c.setAzimuth(azimuth);
        c.setDensity(1000);
        c.setCenter(centre);
        QCOMPARE(c.getRadius(), radius);
        // The angle in radians is not reduced to one turn: -270 must give about -4.712, not 1.571.
        TOLVANE_COMPARE(c.getAzimuthrad(), azimuth * PI / 180, 1e-15);
        const double g = c.getGravityEffect(p);
        QVERIFY2(std::isfinite(g), qPrintable(QString::number(g)));
        if (expected == 0)
            TOLVANE_COMPARE_ABS(g, 0.0, 1e-280);
        else
            TOLVANE_COMPARE(g, expected, 1e-12);
    }

    void cylinderQuotedValue()
    {
        CylinderItem c(nullptr);
        c.setRadius(5);
        c.setDensity(1000);
        c.setCenter(Point(0, 0, -50));
        // 2 * 6.67408e-11 * 78540 / 50 = 2.0967e-7. The point is straight above the centre, so the
        // azimuth has no influence.
        TOLVANE_COMPARE(c.getGravityEffect(Point(0, 0, 0)), 2.0967e-7, 5e-5);
    }

    // With azimuth 0 the along-axis part cancels exactly: moving along y changes no bit.
    void cylinderAzimuthZeroIsExactAlongY()
    {
        // No azimuth is set: the test relies on a new cylinder starting with 0.
        CylinderItem c(nullptr);
        c.setRadius(5);
        c.setDensity(1000);
        c.setCenter(Point(3, 4, -50));
        const double g0 = c.getGravityEffect(Point(20, 4, 0));
        for (double y : { -1e6, -3.5, 0.0, 17.25, 9e5 })
            QCOMPARE(c.getGravityEffect(Point(20, y, 0)), g0);
        // Shows that the field is not simply constant: 22 m across instead of 17 m must change it.
        QVERIFY(c.getGravityEffect(Point(25, 4, 0)) != g0);
    }
};

QTEST_GUILESS_MAIN(TestClosedForm)
#include "tst_closedform.moc"
