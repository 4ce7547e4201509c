// The document's source geometry caches and their checks against the
// half-pitch sectors, the sector outlines, the geometry error word and the
// mesh size that follows the diameters.
#include "core/document.h"

#include "base/modellimits.h"
#include "geometry/geometryutils.h"
#include "geometry/sectorshapes.h"

#include <algorithm>
#include <cmath>

namespace {
// Decides whether the stator and rotor outlines fit the machine and turns the result into error
// bits. The diameters give a radius band and the slot and pole-pair counts give half-pitch angles;
// together they bound a sector that ends at 90 degrees. The check methods test the cached shapes
// against that sector and store a validity flag, which the outside-shapes methods use as a
// shortcut and updateGeometryErrors reads. After a change of diameters or counts the flags are
// stale until the check runs again.
struct Band
{
    double rMin = 0;
    double rMax = 0;
};

// Orders the two diameters, so swapped input still gives rMin <= rMax: 80 and 50 give 25 to 40.
Band bandOf(double diameter1, double diameter2)
{
    return Band{std::min(diameter1, diameter2) / 2.0, std::max(diameter1, diameter2) / 2.0};
}

// The outline of a sector from a0 to a1 between two radii: the inner arc
// counter-clockwise, then the outer arc back.
QPainterPath sectorPath(double a0, double a1, double rMin, double rMax)
{
    QPainterPath path;
    const QList<QPointF> inner = JsArc(a0, a1, rMin, QPointF(), true).toPolyline();
    const QList<QPointF> outer = JsArc(a1, a0, rMax, QPointF(), false).toPolyline();
    // An arc without points leaves nothing to close, so the caller gets an empty path.
    if (inner.isEmpty() || outer.isEmpty())
        return path;
    path.moveTo(inner.first());
    for (int i = 1; i < inner.size(); ++i)
        path.lineTo(inner.at(i));
    // The first of these lines is the radial side at a1, from the end of the inner arc to the
    // start of the outer one. Closing the subpath adds the side at a0.
    for (const QPointF &p : outer)
        path.lineTo(p);
    path.closeSubpath();
    return path;
}
} // namespace

// In degrees: two pole pairs make four poles of 90 degrees, so half a pole is 45. Zero stands for
// "no sector" and avoids a division by zero.
double Document::halfPoleAngle() const
{
    return m_rotorNumberPolePairs >= 1 ? 180.0 / (2.0 * m_rotorNumberPolePairs) : 0.0;
}

// Twelve slots give a pitch of 30 degrees and a half slot of 15.
double Document::halfSlotAngle() const
{
    return m_statorNumberSlots >= 1 ? 180.0 / m_statorNumberSlots : 0.0;
}

// A tenth of the air gap; a gap of zero or less gives no margin, so the margin can widen a band
// but not shrink it.
double Document::airgapMargin() const
{
    const double gap = airgap();
    return gap > 0 ? gap / 10.0 : 0.0;
}

// --- caches and checks ---------------------------------------------------------

void Document::clearStatorScriptGeometry(bool keepStops)
{
    // An imported outline has no script to make it again, so clearing it would lose it.
    if (isStatorImported())
        return;
    // Reading a project passes keepStops as true, so a script stopped during that reading stays
    // stopped.
    if (!keepStops)
        forgetStoppedScriptCalls(QStringLiteral("stator"));
    m_statorSlotGeometryLoaded = false;
    m_statorSlotGeometry.clear();
    m_statorSlotGeometryValid = false;
    m_statorMaterialPointsLoaded = false;
    m_statorMaterialPoints.clear();
}

void Document::clearRotorScriptGeometry(bool keepStops)
{
    if (isRotorImported())
        return;
    if (!keepStops)
        forgetStoppedScriptCalls(QStringLiteral("rotor"));
    m_rotorPoleGeometryLoaded = false;
    m_rotorPoleGeometry.clear();
    m_rotorPoleGeometryValid = false;
    m_rotorMaterialPointsLoaded = false;
    m_rotorMaterialPoints.clear();
}

// A valid list is examined again too: the sector follows the diameters and the
// counts, so an imported outline that fitted before may no longer fit.
bool Document::checkStatorSlotGeometry()
{
    // The flag must drop first: statorSlotOutsideShapes returns an empty list while it is set, so
    // an outline once valid would pass without being tested.
    m_statorSlotGeometryValid = false;
    m_statorSlotGeometryValid = !m_statorSlotGeometry.isEmpty() && statorSlotOutsideShapes().isEmpty();
    return m_statorSlotGeometryValid;
}

bool Document::checkRotorPoleGeometry()
{
    // Dropped first for the same reason as on the stator side.
    m_rotorPoleGeometryValid = false;
    m_rotorPoleGeometryValid = !m_rotorPoleGeometry.isEmpty() && rotorPoleOutsideShapes().isEmpty();
    return m_rotorPoleGeometryValid;
}

JsShapePtrList Document::rotorShapesOutsideSector(const JsShapePtrList &shapes) const
{
    // Without a pole pair there is no sector: nothing fits.
    if (m_rotorNumberPolePairs < 1)
        return shapes;
    // Only the side facing the air gap gets the margin: the outer radius of an inner rotor, the
    // inner radius of an outer one.
    Band band = bandOf(m_rotorInnerDiameter, m_rotorOuterDiameter);
    if (isInnerRotor())
        band.rMax += airgapMargin();
    else
        band.rMin -= airgapMargin();
    return shapesOutsideSector(shapes, 90.0 - halfPoleAngle(), 90.0, band.rMin, band.rMax);
}

