/*
 * Checks the geomagnetic model and the field settings built on it against numbers worked out
 * independently. The helpers turn a latitude, longitude and height into a geocentric point with
 * local axes, sum the potential there and difference it into a field, which the tests compare with
 * Igrf::field. Further tests cover interpolation between epochs, decimal years, the date range,
 * and the conversion between components, elements and direction. Data flows one way, from a row's
 * inputs through a reference value to a comparison, and the tests share no state.
 */
#include "project/earthfield.h"
#include "tests/support/testsupport.h"
#include <QtTest>
#include <cmath>

namespace {

// Degrees to radians: angles stay in degrees until they are multiplied by this inside sin or cos.
constexpr double rad = M_PI / 180;

// WGS84 geodetic to geocentric, and the local east, north, up axes, from the ellipsoid's
// closed form.
struct Place
{
    // Geocentric metres: z along the rotation axis towards north, x through latitude 0, longitude
    // 0.
    double p[3];
    double east[3], north[3], up[3];
};

// Latitude is geodetic, so up is the ellipsoid's normal and in general does not point away from
// the centre. At latitude 0, longitude 0 the axes come out as east (0, 1, 0), north (0, 0, 1), up
// (1, 0, 0).
Place place(double latitude, double longitude, double height)
{
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const double sf = std::sin(latitude * rad), cf = std::cos(latitude * rad);
    const double sl = std::sin(longitude * rad), cl = std::cos(longitude * rad);
    // Distance along the normal from the surface to the polar axis. It equals a at the equator; at
    // a pole n * (1 - e2) gives the shorter polar radius, about 6356752 m.
    const double n = a / std::sqrt(1 - e2 * sf * sf);
    Place q;
    q.p[0] = (n + height) * cf * cl;
    q.p[1] = (n + height) * cf * sl;
    q.p[2] = (n * (1 - e2) + height) * sf;
    const double east[3] = { -sl, cl, 0 }, north[3] = { -sf * cl, -sf * sl, cf },
                 up[3] = { cf * cl, cf * sl, sf };
    for (int i = 0; i < 3; ++i) {
        q.east[i] = east[i];
        q.north[i] = north[i];
        q.up[i] = up[i];
    }
    return q;
}

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// b must be in the same geocentric axes as q. Down is the negated up component.
NorthEastDown local(const Place& q, const double* b)
{
    return { dot(q.north, b), dot(q.east, b), -dot(q.up, b) };
}

// The potential summed term by term: unnormalised associated Legendre functions by the upward
// recurrence in n, Schmidt-normalised by their factorials.
double potential(const GaussCoefficients& c, const double* p)
{
    const double a = Igrf::radius;
    // t and s are the cosine and sine of the geocentric colatitude, taken from the point itself
    // and not from the geodetic latitude. s is never negative, and at a pole it is practically 0
    // without any division by it.
    const double r = std::sqrt(dot(p, p));
    const double t = p[2] / r, s = std::hypot(p[0], p[1]) / r;
    const double lambda = std::atan2(p[1], p[0]);
    const int N = c.getDegree();
    double v = 0;
    // Order m is the outer loop because the recurrence climbs in n with m held fixed.
    for (int m = 0; m <= N; ++m) {
        // Start of the column, 1 * 3 * ... * (2m - 1) * s^m, without an alternating sign; m = 2
        // gives 3 s^2.
        double pmm = 1;
        for (int k = 1; k <= m; ++k)
            pmm *= (2 * k - 1) * s;
        double previous = 0, current = pmm;
        for (int n = m; n <= N; ++n) {
            if (n > m) {
                // For m = 0 this gives t at n = 1 and (3 t * t - 1) / 2 at n = 2.
                const double next = n == m + 1
                    ? (2 * m + 1) * t * pmm
                    : ((2 * n - 1) * t * current - (n + m - 1) * previous) / (n - m);
                previous = current;
                current = next;
            }
            // The sum has no degree-0 term, but the m = 0 column still has to pass through n = 0
            // to start its recurrence, so the skip comes after that step.
            if (n == 0)
                continue;
            // ratio is (n + m)! / (n - m)!, built as a product so that neither factorial is
            // needed. For n = 2, m = 1 it is 2 * 3 = 6 and norm is sqrt(1/3). It is a double
            // because at n = m = 13 it reaches 26!, beyond any 64-bit integer.
            double norm = 1;
            if (m > 0) {
                double ratio = 1;
                for (int k = n - m + 1; k <= n + m; ++k)
                    ratio *= k;
                norm = std::sqrt(2 / ratio);
            }
            // The leading a gives the potential the coefficients' unit times metres, so its
            // gradient is back in the coefficients' unit.
            v += a * std::pow(a / r, n + 1) * norm * current
                * (c.g(n, m) * std::cos(m * lambda) + c.h(n, m) * std::sin(m * lambda));
        }
    }
    return v;
}

// B = -grad V by central differences in geocentric x, y, z.
NorthEastDown slowField(const GaussCoefficients& c, double latitude, double longitude, double h)
{
    const Place q = place(latitude, longitude, h);
    // A compromise: the truncation error grows with the square of the step, while the rounding
    // error of a potential near 2e11 grows as the step shrinks. At 20 m both are around 1e-6, far
    // below the 1e-3 allowed in againstDirectSum.
    const double step = 20;
    double b[3];
    // Differencing along x, y and z instead of along the angles keeps the poles ordinary points,
    // with no division by the sine of the colatitude.
    for (int i = 0; i < 3; ++i) {
        double plus[3] = { q.p[0], q.p[1], q.p[2] }, minus[3] = { q.p[0], q.p[1], q.p[2] };
        plus[i] += step;
        minus[i] -= step;
        b[i] = -(potential(c, plus) - potential(c, minus)) / (2 * step);
    }
    return local(q, b);
}

}

