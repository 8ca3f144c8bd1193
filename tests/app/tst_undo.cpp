/*
 * Drives a real main window through its edits and checks that undo and redo carry the project, the
 * tables and the pictures between exactly two states. Model builds a fixed scene with known pixel
 * positions and offers helpers that click, drag and answer dialogs. State takes a snapshot of what
 * is visible, and compareStates matches two snapshots without tolerance. The central test is data
 * driven: a row gives an optional setup, one edit and the step's text, and one body runs the edit
 * and goes back and forth twice. The pixel coordinates in the rows hold just for Model's window
 * size and section, so changing either means working them out again.
 */
#include "app/mainwindow.h"
#include "app/massindexitemdelegate.h"
#include "app/massindexmodel.h"
#include "app/observationsettable.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/observationrow.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/roundtrip.h"
#include "tests/support/testsupport.h"
#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoView>
#include <QtTest>
#include <functional>

namespace {

// What a user can see of the model: every body, every effect column, the offset, the sets, the
// open table, and the section's settings, profile and canvas.
struct State
{
    QStringList project;
    QString offset;
    // The outer index is the set, in the order of the window's list, so a set added, removed or
    // moved changes this value even where the remaining effects are equal.
    std::vector<std::vector<std::vector<double>>> effects;
    // The cells of the open tables, row by row, in one flat list. A set without an open table adds
    // nothing, so opening or closing a table shows up as a difference.
    QStringList table;
    QImage canvas;
    QImage profile;

    // Takes the snapshot from the live window. It repaints the canvas and moves its hover
    // position, so a pointer position that a test has set up there is gone afterwards.
    static State of(MainWindow& mw, CrossSection* cs)
    {
        State s;
        s.project = testsupport::describeProject(mw);
        // 17 significant digits tell any two different doubles apart, so the text comparison is as
        // strict as comparing the numbers and still prints readably on failure.
        s.offset = QString::number(mw.project()->gravityOffset(), 'g', 17);
        for (ObservationSet* set : mw.observationSets()) {
            s.effects.push_back(set->gravityEffects());
            if (ObservationSetTable* t = mw.tableOf(set)) {
                QTableWidget* w = t->tableWidget();
                // A cell without an item becomes an empty string rather than being left out, which
                // keeps later cells at the same place in the list in both snapshots.
                for (int r = 0; r < w->rowCount(); ++r)
                    for (int c = 0; c < w->columnCount(); ++c)
                        s.table << (w->item(r, c) ? w->item(r, c)->text() : QString());
            }
        }
        CrossSectionScene* scene = sectionparts::canvas(cs);
        // The same pointer aids on both pictures: none, the pointer away from every body.
        scene->repaint();
        // With column 100 at distance 0 and 0.5 pixel per metre, column 615 is distance 1030, to
        // the right of the prism, whose right side is at column 400. Without this the picture
        // would depend on where the last edit left the pointer.
        scene->hoverCheck(QPoint(615, 395));
        s.canvas = sectionparts::picture(scene);
        s.profile = sectionparts::picture(sectionparts::graph(cs));
        return s;
    }
};

// The check macros return from this function, not from the test that calls it: a mismatch marks
// the test as failed and the caller runs on. The project text comes first because its failure
// message says most; the pictures can just report that they differ.
void compareStates(const State& actual, const State& expected)
{
    QCOMPARE(actual.project, expected.project);
    QCOMPARE(actual.offset, expected.offset);
    QVERIFY(actual.effects == expected.effects);
    QCOMPARE(actual.table, expected.table);
    QVERIFY(actual.canvas == expected.canvas);
    QVERIFY(actual.profile == expected.profile);
}

// A shown window with four bodies, a set of five points with its table open, and a section due
// east from (0, 0) to (1000, 0) showing the set on a canvas 620 pixels wide: 0.5 pixel per metre,
// column 100 at distance 0, row 25 at elevation 8.
struct Model : testsupport::BodyOfEachKind
{
    // Declared before the window and so destroyed after it: the directory with the observation
    // file outlives everything that the window holds.
    QTemporaryDir dir;
    MainWindow mw;
    CrossSection* cs = nullptr;
    CrossSectionScene* scene = nullptr;
    ObservationSet* set = nullptr;

