#include "app/mainwindow.h"
#include "app/observationsettable.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/misfit.h"
#include "observation/observationset.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/surveybodies.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr int stations = 3000;

// One model in its own window: a section due east from (0, 0) to (1000, 0) on a canvas 620
// pixels wide (0.5 pixel per metre, column 100 at distance 0, row 25 at elevation 8) showing the
// survey, a fixed profile axis, the set's table open, and four bodies apart from each other.
struct Model : testsupport::BodyOfEachKind
{
    MainWindow mw;
    ObservationSet* set = nullptr;
    CrossSection* cs = nullptr;
    CrossSectionScene* scene = nullptr;
    ProfileGraph* graph = nullptr;
    ObservationSetTable* table = nullptr;

    Model(const QString& file, MainWindow::Offsettype offset)
    {
        mw.resize(1400, 1000);
        mw.show();
        // Sphere: centre pixel (225, 179), scale handle 30 pixels right of it. Cylinder: centre
        // pixel (475, 179). Prism: a square with corners at columns 300 and 400, rows 179 and
        // 229. Cloud: centre pixel (540, 129).
        testsupport::addSurveyBodies(*mw.project(), this);

        set = new ObservationSet(file, Units::MGAL, Units::METRE, mw.project());
        mw.project()->addObservationSet(set);
        if (offset == MainWindow::ANCHOR)
            mw.project()->setOffsetAnchor(set, 2998);
        mw.project()->setOffsetType(offset);

        cs = testsupport::openEastSection(mw);
        scene = sectionparts::canvas(cs);
        graph = sectionparts::graph(cs);
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        cs->setYAxisAutomatic(false);
        cs->setYLow(-0.5e-5);
        cs->setYHigh(0.5e-5);
        cs->setYTickInterval(0.1e-5);

        table = new ObservationSetTable(mw.project(), set);
        QApplication::processEvents();
        scene->repaint();
    }
    ~Model() { delete table; }

    void press(QPoint p) { QTest::mousePress(scene, Qt::LeftButton, Qt::NoModifier, p); }
    void move(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, scene->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(scene, &e);
    }
    void release(QPoint p) { QTest::mouseRelease(scene, Qt::LeftButton, Qt::NoModifier, p); }

    QStringList modelledColumn() const
    {
        QStringList cells;
        for (int r = 0; r < table->tableWidget()->rowCount(); ++r)
            cells << table->tableWidget()->item(r, 2)->data(Qt::DisplayRole).toString();
        return cells;
    }
};

using Edit = testsupport::DragEdit;
using testsupport::CloudMove;
using testsupport::copyEdit;
using testsupport::CylinderMove;
using testsupport::SphereMove;
using testsupport::SphereResize;
using testsupport::VertexDrag;

// Where a drag of this kind starts on the canvas.
QPoint grabPoint(Model& m, Edit edit)
{
    switch (edit) {
    case VertexDrag:
        return m.scene->vertexPixel(m.prism, 2, true).toPoint();
    case SphereMove:
        return QPoint(225, 179);
    case SphereResize:
        return QPoint(255, 179);
    case CylinderMove:
        return QPoint(475, 179);
    case CloudMove:
        return QPoint(540, 129);
    }
    return QPoint();
}

// Whether the graph shows any pixel of the colour a preview draws its modelled values in.
bool showsPreviewColour(ProfileGraph* graph)
{
    const QImage image = sectionparts::picture(graph);
    const QRgb preview = QColor(150, 150, 255).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == preview)
                return true;
    return false;
}

// Everything that counts as a result: the columns, the offset, the sums every export reads, the
// misfit and the table.
void compareResults(const Model& a, const Model& b)
{
    testsupport::compareResults(*a.mw.project(), *a.set, *b.mw.project(), *b.set);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(a.modelledColumn(), b.modelledColumn());
    QCOMPARE(a.graph->getModeledGraphPoints(), b.graph->getModeledGraphPoints());
}

}

// Drags on the canvas: the press and the release open and close the project's drag bracket, the
// section previews in between and the table keeps its numbers. The bracket's arithmetic is the
// project's, tested without a window.
class TestInteractiveEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dragSettlesToTheSameNumbers_data();
    void dragSettlesToTheSameNumbers();
    void nestedEditsSettleAtTheLastEnd();
    void rightClickEndsTheEdit();
    void pressWithoutChangeKeepsTheNumbers();
    void previewMisfitStandsForTheWholeLine_data();
    void previewMisfitStandsForTheWholeLine();

