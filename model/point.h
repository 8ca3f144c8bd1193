/*
 * A plain value that starts at the origin; arrays of it are read as packed triples, so it can hold
 * nothing but x, y, z.
 */
#pragma once

// A position in metres; z is positive upward.
class Point
{
public:
    Point() = default;
    Point(double x, double y, double z)
        : x(x)
        , y(y)
        , z(z)
    {
    }
    void set(double nx, double ny, double nz)
    {
        x = nx;
        y = ny;
        z = nz;
    }
    void setX(double v) { x = v; }
    void setY(double v) { y = v; }
    void setZ(double v) { z = v; }

    double x = 0;
    double y = 0;
    double z = 0;
};
