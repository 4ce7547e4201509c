// Generation of the whole machine's regions from one slot and one pole.
#include "core/document.h"

#include "core/materialplacement.h"

#include "base/concurrency.h"
#include "base/usablethreads.h"

#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/regionsatpoints.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "geometry/uniqueshapeindex.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <functional>
#include <memory>

namespace {
// The whole pitch from its right half: the half and its mirror image, split
// at their crossings and joined at common nodes, as shapes again.
JsShapePtrList wholePitch(const JsShapePtrList &half, const std::function<bool()> &cancelled)
{
    JsShapePtrList shapes = half;
    appendUniqueShapes(shapes, mirrorShapes(half));
    GeometryGenerator generator;
    generator.setCancelCheck(cancelled);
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

// What a generation reads of the document, taken on the GUI thread; the
// rest of the work needs nothing else and runs on any thread.
struct MotorGeometryJob
{
    JsShapePtrList slot; // the half slot, empty for a stator of two circles
    int slotCount = 0;
    JsShapePtrList pole; // the half pole, empty for a rotor of two circles
    int poleCount = 0;
    double statorOuterRadius = 0;
    double statorInnerRadius = 0;
    double rotorInnerRadius = 0;
    double rotorOuterRadius = 0;
    // Where the motor scene will place the materials.
    QVector<QPointF> placementPoints;
    // Set when the regions are no longer wanted.
    std::shared_ptr<std::atomic<bool>> cancelled;
};

struct MotorGeometryResult
{
    GeometryData data;
    QList<QPointF> thinPlaces;
    // The regions under the placement points.
    RegionsAtPoints placement;
};

namespace {
// Copies that share nothing with the document's caches, which the GUI thread
// may drop while a pool thread works.
JsShapePtrList detached(const JsShapePtrList &shapes)
{
    JsShapePtrList copies;
    copies.reserve(shapes.size());
    for (const JsShapePtr &shape : shapes)
        copies << shape->clone();
    return copies;
}

// From this many path elements on, a region gets its point index here.
constexpr int kLargeRegionElements = 1024;

// The point indexes of the large regions, made while nobody else holds them.
// The window asks the rings around the axis (the yokes, the air gap: tens of
// thousands of edges on a machine of hundreds of slots) as soon as it takes
// the regions over, to place the materials; their indexes would else be made
// there, a tenth of a second.  The small regions' indexes take microseconds
// and many are never asked: they are made by the first question.
void makeLargePointIndexes(const SubdomainList &regions, const std::function<bool()> &cancelled)
{
    QVector<const Subdomain *> large;
    for (const QSharedPointer<Subdomain> &region : regions)
        if (region->path().elementCount() >= kLargeRegionElements)
            large << region.data();
    Concurrency::parallel_for(0, int(large.size()), [&](int i) {
        if (!cancelled())
            large[i]->makePointIndex();
    });
}

// The whole machine from one slot and one pole: the pitches replicated, a
// side without its pitch drawn as its two circles, and the regions of it all
// searched, their holes cut out.
MotorGeometryResult generateMotorRegions(const MotorGeometryJob &job)
{
    const std::shared_ptr<std::atomic<bool>> flag = job.cancelled;
    const std::function<bool()> cancelled = [flag] { return flag && flag->load(); };
    JsShapePtrList statorAll;
    if (!job.slot.isEmpty())
        statorAll = replicateShapes(wholePitch(job.slot, cancelled), job.slotCount);
    if (statorAll.isEmpty()) {
        appendCircle(statorAll, job.statorOuterRadius);
        appendCircle(statorAll, job.statorInnerRadius);
    }
    JsShapePtrList rotorAll;
    if (!job.pole.isEmpty())
        rotorAll = replicateShapes(wholePitch(job.pole, cancelled), job.poleCount);
    if (rotorAll.isEmpty()) {
        appendCircle(rotorAll, job.rotorInnerRadius);
        appendCircle(rotorAll, job.rotorOuterRadius);
    }
    JsShapePtrList all;
    appendUniqueShapes(all, statorAll);
    appendUniqueShapes(all, rotorAll);

    MotorGeometryResult result;
    if (cancelled())
        return result;
    GeometryGenerator generator;
    generator.setCancelCheck(cancelled);
    result.data = generator.generate(all, 0, true, true);
    result.thinPlaces = generator.thinPlaces;
    makeLargePointIndexes(result.data.subdomains, cancelled);
    if (!cancelled())
        result.placement = RegionsAtPoints(result.data.subdomains, job.placementPoints, cancelled);
    return result;
}
} // namespace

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
    if (m_generation) {
        // In the background (only there does one run on its own): served by
        // one more run once this one has ended.
        m_generateAgain = true;
        return true;
    }
    if (m_generatingGeometry)
        return false;
    if (!isSizeSupported()) {
        // Nothing is generated from a machine beyond the model's limits: the
        // search for its regions would run for minutes.  The error word says
        // why; the views show the machine without regions.
        qWarning().noquote() << geometryErrorText(GeometryError::UnsupportedSize);
        m_geometryData.clear();
        m_materialPlacement = RegionsAtPoints();
        updateGeometryErrors();
        Q_EMIT generateMotorGeometryStarted();
        Q_EMIT generateMotorGeometryFinished();
        return false;
    }

    m_generatingGeometry = true;
    Q_EMIT generateMotorGeometryStarted();
    m_generationTimer.start();
    m_changesAtGenerationStart = m_geometryChangeCount;

    // The scripts run here; replication and the region search need nothing
    // of the document.
    MotorGeometryJob job;
    const JsShapePtrList slot = statorSlotGeometry();
    if (m_statorSlotGeometryValid && !slot.isEmpty() && m_statorNumberSlots >= 1) {
        job.slot = detached(slot);
        job.slotCount = m_statorNumberSlots;
    }
    const JsShapePtrList pole = rotorPoleGeometry();
    if (m_rotorPoleGeometryValid && !pole.isEmpty() && m_rotorNumberPolePairs >= 1) {
        job.pole = detached(pole);
        job.poleCount = 2 * m_rotorNumberPolePairs;
    }
    job.statorOuterRadius = m_statorOuterDiameter / 2.0;
    job.statorInnerRadius = m_statorInnerDiameter / 2.0;
    job.rotorInnerRadius = m_rotorInnerDiameter / 2.0;
    job.rotorOuterRadius = m_rotorOuterDiameter / 2.0;
    // The regions under the material points are found with the regions: the
    // window's thread would else ask the rings around the axis thousands of
    // times when it takes them over.  Points edited meanwhile are not found
    // there and are asked by the scene itself.
    if (m_statorNumberSlots >= 1)
        job.placementPoints << placedPoints(statorSlotMaterialPoints(), m_statorNumberSlots);
    if (m_rotorNumberPolePairs >= 1)
        job.placementPoints << placedPoints(rotorPoleMaterialPoints(), 2 * m_rotorNumberPolePairs);
    m_generationCancel = std::make_shared<std::atomic<bool>>(false);
    job.cancelled = m_generationCancel;

    m_geometryData.clear();
    m_materialPlacement = RegionsAtPoints();
    m_thinPlaces.clear();
    if (!m_generateInBackground) {
        // The caller wants the regions now: it waits in a local event loop
        // that goes on painting and delivering timers but holds back user
        // input.  Whoever destroys the document meanwhile (its window closed
        // from a timer) leaves nothing for this call to touch afterwards.
        QPointer<Document> self(this);
        QEventLoop loop;
        QFutureWatcher<MotorGeometryResult> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        const QFuture<MotorGeometryResult> future =
            QtConcurrent::run(QThreadPool::globalInstance(), &generateMotorRegions, job);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            return false;
        finishMotorGeometry(future.result());
        return true;
    }
    // The window goes on answering meanwhile, and shows the regions of the
    // last generation until the new ones are taken over.
    m_generation = new QFutureWatcher<MotorGeometryResult>(this);
    connect(m_generation, &QFutureWatcherBase::finished, this, &Document::takeGeneratedGeometry);
    m_generation->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [job] {
        // One processor is left to the window's thread, which builds and
        // draws the window meanwhile.
        MotorGeometryResult result;
        Concurrency::with_threads(usableThreadCount() - 1, [&] { result = generateMotorRegions(job); });
        return result;
    }));
    return true;
}

