#include "canvas/densityscale.h"
#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/panemargins.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "project/project.h"
#include "tests/crosssection/sectionparts.h"
#include "tests/support/fixtures.h"
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

// Colouring the bodies of a section by density: the fills take the scale's colours, the legend
// stands in a free corner, the labels say the densities, and each choice is a step.
namespace {

bool near(QRgb pixel, const QColor& colour, int tolerance = 1)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
        && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Picks entry of submenu in the canvas menu opened at p.
bool chooseFromMenu(CrossSection* cs, const QString& submenu, const QString& entry)
{
    bool found = false;
    QTimer::singleShot(0, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            if (a->menu() && a->text() == submenu) {
                for (QAction* b : a->menu()->actions()) {
                    if (b->text() == entry) {
                        found = true;
                        menu->hide();
                        b->trigger();
                        return;
                    }
                }
            }
        }
        menu->hide();
    });
    cs->customCrossSectionMenuSlot(QPoint(300, 300));
    return found;
}

}

class TestDensityColouring : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Project> project;
    SphereItem* lens = nullptr;
    SphereItem* sediments = nullptr;

    SphereItem* sphere(const QString& name, double x, double density, QColor colour)
    {
        auto* s = new SphereItem(project.get());
        s->setName(name);
        s->setCenter(Point(x, 7122500, 150));
        s->setRadius(80);
        s->setDensity(density);
        s->setColor(colour);
        project->addMassItem(s);
        return s;
    }

    // Two spheres under an east-west line at northing 7 122 500, 3 km long.
    std::unique_ptr<CrossSection> openSection(double lensdensity, double sedimentdensity)
    {
        lens = sphere(QStringLiteral("Sulphide lens"), 501000, lensdensity, QColor(200, 60, 50));
        sediments
            = sphere(QStringLiteral("Sediments"), 502000, sedimentdensity, QColor(60, 200, 90));
        auto cs = std::make_unique<CrossSection>(project.get(), project->addSection());
        project->setSectionRange(cs->definition(), false);
        project->setSectionLine(cs->definition(), 500000, 7122500, 503000, 7122500);
        cs->resize(1000, 640);
        cs->setRealZOffset(400);
        cs->show();
        QCoreApplication::processEvents();
        return cs;
    }

    static QPointF centreOf(CrossSection* cs, double x)
    {
        const SectionMapping m = cs->mapping();
        return m.toPixel(m.along(x, 7122500), 150);
    }

    // The width of the lens's label as last placed, and of a text in the labels' font.
    static double labelWidth(CrossSectionScene* canvas)
    {
        const std::vector<int>& bodies = canvas->labelBodies();
        const auto at = std::find(bodies.begin(), bodies.end(), 0);
        return at == bodies.end() ? -1 : canvas->labelPlaces()[size_t(at - bodies.begin())].width();
    }
    static double textWidth(CrossSectionScene* canvas, const char* text)
    {
        QFont bold = canvas->font();
        bold.setPixelSize(12);
        bold.setWeight(75);
        return QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(text)) + 2;
    }

