/*
 * Converts model values between SI and the chosen display units, and supplies the matching
 * suffixes. A conversion and its suffix read the same static setting, so a displayed number must
 * be converted back before that setting changes.
 */
#include "model/units.h"
#include "model/magnetization.h"

int Units::displaygravunit = Units::MPS2;
int Units::displaydistanceunit = Units::METER;
int Units::displaydensityunit = Units::KGPM3;
int Units::displaymassunit = Units::KG;
int Units::displaysusceptibilityunit = Units::SUSCEPTIBILITY_SI;

// Each direction has its own constant: the pound factors are not exact reciprocals of each other.
double Units::siToDisplayGrav(double v)
{
    // 9.81 m/s^2 shows as 981000 mGal.
    return displaygravunit == 1 ? v * 100000.0 : v;
}
double Units::displayToSiGrav(double v)
{
    return displaygravunit == 1 ? v * 1e-5 : v;
}
double Units::siToDisplayDistance(double v)
{
    return displaydistanceunit == 1 ? v * 3.280839895013123 : v;
}
double Units::displayToSiDistance(double v)
{
    return displaydistanceunit == 1 ? v * 0.3048 : v;
}
double Units::siToDisplayDensity(double v)
{
    // 2670 kg/m^3 shows as 2.67 g/cm^3.
    return displaydensityunit == 1 ? v * 0.001 : v;
}
double Units::displayToSiDensity(double v)
{
    return displaydensityunit == 1 ? v * 1000.0 : v;
}
double Units::siToDisplayMass(double v)
{
    return displaymassunit == 1 ? v * 2.2046226218488 : v;
}
double Units::displayToSiMass(double v)
{
    return displaymassunit == 1 ? v * 0.45359237 : v;
}

double Units::siToDisplaySusceptibility(double v)
{
    return displaysusceptibilityunit == 1 ? susceptibilityToCgs(v) : v;
}
double Units::displayToSiSusceptibility(double v)
{
    return displaysusceptibilityunit == 1 ? susceptibilityFromCgs(v) : v;
}

// Picks the suffix for a setting: 0 is the SI unit, 1 the other one. Other integers convert as SI,
// yet get the fallback: a gravity setting of 7 leaves the number in m/s^2 and labels it GRAV. For
// susceptibility the fallback is SI itself.
static QString pick(int setting, const char* si, const char* other, const char* fallback)
{
    if (setting == 0)
        return QString::fromLatin1(si);
    if (setting == 1)
        return QString::fromLatin1(other);
    return QString::fromLatin1(fallback);
}

QString Units::gravSuffix()
{
    return pick(displaygravunit, "m/s^2", "mGal", "GRAV");
}
QString Units::distanceSuffix()
{
    return pick(displaydistanceunit, "m", "ft", "DISTANCE");
}
QString Units::densitySuffix()
{
    return pick(displaydensityunit, "kg/m^3", "g/cm^3", "DENSITY");
}
QString Units::massSuffix()
{
    return pick(displaymassunit, "kg", "lb", "mass");
}

QString Units::susceptibilitySuffix()
{
    return pick(displaysusceptibilityunit, "SI", "cgs", "SI");
}