// Qt Test calls each _data slot first, then runs its partner once per row. QFETCH finds a column
// by name, so names and types must agree between the two.
class EarthFieldTest : public QObject
{
    Q_OBJECT

private slots:
    void dipole_data();
    void dipole();
    void againstDirectSum_data();
    void againstDirectSum();
    void interpolation_data();
    void interpolation();
    void decimalYear_data();
    void decimalYear();
    void dateLimits_data();
    void dateLimits();
    void elementsAndDirection_data();
    void elementsAndDirection();
};

// At a pole the longitude no longer moves the point but still turns the north and east axes, which
// is why one polar row uses 45 degrees.
void EarthFieldTest::dipole_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("height");
    QTest::newRow("equator") << 0.0 << 0.0 << 0.0;
    QTest::newRow("Kiruna") << 67.84 << 20.41 << 390.0;
    QTest::newRow("Perth, high") << -31.95 << 115.86 << 12000.0;
    QTest::newRow("north pole") << 90.0 << 0.0 << 0.0;
    QTest::newRow("south pole, ice") << -90.0 << 45.0 << 2835.0;
    QTest::newRow("west, negative longitude") << 45.5 << -73.6 << 50.0;
}

// The degree-1 terms alone are a dipole m = (g11, h11, g10) a^3 at the centre:
// B = a^3 (3 (m.r) r / r^5 - m / r^3).
void EarthFieldTest::dipole()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);
    GaussCoefficients c(1);
    c.setG(1, 0, -29350.0);
    c.setG(1, 1, -1410.3);
    c.setH(1, 1, 4545.5);
    const Place q = place(latitude, longitude, height);
    const double a3 = std::pow(Igrf::radius, 3);
    // Must repeat the coefficients set above, in the order x, y, z.
    const double m[3] = { -1410.3, 4545.5, -29350.0 };
    const double r2 = dot(q.p, q.p), r = std::sqrt(r2), mr = dot(m, q.p);
    double b[3];
    for (int i = 0; i < 3; ++i)
        b[i] = a3 * (3 * mr * q.p[i] / (r2 * r2 * r) - m[i] / (r2 * r));
    const NorthEastDown expected = local(q, b);
    const NorthEastDown got = Igrf::field(c, latitude, longitude, height);
    // Both sides are closed sums here, so the tolerance can be a thousand times tighter than where
    // the reference is differenced.
    TOLVANE_COMPARE_ABS(got.north, expected.north, 1e-6);
    TOLVANE_COMPARE_ABS(got.east, expected.east, 1e-6);
    TOLVANE_COMPARE_ABS(got.down, expected.down, 1e-6);
}

