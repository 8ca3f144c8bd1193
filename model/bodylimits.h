#pragma once

// The largest body values a project file may hold, in SI units: far beyond any body on Earth, and
// far within where the kinds' formulas overflow. A file with larger values (a density or a vertex
// at 1e308) would make every modelled value, and the offset, infinite or not a number. The
// editors' fields (up to 1e9 in any display unit) stay within them, so whatever they make is read
// back.
namespace BodyLimits {

// A coordinate of a centre or a vertex, a radius; m.
constexpr double length = 1e15;
// kg/m^3.
constexpr double density = 1e15;
// A cloud's point mass; kg.
constexpr double pointmass = 1e30;

}
