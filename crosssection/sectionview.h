#pragma once

#include "project/sectiondefinition.h"
#include <QPointF>
#include <utility>

class ObservationSet;

// The arithmetic of looking around a section: zooming about the pointer and panning, as plain
// numbers so that it can be checked without a window.
namespace sectionview {

// The narrowest and widest distance range a zoom may show (metres): below it the pixel
// arithmetic runs out of digits, above it nothing is left to see.
constexpr double narrowest = 1e-3;
constexpr double widest = 1e12;

// The range [min, max] seen factor times closer (factor > 1 zooms in) about anchor, which keeps
// its place on the screen. A range that would leave the limits above, or a factor that is not
// finite and positive, leaves the range as it was.
std::pair<double, double> zoomAbout(double min, double max, double anchor, double factor);

// The range after the pointer dragged it pixels to the right at pixelspermetre: what lay under
// the pointer stays under it, so the range moves left.
std::pair<double, double> panned(double min, double max, double pixels, double pixelspermetre);

// The elevation at the top of the plot (offset, metres) that keeps the elevation at row pixels
// below the top where it is when the scale goes from before to after pixels per metre.
double zoomOffset(double offset, double row, double before, double after);

// The view of a section after the user looked around in a canvas of the given width (pixels):
// factor times closer about pixel p; dragged by pixels; scrolled down by pixels; at vertical
// exaggeration e about the middle row of a canvas of the given height; and "Fit All", the whole
// range with the highest station of set (the ground without stations) margin pixels below the
// top of the plot.
SectionView zoomedView(const SectionDefinition& section, int width, QPointF p, double factor);
SectionView pannedView(const SectionDefinition& section, int width, QPointF pixels);
SectionView scrolledView(const SectionDefinition& section, int width, double pixels);
SectionView exaggeratedView(const SectionDefinition& section, int width, int height, double e);
SectionView fitAllView(
    const SectionDefinition& section, int width, const ObservationSet* set, int margin);

}
