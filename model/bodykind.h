#pragma once

// The four kinds of body. Code that depends on the kind switches on this enum without a default,
// so that -Wswitch names every place a new kind has to reach.
enum class BodyKind { Sphere, Cylinder, PolygonPrism, Cloud };
