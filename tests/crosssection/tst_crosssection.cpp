#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/panemargins.h"
#include "crosssection/profilegraph.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QUndoStack>
#include <cmath>
#include <memory>

namespace {

using Row = testsupport::ObservationRow;
using testsupport::nodata;

// The check for degenerate sections, where a division by a zero length or width would give
// infinity or NaN in either coordinate.
bool finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Runs when the popup menu opened by the next call is showing; hands it to answer.
void answerPopup(std::function<void(QMenu*)> answer, int retries = 50)
{
    // The call that opens the menu blocks in the menu's own event loop, so the answer has to be
    // queued first and runs inside that loop. While no popup is up it tries again every 20 ms, 50
    // times, so about a second in all.
    QTimer::singleShot(0, [answer, retries]() {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && retries > 0) {
            // answer and retries are captured by value, because this function has long returned
            // when the timer fires. What answer itself refers to must still exist then; it does
            // while the caller is blocked in the menu.
            QTimer::singleShot(20, [answer, retries]() { answerPopup(answer, retries - 1); });
            return;
        }
        // When the retries are used up answer is not called, so a caller that collects texts is
        // left with an empty list and its comparison fails.
        if (menu)
            answer(menu);
    });
}

QStringList menuTexts(QMenu* menu)
{
    // A separator has no text of its own to compare, so it appears as "---" and its place in the
    // menu is checked too.
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return texts;
}

// The automatic axis of no data: 1 mGal either side of zero, a tick every mGal.
const ProfileYAxis emptyAxis { true, -1e-5, 1e-5, 0, 1e-5 };

// Checks that the window's profile shows what a graph handed these lists, range and axis shows.
template <class Window>
void checkProfile(const Window& cs, const std::vector<double>& x,
    const std::vector<double>& modelled, const std::vector<double>& measured, double xmin,
    double xmax, const ProfileYAxis& axis)
{
    // The comparison is pixel by pixel, so the reference graph is drawn at the size the layout
    // gave this one. A failed check returns from this helper and not from the calling test, which
    // runs on with the failure recorded.
    const QImage shown = sectionparts::picture(sectionparts::graph(cs));
    // Makes sure the pane has a real size; two tiny or empty pictures would be equal whatever the
    // graphs hold. Callers therefore resize the window first.
    QVERIFY(shown.width() > 200 && shown.height() > 100);
    QCOMPARE(
        shown, sectionparts::profilePicture(shown.size(), x, modelled, measured, xmin, xmax, axis));
}

std::vector<double> modelledValues(const ObservationSet* set)
{
    // One value for each point, offset included. Points without measured data have one too, so the
    // list is as long as the list of distances.
    std::vector<double> values;
    for (int i = 0; i < set->getSize(); ++i)
        values.push_back(set->getOffsetGravityEffect(i));
    return values;
}

}

class TestCrossSection : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Project> project;

    // A window with a section of its own, outside the project's list.
    std::unique_ptr<CrossSection> makeSection()
    {
        return std::make_unique<CrossSection>(project.get(), nullptr);
    }

    // A window on a new section of the project.
    std::unique_ptr<CrossSection> addSection()
    {
        return std::make_unique<CrossSection>(project.get(), project->addSection());
    }

    ObservationSet* addSet(const QString& name, const std::vector<Row>& rows)
    {
        ObservationSet* set = new ObservationSet(testsupport::writeObservationRows(dir, name, rows),
            Units::MPS2, Units::METER, project.get());
        project->addObservationSet(set);
        return set;
    }

