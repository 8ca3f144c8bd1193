#pragma once

#include <cmath>

// A vector in the project frame: x east, y north, z up.
struct Vector3
{
    double x = 0;
    double y = 0;
    double z = 0;

    Vector3 operator+(const Vector3& o) const { return { x + o.x, y + o.y, z + o.z }; }
    Vector3 operator-(const Vector3& o) const { return { x - o.x, y - o.y, z - o.z }; }
    Vector3 operator*(double s) const { return { x * s, y * s, z * s }; }
    Vector3& operator+=(const Vector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    double dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    double norm() const { return std::sqrt(dot(*this)); }
};
