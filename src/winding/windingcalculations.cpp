// What the layout means physically: wire diameter, fill factors, end overhang,
// end-turn polylines, wire length, phase resistance and winding factors.
#include "winding/winding.h"

#include "winding/statorwindingregions.h"
#include "winding/windingowner.h"
#include "materials/materiallibrary.h"
#include "materials/materials.h"
#include "materials/wiregauge.h"
#include "winding/coilgeometry.h"

#include <QDebug>
#include <QLineF>
#include <QtMath>

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// Scales x and y from millimetres to metres but passes z through unchanged, so callers must hand
// in z already in metres.
Point3D toMetres(const QPointF &point, double z)
{
    return Point3D{point.x() / 1000.0, point.y() / 1000.0, z};
}

// Largest y (mm) of the top slot's outline.
double slotTop(const QPainterPath &slotPath)
{
    // The top slot is treated as lying along the y axis, so callers can use this largest y as a
    // radius from the machine centre.
    const QRectF bounds = slotPath.boundingRect();
    return bounds.y() + bounds.height();
}

} // namespace

double midAngle(double a, double b)
{
    // Angles 10 and 50 give 30. Angles 350 and 20 differ by 330, so their plain mean of 185 points
    // away from both and gets 180 added: 365, which is the same direction as 5. Angles exactly 180
    // apart also take the second branch, so 0 and 180 give 270.
    if (std::max(a, b) - std::min(a, b) < 180.0)
        return (a + b) / 2.0;
    return (a + b) / 2.0 + 180.0;
}

// --- spans ---------------------------------------------------------------------

QList<int> Winding::foldedCoilSpans(const LayoutCoils &layout, int numberSlots)
{
    // The list holds one entry per coil, phase after phase, with repeats kept, because
    // averageCoilSpan weights each coil equally.
    QList<int> spans;
    const int half = numberSlots / 2;
    for (int phase = 0; phase < Count && phase < layout.size(); ++phase) {
        for (const Coil &coil : layout.at(phase)) {
            int s = std::abs(coil.fromSlot - coil.toSlot);
            // A coil reaches its other side by the shorter way round the stator. With 12 slots, a
            // coil between slots 10 and 1 has a difference of 9, which is above 6 and folds to a
            // span of 3.
            if (s > half)
                s = numberSlots - s;
            spans.append(s);
        }
    }
    return spans;
}

bool Winding::hasMixedCoilSpans(const LayoutCoils &layout, int numberSlots)
{
    const QList<int> spans = foldedCoilSpans(layout, numberSlots);
    // This counts runs of equal neighbours rather than different values: spans 3, 5, 3 count as
    // three. The test for more than one still holds, since a second run can start just where two
    // spans differ. An empty layout counts zero and is not mixed.
    int distinct = 0;
    for (int i = 0; i < spans.size(); ++i) {
        if (i == 0 || spans.at(i) != spans.at(i - 1))
            ++distinct;
    }
    return distinct > 1;
}

double Winding::averageCoilSpan(const LayoutCoils &layout, int numberSlots)
{
    const QList<int> spans = foldedCoilSpans(layout, numberSlots);
    if (spans.isEmpty())
        return 0.0;
    // Summing in a double keeps the division from truncating: spans 5 and 4 average 4.5.
    double sum = 0.0;
    for (int s : spans)
        sum += s;
    return sum / spans.size();
}

// --- wire and fill factors -----------------------------------------------------

void Winding::calcWireDiameter()
{
    double d = 0.0;
    switch (m_wireSizeMethod) {
    case WireSizeMethod::WireDiameter:
        // A diameter given directly is an input, so the calculated diameter keeps its last value
        // and nothing is signalled.
        return;
    case WireSizeMethod::AWG:
        d = awgDiameter(m_wireSize);
        break;
    case WireSizeMethod::SWG:
        d = swgDiameter(m_wireSize);
        break;
    case WireSizeMethod::FillFactor: {
        const double conductors = double(m_numberLayers) * m_strandsConductor * m_numberTurns;
        const double aw = windingArea();
        // Solves conductors * pi * (d / 2)^2 = area * fill factor for d. With 100 mm² of winding
        // area, a factor of 0.4 and 2 layers * 1 strand * 20 turns = 40 conductors, each gets 1
        // mm² and d is about 1.13 mm. Without conductors or area, d is 0 instead of a division by
        // zero.
        d = conductors > 0 && aw > 0 ? 2.0 * std::sqrt(aw * m_coilFillFactor / conductors / M_PI) : 0.0;
        break;
    }
    }
    if (qFuzzyCompare(d, m_calculatedWireDiameter))
        return;
    m_calculatedWireDiameter = d;
    Q_EMIT wireDiameterChanged(d);
}

