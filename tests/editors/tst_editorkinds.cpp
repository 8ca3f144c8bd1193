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
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>

Q_DECLARE_METATYPE(BodyKind)

using editortest::answer;

// What the editors of all four body kinds share: the fields of a new body, cancelling, and the
// colour choice.
class TestEditorKinds : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    // The colour of the middle of the button's icon, as the user sees it.
    static QColor iconColor(QDialog* d)
    {
        QAbstractButton* b = d->findChild<QAbstractButton*>(QStringLiteral("color"));
        return b ? b->icon().pixmap(16, 16).toImage().pixelColor(8, 8) : QColor();
    }

    // A body of the kind with every property away from its default, so that a change shows.
    MassItem* addBody(MainWindow& w, BodyKind kind)
    {
        MassItem* body = nullptr;
        switch (kind) {
        case BodyKind::Sphere: {
            SphereItem* s = new SphereItem(&w);
            s->setCenter(Point(10, 20, -30));
            s->setRadius(7);
            body = s;
            break;
        }
        case BodyKind::Cylinder: {
            CylinderItem* c = new CylinderItem(&w);
            c->setCenter(Point(10, 20, -30));
            c->setRadius(4);
            c->setAzimuth(30);
            body = c;
            break;
        }
        case BodyKind::PolygonPrism: {
            PolygonPrismItem* p = new PolygonPrismItem(&w);
            p->setCenter(Point(10, 20, 0));
            p->setAzimuth(30);
            p->setVertices({ Point(1, -1, 0), Point(2, -2, 0), Point(3, -3, 0) });
            body = p;
            break;
        }
        case BodyKind::Cloud: {
            CloudItem* c = new CloudItem(&w);
            const QString file = dir.filePath(QStringLiteral("c.txt"));
            writeFile(file, "1\t1\t1\n");
            c->setSource(file);
            c->setPointmass(500);
            c->setCenter(Point(10, 20, -30));
            body = c;
            break;
        }
        }
        body->setName(QStringLiteral("keep"));
        body->setDensity(2000);
        body->setColor(QColor(10, 20, 30));
        w.addMassItem(body);
        if (kind == BodyKind::Cloud)
            // A file read again would now show two points.
            writeFile(dir.filePath(QStringLiteral("c.txt")), "1\t1\t1\n2\t2\t2\n");
        return body;
    }

    static void writeFile(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }

    static QString number(double v) { return QString::number(v, 'g', 17); }

    // Every property of the body, as text, to tell whether anything changed.
    static QString describe(MassItem* body)
    {
        const Point c = body->getCenter();
        QStringList parts { body->getName(), body->getColor().name(), number(body->getDensity()),
            body->isActive() ? "active" : "inactive", body->isVisible() ? "visible" : "hidden",
            number(c.x), number(c.y), number(c.z) };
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
        for (QDoubleSpinBox* s : d->findChildren<QDoubleSpinBox*>())
            s->setValue(s->value() + 1);
        for (QLineEdit* e : d->findChildren<QLineEdit*>())
            if (!e->objectName().startsWith(QLatin1String("qt_")))
                e->setText(QStringLiteral("changed"));
        for (QComboBox* c : d->findChildren<QComboBox*>())
            c->setCurrentIndex((c->currentIndex() + 1) % c->count());
        for (QCheckBox* c : d->findChildren<QCheckBox*>())
            c->click();
        if (QTableWidget* t = d->findChild<QTableWidget*>(QStringLiteral("vertices"))) {
            t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
            d->findChild<QAction*>(QStringLiteral("deleterows"))->trigger();
            testsupport::clickButton(d, "addvertex");
            t->item(0, 0)->setText(QStringLiteral("77"));
        }
    }

    // Picks a colour in the editor; the colour dialog must open on expected.
    static void chooseColour(QDialog* d, const QColor& expected, const QColor& chosen, bool accept)
    {
        answer([expected, chosen, accept](QDialog* c) {
            QColorDialog* cd = qobject_cast<QColorDialog*>(c);
            QVERIFY(cd);
            QCOMPARE(cd->currentColor(), expected);
            cd->setCurrentColor(chosen);
            if (accept)
                cd->accept();
            else
                cd->reject();
        });
        testsupport::clickButton(d, "color");
    }

    static void edit(MainWindow& w, MassItem* body)
    {
        const auto& items = w.massItems();
        const int row = int(std::find(items.begin(), items.end(), body) - items.begin());
        w.massIndexView()->setCurrentIndex(w.massIndexModel()->index(row));
        w.editMassItemSlot();
    }

