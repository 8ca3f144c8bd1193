#include "project/boundedleastsquares.h"
#include "tests/support/testsupport.h"
#include <limits>
#include <random>

Q_DECLARE_METATYPE(Eigen::VectorXd)
Q_DECLARE_METATYPE(Eigen::MatrixXd)

namespace {
const double inf = std::numeric_limits<double>::infinity();

Eigen::VectorXd vec(std::initializer_list<double> v)
{
    Eigen::VectorXd r(Eigen::Index(v.size()));
    Eigen::Index i = 0;
    for (double d : v)
        r[i++] = d;
    return r;
}

// The optimality conditions of the bounded problem, checked on their own: a free value has no
// gradient, a value at its lower bound a gradient that points out of the box, and so on.
void checkOptimal(const Eigen::MatrixXd& A, const Eigen::VectorXd& b, const Eigen::VectorXd& lo,
    const Eigen::VectorXd& hi, const Eigen::VectorXd& x)
{
    const Eigen::VectorXd g = A.transpose() * (A * x - b);
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        // Each gradient on the scale of its own column, so small columns are checked as well.
        const double tol = 1e-9 * A.col(j).norm() * b.norm();
        QVERIFY(x[j] >= lo[j] && x[j] <= hi[j]);
        if (x[j] > lo[j] && x[j] < hi[j])
            QVERIFY2(std::abs(g[j]) <= tol, qPrintable(QString("free %1: %2").arg(j).arg(g[j])));
        else if (x[j] == lo[j] && lo[j] < hi[j])
            QVERIFY2(g[j] >= -tol, qPrintable(QString("lower %1: %2").arg(j).arg(g[j])));
        else if (lo[j] < hi[j])
            QVERIFY2(g[j] <= tol, qPrintable(QString("upper %1: %2").arg(j).arg(g[j])));
    }
}
}

class TestBoundedLeastSquares : public QObject
{
    Q_OBJECT

private slots:
    // Hand-solved cases of a straight-line fit y = a + b t through (0, 1), (1, 3), (2, 5):
    // unbounded a = 1, b = 2; with b <= 1 the best a is the mean of y - t = (1 + 2 + 3) / 3 = 2.
    void handCases_data()
    {
        QTest::addColumn<Eigen::VectorXd>("lower");
        QTest::addColumn<Eigen::VectorXd>("upper");
        QTest::addColumn<Eigen::VectorXd>("expected");
        QTest::addColumn<QList<bool>>("atbound");
        QTest::newRow("unbounded") << vec({ -inf, -inf }) << vec({ inf, inf }) << vec({ 1, 2 })
                                   << QList<bool> { false, false };
        QTest::newRow("inactive bounds")
            << vec({ 0, 0 }) << vec({ 10, 10 }) << vec({ 1, 2 }) << QList<bool> { false, false };
        QTest::newRow("slope held at 1") << vec({ -inf, -inf }) << vec({ inf, 1 }) << vec({ 2, 1 })
                                         << QList<bool> { false, true };
        // With a = 0 fixed the slope is sum(t y) / sum(t^2) = 13 / 5.
        QTest::newRow("intercept fixed") << vec({ 0, -inf }) << vec({ 0, inf })
                                         << vec({ 0, 13.0 / 5 }) << QList<bool> { true, false };
        // a >= 3: the slope follows, sum(t (y - 3)) / 5 = (0 + 0 + 4) / 5.
        QTest::newRow("intercept at a lower bound")
            << vec({ 3, -inf }) << vec({ inf, inf }) << vec({ 3, 0.8 })
            << QList<bool> { true, false };
    }

    void handCases()
    {
        QFETCH(Eigen::VectorXd, lower);
        QFETCH(Eigen::VectorXd, upper);
        QFETCH(Eigen::VectorXd, expected);
        QFETCH(QList<bool>, atbound);
        Eigen::MatrixXd A(3, 2);
        A << 1, 0, 1, 1, 1, 2;
        const Eigen::VectorXd b = vec({ 1, 3, 5 });
        const BoundedLeastSquares r = solveBoundedLeastSquares(A, b, lower, upper);
        QVERIFY2(r.ok, r.message.c_str());
        for (Eigen::Index j = 0; j < 2; ++j) {
            TOLVANE_COMPARE_ABS(r.x[j], expected[j], 1e-12);
            QCOMPARE(bool(r.atBound[std::size_t(j)]), atbound[int(j)]);
        }
        checkOptimal(A, b, lower, upper, r.x);
    }