// The rows include both ends of the date range, both poles, and a point below the ellipsoid.
void EarthFieldTest::againstDirectSum_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("height");
    QTest::addColumn<QDate>("date");
    QTest::newRow("Cape Town 2024") << -33.92 << 18.42 << 10.0 << QDate(2024, 7, 1);
    QTest::newRow("Greenwich 1900") << 51.48 << 0.0 << 45.0 << QDate(1900, 1, 1);
    QTest::newRow("Alaska 2030, 5 km") << 65.0 << -150.0 << 5000.0 << QDate(2030, 1, 1);
    QTest::newRow("Antarctica 1987") << -70.0 << 100.0 << 3000.0 << QDate(1987, 3, 15);
    QTest::newRow("north pole 2025") << 90.0 << 0.0 << 0.0 << QDate(2025, 1, 1);
    QTest::newRow("south pole 2012") << -90.0 << 0.0 << 2835.0 << QDate(2012, 6, 30);
    QTest::newRow("Pilbara 2005, deep") << -21.0 << 118.5 << -2000.0 << QDate(2005, 5, 5);
    QTest::newRow("South Atlantic 2020") << -26.0 << -50.0 << 0.0 << QDate(2020, 1, 1);
}

// The whole model to degree 13 against the sum written out term by term.
void EarthFieldTest::againstDirectSum()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, height);
    QFETCH(QDate, date);
    const Igrf& model = Igrf::igrf14();
    QVERIFY(!model.isEmpty());
    QCOMPARE(model.at(2025).getDegree(), 13);
    // Both sides get the same coefficients, so a wrong interpolation would not show here; the
    // interpolation test covers that.
    const GaussCoefficients c = model.at(Igrf::decimalYear(date));
    const NorthEastDown expected = slowField(c, latitude, longitude, height);
    const NorthEastDown got = Igrf::field(c, latitude, longitude, height);
    TOLVANE_COMPARE_ABS(got.north, expected.north, 1e-3);
    TOLVANE_COMPARE_ABS(got.east, expected.east, 1e-3);
    TOLVANE_COMPARE_ABS(got.down, expected.down, 1e-3);
}

void EarthFieldTest::interpolation_data()
{
    QTest::addColumn<double>("year");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("m");
    QTest::addColumn<double>("expected");
    // Negative m: h. Values from the published table.
    QTest::newRow("g10 1900") << 1900.0 << 1 << 0 << -31543.0;
    QTest::newRow("g10 1902.5, mean of 1900 and 1905") << 1902.5 << 1 << 0 << -31503.5;
    // 1912 lies 2/5 of the way from 1910 to 1915, hence 0.4 and an expected -782.2.
    QTest::newRow("g20 1912") << 1912.0 << 2 << 0 << -769.0 + 0.4 * (-802.0 + 769.0);
    QTest::newRow("h11 2027.5") << 2027.5 << 1 << -1 << (4545.5 + 4438.0) / 2;
    QTest::newRow("g10 2030") << 2030.0 << 1 << 0 << -29287.0;
    // One fifth of the way from 2000 to 2005: 0.1 - 0.056 = 0.044.
    QTest::newRow("g13,13 2001") << 2001.0 << 13 << 13 << 0.1 + 0.2 * (-0.18 - 0.1);
    // A coefficient the epoch does not have is expected to read as zero.
    QTest::newRow("h13,12 1995, before degree 13") << 1995.0 << 13 << -12 << 0.0;
    QTest::newRow("h21 2025") << 2025.0 << 2 << -1 << -3133.6;
}

void EarthFieldTest::interpolation()
{
    QFETCH(double, year);
    QFETCH(int, n);
    QFETCH(int, m);
    QFETCH(double, expected);
    const GaussCoefficients c = Igrf::igrf14().at(year);
    // The sign cannot express h(n, 0), which is no loss: its factor sin(0) is zero.
    const double got = m >= 0 ? c.g(n, m) : c.h(n, -m);
    TOLVANE_COMPARE_ABS(got, expected, 1e-9);
}

// The fraction is the days elapsed since 1 January over the length of that year. 31 December 2024
// is day 366, so 365 days have passed; 1 March is 31 + 28 = 59 days in 1900 but 60 in 2000.
void EarthFieldTest::decimalYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("expected");
    QTest::newRow("new year") << QDate(2024, 1, 1) << 2024.0;
    QTest::newRow("last day of a leap year") << QDate(2024, 12, 31) << 2024 + 365.0 / 366;
    QTest::newRow("last day of a common year") << QDate(2023, 12, 31) << 2023 + 364.0 / 365;
    QTest::newRow("1900 is no leap year") << QDate(1900, 3, 1) << 1900 + 59.0 / 365;
    QTest::newRow("2000 is one") << QDate(2000, 3, 1) << 2000 + 60.0 / 366;
}