private slots:
    void init() { editortest::siUnits(); }
    void cleanupTestCase() { editortest::siUnits(); }

    void newBodyCancelledStaysInTheModel_data()
    {
        QTest::addColumn<BodyKind>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("zero");
        QTest::addColumn<QStringList>("nonnegative");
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
    void newBodyCancelledStaysInTheModel()
    {
        QFETCH(BodyKind, kind);
        QFETCH(QString, form);
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(QStringList, zero);
        QFETCH(QStringList, nonnegative);
        QFETCH(QStringList, empty);
        MainWindow w;
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            QCOMPARE(d->objectName(), form);
            QCOMPARE(d->windowTitle(), title);
            for (const QString& f : zero) {
                QDoubleSpinBox* s = d->findChild<QDoubleSpinBox*>(f);
                QVERIFY2(s, qPrintable(f));
                QCOMPARE(s->value(), 0.0);
            }
            for (const QString& f : nonnegative)
                QCOMPARE(d->findChild<QDoubleSpinBox*>(f)->minimum(), 0.0);
            for (const QString& f : empty) {
                if (QTableWidget* t = d->findChild<QTableWidget*>(f))
                    QCOMPARE(t->rowCount(), 0);
                else
                    QCOMPARE(d->findChild<QLineEdit*>(f)->text(), QString());
            }
            QVERIFY(d->findChild<QAbstractButton*>(QStringLiteral("active"))->isChecked());
            QVERIFY(d->findChild<QAbstractButton*>(QStringLiteral("visible"))->isChecked());
            QCOMPARE(iconColor(d), QColor(170, 170, 170));
            testsupport::clickButton(d, "cancelbutton");
        });
        switch (kind) {
        case BodyKind::Sphere:
            w.createSphereItemSlot();
            break;
        case BodyKind::Cylinder:
            w.createCylinderItemSlot();
            break;
        case BodyKind::PolygonPrism:
            w.createPolygonPrismItemSlot();
            break;
        case BodyKind::Cloud:
            w.createCloudItemSlot();
            break;
        }
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        QCOMPARE(int(w.massItems().size()), 1);
        QCOMPARE(w.massItems()[0]->getType(), type);
        QCOMPARE(w.massIndexModel()->rowCount(), 1);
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
        for (const auto& k : kinds) {
            QTest::addRow("%s, cancel", k.name) << k.kind << false;
            QTest::addRow("%s, escape", k.name) << k.kind << true;
        }
    }
    void cancelChangesNothing()
    {
        QFETCH(BodyKind, kind);
        QFETCH(bool, escape);
        MainWindow w;
        MassItem* body = addBody(w, kind);
        const QString before = describe(body);
        w.setSaved(true);
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            changeEveryField(d);
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("name"))->text(),
                QStringLiteral("changed"));
            chooseColour(d, QColor(10, 20, 30), Qt::red, true);
            QCOMPARE(iconColor(d), QColor(Qt::red));
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                testsupport::clickButton(d, "cancelbutton");
        });
        edit(w, body);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        QCOMPARE(describe(body), before);
        QVERIFY(w.isSaved());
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
        MainWindow w;
        MassItem* body = addBody(w, kind);
        const QColor stored(10, 20, 30);
        const QColor first(0, 128, 255);
        bool opened = false;
        answer([&](QDialog* d) {
            opened = true;
            chooseColour(d, stored, first, true);
            QCOMPARE(iconColor(d), first);
            chooseColour(d, secondstartsfromchoice ? first : stored, Qt::yellow, false);
            QCOMPARE(iconColor(d), first);
            testsupport::clickButton(d, "applybutton");
        });
        edit(w, body);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(opened);
        QCOMPARE(body->getColor(), first);
        QCOMPARE(body->getName(), QStringLiteral("keep"));
    }
};

QTEST_MAIN(TestEditorKinds)
#include "tst_editorkinds.moc"
