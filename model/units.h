#pragma once

#include <QString>

// Display units. Model values are SI everywhere; only this class converts them for widgets,
// tables and files that declare their own units.
class Units
{
public:
    // Display and project units are the first two; survey files may also be in the others.
    enum GravityUnit { MPS2 = 0, MGAL = 1, UGAL = 2, GU = 3 };
    enum DistanceUnit { METRE = 0, METER = METRE, FOOT = 1 };
    enum DensityUnit { KGPM3 = 0, GPCM3 = 1 };
    enum MassUnit { KILOGRAM = 0, KG = KILOGRAM, POUND = 1, LB = POUND };
    // A volume susceptibility in SI, or in cgs (emu), the SI value over 4 pi.
    enum SusceptibilityUnit { SUSCEPTIBILITY_SI = 0, SUSCEPTIBILITY_CGS = 1 };

    // Settings may hold any integer read from a project file; anything but 1 converts as SI.
    static int displaygravunit;
    static int displaydistanceunit;
    static int displaydensityunit;
    static int displaymassunit;
    static int displaysusceptibilityunit;

    static void setGravityDisplayUnit(Units::GravityUnit unit) { displaygravunit = unit; }
    static void setDistanceDisplayUnit(Units::DistanceUnit unit) { displaydistanceunit = unit; }
    static void setDensityDisplayUnit(Units::DensityUnit unit) { displaydensityunit = unit; }
    static void setMassDisplayUnit(Units::MassUnit unit) { displaymassunit = unit; }
    static void setSusceptibilityDisplayUnit(Units::SusceptibilityUnit unit)
    {
        displaysusceptibilityunit = unit;
    }

    static double siToDisplayGrav(double v);
    static double displayToSiGrav(double v);
    static double siToDisplayDistance(double v);
    static double displayToSiDistance(double v);
    static double siToDisplayDensity(double v);
    static double displayToSiDensity(double v);
    static double siToDisplayMass(double v);
    static double displayToSiMass(double v);
    static double siToDisplaySusceptibility(double v);
    static double displayToSiSusceptibility(double v);

    static QString gravSuffix();
    static QString distanceSuffix();
    static QString densitySuffix();
    static QString massSuffix();
    static QString susceptibilitySuffix();
};
