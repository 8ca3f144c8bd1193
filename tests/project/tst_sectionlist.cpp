/*
 * Checks the life of a section in a project's list: closed, put back by undo, reopened at the end,
 * and forgotten when the project is cleared. Most tests start from a fresh Model, which the
 * project counts as saved and whose history holds no steps yet. They then compare two lists, the
 * sections in the model and the closed ones, by pointer, so that an equal copy in place of the
 * original would fail. The undo stack's count and texts show that each action is one named step.
 * The last test needs no project and checks the rule for what counts as set up by hand.
 */
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/observationrow.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Lets the pointer travel in a QVariant, which is how QSignalSpy stores a signal's arguments and
// how value<SectionDefinition*>() reads them back.
Q_DECLARE_METATYPE(SectionDefinition*)

namespace {

// Three sections; the middle one shows a set and was set up by hand. Saved.
struct Model
{
    // Declared before the project, so it is destroyed after it: the observation file's directory
    // outlives the project that loaded from it.
    QTemporaryDir dir;
    Project project;
    ObservationSet* set = nullptr;
    SectionDefinition* first = nullptr;
    SectionDefinition* middle = nullptr;
    SectionDefinition* last = nullptr;

    Model()
    {
        set = testsupport::loadSet(&project,
            testsupport::writeObservationFile(dir.path(), QStringLiteral("obs.txt"),
                QStringLiteral("Line B"), { "0\t0\t0\t0.1", "500\t0\t0\t0.5" }));
        project.addObservationSet(set);
        // Both automatic flags are off and the axis values are chosen by hand, so a setting lost
        // on closing or undoing shows up in the comparisons of closeAndUndo().
        SectionDefinition byhand;
        byhand.observationset = set;
        byhand.x2 = 1300;
        byhand.automaticcrossbounds = false;
        byhand.yaxisautomatic = false;
        byhand.ylow = -2e-5;
        byhand.yhigh = 3e-5;
        byhand.ytick0 = -2e-5;
        byhand.ytickinterval = 5e-6;
        first = project.addSection();
        middle = project.addSection(byhand);
        last = project.addSection();
        // Must come after the additions: closeAndUndo() expects the project to be unsaved by the
        // closing and saved again after its undo.
        project.setSaved(true);
    }

    // The sections in the model, in list order, as raw pointers: comparing them checks both the
    // order and that the objects are the same ones.
    std::vector<SectionDefinition*> order() const
    {
        std::vector<SectionDefinition*> s;
        for (const auto& d : project.sections())
            s.push_back(d.get());
        return s;
    }

    // The closed sections in the project's own order, the last closed first.
    std::vector<SectionDefinition*> closed() const
    {
        std::vector<SectionDefinition*> s;
        for (const auto& d : project.closedSections())
            s.push_back(d.get());
        return s;
    }
};

using Sections = std::vector<SectionDefinition*>;

}

