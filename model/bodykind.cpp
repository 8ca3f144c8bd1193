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
    return nullptr;
}

}

QString bodyKindKeyword(BodyKind kind)
{
    const KindNames* n = namesOf(kind);
    return n ? QString::fromLatin1(n->keyword) : QString();
}

QString bodyKindLabel(BodyKind kind)
{
    const KindNames* n = namesOf(kind);
    return n ? QString::fromLatin1(n->label) : QString();
}

QString bodyKindNoun(BodyKind kind)
{
    const KindNames* n = namesOf(kind);
    return n ? QString::fromLatin1(n->noun) : QString();
}

QString bodyKindDataFileNoun(BodyKind kind)
{
    const KindNames* n = namesOf(kind);
    return n ? QString::fromLatin1(n->datafile) : QString();
}
