#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "model/polygonprismitem.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/testsupport.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

// Shared boundaries on the section canvas: a vertex dropped near another prism's vertex or edge
// snaps there and is linked at the drop, Shift held drops it where it is, linked vertices show
// as diamonds, and the menu unlinks them.
namespace {

using Partners = std::vector<std::pair<PolygonPrismItem*, int>>;

// A section due east from (0, 0) to (1000, 0): 0.5 pixel per metre, column 100 at distance 0,
// row 25 at elevation 8. Two blocks 100 m high below (500, 0, -300): the west one from -100 to
// 100 m across (columns 300 to 400, rows 179 to 229), the east one from 110 to 300 m (columns
// 405 to 500).
struct Canvas
{
    Project project;
    std::unique_ptr<CrossSection> cs;
    CrossSectionScene* scene = nullptr;
    PolygonPrismItem* west = nullptr;
    PolygonPrismItem* east = nullptr;

    Canvas()
        : cs(sectionparts::openEastSection(project, 0, 1000))
        , scene(sectionparts::canvas(cs))
    {
        west = prism(QStringLiteral("West"), -100, 100);
        east = prism(QStringLiteral("East"), 110, 300);
        QApplication::processEvents();
        project.undoStack()->clear();
    }
    PolygonPrismItem* prism(const QString& name, double from, double to)
    {
        auto* p = new PolygonPrismItem(&project);
        p->setName(name);
        p->setCenter(Point(500, 0, -300));
        p->setDensity(400);
        p->setVertices(
            { Point(from, 0, 0), Point(to, 0, 0), Point(to, -100, 0), Point(from, -100, 0) });
        project.addMassItem(p);
        return p;
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(scene, Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= 4; ++k) {
            const QPoint p = from + (to - from) * k / 4;
            QMouseEvent e(QEvent::MouseMove, p, scene->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                modifiers);
            QApplication::sendEvent(scene, &e);
        }
        QTest::mouseRelease(scene, Qt::LeftButton, modifiers, to);
    }
    QColor pixel(QPoint p)
    {
        scene->repaint();
        return scene->grab().toImage().pixelColor(p);
    }
    // Opens the canvas menu at p and triggers the entry with this text, if it is there; gives
    // the entries.
    QStringList contextMenu(QPoint p, const QString& choice)
    {
        QStringList entries;
        QTimer::singleShot(0, [&]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                entries << a->text();
            for (QAction* a : menu->actions())
                if (a->text() == choice)
                    a->trigger();
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, scene->mapToGlobal(p));
        QApplication::sendEvent(scene, &e);
        return entries;
    }
};

const QColor linkedcolour(200, 0, 140);

}

