#pragma once

class ObservationSet;

// What a project stores of a cross section: the line on the map (m), the set it shows, the
// horizontal range and depth placement (m) and the profile's y axis (m/s^2). The section window
// reads and writes these values; the defaults are those of a new section.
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
};
