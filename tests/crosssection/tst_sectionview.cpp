/*
 * Checks the arithmetic behind zooming and panning a section view, on plain numbers and without
 * opening a window. Each test runs once per row of the table built by the function of the same
 * name ending in _data, and compares the results within a small absolute tolerance. Besides
 * ordinary moves, the tables hold degenerate input such as a zero scale or NaN, for which the
 * range or offset must come back unchanged. Two tests also check a property across calls or
 * scales: a zoom undone by its reverse, and an elevation that keeps its row.
 */
#include "canvas/canvaswidget.h"
#include "crosssection/sectionview.h"
#include "tests/support/testsupport.h"
#include <cmath>
#include <limits>

class TestSectionView : public QObject
{
    Q_OBJECT

private slots:
    void zoomAbout_data()
    {
        // The names and types here must match the QFETCH lines of the test, which look the values
        // up by name at run time.
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("anchor");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("newmin");
        QTest::addColumn<double>("newmax");
        QTest::newRow("in about the middle")
            << 0.0 << 20000.0 << 10000.0 << 2.0 << 5000.0 << 15000.0;
        // The anchor keeps its fraction of the range: a quarter in stays a quarter in.
        QTest::newRow("in about a quarter") << 0.0 << 20000.0 << 5000.0 << 4.0 << 3750.0 << 8750.0;
        // A factor below 1 widens: the 100 m right of the anchor become 100 / 0.5 = 200, so the
        // end moves to 300.
        QTest::newRow("out about the left end") << 100.0 << 200.0 << 100.0 << 0.5 << 100.0 << 300.0;
        // The anchor need not lie in the range: the ends are 200 and 100 before it, and halving
        // gives 200 - 100 and 200 - 50.
        QTest::newRow("anchor outside") << 0.0 << 100.0 << 200.0 << 2.0 << 100.0 << 150.0;
        // Halving 0.001 or doubling 1e12 is refused as a whole: the old range is returned, not one
        // clamped to a limit.
        QTest::newRow("too narrow") << 0.0 << 0.001 << 0.0 << 2.0 << 0.0 << 0.001;
        QTest::newRow("too wide") << 0.0 << 1e12 << 0.0 << 0.5 << 0.0 << 1e12;
        QTest::newRow("zero factor") << 0.0 << 100.0 << 50.0 << 0.0 << 0.0 << 100.0;
        QTest::newRow("infinite factor")
            << 0.0 << 100.0 << 50.0 << std::numeric_limits<double>::infinity() << 0.0 << 100.0;
        QTest::newRow("NaN anchor")
            << 0.0 << 100.0 << std::numeric_limits<double>::quiet_NaN() << 2.0 << 0.0 << 100.0;
    }

    void zoomAbout()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, anchor);
        QFETCH(double, factor);
        QFETCH(double, newmin);
        QFETCH(double, newmax);
        const std::pair<double, double> r = sectionview::zoomAbout(min, max, anchor, factor);
        TOLVANE_COMPARE_ABS(r.first, newmin, 1e-9);
        TOLVANE_COMPARE_ABS(r.second, newmax, 1e-9);
    }

    void wheelFactor_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("factor");
        QTest::newRow("one notch in") << 120 << 1.25;
        // Notches multiply, so one notch out is 1 / 1.25 = 0.8 and two in are 1.25 * 1.25.
        QTest::newRow("one notch out") << -120 << 0.8;
        QTest::newRow("two notches") << 240 << 1.5625;
        QTest::newRow("half a notch (touchpad)") << 60 << std::sqrt(1.25);
        QTest::newRow("none") << 0 << 1.0;
    }

    void wheelFactor()
    {
        QFETCH(int, delta);
        QFETCH(double, factor);
        TOLVANE_COMPARE_ABS(CanvasWidget::wheelFactor(delta), factor, 1e-12);
        // Turning back returns to the same range.
        const std::pair<double, double> in
            = sectionview::zoomAbout(0, 1000, 300, CanvasWidget::wheelFactor(delta));
        // For one notch, 0 to 1000 about 300 becomes 60 to 860; the factor 0.8 then gives 300 -
        // 240 / 0.8 = 0 and 300 + 560 / 0.8 = 1000.
        const std::pair<double, double> back
            = sectionview::zoomAbout(in.first, in.second, 300, CanvasWidget::wheelFactor(-delta));
        TOLVANE_COMPARE_ABS(back.first, 0.0, 1e-9);
        TOLVANE_COMPARE_ABS(back.second, 1000.0, 1e-9);
    }

    void panned_data()
    {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("newmin");
        QTest::addColumn<double>("newmax");
        // 0.1 px/m: a drag of 50 px to the right brings 500 m of the left into view.
        QTest::newRow("right") << 50.0 << 0.1 << -500.0 << 19500.0;
        QTest::newRow("left") << -50.0 << 0.1 << 500.0 << 20500.0;
        QTest::newRow("still") << 0.0 << 0.1 << 0.0 << 20000.0;
        // Pixels are divided by the scale to get metres, so a zero scale has to leave the range
        // alone.
        QTest::newRow("no scale") << 50.0 << 0.0 << 0.0 << 20000.0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.1 << 0.0 << 20000.0;
    }

    void panned()
    {
        QFETCH(double, pixels);
        QFETCH(double, scale);
        QFETCH(double, newmin);
        QFETCH(double, newmax);
        // The starting range is fixed here, so rows that expect no movement list 0 and 20000.
        const std::pair<double, double> r = sectionview::panned(0, 20000, pixels, scale);
        TOLVANE_COMPARE_ABS(r.first, newmin, 1e-9);
        TOLVANE_COMPARE_ABS(r.second, newmax, 1e-9);
    }

    void zoomOffset_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("newoffset");
        // 200 px below a top at 8 m, at 0.1 px/m, lies -1992 m; at 0.2 px/m it must be 1000 m
        // below the top.
        QTest::newRow("in") << 8.0 << 200.0 << 0.1 << 0.2 << -992.0;
        // The row lies 1000 m below the top before and 2000 m after, so the top rises by 1000 m.
        QTest::newRow("out") << 8.0 << 200.0 << 0.2 << 0.1 << 1008.0;
        QTest::newRow("at the top") << 8.0 << 0.0 << 0.1 << 0.2 << 8.0;
        QTest::newRow("no scale") << 8.0 << 200.0 << 0.0 << 0.2 << 8.0;
    }

    void zoomOffset()
    {
        QFETCH(double, offset);
        QFETCH(double, row);
        QFETCH(double, before);
        QFETCH(double, after);
        QFETCH(double, newoffset);
        const double o = sectionview::zoomOffset(offset, row, before, after);
        TOLVANE_COMPARE_ABS(o, newoffset, 1e-9);
        // The elevation at the row, offset - row / scale, is the same before and after: -992 -
        // 1000 = 8 - 2000. Rows without a scale are left out, since this would divide by zero.
        if (before > 0 && after > 0)
            TOLVANE_COMPARE_ABS(o - row / after, offset - row / before, 1e-9);
    }
};

// No application object is created, which suffices while the tests call only static functions;
// constructing a widget here would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestSectionView)
#include "tst_sectionview.moc"
