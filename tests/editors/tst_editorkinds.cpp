/*
 * Runs the same checks on the editors of spheres, cylinders, polygon prisms and clouds, with the
 * kind as a column of the test data. addBody() builds a body, a handler registered with answer()
 * works the editor that editortest::edit() or create() then opens, and describe() or fieldValue()
 * reads the body to see what arrived. The table from numberFields() yields the rows for the typed
 * numbers, good and bad. Display units are global, so init() sets them to SI before each test.
 */
#include "editortest.h"
#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>

// Lets a BodyKind be a column of test data; it must stand before the first addColumn or QFETCH
// that uses the type.
Q_DECLARE_METATYPE(BodyKind)

using editortest::answer;

// What the editors of all four body kinds share: the fields of a new body, cancelling, and the
// colour choice.
class TestEditorKinds : public QObject
{
    Q_OBJECT

private:
    // Holds c.txt, the source of the clouds. It lives as long as the test object, and addBody()
    // writes the file afresh for each cloud.
    QTemporaryDir dir;

    // A body of the kind with every property away from its default, so that a change shows.
    MassItem* addBody(Project& project, BodyKind kind)
    {
        // Each of the four kinds sets it, so it is used without a check after the switch.
        MassItem* body = nullptr;
        switch (kind) {
        case BodyKind::Sphere: {
            SphereItem* s = new SphereItem(&project);
            s->setCenter(Point(10, 20, -30));
            s->setRadius(7);
            body = s;
            break;
        }
        case BodyKind::Cylinder: {
            CylinderItem* c = new CylinderItem(&project);
            c->setCenter(Point(10, 20, -30));
            c->setRadius(4);
            c->setAzimuth(30);
            body = c;
            break;
        }
        case BodyKind::PolygonPrism: {
            PolygonPrismItem* p = new PolygonPrismItem(&project);
            p->setCenter(Point(10, 20, 0));
            p->setAzimuth(30);
            p->setVertices({ Point(1, -1, 0), Point(2, -2, 0), Point(3, -3, 0) });
            body = p;
            break;
        }
        case BodyKind::Cloud: {
            CloudItem* c = new CloudItem(&project);
            const QString file = dir.filePath(QStringLiteral("c.txt"));
            // Must be written before setSource(), which reads the one point from it.
            writeFile(file, "1\t1\t1\n");
            c->setSource(file);
            c->setPointmass(500);
            c->setCenter(Point(10, 20, -30));
            body = c;
            break;
        }
        }
        // Tests rely on these values: "keep" and the colour (10, 20, 30) are compared again later,
        // so change them together.
        body->setName(QStringLiteral("keep"));
        body->setDensity(2000);
        body->setColor(QColor(10, 20, 30));
        project.addMassItem(body);
        if (kind == BodyKind::Cloud)
            // A file read again would now show two points.
            writeFile(dir.filePath(QStringLiteral("c.txt")), "1\t1\t1\n2\t2\t2\n");
        return body;
    }

    // Replaces the whole content. The file is closed on return, so the next reader finds it
    // complete.
    static void writeFile(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }

    // 17 significant digits tell any two different finite doubles apart, so equal texts mean equal
    // values. With fewer digits a small change could go unnoticed.
    static QString number(double v) { return QString::number(v, 'g', 17); }

    // Every property of the body, as text, to tell whether anything changed.
    static QString describe(MassItem* body)
    {
        const Point c = body->getCenter();
        QStringList parts { body->getName(), body->getColor().name(), number(body->getDensity()),
            body->isActive() ? "active" : "inactive", body->isVisible() ? "visible" : "hidden",
            number(c.x), number(c.y), number(c.z) };
        // The casts rely on kind() matching the class of the body.
        switch (body->kind()) {
        case BodyKind::Sphere:
            parts << number(static_cast<SphereItem*>(body)->getRadius());
            break;
        case BodyKind::Cylinder: {
            CylinderItem* cylinder = static_cast<CylinderItem*>(body);
            parts << number(cylinder->getRadius()) << number(cylinder->getAzimuth());
            break;
        }
        case BodyKind::PolygonPrism: {
            PolygonPrismItem* prism = static_cast<PolygonPrismItem*>(body);
            parts << number(prism->getAzimuth());
            for (const Point& v : prism->getVertices())
                parts << number(v.x) + QLatin1Char(',') + number(v.y);
            break;
        }
        // The point count gives away a second reading: one point as loaded, two if c.txt was read
        // after addBody() extended it.
        case BodyKind::Cloud: {
            CloudItem* cloud = static_cast<CloudItem*>(body);
            parts << cloud->getSource() << QString::number(cloud->getDistanceUnit())
                  << number(cloud->getPointmass())
                  << QString::number(int(cloud->getPoints().size())) + QStringLiteral(" points");
            break;
        }
        }
        return parts.join(QLatin1Char(' '));
    }