    // Leaves an empty undo stack and a project marked as saved. Tests that expect absolute step
    // counts, such as 0 or 1, rely on this.
    Model()
    {
        // The display unit is static and not part of the window, so it is set here for each Model
        // rather than inherited from whatever ran before. The numbers typed into the editors are
        // meant in metres.
        Units::setDistanceDisplayUnit(Units::METRE);
        mw.resize(1400, 1000);
        mw.show();
        cs = testsupport::openEastSection(mw);
        // The canvas belongs to the section; the pointer is kept for sending events. The scale
        // turns pixels into metres by doubling: the sphere's centre at (200, 179) is distance (200
        // - 100) / 0.5 = 200 and elevation 8 - (179 - 25) / 0.5 = -300.
        scene = sectionparts::canvas(cs);
        // The sphere's centre at pixel (200, 179), its radius 50 pixels; the prism's corners at
        // columns 300 and 400, rows 179 and 229.
        set = testsupport::addNamedBodiesOverALine(*mw.project(), dir.path(), this);
        // The set was added after the section was opened, so the section's list is brought up to
        // date before an entry is chosen by its index.
        cs->updateObservationSetCombo();
        cs->setObservationSet(1);
        mw.openObservationSetTableFor(set);
        // The section's set-up is no part of what the tests undo.
        mw.undoStack()->clear();
        // Set after the stack is cleared, so that the empty stack is the saved state and the title
        // starts without its asterisk.
        mw.project()->setSaved(true);
        QApplication::processEvents();
    }

    State state() { return State::of(mw, cs); }

