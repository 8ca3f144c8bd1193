#pragma once

class ObservationSet;

// How the offset is chosen: a typed value, an anchor point, or the best fit; values in SI units.
struct OffsetSettings
{
    enum Type : int { MANUAL = 0, ANCHOR = 1, BESTFIT = 2 };

    Type type = BESTFIT;
    ObservationSet* anchorset = nullptr;
    int anchorindex = 0;
    double manualoffset = 0;
};
