#include "crosssection/crosssection.h"
#include "app/mainwindow.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include "crosssection/yaxisui.h"
#include "gallery/gallery.h"
#include "model/cylinderitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <utility>

// A window on line A of the example survey with two of its bodies, the profile above.
static void buildModel(MainWindow& mw, const GalleryContext& g)
{
    auto* cylinder = new CylinderItem(mw.project());
    cylinder->setName(QStringLiteral("Buried channel"));
    cylinder->setCenter(Point(600, 500, -60));
    cylinder->setRadius(40);
    cylinder->setAzimuth(10);
    cylinder->setDensity(-450);
    cylinder->setColor(QColor(90, 160, 210));
    mw.project()->addMassItem(cylinder);

    auto* sphere = new SphereItem(mw.project());
    sphere->setName(QStringLiteral("Massive sulphide"));
    sphere->setCenter(Point(1300, 500, -110));
    sphere->setRadius(55);
    sphere->setDensity(1800);
    sphere->setColor(QColor(205, 90, 80));
    mw.project()->addMassItem(sphere);

    const QString path = QDir(g.examplesdir).filePath(QStringLiteral("line_a.txt"));
    mw.project()->addObservationSet(
        new ObservationSet(path, Units::MGAL, Units::METER, mw.project()));
    mw.project()->calculateGravityOffset();
}

// Shows line A in the section at the given size.
static void showLineA(CrossSection& section, QSize size)
{
    section.resize(size);
    section.updateObservationSetCombo();
    section.setObservationSet(1);
    section.setRealZOffset(40);
}

static GalleryEntry window("cross-section window", [](const GalleryContext& g) {
    MainWindow mw;
    buildModel(mw, g);
    CrossSection section(mw.project(), nullptr);
    showLineA(section, QSize(1000, 640));
    g.save(&section, QStringLiteral("crosssection-window"));

    // The profile with the pointer resting on a station: the info box and the red marks.
    ProfileGraph* graph = section.findChild<ProfileGraph*>(QStringLiteral("profilegraph"));
    const std::vector<double> xs = section.projectObservationSet();
    ObservationSet* set = section.getObservationSet();
    if (set && xs.size() > 24) {
        QPointF p = graph->getGraphPoint(xs[24], set->getOffsetGravityEffect(24));
        graph->setAttribute(Qt::WA_UnderMouse, true);
        graph->fillInfoBox(QPoint(int(p.x()) + 2, int(p.y()) + 1));
    }
    QApplication::processEvents();
    if (!graph->grab().save(
            QDir(g.outdir).filePath(QStringLiteral("crosssection-profile-infobox.png"))))
        std::fprintf(stderr, "could not write the profile picture\n");
    graph->setAttribute(Qt::WA_UnderMouse, false);

    // Feet and m/s^2, manual y axis with ticks off the origin.
    Units::setDistanceDisplayUnit(Units::FOOT);
    Units::setGravityDisplayUnit(Units::MPS2);
    section.setYAxisAutomatic(false);
    section.setYLow(-2e-5);
    section.setYHigh(6e-5);
    section.setYTick0(5e-6);
    section.setYTickInterval(2e-5);
    section.syncUI();
    g.save(&section, QStringLiteral("crosssection-window-feet"));
    Units::setDistanceDisplayUnit(Units::METER);
    Units::setGravityDisplayUnit(Units::MGAL);
});

// The same window at a small size: the axes space their labels for it.
static GalleryEntry smallwindow("cross-section window, small", [](const GalleryContext& g) {
    MainWindow mw;
    buildModel(mw, g);
    CrossSection section(mw.project(), nullptr);
    showLineA(section, QSize(830, 420));
    g.save(&section, QStringLiteral("crosssection-window-small"));
});