    // Changes every field of the editor the way a user could: numbers, texts, choices, switches
    // and the vertex table.
    static void changeEveryField(QDialog* d)
    {
        // The search goes through all levels of the dialog and so also finds line edits inside
        // Qt's own widgets. Those carry names starting with "qt_" and are left alone.
        for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
            if (e->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // Number fields get their value plus one, which differs and is still valid, so that a
            // wrong Cancel could really store it. Name and source become "changed".
            if (NumberField::of(e))
                e->setText(QString::number(NumberField::value(e) + 1));
            else
                e->setText(QStringLiteral("changed"));
        }
        // Steps to the next choice and wraps at the end: with two entries, 0 becomes 1 and 1
        // becomes 0. A box needs at least one entry, or the remainder would divide by zero.
        for (QComboBox* c : d->findChildren<QComboBox*>())
            c->setCurrentIndex((c->currentIndex() + 1) % c->count());
        for (QCheckBox* c : d->findChildren<QCheckBox*>())
            c->click();
        // Looked up rather than assumed, so that the function also serves editors without a vertex
        // table.
        if (QTableWidget* t = d->findChild<QTableWidget*>(QStringLiteral("vertices"))) {
            // Selects columns 0 and 1 of the first row for the delete action. addBody() gives
            // three vertices, so rows are left and the first can still be edited below.
            t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
            d->findChild<QAction*>(QStringLiteral("deleterows"))->trigger();
            testsupport::clickButton(d, "addvertex");
            t->item(0, 0)->setText(QStringLiteral("77"));
        }
    }

    // Picks a colour in the editor; the colour dialog must open on expected.
    static void chooseColour(QDialog* d, const QColor& expected, const QColor& chosen, bool accept)
    {
        // This only registers the answer; the click at the end opens the dialog and thereby runs
        // it.
        answer([expected, chosen, accept](QDialog* c) {
            QColorDialog* cd = qobject_cast<QColorDialog*>(c);
            QVERIFY(cd);
            QCOMPARE(cd->currentColor(), expected);
            // Set even when the dialog is to be rejected, so that a cancelled choice differs from
            // the colour that must remain.
            cd->setCurrentColor(chosen);
            if (accept)
                cd->accept();
            else
                cd->reject();
        });
        testsupport::clickButton(d, "color");
    }

    // The body's value behind a number field of its editor, in SI.
    static double fieldValue(MassItem* body, const QString& field)
    {
        // The fields that the kinds share are settled by name first, and the switch handles what
        // is left.
        const Point c = body->getCenter();
        if (field == QLatin1String("x"))
            return c.x;
        if (field == QLatin1String("y"))
            return c.y;
        if (field == QLatin1String("z"))
            return c.z;
        if (field == QLatin1String("density"))
            return body->getDensity();
        // Sphere, prism and cloud have one number field left here, so its name is not looked at
        // again. The cylinder has two and needs it.
        switch (body->kind()) {
        case BodyKind::Sphere:
            return static_cast<SphereItem*>(body)->getRadius();
        case BodyKind::Cylinder: {
            CylinderItem* cylinder = static_cast<CylinderItem*>(body);
            return field == QLatin1String("radius") ? cylinder->getRadius()
                                                    : cylinder->getAzimuth();
        }
        case BodyKind::PolygonPrism:
            return static_cast<PolygonPrismItem*>(body)->getAzimuth();
        case BodyKind::Cloud:
            return static_cast<CloudItem*>(body)->getPointmass();
        }
        // Reached only for a kind outside the four. NaN equals no number, so it cannot pass for a
        // stored value.
        return std::nan("");
    }

