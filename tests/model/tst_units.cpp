/*
 * Checks the conversions between SI and the display units, the suffixes that go with them, and how
 * a Point starts and changes. The chosen units are static members of Units that the tests here
 * share, so init() sets them back to 0, the SI choice, and a test then picks what it needs.
 * conversions() goes through the setters, while suffixes() writes the members directly to reach
 * values outside the enums.
 */
#include "model/point.h"
#include "model/units.h"
#include "tests/support/testsupport.h"

class TestUnits : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each test function and each data row, so the units left by one do
    // not reach the next.
    void init()
    {
        Units::displaygravunit = 0;
        Units::displaydistanceunit = 0;
        Units::displaydensityunit = 0;
        Units::displaymassunit = 0;
    }

    void conversions()
    {
        Units::setGravityDisplayUnit(Units::MGAL);
        QCOMPARE(Units::siToDisplayGrav(1e-5), 1.0);
        QCOMPARE(Units::displayToSiGrav(1), 1e-5);
        Units::setGravityDisplayUnit(Units::MPS2);
        QCOMPARE(Units::siToDisplayGrav(0.123), 0.123);
        QCOMPARE(Units::displayToSiGrav(0.123), 0.123);

        Units::setDistanceDisplayUnit(Units::FOOT);
        // One ulp below 1: the two factors are separate constants, not one and its reciprocal.
        QCOMPARE(Units::siToDisplayDistance(0.3048), 0.9999999999999999);
        // QCOMPARE allows doubles a relative difference of about 1e-12, so the line above would
        // pass with 1.0 too; this exact comparison is what tells the two apart.
        QVERIFY(Units::siToDisplayDistance(0.3048) != 1.0);
        QCOMPARE(Units::displayToSiDistance(1), 0.3048);

        Units::setDensityDisplayUnit(Units::GPCM3);
        QCOMPARE(Units::siToDisplayDensity(2670), 2.67);
        QCOMPARE(Units::displayToSiDensity(2.67), 2670.0);

        Units::setMassDisplayUnit(Units::LB);
        QCOMPARE(Units::siToDisplayMass(1), 2.2046226218488);
        QCOMPARE(Units::displayToSiMass(1), 0.45359237);
    }

    void suffixes_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("grav");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("mass");
        QTest::newRow("SI") << 0 << "m/s^2"
                            << "m"
                            << "kg/m^3"
                            << "kg";
        QTest::newRow("other") << 1 << "mGal"
                               << "ft"
                               << "g/cm^3"
                               << "lb";
        // A setting that is neither 0 nor 1 gives a placeholder word in place of a unit.
        QTest::newRow("out of range") << 2 << "GRAV"
                                      << "DISTANCE"
                                      << "DENSITY"
                                      << "mass";
        QTest::newRow("negative") << -1 << "GRAV"
                                  << "DISTANCE"
                                  << "DENSITY"
                                  << "mass";
    }

    void suffixes()
    {
        QFETCH(int, setting);
        Units::displaygravunit = Units::displaydistanceunit = Units::displaydensityunit
            = Units::displaymassunit = setting;
        QTEST(Units::gravSuffix(), "grav");
        QTEST(Units::distanceSuffix(), "distance");
        QTEST(Units::densitySuffix(), "density");
        QTEST(Units::massSuffix(), "mass");
        if (setting != 1) {
            // Anything but the second unit converts as SI.
            QCOMPARE(Units::siToDisplayGrav(0.5), 0.5);
            QCOMPARE(Units::displayToSiMass(0.5), 0.5);
        }
    }

    void point()
    {
        Point p;
        QCOMPARE(p.x, 0.0);
        QCOMPARE(p.y, 0.0);
        QCOMPARE(p.z, 0.0);
        p.set(1, 2, 3);
        p.setZ(-4);
        // 1 + 2 - 4 = -1 shows that setZ() replaces the 3 set before and leaves x and y alone.
        QCOMPARE(p.x + p.y + p.z, -1.0);
    }
};

QTEST_APPLESS_MAIN(TestUnits)
#include "tst_units.moc"
