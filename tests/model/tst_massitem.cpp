/*
 * Runs the four body kinds through the same checks by way of factoryFor, which turns a kind's name
 * into a new body attached to a given document or to none. The setter checks come from one table,
 * setterCases, addressed by index from the data slot and the test slot alike. A single recording
 * document serves the whole class and remembers that it was notified, so it must be reset just
 * before the step whose notification is being tested.
 */
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "tests/support/recordingdocument.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <functional>
#include <memory>

// Behaviour every body kind shares: defaults, the notification each setter sends, and clone().
namespace {

using Factory = std::function<MassItem*(ModelDocument*)>;

// The caller owns the body that the factory returns. A name that matches none of the branches
// yields a CloudItem, so a new kind needs its own branch: the static_casts in setterCases rely on
// the body really being of the named class.
Factory factoryFor(const QString& kind)
{
    if (kind == QLatin1String("SphereItem"))
        return [](ModelDocument* d) { return new SphereItem(d); };
    if (kind == QLatin1String("CylinderItem"))
        return [](ModelDocument* d) { return new CylinderItem(d); };
    if (kind == QLatin1String("PolygonPrismItem"))
        return [](ModelDocument* d) { return new PolygonPrismItem(d); };
    return [](ModelDocument* d) { return new CloudItem(d); };
}

// The spelling must match getType() exactly, since defaults() and clone() compare the two.
const QStringList kinds = { "SphereItem", "CylinderItem", "PolygonPrismItem", "CloudItem" };

// One setter call on one kind of body, with the notification expected when a document holds it.
// The apply function receives the base pointer and casts down itself, so kind has to name the
// class it casts to.
struct SetterCase
{
    const char* kind;
    const char* name;
    std::function<void(MassItem*)> apply;
    bool notifies;
};

// Serves both as the outline of a prism and as the three points of a cloud. clone() relies on the
// count of 3 and on the first x being -1.
std::vector<Point> triangle()
{
    return { Point(-1, -1, 0), Point(1, -1, 0), Point(0, -3, 0) };
}

// The table is built at the first call and kept, so references into it stay valid and an index
// means the same row in the data slot and in the test.
const std::vector<SetterCase>& setterCases()
{
    static const std::vector<SetterCase> cases = {
        { "SphereItem", "setName", [](MassItem* m) { m->setName("a"); }, true },
        { "SphereItem", "setName same", [](MassItem* m) { m->setName(QString()); }, true },
        { "SphereItem", "setColor", [](MassItem* m) { m->setColor(Qt::red); }, true },
        { "SphereItem", "setDensity", [](MassItem* m) { m->setDensity(2670); }, true },
        // The value equals the default: a setter notifies even when nothing changed.
        { "SphereItem", "setDensity same", [](MassItem* m) { m->setDensity(0); }, true },
        { "SphereItem", "setActive same", [](MassItem* m) { m->setActive(true); }, true },
        { "SphereItem", "setMagnetization",
            [](MassItem* m) {
                // By position: susceptibility, remanence, remanent inclination, remanent
                // declination.
                m->setMagnetization({ 0.01, 2, 30, -10 });
            },
            true },
        { "SphereItem", "setVisible", [](MassItem* m) { m->setVisible(false); }, true },
        { "SphereItem", "setCenter",
            [](MassItem* m) { static_cast<SphereItem*>(m)->setCenter(Point(1, 2, 3)); }, true },
        { "SphereItem", "setRadius", [](MassItem* m) { static_cast<SphereItem*>(m)->setRadius(4); },
            true },
        { "CylinderItem", "setCenter",
            [](MassItem* m) { static_cast<CylinderItem*>(m)->setCenter(Point(1, 2, 3)); }, true },
        { "CylinderItem", "setRadius",
            [](MassItem* m) { static_cast<CylinderItem*>(m)->setRadius(-4); }, true },
        { "CylinderItem", "setAzimuth",
            [](MassItem* m) { static_cast<CylinderItem*>(m)->setAzimuth(30); }, true },
        { "PolygonPrismItem", "setCenter",
            [](MassItem* m) { static_cast<PolygonPrismItem*>(m)->setCenter(Point(1, 2, 3)); },
            true },
        { "PolygonPrismItem", "setAzimuth",
            [](MassItem* m) { static_cast<PolygonPrismItem*>(m)->setAzimuth(90); }, true },
        { "PolygonPrismItem", "setVertices",
            [](MassItem* m) { static_cast<PolygonPrismItem*>(m)->setVertices(triangle()); }, true },
        // Out of range on an empty prism: nothing changes, but the model is still recalculated.
        { "PolygonPrismItem", "setVertex out of range",
            [](MassItem* m) { static_cast<PolygonPrismItem*>(m)->setVertex(0, 1, 1); }, true },
        { "PolygonPrismItem", "insertVertex out of range",
            [](MassItem* m) { static_cast<PolygonPrismItem*>(m)->insertVertex(0, 1, 1); }, true },
        { "PolygonPrismItem", "removeVertex out of range",
            [](MassItem* m) { static_cast<PolygonPrismItem*>(m)->removeVertex(-1); }, true },
        { "CloudItem", "setCenter",
            [](MassItem* m) { static_cast<CloudItem*>(m)->setCenter(Point(1, 2, 3)); }, true },
        { "CloudItem", "setPointmass",
            [](MassItem* m) { static_cast<CloudItem*>(m)->setPointmass(1e9); }, true },
        { "CloudItem", "setPointVolume",
            [](MassItem* m) { static_cast<CloudItem*>(m)->setPointVolume(8); }, true },
        { "CloudItem", "setPoints",
            [](MassItem* m) { static_cast<CloudItem*>(m)->setPoints(triangle()); }, true },
        { "CloudItem", "setSource missing",
            [](MassItem* m) {
                // The row expects a notification whether or not the source yields points. The
                // macro must expand to a string literal, because it is joined to the file name at
                // compile time.
                static_cast<CloudItem*>(m)->setSource(
                    QStringLiteral(TOLVANE_TEST_DATA "/cloud_missing.txt"));
            },
            true },
        // Only stored; it takes effect at the next setSource.
        { "CloudItem", "setDistanceUnit",
            [](MassItem* m) { static_cast<CloudItem*>(m)->setDistanceUnit(1); }, false },
    };
    return cases;
}

}

