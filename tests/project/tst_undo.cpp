#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include "tests/support/projectdescription.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

// What the project holds and every view draws from: every body and set as a file keeps them, the
// offset, every effect column and the modelled values the tables show.
struct State
{
    QStringList project;
    QString offset;
    std::vector<std::vector<std::vector<double>>> effects;
    std::vector<std::vector<double>> modelled;

    static State of(const Project& p)
    {
        State s;
        s.project = testsupport::describeProject(p);
        s.offset = QString::number(p.gravityOffset(), 'g', 17);
        for (ObservationSet* set : p.observationSets()) {
            s.effects.push_back(set->gravityEffects());
            std::vector<double> values;
            for (int r = 0; r < set->getSize(); ++r)
                values.push_back(set->getOffsetGravityEffect(r));
            s.modelled.push_back(values);
        }
        return s;
    }
};

void compareStates(const State& actual, const State& expected)
{
    QCOMPARE(actual.project, expected.project);
    QCOMPARE(actual.offset, expected.offset);
    QVERIFY(actual.effects == expected.effects);
    QVERIFY(actual.modelled == expected.modelled);
}

// Four bodies of every kind, a set of five points due east from (0, 0) to (1000, 0), and a
// section along the same line showing the set; saved.
struct Model : testsupport::BodyOfEachKind
{
    QTemporaryDir dir;
    Project project;
    ObservationSet* set = nullptr;
    SectionDefinition* section = nullptr;

    Model()
    {
        set = testsupport::addNamedBodiesOverALine(project, dir.path(), this);
        SectionDefinition settings;
        settings.observationset = set;
        settings.x2 = 1000;
        section = project.addSection(settings);
        project.setSaved(true);
    }

    State state() const { return State::of(project); }

    // A drag on a canvas: one bracket from press to release, each move one body edit named
    // text, as the canvas makes them.
    void drag(MassItem* body, const QString& text, const std::vector<std::function<void()>>& moves)
    {
        project.beginInteractiveEdit();
        for (const auto& move : moves) {
            Project::BodyEdit step(&project, body, text);
            move();
        }
        project.endInteractiveEdit();
    }
};

using Edit = std::function<void(Model&)>;

}

