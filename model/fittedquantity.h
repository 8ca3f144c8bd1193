#pragma once

#include <QString>

// What a density fit changes in a body: its density (kg/m^3), or a cloud's point mass (kg). The
// callers that show, read or bound that value ask the quantity, not the body's kind.
enum class FittedQuantity { Density, PointMass };

// The quantity in running text ("point mass").
QString fittedQuantityName(FittedQuantity quantity);
// The display unit's suffix and the conversions of Units for the quantity.
QString fittedQuantitySuffix(FittedQuantity quantity);
double fittedQuantityToDisplay(FittedQuantity quantity, double si);
double fittedQuantityToSi(FittedQuantity quantity, double display);
// The largest magnitude a project file may hold for it (BodyLimits), in SI.
double fittedQuantityLimit(FittedQuantity quantity);
