// The source geometry of one rotor pole and one stator slot: the shapes and
// material points a script gives (fetched once and kept until something they
// depend on changes) or an import stored, and the reactions to script
// parameter changes.
#include "core/document.h"

#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/sectorshapes.h"
#include "materials/abstractmaterial.h"
#include "materials/materials.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"

#include <QDebug>

#include <algorithm>

namespace {
// Whether a material point lies inside the half-pitch sector from a0 to a1
// (exclusive at a0, inclusive at a1) and strictly between two radii.
bool pointInHalfPitch(const QPointF &position, double a0, double a1, double r1, double r2)
{
    const PolarPoint q(position);
    const double span = a1 - a0;
    const double offset = angleSpan(a0, q.angle);
    const bool angleInside = offset > 0 && (offset < span || qFuzzyCompare(q.angle, a1));
    return angleInside && q.radius > std::min(r1, r2) && q.radius < std::max(r1, r2);
}

// Flags every point valid or not and reports the ones outside the half pitch.
void checkMaterialPoints(MaterialPointList &points, int count, double halfAngle, double diameter1,
                         double diameter2, const QString &text, ScriptConsole *console)
{
    for (MaterialPoint &point : points) {
        if (count < 1) {
            // No pitch to lie in; the count's own error says why.
            point.valid = false;
            continue;
        }
        point.valid = pointInHalfPitch(point.position, 90.0 - halfAngle, 90.0, diameter1 / 2.0, diameter2 / 2.0);
        if (point.valid)
            continue;
        const QString message = text.arg(point.material ? point.material->description() : QString(),
                                         pointToString(point.position), PolarPoint(point.position).toString());
        if (console)
            Q_EMIT console->error(message);
        qCritical() << message;
    }
}
// Says why a script's side is invalid when its shapes leave the half pitch:
// how many, and the first of them.
void reportShapesOutside(const JsShapePtrList &outside, const QString &text, ScriptConsole *console)
{
    if (outside.isEmpty())
        return;
    const QString message = text.arg(outside.size()).arg(outside.first()->toString());
    if (console)
        Q_EMIT console->error(message);
    qCritical().noquote() << message;
}
} // namespace

const JsShapePtrList &Document::rotorPoleGeometry()
{
    if (isRotorImported())
        return m_rotorPoleGeometry;
    // Closing a pole builds its regions: not for a machine beyond the
    // supported size, whose search for regions would run for minutes.
    if (!m_rotorScriptLoaded || !(m_rotorOuterDiameter > m_rotorInnerDiameter) || !isSizeSupported())
        return staticEmptyList();
    if (m_rotorPoleGeometryLoaded)
        return m_rotorPoleGeometry;
    m_rotorPoleGeometryLoaded = true;
    const JsShapePtrList shapes = getGeometry(QStringLiteral("rotor"));
    if (rotorShapesOutsideSector(shapes).isEmpty()) {
        m_rotorPoleGeometry = closeRotorPoleGeometry(m_rotorOuterDiameter / 2.0, m_rotorInnerDiameter / 2.0,
                                                     shapes, rotorMaterialPoints());
        m_rotorPoleGeometryValid = !m_rotorPoleGeometry.isEmpty();
    } else {
        m_rotorPoleGeometry = shapes;
        m_rotorPoleGeometryValid = false;
        reportShapesOutside(rotorShapesOutsideSector(shapes),
                            tr("The rotor pole has %1 shape(s) outside its half pole pitch, such as %2"),
                            m_scriptEngineManager->console());
    }
    return m_rotorPoleGeometry;
}

const JsShapePtrList &Document::statorSlotGeometry()
{
    if (isStatorImported())
        return m_statorSlotGeometry;
    if (!m_statorScriptLoaded || !(m_statorOuterDiameter > m_statorInnerDiameter) || !isSizeSupported())
        return staticEmptyList();
    if (m_statorSlotGeometryLoaded)
        return m_statorSlotGeometry;
    m_statorSlotGeometryLoaded = true;
    m_statorSlotGeometry = getGeometry(QStringLiteral("stator"));
    if (!checkStatorSlotGeometry())
        reportShapesOutside(statorSlotOutsideShapes(),
                            tr("The stator slot has %1 shape(s) outside its half slot pitch, such as %2"),
                            m_scriptEngineManager->console());
    return m_statorSlotGeometry;
}

const MaterialPointList &Document::rotorMaterialPoints()
{
    if (isRotorImported() || !m_rotorScriptLoaded || m_rotorMaterialPointsLoaded)
        return m_rotorMaterialPoints;
    m_rotorMaterialPoints = getMaterials(QStringLiteral("rotor"));
    m_rotorMaterialPointsLoaded = true;
    checkMaterialPoints(m_rotorMaterialPoints, m_rotorNumberPolePairs, halfPoleAngle(), m_rotorInnerDiameter,
                        m_rotorOuterDiameter,
                        tr("Material assignment point '%1' %2 / %3 exceeds rotor half pole pitch region"),
                        m_scriptEngineManager->console());
    m_materials->updateRotorMagnets(m_rotorMaterialPoints);
    return m_rotorMaterialPoints;
}

const MaterialPointList &Document::statorMaterialPoints()
{
    if (isStatorImported() || !m_statorScriptLoaded || m_statorMaterialPointsLoaded)
        return m_statorMaterialPoints;
    m_statorMaterialPoints = getMaterials(QStringLiteral("stator"));
    m_statorMaterialPointsLoaded = true;
    checkMaterialPoints(m_statorMaterialPoints, m_statorNumberSlots, halfSlotAngle(), m_statorInnerDiameter,
                        m_statorOuterDiameter,
                        tr("Material assignment point '%1' %2 / %3 exceeds stator half pole pitch region"),
                        m_scriptEngineManager->console());
    return m_statorMaterialPoints;
}

// --- script parameters and winding layers --------------------------------------

void Document::scriptVariableChanged(bool rotor, const QString &origin, const QString &name,
                                     const QVariant &value)
{
    const ScriptObject *object = rotor ? m_rotorScriptObject : m_statorScriptObject;
    qInfo() << QStringLiteral("%1.%2: %3 change from %4")
                             .arg(object->objectName(), name, value.toString(), origin);
    if (rotor)
        clearRotorScriptGeometry();
    else
        clearStatorScriptGeometry();
    setGeometryModified(true);
    markModified();
    if (rotor)
        Q_EMIT rotorPropertyChanged(name, value);
    else
        Q_EMIT statorPropertyChanged(name, value);
}

void Document::onRotorScriptVariableChanged(const QString &name, const QVariant &value)
{
    scriptVariableChanged(true, QStringLiteral("script"), name, value);
}

void Document::onRotorVariableChanged(const QString &name, const QVariant &value)
{
    scriptVariableChanged(true, QStringLiteral("c++"), name, value);
}

void Document::onStatorScriptVariableChanged(const QString &name, const QVariant &value)
{
    scriptVariableChanged(false, QStringLiteral("script"), name, value);
}

void Document::onStatorVariableChanged(const QString &name, const QVariant &value)
{
    scriptVariableChanged(false, QStringLiteral("c++"), name, value);
}

void Document::onWindingLayersChanged()
{
    // The mirrored winding points of a whole slot follow the layers.
    clearStatorScriptGeometry();
    setGeometryModified(true);
    markModified();
}
