/*
 * Looks up, in one constant table, the name, unit suffix, unit conversions and project file limit
 * of each quantity a density fit can change. The public functions find their row through rowOf and
 * return or call one entry of it, so a new quantity needs a row here, not a branch in each
 * function.
 */
#include "model/fittedquantity.h"
#include "model/bodylimits.h"
#include "model/units.h"

namespace {

struct QuantityRow
{
    FittedQuantity quantity;
    const char* name;
    QString (*suffix)();
    double (*toDisplay)(double);
    double (*toSi)(double);
    // In SI, like the argument of toDisplay: convert it before comparing it with a displayed
    // number.
    double limit;
};

const QuantityRow rows[] = {
    { FittedQuantity::Density, "density", &Units::densitySuffix, &Units::siToDisplayDensity,
        &Units::displayToSiDensity, BodyLimits::density },
    { FittedQuantity::PointMass, "point mass", &Units::massSuffix, &Units::siToDisplayMass,
        &Units::displayToSiMass, BodyLimits::pointmass },
};

// Every quantity has its row; the first stands in for a value outside the enumeration.
const QuantityRow& rowOf(FittedQuantity quantity)
{
    for (const QuantityRow& r : rows)
        if (r.quantity == quantity)
            return r;
    // An enumerator added without a row would be treated as a density.
    return rows[0];
}

}

QString fittedQuantityName(FittedQuantity quantity)
{
    return QString::fromLatin1(rowOf(quantity).name);
}

QString fittedQuantitySuffix(FittedQuantity quantity)
{
    return rowOf(quantity).suffix();
}

double fittedQuantityToDisplay(FittedQuantity quantity, double si)
{
    return rowOf(quantity).toDisplay(si);
}

double fittedQuantityToSi(FittedQuantity quantity, double display)
{
    return rowOf(quantity).toSi(display);
}

double fittedQuantityLimit(FittedQuantity quantity)
{
    return rowOf(quantity).limit;
}