void Winding::calcFillFactors()
{
    // Without winding regions there is no area to divide by, so the last factors stay as they are.
    if (!hasWindingRegions())
        return;
    // With this method the coil fill factor is the input and the wire diameter follows from it.
    // The factor is therefore just announced again, and the slot factor derived from it.
    if (m_wireSizeMethod == WireSizeMethod::FillFactor) {
        Q_EMIT coilFillFactorChanged(m_coilFillFactor);
        calcSlotFillFactor();
        return;
    }
    const double d = wireDiameter();
    // Bare conductor area of one whole slot, all layers together, so it can be divided by the
    // areas of the whole winding and the whole slot. A 1 mm wire with 20 turns, 2 layers and 1
    // strand gives 31.4 mm²; over a winding area of 80 mm² that is a coil factor of 0.39, over a
    // slot of 100 mm² a slot factor of 0.31.
    const double conductorArea = (d / 2.0) * (d / 2.0) * M_PI * m_numberTurns * m_numberLayers * m_strandsConductor;
    const double aw = windingArea();
    const double as = slotArea();
    const double coil = aw > 0 ? conductorArea / aw : 0.0;
    // Changes up to 1e-5 are neither stored nor signalled, which keeps rounding noise from waking
    // the listeners.
    if (std::abs(coil - m_calculatedCoilFillFactor) > 1e-5) {
        m_calculatedCoilFillFactor = coil;
        Q_EMIT coilFillFactorChanged(coil);
    }
    // With no usable slot area, or a result that is practically zero, the slot factor falls back
    // to the coil factor.
    double slot = as > 0 ? conductorArea / as : coil;
    if (std::abs(slot) <= 1e-5)
        slot = coil;
    if (std::abs(slot - m_slotFillFactor) > 1e-5) {
        m_slotFillFactor = slot;
        Q_EMIT slotFillFactorChanged(slot);
    }
}

void Winding::calcSlotFillFactor()
{
    if (hasWindingRegions()) {
        const double as = slotArea();
        // The coil factor refers to the winding area, so it is rescaled to the larger or smaller
        // slot area: 80 mm² in a slot of 100 mm² turns 0.4 into 0.32.
        m_slotFillFactor = as > 0 ? windingArea() / as * m_coilFillFactor : 0.0;
    }
    // Sent even when the value is unchanged or could not be computed, so listeners must tolerate
    // repeated signals.
    Q_EMIT slotFillFactorChanged(m_slotFillFactor);
}

// --- end overhang --------------------------------------------------------------