class TestMassItem : public QObject
{
    Q_OBJECT
    testsupport::RecordingDocument doc;

private slots:

    void defaults_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& k : kinds)
            QTest::newRow(qPrintable(k)) << k;
    }
    void defaults()
    {
        QFETCH(QString, kind);
        // The document is handed over as a plain pointer and outlives the body, which the
        // unique_ptr deletes at the end of the slot.
        std::unique_ptr<MassItem> m(factoryFor(kind)(&doc));
        QCOMPARE(m->getType(), kind);
        QCOMPARE(m->getName(), QString());
        QCOMPARE(m->getDensity(), 0.0);
        QVERIFY(m->isActive());
        QVERIFY(m->isVisible());
        QCOMPARE(m->getColor(), QColor(170, 170, 170, 255));
        const Point c = m->getCenter();
        // QCOMPARE allows doubles a relative error, which against 0.0 leaves no room: the value
        // has to be exactly zero.
        QCOMPARE(c.x, 0.0);
        QCOMPARE(c.y, 0.0);
        QCOMPARE(c.z, 0.0);
        // Density 0 (point mass 0) contributes nothing anywhere, the centre included.
        QCOMPARE(m->getGravityEffect(Point(0, 0, 0)), 0.0);
        // A second point away from the centre, so that the zero comes from the missing mass and
        // not from symmetry.
        QCOMPARE(m->getGravityEffect(Point(3, -4, 5)), 0.0);
    }

    void setterNotifies_data()
    {
        // The row carries an index because the table's entries hold std::function objects, which
        // this file does not register as a meta-type.
        QTest::addColumn<int>("index");
        const auto& cases = setterCases();
        for (int i = 0; i < int(cases.size()); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(cases[i].kind, cases[i].name)))
                << i;
    }
    // A setter tells the document that holds the body; a body without one tells nobody.
    void setterNotifies()
    {
        QFETCH(int, index);
        const SetterCase& c = setterCases()[index];

        std::unique_ptr<MassItem> attached(factoryFor(c.kind)(&doc));
        // Comes after the construction, so a notification sent while the body was being made is
        // not credited to the setter.
        doc.reset();
        c.apply(attached.get());
        QCOMPARE(doc.notified(), c.notifies);

        // The same call on a body with a null document must run through without reaching for one.
        // The second reset clears what the attached body has just sent.
        std::unique_ptr<MassItem> detached(factoryFor(c.kind)(nullptr));
        doc.reset();
        c.apply(detached.get());
        QVERIFY(!doc.notified());
    }

    void clone_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& k : kinds)
            QTest::newRow(qPrintable(k)) << k;
    }
    void clone()
    {
        QFETCH(QString, kind);
        std::unique_ptr<MassItem> m(factoryFor(kind)(&doc));
        // Each property gets a value other than its default, so that one left out of the copy
        // shows up as a difference instead of matching by chance.
        m->setName("body");
        m->setColor(QColor(10, 20, 30, 40));
        m->setDensity(2500);
        m->setActive(false);
        m->setVisible(false);
        m->setMagnetization({ 0.02, 1.5, 60, 12 });
        const Point centre(100, -50, -300);
        // The kinds have no common setter for their shape, so the cast picks the branch. A kind
        // without one would keep a zero size and be stopped by the check on before.
        if (auto s = dynamic_cast<SphereItem*>(m.get())) {
            s->setCenter(centre);
            s->setRadius(40);
        } else if (auto c = dynamic_cast<CylinderItem*>(m.get())) {
            c->setCenter(centre);
            c->setRadius(40);
            c->setAzimuth(35);
        } else if (auto p = dynamic_cast<PolygonPrismItem*>(m.get())) {
            p->setCenter(centre);
            p->setAzimuth(35);
            p->setVertices(triangle());
        } else if (auto cl = dynamic_cast<CloudItem*>(m.get())) {
            cl->setCenter(centre);
            // A cloud draws its mass from here and not from the density set above, so without this
            // line its effect would be 0.
            cl->setPointmass(1e9);
            cl->setPoints(triangle());
            cl->setDistanceUnit(1);
            cl->setPointVolume(125);
        }
        const Point p(7, 11, 0);
        const double before = m->getGravityEffect(p);
        // Guards the comparisons with before, which would prove nothing at 0. The body is inactive
        // and hidden by now, so its own effect must not depend on those two flags.
        QVERIFY(before != 0);

        // clone() returns a new body that the caller has to delete.
        std::unique_ptr<MassItem> copy(m->clone());
        QVERIFY(copy.get() != m.get());
        QCOMPARE(copy->getType(), kind);
        QCOMPARE(copy->getName(), QStringLiteral("body"));
        QCOMPARE(copy->getColor(), QColor(10, 20, 30, 40));
        QCOMPARE(copy->getDensity(), 2500.0);
        QVERIFY(!copy->isActive());
        QVERIFY(!copy->isVisible());
        QCOMPARE(copy->getCenter().z, centre.z);
        QCOMPARE(copy->getGravityEffect(p), before);
        QCOMPARE(copy->getMagnetization().susceptibility, 0.02);
        QCOMPARE(copy->getMagnetization().remanence, 1.5);
        QCOMPARE(copy->getMagnetization().remanentinclination, 60.0);
        QCOMPARE(copy->getMagnetization().remanentdeclination, 12.0);
        // Backs up the single comparisons above, which do not read the radius, the azimuth or the
        // lists directly.
        QVERIFY(copy->sameState(*m));
        if (auto cl = dynamic_cast<CloudItem*>(copy.get())) {
            QCOMPARE(cl->getDistanceUnit(), 1);
            QCOMPARE(cl->getPointVolume(), 125.0);
        }

        // The copy keeps the link to the document...
        doc.reset();
        // Density 1 also differs from the 2500 of the original, which is read again at the end to
        // show that it has not followed.
        copy->setDensity(1);
        QVERIFY(doc.notified());
        // ...but changing it, its vertex or point list included, leaves the original alone.
        if (auto pc = dynamic_cast<PolygonPrismItem*>(copy.get())) {
            // Moves the first vertex and drops the last of three, index 2. A shared list would
            // leave the original with two vertices and a first x of -20.
            pc->setVertex(0, -20, -20);
            pc->removeVertex(2);
            QCOMPARE(static_cast<PolygonPrismItem*>(m.get())->getVertices().size(), size_t(3));
            QCOMPARE(static_cast<PolygonPrismItem*>(m.get())->getVertices()[0].x, -1.0);
        }
        if (auto cc = dynamic_cast<CloudItem*>(copy.get())) {
            // Changes both the mass and the points of the copy, so the original's effect, compared
            // below, would move if either were shared.
            cc->setPointmass(5);
            cc->setPoints({});
            QCOMPARE(static_cast<CloudItem*>(m.get())->getPoints().size(), size_t(3));
        }
        QCOMPARE(m->getDensity(), 2500.0);
        // The last word on independence: after all changes to the copy the original gives the same
        // effect at the same station.
        QCOMPARE(m->getGravityEffect(p), before);
    }
};

// No window system is needed: the colours set here are plain QColor values.
QTEST_GUILESS_MAIN(TestMassItem)
#include "tst_massitem.moc"
