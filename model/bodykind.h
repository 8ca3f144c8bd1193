#pragma once

#include <QString>

// The four kinds of body. Code that depends on the kind switches on this enum without a default,
// so that -Wswitch names every place a new kind has to reach.
enum class BodyKind { Sphere, Cylinder, PolygonPrism, Cloud };

// The kind's type name, which is also its keyword in project files ("SphereItem").
QString bodyKindKeyword(BodyKind kind);
// The kind as the user reads it in the text of an undo step ("Polygon Prism").
QString bodyKindLabel(BodyKind kind);
// The kind in running text, which stands for a body without a name ("Point cloud").
QString bodyKindNoun(BodyKind kind);
// What the kind's data file holds, in running text ("point file"); empty for a kind without one.
QString bodyKindDataFileNoun(BodyKind kind);