private:
    QTemporaryDir dir;
    QString file;
};

void TestInteractiveEdit::initTestCase()
{
    Units::setDistanceDisplayUnit(Units::METRE);
    file = dir.filePath(QStringLiteral("survey.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(testsupport::surveyLines(stations));
}

void TestInteractiveEdit::dragSettlesToTheSameNumbers_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QPoint>("shift");
    QTest::newRow("vertex, best fit")
        << int(VertexDrag) << int(MainWindow::BESTFIT) << QPoint(40, 30);
    QTest::newRow("vertex, anchor")
        << int(VertexDrag) << int(MainWindow::ANCHOR) << QPoint(-60, 40);
    QTest::newRow("sphere move, best fit")
        << int(SphereMove) << int(MainWindow::BESTFIT) << QPoint(20, -60);
    QTest::newRow("sphere resize, manual")
        << int(SphereResize) << int(MainWindow::MANUAL) << QPoint(15, 0);
    QTest::newRow("cylinder move, anchor")
        << int(CylinderMove) << int(MainWindow::ANCHOR) << QPoint(-40, 10);
    QTest::newRow("cloud move, best fit")
        << int(CloudMove) << int(MainWindow::BESTFIT) << QPoint(-60, 40);
}

void TestInteractiveEdit::dragSettlesToTheSameNumbers()
{
    QFETCH(int, edit);
    QFETCH(int, offset);
    QFETCH(QPoint, shift);
    Model dragged(file, MainWindow::Offsettype(offset));
    Model direct(file, MainWindow::Offsettype(offset));
    const QStringList tablebefore = dragged.modelledColumn();
    QVERIFY(!dragged.graph->isPreview());
    QVERIFY(!showsPreviewColour(dragged.graph));
    std::map<double, double> before;
    for (const QPointF& p : dragged.graph->getModeledGraphPoints())
        before[p.x()] = p.y();

    const QPoint start = grabPoint(dragged, Edit(edit));
    dragged.press(start);
    QVERIFY(dragged.mw.project()->isInteractiveEdit());
    for (int k = 1; k <= 4; ++k)
        dragged.move(start + shift * k / 4);

    // Mid-drag: the section previews, drawn lighter, at fewer stations than the set holds,
    // while the table keeps the exact numbers of the drag's start.
    QVERIFY(dragged.graph->isPreview());
    QVERIFY(showsPreviewColour(dragged.graph));
    const QList<QPointF> preview = dragged.graph->getModeledGraphPoints();
    QVERIFY(preview.size() > 300);
    QVERIFY(preview.size() < stations);
    QCOMPARE(dragged.modelledColumn(), tablebefore);

    // The preview agrees with the exact profile of the same body state, drawn at the same
    // distances, to within a pixel (the best fit is estimated from a sample).
    copyEdit(dragged, direct, Edit(edit));
    std::map<double, double> exact;
    for (const QPointF& p : direct.graph->getModeledGraphPoints())
        exact[p.x()] = p.y();
    QVERIFY(exact.size() > 1000);
    for (const QPointF& p : preview) {
        const auto it = exact.find(p.x());
        QVERIFY(it != exact.end());
        QVERIFY2(std::abs(it->second - p.y()) < 1.0,
            qPrintable(QStringLiteral("preview %1, exact %2").arg(p.y()).arg(it->second)));
    }
    // The drag moved the profile by much more than that tolerance somewhere.
    double moved = 0;
    for (const QPointF& p : preview)
        moved = std::max(moved, std::abs(before.at(p.x()) - p.y()));
    QVERIFY2(moved > 5, qPrintable(QString::number(moved)));

    dragged.release(start + shift);
    QVERIFY(!dragged.mw.project()->isInteractiveEdit());
    QVERIFY(!dragged.graph->isPreview());
    QVERIFY(!showsPreviewColour(dragged.graph));
    // The same change made at once gives the same numbers, to the bit.
    copyEdit(dragged, direct, Edit(edit));
    compareResults(dragged, direct);
}

// The section and the table follow the project's bracket, not the canvas: while any edit is open
// the section previews and the table keeps its numbers; at the last end both show the exact ones.
void TestInteractiveEdit::nestedEditsSettleAtTheLastEnd()
{
    Model nested(file, MainWindow::BESTFIT);
    Model direct(file, MainWindow::BESTFIT);
    const QStringList tablebefore = nested.modelledColumn();
    nested.mw.project()->beginInteractiveEdit();
    nested.mw.project()->beginInteractiveEdit();
    nested.sphere->setCenter(Point(300, 0, -250));
    nested.mw.project()->endInteractiveEdit();
    nested.cloud->setCenter(Point(800, 0, -150));
    // One edit is still open: only a preview so far.
    QVERIFY(nested.graph->isPreview());
    QVERIFY(showsPreviewColour(nested.graph));
    QCOMPARE(nested.modelledColumn(), tablebefore);
    nested.mw.project()->endInteractiveEdit();
    QVERIFY(!nested.graph->isPreview());
    QVERIFY(!showsPreviewColour(nested.graph));

    direct.sphere->setCenter(Point(300, 0, -250));
    direct.cloud->setCenter(Point(800, 0, -150));
    compareResults(nested, direct);
}

void TestInteractiveEdit::rightClickEndsTheEdit()
{
    Model m(file, MainWindow::BESTFIT);
    Model direct(file, MainWindow::BESTFIT);
    const QPoint start = grabPoint(m, VertexDrag);
    m.press(start);
    m.move(start + QPoint(10, 10));
    m.move(start + QPoint(20, 20));
    QVERIFY(m.mw.project()->isInteractiveEdit());
    // A right press during the drag opens the canvas menu, which takes the mouse.
    QTest::mousePress(m.scene, Qt::RightButton, Qt::NoModifier, start + QPoint(20, 20));
    bool opened = false;
    QTimer::singleShot(0, [&]() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            menu->close();
        }
    });
    const QPoint at = start + QPoint(20, 20);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, m.scene->mapToGlobal(at));
    QApplication::sendEvent(m.scene, &e);
    QVERIFY(opened);
    QVERIFY(!m.mw.project()->isInteractiveEdit());
    QVERIFY(!m.graph->isPreview());
    copyEdit(m, direct, VertexDrag);
    compareResults(m, direct);
    // The releases that follow find no edit to end; the next drag opens one again.
    QTest::mouseRelease(m.scene, Qt::RightButton, Qt::NoModifier, at);
    m.release(at);
    QVERIFY(!m.mw.project()->isInteractiveEdit());
    // On the vertex where the drag left it.
    m.press(at);
    QVERIFY(m.mw.project()->isInteractiveEdit());
    m.release(at);
    QVERIFY(!m.mw.project()->isInteractiveEdit());
}

