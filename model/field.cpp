/*
 * Holds the texts, unit and scale of the fields in one constant table. The accessors index it by
 * enumerator value, while the keyword lookup searches it row by row.
 */
#include "model/field.h"

namespace {

struct FieldRow
{
    Field field;
    const char* name;
    const char* displayname;
    const char* siunit;
    const char* displayunit;
    // Multiplies an SI value for display: 2.5e-7 T times 1e9 gives 250 nT.
    double factor;
    bool magnetic;
};

// One row per field; the order is that of the enumeration.
const FieldRow rows[] = {
    { Field::Gz, "gz", "Gravity", "m/s^2", "mGal", 1e5, false },
    { Field::Gzz, "gzz", "Vertical gradient", "1/s^2", "E", 1e9, false },
    { Field::Tmi, "tmi", "Total-field magnetic", "T", "nT", 1e9, true },
    { Field::Bx, "bx", "Bx", "T", "nT", 1e9, true },
    { Field::By, "by", "By", "T", "nT", 1e9, true },
    { Field::Bz, "bz", "Bz", "T", "nT", 1e9, true },
};

const FieldRow& row(Field f)
{
    // The index is not checked, so a new enumerator needs its row at the same position: Field::Tmi
    // is 2 and reads the third row.
    return rows[static_cast<int>(f)];
}

}

QString fieldName(Field f)
{
    return QString::fromLatin1(row(f).name);
}

std::optional<Field> fieldFromName(const QString& name)
{
    // The match is exact, so "GZ" or an empty text runs through the rows and gives none.
    for (const FieldRow& r : rows)
        if (name == QLatin1String(r.name))
            return r.field;
    return std::nullopt;
}

QString fieldDisplayName(Field f)
{
    return QString::fromLatin1(row(f).displayname);
}

QString fieldSiUnit(Field f)
{
    return QString::fromLatin1(row(f).siunit);
}

QString fieldDisplayUnit(Field f)
{
    return QString::fromLatin1(row(f).displayunit);
}

double fieldDisplayFactor(Field f)
{
    return row(f).factor;
}

bool isMagnetic(Field f)
{
    return row(f).magnetic;
}