Q_DECLARE_METATYPE(Edit)

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Every step the project offers is one command: undoing it gives back the state before it
    // exactly, redoing it the state after it, and each of them tells the views to redraw.
    void undoRedoRestoreEverything_data()
    {
        QTest::addColumn<Edit>("setup");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("text");
        const Edit none;

        // What the body's editor sets while it is being created belongs to the same step, and
        // the step is named after the name given there.
        QTest::newRow("add body") << none << Edit([](Model& m) {
            auto* body = new SphereItem(&m.project);
            m.project.createBody(body, [body]() {
                body->setName(QStringLiteral("N"));
                body->setRadius(80);
                body->setDensity(2000);
                return true;
            });
        }) << "Add N";
        QTest::newRow("remove body")
            << none << Edit([](Model& m) { m.project.removeBody(2); }) << "Remove P";
        QTest::newRow("duplicate body")
            << none << Edit([](Model& m) { m.project.duplicateBody(1); }) << "Duplicate C";
        QTest::newRow("move body up")
            << none << Edit([](Model& m) { m.project.moveBodyUp(2); }) << "Move P Up";
        QTest::newRow("move body down")
            << none << Edit([](Model& m) { m.project.moveBodyDown(0); }) << "Move S Down";
        // An editor's changes: the step keeps the name the body had when the editor opened.
        QTest::newRow("sphere editor") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.sphere, QStringLiteral("Edit %1"));
            m.sphere->setName(QStringLiteral("T"));
            m.sphere->setRadius(120);
            m.sphere->setCenter(Point(200, 0, -250));
        }) << "Edit S";
        QTest::newRow("cylinder editor") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.cylinder, QStringLiteral("Edit %1"));
            m.cylinder->setDensity(2000);
            m.cylinder->setRadius(70);
            m.cylinder->setAzimuth(30);
        }) << "Edit C";
        QTest::newRow("prism editor") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.prism, QStringLiteral("Edit %1"));
            m.prism->setAzimuth(10);
            m.prism->setDensity(-200);
        }) << "Edit P";
        QTest::newRow("cloud editor") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.cloud, QStringLiteral("Edit %1"));
            m.cloud->setPointmass(2e8);
            m.cloud->setCenter(Point(850, 0, -600));
        }) << "Edit K";
        QTest::newRow("active switch")
            << none << Edit([](Model& m) { m.project.setBodyActive(m.sphere, false); })
            << "Deactivate S";
        QTest::newRow("visible switch")
            << none << Edit([](Model& m) { m.project.setBodyVisible(m.cylinder, false); })
            << "Hide C";
        QTest::newRow("colour") << none << Edit([](Model& m) {
            m.project.setBodyColor(m.cloud, QColor(200, 30, 40));
        }) << "Change Color of K";
        QTest::newRow("drag body") << none << Edit([](Model& m) {
            m.drag(m.sphere, QStringLiteral("Move %1"),
                { [&m]() { m.sphere->setCenter(Point(210, 0, -308)); },
                    [&m]() { m.sphere->setCenter(Point(230, 0, -322)); },
                    [&m]() { m.sphere->setCenter(Point(260, 0, -342)); } });
        }) << "Move S";
        QTest::newRow("resize body") << none << Edit([](Model& m) {
            m.drag(m.sphere, QStringLiteral("Resize %1"),
                { [&m]() { m.sphere->setRadius(124); }, [&m]() { m.sphere->setRadius(154); } });
        }) << "Resize S";
        QTest::newRow("drag vertex") << none << Edit([](Model& m) {
            m.drag(m.prism, QStringLiteral("Move Vertex of %1"),
                { [&m]() { m.prism->setVertex(0, -80, 18); },
                    [&m]() { m.prism->setVertex(0, -60, 38); } });
        }) << "Move Vertex of P";
        QTest::newRow("insert vertex") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.prism, QStringLiteral("Insert Vertex in %1"));
            m.prism->insertVertex(1, -20, 0);
        }) << "Insert Vertex in P";
        QTest::newRow("remove vertex") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.prism, QStringLiteral("Remove Vertex of %1"));
            m.prism->removeVertex(1);
        }) << "Remove Vertex of P";
        QTest::newRow("push vertex") << none << Edit([](Model& m) {
            Project::BodyEdit step(&m.project, m.prism, QStringLiteral("Push Vertex of %1"));
            m.prism->setVertex(1, 100 - 10000, 0);
        }) << "Push Vertex of P";
        QTest::newRow("offset options") << none << Edit([](Model& m) {
            OffsetSettings settings = m.project.offsetSettings();
            settings.type = OffsetSettings::MANUAL;
            settings.manualoffset = 0.25e-5;
            m.project.changeOffsetSettings(settings, false);
        }) << "Change Offset Options";
        // The mode and then the point, as "Anchor profile here" sets them: one step.
        QTest::newRow("anchor offset") << none << Edit([](Model& m) {
            m.project.setOffsetType(Project::ANCHOR);
            m.project.setOffsetAnchor(m.set, 2);
        }) << "Anchor Offset";
        QTest::newRow("best fit switch")
            << none << Edit([](Model& m) { m.project.setUsedInBestFit(m.set, false); })
            << "Leave obs out of Best Fit";
        // New values and a fitted manual offset, as the fit dialog applies them.
        QTest::newRow("density fit") << none << Edit([](Model& m) {
            m.project.applyFittedValues({ m.sphere, m.cylinder }, { 1234.5, 2222.0 }, 3e-5);
        }) << "Fit Densities";
        // The section that showed the set shows it again after the undo.
        QTest::newRow("remove set")
            << none << Edit([](Model& m) { m.project.removeObservationSet(m.set); })
            << "Remove Observation Set obs";
        QTest::newRow("remove anchor set") << Edit([](Model& m) {
            m.project.setOffsetType(Project::ANCHOR);
            m.project.setOffsetAnchor(m.set, 1);
        }) << Edit([](Model& m) { m.project.removeObservationSet(m.set); })
                                           << "Remove Observation Set obs";
        QTest::newRow("add set") << none << Edit([](Model& m) {
            const QString file = testsupport::writeObservationFile(m.dir.path(),
                QStringLiteral("more.txt"), QStringLiteral("more"), { "100\t0\t0\t0.4" });
            m.project.addObservationSetStep(testsupport::loadSet(&m.project, file));
        }) << "Add Observation Set more";
    }

    void undoRedoRestoreEverything()
    {
        QFETCH(Edit, setup);
        QFETCH(Edit, edit);
        QFETCH(QString, text);
        Model m;
        QUndoStack* stack = m.project.undoStack();
        if (setup)
            setup(m);
        m.project.setSaved(true);
        const int steps = stack->count();
        const State before = m.state();

        QSignalSpy saved(&m.project, &Project::savedChanged);
        edit(m);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->undoText(), text);
        QVERIFY(!m.project.isSaved());
        QVERIFY(!stack->isClean());
        QCOMPARE(saved.last().at(0).toBool(), false);
        const State after = m.state();
        QVERIFY(after.project != before.project);

        // What the sections, the tables and the lists redraw on.
        QSignalSpy effects(&m.project, &Project::effectsChanged);
        QSignalSpy views(&m.project, &Project::viewsChanged);
        QSignalSpy appearance(&m.project, &Project::appearanceChanged);
        auto redrawn = [&]() {
            const bool any = effects.count() + views.count() + appearance.count() > 0;
            effects.clear();
            views.clear();
            appearance.clear();
            return any;
        };
        for (int round = 0; round < 2; ++round) {
            saved.clear();
            stack->undo();
            compareStates(m.state(), before);
            QVERIFY(redrawn());
            // Back at the saved state, and the views are told so.
            QVERIFY(m.project.isSaved());
            QCOMPARE(saved.last().at(0).toBool(), true);
            saved.clear();
            stack->redo();
            compareStates(m.state(), after);
            QVERIFY(redrawn());
            QVERIFY(!m.project.isSaved());
            QCOMPARE(saved.last().at(0).toBool(), false);
        }
        QCOMPARE(stack->count(), steps + 1);
    }

    // A drag is recorded from the press to the release, announced so that undo and redo can
    // wait for its end, and becomes one step however many moves it had.
    void dragIsRecordedAsOneStep()
    {
        Model m;
        Project& p = m.project;
        QSignalSpy recording(&p, &Project::bodyEditRecording);
        p.beginInteractiveEdit();
        QCOMPARE(recording.count(), 1);
        QCOMPARE(recording.last().at(0).toBool(), true);
        for (double x : { 210.0, 220.0, 240.0 }) {
            Project::BodyEdit step(&p, m.sphere, QStringLiteral("Move %1"));
            m.sphere->setCenter(Point(x, 0, -300));
        }
        // Nested edits are part of the open one: nothing announced, nothing pushed yet.
        QCOMPARE(recording.count(), 1);
        QCOMPARE(p.undoStack()->count(), 0);
        p.endInteractiveEdit();
        QCOMPARE(recording.count(), 2);
        QCOMPARE(recording.last().at(0).toBool(), false);
        QCOMPARE(p.undoStack()->count(), 1);
        QCOMPARE(p.undoStack()->undoText(), QStringLiteral("Move S"));

        // A press and release without a move: recorded, announced, and no step.
        p.beginInteractiveEdit();
        QCOMPARE(recording.count(), 3);
        QVERIFY(recording.last().at(0).toBool());
        p.endInteractiveEdit();
        QCOMPARE(recording.count(), 4);
        QVERIFY(!recording.last().at(0).toBool());
        QCOMPARE(p.undoStack()->count(), 1);
        // The undo gives the drag's start back in one go.
        p.undoStack()->undo();
        QCOMPARE(m.sphere->getCenter().x, 200.0);
        QVERIFY(p.isSaved());
    }

    // An editor applied without a change, the offset settings applied as they are, a press
    // without a move, or the colour a body has already: no step, and the project stays saved.
    void unchangedEditsAreNoSteps()
    {
        Model m;
        Project& p = m.project;
        QUndoStack* stack = p.undoStack();
        const State before = m.state();
        QSignalSpy saved(&p, &Project::savedChanged);
        {
            Project::BodyEdit step(&p, m.cylinder, QStringLiteral("Edit %1"));
            m.cylinder->setDensity(m.cylinder->getDensity());
            m.cylinder->setRadius(m.cylinder->getRadius());
            m.cylinder->setAzimuth(m.cylinder->getAzimuth());
        }
        {
            Project::BodyEdit step(&p, m.sphere, QStringLiteral("Edit %1"));
            m.sphere->setName(m.sphere->getName());
            m.sphere->setCenter(m.sphere->getCenter());
            m.sphere->setRadius(m.sphere->getRadius());
        }
        p.changeOffsetSettings(p.offsetSettings(), false);
        p.beginInteractiveEdit();
        {
            Project::BodyEdit step(&p, m.sphere, QStringLiteral("Move %1"));
            m.sphere->setCenter(m.sphere->getCenter());
        }
        p.endInteractiveEdit();
        p.setBodyColor(m.sphere, m.sphere->getColor());
        QCOMPARE(stack->count(), 0);
        QVERIFY(stack->isClean());
        QVERIFY(p.isSaved());
        // Whatever the setters said on the way, the views are left with a saved project.
        if (!saved.isEmpty())
            QCOMPARE(saved.last().at(0).toBool(), true);
        compareStates(m.state(), before);
    }

    // The clean state is the saved project; a change outside the stack leaves no state on it
    // that equals the file.
    void cleanStateFollowsSaving()
    {
        Model m;
        Project& p = m.project;
        QUndoStack* stack = p.undoStack();
        const QString file = m.dir.filePath(QStringLiteral("p.gravproj"));
        m.drag(m.sphere, QStringLiteral("Move %1"),
            { [&m]() { m.sphere->setCenter(Point(240, 0, -300)); } });
        QVERIFY(!p.isSaved());
        QSignalSpy saved(&p, &Project::savedChanged);
        QVERIFY(p.save(file));
        QVERIFY(stack->isClean());
        QVERIFY(p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), true);
        p.setBodyActive(m.sphere, false);
        QVERIFY(!p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), false);
        stack->undo();
        QVERIFY(p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), true);
        stack->undo();
        QVERIFY(!p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), false);
        stack->redo();
        QVERIFY(p.isSaved());
        QCOMPARE(saved.last().at(0).toBool(), true);

        // A change the stack does not hold: no undo comes back to the file, and the views are
        // never told otherwise.
        p.setSaved(false);
        saved.clear();
        stack->undo();
        stack->redo();
        QVERIFY(!p.isSaved());
        QVERIFY(!stack->isClean());
        for (const QList<QVariant>& args : saved)
            QCOMPARE(args.at(0).toBool(), false);
    }

    // A new project, and a project opened, start without history.
    void openingAndClearingDropTheHistory()
    {
        Model m;
        Project& p = m.project;
        QUndoStack* stack = p.undoStack();
        const QString file = m.dir.filePath(QStringLiteral("p.gravproj"));
        QVERIFY(p.save(file));
        p.removeBody(0);
        QCOMPARE(stack->count(), 1);
        p.clear();
        QCOMPARE(stack->count(), 0);
        QVERIFY(p.bodies().empty());
        QVERIFY(p.isSaved());

        QVERIFY(p.open(file));
        QCOMPARE(int(p.bodies().size()), 4);
        QCOMPARE(stack->count(), 0);
        QVERIFY(p.isSaved());
        p.duplicateBody(1);
        QCOMPARE(stack->count(), 1);
        p.clear();
        QCOMPARE(stack->count(), 0);

        // Opening drops the history of what was there before, even without a clear: here a
        // body added and removed again.
        Project q;
        q.addMassItem(new SphereItem(&q));
        q.removeBody(0);
        QCOMPARE(q.undoStack()->count(), 1);
        QVERIFY(q.open(file));
        QCOMPARE(int(q.bodies().size()), 4);
        QCOMPARE(q.undoStack()->count(), 0);
        QVERIFY(!q.undoStack()->canUndo());
        QVERIFY(q.isSaved());
    }

    // A removed body belongs to its command: kept while the removal can be undone, deleted with
    // the command, never deleted while it is in the model.
    // The history keeps at most its budget of memory: the oldest steps done beyond it are
    // dropped, the log says so, an undo that reaches one leaves it out, and the saved state among
    // them is no longer the saved state. Steps that keep nothing cost (almost) nothing.
    void historyIsBoundByMemory()
    {
        testsupport::TextLog log;
        Project p;
        // 10 000 vertices: 240 KB that a removal keeps.
        std::vector<Point> outline;
        for (int i = 0; i < 10000; ++i)
            outline.emplace_back(std::cos(i * 1e-3), -2 - std::sin(i * 1e-3), 0);
        p.setHistoryBudget(600 * 1024);
        for (int i = 0; i < 4; ++i) {
            auto* prism = new PolygonPrismItem(&p);
            prism->setVertices(outline);
            prism->setName(QStringLiteral("P%1").arg(i));
            QVERIFY(p.createBody(prism));
        }
        const QString message
            = QStringLiteral("Oldest undo steps dropped to stay within 614400 bytes");
        QCOMPARE(log.count(message), 0);
        for (int i = 0; i < 4; ++i)
            p.removeBody(0);
        QVERIFY(p.bodies().empty());
        // The two newest removals fit (480 KB); the third would not.
        QCOMPARE(log.count(message), 2);
        QVERIFY(!p.isSaved());
        QCOMPARE(p.undoStack()->text(0), QStringLiteral("(dropped) Add P0"));
        QCOMPARE(p.undoStack()->text(7), QStringLiteral("Remove P3"));
        QVERIFY(p.undoStack()->text(6).startsWith(QLatin1String("Remove")));
        QVERIFY(p.undoStack()->text(5).startsWith(QLatin1String("(dropped)")));
        int undone = 0;
        while (p.undoStack()->canUndo()) {
            p.undoStack()->undo();
            ++undone;
        }
        // Two real undos, then each dropped step is reached once and leaves the stack.
        QCOMPARE(undone, 8);
        QCOMPARE(p.undoStack()->count(), 2);
        QCOMPARE(int(p.bodies().size()), 2);
        QCOMPARE(p.bodies()[0]->getName(), QStringLiteral("P2"));
        QCOMPARE(p.bodies()[1]->getName(), QStringLiteral("P3"));
        QCOMPARE(int(static_cast<PolygonPrismItem*>(p.bodies()[0])->getVertices().size()), 10000);
        // The empty project it started as is not reached again.
        QVERIFY(!p.isSaved());
        p.undoStack()->redo();
        p.undoStack()->redo();
        QVERIFY(p.bodies().empty());
        // The default budget.
        Project q;
        QCOMPARE(q.historyBudget(), qint64(256) * 1024 * 1024);
    }

    void removedBodyBelongsToItsCommand()
    {
        static int deleted = 0;
        struct Counted : SphereItem
        {
            using SphereItem::SphereItem;
            ~Counted() override { ++deleted; }
            MassItem* clone() override { return new Counted(*this); }
        };
        deleted = 0;
        {
            Project p;
            QUndoStack* stack = p.undoStack();
            auto* body = new Counted(&p);
            p.addMassItem(body);
            const int base = deleted;
            p.removeBody(0);
            QVERIFY(p.bodies().empty());
            QCOMPARE(deleted, base);
            stack->undo();
            QCOMPARE(p.bodies()[0], static_cast<MassItem*>(body));
            // A new step drops the undone removal; the body stays in the model.
            p.duplicateBody(0);
            QCOMPARE(stack->count(), 1);
            QCOMPARE(deleted, base);
            QCOMPARE(p.bodies()[0], static_cast<MassItem*>(body));
            stack->undo();
            // The undone duplicate is held by its command and goes with it.
            const int copies = deleted;
            stack->clear();
            QCOMPARE(deleted, copies + 1);
            p.removeBody(0);
            QCOMPARE(deleted, copies + 1);
            stack->clear();
            QCOMPARE(deleted, copies + 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