    // The slots for removing, duplicating and moving take no body as argument; they act on the
    // list's current row. Rows follow the order of the bodies: 0 is S, 1 is C, 2 is P and 3 is K.
    void selectBody(int row)
    {
        testsupport::massIndexView(mw)->setCurrentIndex(
            testsupport::massIndexModel(mw)->index(row));
    }
    // Element 0 of a row is the active switch and element 1 the visible switch, as the test rows
    // use them. The row's rectangle is in viewport coordinates, so the click goes to the viewport
    // and not to the view.
    void clickInList(int row, int element)
    {
        QListView* view = testsupport::massIndexView(mw);
        const QRect r = view->visualRect(testsupport::massIndexModel(mw)->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
            MassIndexItemDelegate::elementRect(r, element).center());
    }
    // Presses at the first point, moves through the others and releases at the last. The path
    // needs at least one point; with just one there are no moves, and the gesture is a plain
    // click.
    void drag(const QList<QPoint>& path)
    {
        // Draws at once instead of waiting for the event loop, so that the press meets a canvas
        // that shows the current model.
        scene->repaint();
        QTest::mousePress(scene, Qt::LeftButton, Qt::NoModifier, path.first());
        for (const QPoint& p : path.mid(1)) {
            // A move has no button of its own, hence NoButton, but the left button is held down
            // during it. With an empty button state the canvas would see a hover and not a drag.
            QMouseEvent e(QEvent::MouseMove, p, scene->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(scene, &e);
        }
        QTest::mouseRelease(scene, Qt::LeftButton, Qt::NoModifier, path.last());
    }
    // Opens the canvas menu at p as a right click does and chooses the entry that starts with
    // choice.
    void canvasMenu(QPoint p, const QString& choice)
    {
        scene->repaint();
        bool chosen = false;
        // Queued before the event is sent, because the menu runs its own event loop and sending
        // returns after it has closed. The timer fires inside that loop, when the menu is the
        // active popup.
        QTimer::singleShot(0, [&]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The entry is matched by its beginning, and the flag stops after the first match, so
            // that two entries with the same beginning do not both run.
            for (QAction* a : menu->actions())
                if (!chosen && a->text().startsWith(choice)) {
                    chosen = true;
                    a->trigger();
                }
            // Closed whether or not an entry matched; otherwise the menu's loop would keep the
            // test waiting instead of letting the check below fail.
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, scene->mapToGlobal(p));
        QApplication::sendEvent(scene, &e);
        QVERIFY2(chosen, qPrintable(choice));
    }
    // Runs a modal editor or dialog opened by open, typing the given texts into the fields named
    // and then clicking the button named.
    void answerDialog(const std::function<void()>& open,
        const QList<QPair<QString, QString>>& typed, const char* button = "applybutton")
    {
        // The answer is prepared before open runs, since open does not return until the dialog is
        // closed. The fields are filled in the order given, so a radio button that a field depends
        // on has to come before it.
        testsupport::answerModal([typed, button](QWidget* d) {
            for (const auto& field : typed) {
                // A name that belongs to a radio button is clicked and its text ignored, which is
                // why the offset row passes an empty string for "manual".
                if (auto* radio = d->findChild<QRadioButton*>(field.first)) {
                    radio->click();
                    continue;
                }
                auto* line = d->findChild<QLineEdit*>(field.first);
                QVERIFY2(line, qPrintable(field.first));
                line->setText(field.second);
            }
            testsupport::clickButton(d, button);
        });
        open();
    }

    // Matches the beginning of the text because the undo entry carries the step's name, as in
    // "&Undo Remove S". Returns null when no entry matches.
    QAction* editAction(const QString& text)
    {
        for (QAction* menu : mw.menuBar()->actions())
            if (menu->text() == QStringLiteral("&Edit"))
                for (QAction* a : menu->menu()->actions())
                    if (a->text().startsWith(text))
                        return a;
        return nullptr;
    }
};

using Edit = std::function<void(Model&)>;

}

// Lets QVariant hold the function type, which test data columns and QFETCH need. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

// Undo and redo as the user reaches them: the Edit menu and its shortcuts, the history dock, the
// title, and every view (table, canvas, profile) coming back with the model. The commands
// themselves are the project's, tested without a window.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Uses a bare window instead of Model: the first checks need a stack on which nothing has
    // happened yet.
    void menuAndDock()
    {
        MainWindow mw;
        mw.show();
        QStringList menus;
        for (QAction* a : mw.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList { "&File", "&Edit", "&Model", "&Add", "&Window", "&Help" }));
        QMenu* edit = mw.menuBar()->actions().at(1)->menu();
        QCOMPARE(edit->actions().size(), 2);
        QAction* undo = edit->actions().at(0);
        QAction* redo = edit->actions().at(1);
        // Compared with the platform's whole list of bindings, since the keys for undo and redo
        // differ between systems and there can be more than one.
        QCOMPARE(undo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
        QCOMPARE(redo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        auto* dock = mw.findChild<QDockWidget*>(QStringLiteral("undodockwidget"));
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(), QStringLiteral("Undo History"));
        QVERIFY(dock->isHidden());
        auto* view = qobject_cast<QUndoView*>(dock->widget());
        QVERIFY(view);
        QCOMPARE(view->stack(), mw.undoStack());
        QMenu* popup = mw.createPopupMenu();
        QVERIFY(popup->actions().contains(dock->toggleViewAction()));
        // createPopupMenu hands a new menu to its caller, so it is deleted here. The dock's toggle
        // action belongs to the dock and survives.
        delete popup;

        // The shortcut reaches the stack: a removal is undone by the key.
        auto* s = new SphereItem(mw.project());
        s->setName(QStringLiteral("S"));
        mw.project()->addMassItem(s);
        testsupport::massIndexView(mw)->setCurrentIndex(testsupport::massIndexModel(mw)->index(0));
        mw.removeMassItemSlot();
        QVERIFY(mw.project()->bodies().empty());
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("&Undo Remove S"));
        // Shortcuts are delivered to the active window, so sending the key before the window is
        // active could do nothing.
        QVERIFY(QTest::qWaitForWindowActive(&mw));
        QTest::keySequence(&mw, QKeySequence(QKeySequence::Undo));
        QCOMPARE(int(mw.project()->bodies().size()), 1);
        // Compares pointers, not contents: undoing a removal puts the same object back, so other
        // holders of the pointer stay valid.
        QCOMPARE(mw.project()->bodies()[0], static_cast<MassItem*>(s));
        QTest::keySequence(&mw, QKeySequence(QKeySequence::Redo));
        QVERIFY(mw.project()->bodies().empty());
    }

    // Every edit made through the interface is one step: undoing it gives back the state before
    // it exactly, redoing it the state after it.
    void undoRedoRestoreEverything_data()
    {
        QTest::addColumn<Edit>("setup");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("text");
        // An empty function tests as false, which tells the test body to skip the setup; calling
        // it would throw.
        const Edit none;

        QTest::newRow("add body") << none << Edit([](Model& m) {
            m.answerDialog([&m]() { testsupport::clickToolBarButton(m.mw, "Add Sphere"); },
                { { "name", "N" }, { "radius", "80" }, { "density", "2000" } });
        }) << "Add N";
        QTest::newRow("remove body") << none << Edit([](Model& m) {
            m.selectBody(2);
            m.mw.removeMassItemSlot();
        }) << "Remove P";
        QTest::newRow("duplicate body") << none << Edit([](Model& m) {
            m.selectBody(1);
            m.mw.duplicateMassItemSlot();
        }) << "Duplicate C";
        QTest::newRow("move body up") << none << Edit([](Model& m) {
            m.selectBody(2);
            m.mw.sendMassItemUpSlot();
        }) << "Move P Up";
        QTest::newRow("move body down") << none << Edit([](Model& m) {
            m.selectBody(0);
            m.mw.sendMassItemDownSlot();
        }) << "Move S Down";
        // The step carries the name from before the edit: the editor renames S to T, and the text
        // still reads "Edit S".
        QTest::newRow("sphere editor") << none << Edit([](Model& m) {
            m.answerDialog([&m]() { m.mw.editBodySlot(m.sphere); },
                { { "name", "T" }, { "radius", "120" }, { "z", "-250" } });
        }) << "Edit S";
        QTest::newRow("cylinder editor") << none << Edit([](Model& m) {
            m.answerDialog([&m]() { m.mw.editBodySlot(m.cylinder); },
                { { "density", "2000" }, { "radius", "70" }, { "azimuth", "30" } });
        }) << "Edit C";
        QTest::newRow("prism editor") << none << Edit([](Model& m) {
            m.answerDialog([&m]() { m.mw.editBodySlot(m.prism); },
                { { "azimuth", "10" }, { "density", "-200" } });
        }) << "Edit P";
        QTest::newRow("cloud editor") << none << Edit([](Model& m) {
            m.answerDialog(
                [&m]() { m.mw.editBodySlot(m.cloud); }, { { "pointmass", "2e8" }, { "x", "850" } });
        }) << "Edit K";
        QTest::newRow("active switch")
            << none << Edit([](Model& m) { m.clickInList(0, 0); }) << "Deactivate S";
        QTest::newRow("visible switch")
            << none << Edit([](Model& m) { m.clickInList(1, 1); }) << "Hide C";
        QTest::newRow("colour") << none << Edit([](Model& m) {
            testsupport::massIndexModel(m.mw)->setColor(
                testsupport::massIndexModel(m.mw)->index(3), QColor(200, 30, 40));
        }) << "Change Color of K";
        // The pointer goes 30 pixels right and 21 down, which is 60 m and 42 m, in several moves
        // that have to end up as a single step.
        QTest::newRow("drag body") << none << Edit([](Model& m) {
            m.drag({ QPoint(200, 179), QPoint(205, 183), QPoint(215, 190), QPoint(230, 200) });
        }) << "Move S";
        // The press is 48 pixels from the centre, close to the outline at 50, so it takes hold of
        // the edge and not the body. It ends about 75 pixels out, a radius of about 150 m.
        QTest::newRow("resize body") << none << Edit([](Model& m) {
            m.drag({ QPoint(248, 181), QPoint(260, 183), QPoint(275, 185) });
        }) << "Resize S";
        QTest::newRow("drag vertex") << none << Edit([](Model& m) {
            m.drag({ QPoint(300, 179), QPoint(310, 170), QPoint(320, 160) });
        }) << "Move Vertex of P";
        // Column 340 on row 179 lies on the prism's top edge, between the corners at columns 300
        // and 400.
        QTest::newRow("insert vertex") << none << Edit([](Model& m) {
            m.canvasMenu(QPoint(340, 179), QStringLiteral("Add vertex here"));
        }) << "Insert Vertex in P";
        QTest::newRow("remove vertex") << none << Edit([](Model& m) {
            m.canvasMenu(QPoint(400, 179), QStringLiteral("Remove this vertex"));
        }) << "Remove Vertex of P";
        // The click is two pixels below the top edge, so it also shows that the edge need not be
        // hit exactly.
        QTest::newRow("ctrl press inserts vertex") << none << Edit([](Model& m) {
            m.scene->repaint();
            QTest::mouseClick(m.scene, Qt::LeftButton, Qt::ControlModifier, QPoint(340, 181));
        }) << "Insert Vertex in P";
        QTest::newRow("delete key removes vertex") << none << Edit([](Model& m) {
            const QPoint vertex(401, 180);
            // The key press has no position of its own, so a hover without buttons first puts the
            // pointer on the vertex, one pixel off the corner at (400, 179) in each direction.
            QMouseEvent e(QEvent::MouseMove, vertex, m.scene->mapToGlobal(vertex), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(m.scene, &e);
            QTest::keyClick(m.scene, Qt::Key_Delete);
        }) << "Remove Vertex of P";
        // Three clicks outline a triangle with corners at distances 700, 900 and 800. Return
        // finishes it and opens the editor, so the key press itself is what answerDialog runs.
        QTest::newRow("draw prism") << none << Edit([](Model& m) {
            m.cs->drawPrismAction()->trigger();
            for (const QPoint& p : { QPoint(450, 250), QPoint(550, 250), QPoint(500, 300) })
                QTest::mouseClick(m.scene, Qt::LeftButton, Qt::NoModifier, p);
            m.answerDialog([&m]() { QTest::keyClick(m.scene, Qt::Key_Return); },
                { { "name", "Drawn" }, { "density", "300" } });
        }) << "Add Drawn";
        QTest::newRow("push vertex") << none << Edit([](Model& m) {
            m.canvasMenu(QPoint(400, 179), QStringLiteral("Send this vertex far left"));
        }) << "Push Vertex of P";
        QTest::newRow("offset options") << none << Edit([](Model& m) {
            m.answerDialog([&m]() { m.mw.openOffsetDialog(); },
                { { "manual", "" }, { "manualoffset", "0.25" } });
        }) << "Change Offset Options";
        QTest::newRow("anchor offset") << none << Edit([](Model& m) {
            // What "Anchor profile here" does: the mode, then the point.
            m.mw.project()->setOffsetType(MainWindow::ANCHOR);
            // The two calls must together add one step, as the test accepts exactly one more on
            // the stack.
            m.mw.project()->setOffsetAnchor(m.set, 2);
        }) << "Anchor Offset";
        QTest::newRow("best fit switch") << none << Edit([](Model& m) {
            testsupport::obsIndexList(m.mw)->setCurrentRow(0);
            QAction* use = m.mw.findChild<QAction*>(QStringLiteral("usebestfitaction"));
            QVERIFY(use && use->isChecked());
            use->trigger();
            QVERIFY(!use->isChecked());
        }) << "Leave obs out of Best Fit";
        QTest::newRow("density fit") << none << Edit([](Model& m) {
            // What "Apply" of the fit dialog does: new values and a fitted manual offset.
            const std::vector<MassItem*>& bodies = m.mw.project()->bodies();
            m.mw.project()->applyFittedValues({ bodies[0], bodies[1] }, { 1234.5, 2222.0 }, 3e-5);
        }) << "Fit Densities";
        QTest::newRow("remove set") << none << Edit([](Model& m) {
            testsupport::obsIndexList(m.mw)->setCurrentRow(0);
            m.mw.removeObservationSetSlot();
        }) << "Remove Observation Set obs";
        // The setup makes the set the offset's anchor. Removing it then asks for confirmation,
        // which the plain removal above does not, and undo has to bring back both the set and the
        // anchor.
        QTest::newRow("remove anchor set") << Edit([](Model& m) {
            m.mw.project()->setOffsetType(MainWindow::ANCHOR);
            m.mw.project()->setOffsetAnchor(m.set, 1);
        }) << Edit([](Model& m) {
            testsupport::obsIndexList(m.mw)->setCurrentRow(0);
            testsupport::answerModal([](QWidget* w) {
                qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
            });
            m.mw.removeObservationSetSlot();
        }) << "Remove Observation Set obs";
        QTest::newRow("add set") << none << Edit([](Model& m) {
            const QString file = testsupport::writeObservationFile(m.dir.path(),
                QStringLiteral("more.txt"), QStringLiteral("more"), { "100\t0\t0\t0.4" });
            testsupport::answerModal([file](QWidget* w) {
                // Prepared from inside the file dialog's answer, before that dialog is accepted,
                // because accepting it leads to the units dialog, which needs an answer of its
                // own.
                testsupport::answerModal(
                    [](QWidget* units) { testsupport::clickButton(units, "okbutton"); });
                auto* dialog = qobject_cast<QFileDialog*>(w);
                dialog->selectFile(file);
                // accept is protected in QFileDialog but public in QDialog. It is virtual, so the
                // call through the base class still runs the file dialog's version.
                static_cast<QDialog*>(dialog)->accept();
            });
            m.mw.createObservationSetFileSlot();
        }) << "Add Observation Set more";
    }

    void undoRedoRestoreEverything()
    {
        QFETCH(Edit, setup);
        QFETCH(Edit, edit);
        QFETCH(QString, text);
        Model m;
        QUndoStack* stack = m.mw.undoStack();
        if (setup)
            setup(m);
        // Moves the saved mark past the setup's own steps. The setup may have pushed some, so the
        // count is also taken here and the edit is measured against it.
        m.mw.project()->setSaved(true);
        const int steps = stack->count();
        const State before = m.state();

        edit(m);
        // A failed check inside a helper or a dialog's answer returns from that function alone, so
        // the failure is picked up here before the stack is examined.
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->undoText(), text);
        QVERIFY(!m.mw.project()->isSaved());
        const State after = m.state();
        // Guards the row itself: an edit that changed nothing would make the comparisons below
        // pass without proving anything.
        QVERIFY(after.project != before.project);

        QAction* undo = m.editAction(QStringLiteral("&Undo"));
        QAction* redo = m.editAction(QStringLiteral("&Redo"));
        QVERIFY(undo && redo);
        // The second round undoes a step that was redone, not freshly made, which catches a
        // command whose redo leaves it unable to undo again.
        for (int round = 0; round < 2; ++round) {
            undo->trigger();
            compareStates(m.state(), before);
            // Back at the saved state.
            QVERIFY(m.mw.project()->isSaved());
            QVERIFY(!m.mw.windowTitle().contains(QLatin1Char('*')));
            redo->trigger();
            compareStates(m.state(), after);
            QVERIFY(!m.mw.project()->isSaved());
            QVERIFY(m.mw.windowTitle().contains(QLatin1Char('*')));
        }
    }

    // While the mouse drags a body, undo and redo wait for the release.
    void noUndoDuringADrag()
    {
        Model m;
        // Gives undo something to offer; otherwise it would be disabled anyway and the check
        // during the press would mean nothing. It also moves the sphere's centre to column 220,
        // where the next press lands.
        m.drag({ QPoint(200, 179), QPoint(220, 179) });
        QAction* undo = m.editAction(QStringLiteral("&Undo"));
        QVERIFY(undo->isEnabled());
        QTest::mousePress(m.scene, Qt::LeftButton, Qt::NoModifier, QPoint(220, 179));
        QVERIFY(!undo->isEnabled());
        QVERIFY(!m.editAction(QStringLiteral("&Redo"))->isEnabled());
        QTest::mouseRelease(m.scene, Qt::LeftButton, Qt::NoModifier, QPoint(220, 179));
        QVERIFY(undo->isEnabled());
        // The second press and release did not move, so the first drag is still the one step.
        QCOMPARE(m.mw.undoStack()->count(), 1);
    }

    // Applying an editor or the offset dialog without a change, or clicking the canvas without
    // moving, is no step and leaves the project saved.
    void unchangedEditsAreNoSteps()
    {
        Model m;
        QUndoStack* stack = m.mw.undoStack();
        // With no texts given, the dialog is opened and applied as it stands, so the fields return
        // the values they were filled with.
        m.answerDialog([&m]() { m.mw.editBodySlot(m.cylinder); }, {});
        m.answerDialog([&m]() { m.mw.editBodySlot(m.sphere); }, {});
        m.answerDialog([&m]() { m.mw.openOffsetDialog(); }, {});
        m.drag({ QPoint(200, 179) });
        testsupport::massIndexModel(m.mw)->setColor(
            testsupport::massIndexModel(m.mw)->index(0), m.sphere->getColor());
        QCOMPARE(stack->count(), 0);
        QVERIFY(m.mw.project()->isSaved());
        QVERIFY(!m.mw.windowTitle().contains(QLatin1Char('*')));
    }

    // The clean state is the saved project; a change outside the stack leaves no state on it
    // that equals the file.
    void cleanStateFollowsSaving()
    {
        Model m;
        QUndoStack* stack = m.mw.undoStack();
        const QString file = m.dir.filePath(QStringLiteral("p.gravproj"));
        m.drag({ QPoint(200, 179), QPoint(220, 179) });
        // Saves with one step on the stack, so the clean position is 1. The click makes it 2, the
        // first undo returns to 1 and is saved, the second goes to 0 and is not, and redo reaches
        // 1 again.
        QVERIFY(m.mw.saveToFile(file));
        QVERIFY(stack->isClean());
        QVERIFY(!m.mw.windowTitle().contains(QLatin1Char('*')));
        m.clickInList(0, 0);
        QVERIFY(m.mw.windowTitle().contains(QLatin1Char('*')));
        stack->undo();
        QVERIFY(m.mw.project()->isSaved());
        QVERIFY(!m.mw.windowTitle().contains(QLatin1Char('*')));
        stack->undo();
        QVERIFY(!m.mw.project()->isSaved());
        stack->redo();
        QVERIFY(m.mw.project()->isSaved());

        // A change the stack does not hold: no undo comes back to the file.
        m.mw.project()->setSaved(false);
        // Goes to position 0 and back to 1, which was the clean one until the mark was dropped.
        // The project has to stay unsaved there too.
        stack->undo();
        stack->redo();
        QVERIFY(!m.mw.project()->isSaved());
        QVERIFY(m.mw.windowTitle().contains(QLatin1Char('*')));
    }

    void openingAndNewClearTheStack()
    {
        Model m;
        QUndoStack* stack = m.mw.undoStack();
        const QString file = m.dir.filePath(QStringLiteral("p.gravproj"));
        QVERIFY(m.mw.saveToFile(file));
        m.selectBody(0);
        m.mw.removeMassItemSlot();
        QCOMPARE(stack->count(), 1);
        // The removal is unsaved, so newSlot asks what to do with it; Discard lets it go on
        // without writing the file.
        testsupport::answerModal([](QWidget* w) {
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Discard)->click();
        });
        m.mw.newSlot();
        QCOMPARE(stack->count(), 0);
        QVERIFY(m.mw.project()->bodies().empty());

        m.mw.openFromFile(file);
        // The file was saved before the removal, so it still holds all four bodies.
        QCOMPARE(int(m.mw.project()->bodies().size()), 4);
        m.selectBody(1);
        m.mw.duplicateMassItemSlot();
        QCOMPARE(stack->count(), 1);
        // Opens over an unsaved duplicate: its step must go from the stack, since it refers to a
        // body of the project just replaced.
        m.mw.openFromFile(file);
        QCOMPARE(stack->count(), 0);
        QVERIFY(m.mw.project()->isSaved());
    }
};

// Supplies a main with a QApplication, which the widgets need. The moc output is included below
// because the test class is declared in a source file and not in a header.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
