#pragma once

// Hand-made source geometry of known dimensions for an inner-rotor machine: the
// right half of a rectangular stator slot with a closed opening, and the right
// half of a rotor pole with a surface magnet, with their material points.

#include "core/document.h"
#include "materials/materialpoint.h"
#include "geometry/jsshape.h"
#include "geometry/polarpoint.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include <QtMath>

#include <cmath>

inline JsShapePtr fixtureLine(const QPointF &a, const QPointF &b)
{
    return JsShapePtr(new JsLine(a, b));
}

inline JsShapePtr fixtureArc(double a1, double a2, double r, const QPointF &c = QPointF())
{
    return JsShapePtr(new JsArc(a1, a2, r, c, true));
}

inline QPointF polarPoint(double r, double a)
{
    return PolarPoint(r, a).toPoint();
}

// A rectangular slot of width w on the +y axis: opening (air) from the bore up
// to the wedge line at bore + wedge, the winding from there to the bottom at
// bore + depth, cut into bands (upper/lower) or, for left/right layers, also
// along the axis; iron around it up to the back of the yoke.
struct HalfSlot
{
    int slotCount = 12;
    double bore = 50;     // stator inner radius
    double back = 90;     // stator outer radius
    double width = 8;     // slot width
    double wedge = 2;     // from the bore on the axis to the winding
    double depth = 22;    // from the bore on the axis to the slot bottom
    int layers = 1;
    bool leftRight = false;

    double wedgeY() const { return bore + wedge; }
    double bottomY() const { return bore + depth; }
    int bands() const { return leftRight ? layers / 2 : layers; }
    double bandHeight() const { return (bottomY() - wedgeY()) / bands(); }
    double windingArea() const { return width * (bottomY() - wedgeY()); }

    JsShapePtrList shapes() const
    {
        const double edge = 90.0 - 180.0 / slotCount;
        const double x = width / 2;
        const double yA = std::sqrt(bore * bore - x * x);
        JsShapePtrList s{fixtureArc(edge, 90, bore), fixtureArc(edge, 90, back),
                         fixtureLine(QPointF(x, yA), QPointF(x, bottomY())),
                         fixtureLine(QPointF(x, bottomY()), QPointF(0, bottomY())),
                         fixtureLine(QPointF(0, wedgeY()), QPointF(x, wedgeY()))};
        for (int i = 1; i < bands(); ++i) {
            const double y = wedgeY() + i * bandHeight();
            s << fixtureLine(QPointF(0, y), QPointF(x, y));
        }
        if (leftRight)
            s << fixtureLine(QPointF(0, wedgeY()), QPointF(0, bottomY()));
        return s;
    }

    MaterialPointList points() const
    {
        const double edge = 90.0 - 180.0 / slotCount;
        MaterialPointList p;
        p << MaterialPoint{true, QPointF(width / 4, (bore + wedgeY()) / 2 + 0.2), QSharedPointer<AbstractMaterial>(new GeneralMaterial)};
        for (int i = 0; i < bands(); ++i)
            p << MaterialPoint{true, QPointF(width / 4, wedgeY() + (i + 0.5) * bandHeight()),
                               QSharedPointer<AbstractMaterial>(new WindingMaterial(i + 1))};
        p << MaterialPoint{true, polarPoint(back - 1, edge + 0.1 * (90 - edge)), QSharedPointer<AbstractMaterial>(new IronMaterial)};
        return p;
    }
};

// A pole with a surface magnet: core up to `core`, the magnet from there to
// `outer` over the fraction `arc` of the pole pitch (air beside it), a shaft
// bore of radius `shaft`.  The magnet's magnetisation is given; when its mirror
// image differs the magnet is cut on the pole axis.
struct HalfPole
{
    int polePairs = 2;
    double shaft = 10;
    double core = 40;
    double outer = 45;
    double arc = 0.6;
    Magnet magnet;

    double halfPitch() const { return 90.0 / polePairs; }
    double magnetHalfAngle() const { return arc * halfPitch(); }
    // The whole rotor's magnet area.
    double magnetArea() const { return arc * M_PI * (outer * outer - core * core); }
    QPointF magnetPoint() const { return polarPoint((core + outer) / 2, 90 - magnetHalfAngle() / 2); }

    JsShapePtrList shapes() const
    {
        const double a0 = 90 - halfPitch();
        const double am = 90 - magnetHalfAngle();
        JsShapePtrList s{fixtureArc(a0, 90, shaft), fixtureArc(a0, 90, core), fixtureArc(a0, 90, outer),
                         fixtureLine(polarPoint(core, am), polarPoint(outer, am))};
        if (MagnetMaterial(magnet).isMirrorAsymmetric())
            s << fixtureLine(QPointF(0, core), QPointF(0, outer));
        return s;
    }

    MaterialPointList points() const
    {
        const double a0 = 90 - halfPitch();
        MaterialPointList p;
        p << MaterialPoint{true, polarPoint((shaft + core) / 2, 90 - halfPitch() / 2), QSharedPointer<AbstractMaterial>(new IronMaterial)};
        p << MaterialPoint{true, magnetPoint(), QSharedPointer<AbstractMaterial>(new MagnetMaterial(magnet))};
        p << MaterialPoint{true, polarPoint((core + outer) / 2, (a0 + 90 - magnetHalfAngle()) / 2),
                           QSharedPointer<AbstractMaterial>(new GeneralMaterial)};
        return p;
    }
};

inline Magnet parallelMagnet(double angle, Magnet::Direction direction = Magnet::Direction::From)
{
    Magnet m(Magnet::Magnetization::Parallel);
    m.setAngle(angle);
    m.direction = direction;
    return m;
}

inline Magnet radialMagnet(const QPointF &center, Magnet::Direction direction = Magnet::Direction::From)
{
    Magnet m(Magnet::Magnetization::Radial);
    m.center = center;
    m.direction = direction;
    return m;
}

// An inner-rotor document whose stator and rotor come from the fixtures as
// imports (the way a drawing import stores them).
inline void importMachine(Document &document, const HalfSlot &slot, const HalfPole &pole)
{
    document.setMachineType(Document::MachineType::InnerRotor);
    document.setStatorOuterDiameter(2 * slot.back);
    document.setStatorInnerDiameter(2 * slot.bore);
    document.setRotorOuterDiameter(2 * pole.outer);
    document.setRotorInnerDiameter(2 * pole.shaft);
    document.setStatorNumberSlots(slot.slotCount);
    document.setRotorNumberPolePairs(pole.polePairs);
    document.winding()->setNumberLayers(slot.layers);
    document.winding()->setLayersOrientation(slot.leftRight ? Winding::LayersOrientation::LeftRight
                                                            : Winding::LayersOrientation::UpperLower);
    document.setStatorScript(QStringLiteral("#dxf"));
    document.setRotorScript(QStringLiteral("#dxf"));
    document.setStatorSlotGeometry(slot.shapes());
    document.setStatorMaterialPoints(slot.points());
    document.setRotorPoleGeometry(pole.shapes());
    document.setRotorMaterialPoints(pole.points());
}