void Winding::calcEndAxialOverhang()
{
    if (!m_autoCalcEndAxialOverhang)
        return;
    // Without cells or with invalid parallel paths the old number is kept and only its validity is
    // withdrawn, once; further calls in this state are silent.
    if (m_coilSlots.isEmpty() || !isParallelPathsValid()) {
        if (m_endAxialOverhangValid) {
            // The value shown so far has no ground any more.
            m_endAxialOverhangValid = false;
            Q_EMIT endAxialOverhangChanged(m_endAxialOverhang);
            emitCalculatedChange();
        }
        return;
    }
    // Half the product of layers and mean span, rounded to a whole number: 2 layers with span 5
    // give 5, while 1 layer with span 5 gives 2.5 and rounds to 3.
    const int c = qRound(m_numberLayers * averageCoilSpan(m_layoutCoils, slotCount()) * 0.5);
    const QPainterPath slotPath = m_document ? m_document->statorWindingRegions().topSlotPath : QPainterPath();
    const double height = slotPath.boundingRect().height();
    double overhang = 0.0;
    const bool wasValid = m_endAxialOverhangValid;
    if (std::abs(height) <= 1e-12) {
        qCritical() << "Height of winding slot equals zero";
        m_endAxialOverhangValid = false;
    } else {
        // The winding area of one layer is multiplied by c and 1.3 and spread over the slot
        // height. For 100 mm² in 2 layers, c = 5 and a height of 20 mm, this is 50 * 5 * 1.3 / 20
        // = 16.25 mm.
        overhang = windingArea() / m_numberLayers * c * 1.3 / height;
        m_endAxialOverhangValid = std::isfinite(overhang);
        if (!m_endAxialOverhangValid)
            overhang = 0.0;
    }
    // Validity is compared too, because a value may stay at 0 while it turns from available to
    // unavailable. When neither changed, the wire length is not recomputed from here.
    if (qFuzzyCompare(overhang, m_endAxialOverhang) && wasValid == m_endAxialOverhangValid)
        return;
    m_endAxialOverhang = overhang;
    // The first valid result also becomes the manual value if there is none yet; later results
    // leave that value alone.
    if (!m_hasManualEndAxialOverhang && m_endAxialOverhangValid) {
        m_manualEndAxialOverhang = overhang;
        m_hasManualEndAxialOverhang = true;
    }
    Q_EMIT endAxialOverhangChanged(m_endAxialOverhang);
    emitCalculatedChange();
    // The end turns rise to a height taken from the overhang, so the wire length must follow, and
    // must come after the new overhang is stored.
    calcWireLength();
}

// --- end turns -----------------------------------------------------------------