    // The number fields of each kind's editor, with the label that messages use.
    struct Field
    {
        // The object name of the line edit, used to find it in the dialog.
        const char* object;
        // The name the refusal message uses. It differs from the object name only for "pointmass",
        // which is called "point mass".
        const char* label;
    };
    // Twenty fields in all: five for the sphere, six for the cylinder, five for the prism and four
    // for the cloud, which has a point mass where the others have a density. A number field added
    // to an editor is covered once it is listed here; fieldValue() and hundredInSi() must know it
    // as well.
    static std::vector<std::pair<BodyKind, std::vector<Field>>> numberFields()
    {
        const Field density { "density", "density" };
        const Field x { "x", "x" }, y { "y", "y" }, z { "z", "z" };
        const Field azimuth { "azimuth", "azimuth" }, radius { "radius", "radius" };
        return { { BodyKind::Sphere, { density, x, y, z, radius } },
            { BodyKind::Cylinder, { density, x, y, z, azimuth, radius } },
            { BodyKind::PolygonPrism, { density, x, y, z, azimuth } },
            { BodyKind::Cloud, { { "pointmass", "point mass" }, x, y, z } } };
    }
    static const char* kindName(BodyKind kind)
    {
        switch (kind) {
        case BodyKind::Sphere:
            return "sphere";
        case BodyKind::Cylinder:
            return "cylinder";
        case BodyKind::PolygonPrism:
            return "polygon prism";
        case BodyKind::Cloud:
            return "cloud";
        }
        return "";
    }
    // What typing 1e2 into a field stores, in SI, with the display units of useOtherUnits().
    static double hundredInSi(const QString& field)
    {
        if (field == QLatin1String("density"))
            return 100 * 1000.0; // g/cm^3
        if (field == QLatin1String("pointmass"))
            return 100 * 0.45359237; // lb
        if (field == QLatin1String("azimuth"))
            return 100; // degrees
        return 100 * 0.3048; // ft
    }
    // Moves every quantity away from SI, so that a forgotten conversion shows up as a wrong value.
    // Call it before the editor opens; init() undoes it for the next test.
    static void useOtherUnits()
    {
        Units::setDistanceDisplayUnit(Units::FOOT);
        Units::setDensityDisplayUnit(Units::GPCM3);
        Units::setMassDisplayUnit(Units::LB);
    }

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    void newBodyCancelledLeavesNothing_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        // Number fields that must start at 0.
        QTest::addColumn<QStringList>("zero");
        // The ones among them that refuse a negative number.
        QTest::addColumn<QStringList>("nonnegative");
        // Line edits that start without text, or a table that starts without rows.
        QTest::addColumn<QStringList>("empty");
        QTest::newRow("sphere") << BodyKind::Sphere << "EditSphereUIClass"
                                << "Edit Sphere Item"
                                << "SphereItem"
                                << QStringList { "density", "x", "y", "z", "radius" }
                                << QStringList { "radius" } << QStringList { "name" };
        QTest::newRow("cylinder") << BodyKind::Cylinder << "EditCylinderUIClass"
                                  << "Edit Cylinder Item"
                                  << "CylinderItem"
                                  << QStringList { "density", "x", "y", "z", "azimuth", "radius" }
                                  << QStringList { "radius" } << QStringList { "name" };
        QTest::newRow("polygon prism")
            << BodyKind::PolygonPrism << "EditPolygonPrismUIClass"
            << "Edit Polygon Prism Item"
            << "PolygonPrismItem" << QStringList { "density", "x", "y", "z", "azimuth" }
            << QStringList {} << QStringList { "name", "vertices" };
        QTest::newRow("cloud") << BodyKind::Cloud << "EditCloudUIClass"
                               << "Edit Cloud Item"
                               << "CloudItem" << QStringList { "pointmass", "x", "y", "z" }
                               << QStringList {} << QStringList { "name", "source" };
    }
    // Opens the editor on a body that is not yet in the project, and cancels. Unlike in the other
    // tests the body is not added here: create() does that, and must take it out again.
    void newBodyCancelledLeavesNothing()
    {
        QFETCH(BodyKind, kind);
        QFETCH(QString, form);
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(QStringList, zero);
        QFETCH(QStringList, nonnegative);
        QFETCH(QStringList, empty);
        Project project;
        project.setSaved(true);
        MassItem* body = nullptr;
        switch (kind) {
        case BodyKind::Sphere:
            body = new SphereItem(&project);
            break;
        case BodyKind::Cylinder:
            body = new CylinderItem(&project);
            break;
        case BodyKind::PolygonPrism:
            body = new PolygonPrismItem(&project);
            break;
        case BodyKind::Cloud:
            body = new CloudItem(&project);
            break;
        }
        // Without this flag a handler that did not run would skip all its checks and the test
        // would still pass.
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            // The new body is in the model while its editor is open.
            QCOMPARE(int(project.bodies().size()), 1);
            QCOMPARE(project.bodies()[0]->getType(), type);
            QCOMPARE(d->objectName(), form);
            QCOMPARE(d->windowTitle(), title);
            for (const QString& f : zero) {
                QLineEdit* e = editortest::field(d, f);
                // The field's name goes into the failure text, since the loop would not tell which
                // one it was.
                QVERIFY2(e && NumberField::of(e), qPrintable(f));
                QCOMPARE(e->text(), QStringLiteral("0"));
                // Numbers below zero are refused only where the field is non-negative.
                e->setText(QStringLiteral("-1"));
                // A tooltip appears on a refused number, so it has to be empty exactly for the
                // fields not listed as nonnegative. For a sphere, -1 is refused in "radius" and
                // accepted in "x".
                QCOMPARE(e->toolTip().isEmpty(), !nonnegative.contains(f));
            }
            for (const QString& f : empty) {
                // "vertices" is a table and the other names are line edits, so the type found
                // decides what empty means.
                if (QTableWidget* t = d->findChild<QTableWidget*>(f))
                    QCOMPARE(t->rowCount(), 0);
                else
                    QCOMPARE(d->findChild<QLineEdit*>(f)->text(), QString());
            }
            QVERIFY(d->findChild<QAbstractButton*>(QStringLiteral("active"))->isChecked());
            QVERIFY(d->findChild<QAbstractButton*>(QStringLiteral("visible"))->isChecked());
            // The body's own colour; the window gives a new body the next one of its palette.
            QCOMPARE(editortest::iconColor(d), body->getColor());
            testsupport::clickButton(d, "cancelbutton");
        });
        // False tells that the body was not kept, so body is not used after this call.
        QVERIFY(!editortest::create(project, body));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        // No body, no step, and the project is as saved before the Add.
        QVERIFY(project.bodies().empty());
        QCOMPARE(project.undoStack()->count(), 0);
        QVERIFY(project.isSaved());
    }

    // Whatever was changed in the editor, a colour included, Cancel and Escape leave the body and
    // the project as they were.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<bool>("escape");
        const struct
        {
            const char* name;
            BodyKind kind;
        } kinds[] = { { "sphere", BodyKind::Sphere }, { "cylinder", BodyKind::Cylinder },
            { "polygon prism", BodyKind::PolygonPrism }, { "cloud", BodyKind::Cloud } };
        // Four kinds with two ways out make eight rows, named like "sphere, cancel".
        for (const auto& k : kinds) {
            QTest::addRow("%s, cancel", k.name) << k.kind << false;
            QTest::addRow("%s, escape", k.name) << k.kind << true;
        }
    }
    void cancelChangesNothing()
    {
        QFETCH(BodyKind, kind);
        QFETCH(bool, escape);
        Project project;
        MassItem* body = addBody(project, kind);
        const QString before = describe(body);
        // Set after addBody(), whose changes would otherwise count against Cancel.
        project.setSaved(true);
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            changeEveryField(d);
            // Proves that the edits really went in; otherwise an unchanged body would say nothing
            // about Cancel.
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("name"))->text(),
                QStringLiteral("changed"));
            chooseColour(d, QColor(10, 20, 30), Qt::red, true);
            // The choice shows on the button at once, while the body must still have its old
            // colour at the end.
            QCOMPARE(editortest::iconColor(d), QColor(Qt::red));
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                testsupport::clickButton(d, "cancelbutton");
        });
        editortest::edit(project, body);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        QCOMPARE(describe(body), before);
        QVERIFY(project.isSaved());
    }

    // A colour chosen first stays when a second try is cancelled, and "Apply" stores it. The
    // sphere's shared colour dialog opens again on the colour last chosen in it; the other
    // editors open theirs on the stored colour.
    void colourSecondTryCancelled_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<bool>("secondstartsfromchoice");
        QTest::newRow("sphere") << BodyKind::Sphere << true;
        QTest::newRow("cylinder") << BodyKind::Cylinder << false;
        QTest::newRow("polygon prism") << BodyKind::PolygonPrism << false;
        QTest::newRow("cloud") << BodyKind::Cloud << false;
    }
    void colourSecondTryCancelled()
    {
        QFETCH(BodyKind, kind);
        QFETCH(bool, secondstartsfromchoice);
        Project project;
        MassItem* body = addBody(project, kind);
        // The colour that addBody() gives each body.
        const QColor stored(10, 20, 30);
        const QColor first(0, 128, 255);
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            chooseColour(d, stored, first, true);
            QCOMPARE(editortest::iconColor(d), first);
            // Yellow is set in the second dialog and then rejected, so neither the button nor the
            // body may end up with it.
            chooseColour(d, secondstartsfromchoice ? first : stored, Qt::yellow, false);
            QCOMPARE(editortest::iconColor(d), first);
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, body);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        QCOMPARE(body->getColor(), first);
        // Apply stored the colour and left the name, which was not edited, as it was.
        QCOMPARE(body->getName(), QStringLiteral("keep"));
    }

    // Every number field of every editor takes a number as the C locale writes it, exponents
    // included, in the display unit.
    void typedNumberReachesTheBody_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // Twenty fields with three spellings of 100 make sixty rows. As the value is the same in
        // each, hundredInSi() needs only the field. The second spelling also checks that spaces
        // around the number are ignored.
        for (const auto& kind : numberFields())
            for (const Field& f : kind.second)
                for (const char* typed : { "1e2", " 100.0 ", "1.0E+2" })
                    QTest::addRow("%s %s, \"%s\"", kindName(kind.first), f.object, typed)
                        << kind.first << f.object << typed;
    }
    void typedNumberReachesTheBody()
    {
        QFETCH(BodyKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        useOtherUnits();
        Project project;
        MassItem* body = addBody(project, kind);
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            QLineEdit* e = editortest::field(d, field);
            QVERIFY(e);
            editortest::typeInto(e, typed);
            QVERIFY(!editortest::isMarked(e));
            testsupport::clickButton(d, "applybutton");
            // An accepted Apply closes the editor before the click returns.
            QVERIFY(!d->isVisible());
        });
        editortest::edit(project, body);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        // Compared with a tolerance, because converting a unit may round in the last digits.
        TOLVANE_COMPARE(fieldValue(body, field), hundredInSi(field), 1e-14);
    }

    // A text that is no number is marked while it is there, and Apply refuses it naming the
    // field: the editor stays open and the body unchanged. Mended, it applies.
    void badNumberIsRefused_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        // Each fails in its own way: a word, a decimal comma, not a number, nothing at all, a
        // stray letter after a valid number, and an infinity.
        const char* bad[] = { "abc", "1,5", "nan", "", "1e5x", "-inf" };
        int i = 0;
        for (const auto& kind : numberFields())
            for (const Field& f : kind.second) {
                // The index runs on across the kinds instead of starting again, so the texts
                // spread over the fields. The sphere's five use up "abc" to "1e5x", and the
                // cylinder's density gets "-inf". With twenty fields each text comes up at least
                // three times. The 6 is the length of bad.
                const char* typed = bad[i++ % 6];
                QTest::addRow("%s %s, \"%s\"", kindName(kind.first), f.object, typed)
                    << kind.first << f.object << f.label << typed;
            }
    }
    void badNumberIsRefused()
    {
        QFETCH(BodyKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        useOtherUnits();
        Project project;
        MassItem* body = addBody(project, kind);
        const QString before = describe(body);
        project.setSaved(true);
        bool refused = false;
        QString afterrefusal;
        bool savedafterrefusal = false;
        answer([&](QDialog* d) {
            QLineEdit* e = editortest::field(d, field);
            QVERIFY(e);
            QVERIFY(!editortest::isMarked(e));
            editortest::typeInto(e, typed);
            QVERIFY(editortest::isMarked(e));
            QVERIFY(e->toolTip().startsWith(QStringLiteral("Expected a number")));
            // Registered before the click, which opens the message. It expects the label, not the
            // object name, so the cloud's mass must appear as "point mass".
            editortest::expectRefusal(label, typed, &refused);
            testsupport::clickButton(d, "applybutton");
            QCoreApplication::processEvents();
            QVERIFY(d->isVisible());
            QCOMPARE(e->text(), typed);
            // The refusal puts the focus on the field to be mended.
            QCOMPARE(d->focusWidget(), e);
            // Taken between the two Applys, because the second one changes the body and the
            // project.
            afterrefusal = describe(body);
            savedafterrefusal = project.isSaved();
            // The same editor goes on with a valid number: the mark must vanish and Apply must
            // work, so a refusal leaves nothing blocked behind.
            editortest::typeInto(e, QStringLiteral("1e2"));
            QVERIFY(!editortest::isMarked(e));
            testsupport::clickButton(d, "applybutton");
        });
        editortest::edit(project, body);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(refused);
        QCOMPARE(afterrefusal, before);
        QVERIFY(savedafterrefusal);
        // Only the mended 1e2 may have arrived: for "x" of a sphere this is 30.48 m.
        TOLVANE_COMPARE(fieldValue(body, field), hundredInSi(field), 1e-14);
    }
};

QTEST_MAIN(TestEditorKinds)
#include "tst_editorkinds.moc"
