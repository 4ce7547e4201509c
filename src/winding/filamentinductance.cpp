#include "winding/filamentinductance.h"

#include <Eigen/Dense>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

Point3D scaled(const Point3D &p, double factor)
{
    return Point3D{p.x * factor, p.y * factor, p.z * factor};
}

Point3D add(const Point3D &p, const Point3D &q)
{
    return Point3D{p.x + q.x, p.y + q.y, p.z + q.z};
}

double dot(const Point3D &u, const Point3D &v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

double degreesBetween(const Point3D &u, const Point3D &v)
{
    return angleBetween(u, v) * 180.0 / kPi;
}

// The Neumann integral of two parallel filaments in closed form. With s along
// a-b from a (0 .. l) and t the position of A-B along the same axis
// (z1 .. z2), the integral of ds dt / R is H(z2) - H(z2 - l) - H(z1) + H(z1 - l)
// with H(w) = w asinh(w / d) - sqrt(w^2 + d^2), d the distance of the lines;
// on one line (d = 0) H(w) = |w| ln|w| - |w|, finite while the filaments do not
// overlap.
double parallelFilaments(const Point3D &a, const Point3D &A, const Point3D &B, const Point3D &u, const Point3D &v)
{
    const double l = vectorLength(u);
    const Point3D e = scaled(u, 1.0 / l);
    const double sign = dot(u, v) > 0 ? 1.0 : -1.0;
    const double zA = dot(pointDifference(A, a), e);
    const double zB = dot(pointDifference(B, a), e);
    const double z1 = std::min(zA, zB);
    const double z2 = std::max(zA, zB);
    const double dA = vectorLength(pointDifference(pointDifference(A, a), scaled(e, zA)));
    const double dB = vectorLength(pointDifference(pointDifference(B, a), scaled(e, zB)));
    const double d = (dA + dB) / 2.0;

    if (d <= 1e-12) {
        const double overlap = std::min(l, z2) - std::max(0.0, z1);
        if (overlap > 1e-12) {
            qCritical() << "Error: filaments 'ab' and 'AB' overlap on one line, their mutual inductance diverges";
            return 0.0;
        }
        auto h = [](double w) {
            const double m = std::abs(w);
            return m <= 0.0 ? 0.0 : m * std::log(m) - m;
        };
        return sign * (h(z2) - h(z2 - l) - h(z1) + h(z1 - l));
    }
    auto h = [d](double w) { return w * std::asinh(w / d) - std::sqrt(w * w + d * d); };
    return sign * (h(z2) - h(z2 - l) - h(z1) + h(z1 - l));
}

} // namespace

Point3D pointDifference(const Point3D &p, const Point3D &q)
{
    return Point3D{p.x - q.x, p.y - q.y, p.z - q.z};
}

