#pragma once

#include <vector>

// Tick marks of the section's axes as plain numbers. Values here are in display units (the
// labels are written in them), so that a "nice" step is nice in the unit the user reads.
namespace axisticks {

// The smallest step of the form 1, 2, 2.5 or 5 times a power of ten that is at least minstep;
// 0 when minstep is not a positive finite number.
double niceStepAtLeast(double minstep);
// The largest such step strictly below step; 0 when step is not a positive finite number.
double niceStepBelow(double step);

// The step for values from lo to hi drawn over the given pixels, whose labels are label pixels
// long along the axis. Ticks stand at least two label lengths apart; when that leaves fewer
// than three ticks, the step shrinks as long as labels still do not overlap (one label length
// apart). 0 when the range or the pixels give no axis.
double chooseStep(double lo, double hi, double pixels, double label);

// The multiples of step from lo to hi inclusive, each formed as k * step (never by repeated
// addition) so that a label reads as written; a bound a rounding error away from a multiple
// still counts. Empty when step is not positive or would give maxticks or more.
std::vector<double> multiples(double lo, double hi, double step);

// Of ticks spaced the given pixels apart, label every stride-th so that labels of the given
// length do not overlap: the smallest stride with stride * spacing >= label, at least 1.
int labelStride(double spacing, double label);

constexpr int maxticks = 1000;

}
