#pragma once

#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "project/project.h"
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPointF>
#include <QSize>
#include <QUndoStack>
#include <QWidget>
#include <cmath>
#include <vector>

// A model for the map: four bodies apart from each other, and the mouse on a widget.
namespace mapparts {

const QColor spherecolour(200, 30, 30);
const QColor cylindercolour(30, 160, 30);
const QColor prismcolour(30, 60, 200);
const QColor cloudcolour(150, 0, 150);

// The map shown at 700 by 560 pixels: the plot runs from (64, 10) over 626 by 510 pixels, so its
// middle is pixel (377, 265).
const QSize mapsize(700, 560);
const QPointF plotcentre(64 + 626 / 2.0, 10 + 510 / 2.0);

struct Bodies
{
    SphereItem* sphere = nullptr;
    CylinderItem* cylinder = nullptr;
    PolygonPrismItem* prism = nullptr;
    CloudItem* cloud = nullptr;
};

// Adds the four bodies, in this order, and clears the undo stack: their adding is no step the
// tests undo.
inline Bodies addBodies(Project& p)
{
    Bodies b;
    // A disc of radius 80 m about (-300, 200).
    b.sphere = new SphereItem(&p);
    b.sphere->setCenter(Point(-300, 200, -100));
    b.sphere->setRadius(80);
    b.sphere->setColor(spherecolour);
    b.sphere->setName(QStringLiteral("Ball"));
    p.addMassItem(b.sphere);
    // A band from x 360 to 440 m, due north.
    b.cylinder = new CylinderItem(&p);
    b.cylinder->setCenter(Point(400, -100, -100));
    b.cylinder->setRadius(40);
    b.cylinder->setAzimuth(0);
    b.cylinder->setColor(cylindercolour);
    p.addMassItem(b.cylinder);
    // Striking east, 30 m north to 50 m south of y = -400, from x -250 to 150 m.
    b.prism = new PolygonPrismItem(&p);
    b.prism->setCenter(Point(-100, -400, -100));
    b.prism->setAzimuth(90);
    b.prism->setVertices(
        { Point(-30, 0, 0), Point(50, 0, 0), Point(50, -40, 0), Point(-30, -40, 0) });
    b.prism->setStrikeLimits(-150, 250);
    b.prism->setColor(prismcolour);
    p.addMassItem(b.prism);
    // Nine points 20 m apart about (100, 300).
    b.cloud = new CloudItem(&p);
    b.cloud->setCenter(Point(100, 300, -50));
    std::vector<Point> points;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j)
            points.push_back(Point(20 * i, 20 * j, 0));
    }
    b.cloud->setPoints(points);
    b.cloud->setPointmass(1e6);
    b.cloud->setColor(cloudcolour);
    p.addMassItem(b.cloud);
    p.undoStack()->clear();
    return b;
}

inline void mouse(
    QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, p, w->mapToGlobal(p.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A press at from, moves in steps to to and a release there.
inline void drag(QWidget* w, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, from, button, button);
    constexpr int steps = 5;
    for (int k = 1; k <= steps; ++k)
        mouse(w, QEvent::MouseMove, from + (to - from) * k / steps, Qt::NoButton, button);
    mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

inline void click(QWidget* w, QPointF p)
{
    mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// Press, release, double click and release, as the system delivers a double click.
inline void doubleClick(QWidget* w, QPointF p)
{
    click(w, p);
    mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

inline QColor pixelAt(const QImage& image, QPointF p)
{
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

}