double vectorLength(const Point3D &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double angleBetween(const Point3D &u, const Point3D &v)
{
    double c = dot(u, v) / (vectorLength(u) * vectorLength(v));
    if (c > 1.0)
        c = 1.0;
    else if (c < -1.0)
        c = -1.0;
    return std::acos(c);
}

bool nearlyEqual(double x, double y, double tolerance)
{
    return std::abs(x - y) <= tolerance;
}

double filamentMutualInductance(const Point3D &a, const Point3D &b, const Point3D &A, const Point3D &B)
{
    const Point3D u = pointDifference(b, a);
    const Point3D v = pointDifference(B, A);
    if (vectorLength(u) <= 1e-5) {
        qCritical() << "Vector ab is empty";
        return 0.0;
    }
    if (vectorLength(v) <= 1e-5) {
        qCritical() << "Vector AB is empty";
        return 0.0;
    }

    double eps = angleBetween(u, v);
    if (std::isnan(eps))
        eps = 0.0;
    if (nearlyEqual(eps, kPi / 2.0, 1e-6))
        return 0.0;
    if (nearlyEqual(eps, 0.0, 1e-6) || nearlyEqual(eps, kPi, 1e-6))
        return parallelFilaments(a, A, B, u, v);

    const double l = vectorLength(u);
    const double L = vectorLength(v);

    // Feet of the common perpendicular, c = a + s u on line a-b and C = A + t v
    // on line A-B: s u - t v = A - a in the least-squares sense, solved with a
    // column-pivoting QR. Taken directly, not through the normal equations,
    // the system keeps its condition for nearly parallel lines. Both feet lie
    // on their lines by construction; lines that meet give c = C.
    Eigen::Matrix<double, 3, 2> m;
    m << u.x, -v.x, u.y, -v.y, u.z, -v.z;
    const Eigen::Vector3d rhs(A.x - a.x, A.y - a.y, A.z - a.z);
    const Eigen::Vector2d st = m.colPivHouseholderQr().solve(rhs);
    const Point3D c = add(a, scaled(u, st(0)));
    const Point3D C = add(A, scaled(v, st(1)));
    const Point3D w = pointDifference(C, c);
    // The perpendicular is checked against the lengths of the filaments, not
    // against its own length: lines that meet up to rounding, or nearly
    // parallel lines whose feet lie far out, leave a short perpendicular
    // whose direction is noise, while the feet are right to rounding.
    const double tolerance = 1e-6 * std::max(l, L);
    if (std::abs(dot(u, w)) / l > tolerance) {
        qCritical() << "Error: angle between 'cC' and 'ab' is not 90 degrees, angle_cC_ab:" << degreesBetween(u, w)
                    << "and lenCc" << vectorLength(w) << "> 1e-9";
        return 0.0;
    }
    if (std::abs(dot(v, w)) / L > tolerance) {
        qCritical() << "Error: angle between 'cC' and 'AB' is not 90 degrees, angle_cC_AB:" << degreesBetween(v, w)
                    << "and lenCc" << vectorLength(w) << "> 1e-9";
        return 0.0;
    }

    // Signed positions of the ends from the feet, along each filament; within
    // 1e-6 m of a foot a position is 0.
    auto snapped = [](double position) { return std::abs(position) <= 1e-6 ? 0.0 : position; };
    const double sa = snapped(-st(0) * l);
    const double sb = snapped((1.0 - st(0)) * l);
    const double sA = snapped(-st(1) * L);
    const double sB = snapped((1.0 - st(1)) * L);

    const double r1 = vectorLength(pointDifference(B, b));
    const double r2 = vectorLength(pointDifference(A, b));
    const double r3 = vectorLength(pointDifference(A, a));
    const double r4 = vectorLength(pointDifference(B, a));
    auto lg = [](double x, double p, double q) { return std::log((x + p + q) / (p + q - x)); };

    double sum = 0.0;
    bool divergent = false;
    for (double term : {sB * lg(l, r1, r4), -sA * lg(l, r3, r2), sb * lg(L, r1, r2), -sa * lg(L, r3, r4)}) {
        // 0 x infinity at a shared end point: that end contributes nothing.
        if (std::isnan(term))
            continue;
        if (std::isinf(term))
            divergent = true;
        sum += term;
    }
    if (divergent) {
        qCritical() << "Error: filaments 'ab' and 'AB' touch where their mutual inductance diverges";
        return 0.0;
    }
    const double mutual = std::cos(eps) * sum;

    const double d = vectorLength(pointDifference(C, c));
    if (d <= 1e-12)
        return mutual;
    const double sinEps = std::sin(eps);
    const double cotEps = std::cos(eps) / sinEps;
    const double omega = std::atan(sb * sB * sinEps / (d * r1) + d * cotEps / r1)
        - std::atan(sb * sA * sinEps / (d * r2) + d * cotEps / r2)
        - std::atan(sa * sB * sinEps / (d * r4) + d * cotEps / r4)
        + std::atan(sa * sA * sinEps / (d * r3) + d * cotEps / r3);
    return mutual - omega * d * cotEps;
}

double straightWireSelfInductance(double length, double radius)
{
    const double l = length;
    const double r = radius;
    return FilamentInductance::kMu0 * l / (2.0 * kPi)
        * (std::log(2.0 * l / r) - 0.75 + 128.0 * r / (45.0 * kPi * l) - r * r / (4.0 * l * l));
}