Winding::CoilFilaments Winding::coilFilaments(const Coil &coil) const
{
    // The polyline runs from the coil's first side to its second, covering the end turn at one end
    // of the stack. It stays empty when the direction is unknown, a side has no cell or both sides
    // share a slot, so callers must accept an empty list.
    CoilFilaments result(coil);
    if (coil.direction == Direction::Unknown)
        return result;
    const int fromCell = sideCell(coil.fromSlot, coil.fromLayer);
    const int toCell = sideCell(coil.toSlot, coil.toLayer);
    if (fromCell < 0 || toCell < 0 || fromCell >= m_coilSlots.size() || toCell >= m_coilSlots.size())
        return result;

    const int q = slotCount();
    const int layers = m_numberLayers;
    const QPointF p1 = m_coilSlots.at(fromCell).centroid;
    const QPointF p2 = m_coilSlots.at(toCell).centroid;
    const double r1 = CoilGeometry::pointRadius(p1);
    const double a1 = CoilGeometry::pointAngle(p1);
    const double r2 = CoilGeometry::pointRadius(p2);
    const double a2 = CoilGeometry::pointAngle(p2);
    const double overhang = m_endAxialOverhang;
    // Radius in mm of a circle with the area of one coil side: 100 mm² in 2 layers gives about 4
    // mm.
    const double sideRadius = std::sqrt(std::max(0.0, windingArea()) / layers / M_PI);
    // The height is measured to the centre of the bundle, hence the overhang less its radius: 16
    // mm and 4 mm give 0.012 m. If the radius uses up the overhang, half the overhang is taken so
    // the height does not become negative.
    const double endHeight = overhang - sideRadius > 0 ? (overhang - sideRadius) / 1000.0 : overhang / 2.0 / 1000.0;

    int s = std::abs(coil.fromSlot - coil.toSlot);
    if (s > q / 2)
        s = q - s;
    if (s == 0)
        return result; // a coil that returns in its own slot has no end turn

    Point3DList &points = result.filaments;
    // Sides in neighbouring slots get a plain box shape of four points: straight up, across and
    // down. It uses the overhang itself, not endHeight, and half of it when the layers lie side by
    // side.
    if (s == 1 || std::abs(q - s) < 2 || s == q) {
        double t = overhang / 1000.0;
        if (m_layersOrientation == LayersOrientation::LeftRight)
            t /= 2.0;
        points << toMetres(p1, 0) << toMetres(p1, t) << toMetres(p2, t) << toMetres(p2, 0);
        return result;
    }

    // Two steps per slot of span, each half a slot pitch wide. With 12 slots and a span of 3 there
    // are 6 steps of 15 degrees, which cover the 90 degrees between the sides. The direction set
    // by the layout decides which way round they go; a wrong sign would lead the polyline away
    // from the second side.
    const int n = 2 * s;
    double delta = 360.0 / (2.0 * q);
    if (coil.direction == Direction::Incoming)
        delta = -delta;
    // A tent shape: zero at both ends and endHeight at the middle step. For n = 6 the steps 0 to 6
    // reach 0, 1/3, 2/3, 1, 2/3, 1/3 and 0 of it.
    auto height = [n, endHeight](int i) { return (1.0 - std::abs(1.0 - 2.0 * i / n)) * endHeight; };
    auto at = [](double radius, double angle, double z) {
        return toMetres(CoilGeometry::polarToPoint(radius, angle), z);
    };

    if (layers == 1) {
        points << toMetres(p1, 0);
        // In a single layer the first half drifts radially by one coil side diameter, outward, or
        // inward with an outer rotor. With a radius of 4 mm and s = 3 each step is 2.67 mm,
        // reaching 8 mm at the peak.
        double dr = 2.0 * sideRadius / s;
        if (m_document && m_document->isOuterRotor())
            dr = -dr;
        for (int i = 1; i < n; ++i) {
            // The peak gets two points at the same angle and height: one at the shifted radius,
            // then, with dr cleared, one back at r1. The second half runs down at r1.
            if (i == s) {
                points << at(r1 + dr * s, a1 + s * delta, height(s));
                dr = 0.0;
            }
            points << at(r1 + dr * i, a1 + i * delta, height(i));
        }
        points << toMetres(p2, 0);
        return result;
    }

    if (m_layersOrientation == LayersOrientation::UpperLower) {
        points << toMetres(p1, 0);
        // The radius moves evenly from one layer to the other during the climb and descent: from
        // 50 to 60 mm in 10 steps, 1 mm each.
        double dr = std::abs(r1 - r2) / n;
        if (r2 < r1)
            dr = -dr;
        for (int i = 1; i < n; ++i)
            points << at(r1 + dr * i, a1 + i * delta, height(i));
        points << toMetres(p2, 0);
        return result;
    }

    // Side by side in the slot: the end turn is an arc through a middle point.
    QPointF middle;
    // A cross product near zero means both points lie on one line through the centre, as with
    // opposite slots, where no mid-angle is preferred. The middle is then set off at right angles
    // to the line joining them: points (50, 0) and (-50, 0) give (0, 50), and swapping them gives
    // (0, -50).
    if (std::abs(p1.x() * p2.y() - p1.y() * p2.x()) <= 0.01) {
        const QPointF m = (p1 + p2) / 2.0;
        QLineF normal = QLineF(m, p2).normalVector();
        normal.setLength((r1 + r2) / 2.0);
        middle = normal.p2();
    } else {
        double radius = (r1 + r2) / 2.0;
        // At equal radii the mean radius would put the middle on the circle through both sides
        // around the centre, and the arc would just follow it. The slot's top radius bends the arc
        // away from it.
        if (std::abs(r1 - r2) <= 0.001 && m_document)
            radius = slotTop(m_document->statorWindingRegions().topSlotPath);
        middle = CoilGeometry::polarToPoint(radius, midAngle(a1, a2));
    }
    QPolygonF arc = CoilGeometry::arcThroughPoints(p1, middle, p2);
    if (arc.isEmpty())
        arc << p1 << p2; // no circle through the points: a straight end turn
    QPainterPath path;
    path.addPolygon(arc);
    // The n + 1 points are spaced evenly along the arc, both ends included, while the height rises
    // and falls with the same step number.
    for (int i = 0; i <= n; ++i)
        points << toMetres(path.pointAtPercent(double(i) / n), height(i));
    return result;
}

