#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/surveybodies.h"
#include "tests/support/testsupport.h"
#include <QFile>
#include <QPointF>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

constexpr int stations = 3000;

// How far the preview may be from the exact modelled values: 1e-8 m/s^2 (0.001 mGal), a
// thousandth of a 1 mGal profile axis, less than a pixel on any profile. Only the best-fit
// offset, estimated from a sample of the measured points, needs it; the sums of the bodies at a
// point are computed as exactly as the stored columns.
constexpr double previewtolerance = 1e-8;
constexpr double rounding = 1e-18;

// One project under the survey, with four bodies apart from each other along the line.
struct Model : testsupport::BodyOfEachKind
{
    Project project;
    ObservationSet* set = nullptr;

    Model(const QString& file, Project::Offsettype offset)
    {
        testsupport::addSurveyBodies(project, this);
        set = new ObservationSet(file, Units::MGAL, Units::METRE, &project);
        project.addObservationSet(set);
        if (offset == Project::ANCHOR)
            project.setOffsetAnchor(set, 2998);
        project.setManualOffset(0.1e-5);
        project.setOffsetType(offset);
        // The drags under test are the only steps.
        project.undoStack()->clear();
        project.setSaved(true);
    }

    std::vector<double> offsetSums() const { return testsupport::offsetSums(*set); }
    std::vector<double> sums() const
    {
        std::vector<double> values;
        for (int r = 0; r < set->getSize(); ++r)
            values.push_back(set->getSumGravityEffect(r));
        return values;
    }
};

using Edit = testsupport::DragEdit;
using testsupport::CloudMove;
using testsupport::copyEdit;
using testsupport::CylinderMove;
using testsupport::sameMisfit;
using testsupport::SphereMove;
using testsupport::SphereResize;
using testsupport::VertexDrag;

MassItem* editedBody(Model& m, Edit edit)
{
    switch (edit) {
    case VertexDrag:
        return m.prism;
    case SphereMove:
    case SphereResize:
        return m.sphere;
    case CylinderMove:
        return m.cylinder;
    case CloudMove:
        return m.cloud;
    }
    return nullptr;
}

// One move of a drag as the canvas makes it: a body edit named as the canvas names it, giving
// the body its state at this fraction of the shift (metres along the section and up).
void move(Model& m, Edit edit, QPointF shift, double fraction)
{
    const double du = shift.x() * fraction;
    const double dz = shift.y() * fraction;
    switch (edit) {
    case VertexDrag: {
        Project::BodyEdit step(&m.project, m.prism, QStringLiteral("Move Vertex of %1"));
        m.prism->setVertex(2, 100 + du, -100 + dz);
        break;
    }
    case SphereMove: {
        Project::BodyEdit step(&m.project, m.sphere, QStringLiteral("Move %1"));
        m.sphere->setCenter(Point(250 + du, 0, -300 + dz));
        break;
    }
    case SphereResize: {
        Project::BodyEdit step(&m.project, m.sphere, QStringLiteral("Resize %1"));
        m.sphere->setRadius(60 + du);
        break;
    }
    case CylinderMove: {
        Project::BodyEdit step(&m.project, m.cylinder, QStringLiteral("Move %1"));
        m.cylinder->setCenter(Point(750 + du, 0, -300 + dz));
        break;
    }
    case CloudMove: {
        Project::BodyEdit step(&m.project, m.cloud, QStringLiteral("Move %1"));
        m.cloud->setCenter(Point(880 + du, 0, -200 + dz));
        break;
    }
    }
}

// Everything that counts as a result: the columns, the offset, the sums every export and table
// reads, and the misfit.
void compareResults(const Model& a, const Model& b)
{
    testsupport::compareResults(a.project, *a.set, b.project, *b.set);
}

std::vector<int> allRows()
{
    std::vector<int> rows(stations);
    for (int r = 0; r < stations; ++r)
        rows[size_t(r)] = r;
    return rows;
}

}

// The drag bracket of the project: between its begin and end a body change is only previewed,
// and the end gives the numbers the same change made at once gives, to the bit.
class TestInteractiveEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dragSettlesToTheSameNumbers_data();
    void dragSettlesToTheSameNumbers();
    void nestedEditsSettleAtTheLastEnd();
    void editWithoutChangeKeepsTheNumbers();

