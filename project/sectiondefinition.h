#pragma once

class ObservationSet;

// What the canvas fills a body with: the body's own colour, or the colour of its density on a
// scale. And what it writes beside a body: its name, its density, or both.
enum class BodyColouring { BodyColour, Density };
enum class BodyLabels { Name, Density, NameAndDensity };

// How a section is looked at: the distance range on show (the whole range unless zoomed), the
// elevation at the top of the canvas (m) and the vertical exaggeration.
struct SectionView
{
    bool zoomed = false;
    double from = 0;
    double to = 1;
    double zoffset = 8;
    double exaggeration = 1;
};

// What a project stores of a cross section: the line on the map (m), the set it shows, the
// horizontal range and depth placement (m) and the profile's y axis (m/s^2). It changes only
// through the document, which also keeps the values that follow the data (the ends with automatic
// bounds, the range, an automatic y axis); the defaults are those of a new section.
struct SectionDefinition
{
    ObservationSet* observationset = nullptr;
    bool automaticcrossbounds = true;
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 0;
    bool yaxisautomatic = true;
    double ylow = 0;
    double yhigh = 1;
    double ytick0 = 0;
    double ytickinterval = 0.001;
    double xmin = 0;
    double xmax = 1;
    double realzoffset = 8;
    // The part of the distance range on show after the user zoomed or panned; the whole range
    // while viewset is false (a new section, and after "Fit All").
    bool viewset = false;
    double viewmin = 0;
    double viewmax = 1;
    // Vertical pixels per metre over horizontal ones: 1 is true scale.
    double exaggeration = 1;
    BodyColouring colouring = BodyColouring::BodyColour;
    BodyLabels labels = BodyLabels::Name;

    SectionView view() const { return { viewset, viewmin, viewmax, realzoffset, exaggeration }; }
    void setView(const SectionView& v)
    {
        viewset = v.zoomed;
        viewmin = v.from;
        viewmax = v.to;
        realzoffset = v.zoffset;
        exaggeration = v.exaggeration;
    }
    // The distance range on show.
    double shownMin() const { return viewset ? viewmin : xmin; }
    double shownMax() const { return viewset ? viewmax : xmax; }

    bool operator==(const SectionDefinition& o) const
    {
        return observationset == o.observationset && automaticcrossbounds == o.automaticcrossbounds
            && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2
            && yaxisautomatic == o.yaxisautomatic && ylow == o.ylow && yhigh == o.yhigh
            && ytick0 == o.ytick0 && ytickinterval == o.ytickinterval && xmin == o.xmin
            && xmax == o.xmax && realzoffset == o.realzoffset && viewset == o.viewset
            && viewmin == o.viewmin && viewmax == o.viewmax && exaggeration == o.exaggeration
            && colouring == o.colouring && labels == o.labels;
    }
    bool operator!=(const SectionDefinition& o) const { return !(*this == o); }
};
