#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/drawprismtool.h"
#include "model/polygonprismitem.h"
#include "model/units.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// A section across a survey in UTM metres, 3 km east and 4 km north: 5000 m long, on a canvas
// 620 pixels wide with fixed bounds, so 0.1 pixel per metre from column 100.
constexpr double startx = 512000, starty = 7012000, endx = 515000, endy = 7016000;

const QRgb ink = QColor(0, 90, 200).rgb();

struct Window
{
    Project project;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;

    Window()
        : cs(std::make_unique<CrossSection>(&project, project.addSection()))
        , scene(sectionparts::canvas(cs))
    {
        sectionparts::setUpEast(cs, cs.get(), 0, 1);
        cs->setX1(startx);
        cs->setY1(starty);
        cs->setX2(endx);
        cs->setY2(endy);
        cs->show();
        QApplication::processEvents();
        // Setting the section up was steps of its own.
        project.undoStack()->clear();
    }
    // The section point under a canvas pixel, from the window's numbers alone: the plot is 500
    // pixels wide from column 100 and row 25 shows the elevation at the top, at true scale.
    QPointF section(QPoint p) const
    {
        const double range = cs->getXMax() - cs->getXMin();
        return QPointF((p.x() - 100) / 500.0 * range + cs->getXMin(),
            cs->getRealZOffset() - (p.y() - 25) * range / 500.0);
    }
    void click(QPoint p) { QTest::mouseClick(scene, Qt::LeftButton, Qt::NoModifier, p); }
    void hover(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, scene->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(scene, &e);
    }
    void key(Qt::Key k) { QTest::keyClick(scene, k); }
    QToolButton* toolButton() const
    {
        auto* bar = cs->findChild<QToolBar*>(QStringLiteral("sectiontools"));
        return bar ? qobject_cast<QToolButton*>(bar->widgetForAction(cs->drawPrismAction()))
                   : nullptr;
    }
    QImage picture() const { return sectionparts::picture(scene); }
    PolygonPrismItem* onlyPrism() const
    {
        if (project.bodies().size() != 1)
            return nullptr;
        return dynamic_cast<PolygonPrismItem*>(project.bodies().front());
    }
};

// Whether the segment from a to b is drawn in the tool's ink at its middle.
bool inkedBetween(const QImage& image, QPoint a, QPoint b)
{
    const QPoint m = (a + b) / 2;
    return image.pixel(m) == ink;
}

// Answers the prism editor that opens: name and density typed and applied, or cancelled.
void answerEditor(const QString& name, const QString& density, bool apply, bool* crossingshown)
{
    testsupport::answerModal([=](QWidget* d) {
        if (crossingshown)
            *crossingshown = d->findChild<QLabel*>(QStringLiteral("crossing"))->isVisible();
        if (!apply) {
            testsupport::clickButton(d, "cancelbutton");
            return;
        }
        d->findChild<QLineEdit*>(QStringLiteral("name"))->setText(name);
        d->findChild<QLineEdit*>(QStringLiteral("density"))->setText(density);
        testsupport::clickButton(d, "applybutton");
    });
}

const QVector<QPoint> square { QPoint(200, 150), QPoint(400, 150), QPoint(400, 300),
    QPoint(200, 300) };

}

class TestDrawPrismTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Units::setDistanceDisplayUnit(Units::METRE);
        Units::setDensityDisplayUnit(Units::KGPM3);
    }

    // The drawn shape as numbers: for a line in any direction, each vertex lies across the
    // strike from the axis point at the map point of its distance along the line, at its
    // elevation, and the axis point is under the middle of the outline.
    void drawnShape_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("east") << QPointF(512000, 7012000) << QPointF(514000, 7012000);
        QTest::newRow("north") << QPointF(512000, 7012000) << QPointF(512000, 7015500);
        QTest::newRow("west") << QPointF(514000, 7012000) << QPointF(511000, 7012000);
        QTest::newRow("south-west") << QPointF(515000, 7016000) << QPointF(512000, 7012000);
    }
    void drawnShape()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        SectionMapping m;
        m.x1 = from.x();
        m.y1 = from.y();
        m.x2 = to.x();
        m.y2 = to.y();
        const std::vector<QPointF> outline { QPointF(300, -120), QPointF(1450, -180),
            QPointF(1200, -640), QPointF(420, -515) };
        const DrawnPrism shape = DrawnPrism::of(m, outline);
        const QPointF line = to - from;
        const double length = std::hypot(line.x(), line.y());
        const QPointF e = line / length;
        const double a = shape.azimuth * M_PI / 180;
        // Across the strike is along the line, the side drawing and editing agree on.
        TOLVANE_COMPARE_ABS(std::cos(a), e.x(), 1e-12);
        TOLVANE_COMPARE_ABS(-std::sin(a), e.y(), 1e-12);
        // The middle of distances 300 to 1450 and elevations -640 to -120.
        TOLVANE_COMPARE_ABS(shape.axis.x, from.x() + 875 * e.x(), 1e-6);
        TOLVANE_COMPARE_ABS(shape.axis.y, from.y() + 875 * e.y(), 1e-6);
        TOLVANE_COMPARE_ABS(shape.axis.z, -380.0, 1e-9);
        QCOMPARE(shape.vertices.size(), outline.size());
        for (size_t k = 0; k < outline.size(); ++k) {
            const double u = shape.vertices[k].x;
            TOLVANE_COMPARE_ABS(
                shape.axis.x + u * std::cos(a), from.x() + outline[k].x() * e.x(), 1e-6);
            TOLVANE_COMPARE_ABS(
                shape.axis.y - u * std::sin(a), from.y() + outline[k].x() * e.y(), 1e-6);
            TOLVANE_COMPARE_ABS(shape.axis.z + shape.vertices[k].y, outline[k].y(), 1e-9);
        }
    }

    // The outline placed by clicks becomes a prism the section cuts squarely, whose vertices lie
    // where the clicks were, however the tool was chosen and the outline closed.
    void clicksMakePrism_data()
    {
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("closing");
        QTest::newRow("tool bar, Enter") << "tool bar"
                                         << "enter";
        QTest::newRow("menu, double click") << "menu"
                                            << "double click";
        QTest::newRow("tool bar, first vertex") << "tool bar"
                                                << "first vertex";
    }
    void clicksMakePrism()
    {
        QFETCH(QString, choose);
        QFETCH(QString, closing);
        Window w;
        if (choose == QLatin1String("tool bar")) {
            QVERIFY(w.toolButton());
            QTest::mouseClick(w.toolButton(), Qt::LeftButton);
        } else {
            QTimer::singleShot(0, [&]() {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction* a : menu->actions())
                    if (a->text() == QLatin1String("Draw Prism"))
                        a->trigger();
                menu->close();
            });
            QContextMenuEvent e(
                QContextMenuEvent::Mouse, QPoint(300, 100), w.scene->mapToGlobal(QPoint(300, 100)));
            QApplication::sendEvent(w.scene, &e);
        }
        QVERIFY(w.cs->isDrawPrismTool());
        QVERIFY(w.cs->drawPrismAction()->isChecked());

        for (int k = 0; k < 3; ++k)
            w.click(square[k]);
        answerEditor(QStringLiteral("Drawn"), QStringLiteral("2670"), true, nullptr);
        if (closing == QLatin1String("enter")) {
            w.click(square[3]);
            w.key(Qt::Key_Return);
        } else if (closing == QLatin1String("double click")) {
            w.click(square[3]);
            QTest::mouseDClick(w.scene, Qt::LeftButton, Qt::NoModifier, square[3]);
        } else {
            w.click(square[3]);
            w.click(square[0] + QPoint(2, -2));
        }
        QVERIFY(!QTest::currentTestFailed());
        PolygonPrismItem* p = w.onlyPrism();
        QVERIFY(p);
        QVERIFY(!w.cs->isDrawPrismTool());
        QVERIFY(!w.cs->drawPrismAction()->isChecked());
        QCOMPARE(p->getName(), QStringLiteral("Drawn"));
        QCOMPARE(p->getDensity(), 2670.0);
        QCOMPARE(p->vertexCount(), 4);

        // The axis point is on the line, its strike along the line's normal (0.8, -0.6 rotated
        // a quarter turn: -0.8, 0.6), so that across the strike is along the line (0.6, 0.8).
        const Point c = p->getCenter();
        TOLVANE_COMPARE_ABS((c.x - startx) * 0.8 - (c.y - starty) * 0.6, 0.0, 1e-6);
        const double a = p->getAzimuthrad();
        TOLVANE_COMPARE_ABS(std::sin(a), -0.8, 1e-12);
        TOLVANE_COMPARE_ABS(std::cos(a), 0.6, 1e-12);
        const double along = (c.x - startx) * 0.6 + (c.y - starty) * 0.8;
        for (int k = 0; k < 4; ++k) {
            const QPointF s = w.section(square[k]);
            TOLVANE_COMPARE_ABS(along + p->vertexList()[size_t(k)].x, s.x(), 1e-6);
            TOLVANE_COMPARE_ABS(c.z + p->vertexList()[size_t(k)].y, s.y(), 1e-6);
            // And the canvas draws it there, a vertex the user can drag.
            const QPointF drawn = w.scene->vertexPixel(p, k, false);
            TOLVANE_COMPARE_ABS(drawn.x(), double(square[k].x()), 0.5);
            TOLVANE_COMPARE_ABS(drawn.y(), double(square[k].y()), 0.5);
        }
        PolygonPrismItem* hit = nullptr;
        int vertex = -1;
        QCOMPARE(w.scene->closestVertex(square[2], hit, vertex), 0);
        QCOMPARE(hit, p);
        QCOMPARE(vertex, 2);

        // Drawing and naming were one step.
        QCOMPARE(w.project.undoStack()->count(), 1);
        QCOMPARE(w.project.undoStack()->undoText(), QStringLiteral("Add Drawn"));
        w.project.undoStack()->undo();
        QVERIFY(w.project.bodies().empty());
    }

    // Each click shows at once with the outline so far; Backspace takes the last one back,
    // Escape gives up the whole outline and the tool.
    void outlineShowsAsItGrows()
    {
        Window w;
        w.cs->drawPrismAction()->trigger();
        w.click(square[0]);
        w.click(square[1]);
        QImage image = w.picture();
        QVERIFY(inkedBetween(image, square[0], square[1]));
        QCOMPARE(image.pixel(square[1] + QPoint(3, 0)), ink);
        w.click(square[2]);
        w.hover(QPoint(250, 350));
        QVERIFY(inkedBetween(w.picture(), square[1], square[2]));

        w.key(Qt::Key_Backspace);
        image = w.picture();
        QVERIFY(inkedBetween(image, square[0], square[1]));
        QVERIFY(!inkedBetween(image, square[1], square[2]));

        w.key(Qt::Key_Escape);
        QVERIFY(!w.cs->isDrawPrismTool());
        QVERIFY(!w.cs->drawPrismAction()->isChecked());
        QVERIFY(!inkedBetween(w.picture(), square[0], square[1]));
        QVERIFY(w.project.bodies().empty());
        QCOMPARE(w.project.undoStack()->count(), 0);
        // A click now is the canvas's again: it places nothing.
        w.click(square[2]);
        QVERIFY(!inkedBetween(w.picture(), square[1], square[2]));
    }

    // Enter with too few vertices closes nothing and says why in the read-out.
    void tooFewVertices()
    {
        Window w;
        QSignalSpy said(w.cs.get(), &CrossSection::pointerTextChanged);
        w.cs->drawPrismAction()->trigger();
        w.click(square[0]);
        w.click(square[1]);
        w.key(Qt::Key_Enter);
        QVERIFY(w.cs->isDrawPrismTool());
        QVERIFY(w.project.bodies().empty());
        QVERIFY(!said.isEmpty());
        QVERIFY(said.last().at(0).toString().endsWith(
            QStringLiteral("A prism needs at least 3 vertices; 2 placed.")));
        // A double click on the same place adds no second vertex there.
        QTest::mouseDClick(w.scene, Qt::LeftButton, Qt::NoModifier, square[1]);
        QVERIFY(w.project.bodies().empty());
        w.click(square[2]);
        answerEditor(QString(), QString(), false, nullptr);
        w.key(Qt::Key_Enter);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(w.onlyPrism());
        QCOMPARE(w.onlyPrism()->vertexCount(), 3);
        QVERIFY(!said.last().at(0).toString().contains(QStringLiteral("needs")));
    }

    // A cancelled editor keeps the prism as drawn; undo takes it. An outline that crosses itself
    // is drawn as placed, and the editor says so.
    void cancelKeepsPrism()
    {
        Window w;
        w.cs->drawPrismAction()->trigger();
        // A bow tie: the second and fourth edges cross.
        for (const QPoint& p : { square[0], square[1], square[3], square[2] })
            w.click(p);
        bool crossing = false;
        answerEditor(QString(), QString(), false, &crossing);
        w.key(Qt::Key_Return);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(crossing);
        PolygonPrismItem* p = w.onlyPrism();
        QVERIFY(p);
        QVERIFY(p->crossesItself());
        QCOMPARE(p->vertexCount(), 4);
        QCOMPARE(w.project.undoStack()->count(), 1);
        w.project.undoStack()->undo();
        QVERIFY(w.project.bodies().empty());
    }

    // The vertices stay where they were placed in the section while the view pans.
    void panKeepsOutline()
    {
        Window w;
        w.cs->drawPrismAction()->trigger();
        w.click(square[0]);
        w.click(square[1]);
        w.cs->panBy(QPointF(50, 20));
        QVERIFY(inkedBetween(w.picture(), square[0] + QPoint(50, 20), square[1] + QPoint(50, 20)));
        QVERIFY(w.cs->isDrawPrismTool());
    }
};

QTEST_MAIN(TestDrawPrismTool)
#include "tst_drawprismtool.moc"
