#include "winding/filamentinductance.h"

#include <Eigen/Dense>

#include <QDebug>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRotationStep = 0.05235987755982989; // 3 degrees
// One full turn about each axis: the orientation search gives up after it.
constexpr int kMaxRotations = 120;

Point3D scaled(const Point3D &p, double factor)
{
    return Point3D{p.x * factor, p.y * factor, p.z * factor};
}

double dot(const Point3D &u, const Point3D &v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

bool allComponentsNonZero(const Point3D &u, const Point3D &v)
{
    for (double c : {u.x, u.y, u.z, v.x, v.y, v.z}) {
        if (std::abs(c) <= 1e-6)
            return false;
    }
    return true;
}

void rotate(Point3D &p, double c, double s)
{
    // About x, then y, then z, each counter-clockwise seen from the positive axis.
    double y = p.y * c - p.z * s;
    double z = p.y * s + p.z * c;
    p.y = y;
    p.z = z;
    double x = p.x * c + p.z * s;
    z = -p.x * s + p.z * c;
    p.x = x;
    p.z = z;
    x = p.x * c - p.y * s;
    y = p.x * s + p.y * c;
    p.x = x;
    p.y = y;
}

double degreesBetween(const Point3D &u, const Point3D &v)
{
    return angleBetween(u, v) * 180.0 / kPi;
}

// Signed position of a point along a line from its foot on the common
// perpendicular; false when the point is off the line.
bool signedPosition(const Point3D &point, const Point3D &foot, const Point3D &direction, double *position)
{
    const Point3D d = pointDifference(point, foot);
    const double delta = vectorLength(d);
    if (delta <= 1e-6) {
        *position = 0.0;
        return true;
    }
    const double angle = degreesBetween(direction, d);
    if (std::abs(angle) <= 5.729577951308232e-5) {
        *position = delta;
        return true;
    }
    if (std::abs(angle - 180.0) <= 5.729577951308232e-5) {
        *position = -delta;
        return true;
    }
    return false;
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

double filamentMutualInductance(const Point3D &a0, const Point3D &b0, const Point3D &A0, const Point3D &B0)
{
    Point3D a = a0, b = b0, A = A0, B = B0;
    Point3D u = pointDifference(b, a);
    Point3D v = pointDifference(B, A);
    if (vectorLength(u) <= 1e-5) {
        qCritical() << "Vector ab is empty";
        return 0.0;
    }
    if (vectorLength(v) <= 1e-5) {
        qCritical() << "Vector AB is empty";
        return 0.0;
    }

    // Turn the pair (distances and angles stay) until no component of either
    // direction vanishes, so that the line equations below are independent.
    const double c3 = std::cos(kRotationStep);
    const double s3 = std::sin(kRotationStep);
    for (int i = 0; i < kMaxRotations && !allComponentsNonZero(u, v); ++i) {
        for (Point3D *p : {&a, &b, &A, &B})
            rotate(*p, c3, s3);
        u = pointDifference(b, a);
        v = pointDifference(B, A);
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

    // Do the lines meet? Least squares for one point on both lines.
    Eigen::Matrix<double, 4, 3> m4;
    Eigen::Matrix<double, 4, 1> rhs4;
    m4 << u.y, -u.x, 0, 0, u.z, -u.y, v.y, -v.x, 0, 0, -v.z, v.y;
    rhs4 << u.y * a.x - u.x * a.y, u.z * a.y - u.y * a.z, v.y * A.x - v.x * A.y, v.y * A.z - v.z * A.y;
    const Eigen::Vector3d p = m4.colPivHouseholderQr().solve(rhs4);
    const Eigen::Matrix<double, 4, 1> residual = m4 * p - rhs4;

    Point3D c;
    Point3D C;
    if (residual.cwiseAbs().maxCoeff() < 1e-9) {
        c = C = Point3D{p(0), p(1), p(2)};
    } else {
        // Feet of the common perpendicular: unknowns c.x, C.x, c.y, C.y, c.z, C.z.
        Eigen::Matrix<double, 6, 6> m6;
        Eigen::Matrix<double, 6, 1> r6;
        m6 << u.x, -u.x, u.y, -u.y, u.z, -u.z,
              v.x, -v.x, v.y, -v.y, v.z, -v.z,
              u.y, 0, -u.x, 0, 0, 0,
              0, 0, u.z, 0, -u.y, 0,
              0, v.y, 0, -v.x, 0, 0,
              0, 0, 0, -v.z, 0, v.y;
        r6 << 0, 0, u.y * a.x - u.x * a.y, u.z * a.y - u.y * a.z, v.y * A.x - v.x * A.y, v.y * A.z - v.z * A.y;
        const Eigen::Matrix<double, 6, 1> x = m6.colPivHouseholderQr().solve(r6);
        c = Point3D{x(0), x(2), x(4)};
        C = Point3D{x(1), x(3), x(5)};
        const Point3D w = pointDifference(C, c);
        if (vectorLength(w) > 1e-9) {
            const double angleU = degreesBetween(u, w);
            if (!nearlyEqual(angleU, 90.0, 1e-6)) {
                qCritical() << "Error: angle between 'cC' and 'ab' is not 90 degrees, angle_cC_ab:" << angleU
                            << "and lenCc" << vectorLength(w) << "> 1e-9";
                return 0.0;
            }
            const double angleV = degreesBetween(v, w);
            if (!nearlyEqual(angleV, 90.0, 1e-6)) {
                qCritical() << "Error: angle between 'cC' and 'AB' is not 90 degrees, angle_cC_AB:" << angleV
                            << "and lenCc" << vectorLength(w) << "> 1e-9";
                return 0.0;
            }
        }
    }

    double sa = 0, sb = 0, sA = 0, sB = 0;
    if (!signedPosition(a, c, u, &sa) || !signedPosition(b, c, u, &sb)) {
        qCritical() << "Error: point 'c' is not on the same line with points 'a' and 'b'";
        return 0.0;
    }
    if (!signedPosition(A, C, v, &sA) || !signedPosition(B, C, v, &sB)) {
        qCritical() << "Error: point 'C' is not on the same line with points 'A' and 'B'";
        return 0.0;
    }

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
