#include "model/point.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "project/sectiongeometry.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/testsupport.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

Q_DECLARE_METATYPE(SectionDefinition*)
Q_DECLARE_METATYPE(std::vector<double>)

// A section is a document object: its arithmetic as numbers, each change a step of the
// document's history, and the values that follow the data kept by the document alone.
class TestSectionDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<SectionDefinition*>(); }

    // The map point at a distance along the line projects back to that distance (the
    // projection itself is checked with the window's, in its own test).
    void mapPointAt_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("3-4-5") << QPointF(0, 0) << QPointF(300, 400) << 100.0 << QPointF(60, 80);
        QTest::newRow("behind the start")
            << QPointF(0, 0) << QPointF(1000, 0) << -40.0 << QPointF(-40, 0);
        QTest::newRow("zero length: the start")
            << QPointF(5, 5) << QPointF(5, 5) << 100.0 << QPointF(5, 5);
        // UTM: 3 km east and 4 km north of the start, half way along.
        QTest::newRow("UTM") << QPointF(500000, 7000000) << QPointF(503000, 7004000) << 2500.0
                             << QPointF(501500, 7002000);
    }

    void mapPointAt()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(double, distance);
        QFETCH(QPointF, point);
        SectionDefinition s;
        s.x1 = start.x();
        s.y1 = start.y();
        s.x2 = end.x();
        s.y2 = end.y();
        const QPointF at = sectiongeometry::mapPointAt(s, distance);
        TOLVANE_COMPARE_ABS(at.x(), point.x(), 1e-6);
        TOLVANE_COMPARE_ABS(at.y(), point.y(), 1e-6);
        if (start != end)
            TOLVANE_COMPARE_ABS(sectiongeometry::distanceAlong(s, at.x(), at.y()), distance, 1e-3);
    }

    void distanceRange_data()
    {
        QTest::addColumn<bool>("data");
        QTest::addColumn<std::vector<double>>("distances");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("xmax");
        QTest::newRow("automatic: the farthest station")
            << true << std::vector<double> { 0, 1500, 1000 } << true << 1000.0 << 1500.0;
        QTest::newRow("by hand: the line")
            << true << std::vector<double> { 0, 1500 } << false << 800.0 << 800.0;
        QTest::newRow("automatic without data")
            << false << std::vector<double>() << true << 800.0 << 1.0;
        QTest::newRow("by hand without data")
            << false << std::vector<double>() << false << 800.0 << 800.0;
        QTest::newRow("every station at the start")
            << true << std::vector<double> { 0, 0 } << true << 0.0 << 1.0;
        QTest::newRow("no stations") << true << std::vector<double>() << true << 10.0 << 1.0;
        QTest::newRow("a line without length")
            << false << std::vector<double>() << false << 0.0 << 1.0;
    }

    void distanceRange()
    {
        QFETCH(bool, data);
        QFETCH(std::vector<double>, distances);
        QFETCH(bool, automatic);
        QFETCH(double, length);
        QFETCH(double, xmax);
        const auto r
            = sectiongeometry::distanceRange(data ? &distances : nullptr, automatic, length);
        QCOMPARE(r.first, 0.0);
        QCOMPARE(r.second, xmax);
    }

    // One station per pixel column, the one nearest the column's middle, and both ends; every
    // row ordered by distance; the rows near a distance in that order.
    void previewRows()
    {
        // Stations every 10 m from 0 to 990, shuffled by reversing: 100 rows over 10 columns
        // of 100 m; the middles lie at 50, 150, ..., and the row of distance 50 is 94.
        std::vector<double> d;
        for (int k = 99; k >= 0; --k)
            d.push_back(10.0 * k);
        const auto chosen = sectiongeometry::previewRows(d, 10, 0, 1000);
        std::vector<int> expected { 0, 99 };
        for (int c = 0; c < 10; ++c)
            expected.push_back(99 - (10 * c + 5));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(chosen.rows, expected);
        QCOMPARE(int(chosen.byposition.size()), 100);
        for (size_t k = 1; k < chosen.byposition.size(); ++k)
            QVERIFY(d[size_t(chosen.byposition[k - 1])] <= d[size_t(chosen.byposition[k])]);
        std::vector<int> near;
        sectiongeometry::appendRowsNear(d, chosen.byposition, 500, 2, near);
        // 480 and 490 before 500, then 500 and 510: rows 51, 50, 49, 48.
        QCOMPARE(near, (std::vector<int> { 51, 50, 49, 48 }));
        // An empty set previews nothing, and a column count below one counts as one.
        QVERIFY(sectiongeometry::previewRows({}, 0, 0, 1).rows.empty());
    }

    // The document keeps what follows the data: automatic bounds put the line on the first and
    // last stations, the range runs to the farthest one and the automatic axis spans the
    // measured and modelled values; bounds by hand keep the line typed.
    void valuesFollowTheData()
    {
        QTemporaryDir dir;
        Project project;
        ObservationSet* set = testsupport::loadSet(&project,
            testsupport::writeObservationFile(dir.path(), QStringLiteral("utm.txt"),
                QStringLiteral("L10"),
                { "500000\t7000000\t310\t1", "501500\t7002000\t305\t3", "500900\t7001200\t300\t2",
                    "500600\t7000800\t298\t-1" }));
        project.addObservationSet(set);
        SectionDefinition* s = project.addSection();
        project.setSectionObservationSet(s, set);
        QCOMPARE(s->x1, 500000.0);
        QCOMPARE(s->y1, 7000000.0);
        QCOMPARE(s->x2, 500600.0);
        QCOMPARE(s->y2, 7000800.0);
        // The second station lies 2500 m along the line, beyond its end at 1000 m.
        TOLVANE_COMPARE_ABS(s->xmax, 2500.0, 1e-3);
        // No body: modelled 0 with the best-fit offset, the mean measured value 1.25 mGal.
        TOLVANE_COMPARE_ABS(s->ylow, -1e-5, 1e-12);
        TOLVANE_COMPARE_ABS(s->yhigh, 3e-5, 1e-12);

        project.setSectionRange(s, false);
        project.setSectionLine(s, 500000, 7000000, 500000, 7003000);
        QCOMPARE(s->x2, 500000.0);
        TOLVANE_COMPARE_ABS(s->xmax, 3000.0, 1e-3);
        // A body changes the modelled values, and the automatic axis with them.
        auto* sphere = new SphereItem(&project);
        sphere->setCenter(Point(501500, 7002000, 0));
        sphere->setRadius(100);
        sphere->setDensity(1e6);
        project.addMassItem(sphere);
        QVERIFY(s->yhigh > 3e-5);
    }

    // Each change is one step announced by sectionChanged; its undo and redo give every
    // setting back; a typed number and turns of the wheel join into one step, an unchanged
    // value is none, and a drag is one step of its own.
    void changesAreSteps()
    {
        Project project;
        SectionDefinition* s = project.addSection();
        QUndoStack* stack = project.undoStack();
        QSignalSpy changed(&project, &Project::sectionChanged);
        project.setSectionRange(s, false);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).value<SectionDefinition*>(), s);
        QVERIFY(!project.isSaved());
        // Digit by digit: 5, 50, 500.
        for (double x : { 5.0, 50.0, 500.0 })
            project.setSectionLine(s, 0, 0, x, 0);
        QCOMPARE(stack->count(), 2);
        QCOMPARE(stack->text(1), QStringLiteral("Move Section (no set)"));
        QCOMPARE(s->xmax, 500.0);
        project.setSectionLine(s, 0, 0, 500, 0);
        QCOMPARE(stack->count(), 2);
        SectionView view = s->view();
        view.zoomed = true;
        view.from = 100;
        view.to = 200;
        project.setSectionView(s, view);
        view.to = 150;
        project.setSectionView(s, view);
        QCOMPARE(stack->count(), 3);
        ProfileYAxis axis { false, -1e-5, 2e-5, 0, 1e-5 };
        project.setSectionYAxis(s, axis);
        QCOMPARE(stack->count(), 4);
        QVERIFY(Project::isSetUpByHand(*s));

        // A drag: however many moves, one step that joins no other.
        project.beginInteractiveEdit();
        for (double x : { 600.0, 700.0, 800.0 })
            project.setSectionLine(s, 0, 0, x, 0);
        QCOMPARE(stack->count(), 4);
        project.endInteractiveEdit();
        QCOMPARE(stack->count(), 5);
        project.beginInteractiveEdit();
        project.setSectionLine(s, 0, 0, 900, 0);
        project.endInteractiveEdit();
        QCOMPARE(stack->count(), 6);
        // A drag that ends where it began is no step.
        project.beginInteractiveEdit();
        project.setSectionLine(s, 0, 0, 950, 0);
        project.setSectionLine(s, 0, 0, 900, 0);
        project.endInteractiveEdit();
        QCOMPARE(stack->count(), 6);

        stack->setIndex(1);
        QCOMPARE(s->x2, 1.0);
        QVERIFY(!s->automaticcrossbounds);
        QVERIFY(!s->viewset);
        QVERIFY(s->yaxisautomatic);
        stack->setIndex(6);
        QCOMPARE(s->x2, 900.0);
        QCOMPARE(s->viewmax, 150.0);
        QCOMPARE(s->yhigh, 2e-5);
        stack->setIndex(0);
        QVERIFY(s->automaticcrossbounds);
        QVERIFY(project.isSaved());
    }

    // A section of a window's own is kept up to date but is no part of the history or the
    // saved state.
    void detachedSection()
    {
        QTemporaryDir dir;
        Project project;
        ObservationSet* set = testsupport::loadSet(&project, testsupport::twoStationFile(dir));
        project.addObservationSet(set);
        project.setSaved(true);
        const std::shared_ptr<const SectionDefinition> own = project.detachedSection();
        project.setSectionObservationSet(own.get(), set);
        QCOMPARE(own->x2, 10.0);
        QCOMPARE(own->xmax, 10.0);
        QCOMPARE(project.undoStack()->count(), 0);
        QVERIFY(project.isSaved());
        QVERIFY(project.sections().empty());
        // The set leaves the model and, with the history emptied, is deleted: the section lets
        // go of it first (the sanitizer run sees any later read of it).
        project.removeObservationSet(set);
        QCOMPARE(own->observationset, nullptr);
        // Automatic bounds without data: a metre.
        QCOMPARE(own->xmax, 1.0);
        project.undoStack()->clear();
        project.refreshViews();
        QCOMPARE(own->observationset, nullptr);
    }
};

QTEST_GUILESS_MAIN(TestSectionDocument)
#include "tst_sectiondocument.moc"