class TestSharedBoundaries : public QObject
{
    Q_OBJECT

private slots:
    // The west block's upper right vertex, at pixel (400, 179), dropped at the pointer.
    void drop_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("eastvertex");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("eastcount");
        QTest::addColumn<QString>("readout");
        // 1 pixel from the east block's upper left vertex.
        QTest::newRow("onto a vertex")
            << QPoint(404, 180) << false << 0 << 110.0 << 0.0 << 4
            << "; snapped to a vertex of East (hold Shift to place it freely)";
        QTest::newRow("Shift held") << QPoint(404, 180) << true << -1 << 108.0 << -2.0 << 4 << "";
        // 2 pixels left of the middle of its left edge: a vertex is put there.
        QTest::newRow("onto an edge")
            << QPoint(403, 204) << false << 4 << 110.0 << -50.0 << 5
            << "; snapped to an edge of East (hold Shift to place it freely)";
        QTest::newRow("beyond reach")
            << QPoint(396, 204) << false << -1 << 92.0 << -50.0 << 4 << "";
    }

    void drop()
    {
        QFETCH(QPoint, to);
        QFETCH(bool, shift);
        QFETCH(int, eastvertex);
        QFETCH(double, u);
        QFETCH(double, v);
        QFETCH(int, eastcount);
        QFETCH(QString, readout);
        Canvas c;
        QSignalSpy texts(c.cs.get(), &CrossSection::pointerTextChanged);
        const QPoint diamond = eastvertex == 4 ? QPoint(405, 206) : QPoint(405, 181);
        QVERIFY(c.pixel(diamond) != linkedcolour);
        c.drag(QPoint(400, 179), to, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The status bar's read-out during the drag, as the last move showed it.
        QVERIFY(!texts.isEmpty());
        const QString last = texts.last().at(0).toString();
        QVERIFY2(last.startsWith(QStringLiteral("Distance ")) && last.endsWith(readout),
            qPrintable(last));
        QCOMPARE(last.contains(QLatin1String("snapped")), !readout.isEmpty());
        QCOMPARE(c.project.undoStack()->count(), 1);
        QCOMPARE(c.project.undoStack()->undoText(), QStringLiteral("Move Vertex of West"));
        TOLVANE_COMPARE_EXACT(c.west->vertexList()[1].x, u);
        TOLVANE_COMPARE_EXACT(c.west->vertexList()[1].y, v);
        QCOMPARE(c.east->vertexCount(), eastcount);
        if (eastvertex < 0) {
            QVERIFY(c.west->vertexLinks().empty() && c.east->vertexLinks().empty());
            return;
        }
        QCOMPARE(c.west->linkedWith(1), (Partners { { c.east, eastvertex } }));
        QCOMPARE(c.east->linkedWith(eastvertex), (Partners { { c.west, 1 } }));
        TOLVANE_COMPARE_EXACT(c.east->vertexList()[size_t(eastvertex)].x, u);
        TOLVANE_COMPARE_EXACT(c.east->vertexList()[size_t(eastvertex)].y, v);
        QCOMPARE(c.pixel(diamond), linkedcolour);

        // Dragged on from the east block, the vertex moves in both.
        c.drag(QPoint(405, eastvertex == 4 ? 204 : 179), QPoint(425, 169));
        TOLVANE_COMPARE_EXACT(c.west->vertexList()[1].x, 150.0);
        TOLVANE_COMPARE_EXACT(c.east->vertexList()[size_t(eastvertex)].x, 150.0);
        TOLVANE_COMPARE_EXACT(c.east->vertexList()[size_t(eastvertex)].y, 20.0);

        // The drop and the link are one step: undoing both drags gives back the blocks apart.
        c.project.undoStack()->undo();
        c.project.undoStack()->undo();
        QCOMPARE(c.east->vertexCount(), 4);
        QVERIFY(c.west->vertexLinks().empty() && c.east->vertexLinks().empty());
        TOLVANE_COMPARE_EXACT(c.west->vertexList()[1].x, 100.0);
        QVERIFY(c.pixel(diamond) != linkedcolour);
    }

    // A prism drawn along the west block: its first point on that block's lower left vertex,
    // its second on its lower edge, which gets a vertex there; the third free. Made and linked
    // in one step, unless Shift was held.
    void drawAlong_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::newRow("snapping") << false;
        QTest::newRow("Shift held") << true;
    }

    void drawAlong()
    {
        QFETCH(bool, shift);
        Canvas c;
        c.cs->setDrawPrismTool(true);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        for (const QPoint p : { QPoint(301, 230), QPoint(352, 231), QPoint(330, 280) })
            QTest::mouseClick(c.scene, Qt::LeftButton, modifiers, p);
        testsupport::answerModal([](QWidget* d) { testsupport::clickButton(d, "cancelbutton"); });
        QTest::keyClick(c.scene, Qt::Key_Return);
        QCOMPARE(c.project.bodies().size(), size_t(3));
        auto* drawn = static_cast<PolygonPrismItem*>(c.project.bodies()[2]);
        QCOMPARE(drawn->vertexCount(), 3);
        QCOMPARE(c.project.undoStack()->count(), 1);
        QVERIFY(c.project.undoStack()->undoText().startsWith(QLatin1String("Add ")));
        if (shift) {
            QCOMPARE(c.west->vertexCount(), 4);
            QVERIFY(drawn->vertexLinks().empty() && c.west->vertexLinks().empty());
            return;
        }
        // (352, 229) is 4 m across the strike on the lower edge, 100 m below the axis point.
        QCOMPARE(c.west->vertexCount(), 5);
        TOLVANE_COMPARE_EXACT(c.west->vertexList()[3].x, 4.0);
        TOLVANE_COMPARE_EXACT(c.west->vertexList()[3].y, -100.0);
        QCOMPARE(c.west->linkedWith(4), (Partners { { drawn, 0 } }));
        QCOMPARE(c.west->linkedWith(3), (Partners { { drawn, 1 } }));
        QVERIFY(!drawn->isLinked(2));
        for (const auto& [k, j] : { std::pair<int, int> { 4, 0 }, { 3, 1 } }) {
            const Point there = PolygonPrismItem::linkedPosition(
                *c.west, c.west->vertexList()[size_t(k)], *drawn);
            TOLVANE_COMPARE_EXACT(drawn->vertexList()[size_t(j)].x, there.x);
            TOLVANE_COMPARE_EXACT(drawn->vertexList()[size_t(j)].y, there.y);
        }
        c.project.undoStack()->undo();
        QCOMPARE(c.project.bodies().size(), size_t(2));
        QCOMPARE(c.west->vertexCount(), 4);
        QVERIFY(c.west->vertexLinks().empty());
    }

    void unlinkFromTheMenu()
    {
        Canvas c;
        QVERIFY(c.west->linkVertex(1, c.east, 0));
        c.project.undoStack()->clear();
        QVERIFY(c.contextMenu(QPoint(300, 204), QString()).indexOf("Unlink Vertex") < 0);
        QVERIFY(c.contextMenu(QPoint(405, 179), QStringLiteral("Unlink Vertex"))
                    .contains(QStringLiteral("Unlink Vertex")));
        QVERIFY(c.west->vertexLinks().empty() && c.east->vertexLinks().empty());
        QCOMPARE(c.project.undoStack()->count(), 1);
        QCOMPARE(c.project.undoStack()->undoText(), QStringLiteral("Unlink Vertex"));
        QVERIFY(c.pixel(QPoint(405, 181)) != linkedcolour);
        c.project.undoStack()->undo();
        QCOMPARE(c.west->linkedWith(1), (Partners { { c.east, 0 } }));
        QCOMPARE(c.pixel(QPoint(405, 181)), linkedcolour);
    }
};

QTEST_MAIN(TestSharedBoundaries)
#include "tst_sharedboundaries.moc"
