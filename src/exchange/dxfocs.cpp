#include "exchange/dxfocs.h"

#include <cmath>

namespace {
struct Vec3
{
    double x, y, z;
};

Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vec3 &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool unitNormal(const double normal[3], Vec3 &n)
{
    n = {normal[0], normal[1], normal[2]};
    const double l = length(n);
    if (!std::isfinite(l) || l <= 1e-12)
        return false;
    n = {n.x / l, n.y / l, n.z / l};
    return true;
}
} // namespace

QTransform dxfOcsToWorld(const double normal[3], double elevation, bool *usable)
{
    Vec3 n;
    if (!unitNormal(normal, n)) {
        if (usable)
            *usable = false;
        return QTransform();
    }
    const double limit = 1.0 / 64.0;
    Vec3 ax = (std::abs(n.x) < limit && std::abs(n.y) < limit) ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
    const double l = length(ax);
    ax = {ax.x / l, ax.y / l, ax.z / l};
    const Vec3 ay = cross(n, ax);
    const QTransform t(ax.x, ax.y, ay.x, ay.y, elevation * n.x, elevation * n.y);
    if (usable)
        *usable = std::abs(t.determinant()) > 1e-9;
    return t;
}

QPointF dxfNormalCross(const double normal[3], double vx, double vy, double vz)
{
    Vec3 n;
    if (!unitNormal(normal, n))
        n = {0, 0, 1};
    const Vec3 c = cross(n, {vx, vy, vz});
    return QPointF(c.x, c.y);
}