private:
    QTemporaryDir dir;
    QString file;
};

void TestInteractiveEdit::initTestCase()
{
    file = dir.filePath(QStringLiteral("survey.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(testsupport::surveyLines(stations));
}

void TestInteractiveEdit::dragSettlesToTheSameNumbers_data()
{
    // The shift in metres along the section and up.
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QString>("text");
    QTest::newRow("vertex, best fit") << int(VertexDrag) << int(Project::BESTFIT)
                                      << QPointF(80, -60) << "Move Vertex of Polygon Prism";
    QTest::newRow("vertex, anchor") << int(VertexDrag) << int(Project::ANCHOR) << QPointF(-120, -80)
                                    << "Move Vertex of Polygon Prism";
    QTest::newRow("sphere move, best fit")
        << int(SphereMove) << int(Project::BESTFIT) << QPointF(40, 120) << "Move Sphere";
    QTest::newRow("sphere resize, manual")
        << int(SphereResize) << int(Project::MANUAL) << QPointF(30, 0) << "Resize Sphere";
    QTest::newRow("cylinder move, anchor")
        << int(CylinderMove) << int(Project::ANCHOR) << QPointF(-80, -20) << "Move Cylinder";
    QTest::newRow("cloud move, best fit")
        << int(CloudMove) << int(Project::BESTFIT) << QPointF(-120, -80) << "Move Point Cloud";
}

void TestInteractiveEdit::dragSettlesToTheSameNumbers()
{
    QFETCH(int, edit);
    QFETCH(int, offset);
    QFETCH(QPointF, shift);
    QFETCH(QString, text);
    Model dragged(file, Project::Offsettype(offset));
    Model direct(file, Project::Offsettype(offset));
    Project& p = dragged.project;
    MassItem* body = editedBody(dragged, Edit(edit));
    const auto columns = dragged.set->gravityEffects();
    const double offsetbefore = p.gravityOffset();
    const std::vector<double> sumsbefore = dragged.offsetSums();
    const Misfit misfitbefore = computeMisfit(*dragged.set);
    QVERIFY(p.previewedBodies().empty());

    QSignalSpy preview(&p, &Project::previewChanged);
    QSignalSpy effects(&p, &Project::effectsChanged);
    QSignalSpy offsets(&p, &Project::offsetChanged);
    QSignalSpy changed(&p, &Project::bodyChanged);
    p.beginInteractiveEdit();
    QVERIFY(p.isInteractiveEdit());
    for (int k = 1; k <= 4; ++k)
        move(dragged, Edit(edit), shift, k / 4.0);

    // Mid-drag: every move is previewed, and the body's row shows it...
    QCOMPARE(preview.count(), 4);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toInt(), p.indexOfBody(body));
    QCOMPARE(p.previewedBodies(), std::vector<MassItem*> { body });
    // ...while the columns, the offset, the sums every export reads and the misfit keep the
    // exact numbers of the drag's start.
    QCOMPARE(effects.count(), 0);
    QCOMPARE(offsets.count(), 0);
    QVERIFY(dragged.set->gravityEffects() == columns);
    QVERIFY(p.gravityOffset() == offsetbefore);
    QVERIFY(dragged.offsetSums() == sumsbefore);
    QVERIFY(sameMisfit(computeMisfit(*dragged.set), misfitbefore));
    QCOMPARE(p.undoStack()->count(), 0);

    // The preview agrees with the exact values of the same body state made at once.
    copyEdit(dragged, direct, Edit(edit));
    const std::vector<double> previewsums
        = dragged.set->previewSums(allRows(), p.previewedBodies());
    const std::vector<double> exactsums = direct.sums();
    for (int r = 0; r < stations; ++r)
        TOLVANE_COMPARE_ABS(previewsums[size_t(r)], exactsums[size_t(r)], rounding);
    const double exactoffset = direct.project.gravityOffset();
    if (offset == Project::BESTFIT)
        TOLVANE_COMPARE_ABS(p.getPreviewOffset(), exactoffset, previewtolerance);
    else
        TOLVANE_COMPARE_ABS(p.getPreviewOffset(), exactoffset, rounding);
    // The drag moved the modelled values by much more than that tolerance somewhere.
    double moved = 0;
    for (int r = 0; r < stations; ++r)
        moved = std::max(
            moved, std::abs(previewsums[size_t(r)] + p.getPreviewOffset() - sumsbefore[size_t(r)]));
    QVERIFY2(moved > 10 * previewtolerance, qPrintable(QString::number(moved)));

    p.endInteractiveEdit();
    QVERIFY(!p.isInteractiveEdit());
    QVERIFY(p.previewedBodies().empty());
    QCOMPARE(preview.count(), 4);
    QCOMPARE(effects.count(), 1);
    QCOMPARE(offsets.count(), 1);
    QVERIFY(offsets.last().at(0).toDouble() == exactoffset);
    // The same change made at once gives the same numbers, to the bit.
    compareResults(dragged, direct);
    // The whole drag is one step, and undoing it gives the start back exactly.
    QCOMPARE(p.undoStack()->count(), 1);
    QCOMPARE(p.undoStack()->undoText(), text);
    QVERIFY(!p.isSaved());
    p.undoStack()->undo();
    QVERIFY(dragged.set->gravityEffects() == columns);
    QVERIFY(p.gravityOffset() == offsetbefore);
    QVERIFY(dragged.offsetSums() == sumsbefore);
    QVERIFY(p.isSaved());
}

void TestInteractiveEdit::nestedEditsSettleAtTheLastEnd()
{
    Model nested(file, Project::BESTFIT);
    Model direct(file, Project::BESTFIT);
    Project& p = nested.project;
    const auto columns = nested.set->gravityEffects();
    QSignalSpy effects(&p, &Project::effectsChanged);
    p.beginInteractiveEdit();
    p.beginInteractiveEdit();
    nested.sphere->setCenter(Point(300, 0, -250));
    p.endInteractiveEdit();
    nested.cloud->setCenter(Point(800, 0, -150));
    // One edit is still open: only a preview so far, of both bodies.
    QVERIFY(p.isInteractiveEdit());
    QCOMPARE(p.previewedBodies(), (std::vector<MassItem*> { nested.sphere, nested.cloud }));
    QVERIFY(nested.set->gravityEffects() == columns);
    QCOMPARE(effects.count(), 0);
    p.endInteractiveEdit();
    QVERIFY(!p.isInteractiveEdit());
    QVERIFY(p.previewedBodies().empty());
    QCOMPARE(effects.count(), 1);
    // An end without a begin is ignored rather than counted below zero.
    p.endInteractiveEdit();
    p.beginInteractiveEdit();
    QVERIFY(p.isInteractiveEdit());
    p.endInteractiveEdit();
    QVERIFY(!p.isInteractiveEdit());

    direct.sphere->setCenter(Point(300, 0, -250));
    direct.cloud->setCenter(Point(800, 0, -150));
    compareResults(nested, direct);
}

// A press and release without a move, and one whose move gives a body the state it had, leave
// every number as it was and are no step.
void TestInteractiveEdit::editWithoutChangeKeepsTheNumbers()
{
    Model m(file, Project::BESTFIT);
    Model untouched(file, Project::BESTFIT);
    Project& p = m.project;
    QSignalSpy preview(&p, &Project::previewChanged);
    QSignalSpy effects(&p, &Project::effectsChanged);
    p.beginInteractiveEdit();
    p.endInteractiveEdit();
    QCOMPARE(preview.count(), 0);
    QCOMPARE(effects.count(), 0);
    compareResults(m, untouched);

    p.beginInteractiveEdit();
    {
        Project::BodyEdit step(&p, m.sphere, QStringLiteral("Move %1"));
        m.sphere->setCenter(m.sphere->getCenter());
    }
    p.endInteractiveEdit();
    QVERIFY(p.previewedBodies().empty());
    compareResults(m, untouched);
    QCOMPARE(p.undoStack()->count(), 0);
    QVERIFY(p.isSaved());
}

QTEST_GUILESS_MAIN(TestInteractiveEdit)
#include "tst_interactiveedit.moc"