void EarthFieldTest::decimalYear()
{
    QFETCH(QDate, date);
    QFETCH(double, expected);
    // Doubles near 2000 are about 2.3e-13 apart, so this allows only a few rounding steps.
    TOLVANE_COMPARE_ABS(Igrf::decimalYear(date), expected, 1e-12);
}

void EarthFieldTest::dateLimits_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("taken");
    QTest::newRow("day before") << QDate(1899, 12, 31) << false;
    QTest::newRow("first day") << QDate(1900, 1, 1) << true;
    QTest::newRow("last day") << QDate(2030, 1, 1) << true;
    QTest::newRow("day after") << QDate(2030, 1, 2) << false;
    QTest::newRow("no date") << QDate() << false;
}

void EarthFieldTest::dateLimits()
{
    QFETCH(QDate, date);
    QFETCH(bool, taken);
    EarthField field;
    field.mode = EarthField::Mode::Igrf;
    // A valid place, so that the date alone decides whether there is a problem.
    field.latitude = -23.5;
    field.longitude = 133.9;
    field.date = date;
    QCOMPARE(field.problem().isEmpty(), taken);
    QCOMPARE(Igrf::dateProblem(date).isEmpty(), taken);
    // The null date is left out because it has no ISO text to put into the message.
    if (!taken && date.isValid())
        QCOMPARE(field.problem(),
            QStringLiteral("IGRF-14 covers 1900-01-01 to 2030-01-01; %1 is outside it.")
                .arg(date.toString(Qt::ISODate)));
    // A refused date must not yield a plausible field: its intensity has to stay at or below
    // 20000.
    QCOMPARE(field.elements().intensity > 20000, taken);
}

void EarthFieldTest::elementsAndDirection_data()
{
    QTest::addColumn<double>("north");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("down");
    QTest::addColumn<double>("intensity");
    QTest::addColumn<double>("inclination");
    QTest::addColumn<double>("declination");
    // The horizontal part is sqrt(2), equal to the down part, so the inclination is 45 and the
    // intensity sqrt(2 + 2) = 2.
    QTest::newRow("45 down, 45 east") << 1.0 << 1.0 << std::sqrt(2.0) << 2.0 << 45.0 << 45.0;
    QTest::newRow("south, up") << -3.0 << 0.0 << -4.0 << 5.0 << -53.13010235415598 << 180.0;
    QTest::newRow("west, level") << 0.0 << -2.0 << 0.0 << 2.0 << 0.0 << -90.0;
    // With no horizontal part the declination is undefined; 0 is the value expected.
    QTest::newRow("vertical") << 0.0 << 0.0 << 7.0 << 7.0 << 90.0 << 0.0;
}

// The elements of X, Y, Z and, typed back, the field's direction in x east, y north, z up.
void EarthFieldTest::elementsAndDirection()
{
    QFETCH(double, north);
    QFETCH(double, east);
    QFETCH(double, down);
    QFETCH(double, intensity);
    QFETCH(double, inclination);
    QFETCH(double, declination);
    const FieldElements e = fieldElements({ north, east, down });
    TOLVANE_COMPARE_ABS(e.intensity, intensity, 1e-12);
    TOLVANE_COMPARE_ABS(e.inclination, inclination, 1e-12);
    TOLVANE_COMPARE_ABS(e.declination, declination, 1e-12);
    // The mode keeps its default, under which the three typed elements must give the direction.
    EarthField typed;
    typed.intensity = intensity;
    typed.inclination = inclination;
    typed.declination = declination;
    QVERIFY(typed.problem().isEmpty());
    double x = 0, y = 0, z = 0;
    typed.direction(x, y, z);
    // A unit vector with the axes reordered: the first row gives x = 0.5, y = 0.5, z = -0.7071.
    TOLVANE_COMPARE_ABS(x, east / intensity, 1e-12);
    TOLVANE_COMPARE_ABS(y, north / intensity, 1e-12);
    TOLVANE_COMPARE_ABS(z, -down / intensity, 1e-12);
}

// The test class is declared in a .cpp, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(EarthFieldTest)
#include "tst_earthfield.moc"