    // An exact straight line has no residual and so no uncertainty; scattered points have the
    // textbook standard errors of a line fit.
    void standardErrors()
    {
        Eigen::MatrixXd A(4, 2);
        A << 1, 0, 1, 1, 1, 2, 1, 3;
        const Eigen::VectorXd b = vec({ 0, 2, 1, 3 });
        const BoundedLeastSquares r
            = solveBoundedLeastSquares(A, b, vec({ -inf, -inf }), vec({ inf, inf }));
        QVERIFY(r.ok);
        // Fit: slope = Sxy / Sxx = 4 / 5 = 0.8, intercept = 1.5 - 0.8 * 1.5 = 0.3.
        TOLVANE_COMPARE(r.x[0], 0.3, 1e-12);
        TOLVANE_COMPARE(r.x[1], 0.8, 1e-12);
        // Residuals -0.3, 0.9, -0.9, 0.3: RSS = 1.8, sigma^2 = 1.8 / 2.
        TOLVANE_COMPARE(r.residualSumOfSquares, 1.8, 1e-12);
        const double s2 = 1.8 / 2;
        TOLVANE_COMPARE(r.standardErrors[1], std::sqrt(s2 / 5), 1e-12);
        TOLVANE_COMPARE(r.standardErrors[0], std::sqrt(s2 * (1.0 / 4 + 1.5 * 1.5 / 5)), 1e-12);
    }

    // Random problems with random boxes, against the optimality conditions; columns of very
    // different size (densities next to an offset) must not matter.
    void randomProblems()
    {
        std::mt19937 rng(11);
        std::normal_distribution<double> normal;
        std::uniform_int_distribution<int> pick(0, 3);
        for (int trial = 0; trial < 200; ++trial) {
            const int n = 1 + trial % 8, m = n + 3 + trial % 20;
            Eigen::MatrixXd A(m, n);
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < n; ++j)
                    A(i, j) = normal(rng) * std::pow(10.0, (j % 3) * 4 - 6);
            Eigen::VectorXd b(m);
            for (int i = 0; i < m; ++i)
                b[i] = normal(rng);
            Eigen::VectorXd lo(n), hi(n);
            for (int j = 0; j < n; ++j) {
                const double s = std::pow(10.0, 6 - (j % 3) * 4);
                switch (pick(rng)) {
                case 0:
                    lo[j] = -inf;
                    hi[j] = inf;
                    break;
                case 1:
                    lo[j] = 0;
                    hi[j] = inf;
                    break;
                case 2:
                    lo[j] = -0.1 * s;
                    hi[j] = 0.1 * s;
                    break;
                default:
                    lo[j] = -inf;
                    hi[j] = 0;
                    break;
                }
            }
            const BoundedLeastSquares r = solveBoundedLeastSquares(A, b, lo, hi);
            QVERIFY2(r.ok, r.message.c_str());
            checkOptimal(A, b, lo, hi, r.x);
        }
    }

    void refusals_data()
    {
        QTest::addColumn<Eigen::MatrixXd>("A");
        QTest::addColumn<QString>("message");
        Eigen::MatrixXd few(1, 2);
        few << 1, 2;
        QTest::newRow("fewer points than unknowns") << few << "fewer equations than unknowns";
        Eigen::MatrixXd zero(3, 2);
        zero << 1, 0, 1, 0, 1, 0;
        QTest::newRow("a column without effect") << zero << "an unknown has no effect on any point";
        Eigen::MatrixXd same(3, 2);
        same << 1, 2, 2, 4, 3, 6;
        QTest::newRow("columns alike")
            << same << "the unknowns cannot be told apart by these points";
        // Apart by a part in a million: the rows see their difference less than rounding does.
        Eigen::MatrixXd near(3, 2);
        near << 1, 1 + 1e-6, 2, 2, 3, 3;
        QTest::newRow("columns nearly alike")
            << near
            << "the points do not constrain a combination of the values, and no bound holds it";
    }

    // The combination the rows cannot see is named; a bound on either side of one of its values
    // leaves a way open along it, bounds on both sides close it.
    void nearlyAlikeColumns()
    {
        Eigen::MatrixXd A(3, 2);
        A << 1, 1 + 1e-6, 2, 2, 3, 3;
        const Eigen::VectorXd b = vec({ 1, 2, 3.1 });
        const BoundedLeastSquares open
            = solveBoundedLeastSquares(A, b, vec({ 0, -inf }), vec({ inf, inf }));
        QVERIFY(!open.ok);
        QCOMPARE(open.unconstrained.size(), Eigen::Index(2));
        // Equal columns of unit length: the difference of the two values.
        TOLVANE_COMPARE(std::abs(open.unconstrained[0]), std::sqrt(0.5), 1e-6);
        TOLVANE_COMPARE(open.unconstrained[1], -open.unconstrained[0], 1e-6);
        const BoundedLeastSquares closed
            = solveBoundedLeastSquares(A, b, vec({ 0, -inf }), vec({ 2, inf }));
        QVERIFY2(closed.ok, closed.message.c_str());
        checkOptimal(A, b, vec({ 0, -inf }), vec({ 2, inf }), closed.x);
    }

    void refusals()
    {
        QFETCH(Eigen::MatrixXd, A);
        QFETCH(QString, message);
        const BoundedLeastSquares r = solveBoundedLeastSquares(
            A, Eigen::VectorXd::Ones(A.rows()), vec({ -inf, -inf }), vec({ inf, inf }));
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdString(r.message), message);
    }
};

QTEST_GUILESS_MAIN(TestBoundedLeastSquares)
#include "tst_boundedleastsquares.moc"