QPainterPath Winding::CoilFilaments::toPath() const
{
    QPainterPath path;
    if (filaments.isEmpty())
        return path;
    QPolygonF polygon;
    for (const Point3D &p : filaments) {
        const QPointF point(p.x * 1000.0, p.y * 1000.0);
        // Dropping z makes vertical pieces collapse to a point, so repeats in a row are skipped.
        // The four-point box of neighbouring slots becomes a single line.
        if (!polygon.isEmpty() && polygon.last() == point)
            continue;
        polygon << point;
    }
    path.addPolygon(polygon);
    return path;
}

QPainterPath Winding::coilPath(const Coil &coil) const
{
    if (coil.direction == Direction::Unknown)
        return QPainterPath();
    // Here the drawn path is the projection of the computed end turn; the other arrangements get a
    // simpler line or arc built below.
    if (m_numberLayers == 2 && m_layersOrientation == LayersOrientation::UpperLower)
        return coilFilaments(coil).toPath();

    const int q = slotCount();
    const int layers = m_numberLayers;
    auto centroid = [this, layers](int slot, int layer) {
        const int index = slot * layers + layer;
        // Cells are stored slot by slot, layers within a slot. A side without a cell yields the
        // null point, which is logged below, and drawing goes on from the origin.
        if (slot < 0 || layer < 0 || layer >= layers || index >= m_coilSlots.size())
            return QPointF();
        return m_coilSlots.at(index).centroid;
    };
    const QPointF p1 = centroid(coil.fromSlot, coil.fromLayer);
    const QPointF p2 = centroid(coil.toSlot, coil.toLayer);
    if (p1.isNull())
        qCritical() << "beginPoint of coil" << coil.fromSlot << coil.toSlot << "is null";
    if (p2.isNull())
        qCritical() << "endPoint of coil" << coil.fromSlot << coil.toSlot << "is null";
    const double r1 = CoilGeometry::pointRadius(p1);
    const double a1 = CoilGeometry::pointAngle(p1);
    const double r2 = CoilGeometry::pointRadius(p2);
    const double a2 = CoilGeometry::pointAngle(p2);
    int s = std::abs(coil.fromSlot - coil.toSlot);
    if (s > q / 2)
        s = q - s;

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Neighbouring slots, or sides at practically the same angle, are joined by a straight line,
    // since an arc between them would have no useful middle point.
    if (s == 1 || std::abs(q - s) <= 1 || std::abs(a1 - a2) <= 0.01) {
        path.moveTo(p1);
        path.lineTo(p2);
        return path;
    }
    const double top = 0.99 * (m_document ? slotTop(m_document->statorWindingRegions().topSlotPath) : 0.0);
    QPointF middle;
    if (std::abs(p1.x() * p2.y() - p1.y() * p2.x()) <= 0.01) {
        const QPointF m = (p1 + p2) / 2.0;
        QLineF normal = QLineF(m, p2).normalVector();
        normal.setLength(top);
        middle = normal.p2();
    } else {
        const double radius = std::abs(r1 - r2) <= 0.001 ? top : (r1 + r2) / 2.0;
        middle = CoilGeometry::polarToPoint(radius, midAngle(a1, a2));
    }
    QPolygonF arc = CoilGeometry::arcThroughPoints(p1, middle, p2);
    if (arc.isEmpty())
        arc << p1 << p2;
    path.addPolygon(arc);
    return path;
}

// --- wire length and resistance ------------------------------------------------

