/*
 * Looks a body kind up in one constant table, through a search both public functions share, and
 * converts the keyword or label found there to a QString.
 */
#include "model/bodykind.h"

namespace {

struct KindNames
{
    BodyKind kind;
    const char* keyword;
    const char* label;
};

// The one table of the kinds' names.
constexpr KindNames kindnames[] = {
    { BodyKind::Sphere, "SphereItem", "Sphere" },
    { BodyKind::Cylinder, "CylinderItem", "Cylinder" },
    { BodyKind::PolygonPrism, "PolygonPrismItem", "Polygon Prism" },
    { BodyKind::Cloud, "CloudItem", "Point Cloud" },
};

const KindNames* namesOf(BodyKind kind)
{
    for (const KindNames& n : kindnames)
        if (n.kind == kind)
            return &n;
    // Reached for a kind without a row: -Wswitch does not check this table, so a kind added only
    // to the enum gets null here and an empty string from both callers.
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
