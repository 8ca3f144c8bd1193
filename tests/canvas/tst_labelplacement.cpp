#include "canvas/labelplacement.h"
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cmath>

class TestLabelPlacement : public QObject
{
    Q_OBJECT

private slots:
    void candidatesAroundTheArea()
    {
        const std::vector<QRectF> c
            = labelplacement::candidates(QRectF(100, 100, 40, 20), QSizeF(30, 10));
        QCOMPARE(int(c.size()), 5);
        // Right of and below the centre (120, 110); above; below; right; left.
        QCOMPARE(c[0], QRectF(123, 115, 30, 10));
        QCOMPARE(c[1], QRectF(105, 87, 30, 10));
        QCOMPARE(c[2], QRectF(105, 123, 30, 10));
        QCOMPARE(c[3], QRectF(143, 105, 30, 10));
        QCOMPARE(c[4], QRectF(67, 105, 30, 10));
    }

    void place_data()
    {
        QTest::addColumn<QVector<QRectF>>("first"); // candidates of two labels, in priority
        QTest::addColumn<QVector<QRectF>>("second");
        QTest::addColumn<int>("one");
        QTest::addColumn<int>("two");
        const QRectF a(0, 0, 10, 10), b(5, 5, 10, 10), far(50, 50, 10, 10), out(-5, 0, 10, 10);
        QTest::newRow("apart") << QVector<QRectF> { a } << QVector<QRectF> { far } << 0 << 0;
        // The second overlaps the first at its best place and moves to its next.
        QTest::newRow("moves") << QVector<QRectF> { a } << QVector<QRectF> { b, far } << 0 << 1;
        // No free place: dropped.
        QTest::newRow("dropped") << QVector<QRectF> { a } << QVector<QRectF> { b } << 0 << -1;
        // A place outside the bounds is not taken.
        QTest::newRow("outside") << QVector<QRectF> { out, a } << QVector<QRectF> { far } << 1 << 0;
        // Touching edges do not overlap.
        QTest::newRow("touching") << QVector<QRectF> { a }
                                  << QVector<QRectF> { QRectF(10, 0, 10, 10) } << 0 << 0;
    }

    void place()
    {
        QFETCH(QVector<QRectF>, first);
        QFETCH(QVector<QRectF>, second);
        QFETCH(int, one);
        QFETCH(int, two);
        const std::vector<int> chosen
            = labelplacement::place({ std::vector<QRectF>(first.begin(), first.end()),
                                        std::vector<QRectF>(second.begin(), second.end()) },
                QRectF(0, 0, 100, 100));
        QCOMPARE(chosen, (std::vector<int> { one, two }));
    }

    // Many names over a plot they crowd, some partly outside it and some on its edges: each takes
    // the place a check against every name placed before it gives.
    void crowdedPlot_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("a section's plot") << 20000 << QRectF(100, 0, 880, 650);
        QTest::newRow("a narrow strip") << 3000 << QRectF(0, 0, 2000, 20);
        QTest::newRow("two cells") << 2000 << QRectF(3, 4, 60, 30);
    }
    void crowdedPlot()
    {
        QFETCH(int, labels);
        QFETCH(QRectF, bounds);
        QRandomGenerator rng(17);
        std::vector<std::vector<QRectF>> wanted;
        for (int i = 0; i < labels; ++i) {
            const double x = bounds.left() - 50 + rng.bounded(bounds.width() + 100);
            const double y = bounds.top() - 20 + rng.bounded(bounds.height() + 40);
            // Whole pixels, so that edges meet exactly, and sizes from a short name to a long one.
            const QRectF area(std::round(x), std::round(y), rng.bounded(30), rng.bounded(20));
            wanted.push_back(labelplacement::candidates(
                area, QSizeF(double(8 + rng.bounded(120)), double(10 + rng.bounded(6)))));
        }
        std::vector<int> expected(wanted.size(), -1);
        std::vector<QRectF> placed;
        for (size_t i = 0; i < wanted.size(); ++i) {
            for (size_t k = 0; k < wanted[i].size() && expected[i] < 0; ++k) {
                const QRectF& r = wanted[i][k];
                if (bounds.contains(r)
                    && std::none_of(placed.begin(), placed.end(),
                        [&](const QRectF& o) { return o.intersects(r); })) {
                    expected[i] = int(k);
                    placed.push_back(r);
                }
            }
        }
        QVERIFY(placed.size() > 3);
        QCOMPARE(labelplacement::place(wanted, bounds), expected);
    }
};

QTEST_APPLESS_MAIN(TestLabelPlacement)
#include "tst_labelplacement.moc"