// Looking closer: zoomed about the sphere with the wheel, elevations exaggerated 2:1; the
// profile above shows the same stretch of the line.
static GalleryEntry zoomed("cross-section window, zoomed", [](const GalleryContext& g) {
    MainWindow mw;
    buildModel(mw, g);
    CrossSection section(mw.project(), nullptr);
    showLineA(section, QSize(1000, 640));
    // Laid out first: the zoom keeps what lies under a pixel of the canvas as it is shown.
    section.show();
    QApplication::processEvents();
    const double d = section.mapping().along(1300, 500);
    section.setExaggeration(2);
    section.zoomAt(section.mapping().toPixel(d, -110), 1.25 * 1.25 * 1.25);
    g.save(&section, QStringLiteral("crosssection-zoomed"));
});

// "Draw Prism" with four vertices placed below the spheres and the pointer resting further on.
static GalleryEntry drawing("cross-section window, drawing a prism", [](const GalleryContext& g) {
    MainWindow mw;
    buildModel(mw, g);
    CrossSection section(mw.project(), nullptr);
    showLineA(section, QSize(1000, 640));
    section.show();
    QApplication::processEvents();
    section.drawPrismAction()->trigger();
    auto* canvas = section.findChild<CrossSectionScene*>();
    if (!canvas)
        return;
    auto send = [canvas](QEvent::Type type, QPointF p, Qt::MouseButton button) {
        QMouseEvent e(type, p, canvas->mapToGlobal(p.toPoint()), button,
            type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    };
    for (const auto& [d, z] : { std::pair(700.0, -250.0), std::pair(1100.0, -230.0),
             std::pair(1250.0, -420.0), std::pair(800.0, -460.0) }) {
        const QPointF p = section.mapping().toPixel(d, z);
        send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }
    send(QEvent::MouseMove, section.mapping().toPixel(600, -400), Qt::NoButton);
    g.save(&section, QStringLiteral("crosssection-drawprism"));
});

// In the middle of a drag: the sphere moved 300 m west, the modelled curve a lighter preview
// and its misfit an estimate until the release.
static GalleryEntry dragging("cross-section window, while dragging", [](const GalleryContext& g) {
    MainWindow mw;
    mw.resize(1400, 900);
    mw.show();
    buildModel(mw, g);
    CrossSection* section = mw.addCrossSectionSlot();
    if (!section)
        return;
    showLineA(*section, QSize(1000, 640));
    QApplication::processEvents();
    auto* sphere = static_cast<SphereItem*>(mw.project()->bodies()[1]);
    mw.project()->beginInteractiveEdit();
    sphere->setCenter(Point(1000, 500, -110));
    QApplication::processEvents();
    g.save(section, QStringLiteral("crosssection-dragging"));
    mw.project()->endInteractiveEdit();
});

// The bodies in the colours of their densities on the diverging scale, with its legend, and
// each labelled with its name and density.
static GalleryEntry bydensity(
    "cross-section window, coloured by density", [](const GalleryContext& g) {
        MainWindow mw;
        buildModel(mw, g);
        CrossSection section(mw.project(), nullptr);
        showLineA(section, QSize(1000, 640));
        section.setColouring(BodyColouring::Density);
        section.setLabels(BodyLabels::NameAndDensity);
        g.save(&section, QStringLiteral("crosssection-density"));
    });

static GalleryEntry emptywindow("cross-section window, no set", [](const GalleryContext& g) {
    MainWindow mw;
    CrossSection section(mw.project(), nullptr);
    section.resize(800, 500);
    g.save(&section, QStringLiteral("crosssection-empty"));
});

static GalleryEntry yaxis("y-axis dialog", [](const GalleryContext& g) {
    MainWindow mw;
    CrossSection section(mw.project(), nullptr);
    section.setYAxisAutomatic(false);
    section.setYLow(0);
    section.setYHigh(5e-4);
    section.setYTickInterval(1e-4);
    YAxisUI dialog(&section);
    g.save(&dialog, QStringLiteral("yaxisui"));
});