void Document::setGenerateInBackground(bool on)
{
    if (on == m_generateInBackground)
        return;
    m_generateInBackground = on;
    if (!on)
        waitForMotorGeometry();
}

void Document::waitForMotorGeometry()
{
    if (!m_generation)
        return;
    m_generation->waitForFinished();
    takeGeneratedGeometry();
}

void Document::takeGeneratedGeometry()
{
    // Reached from the watcher's signal or from a wait, whichever comes
    // first; the other finds nothing left to do.
    QFutureWatcher<MotorGeometryResult> *generation = m_generation;
    if (!generation || !generation->future().isFinished())
        return;
    m_generation = nullptr;
    const MotorGeometryResult result = generation->result();
    generation->disconnect(this);
    generation->deleteLater();
    const bool again = m_generateAgain;
    m_generateAgain = false;
    QPointer<Document> self(this);
    finishMotorGeometry(result);
    if (self && again && !m_deleteAfterGeneration)
        generateMotorGeometry();
}

void Document::finishMotorGeometry(const MotorGeometryResult &result)
{
    m_geometryData = result.data;
    m_materialPlacement = result.placement;
    m_thinPlaces = result.thinPlaces;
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
    if (m_geometryChangeCount == m_changesAtGenerationStart) {
        setGeometryModified(false);
        m_needsRegeneration = false;
    } else {
        qInfo() << "Geometry changed while it was generated";
    }
    qInfo() << "Geometry generated at" << m_generationTimer.elapsed() << "ms";

    // Whoever destroys the document from a listener (its window closed from
    // a timer) leaves nothing for this call to touch afterwards.
    QPointer<Document> self(this);
    m_generatingGeometry = false;
    Q_EMIT generateMotorGeometryFinished();
    if (!self)
        return;
    updateGeometryErrors();
    if (m_deleteAfterGeneration)
        deleteLater();
}

bool Document::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_generatingGeometry) {
        // A generation in the background has nobody waiting for its regions
        // any more: it stops soon.  One a caller waits for runs to its end.
        if (m_generation && m_generationCancel)
            m_generationCancel->store(true);
        m_deleteAfterGeneration = true;
        return true;
    }
    return QObject::event(event);
}
