/*
 * Checks that polygon prisms which share vertices stay joined through edits, undo, removal, saving
 * and reading. The Split fixture builds two prisms with a common boundary and links its two
 * vertices. The editing tests change one prism inside a Project::BodyEdit and look at both, then
 * step through the undo stack to see that coordinates and links return together. The file tests
 * either save a Split and read it back or write a small project by hand, with one links line under
 * test, and check the links kept, the message logged and the text saved again. Coordinates are
 * compared exactly, because a shared vertex has to be the same point in both prisms.
 */
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "project/project.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <utility>
#include <vector>

// Prisms sharing vertices in the document: every change that reaches a linked prism is part of
// the step that made it, removing a prism leaves no link behind, and the links survive a save.
namespace {

using Partners = std::vector<std::pair<PolygonPrismItem*, int>>;

// Shorthand for a vertex list: each pair gives x and y, and z is set to 0.
std::vector<Point> pts(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<Point> v;
    for (const auto& p : list)
        v.emplace_back(p.first, p.second, 0);
    return v;
}

// Two blocks side by side under one axis point, sharing their boundary's two vertices, and a
// sphere between them in the list.
struct Split
{
    Project project;
    PolygonPrismItem* left = nullptr;
    PolygonPrismItem* right = nullptr;

    Split()
    {
        // Both prisms use this axis point and no turn, so equal local coordinates mean the same
        // place on the ground. Left's vertices 1 and 2, at (-100, -150) and (-100, -900), are
        // therefore right's vertices 0 and 3.
        const Point c(501250.5, 7003400.25, 350);
        left = add(c, pts({ { -600, -150 }, { -100, -150 }, { -100, -900 }, { -600, -900 } }));
        left->setName(QStringLiteral("West block"));
        // Takes place 1 in the list and puts the right prism at place 2, so a link that counted
        // only prisms instead of all bodies would name the wrong body.
        auto* sphere = new SphereItem(&project);
        sphere->setCenter(Point(c.x, c.y + 3000, -200));
        sphere->setRadius(50);
        project.addMassItem(sphere);
        right = add(c, pts({ { -100, -150 }, { 400, -150 }, { 400, -900 }, { -100, -900 } }));
        right->setName(QStringLiteral("East block"));
        // Each link is made from the left prism alone; verifyShared() checks that the right one
        // holds it too.
        left->linkVertex(1, right, 0);
        left->linkVertex(2, right, 3);
        // Empties the history after the set-up, so that a test can expect a count of exactly one
        // after its own change.
        project.undoStack()->clear();
    }

    PolygonPrismItem* add(Point c, const std::vector<Point>& v)
    {
        auto* p = new PolygonPrismItem(&project);
        p->setCenter(c);
        p->setDensity(300);
        p->setVertices(v);
        project.addMassItem(p);
        return p;
    }
};

// Each shared vertex, as both prisms hold it.
void verifyShared(PolygonPrismItem* a, int k, PolygonPrismItem* b, int j)
{
    // A whole list is compared, so a second partner on either vertex would fail as well as a
    // missing one. A failed comparison returns from this helper only: the calling test runs on,
    // but is still reported as failed.
    QCOMPARE(a->linkedWith(k), (Partners { { b, j } }));
    QCOMPARE(b->linkedWith(j), (Partners { { a, k } }));
    // Local coordinates can be compared directly only because the prisms checked here have the
    // same axis point and no turn.
    TOLVANE_COMPARE_EXACT(a->vertexList()[size_t(k)].x, b->vertexList()[size_t(j)].x);
    TOLVANE_COMPARE_EXACT(a->vertexList()[size_t(k)].y, b->vertexList()[size_t(j)].y);
}

// Exact equality, with no tolerance, since undo and redo must restore the very numbers. The form
// of std::equal with both ends also returns false for lists of different lengths, which matters
// after an inserted vertex.
bool same(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y && p.z == q.z; });
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    // A file that does not open gives an empty array, which then fails the comparison or search
    // made by the caller.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}