class TestSectionList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<SectionDefinition*>(); }

    void stepNamesTheSection_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        // The number is the place in the model's list: 1 is the middle section, which shows the
        // set named Line B, and 0 is the first, which shows none.
        QTest::newRow("showing a set") << 1 << "Close Section Line B";
        QTest::newRow("without a set") << 0 << "Close Section (no set)";
    }

    void stepNamesTheSection()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        Model m;
        m.project.closeSection(m.project.sections()[size_t(which)].get());
        QCOMPARE(m.project.undoStack()->count(), 1);
        QCOMPARE(m.project.undoStack()->text(0), text);
    }

    // Closing is one step; its undo puts the same definition back where it stood, with every
    // setting, and the saved state comes back with it.
    void closeAndUndo()
    {
        Model m;
        // The spies start after Model has added its three sections, so the single insertion
        // counted below is the one made by the undo.
        QSignalSpy inserted(&m.project, &Project::sectionInserted);
        QSignalSpy leaving(&m.project, &Project::sectionAboutToBeRemoved);
        // A copy by value, since m.middle points to the very object that is closed and put back;
        // comparing it with itself would prove nothing.
        const SectionDefinition before = *m.middle;
        m.project.closeSection(m.middle);
        QCOMPARE(leaving.count(), 1);
        QCOMPARE(m.order(), (Sections { m.first, m.last }));
        QCOMPARE(m.closed(), (Sections { m.middle }));
        QVERIFY(!m.project.isSaved());

        m.project.undoStack()->undo();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.last().at(0).value<SectionDefinition*>(), m.middle);
        QCOMPARE(m.order(), (Sections { m.first, m.middle, m.last }));
        QVERIFY(m.closed().empty());
        QVERIFY(m.project.isSaved());
        QCOMPARE(m.middle->observationset, m.set);
        QVERIFY(!m.middle->automaticcrossbounds);
        QCOMPARE(m.middle->xmin, before.xmin);
        QCOMPARE(m.middle->xmax, before.xmax);
        QCOMPARE(m.middle->x2, before.x2);
        QVERIFY(!m.middle->yaxisautomatic);
        QCOMPARE(m.middle->ylow, before.ylow);
        QCOMPARE(m.middle->yhigh, before.yhigh);
        QCOMPARE(m.middle->ytick0, before.ytick0);
        QCOMPARE(m.middle->ytickinterval, before.ytickinterval);

        m.project.undoStack()->redo();
        QCOMPARE(m.order(), (Sections { m.first, m.last }));
        QCOMPARE(m.closed(), (Sections { m.middle }));
    }

    // Reopening is a step of its own that appends the section; its undo closes it again. The
    // list of closed sections names the last closed first and never one in the model.
    void reopen()
    {
        Model m;
        m.project.closeSection(m.first);
        m.project.closeSection(m.middle);
        QCOMPARE(m.closed(), (Sections { m.middle, m.first }));
        m.project.reopenSection(m.first);
        // Steps 0 and 1 are the two closings, so the reopening is step 2.
        QCOMPARE(m.project.undoStack()->text(2), QStringLiteral("Reopen Section (no set)"));
        QCOMPARE(m.order(), (Sections { m.last, m.first }));
        QCOMPARE(m.closed(), (Sections { m.middle }));
        m.project.undoStack()->undo();
        QCOMPARE(m.order(), (Sections { m.last }));
        // Undoing the reopening closes the first section anew, so it now leads the list, although
        // it was originally closed before the middle one.
        QCOMPARE(m.closed(), (Sections { m.first, m.middle }));
        // A section in the model is not reopened a second time.
        m.project.undoStack()->redo();
        // The count is taken after the redo, with the section in the model again; asking to reopen
        // it must add no step and no second entry.
        const int steps = m.project.undoStack()->count();
        m.project.reopenSection(m.first);
        QCOMPARE(m.project.undoStack()->count(), steps);
        QCOMPARE(m.order(), (Sections { m.last, m.first }));
    }

    void clearForgetsClosedSections()
    {
        Model m;
        m.project.closeSection(m.middle);
        QCOMPARE(m.closed().size(), size_t(1));
        m.project.clear();
        QVERIFY(m.closed().empty());
        QCOMPARE(m.project.undoStack()->count(), 0);
    }

    // A closed section does not keep a set that left the model: reopened, it shows none.
    void closedSectionLetsGoOfItsSet()
    {
        Model m;
        m.project.closeSection(m.middle);
        m.project.removeObservationSet(m.set);
        // The pointer is still good to read here because the project keeps a closed section's
        // definition alive.
        QCOMPARE(m.middle->observationset, static_cast<ObservationSet*>(nullptr));
        m.project.reopenSection(m.middle);
        QCOMPARE(m.order(), (Sections { m.first, m.last, m.middle }));
        QCOMPARE(m.middle->observationset, static_cast<ObservationSet*>(nullptr));
    }

    void setUpByHand_data()
    {
        QTest::addColumn<bool>("automaticbounds");
        QTest::addColumn<bool>("automaticyaxis");
        QTest::addColumn<bool>("byhand");
        // Either setting by hand is enough; only a section with both automatic counts as not set
        // up by hand.
        QTest::newRow("automatic") << true << true << false;
        QTest::newRow("bounds by hand") << false << true << true;
        QTest::newRow("y axis by hand") << true << false << true;
        QTest::newRow("both by hand") << false << false << true;
    }

    void setUpByHand()
    {
        QFETCH(bool, automaticbounds);
        QFETCH(bool, automaticyaxis);
        QFETCH(bool, byhand);
        SectionDefinition s;
        s.automaticcrossbounds = automaticbounds;
        s.yaxisautomatic = automaticyaxis;
        QCOMPARE(Project::isSetUpByHand(s), byhand);
    }
};

QTEST_GUILESS_MAIN(TestSectionList)
#include "tst_sectionlist.moc"
