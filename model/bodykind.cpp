/*
 * Looks up a body kind's texts in one constant table: each public function names the column it
 * wants, and a shared helper finds the kind's row and converts the text to a QString.
 */
#include "model/bodykind.h"

namespace {

struct KindNames
{
    BodyKind kind;
    const char* keyword;
    const char* label;
    const char* noun;
    const char* datafile;
};

// The one table of the kinds' names.
constexpr KindNames kindnames[] = {
    { BodyKind::Sphere, "SphereItem", "Sphere", "Sphere", "" },
    { BodyKind::Cylinder, "CylinderItem", "Cylinder", "Cylinder", "" },
    { BodyKind::PolygonPrism, "PolygonPrismItem", "Polygon Prism", "Polygon prism", "" },
    { BodyKind::Cloud, "CloudItem", "Point Cloud", "Point cloud", "point file" },
};

const KindNames* namesOf(BodyKind kind)
{
    for (const KindNames& n : kindnames)
        if (n.kind == kind)
            return &n;
    // Reached only for a kind without a row; nameOf turns the null into an empty QString.
    return nullptr;
}

}

namespace {

QString nameOf(BodyKind kind, const char* KindNames::*field)
{
    const KindNames* n = namesOf(kind);
    // The table's texts must stay Latin-1, as each byte becomes one character.
    return n ? QString::fromLatin1(n->*field) : QString();
}

}

QString bodyKindKeyword(BodyKind kind)
{
    return nameOf(kind, &KindNames::keyword);
}

QString bodyKindLabel(BodyKind kind)
{
    return nameOf(kind, &KindNames::label);
}

QString bodyKindNoun(BodyKind kind)
{
    return nameOf(kind, &KindNames::noun);
}

QString bodyKindDataFileNoun(BodyKind kind)
{
    return nameOf(kind, &KindNames::datafile);
}