private slots:
    void init() { project = std::make_unique<Project>(); }
    void cleanup()
    {
        project.reset();
        testsupport::setDisplayUnits(1, 0, 0, 0);
    }

    // The scale reaches the round density above the largest contrast (500 for 350, 2000 for
    // 1800): the fills are the colours at the bodies' places on it. Undone, the bodies take their
    // own colours again.
    void fillsFollowDensity_data()
    {
        QTest::addColumn<double>("lensdensity");
        QTest::addColumn<double>("sedimentdensity");
        QTest::addColumn<double>("lensat");
        QTest::addColumn<double>("sedimentsat");
        QTest::addColumn<bool>("bymenu");
        // 0: no reference, the densities are contrasts.
        QTest::addColumn<double>("reference");
        QTest::newRow("contrasts, from the menu") << 350.0 << -200.0 << 0.7 << -0.4 << true << 0.0;
        QTest::newRow("dense ore") << 1800.0 << -450.0 << 0.9 << -0.225 << false << 0.0;
        QTest::newRow("both light") << -80.0 << -250.0 << -0.32 << -1.0 << false << 0.0;
        // Rock densities: the scale is centred on the reference, as the contrasts above.
        QTest::newRow("rock densities against 2670")
            << 3020.0 << 2470.0 << 0.7 << -0.4 << false << 2670.0;
    }
    void fillsFollowDensity()
    {
        QFETCH(double, lensdensity);
        QFETCH(double, sedimentdensity);
        QFETCH(double, lensat);
        QFETCH(double, sedimentsat);
        QFETCH(bool, bymenu);
        QFETCH(double, reference);
        if (reference != 0)
            project->setReferenceDensity(reference);
        auto cs = openSection(lensdensity, sedimentdensity);
        CrossSectionScene* canvas = sectionparts::canvas(cs);
        const QPointF a = centreOf(cs.get(), 501000), b = centreOf(cs.get(), 502000);
        QImage before = sectionparts::picture(canvas);
        QVERIFY(near(before.pixel(a.toPoint()), lens->getColor()));
        QVERIFY(near(before.pixel(b.toPoint()), sediments->getColor()));
        QVERIFY(canvas->legendPlace().isNull());

        if (bymenu)
            QVERIFY(
                chooseFromMenu(cs.get(), QStringLiteral("Colour by"), QStringLiteral("Density")));
        else
            cs->setColouring(BodyColouring::Density);
        QCOMPARE(cs->definition()->colouring, BodyColouring::Density);
        const QImage image = sectionparts::picture(canvas);
        QVERIFY2(near(image.pixel(a.toPoint()), densityscale::colourAt(lensat)),
            qPrintable(QColor(image.pixel(a.toPoint())).name()));
        QVERIFY2(near(image.pixel(b.toPoint()), densityscale::colourAt(sedimentsat)),
            qPrintable(QColor(image.pixel(b.toPoint())).name()));

        // One step, undone.
        project->undoStack()->undo();
        QCOMPARE(cs->definition()->colouring, BodyColouring::BodyColour);
        const QImage after = sectionparts::picture(canvas);
        QVERIFY(near(after.pixel(a.toPoint()), lens->getColor()));
        QVERIFY(canvas->legendPlace().isNull());
    }

    // The legend stands inside the plot, clear of both bodies, with the scale from its top end
    // (red) down to its bottom end (blue) and words beside it; it follows a change of density.
    void legendDrawn()
    {
        auto cs = openSection(350, -200);
        cs->setColouring(BodyColouring::Density);
        CrossSectionScene* canvas = sectionparts::canvas(cs);
        QImage image = sectionparts::picture(canvas);
        const QRectF legend = canvas->legendPlace();
        QVERIFY(!legend.isNull());
        const QRectF plot(panemargins::left, 0,
            canvas->width() - panemargins::left - panemargins::right,
            canvas->height() - panemargins::bottom);
        QVERIFY(plot.contains(legend));
        for (double x : { 501000.0, 502000.0 }) {
            const QPointF c = centreOf(cs.get(), x);
            const double r = cs->mapping().horizontalPixels(80);
            QVERIFY(!legend.intersects(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)));
        }
        int top = -1, bottom = -1, dark = 0;
        const QRect box = legend.toAlignedRect() & image.rect();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (top < 0 && near(p, densityscale::colourAt(1), 3))
                    top = y;
                if (near(p, densityscale::colourAt(-1), 3))
                    bottom = y;
                dark += qGray(p) < 80;
            }
        QVERIFY2(top >= 0 && bottom > top + 100,
            qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
        QVERIFY(dark > 100);
        QCOMPARE(canvas->densityScale().half, 500.0);

        // The picture for a report has the legend too: both ends of the scale show in it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("section.png"));
        QVERIFY(cs->writePicture(file, false, QSize(900, 500)));
        const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
        bool high = false, low = false;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                high = high || near(picture.pixel(x, y), densityscale::colourAt(1), 3);
                low = low || near(picture.pixel(x, y), densityscale::colourAt(-1), 3);
            }
        QVERIFY(high && low);

        // Denser ore: the scale widens and the lens's colour with it.
        lens->setDensity(900);
        image = sectionparts::picture(canvas);
        QCOMPARE(canvas->densityScale().half, 1000.0);
        QVERIFY(
            near(image.pixel(centreOf(cs.get(), 501000).toPoint()), densityscale::colourAt(0.9)));
    }

    // The labels write the density (a cloud's would be its point mass) in the display unit,
    // beside the name or instead of it.
    void labelsSayDensity_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("densityunit");
        QTest::addColumn<QString>("text");
        QTest::newRow("name and density") << "Name and Density" << 0 << "Sulphide lens, 350 kg/m^3";
        QTest::newRow("density in g/cm^3") << "Density" << 1 << "0.35 g/cm^3";
        QTest::newRow("name") << "Name" << 0 << "Sulphide lens";
    }
    // The label follows a new density and a new display unit, though the name stays.
    void labelFollowsDensity()
    {
        auto cs = openSection(350, -200);
        cs->setLabels(BodyLabels::NameAndDensity);
        CrossSectionScene* canvas = sectionparts::canvas(cs);
        canvas->repaint();
        QCOMPARE(labelWidth(canvas), textWidth(canvas, "Sulphide lens, 350 kg/m^3"));
        lens->setDensity(1234.5);
        canvas->repaint();
        QCOMPARE(labelWidth(canvas), textWidth(canvas, "Sulphide lens, 1234.5 kg/m^3"));
        testsupport::setDisplayUnits(1, 0, 1, 0);
        project->displayUnitsChanged();
        canvas->repaint();
        QCOMPARE(labelWidth(canvas), textWidth(canvas, "Sulphide lens, 1.2345 g/cm^3"));
    }

    void labelsSayDensity()
    {
        QFETCH(QString, entry);
        QFETCH(int, densityunit);
        QFETCH(QString, text);
        testsupport::setDisplayUnits(1, 0, densityunit, 0);
        auto cs = openSection(350, -200);
        // Away from the names, so that none is the hovered one.
        if (entry != QLatin1String("Name"))
            QVERIFY(chooseFromMenu(cs.get(), QStringLiteral("Labels"), entry));
        CrossSectionScene* canvas = sectionparts::canvas(cs);
        canvas->repaint();
        QFont bold = canvas->font();
        bold.setPixelSize(12);
        bold.setWeight(75);
        const std::vector<int>& bodies = canvas->labelBodies();
        const auto at = std::find(bodies.begin(), bodies.end(), 0);
        QVERIFY(at != bodies.end());
        const QRectF place = canvas->labelPlaces()[size_t(at - bodies.begin())];
        QCOMPARE(place.width(), double(QFontMetrics(bold).horizontalAdvance(text) + 2));
        // Ink where the label stands.
        const QImage image = sectionparts::picture(canvas);
        int dark = 0;
        const QRect r = place.toAlignedRect() & image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        QVERIFY(dark > 20);
    }
};

QTEST_MAIN(TestDensityColouring)
#include "tst_densitycolouring.moc"
