// Generation of the whole machine's regions from one slot and one pole.
#include "core/document.h"

#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomaingeneration.h"
#include "geometry/uniqueshapeindex.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

namespace {
// The whole pitch from its right half: the half and its mirror image, split
// at their crossings and joined at common nodes, as shapes again.
JsShapePtrList wholePitch(const JsShapePtrList &half)
{
    JsShapePtrList shapes = half;
    appendUniqueShapes(shapes, mirrorShapes(half));
    GeometryGenerator generator;
    const GeometryData data = generator.generateSegments(shapes, 0);
    return data.shapesOf(data.segments);
}

void appendCircle(JsShapePtrList &shapes, double radius)
{
    appendUniqueNewShape(shapes, new JsArc(0, 360, radius, QPointF(), true));
}
} // namespace

JsShapePtrList replicateShapes(const JsShapePtrList &shapes, int count)
{
    JsShapePtrList result;
    if (count <= 0)
        return result;
    // Shapes that neighbouring copies share (the border between two slots)
    // are kept once; one index serves all copies.
    UniqueShapeIndex unique(result);
    const double step = 360.0 / count;
    double angle = 0;
    for (int i = 0; i < count; ++i) {
        unique.append(rotateShapes(shapes, angle));
        angle += step;
    }
    return result;
}

bool Document::generateMotorGeometry()
{
    // Never in the middle of another change (a timer may fire while a
    // listener's script lets the event loop turn): once it has ended.
    if (isChangeInProgress()) {
        if (!m_generationDeferred) {
            m_generationDeferred = true;
            runAfterChange(this, [this] {
                m_generationDeferred = false;
                generateMotorGeometry();
            });
        }
        return false;
    }
    if (m_mode == Mode::GeometryStator || m_mode == Mode::GeometryRotor) {
        // The source pages work on their own part: refresh the caches and the
        // error word, and remember that the motor is stale.
        if (!isStatorImported())
            statorSlotGeometry();
        if (!isRotorImported())
            rotorPoleGeometry();
        updateGeometryErrors();
        m_needsRegeneration = true;
        return false;
    }
    if (m_generatingGeometry)
        return false;
    if (!isSizeSupported()) {
        // Nothing is generated from a machine beyond the model's limits: the
        // search for its regions would run for minutes.  The error word says
        // why; the views show the machine without regions.
        qWarning().noquote() << geometryErrorText(GeometryError::UnsupportedSize);
        m_geometryData.clear();
        updateGeometryErrors();
        Q_EMIT generateMotorGeometryStarted();
        Q_EMIT generateMotorGeometryFinished();
        return false;
    }

    m_generatingGeometry = true;
    Q_EMIT generateMotorGeometryStarted();
    QElapsedTimer timer;
    timer.start();
    const quint64 changesAtStart = m_geometryChangeCount;

    JsShapePtrList statorAll;
    const JsShapePtrList slot = statorSlotGeometry();
    if (m_statorSlotGeometryValid && !slot.isEmpty() && m_statorNumberSlots >= 1)
        statorAll = replicateShapes(wholePitch(slot), m_statorNumberSlots);
    if (statorAll.isEmpty()) {
        appendCircle(statorAll, m_statorOuterDiameter / 2.0);
        appendCircle(statorAll, m_statorInnerDiameter / 2.0);
    }

    JsShapePtrList rotorAll;
    const JsShapePtrList pole = rotorPoleGeometry();
    if (m_rotorPoleGeometryValid && !pole.isEmpty() && m_rotorNumberPolePairs >= 1)
        rotorAll = replicateShapes(wholePitch(pole), 2 * m_rotorNumberPolePairs);
    if (rotorAll.isEmpty()) {
        appendCircle(rotorAll, m_rotorInnerDiameter / 2.0);
        appendCircle(rotorAll, m_rotorOuterDiameter / 2.0);
    }

    JsShapePtrList all;
    appendUniqueShapes(all, statorAll);
    appendUniqueShapes(all, rotorAll);

    m_geometryData.clear();
    m_thinPlaces.clear();
    GeometryGenerator generator;
    // The interface goes on painting while the regions are searched; whoever
    // destroys the document meanwhile (its window closed from a timer) leaves
    // nothing for this call to touch afterwards.
    QPointer<Document> self(this);
    GeometryData result = generateSubdomainsBlocking(&generator, all, 0, true, true);
    if (!self)
        return false;
    m_geometryData = result;
    m_thinPlaces = generator.thinPlaces;
    if (!m_thinPlaces.isEmpty()) {
        // Teeth or bridges thinner than the tolerance were pinched to a point;
        // the regions on either side merged, split or vanished.
        const QString message =
            tr("The geometry is thinner than twice its tolerance of %1 mm at %2 place(s), such as %3: "
               "regions there are lost. Widen the teeth, bridges or gaps there.")
                .arg(m_geometryData.tolerance, 0, 'g', 3)
                .arg(m_thinPlaces.size())
                .arg(pointToString(m_thinPlaces.first()));
        Q_EMIT m_scriptEngineManager->console()->error(message);
        qCritical().noquote() << message;
    }

    // An edit made while the regions were searched is not in them: the
    // geometry then stays marked modified.
    if (m_geometryChangeCount == changesAtStart) {
        setGeometryModified(false);
        m_needsRegeneration = false;
    } else {
        qInfo() << "Geometry changed while it was generated";
    }
    qInfo() << "Geometry generated at" << timer.elapsed() << "ms";

    m_generatingGeometry = false;
    Q_EMIT generateMotorGeometryFinished();
    if (!self)
        return true;
    updateGeometryErrors();
    if (m_deleteAfterGeneration)
        deleteLater();
    return true;
}

bool Document::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_generatingGeometry) {
        m_deleteAfterGeneration = true;
        return true;
    }
    return QObject::event(event);
}