private slots:
    // When this fails Qt Test skips all the tests, which is clearer than each of them failing to
    // write its data file.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void init()
    {
        Units::displaygravunit = 0;
        Units::displaydistanceunit = 0;
        project = std::make_unique<Project>();
    }

    void cleanup()
    {
        project.reset();
        Units::displaygravunit = 0;
        Units::displaydistanceunit = 0;
    }

    void projection_data()
    {
        // The result is the distance along the line from its start: the offset from (x1, y1) times
        // the unit direction. It is signed and not clamped, so points behind the start are
        // negative and points past the end exceed the length.
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("distance");
        QTest::newRow("east, off the line")
            << 0.0 << 0.0 << 1000.0 << 0.0 << 500.0 << 50.0 << 500.0;
        QTest::newRow("behind the start")
            << 0.0 << 0.0 << 1000.0 << 0.0 << -200.0 << 30.0 << -200.0;
        QTest::newRow("beyond the end") << 0.0 << 0.0 << 1000.0 << 0.0 << 1500.0 << 0.0 << 1500.0;
        // The direction is (0.6, 0.8), so (6, 8) gives 3.6 + 6.4 = 10. In the next row (4, -3)
        // gives 2.4 - 2.4 = 0, as it lies square to the line.
        QTest::newRow("3-4-5") << 0.0 << 0.0 << 3.0 << 4.0 << 6.0 << 8.0 << 10.0;
        QTest::newRow("3-4-5 across") << 0.0 << 0.0 << 3.0 << 4.0 << 4.0 << -3.0 << 0.0;
        QTest::newRow("3-4-5 behind") << 0.0 << 0.0 << 3.0 << 4.0 << -3.0 << -4.0 << -5.0;
        // The direction is (0, 1), so the 93 m sideways do not count and 250 - 200 = 50 remains.
        QTest::newRow("north from an offset start")
            << 100.0 << 200.0 << 100.0 << 300.0 << 7.0 << 250.0 << 50.0;
        // Single precision: the coordinate becomes the float nearest to it.
        QTest::newRow("float rounding")
            << 0.0 << 0.0 << 1.0 << 0.0 << 123456.789 << 0.0 << 123456.7890625;
        // The differences are formed in double before rounding, so map coordinates far from
        // the origin keep their millimetres: float(123.789), not float(500123.789) - 500000.
        QTest::newRow("large coordinates") << 500000.0 << 6000000.0 << 500001.0 << 6000000.0
                                           << 500123.789 << 6000000.0 << 123.78900146484375;
        // A line without length has no direction; the result is defined as 0 instead of the NaN
        // that 0/0 would give.
        QTest::newRow("zero length") << 5.0 << 5.0 << 5.0 << 5.0 << 10.0 << 10.0 << 0.0;
        // Beyond single precision the point is held at the largest float (3.4028234663852886e38)
        // and its product with the direction, too large for a float, is formed in double.
        QTest::newRow("beyond single precision")
            << 0.0 << 0.0 << 1000.0 << 0.0 << 1e40 << 0.0 << 3.4028234663852886e38;
        QTest::newRow("beyond it behind the start")
            << 0.0 << 0.0 << 0.0 << 1000.0 << 0.0 << -1e300 << -3.4028234663852886e38;
    }

    void projection()
    {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, distance);
        QCOMPARE(sectiongeometry::projectPoint(x1, y1, x2, y2, x, y), distance);

        auto cs = makeSection();
        sectionparts::boundsBox(cs)->click();
        cs->setX1(x1);
        cs->setY1(y1);
        cs->setX2(x2);
        cs->setY2(y2);
        QCOMPARE(cs->mapping().along(x, y), distance);
    }

    void sectionLength()
    {
        QCOMPARE(sectiongeometry::projectPoint(0, 0, 3, 4, 3, 4), 5.0);
        auto cs = makeSection();
        sectionparts::boundsBox(cs)->click();
        cs->setX2(0);
        QCOMPARE(sectiongeometry::length(*cs->definition()), 0.0);
        cs->setX2(300);
        cs->setY2(400);
        QCOMPARE(sectiongeometry::length(*cs->definition()), 500.0);
    }

    void mapping_data()
    {
        // The column is 100 + x * scale and the row 25 + (8 - z) * scale, where scale = (620 - 100
        // - 20) / 1000 = 0.5. For the first row that is 100 + 250 = 350 and 25 + 154 = 179.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        QTest::addColumn<QPointF>("pixel");
        // 620 px wide, 0 to 1000 m: 0.5 px per metre; elevation 8 m at row 25.
        QTest::newRow("sphere centre") << 500.0 << -300.0 << QPointF(350, 179);
        QTest::newRow("start at the top") << 0.0 << 8.0 << QPointF(100, 25);
        QTest::newRow("end") << 1000.0 << -92.0 << QPointF(600, 75);
        // Outside the plot area the mapping simply runs on: 100 - 50 = 50 and 25 - 25 = 0.
        QTest::newRow("above and behind") << -100.0 << 58.0 << QPointF(50, 0);
    }

    void mapping()
    {
        QFETCH(double, x);
        QFETCH(double, z);
        QFETCH(QPointF, pixel);
        QPointF p = SectionMapping::sectionToPixel(x, z, 0, 1000, 8, 620);
        QCOMPARE(p, pixel);
        QPointF back = SectionMapping::pixelToSection(pixel, 0, 1000, 8, 620);
        TOLVANE_COMPARE_ABS(back.x(), x, 1e-9);
        TOLVANE_COMPARE_ABS(back.y(), z, 1e-9);

        // The same through a window whose canvas is 620 px wide.
        auto cs = makeSection();
        sectionparts::boundsBox(cs)->click();
        cs->setX2(1000);
        sectionparts::canvas(cs)->resize(620, 300);
        QCOMPARE(cs->getXMax(), 1000.0);
        QCOMPARE(cs->mapping().toPixel(x, z), pixel);
        QPointF r = cs->mapping().toSection(pixel);
        TOLVANE_COMPARE_ABS(r.x(), x, 1e-9);
        TOLVANE_COMPARE_ABS(r.y(), z, 1e-9);
        QCOMPARE(cs->mapping().horizontalPixels(100), 50.0);
        QCOMPARE(cs->mapping().horizontalMetres(50), 100.0);
    }

    void draggedCentre_data()
    {
        QTest::addColumn<double>("to"); // the end of the range on show (m)
        QTest::addColumn<double>("exaggeration");
        QTest::addColumn<QPointF>("delta"); // pixels
        QTest::addColumn<double>("along"); // metres slid along the line
        QTest::addColumn<double>("up"); // metres raised
        // A UTM line 800 m east and 600 m north on a pane 620 pixels wide: over 1000 m half a
        // pixel per metre; over 2000 m a quarter; exaggerated twice, a row is half as high.
        QTest::newRow("down") << 1000.0 << 1.0 << QPointF(0, 40) << 0.0 << -80.0;
        QTest::newRow("along") << 1000.0 << 1.0 << QPointF(-30, 0) << -60.0 << 0.0;
        QTest::newRow("wider range") << 2000.0 << 1.0 << QPointF(25, -10) << 100.0 << 40.0;
        QTest::newRow("exaggerated") << 1000.0 << 2.0 << QPointF(10, 40) << 20.0 << -40.0;
    }

    void draggedCentre()
    {
        QFETCH(double, to);
        QFETCH(double, exaggeration);
        QFETCH(QPointF, delta);
        QFETCH(double, along);
        QFETCH(double, up);
        SectionMapping m;
        m.x1 = 512345.67;
        m.y1 = 7012345.89;
        m.x2 = 513145.67;
        m.y2 = 7012945.89;
        m.from = m.xmin = 0;
        m.to = m.xmax = to;
        m.zoffset = 8;
        m.exaggeration = exaggeration;
        m.width = 620;
        // 30 m left of the line, 500 m along it.
        const Point start(512727.67, 7012669.89, -300.31);
        const Point moved = m.draggedCentre(start, delta);
        if (delta.x() == 0) {
            TOLVANE_COMPARE_EXACT(moved.x, start.x);
            TOLVANE_COMPARE_EXACT(moved.y, start.y);
        } else {
            TOLVANE_COMPARE_ABS(moved.x, start.x + 0.8 * along, 1e-6);
            TOLVANE_COMPARE_ABS(moved.y, start.y + 0.6 * along, 1e-6);
        }
        if (delta.y() == 0)
            TOLVANE_COMPARE_EXACT(moved.z, start.z);
        else
            TOLVANE_COMPARE_ABS(moved.z, start.z + up, 1e-9);
        // The sideways offset from the line stays.
        TOLVANE_COMPARE_ABS((moved.y - m.y1) * 0.8 - (moved.x - m.x1) * 0.6, 30.0, 1e-6);
    }

    void scrolling()
    {
        auto cs = makeSection();
        sectionparts::boundsBox(cs)->click();
        cs->setX2(1000);
        sectionparts::canvas(cs)->resize(620, 300);
        // The argument is in pixels. At 0.5 pixel per metre 10 pixels are 20 m, so the top
        // elevation goes from 8 to 28; -30 pixels are -60 m and lead to -32.
        cs->scrollRealZOffset(10);
        QCOMPARE(cs->getRealZOffset(), 28.0);
        cs->scrollRealZOffset(-30);
        QCOMPARE(cs->getRealZOffset(), -32.0);
    }

    // The window's mapping is that of its canvas: column 100 and row 25 at distance 0 and the
    // elevation on top, half a pixel per metre over 1000 m on a canvas 620 wide.
    void canvasMapping()
    {
        auto cs = makeSection();
        sectionparts::boundsBox(cs)->click();
        cs->setX2(1000);
        sectionparts::canvas(cs)->resize(620, 300);
        const SectionMapping m = cs->mapping();
        QCOMPARE(m.toPixel(0, 8), QPointF(100, 25));
        QCOMPARE(m.toPixel(500, -300), QPointF(350, 179));
        QCOMPARE(m.toPixel(1000, -92), QPointF(600, 75));
        QCOMPARE(m.toSection(QPointF(350, 179)), QPointF(500, -300));
    }

    void newSection()
    {
        auto cs = makeSection();
        QCOMPARE(cs->getX1(), 0.0);
        QCOMPARE(cs->getY1(), 0.0);
        // One metre long rather than zero, so a window without a set has a range that can be
        // divided by.
        QCOMPARE(cs->getX2(), 1.0);
        QCOMPARE(cs->getY2(), 0.0);
        QCOMPARE(cs->getXMin(), 0.0);
        QCOMPARE(cs->getXMax(), 1.0);
        QVERIFY(cs->getAutomaticCrossBounds());
        QVERIFY(sectionparts::boundsBox(cs)->isChecked());
        // While the bounds are automatic the boxes merely show the end points and cannot be
        // edited.
        QVERIFY(!sectionparts::endPoint(cs, "x1")->isEnabled());
        // Entry 0 is the placeholder, so the project's set i stands at entry i + 1.
        // setObservationSet() counts in entries, getObservationSetIndex() in sets, with -1 for no
        // set.
        QCOMPARE(sectionparts::chooser(cs)->count(), 1);
        QCOMPARE(
            sectionparts::chooser(cs)->itemText(0), QStringLiteral("[Select Observation Set]"));
        QCOMPARE(cs->windowTitle(), QStringLiteral("Cross Section"));
        // Gives the graph the size that checkProfile() asks for.
        cs->resize(800, 700);
        checkProfile(cs, {}, {}, {}, 0, 1, emptyAxis);
        QCOMPARE(cs->getObservationSetIndex(), -1);
        // The canvas sits below the graph in the splitter.
        QSplitter* splitter = sectionparts::splitter(cs);
        QCOMPARE(splitter->count(), 2);
        QCOMPARE(splitter->widget(0), static_cast<QWidget*>(sectionparts::graph(cs)));
        QCOMPARE(splitter->widget(1), static_cast<QWidget*>(sectionparts::canvas(cs)));
    }

    void automaticBoundsFromSet()
    {
        ObservationSet* set = addSet(QStringLiteral("diagonal"),
            { { 100, 200, 0, 1e-5 }, { 400, 600, 5, 2e-5 }, { 700, 1000, 10, 3e-5 } });
        auto cs = makeSection();
        // Watches the chooser's model while it is refilled and fails the test when its rows and
        // signals contradict each other.
        QAbstractItemModelTester tester(sectionparts::chooser(cs)->model());
        cs->updateObservationSetCombo();
        // Selected through the widget, as a user would, so the connection from the chooser to the
        // section is tested as well.
        sectionparts::chooser(cs)->setCurrentIndex(1);
        QCOMPARE(cs->getObservationSet(), set);
        // With automatic bounds the first and the last row of the set become the end points.
        QCOMPARE(cs->getX1(), 100.0);
        QCOMPARE(cs->getY1(), 200.0);
        QCOMPARE(cs->getX2(), 700.0);
        QCOMPARE(cs->getY2(), 1000.0);
        QCOMPARE(sectionparts::endPoint(cs, "x2")->value(), 700.0);
        QCOMPARE(sectionparts::endPoint(cs, "y2")->value(), 1000.0);
        QVERIFY(!sectionparts::endPoint(cs, "x1")->isEnabled());
        // (600, 800) from the start: 1000 m to the last point, 500 m to the middle one.
        QCOMPARE(cs->getXMax(), 1000.0);
        QCOMPARE(cs->projectObservationSet(), (std::vector<double> { 0, 500, 1000 }));
        cs->resize(800, 700);
        // The modelled values are read from the set only now, so they are the ones the graph was
        // handed last.
        checkProfile(cs, { 0, 500, 1000 }, modelledValues(set), set->getEmpGravityVals(), 0, 1000,
            cs->getYAxis());

        // Unchecking keeps the coordinates and hands them to the boxes.
        sectionparts::boundsBox(cs)->click();
        QVERIFY(!cs->getAutomaticCrossBounds());
        QVERIFY(sectionparts::endPoint(cs, "x1")->isEnabled());
        QCOMPARE(cs->getX1(), 100.0);
        QCOMPARE(cs->getX2(), 700.0);
        QCOMPARE(cs->getXMax(), 1000.0);
        // With the bounds set by hand, an edit in the box is stored at once as the end point.
        sectionparts::endPoint(cs, "x2")->setValue(1300);
        QCOMPARE(cs->getX2(), 1300.0);
        // (1200, 800) long: sqrt(1200^2 + 800^2).
        TOLVANE_COMPARE(cs->getXMax(), std::sqrt(1200.0 * 1200 + 800 * 800), 1e-6);
    }

    void foldingSet()
    {
        ObservationSet* set = addSet(QStringLiteral("fold"),
            { { 0, 0, 0, 1e-5 }, { 800, 0, 0, 2e-5 }, { 300, 0, 0, 3e-5 } });
        auto cs = makeSection();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        // The line ends at the last row, 300 m, but the plotted range reaches to the farthest
        // point, 800 m. With the section length as its range the middle point would lie outside
        // the graph.
        QCOMPARE(cs->getX2(), 300.0);
        QCOMPARE(cs->getXMax(), 800.0);
        cs->resize(800, 700);
        // The distances stay in row order and are not sorted, so the curve runs out to 800 and
        // back to 300.
        checkProfile(
            cs, { 0, 800, 300 }, modelledValues(set), { 1e-5, 2e-5, 3e-5 }, 0, 800, cs->getYAxis());
    }

    void feet()
    {
        auto cs = makeSection();
        sectionparts::boundsBox(cs)->click();
        Units::setDistanceDisplayUnit(Units::FOOT);
        sectionparts::endPoint(cs, "x1")->setValue(100);
        TOLVANE_COMPARE(cs->getX1(), 30.48, 1e-12);
        cs->setX2(1000);
        TOLVANE_COMPARE(cs->getX2(), 304.8, 1e-12);

        Units::setDistanceDisplayUnit(Units::METER);
        cs->syncUI();
        QCOMPARE(sectionparts::endPoint(cs, "x1")->value(), 30.48);
        QCOMPARE(sectionparts::endPoint(cs, "x2")->value(), 304.8);
        TOLVANE_COMPARE(cs->getX1(), 30.48, 1e-12);

        Units::setDistanceDisplayUnit(Units::FOOT);
        cs->syncUI();
        QCOMPARE(sectionparts::endPoint(cs, "x1")->value(), 100.0);
        TOLVANE_COMPARE(cs->getX1(), 30.48, 1e-12);
        TOLVANE_COMPARE(cs->getX2(), 304.8, 1e-12);

        // The boxes round to two decimals for display only; the stored end point keeps its value.
        Units::setDistanceDisplayUnit(Units::METER);
        cs->setX1(12.3456);
        QCOMPARE(sectionparts::endPoint(cs, "x1")->value(), 12.35);
        cs->syncUI();
        QCOMPARE(cs->getX1(), 12.3456);
        Units::setDistanceDisplayUnit(Units::FOOT);
        cs->syncUI();
        QCOMPARE(sectionparts::endPoint(cs, "x1")->value(), 40.5);
        QCOMPARE(cs->getX1(), 12.3456);

        // syncUI shows the stored metres in the current unit without storing anything.
        cs->setX1(12.3456);
        Units::setDistanceDisplayUnit(Units::METER);
        cs->syncUI();
        QCOMPARE(sectionparts::endPoint(cs, "x1")->value(), 3.76);
        QCOMPARE(cs->getX1(), 12.3456 * 0.3048);
    }

    void chooserRefill()
    {
        auto cs = addSection();
        QAbstractItemModelTester tester(sectionparts::chooser(cs)->model());
        ObservationSet* a = addSet(QStringLiteral("A"), { { 0, 0, 0, 1e-5 }, { 100, 0, 0, 2e-5 } });
        ObservationSet* b = addSet(QStringLiteral("B"), { { 0, 0, 0, 1e-5 }, { 200, 0, 0, 2e-5 } });
        cs->updateObservationSetCombo();
        QCOMPARE(sectionparts::chooser(cs)->count(), 3);
        sectionparts::chooser(cs)->setCurrentIndex(2);
        QCOMPARE(cs->getObservationSet(), b);
        QCOMPARE(cs->getObservationSetIndex(), 1);

        addSet(QStringLiteral("C"), { { 0, 0, 0, 1e-5 }, { 300, 0, 0, 2e-5 } });
        cs->updateObservationSetCombo();
        QCOMPARE(sectionparts::chooser(cs)->count(), 4);
        QCOMPARE(sectionparts::chooser(cs)->currentText(), QStringLiteral("B"));

        // An index beyond the list keeps the set and its entry.
        cs->setObservationSet(9);
        QCOMPARE(cs->getObservationSet(), b);
        QCOMPARE(sectionparts::chooser(cs)->currentText(), QStringLiteral("B"));

        // Removing another set moves B up one entry.
        project->removeObservationSet(a);
        QCOMPARE(sectionparts::chooser(cs)->count(), 3);
        QCOMPARE(sectionparts::chooser(cs)->currentIndex(), 1);
        QCOMPARE(sectionparts::chooser(cs)->currentText(), QStringLiteral("B"));
        QCOMPARE(cs->getObservationSetIndex(), 0);

        // Removing the shown set empties the window.
        project->removeObservationSet(b);
        QCOMPARE(cs->getObservationSet(), static_cast<ObservationSet*>(nullptr));
        QCOMPARE(sectionparts::chooser(cs)->currentIndex(), 0);
        QCOMPARE(sectionparts::chooser(cs)->count(), 2);
        // The graph plots nothing and holds no set any more: its nearest measured point is the
        // one of no set.
        ProfileGraph* g = sectionparts::graph(cs);
        QVERIFY(g->getEmpiricalGraphPoints().isEmpty());
        QVERIFY(g->getModeledGraphPoints().isEmpty());
        int index = -1;
        QCOMPARE(g->closestEmpiricalPoint(QPoint(300, 100), index), 10000000.0);

        // Choosing entry 0 clears the set.
        cs->setObservationSet(1);
        QVERIFY(cs->getObservationSet());
        sectionparts::chooser(cs)->setCurrentIndex(0);
        QCOMPARE(cs->getObservationSet(), static_cast<ObservationSet*>(nullptr));
        QVERIFY(g->getModeledGraphPoints().isEmpty());
    }

    void automaticYAxis_data()
    {
        // top is the largest measured value and interval the tick distance expected for it, a
        // fifth of the range in both rows: 5e-4 / 5 = 1e-4.
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("interval");
        QTest::newRow("50 mGal") << 5e-4 << 1e-4;
        QTest::newRow("0.005 m/s^2") << 5e-3 << 1e-3;
    }

    void automaticYAxis()
    {
        QFETCH(double, top);
        QFETCH(double, interval);
        // Without bodies every modelled value is the offset, which lies within the measured range.
        ObservationSet* set = addSet(QStringLiteral("range"),
            { { 0, 0, 0, 0 }, { 100, 0, 0, top / 3 }, { 200, 0, 0, nodata }, { 300, 0, 0, top } });
        auto cs = makeSection();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        // The axis ends exactly at the smallest and the largest measured value. The point without
        // data stays out of the range; its marker value would otherwise stretch the axis.
        QCOMPARE(cs->getYLow(), 0.0);
        QCOMPARE(cs->getYHigh(), top);
        QCOMPARE(cs->getYTick0(), 0.0);
        TOLVANE_COMPARE(cs->getYTickInterval(), interval, 1e-12);
        cs->resize(800, 700);
        checkProfile(cs, { 0, 100, 200, 300 }, modelledValues(set), { 0, top / 3, nodata, top }, 0,
            300, cs->getYAxis());
    }

    void automaticYAxisFromModelledValues()
    {
        // With no measured value at all, the range has to come from the modelled ones.
        addSet(QStringLiteral("nodata"), { { 0, 0, 0, nodata }, { 100, 0, 0, nodata } });
        auto cs = makeSection();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        // Every value is the same modelled value: the axis is widened around it, never empty.
        const double v = cs->getObservationSet()->getOffsetGravityEffect(0);
        QVERIFY(cs->getYLow() < v && v < cs->getYHigh());
        QVERIFY(std::isfinite(cs->getYLow()) && std::isfinite(cs->getYHigh()));
        QVERIFY(std::isfinite(cs->getYTickInterval()) && cs->getYTickInterval() > 0);
        // At least one tick has to fall inside the widened axis.
        QVERIFY(!ProfileGraph::yTickValues(
            cs->getYLow(), cs->getYHigh(), cs->getYTick0(), cs->getYTickInterval())
                     .empty());
    }

    // A set with a regional: the profile's dashed line is the regional at each station, the
    // modelled curve the bodies on it; without the regional the line goes.
    void regionalIsShown()
    {
        ObservationSet* set = addSet(QStringLiteral("regional"),
            { { 512000, 7034000, 300, 1e-5 }, { 512400, 7034300, 305, 2e-5 },
                { 512800, 7034600, 310, 3e-5 } });
        Regional regional;
        regional.order = 1;
        regional.coefficients = { 2e-5, -1e-8 };
        project->setRegional(set, regional);
        auto cs = makeSection();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        ProfileGraph* g = sectionparts::graph(cs);
        // 0, 500 and 1000 m along the line from its first station.
        const std::vector<double> expected { 2e-5, 1.5e-5, 1e-5 };
        QCOMPARE(g->regionalPoints().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            TOLVANE_COMPARE_ABS(g->regionalPoints()[i], expected[i], 1e-15);
        const std::vector<double> modelled = modelledValues(set);
        for (std::size_t i = 0; i < expected.size(); ++i)
            TOLVANE_COMPARE_ABS(modelled[i], set->getSumGravityEffect(int(i)) + expected[i], 1e-15);
        project->setRegional(set, std::nullopt);
        QVERIFY(g->regionalPoints().empty());

        // A body that takes the modelled curve far below the regional: the automatic axis
        // still shows the whole dashed line.
        auto* low = new testsupport::ConstantItem(project.get(), -9e-5);
        project->addMassItem(low);
        regional.coefficients = { 8e-5, -1e-8 };
        project->setRegional(set, regional);
        QVERIFY(cs->getYAxis().automatic);
        QVERIFY2(cs->getYHigh() >= 8e-5, qPrintable(QString::number(cs->getYHigh())));
        QVERIFY2(cs->getYLow() <= -2e-5 + 1e-15, qPrintable(QString::number(cs->getYLow())));
    }

    void manualYAxis()
    {
        ObservationSet* set
            = addSet(QStringLiteral("manual"), { { 0, 0, 0, 0 }, { 100, 0, 0, 5e-4 } });
        auto cs = makeSection();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        // The four values below describe a manual axis, so the automatic one is switched off
        // first.
        cs->setYAxisAutomatic(false);
        cs->setYLow(1e-5);
        cs->setYHigh(3e-5);
        cs->setYTick0(2e-6);
        cs->setYTickInterval(5e-6);
        // This update would replace an automatic axis. The data reach 5e-4, far above the manual
        // upper end of 3e-5, so a recalculated axis could not be mistaken for the manual one.
        cs->updateCrossSection();
        QCOMPARE(cs->getYLow(), 1e-5);
        QCOMPARE(cs->getYHigh(), 3e-5);
        QCOMPARE(cs->getYTick0(), 2e-6);
        QCOMPARE(cs->getYTickInterval(), 5e-6);
        cs->resize(800, 700);
        // The axis is written as automatic, low, high, first tick and tick interval. The list must
        // begin with false, or the reference graph would place its ticks itself.
        checkProfile(cs, { 0, 100 }, modelledValues(set), { 0, 5e-4 }, 0, 100,
            { false, 1e-5, 3e-5, 2e-6, 5e-6 });
    }

    void profileAxisWithoutSet()
    {
        // Without a set the profile shows the automatic axis of no data, not the 0 to 100 m/s^2
        // a bare graph starts with: -1 to 1 mGal, ticked at nice steps for its height, with
        // ticks at 0 and 1 mGal in the middle and top rows of the plot.
        auto cs = makeSection();
        cs->resize(800, 700);
        ProfileGraph* g = sectionparts::graph(cs);
        checkProfile(cs, {}, {}, {}, 0, 1, emptyAxis);
        const QImage shown = sectionparts::picture(g);
        // The plot runs from row 25 down to 30 rows above the lower edge. The axis spans -1 to 1
        // mGal, so 0 falls on the row halfway between.
        const double bottom = shown.height() - 30;
        const double middle = (bottom + 25) / 2;
        // Column 102 lies just right of the axis at column 100, where a tick is drawn and nothing
        // else.
        for (double row : { middle, 25.0 })
            QCOMPARE(shown.pixelColor(102, int(row)), QColor(Qt::black));
        // The step divides 1 mGal, so half a step above the middle is free of ticks.
        const double step = g->drawnYTickInterval(int(bottom - 25));
        QVERIFY(step > 0 && step <= 1e-5);
        // An absolute check that 1 mGal is a whole number of steps, so that ticks fall on 0 and on
        // 1 mGal.
        TOLVANE_COMPARE_ABS(1e-5 / step, std::round(1e-5 / step), 1e-9);
        // Pixels per m/s^2, times half a step. With a plot 200 pixels high and a step of 0.5 mGal
        // that is 200 / 2e-5 * 0.5e-5 / 2 = 25 pixels.
        const double halfstep = (bottom - 25) / 2e-5 * step / 2;
        QCOMPARE(shown.pixelColor(102, int(middle - halfstep)), QColor(Qt::white));

        // Once a set has been shown and is cleared again, the same.
        addSet(QStringLiteral("shown"), { { 0, 0, 0, 3e-3 }, { 100, 0, 0, 5e-3 } });
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        // Shows that the set did change the picture, so the comparison after clearing it proves
        // something.
        QVERIFY(sectionparts::picture(g) != shown);
        cs->setObservationSet(0);
        checkProfile(cs, {}, {}, {}, 0, 1, emptyAxis);

        // A manual axis is the user's and stays.
        cs->setYAxisAutomatic(false);
        // -5 to 45 mGal with ticks from 5 mGal every 20 mGal, far from the automatic axis, so
        // falling back to that would be noticed.
        cs->setYLow(-5e-5);
        cs->setYHigh(45e-5);
        cs->setYTick0(5e-5);
        cs->setYTickInterval(20e-5);
        checkProfile(cs, {}, {}, {}, 0, 1, { false, -5e-5, 45e-5, 5e-5, 20e-5 });
    }

    // Drawing changes nothing a file holds: a saved project stays saved through redraws, a
    // resize and a change of the window's size; a change of the section is a change to save.
    void redrawLeavesTheProjectSaved()
    {
        auto cs = addSection();
        project->setSaved(true);
        cs->updateCrossSection();
        sectionparts::canvas(cs)->resize(500, 260);
        cs->repaint();
        QVERIFY(project->isSaved());
        sectionparts::boundsBox(cs)->click();
        cs->setX2(750);
        QVERIFY(!project->isSaved());
    }

    // The end-point fields are steps of the project: a number typed key by key is one step, its
    // undo shows the number before in the field, and the bounds box is a step of its own.
    void typedEndPointsAreOneStep()
    {
        auto cs = addSection();
        cs->show();
        QUndoStack* stack = project->undoStack();
        sectionparts::boundsBox(cs)->click();
        QCOMPARE(stack->count(), 1);
        QDoubleSpinBox* x2 = sectionparts::endPoint(cs, "x2");
        QVERIFY(x2->isEnabled());
        x2->setFocus();
        x2->selectAll();
        QTest::keyClicks(x2, QStringLiteral("503000"));
        QCOMPARE(cs->getX2(), 503000.0);
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->text(1), QStringLiteral("Move Section (no set)"));
        stack->undo();
        QCOMPARE(cs->getX2(), 1.0);
        QCOMPARE(x2->value(), 1.0);
        QVERIFY(x2->isEnabled());
        stack->undo();
        QVERIFY(cs->getAutomaticCrossBounds());
        QVERIFY(sectionparts::boundsBox(cs)->isChecked());
        QVERIFY(!x2->isEnabled());
    }

    void degenerateSections()
    {
        auto cs = makeSection();
        sectionparts::canvas(cs)->resize(620, 300);
        // A section without length, bounds by hand.
        sectionparts::boundsBox(cs)->click();
        cs->setX2(0);
        QVERIFY(std::isfinite(cs->getXMax()) && cs->getXMax() > cs->getXMin());
        QVERIFY(finite(cs->mapping().toPixel(0, 0)));
        QVERIFY(finite(cs->mapping().toSection(QPointF(300, 100))));
        QVERIFY(std::isfinite(cs->mapping().horizontalPixels(10))
            && std::isfinite(cs->mapping().horizontalMetres(10)));
        QVERIFY(std::isfinite(cs->getZTickInterval()) && cs->getZTickInterval() > 0);
        cs->scrollRealZOffset(10);
        QVERIFY(std::isfinite(cs->getRealZOffset()));

        // A set of one point, bounds automatic: every point at distance 0.
        ObservationSet* single = addSet(QStringLiteral("single"), { { 50, 50, 0, nodata } });
        sectionparts::boundsBox(cs)->click();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        QVERIFY(std::isfinite(cs->getXMax()) && cs->getXMax() > cs->getXMin());
        QVERIFY(std::isfinite(cs->getYHigh()) && cs->getYHigh() > cs->getYLow());
        QVERIFY(std::isfinite(cs->getYTickInterval()) && cs->getYTickInterval() > 0);
        ProfileGraph* g = sectionparts::graph(cs);
        g->resize(620, 255);
        QVERIFY(finite(
            g->getGraphPoint(cs->projectObservationSet()[0], single->getOffsetGravityEffect(0))));
        QVERIFY(std::isfinite(g->getXTickInterval()) && g->getXTickInterval() > 0);
        QVERIFY(std::isfinite(cs->getZTickInterval()) && cs->getZTickInterval() > 0);

        // A narrow canvas still maps to numbers.
        sectionparts::canvas(cs)->resize(120, 300);
        QVERIFY(finite(cs->mapping().toPixel(0, 0)));
        QVERIFY(std::isfinite(cs->mapping().horizontalMetres(5)));
    }

    void splitterState()
    {
        auto cs = makeSection();
        cs->resize(800, 600);
        cs->show();
        // The splitter shares out its height once the window has been laid out; before that the
        // sizes would not be the ones on screen.
        QVERIFY(QTest::qWaitForWindowExposed(cs.get()));
        sectionparts::splitter(cs)->setSizes({ 150, 300 });
        QByteArray state = cs->saveSplitter();
        QVERIFY(!state.isEmpty());
        // Read back rather than taken from the request, because the splitter adapts 150 and 300 to
        // the height it really has.
        QList<int> sizes = sectionparts::splitter(cs)->sizes();
        // Swapped, so that restoring has something to undo.
        sectionparts::splitter(cs)->setSizes({ 300, 150 });
        cs->restoreSplitter(state);
        QCOMPARE(sectionparts::splitter(cs)->sizes(), sizes);
    }

    // The user closes the window: its section leaves the project as a step, a change to save.
    void closingRemovesSection()
    {
        auto cs = addSection();
        cs->show();
        QVERIFY(QTest::qWaitForWindowExposed(cs.get()));
        QCOMPARE(int(project->sections().size()), 1);
        project->setSaved(true);
        const int steps = project->undoStack()->count();
        QVERIFY(cs->close());
        QCOMPARE(int(project->sections().size()), 0);
        QVERIFY(!project->isSaved());
        QCOMPARE(project->undoStack()->count(), steps + 1);
        QCOMPARE(project->undoStack()->text(steps), QStringLiteral("Close Section (no set)"));
    }

    void saveImages_data()
    {
        // canvas picks the pane, name is what is typed into the dialog, and file is the one that
        // must exist afterwards.
        QTest::addColumn<bool>("canvas");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        // A name without suffix gets that of the chosen filter, while the profile.tif below
        // already ends in it and stays as it is.
        QTest::newRow("canvas png") << true << "*.png"
                                    << "section"
                                    << "section.png" << QByteArray("png");
        QTest::newRow("canvas jpg") << true << "*.jpg"
                                    << "section"
                                    << "section.jpg" << QByteArray("jpeg");
        QTest::newRow("profile tif") << false << "*.tif"
                                     << "profile.tif"
                                     << "profile.tif" << QByteArray("tiff");
        // The suffix is compared with its case, so "map.PNG" does not count as ending in ".png"
        // and gets it appended.
        QTest::newRow("upper-case suffix") << false << "*.png"
                                           << "map.PNG"
                                           << "map.PNG.png" << QByteArray("png");
        // The filter decides on the format, not the typed suffix: the file is a JPEG and its name
        // gains ".jpg".
        QTest::newRow("other suffix") << false << "*.jpg"
                                      << "map.png"
                                      << "map.png.jpg" << QByteArray("jpeg");
    }

    void saveImages()
    {
        QFETCH(bool, canvas);
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QTemporaryDir out;
        auto cs = makeSection();
        cs->resize(700, 500);
        cs->show();
        QVERIFY(QTest::qWaitForWindowExposed(cs.get()));
        // A named body, so that the canvas's editing aids show in its picture.
        auto* sphere = new SphereItem(project.get());
        sphere->setName(QStringLiteral("Named"));
        sphere->setCenter(Point(0.5, 0, 7.9));
        sphere->setRadius(0.05);
        project->addMassItem(sphere);
        QString caption;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            if (!fd)
                return;
            caption = fd->windowTitle();
            fd->selectNameFilter(filter);
            fd->selectFile(out.filePath(name));
            static_cast<QDialog*>(fd)->accept();
        });
        if (canvas)
            cs->saveCrossSectionImage();
        else
            cs->saveProfileImage();
        QCOMPARE(caption,
            canvas ? QStringLiteral("Save Cross Section") : QStringLiteral("Save Profile"));
        QImageReader reader(out.filePath(file));
        QCOMPARE(reader.format(), format);
        QWidget* pane
            = canvas ? static_cast<QWidget*>(sectionparts::canvas(cs)) : sectionparts::graph(cs);
        QCOMPARE(reader.size(), pane->size());
        // The canvas's aids are off after its picture was taken, and only then: it looks as it
        // does with them turned off, not as with them on.
        CrossSectionScene* scene = sectionparts::canvas(cs);
        const QImage after = scene->grab().toImage();
        scene->setUiFlag(false);
        const QImage off = scene->grab().toImage();
        scene->setUiFlag(true);
        const QImage on = scene->grab().toImage();
        QVERIFY(on != off);
        QCOMPARE(after == off, canvas);
        QCOMPARE(after == on, !canvas);
    }

    // The controls above the panes keep every text whole: side by side in a wide window, the end
    // points under the chooser in a narrower one, the check box under the button in a narrow one.
    void controlsFitTheWidth_data()
    {
        // pointsbeside says whether the end points share a row with the chooser, boxbeside whether
        // the check box shares one with the button.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pointsbeside");
        QTest::addColumn<bool>("boxbeside");
        QTest::newRow("wide") << 1000 << true << true;
        QTest::newRow("narrower") << 600 << false << true;
        QTest::newRow("narrow") << 400 << false << false;
    }

    void controlsFitTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, pointsbeside);
        QFETCH(bool, boxbeside);
        auto cs = makeSection();
        cs->resize(width, 600);
        cs->show();
        QVERIFY(QTest::qWaitForWindowExposed(cs.get()));
        // Lets the rearranged layout take effect before positions are measured.
        QApplication::processEvents();
        auto* button = cs->findChild<QPushButton*>(QStringLiteral("yaxisoptions"));
        QCheckBox* box = sectionparts::boundsBox(cs);
        QDoubleSpinBox* x2 = sectionparts::endPoint(cs, "x2");
        QComboBox* combo = sectionparts::chooser(cs);
        QVERIFY(button);
        // The controls may have different parents, so their rectangles are brought into the
        // window's coordinates before they are compared.
        auto in = [&cs](QWidget* w) { return QRect(w->mapTo(cs.get(), QPoint()), w->size()); };
        // Side by side means that the two overlap in height: the top of one lies above the bottom
        // of the other. When wrapped it starts below.
        QCOMPARE(in(x2).top() < in(combo).bottom(), pointsbeside);
        QCOMPARE(in(box).top() < in(button).bottom(), boxbeside);
        // A width of at least the size hint leaves the text uncut.
        QVERIFY(box->width() >= box->sizeHint().width());
        QVERIFY(button->width() >= button->minimumSizeHint().width());
        for (QWidget* w : { static_cast<QWidget*>(button), static_cast<QWidget*>(box),
                 static_cast<QWidget*>(x2), static_cast<QWidget*>(combo) })
            QVERIFY2(cs->rect().contains(in(w)), qPrintable(w->objectName()));
    }

    void savePicture_data()
    {
        QTest::addColumn<bool>("both");
        QTest::addColumn<QSize>("size"); // empty: as the window shows it
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("both panes, window size, png")
            << true << QSize() << "window.png" << QByteArray("png");
        QTest::newRow("section only, 900 x 500, jpg")
            << false << QSize(900, 500) << "section.jpg" << QByteArray("jpeg");
        QTest::newRow("both panes, 1200 x 900, tif")
            << true << QSize(1200, 900) << "large.tif" << QByteArray("tiff");
        // The empty format marks the SVG row, which is checked as text instead of being read as an
        // image.
        QTest::newRow("both panes, svg") << true << QSize() << "figure.svg" << QByteArray();
    }

    // "Save Picture..." writes what the window shows: the set's name, the profile with its
    // legend, the canvas with the bodies' names and no editing aids.
    void savePicture()
    {
        QFETCH(bool, both);
        QFETCH(QSize, size);
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir out;
        addSet(QStringLiteral("Line P"), { { 0, 0, 0, 1e-5 }, { 500, 0, 0, 3e-5 } });
        auto cs = makeSection();
        cs->resize(800, 700);
        cs->show();
        QVERIFY(QTest::qWaitForWindowExposed(cs.get()));
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        auto* sphere = new SphereItem(project.get());
        sphere->setName(QStringLiteral("Named body"));
        sphere->setCenter(Point(250, 0, -50));
        sphere->setRadius(20);
        project->addMassItem(sphere);
        const QString file = out.filePath(name);
        testsupport::answerModal([&](QWidget* w) {
            if (!w->findChild<QLineEdit*>(QStringLiteral("file")))
                return;
            w->findChild<QComboBox*>(QStringLiteral("content"))->setCurrentIndex(both ? 0 : 1);
            if (size.isValid()) {
                w->findChild<QRadioButton*>(QStringLiteral("customsize"))->setChecked(true);
                w->findChild<QSpinBox*>(QStringLiteral("width"))->setValue(size.width());
                w->findChild<QSpinBox*>(QStringLiteral("height"))->setValue(size.height());
            }
            w->findChild<QLineEdit*>(QStringLiteral("file"))->setText(file);
            testsupport::clickButton(w, "savebutton");
        });
        ProfileGraph* graph = sectionparts::graph(cs);
        CrossSectionScene* scene = sectionparts::canvas(cs);
        cs->savePictureSlot();
        const QImage graphshown = sectionparts::picture(graph);
        const QSize expected = size.isValid() ? size : cs->shownPictureSize(both);
        const int title = CrossSection::picturetitle;
        if (format.isEmpty()) {
            QFile svg(file);
            QVERIFY(svg.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(svg.readAll());
            QVERIFY(text.contains(QStringLiteral("<svg")));
            QVERIFY(text.contains(QStringLiteral("width=\"%1").arg(expected.width())));
            for (const char* word : { "Line P", "Named body", "Measured", "Elevation (m)" })
                QVERIFY2(text.contains(QLatin1String(word)), word);
            return;
        }
        QImageReader reader(file);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), expected);
        const QImage picture = reader.read();
        // The set's name stands in the strip above the panes.
        int ink = 0;
        for (int y = 0; y < title; ++y)
            for (int x = 100; x < 200; ++x)
                ink += qGray(picture.pixel(x, y)) < 128;
        QVERIFY(ink > 20);
        // A PNG is compressed: uncompressed it takes three bytes a pixel, a picture of mostly
        // white panes far less than one.
        if (format == "png")
            QVERIFY2(QFileInfo(file).size() < qint64(expected.width()) * expected.height() / 4,
                qPrintable(QString::number(QFileInfo(file).size())));
        // The distance title under the canvas is whole: the parentheses of "Distance (m)" reach
        // below its baseline, into the last rows of the picture.
        if (format != "svg") {
            int descent = 0;
            for (int y = picture.height() - 5; y < picture.height(); ++y)
                for (int x = 0; x < panemargins::left - 8; ++x)
                    descent += qGray(picture.pixel(x, y)) < 160;
            QVERIFY(descent > 0);
        }
        if (size.isValid() || format != "png")
            return;
        // At the window's size the panes are what the window shows, the canvas with names but
        // without handles: the profile as on screen, the canvas as in picture mode.
        QCOMPARE(picture.copy(0, title, graph->width(), graph->height())
                     .convertToFormat(QImage::Format_RGB32),
            graphshown);
        scene->setPictureMode(true);
        const QImage canvas = sectionparts::picture(scene);
        scene->setPictureMode(false);
        QCOMPARE(picture.copy(0, title + graph->height(), scene->width(), scene->height())
                     .convertToFormat(QImage::Format_RGB32),
            canvas);
        // On paper the canvas's scroll strips are white, not tinted as on screen.
        QCOMPARE(
            picture.pixelColor(scene->width() - 3, title + graph->height() + scene->height() / 2),
            QColor(Qt::white));
        // The window is as it was.
        QCOMPARE(graph->size(), QSize(picture.width(), graph->height()));
        QVERIFY(scene->getUiFlag());
    }

    void saveImageCancelledOrFailing()
    {
        QTemporaryDir out;
        auto cs = makeSection();
        testsupport::answerModal([](QWidget* w) { w->close(); });
        cs->saveProfileImage();
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());

        // A name that is taken by a folder cannot be written: one log line.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("taken.png")));
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            if (!fd)
                return;
            fd->selectNameFilter(QStringLiteral("*.png"));
            fd->selectFile(out.filePath(QStringLiteral("taken")));
            static_cast<QDialog*>(fd)->accept();
        });
        testsupport::TextLog log;
        cs->saveProfileImage();
        QVERIFY(log.text().contains(QStringLiteral("Unable to save Profile to ")
            + out.filePath(QStringLiteral("taken.png"))));
    }

    void profileMenu()
    {
        ObservationSet* set = addSet(QStringLiteral("menu"),
            { { 0, 0, 0, 1e-5 }, { 250, 0, 0, nodata }, { 500, 0, 0, 3e-5 },
                { 1000, 0, 0, 2e-5 } });
        auto cs = makeSection();
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        ProfileGraph* g = sectionparts::graph(cs);
        g->resize(620, 255);
        const QPointF third = g->getGraphPoint(500, 3e-5);

        QStringList texts;
        answerPopup([&texts](QMenu* menu) {
            texts = menuTexts(menu);
            menu->close();
        });
        cs->customProfileMenuSlot(QPoint(int(third.x()) + 3, int(third.y())));
        QCOMPARE(texts, (QStringList { "Anchor profile here", "---", "Save..." }));
        // The menu remembered that point for its anchor action.
        cs->anchorProfileHere();
        QCOMPARE(project->getOffsetType(), Project::ANCHOR);
        QCOMPARE(project->getOffsetAnchorSet(), set);
        QCOMPARE(project->getOffsetAnchorIndex(), 2);
        project->setOffsetAnchor(set, 0);
        project->setOffsetType(Project::MANUAL);

        // Choosing the entry anchors the offset to that point.
        answerPopup([](QMenu* menu) {
            QAction* anchor = menu->actions().value(0);
            QTest::mouseClick(
                menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(anchor).center());
        });
        cs->customProfileMenuSlot(QPoint(int(third.x()) + 3, int(third.y())));
        QCOMPARE(project->getOffsetType(), Project::ANCHOR);
        QCOMPARE(project->getOffsetAnchorSet(), set);
        QCOMPARE(project->getOffsetAnchorIndex(), 2);

        // 6 px and more from every measured point: no anchor entry. The point without data
        // (250 m) is not offered either.
        const QPointF second = g->getGraphPoint(250, set->getOffsetGravityEffect(1));
        for (QPoint p : { QPoint(int(third.x()) + 6, int(third.y())),
                 QPoint(int(second.x()), int(second.y())) }) {
            texts.clear();
            answerPopup([&texts](QMenu* menu) {
                texts = menuTexts(menu);
                menu->close();
            });
            cs->customProfileMenuSlot(p);
            QCOMPARE(texts, (QStringList { "---", "Save..." }));
        }
    }
};

// Creates a full QApplication, which the widgets, menus and dialogs need, unlike a test of plain
// calculations.
QTEST_MAIN(TestCrossSection)
#include "tst_crosssection.moc"
