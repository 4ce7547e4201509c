#pragma once

// The geometric kernel of the mesh: two-dimensional Cartesian over double (mm,
// y up) whose coordinate comparisons and orientation test are tolerant, so that
// points that different computations put a rounding error apart (the ends of
// neighbouring chords, the border vertices of rotated copies) are one vertex.
//  - two x (or two y) values within 1e-5 compare equal; compare_xy compares x
//    first, then y; two points are equal when both coordinates are;
//  - three points count as collinear when one lies within 1e-7 mm of the line
//    through the other two: the orientation determinant within +-1e-7 times
//    the longest side (1e-7 mm squared for millimetre edges, and no blind spot
//    for edges of a hundredth of a millimetre, whose determinants a fixed
//    bound would swallow whole).
//  - the in-circle test counts a fourth point as on the circle when the
//    determinant lies within 1e-10 of the squared largest squared distance:
//    rings and rotated copies make cocircular points whose rounding would
//    otherwise decide between two equally good diagonals, one way when they
//    are inserted and the other way when the mesh is checked.
// The constructions are the plain double formulas.

#include <CGAL/Simple_cartesian.h>

#include <algorithm>
#include <cmath>

namespace MeshKernelTolerance {
constexpr double coordinate = 1e-5;
constexpr double orientation = 1e-7;
constexpr double cocircular = 1e-10;

inline CGAL::Comparison_result compare(double a, double b)
{
    if (std::abs(a - b) <= coordinate)
        return CGAL::EQUAL;
    return a < b ? CGAL::SMALLER : CGAL::LARGER;
}
} // namespace MeshKernelTolerance

namespace MeshKernelFunctors {

template<typename K>
class Compare_x_2 : public CGAL::CartesianKernelFunctors::Compare_x_2<K>
{
public:
    using CGAL::CartesianKernelFunctors::Compare_x_2<K>::operator();
    CGAL::Comparison_result operator()(const typename K::Point_2 &p, const typename K::Point_2 &q) const
    {
        return MeshKernelTolerance::compare(p.x(), q.x());
    }
};

template<typename K>
class Compare_y_2 : public CGAL::CartesianKernelFunctors::Compare_y_2<K>
{
public:
    using CGAL::CartesianKernelFunctors::Compare_y_2<K>::operator();
    CGAL::Comparison_result operator()(const typename K::Point_2 &p, const typename K::Point_2 &q) const
    {
        return MeshKernelTolerance::compare(p.y(), q.y());
    }
};

template<typename K>
class Compare_xy_2 : public CGAL::CartesianKernelFunctors::Compare_xy_2<K>
{
public:
    using CGAL::CartesianKernelFunctors::Compare_xy_2<K>::operator();
    CGAL::Comparison_result operator()(const typename K::Point_2 &p, const typename K::Point_2 &q) const
    {
        const CGAL::Comparison_result cx = MeshKernelTolerance::compare(p.x(), q.x());
        return cx != CGAL::EQUAL ? cx : MeshKernelTolerance::compare(p.y(), q.y());
    }
};

template<typename K>
class Equal_2 : public CGAL::CartesianKernelFunctors::Equal_2<K>
{
public:
    using CGAL::CartesianKernelFunctors::Equal_2<K>::operator();
    bool operator()(const typename K::Point_2 &p, const typename K::Point_2 &q) const
    {
        return MeshKernelTolerance::compare(p.x(), q.x()) == CGAL::EQUAL
            && MeshKernelTolerance::compare(p.y(), q.y()) == CGAL::EQUAL;
    }
};

template<typename K>
class Orientation_2 : public CGAL::CartesianKernelFunctors::Orientation_2<K>
{
public:
    using CGAL::CartesianKernelFunctors::Orientation_2<K>::operator();
    CGAL::Orientation operator()(const typename K::Point_2 &p, const typename K::Point_2 &q,
                                 const typename K::Point_2 &r) const
    {
        const double det = (q.y() - r.y()) * (p.x() - r.x()) - (p.y() - r.y()) * (q.x() - r.x());
        const double pq = (p.x() - q.x()) * (p.x() - q.x()) + (p.y() - q.y()) * (p.y() - q.y());
        const double qr = (q.x() - r.x()) * (q.x() - r.x()) + (q.y() - r.y()) * (q.y() - r.y());
        const double rp = (r.x() - p.x()) * (r.x() - p.x()) + (r.y() - p.y()) * (r.y() - p.y());
        const double longest = std::sqrt(std::max(pq, std::max(qr, rp)));
        if (std::abs(det) <= MeshKernelTolerance::orientation * longest)
            return CGAL::COLLINEAR;
        return det > 0 ? CGAL::LEFT_TURN : CGAL::RIGHT_TURN;
    }
};

template<typename K>
class Side_of_oriented_circle_2 : public CGAL::CartesianKernelFunctors::Side_of_oriented_circle_2<K>
{
public:
    using CGAL::CartesianKernelFunctors::Side_of_oriented_circle_2<K>::operator();
    CGAL::Oriented_side operator()(const typename K::Point_2 &p, const typename K::Point_2 &q,
                                   const typename K::Point_2 &r, const typename K::Point_2 &t) const
    {
        const double ptx = p.x() - t.x(), pty = p.y() - t.y();
        const double qtx = q.x() - t.x(), qty = q.y() - t.y();
        const double rtx = r.x() - t.x(), rty = r.y() - t.y();
        const double pp = ptx * ptx + pty * pty;
        const double qq = qtx * qtx + qty * qty;
        const double rr = rtx * rtx + rty * rty;
        const double det = pp * (qtx * rty - qty * rtx) - qq * (ptx * rty - pty * rtx) + rr * (ptx * qty - pty * qtx);
        const double scale = std::max(pp, std::max(qq, rr));
        if (std::abs(det) <= MeshKernelTolerance::cocircular * scale * scale)
            return CGAL::ON_ORIENTED_BOUNDARY;
        return det > 0 ? CGAL::ON_POSITIVE_SIDE : CGAL::ON_NEGATIVE_SIDE;
    }
};

} // namespace MeshKernelFunctors

template<typename FT_, typename Kernel_>
struct MyKernelBase : public CGAL::Cartesian_base_no_ref_count<FT_, Kernel_>
{
    template<typename Kernel2>
    struct Base
    {
        using Type = MyKernelBase<FT_, Kernel2>;
    };

    using Compare_x_2 = MeshKernelFunctors::Compare_x_2<Kernel_>;
    using Compare_y_2 = MeshKernelFunctors::Compare_y_2<Kernel_>;
    using Compare_xy_2 = MeshKernelFunctors::Compare_xy_2<Kernel_>;
    using Equal_2 = MeshKernelFunctors::Equal_2<Kernel_>;
    using Orientation_2 = MeshKernelFunctors::Orientation_2<Kernel_>;
    using Side_of_oriented_circle_2 = MeshKernelFunctors::Side_of_oriented_circle_2<Kernel_>;

    Compare_x_2 compare_x_2_object() const { return Compare_x_2(); }
    Compare_y_2 compare_y_2_object() const { return Compare_y_2(); }
    Compare_xy_2 compare_xy_2_object() const { return Compare_xy_2(); }
    Equal_2 equal_2_object() const { return Equal_2(); }
    Orientation_2 orientation_2_object() const { return Orientation_2(); }
    Side_of_oriented_circle_2 side_of_oriented_circle_2_object() const { return Side_of_oriented_circle_2(); }
};

template<typename FT_>
struct MyKernel : public CGAL::Type_equality_wrapper<MyKernelBase<FT_, MyKernel<FT_>>, MyKernel<FT_>>
{
};
