#pragma once

#include <QString>
#include <array>
#include <optional>

// The quantities a model computes at a station. Inside everything is SI: m/s^2 for gz, 1/s^2 for
// gzz, tesla for the magnetic ones.
//  gz   the vertical attraction, positive downward (toward a mass below the station);
//  gzz  its vertical gradient, taken downward: positive above an excess mass, since gz falls with
//       height;
//  tmi  the anomalous field projected on the direction of the Earth's field;
//  bx, by, bz  the anomalous field's east, north and downward components.
enum class Field { Gz, Gzz, Tmi, Bx, By, Bz };

// Every field, in the order above.
constexpr std::array<Field, 6> allFields { Field::Gz, Field::Gzz, Field::Tmi, Field::Bx, Field::By,
    Field::Bz };

// The keyword in files and on the command line: "gz", "gzz", "tmi", "bx", "by", "bz".
QString fieldName(Field f);
// The field with this keyword; none for any other text (keywords are lower case).
std::optional<Field> fieldFromName(const QString& name);
// The name shown to the user: "Gravity", "Vertical gradient", "Total-field magnetic", "Bx", ...
QString fieldDisplayName(Field f);
// The SI unit the model computes in: "m/s^2", "1/s^2" or "T".
QString fieldSiUnit(Field f);
// The unit the field is shown in: "mGal", "E" (Eötvös, 1e-9 s^-2) or "nT".
QString fieldDisplayUnit(Field f);
// Display value = SI value * factor: 1e5 for mGal, 1e9 for Eötvös and for nT.
double fieldDisplayFactor(Field f);
bool isMagnetic(Field f);
