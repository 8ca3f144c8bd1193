#pragma once

#include "crosssection/crosssection.h"
#include "crosssection/crosssectionscene.h"
#include "crosssection/profilegraph.h"
#include "crosssection/scenegeometry.h"
#include "project/profilerange.h"
#include "project/project.h"
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QSplitter>
#include <QtGlobal>
#include <memory>
#include <vector>

// The parts of a cross-section window, found by the object names of its form (the canvas,
// built in code, by its class). Window is a CrossSection pointer, raw or owning.
namespace sectionparts {

template <class T, class Window> T* part(const Window& window, const char* name)
{
    T* w = window->template findChild<T*>(name ? QString::fromLatin1(name) : QString());
    if (!w)
        qFatal("the cross-section window has no %s", name ? name : "canvas");
    return w;
}

template <class Window> QCheckBox* boundsBox(const Window& window)
{
    return part<QCheckBox>(window, "automaticcrossbounds");
}

// "x1", "y1", "x2" or "y2".
template <class Window> QDoubleSpinBox* endPoint(const Window& window, const char* name)
{
    return part<QDoubleSpinBox>(window, name);
}

template <class Window> QComboBox* chooser(const Window& window)
{
    return part<QComboBox>(window, "obscombo");
}

template <class Window> QSplitter* splitter(const Window& window)
{
    return part<QSplitter>(window, "splitter");
}

template <class Window> ProfileGraph* graph(const Window& window)
{
    return part<ProfileGraph>(window, "profilegraph");
}

template <class Window> CrossSectionScene* canvas(const Window& window)
{
    return part<CrossSectionScene>(window, nullptr);
}

// A widget's picture, in one format whatever window it sits in.
inline QImage picture(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a profile graph of this size draws when it is handed these lists, this horizontal range
// and this axis: the picture the window's graph must show when the window handed it the same.
inline QImage profilePicture(QSize size, const std::vector<double>& x,
    const std::vector<double>& modelled, const std::vector<double>& measured, double xmin,
    double xmax, const ProfileYAxis& axis)
{
    ProfileGraph g;
    g.resize(size);
    g.setModeledPoints(x, modelled);
    g.setEmpiricalPoints(measured);
    g.setXMinMax(xmin, xmax);
    g.setYMinMax(axis.low, axis.high);
    g.setYTick0(axis.tick0);
    g.setYTickInterval(axis.tickinterval);
    g.setAutomaticYTicks(axis.automatic);
    return picture(&g);
}

// The graph's picture with the info box of a pointer resting at p, as the user sees it.
inline QImage withInfoBox(ProfileGraph* g, QPoint p)
{
    g->setAttribute(Qt::WA_UnderMouse, true);
    QMouseEvent move(
        QEvent::MouseMove, p, g->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    const QImage image = g->grab().toImage();
    g->setAttribute(Qt::WA_UnderMouse, false);
    return image;
}

// The info box's rectangle as drawn (its outline runs along the left and top edges and one pixel
// beyond the right and bottom ones): the yellow fill grown by the outline; null when none shows.
inline QRect infoBoxRect(const QImage& image)
{
    const QRgb fill = QColor(253, 255, 211).rgb();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == fill)
                box |= QRect(x, y, 1, 1);
    if (box.isNull())
        return box;
    return QRect(box.left() - 1, box.top() - 1, box.width() + 1, box.height() + 1);
}

// The number of text lines of an info box of this height, or -1 when it is not a whole number.
inline int infoBoxLines(const QRect& box)
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    const int line = QFontMetrics(font).height() + 1;
    return box.height() % line == 0 ? box.height() / line : -1;
}

// Whether the move handle's picture is drawn centred on pixel h (its corner half a handle up and
// left of it), as on a hovered body whose area is centred there. Its lower right corner, where
// the body's name may cover it, is left out.
inline bool moveHandleAt(const QImage& image, QPointF h)
{
    const QImage arrows
        = QPixmap(QStringLiteral(":/movearrows")).toImage().convertToFormat(QImage::Format_ARGB32);
    const int half = scenegeometry::handlesize / 2;
    // The name starts 3 pixels right of the centre, its letters a few pixels below it.
    const int nameside = half + 3;
    const QPoint corner(int(h.x() - half), int(h.y() - half));
    int compared = 0;
    for (int y = 0; y < arrows.height(); ++y)
        for (int x = 0; x < arrows.width(); ++x) {
            if ((x >= nameside && y >= nameside) || qAlpha(arrows.pixel(x, y)) != 255)
                continue;
            const QPoint q = corner + QPoint(x, y);
            if (!image.valid(q) || (image.pixel(q) & RGB_MASK) != (arrows.pixel(x, y) & RGB_MASK))
                return false;
            ++compared;
        }
    return compared > 0;
}

// Sets the section of a window due east from (x1, 0) to (x2, 0), with fixed bounds, on a canvas
// fixed at 620 x 400 pixels inside frame (the window, or the sub-window around it) of 700 x 800:
// from 0 to 1000 that is 0.5 pixel per metre, column 100 at distance 0 and row 25 at elevation 8.
template <class Window> void setUpEast(const Window& cs, QWidget* frame, double x1, double x2)
{
    canvas(cs)->setFixedSize(620, 400);
    frame->resize(700, 800);
    boundsBox(cs)->setChecked(false);
    cs->automaticCheck();
    cs->setX1(x1);
    cs->setX2(x2);
}

// A window on a new section of project, set up as above and shown on its own.
inline std::unique_ptr<CrossSection> openEastSection(
    Project& project, double x1 = 0, double x2 = 1000)
{
    auto cs = std::make_unique<CrossSection>(&project, project.addSection());
    setUpEast(cs, cs.get(), x1, x2);
    cs->show();
    return cs;
}

}