class TestSharedVertices : public QObject
{
    Q_OBJECT

private slots:
    // A drag on the canvas, the editor's table and an inserted vertex: one step each, which
    // undo and redo take back and give again in both prisms.
    void changeIsOneStep_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("drag") << 0;
        QTest::newRow("editor table") << 1;
        QTest::newRow("inserted vertex") << 2;
    }

    void changeIsOneStep()
    {
        QFETCH(int, how);
        Split s;
        const std::vector<Point> left = s.left->vertexList();
        const std::vector<Point> right = s.right->vertexList();
        if (how == 0) {
            s.project.beginInteractiveEdit();
            for (int k = 1; k <= 5; ++k) {
                // A new edit opens and ends in each of the five turns, as with the moves of a
                // mouse. Only the interactive edit around the loop makes them one step; the count
                // below would otherwise not be 1.
                Project::BodyEdit step(&s.project, s.left, QStringLiteral("Move Vertex of %1"));
                // The last turn, k = 5, gives x = -100 + 62.5 = -37.5 and y = -150 - 100 = -250,
                // the same point the table case types in.
                s.left->setVertex(1, -100 + 12.5 * k, -150 - 20 * k);
            }
            s.project.endInteractiveEdit();
        } else if (how == 1) {
            // The edit lasts to the end of this branch, so it is over before the step is counted.
            Project::BodyEdit step(&s.project, s.left, QStringLiteral("Edit %1"));
            std::vector<Point> typed = left;
            typed[1] = Point(-37.5, -250, 0);
            s.left->setVertices(typed);
        } else {
            Project::BodyEdit step(&s.project, s.left, QStringLiteral("Insert Vertex in %1"));
            // The new vertex goes in after vertex 0, so the shared vertices 1 and 2 of the left
            // prism become 2 and 3. The links have to follow that numbering, while the right
            // prism's 0 and 3 stay as they are.
            s.left->insertVertex(0, -350, -100);
        }
        QCOMPARE(s.project.undoStack()->count(), 1);
        const int shift = how == 2 ? 1 : 0;
        verifyShared(s.left, 1 + shift, s.right, 0);
        verifyShared(s.left, 2 + shift, s.right, 3);
        // Kept for the redo, which must give these exact lists again in both prisms.
        const std::vector<Point> leftafter = s.left->vertexList();
        const std::vector<Point> rightafter = s.right->vertexList();

        s.project.undoStack()->undo();
        QVERIFY(same(s.left->vertexList(), left));
        QVERIFY(same(s.right->vertexList(), right));
        // Without the shift: undoing an inserted vertex must take the links back to their old
        // numbers along with the coordinates.
        verifyShared(s.left, 1, s.right, 0);
        verifyShared(s.left, 2, s.right, 3);
        s.project.undoStack()->redo();
        QVERIFY(same(s.left->vertexList(), leftafter));
        QVERIFY(same(s.right->vertexList(), rightafter));
        verifyShared(s.left, 1 + shift, s.right, 0);
    }

    // Moving or turning a whole prism takes it away from its neighbour: both lose the links in
    // the move's step, and undoing gives them back.
    void wholeMoveBreaksLinks_data()
    {
        QTest::addColumn<bool>("turn");
        QTest::newRow("moved") << false;
        QTest::newRow("turned") << true;
    }

    void wholeMoveBreaksLinks()
    {
        QFETCH(bool, turn);
        Split s;
        const std::vector<Point> left = s.left->vertexList();
        {
            // The braces end the edit before the step is counted; the broken links of both prisms
            // must already belong to that one step.
            Project::BodyEdit step(&s.project, s.right, QStringLiteral("Move %1"));
            if (turn)
                s.right->setAzimuth(12);
            else
                s.right->setCenter(Point(501300.5, 7003400.25, 350));
        }
        QCOMPARE(s.project.undoStack()->count(), 1);
        QVERIFY(s.left->vertexLinks().empty() && s.right->vertexLinks().empty());
        // The neighbour loses its links but not its shape: it must not be dragged along with the
        // prism that moved.
        QVERIFY(same(s.left->vertexList(), left));
        s.project.undoStack()->undo();
        verifyShared(s.left, 1, s.right, 0);
        verifyShared(s.left, 2, s.right, 3);
    }

    // A prism removed leaves its neighbour without links; undoing brings both back. A copy
    // shares nothing.
    void removeAndDuplicate()
    {
        Split s;
        s.project.removeBody(s.project.indexOfBody(s.right));
        QCOMPARE(s.project.undoStack()->count(), 1);
        QCOMPARE(s.project.undoStack()->undoText(), QStringLiteral("Remove East block"));
        QVERIFY(s.left->vertexLinks().empty());
        s.project.undoStack()->undo();
        // Back at place 2, after the sphere, and not just appended: saved links name a body by its
        // place in the list.
        QCOMPARE(s.project.indexOfBody(s.right), 2);
        verifyShared(s.left, 1, s.right, 0);
        verifyShared(s.left, 2, s.right, 3);

        s.project.duplicateBody(0);
        // The copy stands right after its original, at place 1, which moves the sphere and the
        // right prism one place down.
        auto* copy = static_cast<PolygonPrismItem*>(s.project.bodies()[1]);
        QVERIFY(copy->vertexLinks().empty());
        // The originals keep their two links each, so copying neither hands links over nor adds a
        // third partner.
        QCOMPARE(s.left->vertexLinks().size(), size_t(2));
        QCOMPARE(s.right->vertexLinks().size(), size_t(2));
    }

    // The links name the other prism by its place in the list as saved: after a move in the
    // list, its new place.
    void saveAndReopen_data()
    {
        QTest::addColumn<bool>("reorder");
        QTest::addColumn<QByteArray>("westline");
        QTest::addColumn<QByteArray>("eastline");
        // After the keyword come groups of three numbers: the prism's own vertex, the other body's
        // place in the list, and the vertex there. The west line thus reads vertex 1 with body 2
        // vertex 0, then vertex 2 with body 2 vertex 3. The east line says the same from the other
        // side, naming body 0.
        QTest::newRow("as made") << false << QByteArray("PolygonPrismLinks\t1\t2\t0\t2\t2\t3")
                                 << QByteArray("PolygonPrismLinks\t0\t0\t1\t3\t0\t2");
        // The west prism changes places with the sphere and is now body 1. Its own line is
        // unchanged, as the east prism is still body 2, but the east line must name body 1 instead
        // of 0.
        QTest::newRow("west moved down")
            << true << QByteArray("PolygonPrismLinks\t1\t2\t0\t2\t2\t3")
            << QByteArray("PolygonPrismLinks\t0\t1\t1\t3\t1\t2");
    }

    void saveAndReopen()
    {
        QFETCH(bool, reorder);
        QFETCH(QByteArray, westline);
        QFETCH(QByteArray, eastline);
        QTemporaryDir dir;
        Split s;
        if (reorder)
            s.project.moveBodyDown(0);
        // Taken after the possible move, so the prism is looked up at its saved place, 0 or 1.
        const int west = s.project.indexOfBody(s.left);
        const QString file = dir.filePath(QStringLiteral("split.gravproj"));
        std::unique_ptr<Project> reopened = testsupport::saveAndReopen(s.project, file);
        QVERIFY(reopened);
        const QByteArray text = readAll(file);
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.count(westline), 1);
        QCOMPARE(lines.count(eastline), 1);
        // Each right after its prism's vertices.
        QCOMPARE(lines.at(lines.indexOf(westline) - 1), QByteArray("endvertices"));
        QCOMPARE(lines.at(lines.indexOf(eastline) - 1), QByteArray("endvertices"));
        auto* left = static_cast<PolygonPrismItem*>(reopened->bodies()[size_t(west)]);
        // The east prism is at place 2 in both cases, since the move only swaps the two bodies
        // before it.
        auto* right = static_cast<PolygonPrismItem*>(reopened->bodies()[2]);
        QCOMPARE(left->getName(), QStringLiteral("West block"));
        verifyShared(left, 1, right, 0);
        verifyShared(left, 2, right, 3);
        // Restoring the links while reading must not count as a change to the project.
        QVERIFY(reopened->isSaved());
        QVERIFY(reopened->save(file));
        // Saving the reopened project gives the same bytes, so nothing is lost or reordered on the
        // way through the file.
        QCOMPARE(readAll(file), text);
    }

    // A link that does not hold is logged and dropped; the rest of the project is read.
    void linksThatDoNotHold_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral(": no such prism vertex; the link is dropped.");
        // The line is read as own vertex, body, vertex there. The file below has bodies 0 to 2,
        // with the sphere at 1, and four vertices in each prism. So body 7, body 1, vertex 4 and
        // vertex 9 cannot be linked, and body 0 is the prism that holds the line.
        QTest::newRow("missing body") << "PolygonPrismLinks\t1\t7\t0" << none;
        QTest::newRow("not a prism") << "PolygonPrismLinks\t1\t1\t0" << none;
        QTest::newRow("itself") << "PolygonPrismLinks\t1\t0\t0" << none;
        QTest::newRow("vertex beyond") << "PolygonPrismLinks\t4\t2\t0" << none;
        // Both vertices exist here, but the west prism's vertex 0 lies at x = -600 and the east
        // prism's vertex 0 at x = -100, so this case gets a message of its own.
        QTest::newRow("other vertex beyond") << "PolygonPrismLinks\t1\t2\t9" << none;
        QTest::newRow("points apart") << "PolygonPrismLinks\t0\t2\t0"
                                      << ": not the same point; the link is dropped.";
    }

    void linksThatDoNotHold()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("links.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The line under test takes the place of %1, right after the west prism's vertices. It
        // names bodies that come later in the file, so a link can be judged only once those have
        // been read.
        f.write(QStringLiteral(
            "HEADER\nFormatVersion\t2\ndisplayunits\t0\t1\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
            "PolygonPrismItem\tWest block\ttrue\ttrue\t#808080\t300\t501250.5\t7003400.25\t350\t0\n"
            "vertex\t-600\t-150\nvertex\t-100\t-150\nvertex\t-100\t-900\nvertex\t-600\t-900\n"
            "endvertices\n%1\n"
            "SphereItem\tOre\ttrue\ttrue\t#808080\t300\t501250.5\t7006400.25\t-200\t50\n"
            "PolygonPrismItem\tEast block\ttrue\ttrue\t#808080\t300\t501250.5\t7003400.25\t350\t0\n"
            "vertex\t-100\t-150\nvertex\t400\t-150\nvertex\t400\t-900\nvertex\t-100\t-900\n"
            "endvertices\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n")
                    .arg(line)
                    .toUtf8());
        // Closing writes out what is still buffered, so the project reads the whole file.
        f.close();
        testsupport::TextLog log;
        Project p;
        QVERIFY(p.open(file));
        // All three bodies must be there: a bad link costs the link, not the prism that carries
        // it.
        QCOMPARE(p.bodies().size(), size_t(3));
        for (MassItem* body : p.bodies())
            if (body->kind() == BodyKind::PolygonPrism)
                QVERIFY(static_cast<PolygonPrismItem*>(body)->vertexLinks().empty());
        // Field 0 is the keyword, so fields 1 to 3 are the numbers of the link, and the message
        // has to repeat them along with the prism's name. Exactly one such entry is expected.
        QCOMPARE(log.count(QStringLiteral("\tPolygonPrismLinks West block: vertex %1 and body "
                                          "%2 vertex %3")
                               .arg(line.section('\t', 1, 1), line.section('\t', 2, 2),
                                   line.section('\t', 3, 3))
                     + message),
            1);
    }

    // Links at infinity across: a sediment layer whose base is the basement's top, both
    // without end, under axis points 250.5 m apart and 50 m apart in height. A vertex at
    // infinity is the same point only as the same infinity at the same depth.
    void linksAtInfinity_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("kept");
        // Heights are the axis point's height plus y. The sediment's vertices 2 and 4 lie at 350 -
        // 200 = 150 and the basement's 1 and 0 at 300 - 150 = 150, on the same side each, so both
        // links hold.
        QTest::newRow("the shared line's two ends")
            << "PolygonPrismLinks\t2\t1\t1\t4\t1\t0" << true;
        // The height agrees at 150, but the sediment's vertex 4 is at minus infinity and the
        // basement's vertex 1 at plus infinity.
        QTest::newRow("the other infinity") << "PolygonPrismLinks\t4\t1\t1" << false;
        // Both are at minus infinity, but the sediment's vertex 0 is at 350 - 50 = 300 and the
        // basement's vertex 0 at 150.
        QTest::newRow("another depth") << "PolygonPrismLinks\t0\t1\t0" << false;
        // The sediment's vertex 3 is at the right height of 150, but at x = 0, which is no match
        // for minus infinity.
        QTest::newRow("a finite vertex") << "PolygonPrismLinks\t3\t1\t0" << false;
    }

    void linksAtInfinity()
    {
        QFETCH(QString, line);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("layers.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(
            "HEADER\nFormatVersion\t2\ndisplayunits\t0\t1\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
            "PolygonPrismItem\tSediment\ttrue\ttrue\t#808080\t-400\t501250.5\t7003400.25\t350"
            "\t0\nvertex\t-inf\t-50\nvertex\tinf\t-50\nvertex\tinf\t-200\nvertex\t0\t-200\n"
            "vertex\t-inf\t-200\nendvertices\n%1\n"
            "PolygonPrismItem\tBasement\ttrue\ttrue\t#808080\t250\t501000\t7003400.25\t300\t0\n"
            "vertex\t-inf\t-150\nvertex\tinf\t-150\nvertex\tinf\t-550\nvertex\t-inf\t-550\n"
            "endvertices\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n")
                    .arg(line)
                    .toUtf8());
        f.close();
        testsupport::TextLog log;
        Project p;
        QVERIFY(p.open(file));
        QCOMPARE(p.bodies().size(), size_t(2));
        auto* sediment = static_cast<PolygonPrismItem*>(p.bodies()[0]);
        auto* basement = static_cast<PolygonPrismItem*>(p.bodies()[1]);
        const QString subject = QStringLiteral("\tPolygonPrismLinks Sediment: vertex %1 and body "
                                               "%2 vertex %3")
                                    .arg(line.section('\t', 1, 1), line.section('\t', 2, 2),
                                        line.section('\t', 3, 3));
        if (!kept) {
            // Neither side may keep half a link.
            QVERIFY(sediment->vertexLinks().empty() && basement->vertexLinks().empty());
            QCOMPARE(log.count(subject + ": not the same point; the link is dropped."), 1);
            return;
        }
        // A link that holds leaves no word in the log; if there is one, the whole log is printed
        // with the failure.
        QVERIFY2(!log.text().contains(QLatin1String("PolygonPrismLinks")), qPrintable(log.text()));
        QCOMPARE(sediment->linkedWith(2), (Partners { { basement, 1 } }));
        QCOMPARE(sediment->linkedWith(4), (Partners { { basement, 0 } }));
        // The shared line lowered in the sediment's table, as one step, is lowered in the
        // basement too and stays level there: the two layers keep their thicknesses.
        std::vector<Point> v = sediment->getVertices();
        // Vertex 3 is not linked but lies on the same line between the two ends, so it is lowered
        // with them to keep the base level.
        v[2].y = v[3].y = v[4].y = -260;
        {
            Project::BodyEdit step(&p, sediment, QStringLiteral("Edit %1"));
            sediment->setVertices(v);
        }
        QCOMPARE(p.undoStack()->count(), 1);
        // The new base is at height 350 - 260 = 90; under the basement's axis point at 300 that is
        // y = 90 - 300 = -210. Copying -260 across without the 50 m between the axis points would
        // put the vertex too low.
        TOLVANE_COMPARE_EXACT(basement->vertexList()[0].y, -210.0);
        TOLVANE_COMPARE_EXACT(basement->vertexList()[1].y, -210.0);
        // The axis points also differ by 250.5 m in x, but that shift must leave an infinite
        // coordinate infinite and on its own side.
        QVERIFY(std::isinf(basement->vertexList()[0].x) && basement->vertexList()[0].x < 0);
        p.undoStack()->undo();
        TOLVANE_COMPARE_EXACT(basement->vertexList()[0].y, -150.0);
        TOLVANE_COMPARE_EXACT(basement->vertexList()[1].y, -150.0);
    }

    // A line that does not read keeps its prism unread, as any option line of a prism does.
    void unreadableLinksKeepThePrism()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.gravproj"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The word two stands where a body's number belongs, so the line cannot be read at all,
        // unlike the links above, which read well but do not hold.
        f.write("HEADER\nFormatVersion\t2\ndisplayunits\t0\t1\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                "PolygonPrismItem\tWest block\ttrue\ttrue\t#808080\t300\t0\t0\t0\t0\n"
                "vertex\t-600\t-150\nvertex\t-100\t-150\nvertex\t-100\t-900\nendvertices\n"
                "PolygonPrismLinks\t1\ttwo\t0\n"
                "OBSERVATION SETS\nCROSS SECTIONS\nEND\n");
        f.close();
        testsupport::TextLog log;
        Project p;
        QVERIFY(p.open(file));
        QVERIFY(p.bodies().empty());
        // The prism and its links line count together as one unread record.
        QCOMPARE(p.unreadRecordCount(), 1);
        QVERIFY(p.save(file));
        // Saving writes the unread record back as it stood, links line included and still right
        // after the vertices, so opening and saving does not lose it.
        QVERIFY(readAll(file).contains("endvertices\nPolygonPrismLinks\t1\ttwo\t0\n"));
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestSharedVertices)
#include "tst_sharedvertices.moc"