void TestInteractiveEdit::pressWithoutChangeKeepsTheNumbers()
{
    Model m(file, MainWindow::BESTFIT);
    Model untouched(file, MainWindow::BESTFIT);
    // A press and release on empty canvas, and one on a handle without a move.
    m.press(QPoint(150, 350));
    m.release(QPoint(150, 350));
    m.press(QPoint(225, 179));
    m.release(QPoint(225, 179));
    QVERIFY(!m.graph->isPreview());
    compareResults(m, untouched);
}

void TestInteractiveEdit::previewMisfitStandsForTheWholeLine_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<bool>("automaticbounds");
    QTest::addColumn<int>("offset");
    QTest::newRow("prism, automatic bounds, best fit") << false << true << int(MainWindow::BESTFIT);
    QTest::newRow("prism, manual bounds, best fit") << false << false << int(MainWindow::BESTFIT);
    QTest::newRow("prism, automatic bounds, manual offset")
        << false << true << int(MainWindow::MANUAL);
    QTest::newRow("cloud, manual bounds, best fit") << true << false << int(MainWindow::BESTFIT);
}

// A survey of 100 000 stations along 10 km over 49 bodies and a 5000-point cloud; a drag of one
// of them previews at the window's resolution, densest near the dragged body. The profile's
// misfit during the preview is within 2% of the exact one of the same state.
void TestInteractiveEdit::previewMisfitStandsForTheWholeLine()
{
    QFETCH(bool, cloud);
    QFETCH(bool, automaticbounds);
    QFETCH(int, offset);
    constexpr int count = 100000;
    // Measured: what the model gives at first plus a gentle regional trend, so that the drag
    // makes the misfit.
    auto writeLine = [&](const QString& name, const std::function<double(int)>& measured) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
            return QString();
        f.write("long\n");
        for (int k = 0; k < count; ++k)
            f.write(QByteArray::number(k * 0.1) + "\t0\t0\t"
                + QByteArray::number(measured(k), 'g', 17) + "\n");
        return f.fileName();
    };
    MainWindow mw;
    mw.resize(1400, 1000);
    mw.show();
    Project* project = mw.project();
    PolygonPrismItem* prism = nullptr;
    for (int b = 0; b < 49; ++b) {
        const double x = 100 + b * 200;
        if (b < 30) {
            auto* p = new PolygonPrismItem(project);
            p->setCenter(Point(x, 0, -300 - 5 * b));
            p->setAzimuth(0);
            std::vector<Point> v;
            for (int k = 0; k < 20; ++k)
                v.emplace_back(80 * std::cos(-k * M_PI / 10), 50 * std::sin(-k * M_PI / 10), 0);
            p->setVertices(v);
            p->setDensity(b % 2 ? 250 : -150);
            project->addMassItem(p);
            if (b == 15)
                prism = p;
        } else if (b < 40) {
            auto* c = new CylinderItem(project);
            c->setCenter(Point(x, 0, -400));
            c->setRadius(70);
            c->setAzimuth(20);
            c->setDensity(-200);
            project->addMassItem(c);
        } else {
            auto* s = new SphereItem(project);
            s->setCenter(Point(x, 0, -350));
            s->setRadius(90);
            s->setDensity(300);
            project->addMassItem(s);
        }
    }
    auto* lens = new CloudItem(project);
    lens->setCenter(Point(5000, 0, -600));
    std::vector<Point> points;
    for (int k = 0; k < 2500; ++k) {
        const Point q(150 * std::sin(k * 0.7), 150 * std::cos(k * 1.3), 100 * std::sin(k * 0.11));
        points.push_back(q);
        points.emplace_back(-q.x, -q.y, -q.z);
    }
    lens->setPoints(points);
    lens->setPointmass(2e8);
    project->addMassItem(lens);
    auto* model
        = new ObservationSet(writeLine(QStringLiteral("model.txt"), [](int) { return 0.0; }),
            Units::MGAL, Units::METRE, project);
    project->addObservationSet(model);
    const QString survey = writeLine(QStringLiteral("survey.txt"),
        [&](int k) { return model->getSumGravityEffect(k) * 1e5 + 0.05 * std::sin(k * 0.0001); });
    project->takeObservationSet(model);
    delete model;
    auto* set = new ObservationSet(survey, Units::MGAL, Units::METRE, project);
    project->addObservationSet(set);
    project->setOffsetType(MainWindow::Offsettype(offset));

    CrossSection* cs = testsupport::openEastSection(mw, 0, 10000);
    cs->updateObservationSetCombo();
    cs->setObservationSet(1);
    if (automaticbounds) {
        sectionparts::boundsBox(cs)->setChecked(true);
        cs->automaticCheck();
    } else {
        cs->setX1(2000);
        cs->setX2(7000);
    }
    QApplication::processEvents();
    ProfileGraph* graph = sectionparts::graph(cs);
    const Misfit before = graph->getMisfit();
    QCOMPARE(before.count, count);

    project->beginInteractiveEdit();
    if (cloud)
        lens->setCenter(Point(4300, 0, -250));
    else
        prism->setCenter(Point(3300, 0, -70));
    QApplication::processEvents();
    QVERIFY(graph->isPreview());
    const Misfit preview = graph->getMisfit();
    project->endInteractiveEdit();
    QApplication::processEvents();
    QVERIFY(!graph->isPreview());
    const Misfit exact = graph->getMisfit();
    QCOMPARE(exact.count, count);
    QCOMPARE(exact.rms, computeMisfit(*set).rms);
    // The change is one the misfit shows, and the preview tells it.
    QVERIFY2(std::abs(exact.rms - before.rms) > 0.05 * before.rms,
        qPrintable(QStringLiteral("before %1, after %2").arg(before.rms).arg(exact.rms)));
    QVERIFY2(std::abs(preview.rms - exact.rms) <= 0.02 * exact.rms,
        qPrintable(QStringLiteral("preview %1, exact %2").arg(preview.rms).arg(exact.rms)));
    QCOMPARE(preview.count, count);
}

QTEST_MAIN(TestInteractiveEdit)
#include "tst_interactiveedit.moc"