void Winding::calcWireLength()
{
    // Filled phase by phase inside the lambda, which may give up half way; the totals are used
    // only after its result is checked.
    double lengths[Count] = {0, 0, 0};
    bool valid = [&]() {
        bool empty = m_coilSlots.isEmpty() || m_numberLayers > 2 || !m_document;
        for (int phase = 0; phase < Count; ++phase)
            empty = empty || m_layoutCoils.value(phase).isEmpty();
        if (empty)
            return false;
        const StatorWindingRegions &regions = m_document->statorWindingRegions();
        if (regions.topSlot.isEmpty())
            return false;
        const int layers = m_numberLayers;
        // NaN marks a layer for which no region was found, so that active() can tell it from a
        // real radius. Region layers count from 1, coil layers from 0.
        QVector<double> radii(layers, qQNaN());
        for (const StatorWindingRegions::Region &region : regions.topSlot) {
            if (region.layer >= 1 && region.layer <= layers)
                radii[region.layer - 1] = region.centroid.y() / 1000.0;
            else
                qCritical() << "Error: winding region of layer" << region.layer << "in a slot of" << layers
                            << "layers";
        }
        const double l = m_document->laminationLength() / 1000.0;
        const double skew = m_document->axialStatorSkew() * kDegToRad;
        bool ok = true;
        // Length in metres of one coil side in the stack. Skew shifts its ends by the chord 2 r
        // sin(skew / 2): with l = 0.1, r = 0.05 and 10 degrees the shift is 0.0087 and the length
        // 0.1004. A missing layer clears ok, which is tested after each coil.
        auto active = [&](int layer) {
            if (layer < 0 || layer >= layers || std::isnan(radii.at(layer))) {
                ok = false;
                return 0.0;
            }
            const double offset = 2.0 * radii.at(layer) * std::sin(skew / 2.0);
            return std::sqrt(l * l + offset * offset);
        };

        const int q = slotCount();
        const bool mixed = hasMixedCoilSpans(m_layoutCoils, q);
        const double sideRadius = std::sqrt(std::max(0.0, windingArea()) / layers / M_PI);
        const double endHeight = m_endAxialOverhang - sideRadius > 0 ? (m_endAxialOverhang - sideRadius) / 1000.0
                                                                     : m_endAxialOverhang / 2.0 / 1000.0;
        const double r = std::abs(CoilGeometry::pathCentroid(regions.topSlotPath).y()) / 1000.0;
        for (int phase = 0; phase < Count; ++phase) {
            double sum = 0.0;
            for (const Coil &coil : m_layoutCoils.at(phase)) {
                if (sideCell(coil.fromSlot, coil.fromLayer) < 0 || sideCell(coil.toSlot, coil.toLayer) < 0)
                    return false;
                double endTurns = 0.0;
                // Mixed spans use a closed formula for both ends together. With 12 slots, s = 3, r
                // = 0.04 and endHeight = 0.03, phi is 0.785 and the end turns measure 0.785 * (0.1
                // + 0.08) = 0.141 m. This branch does not need the coil's direction.
                if (mixed) {
                    int s = std::abs(coil.fromSlot - coil.toSlot);
                    if (s > q / 2)
                        s = q - s;
                    const double phi = s * M_PI / q;
                    endTurns = phi * (2.0 * std::sqrt(endHeight * endHeight + r * r) + 2.0 * r);
                } else {
                    if (coil.direction == Direction::Unknown)
                        return false;
                    // The polyline covers one end of the stack, so it counts twice.
                    endTurns = 2.0 * polylineLength(coilFilaments(coil).filaments);
                }
                sum += endTurns + active(coil.fromLayer) + active(coil.toLayer);
                if (!ok)
                    return false;
            }
            // Length of a phase as if all its coils were in series and of one strand;
            // calcPhaseResistance accounts for strands and parallel paths.
            lengths[phase] = m_numberTurns * sum;
        }
        return true;
    }();
    if (!valid || !std::isfinite(lengths[A] + lengths[B] + lengths[C]))
        valid = false;
    if (!valid)
        lengths[A] = lengths[B] = lengths[C] = 0.0;

    const double total = lengths[A] + lengths[B] + lengths[C];
    // Phases are compared one by one because wire may move between them while the total stays the
    // same.
    bool phasesChanged = valid != m_wireLengthValid;
    for (int phase = 0; phase < Count; ++phase) {
        phasesChanged = phasesChanged || !qFuzzyCompare(lengths[phase], m_phaseWireLengths[phase]);
        m_phaseWireLengths[phase] = lengths[phase];
    }
    m_wireLengthValid = valid;
    if (qFuzzyCompare(total, m_wireLength) && !phasesChanged)
        return;
    m_wireLength = total;
    Q_EMIT wireLengthChanged(m_wireLength);
    emitCalculatedChange();
    // The resistance reads the phase lengths and their validity stored above, so it must run after
    // them.
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::calcPhaseResistance()
{
    // A manual resistance is left untouched, and so is the stored one for a file layout with many
    // layers.
    if (isFileLayoutWithManyLayers() || !m_autoCalcPhaseResistance)
        return;
    double r[Count] = {0, 0, 0};
    bool valid = false;
    const Materials *materials = m_document ? m_document->materials() : nullptr;
    const QString name = materials ? materials->statorWindingMaterial() : QString();
    if (!name.isEmpty()) {
        const MaterialConductorDescribe *conductor = findConductorMaterial(name);
        const double d = wireDiameter();
        const double area = m_strandsConductor * M_PI * (d / 2.0) * (d / 2.0) / 1e6;
        // The paths count squared: each of p paths holds 1/p of the wire, and p of them in
        // parallel divide the resistance by p again. For 100 m and 2 paths, two lengths of 50 m in
        // parallel act like 25 m.
        const double paths = double(m_parallelPaths) * m_parallelPaths;
        if (conductor && m_wireLengthValid && area > 0 && paths > 0) {
            const double temperature = materials->statorWindingTemperature();
            // Resistivity is taken as the value at 20 degrees: a coefficient of 0.0039 at 100
            // degrees gives a factor of 1.312.
            const double factor = 1.0 + conductor->temperatureCoefficient * (temperature - 20.0);
            for (int phase = 0; phase < Count; ++phase)
                r[phase] = conductor->resistivity * m_phaseWireLengths[phase] / area / paths * factor;
            valid = std::isfinite(r[A] + r[B] + r[C]);
            if (!valid)
                r[A] = r[B] = r[C] = 0.0;
        }
    }
    const bool validityChanged = valid != m_phaseResistanceValid;
    m_phaseResistanceValid = valid;
    // The three phases are stored together, and the balance test always sees
    // the current ones.
    setPhaseResistances(r[A], r[B], r[C]);
    // The single resistance shown is that of phase A, so a change in B or C alone is stored above
    // but sends no signal here.
    if (qFuzzyCompare(r[A], m_phaseResistance) && !validityChanged)
        return;
    m_phaseResistance = r[A];
    if (!m_hasManualPhaseResistance && valid) {
        m_manualPhaseResistance = m_phaseResistance;
        m_hasManualPhaseResistance = true;
    }
    Q_EMIT phaseResistanceChanged(m_phaseResistance);
    emitCalculatedChange();
}

bool Winding::isUnbalanced() const
{
    if (!m_autoCalcPhaseResistance)
        return false;
    const double ra = m_phaseResistances[A];
    const double rb = m_phaseResistances[B];
    const double rc = m_phaseResistances[C];
    // All three pairs are needed: 1, 1.008 and 1.016 differ by less than 1 % step by step, but the
    // first and last do not. Unavailable resistances are all zero and count as balanced.
    return std::abs(ra - rb) > 0.01 * ra || std::abs(rb - rc) > 0.01 * rb || std::abs(rc - ra) > 0.01 * rc;
}

double Winding::windingFactor(int harmonic) const
{
    const int q = slotCount();
    if (q < 1 || m_numberLayers < 1)
        return 0.0;
    // Electrical angle between neighbouring slots for this harmonic: 12 slots and 2 pole pairs
    // give 60 degrees for the first.
    const double g = polePairs() * 2.0 * M_PI * harmonic / q;
    double s = 0.0;
    double c = 0.0;
    for (const Coil &coil : m_layoutCoils.value(A)) {
        // The two sides of a coil carry opposite currents, so their unit phasors are subtracted.
        // Phase A alone stands for the winding.
        s += std::sin(coil.fromSlot * g) - std::sin(coil.toSlot * g);
        c += std::cos(coil.fromSlot * g) - std::cos(coil.toSlot * g);
    }
    // Divides by the number of coil sides per phase, slots * layers / 3. With 6 slots, 1 pole
    // pair, 1 layer and one coil from slot 0 to 3, the sum is 2 and the factor 2 * 3 / 6 = 1.
    return std::sqrt(s * s + c * c) * 3.0 / q / m_numberLayers;
}
