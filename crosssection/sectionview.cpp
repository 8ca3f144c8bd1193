/*
 * Works out what a section should show after a zoom, pan, scroll, change of exaggeration or fit.
 * The first three functions are plain arithmetic on ranges and offsets; the others build a
 * SectionMapping from the section, feed it to that arithmetic or read it directly, and return a
 * changed copy of the section's view. The section itself is not altered, so the caller has to put
 * the returned view to use.
 */
#include "crosssection/sectionview.h"
#include "crosssection/panemargins.h"
#include "crosssection/sectionmapping.h"
#include "model/point.h"
#include "observation/observationset.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace sectionview {

std::pair<double, double> zoomAbout(double min, double max, double anchor, double factor)
{
    // Written as a negated comparison so that NaN is turned away too, as in the checks below.
    if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(anchor))
        return { min, max };
    const double width = (max - min) / factor;
    if (!(width >= narrowest) || !(width <= widest))
        return { min, max };
    // Both ends move towards the anchor in proportion: 0 to 100 about 25 at factor 2 becomes 12.5
    // to 62.5, with 25 still a quarter of the way along.
    return { anchor - (anchor - min) / factor, anchor + (max - anchor) / factor };
}

std::pair<double, double> panned(double min, double max, double pixels, double pixelspermetre)
{
    if (!(pixelspermetre > 0) || !std::isfinite(pixels))
        return { min, max };
    // A drag of 50 pixels at 0.5 pixels per metre is 100 m, so 0 to 1000 becomes -100 to 900.
    const double d = pixels / pixelspermetre;
    if (!std::isfinite(min - d) || !std::isfinite(max - d))
        return { min, max };
    return { min - d, max - d };
}

double zoomOffset(double offset, double row, double before, double after)
{
    if (!(before > 0) || !(after > 0))
        return offset;
    // The elevation under the row: offset - row / before; it must stay row / after below the top.
    return offset - row / before + row / after;
}

}

namespace sectionview {

SectionView zoomedView(const SectionDefinition& section, int width, QPointF p, double factor)
{
    const SectionMapping m = SectionMapping::of(section, width);
    const double before = m.pixelsPerMetre();
    const QPointF at = m.toSection(p);
    const std::pair<double, double> r = zoomAbout(m.from, m.to, at.x(), factor);
    const double after = SectionMapping::pixelsPerMetre(r.first, r.second, width);
    SectionView view = section.view();
    // Zooming the distance range also changes the vertical scale, as that is the horizontal one
    // times the exaggeration; without a new offset the elevation under the pointer would slide
    // away.
    view.zoffset = zoomOffset(
        view.zoffset, p.y() - panemargins::top, before * m.exaggeration, after * m.exaggeration);
    // Set even when zoomAbout declined; from and to then repeat the range already on show.
    view.zoomed = true;
    view.from = r.first;
    view.to = r.second;
    return view;
}

SectionView pannedView(const SectionDefinition& section, int width, QPointF pixels)
{
    const SectionMapping m = SectionMapping::of(section, width);
    const std::pair<double, double> r = panned(m.from, m.to, pixels.x(), m.pixelsPerMetre());
    SectionView view = section.view();
    view.zoomed = true;
    view.from = r.first;
    view.to = r.second;
    // Raising the top elevation draws everything lower, so the ground follows a drag downward.
    view.zoffset += m.verticalMetres(pixels.y());
    return view;
}

SectionView scrolledView(const SectionDefinition& section, int width, double pixels)
{
    SectionView view = section.view();
    view.zoffset += SectionMapping::of(section, width).verticalMetres(pixels);
    return view;
}

SectionView exaggeratedView(const SectionDefinition& section, int width, int height, double e)
{
    SectionView view = section.view();
    if (!(e > 0) || !std::isfinite(e) || e == view.exaggeration)
        return view;
    // The elevation at the middle of the canvas stays there.
    const QPointF middle(0, height / 2.0);
    // One mapping is read twice, before and after the new exaggeration, and the difference goes
    // into the offset. At 1 pixel per metre, offset 100 and a middle 200 pixels below the plot's
    // top, going from 1 to 2 moves the middle from -100 to 0, so the offset drops to 0.
    SectionMapping m = SectionMapping::of(section, width);
    const double z = m.toSection(middle).y();
    m.exaggeration = e;
    view.exaggeration = e;
    view.zoffset += z - m.toSection(middle).y();
    return view;
}

SectionView fitAllView(
    const SectionDefinition& section, int width, const ObservationSet* set, int margin)
{
    SectionView view = section.view();
    view.zoomed = false;
    double top = 0;
    if (set && set->isValid() && !set->pointList().empty()) {
        // Starting from minus infinity lets stations that all lie below zero give a negative top.
        // A NaN elevation loses the comparison and is passed over.
        top = -std::numeric_limits<double>::infinity();
        for (const Point& p : set->pointList())
            top = std::max(top, p.z);
    }
    // With no finite top the offset stays as it was. The margin becomes metres at the whole
    // range's scale, since the view returns to that range: 20 pixels at 0.5 pixels per metre and
    // exaggeration 2 add 20 m.
    if (std::isfinite(top))
        view.zoffset = top
            + margin
                / (SectionMapping::pixelsPerMetre(section.xmin, section.xmax, width)
                    * view.exaggeration);
    return view;
}

}