JsShapePtrList Document::rotorPoleOutsideShapes() const
{
    if (m_rotorPoleGeometryValid)
        return JsShapePtrList();
    return rotorShapesOutsideSector(m_rotorPoleGeometry);
}

JsShapePtrList Document::statorSlotOutsideShapes() const
{
    if (m_statorSlotGeometryValid)
        return JsShapePtrList();
    // Without slots the whole list counts as outside, so the check fails.
    if (m_statorNumberSlots < 1)
        return m_statorSlotGeometry;
    // The stator faces the gap from the other side, so the margin goes to the opposite radius from
    // the rotor's.
    Band band = bandOf(m_statorInnerDiameter, m_statorOuterDiameter);
    if (isInnerRotor())
        band.rMin -= airgapMargin();
    else
        band.rMax += airgapMargin();
    return shapesOutsideSector(m_statorSlotGeometry, 90.0 - halfSlotAngle(), 90.0, band.rMin, band.rMax);
}

QPainterPath Document::rotorPoleRegionPath() const
{
    if (m_rotorNumberPolePairs < 1)
        return QPainterPath();
    // Must stay the same band and angles as in rotorShapesOutsideSector, or the region would
    // differ from the one checked.
    Band band = bandOf(m_rotorInnerDiameter, m_rotorOuterDiameter);
    if (isInnerRotor())
        band.rMax += airgapMargin();
    else
        band.rMin -= airgapMargin();
    return sectorPath(90.0 - halfPoleAngle(), 90.0, band.rMin, band.rMax);
}

QPainterPath Document::statorSlotRegionPath() const
{
    if (m_statorNumberSlots < 1)
        return QPainterPath();
    Band band = bandOf(m_statorInnerDiameter, m_statorOuterDiameter);
    if (isInnerRotor())
        band.rMin -= airgapMargin();
    else
        band.rMax += airgapMargin();
    return sectorPath(90.0 - halfSlotAngle(), 90.0, band.rMin, band.rMax);
}

// --- error word and mesh size ------------------------------------------------

bool Document::isSizeSupported() const
{
    const double limit = ModelLimits::kMaximumDiameter;
    for (double diameter : {m_statorOuterDiameter, m_statorInnerDiameter, m_rotorOuterDiameter, m_rotorInnerDiameter}) {
        // The negated comparison also rejects NaN, which a plain "greater than" test would let
        // through.
        if (!(std::abs(diameter) <= limit))
            return false;
    }
    // Only upper limits are tested here; counts below one have their own error bits.
    return m_statorNumberSlots <= ModelLimits::kMaximumStatorSlots
        && m_rotorNumberPolePairs <= ModelLimits::kMaximumPolePairs;
}

void Document::updateGeometryErrors()
{
    // Works on a copy that starts from the current word, so bits not set below keep their state
    // and the result is handed over once, at the end.
    GeometryErrors word = m_geometryErrors;
    auto set = [&word](quint32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); };

    // Written so that a NaN diameter counts as wrong too.
    set(GeometryError::StatorDiameters, !(m_statorOuterDiameter > m_statorInnerDiameter)
            || qFuzzyCompare(m_statorInnerDiameter, m_statorOuterDiameter));
    set(GeometryError::RotorDiameters, !(m_rotorOuterDiameter > m_rotorInnerDiameter)
            || qFuzzyCompare(m_rotorInnerDiameter, m_rotorOuterDiameter));
    // Only the bit of the current machine type can be raised; the other one is cleared.
    const double gap = airgap();
    set(GeometryError::InnerRotorAirgap, m_machineType == MachineType::InnerRotor && !(gap > 0));
    set(GeometryError::OuterRotorAirgap, m_machineType == MachineType::OuterRotor && !(gap > 0));
    set(GeometryError::StatorSlotCount, m_statorNumberSlots < 1);
    set(GeometryError::RotorPolePairCount, m_rotorNumberPolePairs < 1);
    set(GeometryError::UnsupportedSize, !isSizeSupported());

    set(GeometryError::RotorEmpty, rotorPoleGeometry().isEmpty());
    set(GeometryError::RotorInvalid, !m_rotorPoleGeometryValid);
    set(GeometryError::StatorEmpty, statorSlotGeometry().isEmpty());
    set(GeometryError::StatorInvalid, !m_statorSlotGeometryValid);
    set(GeometryError::LaminationLength, !(std::abs(m_laminationLength) > 1e-5));
    set(GeometryError::ThinParts, !m_thinPlaces.isEmpty());

    setGeometryErrors(word);
}

void Document::updateAutoSizeBoundMesh()
{
    if (!m_meshSettings.autoSizeBound)
        return;
    // The bound is a tenth of the largest diameter: 120 gives 12.
    const double v = 0.1 * std::max({m_rotorInnerDiameter, m_rotorOuterDiameter,
                                     m_statorInnerDiameter, m_statorOuterDiameter});
    // An unchanged bound must not mark the document modified or emit the signal.
    if (qFuzzyCompare(m_meshSettings.sizeBound, v))
        return;
    // Stored before the signal, so a receiver that reads the settings finds the new value.
    m_meshSettings.sizeBound = v;
    setMeshModified(true);
    setModified(true);
    Q_EMIT sizeBoundMeshChanged(v);
}

void Document::clearDataMA()
{
    // Empty data return here too, so repeated calls neither emit nor mark the document modified.
    if (m_slave || m_dataMA.isEmpty())
        return;
    m_dataMA.clear();
    Q_EMIT dataMAChanged();
    setModified(true);
}
