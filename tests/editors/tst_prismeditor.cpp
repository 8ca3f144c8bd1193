/*
 * Drives the polygon prism's edit dialog as a user would and checks both what it shows and what
 * reaches the item. Apart from noteOnVertexOrder, each test function puts a prism into a fresh
 * Project, hands answer() a callback that works the dialog, and only then calls
 * editortest::edit(), which opens it; the item is examined once edit() has returned. A failed
 * check inside a callback leaves only that callback, hence the look at currentTestFailed() after
 * edit(). Message boxes raised by Apply need their own answer set up before the click. The display
 * units are shared by all tests, so init() puts them back to SI.
 */
#include "editors/editpolygonprismitemui.h"
#include "editortest.h"
#include "model/polygonprismitem.h"
#include "tests/support/textlog.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QColorDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <cmath>
#include <limits>

using editortest::answer;

// Lets insertVertexOnARay pass whole outlines through a test data column, whose type must be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(std::vector<Point>)

class TestPrismEditor : public QObject
{
    Q_OBJECT

private:
    // Finds the table by its object name, so renaming "vertices" in the dialog breaks nearly every
    // test here.
    static QTableWidget* table(QDialog* d)
    {
        return d->findChild<QTableWidget*>(QStringLiteral("vertices"));
    }
    static QString cell(QTableWidget* t, int r, int c)
    {
        return t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<none>");
    }
    // Gives one "x,z" string per row in table order, so that a single comparison covers row count,
    // order and text, and a failure shows the texts involved.
    static QStringList rows(QTableWidget* t)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << cell(t, r, 0) + QLatin1Char(',') + cell(t, r, 1);
        return out;
    }
    // Types text into a cell through the table's own editor, as a user does.
    static void typeInto(QTableWidget* t, int r, int c, const QString& text)
    {
        // The cell is made current first, so callers can rely on typeInto leaving the current row
        // and column on the cell typed into.
        t->setCurrentCell(r, c);
        t->editItem(t->item(r, c));
        // Takes the first line edit found under the viewport. A closed editor that still awaits
        // deletion would be found too, so a run of several cells has to flush deferred deletes in
        // between, as unboundedOutlines does.
        QLineEdit* editor = t->viewport()->findChild<QLineEdit*>();
        // This leaves only the helper when it fails; the caller goes on, and the failure is picked
        // up later through currentTestFailed().
        QVERIFY(editor);
        // Selecting all and pressing Backspace empties the cell even when text is "", where
        // keyClicks types nothing and the old value would otherwise stay.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the text on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    // A vertex holds the x column in Point.x and the z column in Point.y; Point.z stays 0. The
    // tests count on this set-up leaving no undo step: strikeLimits, for one, expects exactly one
    // step after its Apply.
    static PolygonPrismItem* prism(Project& project, const std::vector<Point>& vertices)
    {
        PolygonPrismItem* p = new PolygonPrismItem(&project);
        p->setVertices(vertices);
        project.addMassItem(p);
        return p;
    }

private slots:
    // QtTest calls this before every data row as well as every test function, so a switch to feet
    // lasts for one row only.
    void init() { editortest::siUnits(); }
    // No init() follows the last test, so units it changed are put back here.
    void cleanupTestCase() { editortest::siUnits(); }

    // The item stores metres and kg/m^3 while the dialog shows feet and g/cm^3: 100 m / 0.3048 is
    // 328.0839895013123 ft, and 2670 is shown as 2.67. Applying without an edit must not send
    // these rounded display texts back through the conversion.
    void showsFeetAndKeepsUntouchedValues()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setDensityDisplayUnit(Units::GPCM3);
        Project project;
        PolygonPrismItem* p
            = prism(project, { Point(100, -10, 0), Point(1.23456789, -20, 0), Point(0, 0, 0) });
        p->setCenter(Point(100, 0, 0));
        p->setDensity(2670);
        p->setAzimuth(-20);
        // Sets the baseline after all the setters, so that a cleared flag at the end could only
        // come from the dialog.
        project.setSaved(true);
        answer([](QDialog* d) {
            QVERIFY(qobject_cast<EditPolygonPrismItemUI*>(d));
            QTableWidget* t = table(d);
            // Watches the table's model for inconsistent signals or indexes for as long as the
            // callback runs.
            QAbstractItemModelTester tester(t->model());
            QCOMPARE(t->horizontalHeaderItem(0)->text(), QStringLiteral("x"));
            // The second column is headed z although its values live in Point.y.
            QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("z"));
            // As many digits as read back as the display value.
            QCOMPARE(rows(t),
                QStringList({ "328.0839895013123,-32.80839895013123",
                    "4.050419586614172,-65.61679790026245", "0,0" }));
            QCOMPARE(editortest::field(d, QStringLiteral("x"))->text(),
                QStringLiteral("328.0839895013123"));
            QCOMPARE(
                editortest::field(d, QStringLiteral("density"))->text(), QStringLiteral("2.67"));
            QCOMPARE(
                editortest::field(d, QStringLiteral("azimuth"))->text(), QStringLiteral("-20"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("xu"))->text(), QStringLiteral("ft"));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("densityu"))->text(),
                QStringLiteral("g/cm^3"));
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, p);
        // Stops here if a check in the callback failed, because the comparisons below would then
        // only add follow-on failures.
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = p->getVertices();
        QCOMPARE(int(v.size()), 3);
        // Nothing was edited: the vertices and fields give back the stored values, no step.
        QCOMPARE(v[0].x, 100.0);
        QCOMPARE(v[0].y, -10.0);
        QCOMPARE(v[1].x, 1.23456789);
        QCOMPARE(v[1].y, -20.0);
        QCOMPARE(v[1].z, 0.0);
        QCOMPARE(p->getCenter().x, 100.0);
        QCOMPARE(p->getDensity(), 2670.0);
        QCOMPARE(p->getAzimuth(), -20.0);
        // The saved flag and the empty undo stack show that Apply found nothing to write, which
        // equal values alone would not prove.
        QVERIFY(project.isSaved());
        QCOMPARE(project.undoStack()->count(), 0);
    }

    // The strike limits: empty fields are open ends; typed ones apply in display units as one
    // step; limits out of order are refused and the dialog stays open; untouched fields keep the
    // stored values to the bit.
    void strikeLimits_data()
    {
        // An open end is stored as an infinity: minus infinity for the start, plus infinity for
        // the end.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("storedfrom");
        QTest::addColumn<double>("storedto");
        // 1 ft = 0.3048 m.
        QTest::newRow("both") << "-100"
                              << "250" << false << -30.48 << 76.2;
        QTest::newRow("open start") << ""
                                    << "250" << false << -inf << 76.2;
        // The end is a single space here, not an empty string: blank text counts as open too.
        QTest::newRow("open end") << "-100"
                                  << " " << false << -30.48 << inf;
        QTest::newRow("both open") << ""
                                   << "" << false << -inf << inf;
        // Refused rows expect the infinities a new prism starts with, since nothing of the pair
        // may be stored, not even the start, which is a valid number by itself.
        QTest::newRow("reversed") << "300"
                                  << "250" << true << -inf << inf;
        // Equal limits would leave a body of no length, so they are refused like reversed ones.
        QTest::newRow("equal") << "250"
                               << "250" << true << -inf << inf;
    }
    void strikeLimits()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, refused);
        QFETCH(double, storedfrom);
        QFETCH(double, storedto);
        Units::setDistanceDisplayUnit(Units::FOOT);
        Project project;
        PolygonPrismItem* p
            = prism(project, { Point(-10, -10, 0), Point(10, -10, 0), Point(0, -30, 0) });
        project.setSaved(true);
        // Set only by the message box handler, so it also proves that no "Strike Limits" box was
        // seen in the accepted rows.
        bool warned = false;
        answer([&](QDialog* d) {
            QLineEdit* f = editortest::field(d, QStringLiteral("strikefrom"));
            QLineEdit* t = editortest::field(d, QStringLiteral("striketo"));
            QVERIFY(f && t);
            QCOMPARE(f->text(), QString());
            QCOMPARE(
                d->findChild<QLabel*>(QStringLiteral("strikefromu"))->text(), QStringLiteral("ft"));
            testsupport::typeInto(f, from);
            testsupport::typeInto(t, to);
            // Each text is a valid entry by itself, even in the refused rows; only the pair is
            // wrong, so neither field is marked and the message comes from Apply.
            QVERIFY(!testsupport::isMarked(f));
            QVERIFY(!testsupport::isMarked(t));
            if (refused)
                testsupport::answerModal([&](QWidget* m) {
                    warned = m->windowTitle() == QLatin1String("Strike Limits");
                    m->close();
                });
            testsupport::clickButton(d, "applybutton");
            QCOMPARE(d->isVisible(), refused);
        });
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(warned, refused);
        for (const auto& [got, expected] :
            { std::pair(p->getStrikeFrom(), storedfrom), std::pair(p->getStrikeTo(), storedto) }) {
            // The difference of two equal infinities is NaN, so open ends are compared for
            // equality and only finite limits with a tolerance.
            if (std::isinf(expected))
                QCOMPARE(got, expected);
            else
                TOLVANE_COMPARE(got, expected, 1e-15);
        }
        // A new prism is open at both ends already. "both open" and the two refused rows therefore
        // end where they began and must leave no undo step; the other rows leave one, even when
        // both limits change.
        const bool changed = std::isfinite(storedfrom) || std::isfinite(storedto);
        QCOMPARE(project.undoStack()->count(), changed ? 1 : 0);
        if (!changed)
            return;
        // Opened again and applied untouched: the same limits to the bit, no further step.
        const double f = p->getStrikeFrom(), t = p->getStrikeTo();
        // Reading -30.48 m back from its display in feet could shift the last digits, so an
        // untouched Apply has to keep the stored number and push nothing.
        answer([](QDialog* d) { testsupport::clickButton(d, "applybutton"); });
        editortest::edit(project, p);
        QCOMPARE(p->getStrikeFrom(), f);
        QCOMPARE(p->getStrikeTo(), t);
        QCOMPARE(project.undoStack()->count(), 1);
        // One undo takes back both limits together, which holds only because Apply put them into a
        // single step.
        project.undoStack()->undo();
        QVERIFY(!p->hasStrikeLimits());
    }

    // A vertex cell keeps what was typed. A number in the C locale is applied; any other text
    // is framed in red with a tool tip, and Apply refuses it naming the cell, so the body keeps
    // its vertices. Across (x), -inf and inf stand for an outline that runs on to that side; the
    // depth stays a number.
    void cellTexts_data()
    {
        // For a row with number false, applied is just a filler: cellTexts then expects the
        // vertex's old value.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("applied");
        QTest::newRow("letters") << 0 << "abc" << false << 0.0;
        QTest::newRow("empty") << 0 << "" << false << 0.0;
        QTest::newRow("decimal comma") << 0 << "1,5" << false << 0.0;
        QTest::newRow("not a number") << 0 << "nan" << false << 0.0;
        QTest::newRow("exponent") << 0 << "1e3" << true << 1000.0;
        QTest::newRow("negative") << 0 << "-2.50" << true << -2.5;
        // As far as the other fields go: beyond, the prism's effect could overflow.
        QTest::newRow("at the limit") << 0 << "-1e9" << true << -1e9;
        // The limit itself is allowed, as the row above shows with -1e9; half a metre past 1e9 is
        // refused.
        QTest::newRow("beyond the limit") << 0 << "1000000000.5" << false << 0.0;
        QTest::newRow("1e308") << 0 << "1e308" << false << 0.0;
        QTest::newRow("1e300") << 0 << "1e300" << false << 0.0;
        QTest::newRow("inf across") << 0 << "inf" << true << inf;
        QTest::newRow("-inf across") << 0 << "-inf" << true << -inf;
        // A leading space, a plus sign and a capital letter are all accepted for infinity, yet the
        // cell goes on showing exactly what was typed.
        QTest::newRow("+Inf across") << 0 << " +Inf" << true << inf;
        QTest::newRow("infinity spelt out across") << 0 << "infinity" << false << 0.0;
        QTest::newRow("inf as depth") << 1 << "inf" << false << 0.0;
        QTest::newRow("-inf as depth") << 1 << "-inf" << false << 0.0;
        QTest::newRow("depth") << 1 << "-7.25" << true << -7.25;
    }
    // Types one text into the second of three vertices, (2, -2), and follows it through cell, tool
    // tip, red frame, Apply and stored item. The variable number decides nearly every expectation:
    // true means applied and closed, false means framed, refused and still open.
    void cellTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, number);
        QFETCH(double, applied);
        Project project;
        PolygonPrismItem* p = prism(project, { Point(1, -1, 0), Point(2, -2, 0), Point(3, -4, 0) });
        bool refused = false;
        // The neighbouring cell in the same row, 1 for column 0 and 0 for column 1. It must keep
        // its text and stay without a tool tip.
        const int other = 1 - column;
        answer([&](QDialog* d) {
            QTableWidget* t = table(d);
            typeInto(t, 1, column, typed);
            QCOMPARE(cell(t, 1, column), typed);
            QCOMPARE(cell(t, 1, other), QStringLiteral("%1").arg(other == 0 ? 2 : -2));
            QCOMPARE(t->item(1, column)->toolTip().isEmpty(), number);
            QVERIFY(t->item(1, other)->toolTip().isEmpty());
            // The frame is painted, not held as a property, so the test samples a pixel of the
            // grabbed viewport at the cell's left edge, halfway down, where the frame would run.
            const QImage image = t->viewport()->grab().toImage();
            const QRect r = t->visualRect(t->model()->index(1, column));
            QCOMPARE(editortest::isMarkRed(image, r.left(), r.center().y()), !number);
            if (!number)
                editortest::expectRefusal(
                    QStringLiteral("vertex 2, ") + t->horizontalHeaderItem(column)->text(), typed,
                    &refused);
            // The expected refusal has to be set up before this click, because the message appears
            // while Apply is being handled.
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            // Refused, the editor stays open on the cell, with the text as typed.
            QCOMPARE(d->isVisible(), !number);
            if (!number) {
                // Rows count from 0 and the message from 1, so row 1 here is the "vertex 2" named
                // above.
                QCOMPARE(t->currentRow(), 1);
                QCOMPARE(t->currentColumn(), column);
                QCOMPARE(cell(t, 1, column), typed);
            }
        });
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(refused, !number);
        const std::vector<Point> v = p->getVertices();
        QCOMPARE(int(v.size()), 3);
        QCOMPARE(v[0].x, 1.0);
        // The edited coordinate takes the new value only if it was accepted and lies in this
        // column; otherwise it is still 2 from the set-up. The next line does the same for the
        // depth, -2.
        QCOMPARE(v[1].x, number && column == 0 ? applied : 2.0);
        QCOMPARE(v[1].y, number && column == 1 ? applied : -2.0);
        // A single vertex at infinity is enough to make the whole outline unbounded.
        QCOMPARE(p->isUnbounded(), number && std::isinf(applied));
        if (!p->isUnbounded())
            return;
        // Opened again, the cell shows it as the file writes it.
        answer([&](QDialog* d) {
            // Column 0 is fixed here because infinity is accepted only across. The text is
            // normalised on reopening: " +Inf" comes back as "inf".
            QCOMPARE(cell(table(d), 1, 0), QString(applied > 0 ? "inf" : "-inf"));
            d->reject();
        });
        editortest::edit(project, p);
    }

    // An outline that runs to infinity is taken with strike limits or without, a line from one
    // infinity to the other only level; the editor says so and stays open.
    void unboundedOutlines_data()
    {
        // The eight texts are x and z in turn for four vertices. The slab starts at x = 250 and
        // runs on to one side between -300 and -1100; the layer runs on to both sides between -150
        // and -400.
        QTest::addColumn<QStringList>("vertices");
        QTest::addColumn<QString>("strikefrom");
        QTest::addColumn<bool>("taken");
        const QStringList slab { "250", "-300", "inf", "-300", "inf", "-1100", "250", "-1100" };
        const QStringList layer { "-inf", "-150", "inf", "-150", "inf", "-400", "-inf", "-400" };
        QTest::newRow("slab") << slab << "" << true;
        QTest::newRow("layer") << layer << "" << true;
        QTest::newRow("slab with a strike limit") << slab << "-100" << true;
        QTest::newRow("layer with a strike limit") << layer << "-2500" << true;
        QStringList tilted = layer;
        // Index 3 is the z of the second vertex, so the top line now goes from -150 at minus
        // infinity to -175 at plus infinity. Between two infinite ends a slope fixes no depth at
        // any finite x, which is why only a level line is taken.
        tilted[3] = "-175";
        QTest::newRow("layer not level") << tilted << "" << false;
        QTest::newRow("layer not level, with a strike limit") << tilted << "-100" << false;
    }
    void unboundedOutlines()
    {
        QFETCH(QStringList, vertices);
        QFETCH(QString, strikefrom);
        QFETCH(bool, taken);
        Project project;
        // Starts with three vertices and gains a fourth in the dialog, so the vertex count
        // afterwards tells whether the table was applied.
        PolygonPrismItem* p = prism(project, { Point(1, -1, 0), Point(2, -2, 0), Point(3, -1, 0) });
        QString told;
        answer([&](QDialog* d) {
            QTableWidget* t = table(d);
            testsupport::clickButton(d, "addvertex");
            for (int i = 0; i < 8; ++i) {
                // Maps the flat list onto the table: i = 5 is row 2, column 1, the z of the third
                // vertex.
                typeInto(t, i / 2, i % 2, vertices[i]);
                // The closed cell editor goes before the next one opens.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            testsupport::typeInto(editortest::field(d, QStringLiteral("strikefrom")), strikefrom);
            if (!taken)
                testsupport::answerModal([&](QWidget* m) {
                    if (auto* box = qobject_cast<QMessageBox*>(m))
                        told = box->windowTitle() + ": " + box->text();
                    m->close();
                });
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            QCOMPARE(d->isVisible(), !taken);
            // After a refusal the dialog is still open and has to be dismissed before the item is
            // examined.
            if (!taken)
                d->reject();
        });
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        // The variable told stays empty when no message box comes up, so this line also checks
        // that accepted outlines raise none.
        QCOMPARE(told.startsWith(QLatin1String("Outline Without End: ")), !taken);
        QCOMPARE(p->isUnbounded(), taken);
        QCOMPARE(p->vertexCount(), taken ? 4 : 3);
        // A refused outline must not let the strike limit through by itself: the tilted layer with
        // -100 still has an open start. The units are SI here, so the typed number is compared
        // without conversion.
        QCOMPARE(p->getStrikeFrom(),
            taken && !strikefrom.isEmpty() ? strikefrom.toDouble()
                                           : -std::numeric_limits<double>::infinity());
    }

    // Mending a refused cell lets Apply through.
    void mendedCellApplies()
    {
        Project project;
        PolygonPrismItem* p = prism(project, { Point(1, -1, 0), Point(2, -2, 0), Point(3, -1, 0) });
        bool refused = false;
        answer([&](QDialog* d) {
            QTableWidget* t = table(d);
            typeInto(t, 0, 1, QStringLiteral("abc"));
            editortest::expectRefusal(
                QStringLiteral("vertex 1, z"), QStringLiteral("abc"), &refused);
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
            // Types into the very cell that was refused, in exponent form: -1.5e1 is stored as
            // -15. The tool tip must go as soon as the text is a number, before Apply is pressed.
            typeInto(t, 0, 1, QStringLiteral("-1.5e1"));
            QVERIFY(t->item(0, 1)->toolTip().isEmpty());
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(refused);
        QCOMPARE(p->getVertices()[0].y, -15.0);
    }

    // Either direction of the vertices gives the same effect, and the note says so.
    void noteOnVertexOrder()
    {
        // Built directly with null arguments and never shown, since only a fixed label is read and
        // no prism is needed.
        EditPolygonPrismItemUI editor(nullptr, nullptr, nullptr);
        QLabel* note = editor.findChild<QLabel*>(QStringLiteral("label_4"));
        QVERIFY(note);
        QCOMPARE(note->text(),
            QStringLiteral("Vertices are relative to the axis point. They may run clockwise or "
                           "anticlockwise: either order gives the same effect."));
        QVERIFY(note->wordWrap());
    }

    // An outline that crosses itself is pointed out while it is typed, and logged on Apply; its
    // effect is still applied.
    void crossingOutlineIsReported()
    {
        Project project;
        PolygonPrismItem* p = prism(
            project, { Point(0, -1, 0), Point(10, -1, 0), Point(10, -11, 0), Point(0, -11, 0) });
        // Created before the dialog opens, so it is in place when Apply logs the crossing.
        testsupport::TextLog log;
        // Both start with the value that fails the later checks, so a callback that never ran
        // cannot pass.
        bool shownfirst = true, shownafter = false;
        answer([&](QDialog* d) {
            QLabel* crossing = d->findChild<QLabel*>(QStringLiteral("crossing"));
            QVERIFY(crossing);
            // isHidden() tells whether the label itself was hidden, whatever the state of its
            // parents, which isVisible() would mix in.
            shownfirst = !crossing->isHidden();
            // Swapping the x of the last two vertices makes a bow tie.
            table(d)->item(2, 0)->setText(QStringLiteral("0"));
            // Setting the item's text skips the cell editor, so the warning has to follow the
            // table's data and not the key strokes.
            table(d)->item(3, 0)->setText(QStringLiteral("10"));
            shownafter = !crossing->isHidden();
            // Edges are named by their vertices, counted from 1. Edge 2-3 now runs from (10, -1)
            // to (0, -11) and edge 4-1 from (10, -11) to (0, -1); they meet at (5, -6).
            QCOMPARE(crossing->text(),
                QStringLiteral("The outline crosses itself: edge 2-3 meets edge 4-1; the parts "
                               "it winds round the other way subtract from the effect instead "
                               "of adding to it."));
            // Asked whether to keep it (below), and kept.
            testsupport::answerModal(
                [](QWidget* m) { testsupport::clickButton(m, "keepoutline"); });
            testsupport::clickButton(d, "applybutton");
            // Cancel after a completed Apply must not take the outline back: the vertex check
            // after edit() still expects the new x of 0.
            testsupport::clickButton(d, "cancelbutton");
        });
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!shownfirst);
        QVERIFY(shownafter);
        QCOMPARE(p->getVertices()[2].x, 0.0);
        const QString logged = log.text();
        QVERIFY2(logged.contains(QStringLiteral("the outline crosses itself")), qPrintable(logged));
    }

    // "Apply" on an outline typed to cross itself (a UTM-sized lens whose third vertex went to
    // the wrong side) says where it crosses and asks; "Edit Vertices" goes back to the table at
    // the edge that was met, "Keep Outline" applies it as typed.
    void crossingOutlineAsksAtApply_data()
    {
        // Holds the object name of the message box button to press, in the form clickButton()
        // takes.
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("applied");
        QTest::newRow("edit vertices") << QByteArray("editvertices") << false;
        QTest::newRow("keep outline") << QByteArray("keepoutline") << true;
    }
    void crossingOutlineAsksAtApply()
    {
        QFETCH(QByteArray, button);
        QFETCH(bool, applied);
        Project project;
        // Runs round the lens without crossing. With the third x at -420, edge 2-3 goes from (350,
        // -1150) to (-420, -1600) and meets the closing edge 4-1 near (-383, -1578).
        const std::vector<Point> lens { Point(-400, -1200, 0), Point(350, -1150, 0),
            Point(420, -1600, 0), Point(-380, -1650, 0) };
        PolygonPrismItem* p = prism(project, lens);
        QString message;
        bool open = false;
        int row = -1;
        answer([&](QDialog* d) {
            typeInto(table(d), 2, 0, QStringLiteral("-420"));
            testsupport::answerModal([&](QWidget* m) {
                QMessageBox* box = qobject_cast<QMessageBox*>(m);
                QVERIFY(box);
                message = box->windowTitle() + QLatin1Char('|') + box->text();
                testsupport::clickButton(m, button.constData());
            });
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            // Visibility and current row are read inside the callback, while the dialog still
            // exists, and judged after edit().
            open = d->isVisible();
            row = table(d)->currentRow();
        });
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(message,
            QStringLiteral("Crossing Outline|The outline crosses itself: edge 2-3 meets edge 4-1; "
                           "the parts it winds round the other way subtract from the effect "
                           "instead of adding to it.\n\nKeep the outline as it is, or go back "
                           "and put the vertices in order around it?"));
        QCOMPARE(open, !applied);
        // Row 3 is vertex 4, where the closing edge 4-1 begins. Typing had left row 2 current, so
        // this shows that going back really moved the selection.
        if (!applied)
            QCOMPARE(row, 3);
        QCOMPARE(p->getVertices()[2].x, applied ? -420.0 : 420.0);
        QCOMPARE(p->crossesItself(), applied);
    }

    // A prism that already crosses itself (as a file gave it) is not asked about again when
    // only its other fields change.
    void crossingOutlineAlreadyThereIsKept()
    {
        Project project;
        PolygonPrismItem* p = prism(
            project, { Point(0, -1, 0), Point(10, -1, 0), Point(0, -11, 0), Point(10, -11, 0) });
        bool asked = false;
        answer([&](QDialog* d) {
            editortest::typeInto(editortest::field(d, QStringLiteral("density")), "2670");
            // The click runs inside opensModal() so that a question box, had one come up, would be
            // noticed and recorded in asked.
            asked = editortest::opensModal([d]() { testsupport::clickButton(d, "applybutton"); });
        });
        QVERIFY(editortest::edit(project, p));
        QVERIFY(!asked);
        QCOMPARE(p->getDensity(), 2670.0);
        QVERIFY(p->crossesItself());
    }

    // Apply refuses fewer than three vertices with a message and stays open; "Add Vertex" then
    // mends it.
    void addVertex()
    {
        Project project;
        PolygonPrismItem* empty = prism(project, {});
        QString refusal;
        answer([&](QDialog* d) {
            testsupport::clickButton(d, "addvertex");
            // An empty table has no row to copy, so the first vertex is a default one at the
            // origin.
            QCOMPARE(rows(table(d)), QStringList({ "0.0,0.0" }));
            testsupport::answerModal([&](QWidget* m) {
                QMessageBox* box = qobject_cast<QMessageBox*>(m);
                QVERIFY(box);
                refusal = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            });
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
            testsupport::clickButton(d, "addvertex");
            testsupport::clickButton(d, "addvertex");
            // Three vertices on the same spot meet the minimum count and do not count as a
            // crossing, so Apply closes without asking.
            testsupport::clickButton(d, "applybutton");
            QVERIFY(!d->isVisible());
        });
        editortest::edit(project, empty);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(refusal,
            QStringLiteral("Too Few Vertices|A polygon prism needs at least 3 vertices; this one "
                           "has 1. Add vertices with the + button."));
        QCOMPARE(int(empty->getVertices().size()), 3);

        // The addvertex button appends a copy of the last row, here (10, 20) twice, whereas
        // insertvertex works out a point between two vertices.
        PolygonPrismItem* two = prism(project, { Point(0, 0, 0), Point(10, 20, 0) });
        answer([](QDialog* d) {
            testsupport::clickButton(d, "addvertex");
            testsupport::clickButton(d, "addvertex");
            QCOMPARE(rows(table(d)), QStringList({ "0,0", "10,20", "10,20", "10,20" }));
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, two);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = two->getVertices();
        QCOMPARE(int(v.size()), 4);
        QCOMPARE(v[3].x, 10.0);
        QCOMPARE(v[3].y, 20.0);
    }

    // "Add Vertex" puts a vertex after the current row, halfway along the edge to the next one
    // (the closing edge after the last row), and makes it the current row.
    void insertVertex_data()
    {
        // Traces for the square-like outline used below: after row 0 the new point is halfway from
        // (0, 0) to (100, -40), so (50, -20). After the last row it is halfway from (-30, -90)
        // back to (0, 0), so (-15, -45).
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("after the first")
            << 0 << 1 << QStringList({ "0,0", "50,-20", "100,-40", "60,-120", "-30,-90" });
        // The second click starts from the row the first one added, so it halves (50, -20) to
        // (100, -40) and gives (75, -30) instead of repeating the first point.
        QTest::newRow("twice after the first")
            << 0 << 2
            << QStringList({ "0,0", "50,-20", "75,-30", "100,-40", "60,-120", "-30,-90" });
        QTest::newRow("after the last")
            << 3 << 1 << QStringList({ "0,0", "100,-40", "60,-120", "-30,-90", "-15,-45" });
        // With no current row the button acts as if the last row were current.
        QTest::newRow("no current row")
            << -1 << 1 << QStringList({ "0,0", "100,-40", "60,-120", "-30,-90", "-15,-45" });
    }
    void insertVertex()
    {
        QFETCH(int, current);
        QFETCH(int, clicks);
        QFETCH(QStringList, expected);
        Project project;
        PolygonPrismItem* p = prism(project,
            { Point(0, 0, 0), Point(100, -40, 0), Point(60, -120, 0), Point(-30, -90, 0) });
        answer([&](QDialog* d) {
            QTableWidget* t = table(d);
            QAbstractItemModelTester tester(t->model());
            if (current >= 0)
                t->setCurrentCell(current, 1);
            else
                t->setCurrentItem(nullptr);
            for (int k = 0; k < clicks; ++k)
                testsupport::clickButton(d, "insertvertex");
            QCOMPARE(rows(t), expected);
            // Each click moves the current row down by one: from row 0, two clicks end on row 2.
            QCOMPARE(t->currentRow(), (current >= 0 ? current : 3) + clicks);
            testsupport::clickButton(d, "applybutton");
        });
        QVERIFY(editortest::edit(project, p));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(p->vertexCount(), expected.size());
        // The last row added, between the ones before and after it.
        const int added = (current >= 0 ? current : 3) + clicks;
        const Point a = p->vertexList()[size_t(added - 1)];
        // The modulo closes the outline: a vertex added at index 4 of 5 has vertex 0 as its next
        // neighbour.
        const Point b = p->vertexList()[size_t((added + 1) % p->vertexCount())];
        TOLVANE_COMPARE_EXACT(p->vertexList()[size_t(added)].x, (a.x + b.x) / 2);
        TOLVANE_COMPARE_EXACT(p->vertexList()[size_t(added)].y, (a.y + b.y) / 2);
    }

    // "Add Vertex" on an edge to infinity: a finite vertex on its ray or line, at its depth to
    // the bit, out from the ray's finite vertex by the size of the outline's finite part (here
    // 4000 m across; 899.5 m up the slab), on a line at the axis point. The effect at UTM
    // stations stays as it was.
    void insertVertexOnARay_data()
    {
        // Each row gives the edge's starting row and the exact point expected on it.
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<std::vector<Point>>("outline");
        QTest::addColumn<int>("current");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        const std::vector<Point> basement = { Point(-inf, -200.25, 0), Point(inf, -200.25, 0),
            Point(inf, -600, 0), Point(-inf, -600, 0) };
        QTest::newRow("the basement's top line") << basement << 0 << 0.0 << -200.25;
        QTest::newRow("its base line") << basement << 2 << 0.0 << -600.0;
        // A sediment layer over a basin: its base runs on beside the basin at -200.25 m.
        const std::vector<Point> sediment = { Point(-inf, -50, 0), Point(inf, -50, 0),
            Point(inf, -200.25, 0), Point(2000, -200.25, 0), Point(1000, -500, 0),
            Point(-1000, -500, 0), Point(-2000, -200.25, 0), Point(-inf, -200.25, 0) };
        // The finite x values span -2000 to 2000, so 4000 m, more than the 450 m of depth. The new
        // vertex lies that far out from the finite end: 2000 + 4000 = 6000, and -6000 on the other
        // side.
        QTest::newRow("a ray from infinity") << sediment << 2 << 6000.0 << -200.25;
        QTest::newRow("a ray to infinity") << sediment << 6 << -6000.0 << -200.25;
        // The rays' vertices at infinity lie deeper; a ray keeps to its finite vertex's depth.
        const std::vector<Point> slab = { Point(-1500, -300.5, 0), Point(inf, -900, 0),
            Point(inf, -1200, 0), Point(-1500, -700, 0) };
        // The two finite vertices share x = -1500 and so have no width. The size comes from the
        // depths, those of the infinite vertices included: 1200 - 300.5 = 899.5, which puts the
        // new vertex at -600.5. Its depth is -300.5, not something on the way to -900.
        QTest::newRow("a ray whose infinite vertex lies deeper")
            << slab << 0 << -1500.0 + 899.5 << -300.5;
        QTest::newRow("back from the far vertex") << slab << 2 << -1500.0 + 899.5 << -700.0;
    }

    // Splits an edge that has no midpoint and compares the prism's effect before and after, since
    // adding a point on an existing ray must not change the body.
    void insertVertexOnARay()
    {
        QFETCH(std::vector<Point>, outline);
        QFETCH(int, current);
        QFETCH(double, x);
        QFETCH(double, y);
        Project project;
        PolygonPrismItem* p = prism(project, outline);
        p->setCenter(Point(501250.5, 7003400.25, 350));
        p->setDensity(-250);
        // 31 stations from x = 500000 to 503015, on both sides of the axis point, with heights
        // within 1 m of 352, just above it. Large coordinates like these would bring out a loss of
        // digits.
        std::vector<Point> stations;
        for (int k = 0; k <= 30; ++k)
            stations.emplace_back(500000 + 100.5 * k, 7003400.25 + 10 * k, 352 + std::sin(k));
        std::vector<double> before(stations.size()), after(stations.size());
        // Has to run before the dialog opens, because Apply changes this same item.
        p->computeEffects(stations.data(), stations.size(), before.data());
        answer([&](QDialog* d) {
            table(d)->setCurrentCell(current, 1);
            testsupport::clickButton(d, "insertvertex");
            QCOMPARE(table(d)->currentRow(), current + 1);
            // A finite number in both cells, or the editor would not apply.
            for (int column = 0; column < 2; ++column) {
                bool ok = false;
                const double shown = cell(table(d), current + 1, column).toDouble(&ok);
                QVERIFY2(
                    ok && std::isfinite(shown), qPrintable(cell(table(d), current + 1, column)));
            }
            testsupport::clickButton(d, "applybutton");
        });
        QVERIFY(editortest::edit(project, p));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(p->vertexCount(), int(outline.size()) + 1);
        TOLVANE_COMPARE_EXACT(p->vertexList()[size_t(current) + 1].x, x);
        TOLVANE_COMPARE_EXACT(p->vertexList()[size_t(current) + 1].y, y);
        p->computeEffects(stations.data(), stations.size(), after.data());
        // The outline has the same shape with one vertex more, so only rounding may separate the
        // two results.
        for (size_t k = 0; k < stations.size(); ++k)
            TOLVANE_COMPARE(after[k], before[k], 1e-12);
    }

    // The midpoint of vertices shown in feet is taken from their stored metres.
    void insertVertexKeepsStoredValues()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Project project;
        PolygonPrismItem* p
            = prism(project, { Point(1.23456789, -10, 0), Point(2, -20, 0), Point(0, -30, 0) });
        answer([&](QDialog* d) {
            table(d)->setCurrentCell(0, 0);
            testsupport::clickButton(d, "insertvertex");
            testsupport::clickButton(d, "applybutton");
        });
        QVERIFY(editortest::edit(project, p));
        QCOMPARE(p->vertexCount(), 4);
        // The expected value is worked out in metres, 1.617283945. Averaging the displayed feet
        // and converting back could miss it in the last digits, which the exact comparison would
        // catch.
        TOLVANE_COMPARE_EXACT(p->vertexList()[1].x, (1.23456789 + 2) / 2);
        TOLVANE_COMPARE_EXACT(p->vertexList()[1].y, -15.0);
        // Inserting next to a vertex must not rewrite that vertex from its displayed text either.
        TOLVANE_COMPARE_EXACT(p->vertexList()[0].x, 1.23456789);
    }

    // "Delete Vertex" deletes the selected rows while three stay, and is off otherwise.
    void deleteVertex_data()
    {
        // The first and last selected row, both included, counted from 0; -1 stands for no
        // selection.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("expected");
        const QStringList all { "0,0", "1,-1", "2,-4", "3,-9", "4,-16" };
        QTest::newRow("two of five") << 1 << 2 << true << QStringList({ "0,0", "3,-9", "4,-16" });
        // Deleting three of five would leave two, below the minimum, so the button is off and all
        // rows stay.
        QTest::newRow("three of five") << 0 << 2 << false << all;
        QTest::newRow("none selected") << -1 << -1 << false << all;
    }
    void deleteVertex()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, enabled);
        QFETCH(QStringList, expected);
        Project project;
        // The points lie on the curve z = -x^2, so whichever three remain in order form a proper
        // triangle, and Apply has no crossing to ask about.
        PolygonPrismItem* p = prism(project,
            { Point(0, 0, 0), Point(1, -1, 0), Point(2, -4, 0), Point(3, -9, 0),
                Point(4, -16, 0) });
        answer([&](QDialog* d) {
            QTableWidget* t = table(d);
            t->clearSelection();
            if (from >= 0)
                t->setRangeSelected(QTableWidgetSelectionRange(from, 0, to, 1), true);
            auto* button = d->findChild<QPushButton*>(QStringLiteral("deletevertex"));
            QVERIFY(button);
            QCOMPARE(button->isEnabled(), enabled);
            // Clicked in the disabled rows as well, where nothing may be removed.
            testsupport::clickButton(d, "deletevertex");
            QCOMPARE(rows(t), expected);
            // At three rows nothing more can go.
            t->clearSelection();
            t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
            // Tests the limit again from the table's present size: with three rows left even one
            // selected row keeps the button off, while the rows that deleted nothing still have
            // five and turn it on.
            QCOMPARE(button->isEnabled(), t->rowCount() > 3);
            testsupport::clickButton(d, "applybutton");
        });
        QVERIFY(editortest::edit(project, p));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(p->vertexCount(), expected.size());
    }

    void deleteTwoSeparateSelections()
    {
        Project project;
        PolygonPrismItem* p = prism(project,
            { Point(0, 0, 0), Point(1, -1, 0), Point(2, -2, 0), Point(3, -3, 0), Point(4, -4, 0),
                Point(5, -5, 0) });
        answer([](QDialog* d) {
            QTableWidget* t = table(d);
            QAbstractItemModelTester tester(t->model());
            t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
            // Only one cell of row 4: a touched row goes as a whole.
            t->setRangeSelected(QTableWidgetSelectionRange(4, 1, 4, 1), true);
            QAction* del = nullptr;
            // The action is looked up by its visible text, so a change of wording has to be made
            // here as well.
            for (QAction* a : t->actions())
                if (a->text() == QLatin1String("Delete these rows"))
                    del = a;
            QVERIFY(del);
            // With this policy Qt builds the right-click menu from the table's own actions, so
            // triggering the action does what choosing it there would do.
            QCOMPARE(t->contextMenuPolicy(), Qt::ActionsContextMenu);
            del->trigger();
            // Rows 1, 2 and 4 of the table as it was are gone. The second range must not shift
            // when the first one is removed, or the wrong vertex would be lost.
            QCOMPARE(rows(t), QStringList({ "0,0", "3,-3", "5,-5" }));
            QVERIFY(t->selectedRanges().isEmpty());
            // With nothing selected the action removes nothing.
            del->trigger();
            QCOMPARE(t->rowCount(), 3);
            // Three vertices on one line fold back over themselves: kept when asked.
            testsupport::answerModal(
                [](QWidget* m) { testsupport::clickButton(m, "keepoutline"); });
            testsupport::clickButton(d, "applybutton");
        });
        // The deletions so far touched only the table's set-up to come: the item still has its six
        // vertices until edit() opens the dialog.
        QCOMPARE(int(p->getVertices().size()), 6);
        editortest::edit(project, p);
        QVERIFY(!QTest::currentTestFailed());
        const std::vector<Point> v = p->getVertices();
        QCOMPARE(int(v.size()), 3);
        QCOMPARE(v[1].x, 3.0);
        QCOMPARE(v[2].y, -5.0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPrismEditor)
#include "tst_prismeditor.moc"
