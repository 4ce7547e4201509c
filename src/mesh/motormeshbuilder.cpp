// The build of the motor mesh as a whole, the report of failed steps, and the
// operations the items and the assembly share: Lloyd optimisation,
// replication over the sector and the removal of auxiliary constraints.
#include "mesh/motormeshbuilder.h"

#include "base/usablethreads.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "mesh/cdt.h"
#include "mesh/meshownersnapshot.h"
#include "mesh/meshrefinement.h"
#include "mesh/meshshapes.h"
#include "platform/availablememory.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFuture>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace {
// The memory a build takes where the system does not say what is available.
constexpr qint64 kUnknownMemory = qint64(4) << 30;
// The mean area of a triangle the refinement leaves, in squares of its
// longest side allowed (measured on the test machines at fine sizes).
constexpr double kTriangleArea = 0.2;
// The smallest maximum triangle side the mesher accepts, in mm.
constexpr double kSmallestSizeBound = 0.01;
// Rebuilds of an item to agree on the air-gap rings at most.
constexpr int kMaxAgreementRounds = 4;

using VertexPair = std::pair<CDT::Vertex_handle, CDT::Vertex_handle>;

// Removes the constraints between the pairs that are still constrained edges.
void removeConstraints(CDT &cdt, const std::vector<VertexPair> &pairs)
{
    for (const VertexPair &pair : pairs) {
        CDT::Face_handle f;
        int i = 0;
        if (cdt.is_edge(pair.first, pair.second, f, i) && f->is_constrained(i))
            cdt.remove_constrained_edge(f, i);
    }
}
} // namespace

MotorMeshBuilder::MotorMeshBuilder(MeshOwner *owner)
    : m_document(owner)
    , m_owner(owner)
{
}

MotorMeshBuilder::~MotorMeshBuilder() = default;

QString MotorMeshBuilder::refusalReason() const
{
    const MeshOwner *doc = m_owner;
    if (!doc)
        return tr("there is no document");
    if (doc->statorNumberSlots() < 1)
        return tr("the number of stator slots is %1").arg(doc->statorNumberSlots());
    if (doc->rotorNumberPolePairs() < 1)
        return tr("the number of pole pairs is %1").arg(doc->rotorNumberPolePairs());
    if (doc->airgapNumberLayers() < 1)
        return tr("the number of air-gap layers is %1").arg(doc->airgapNumberLayers());
    if (doc->periodicity() < 1)
        return tr("the periodicity is %1").arg(doc->periodicity());
    const double gap = doc->airgap();
    if (!(gap > 0) || !std::isfinite(gap))
        return tr("the air gap is %1 mm").arg(fuzzyNumberText(gap));
    // The triangulation's tolerances are a ten-thousandth of that.
    const double size = doc->sizeBoundMesh();
    if (std::abs(size) > 1e-5 && !(size >= kSmallestSizeBound))
        return tr("the maximum triangle side %1 mm is below %2 mm").arg(fuzzyNumberText(size)).arg(kSmallestSizeBound);
    // The lamination length does not shape the cross-section.
    const GeometryErrors errors = doc->geometryErrors() & ~GeometryErrors(GeometryError::LaminationLength);
    if (errors)
        return tr("the geometry has errors (%1)").arg(geometryErrorsText(errors).replace(QLatin1Char('\n'),
                                                                                         QStringLiteral("; ")));
    return QString();
}

qint64 MotorMeshBuilder::buildBytesPerVertex()
{
    // A vertex has about two triangles.  While the items are merged, their
    // replicated meshes and the merged one are held at once (three copies);
    // the containers grow in blocks and the refinement keeps queues besides.
    constexpr qint64 kCopies = 4;
    return kCopies * qint64(sizeof(CDT::Vertex) + 2 * sizeof(CDT::Face));
}

qint64 MotorMeshBuilder::budgetBytes() const
{
    const qint64 bytes = m_memoryBudget > 0 ? m_memoryBudget : Platform::availablePhysicalMemory();
    return bytes > 0 ? bytes : kUnknownMemory;
}

qint64 MotorMeshBuilder::estimatedTriangles() const
{
    const MeshOwner *doc = m_owner;
    const double size = doc->sizeBoundMesh();
    if (!(size > 1e-5) || !std::isfinite(size))
        return 0;
    const double radii[] = {doc->statorInnerDiameter() / 2.0, doc->statorOuterDiameter() / 2.0,
                            doc->rotorOuterDiameter() / 2.0, doc->rotorInnerDiameter() / 2.0};
    const double rMin = *std::min_element(std::begin(radii), std::end(radii));
    const double rMax = *std::max_element(std::begin(radii), std::end(radii));
    // The sector's annulus without the sliding band.
    const int layers = std::max(1, doc->airgapNumberLayers());
    const double h = doc->airgap() / layers;
    const double sector = doc->periodAngle() * M_PI / 180.0;
    const double area = std::max(0.0, sector / 2.0 * (rMax * rMax - rMin * rMin) - sector * doc->airgapMiddleRadius() * h);
    return qint64(std::min(area / (kTriangleArea * size * size), 1e15));
}

MeshItemInput MotorMeshBuilder::rotorInput() const
{
    return itemInput(true);
}

MeshItemInput MotorMeshBuilder::statorInput() const
{
    return itemInput(false);
}

MeshItemInput MotorMeshBuilder::itemInput(bool rotor) const
{
    MeshOwner *doc = m_owner;
    MeshItemInput in;
    in.rotor = rotor;
    in.name = rotor ? QStringLiteral("rotor") : QStringLiteral("stator");
    const bool innerRotor = doc->isInnerRotor();
    const int layers = std::max(1, doc->airgapNumberLayers());
    in.layerHeight = doc->airgap() / layers;
    const RingDivision division = ringDivision();
    in.unitPitches = std::max(1, rotor ? division.rotorPitches : division.statorPitches);
    double pitch = 0;
    if (rotor) {
        pitch = 180.0 / std::max(1, doc->rotorNumberPolePairs());
        in.innerRadius = doc->rotorInnerDiameter() / 2.0;
        in.outerRadius = doc->rotorOuterDiameter() / 2.0;
        in.airgapRadius = innerRotor ? in.outerRadius : in.innerRadius;
        in.farRadius = innerRotor ? in.innerRadius : in.outerRadius;
        in.firstRing = innerRotor ? in.airgapRadius + in.layerHeight : in.airgapRadius - in.layerHeight;
        in.shapes = doc->rotorPoleGeometry();
        in.geometryValid = doc->isRotorGeometryValid();
    } else {
        pitch = 360.0 / std::max(1, doc->statorNumberSlots());
        in.innerRadius = doc->statorInnerDiameter() / 2.0;
        in.outerRadius = doc->statorOuterDiameter() / 2.0;
        in.airgapRadius = innerRotor ? in.innerRadius : in.outerRadius;
        in.farRadius = innerRotor ? in.outerRadius : in.innerRadius;
        in.firstRing = innerRotor ? in.airgapRadius - in.layerHeight : in.airgapRadius + in.layerHeight;
        in.shapes = doc->statorSlotGeometry();
        in.geometryValid = doc->isStatorGeometryValid();
    }
    in.pitch = in.unitPitches * pitch;
    in.periodAngle = doc->periodAngle();
    in.condition = doc->meshBoundaryCondition();
    // The copies of a span start at the sector's counter-clockwise end (at 90
    // degrees on the whole circle), so that pitches lie where single-pitch
    // copies would put them: centred on the span's middle unless an even
    // number of them fills a sector.
    if (in.unitPitches > 1)
        in.shapes = halfUnitShapes(in.shapes, pitch, in.unitPitches,
                                   in.condition == MeshBoundary::None || in.unitPitches % 2 != 0);
    const double quality = doc->airgapMeshQuality();
    in.ringChords = itemRingChords(in.pitch, quality);
    // The first rings of the Low, Medium and High settings, where they divide
    // the sector with the same spans.
    in.baseRingChords = in.ringChords;
    for (double setting : {1.0, 1.5, 2.0}) {
        const RingDivision other = ringDivision(setting);
        if (other.statorPitches != division.statorPitches || other.rotorPitches != division.rotorPitches)
            continue;
        const int chords = itemRingChords(in.pitch, setting);
        if (setting > quality + 1e-9)
            in.baseRingChords = std::max(1, std::min(chords, in.baseRingChords));
        else if (chords > in.ringChords && !in.finerRingChords.contains(chords))
            in.finerRingChords.append(chords);
    }
    in.a1 = 90.0 - in.pitch / 2.0;
    in.a2 = 90.0;
    in.tolerance = doc->geometryData().tolerance;
    in.sizeBound = doc->sizeBoundMesh();
    in.refineInAirgap = doc->refineMeshInAirgap();
    // Each replicated item stays within the vertices a sector may reach: one
    // refinement step adds one vertex to each of the item's copies of half a
    // pitch, so the budget of the whole sector over those copies bounds the
    // steps (the other part and the rings are not counted against it).
    const int copies = std::max(1, qRound(std::min(in.periodAngle / in.pitch, 1e6)));
    in.halfPitches = 2 * copies;
    if (bandRingsAreItemRings()) {
        const double otherPitch = rotor ? division.statorPitches * 360.0 / std::max(1, doc->statorNumberSlots())
                                        : division.rotorPitches * 180.0 / std::max(1, doc->rotorNumberPolePairs());
        const int otherHalves = 2 * std::max(1, qRound(std::min(in.periodAngle / otherPitch, 1e6)));
        in.ringChordsUnit = int(std::min(qint64(maxRingChords), std::lcm(qint64(in.halfPitches), qint64(otherHalves)) / in.halfPitches));
    }
    // Inputs read outside a build take the budget as it is now.
    const qint64 sectorVertices = m_maxSectorVertices > 0 ? m_maxSectorVertices
                                                           : std::max<qint64>(1, budgetBytes() / buildBytesPerVertex());
    in.maxRefineSteps = int(std::clamp<qint64>(sectorVertices / in.halfPitches, 100, INT_MAX));
    return in;
}

void MotorMeshBuilder::build(int threads)
{
    QElapsedTimer total;
    total.start();
    m_times = MeshBuildTimes();
    // The items' settled arcs hold for this build's inputs alone.
    auto forgetSettledArcs = [this] {
        m_rotorSettledArcs = SettledArcs();
        m_statorSettledArcs = SettledArcs();
    };
    forgetSettledArcs();
    const auto forgetAtEnd = qScopeGuard(forgetSettledArcs);
    m_ringChords = 0;
    m_rings.clear();
    m_structured.clear();
    m_dropped = false;
    {
        QMutexLocker lock(&m_errorMutex);
        m_errors.clear();
        m_warnings.clear();
    }
    MeshOwner *doc = m_document;
    doc->setMeshErrors(0);
    CDT &cdt = doc->cdt();
    clearCdt(cdt);

    const QString reason = refusalReason();
    if (!reason.isEmpty()) {
        const QString text = tr("The mesh is not built: %1.").arg(reason);
        qWarning().noquote() << text;
        Q_EMIT doc->scriptEngineManager()->console()->error(text);
        doc->setMeshErrorFlag(MeshError::NotBuilt, true);
        return;
    }

    // The memory bounds the mesh, not a count: a size asked whose mesh would
    // not fit is said before a long build, with the estimate.
    m_budgetBytes = budgetBytes();
    m_maxSectorVertices = std::max<qint64>(1, m_budgetBytes / buildBytesPerVertex());
    const qint64 triangles = estimatedTriangles();
    if (triangles / 2 > m_maxSectorVertices) {
        const QString text =
            tr("The mesh is not built: a maximum triangle side of %1 mm gives the sector about %2 triangles, "
               "which need about %3 MB of memory; %4 MB are available.")
                .arg(fuzzyNumberText(doc->sizeBoundMesh()))
                .arg(triangles)
                .arg(triangles / 2 * buildBytesPerVertex() / (1024 * 1024))
                .arg(m_budgetBytes / (1024 * 1024));
        qWarning().noquote() << text;
        Q_EMIT doc->scriptEngineManager()->console()->error(text);
        doc->setMeshErrorFlag(MeshError::TooLarge, true);
        return;
    }

    m_ringChords = airgapRingChords();
    m_statorInput = statorInput();
    m_rotorInput = rotorInput();
    if (threads < 1)
        threads = usableThreadCount();

    // The mesh is built off this thread into a triangulation of its own,
    // from the settings as they are now, and handed over whole: the window
    // waits for nothing but the exchange.
    CDT mesh;
    MeshOwnerSnapshot snapshot(*m_document, mesh);
    m_owner = &snapshot;
    const auto restoreOwner = qScopeGuard([this] { m_owner = m_document; });
    if (threads < 2) {
        buildMesh(false);
    } else {
        QFuture<void> task = QtConcurrent::run(QThreadPool::globalInstance(), [this] { buildMesh(true); });
        const bool wanted = !m_itemWait || m_itemWait(task);
        task.waitForFinished();
        if (!wanted) {
            m_dropped = true;
            QMutexLocker lock(&m_errorMutex);
            m_errors.clear();
            m_warnings.clear();
            return;
        }
    }
    // A mesh cut short is no mesh of the machine: it is never handed over.
    if (!m_times.capped)
        cdt.swap(mesh);
    m_times.totalMs = total.elapsed();
    publishErrors();
}

void MotorMeshBuilder::buildMesh(bool parallel)
{
    try {
        QElapsedTimer items;
        items.start();
        CDT stator;
        CDT rotor;
        auto makeStator = [this, &stator] { stator = createStatorMeshItem(this); };
        auto makeRotor = [this, &rotor] { rotor = createRotorMeshItem(this); };
        if (parallel) {
            QFuture<void> statorTask = QtConcurrent::run(QThreadPool::globalInstance(), makeStator);
            makeRotor();
            statorTask.waitForFinished();
        } else {
            makeStator();
            makeRotor();
        }
        agreeOnRings(stator, rotor);
        layOutRings();
        m_times.itemsMs = items.elapsed();

        QElapsedTimer assembly;
        assembly.start();
        CDT &cdt = m_owner->cdt();
        guarded(tr("Critical error while merging the rotor and stator meshes."), [&] {
            cdt.merge(std::move(stator));
            cdt.merge(rotor);
        });
        stator = CDT();
        rotor = CDT();
        assemble(cdt);
        m_times.assemblyMs = assembly.elapsed();
    } catch (const std::exception &e) {
        // Whatever escapes the guarded steps ends this build, not the program.
        clearCdt(m_owner->cdt());
        logCgalError(tr("Critical error while building mesh."), QString::fromLocal8Bit(e.what()));
    }
}

void MotorMeshBuilder::agreeOnRings(CDT &stator, CDT &rotor)
{
    // Only the rings of the sliding band must agree; where they are not the
    // items' rings, each item keeps its own and the layers between grade them.
    if (!bandRingsAreItemRings())
        return;
    const int halvesStator = std::max(1, m_statorInput.halfPitches);
    const int halvesRotor = std::max(1, m_rotorInput.halfPitches);
    // Pitches that do not tile the sector (reported by the replication) share
    // no division.
    if (m_ringChords % halvesStator != 0 || m_ringChords % halvesRotor != 0)
        return;
    // All rings have one division: where one part needed a finer first ring
    // than the other, the other meshes its layer again against that ring.
    for (int round = 0; round < kMaxAgreementRounds; ++round) {
        const qint64 s = qint64(m_statorRingChords) * halvesStator;
        const qint64 r = qint64(m_rotorRingChords) * halvesRotor;
        const qint64 n = std::max(s, r);
        if (n > maxRingChords)
            break;
        m_ringChords = int(n);
        if (s == r)
            return;
        if (s < r) {
            if (n % halvesStator != 0)
                break;
            m_statorInput.ringChords = int(n / halvesStator);
            stator = createStatorMeshItem(this);
        } else {
            if (n % halvesRotor != 0)
                break;
            m_rotorInput.ringChords = int(n / halvesRotor);
            rotor = createRotorMeshItem(this);
        }
    }
    qWarning().noquote() << QStringLiteral("The first air-gap rings of the stator (%1 chords) and the rotor "
                                           "(%2 chords) do not agree; the rings have %3 chords")
                                .arg(qint64(m_statorRingChords) * halvesStator)
                                .arg(qint64(m_rotorRingChords) * halvesRotor)
                                .arg(m_ringChords);
}

namespace {
// The heading of a report that goes on with ", error: ...": without its full stop.
QString reportHeading(const QString &message)
{
    return message.endsWith(QLatin1Char('.')) ? message.chopped(1) : message;
}
} // namespace

void MotorMeshBuilder::logCgalError(const QString &message, const CGAL::Failure_exception *failure)
{
    QString text = message;
    if (failure && (!failure->message().empty() || !failure->expression().empty()))
        text = reportHeading(message);
    if (failure) {
        const QString what = QString::fromStdString(failure->message());
        if (!what.isEmpty())
            text += QStringLiteral(", error: %1").arg(what);
        else if (!failure->expression().empty())
            text += QStringLiteral(", expression: %1, file: %2 L: %3")
                        .arg(QString::fromStdString(failure->expression()), QString::fromStdString(failure->filename()))
                        .arg(failure->line_number(), 0, 10);
    }
    qCritical().noquote() << text;
    QMutexLocker lock(&m_errorMutex);
    m_errors.append(text);
}

void MotorMeshBuilder::logCgalError(const QString &message, const QString &reason)
{
    const QString text =
        reason.isEmpty() ? message : reportHeading(message) + QStringLiteral(", error: %1").arg(reason);
    qCritical().noquote() << text;
    QMutexLocker lock(&m_errorMutex);
    m_errors.append(text);
}

bool MotorMeshBuilder::guarded(const QString &message, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const CGAL::Failure_exception &e) {
        logCgalError(message, &e);
    } catch (const std::exception &e) {
        logCgalError(message, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QStringList MotorMeshBuilder::errors() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_errors;
}

QStringList MotorMeshBuilder::warnings() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_warnings;
}

void MotorMeshBuilder::publishErrors()
{
    if (!m_owner)
        return;
    ScriptConsole *console = m_owner->scriptEngineManager()->console();
    for (const QString &text : warnings())
        Q_EMIT console->warn(text);
    const QStringList reports = errors();
    if (reports.isEmpty())
        return;
    for (const QString &text : reports)
        Q_EMIT console->error(text);
    m_owner->setMeshErrorFlag(MeshError::Critical, true);
}

void MotorMeshBuilder::runLloydOptimization(CDT &cdt, const QString &name)
{
    qInfo().noquote() << tr("Run Lloyd %1 mesh optimization...").arg(name);
    QElapsedTimer timer;
    timer.start();
    try {
        lloydOptimizeMesh(cdt);
        qInfo().noquote() << tr("Lloyd optimization done (%1 ms).").arg(timer.elapsed(), 0, 10);
    } catch (const CGAL::Failure_exception &e) {
        logCgalError(tr("Critical error while optimizing the %1 mesh.").arg(name), &e);
    } catch (...) {
        logCgalError(tr("Critical error while optimizing the %1 mesh.").arg(name));
    }
}

CDT MotorMeshBuilder::replicateMesh(const CDT &half, double pitch, double periodAngle,
                                    int condition, const QString &name)
{
    CDT whole;
    whole.merge(half);
    whole.merge(half.mirrored());
    CDT result;
    if (!(pitch > 0))
        return result;
    const double ratio = periodAngle / pitch;
    const int count = qRound(std::min(ratio, 1e6));
    if (std::abs(ratio - count) > 1e-6 || count < 1)
        logCgalError(tr("Critical error while replicating %1 mesh.").arg(name),
                     tr("%1 copies of %2 degrees do not tile the sector of %3 degrees")
                         .arg(count).arg(fuzzyNumberText(pitch), fuzzyNumberText(periodAngle)));
    const double offset = condition == MeshBoundary::None ? 0.0 : (periodAngle - pitch) / 2.0;
    for (int i = 0; i < count; ++i)
        result.mergeRotated(whole, offset - i * pitch);
    return result;
}

void MotorMeshBuilder::removeRadialConstraints(CDT &cdt, double angle, double r1, double r2) const
{
    const double a = normalizeAngle(angle);
    if (qFuzzyCompare(r1, r2)) {
        // The whole radial extent of the machine.
        const double radii[] = {m_owner->statorInnerDiameter() / 2.0, m_owner->statorOuterDiameter() / 2.0,
                                m_owner->rotorOuterDiameter() / 2.0, m_owner->rotorInnerDiameter() / 2.0};
        r1 = *std::min_element(std::begin(radii), std::end(radii));
        r2 = *std::max_element(std::begin(radii), std::end(radii));
    }
    auto inRange = [r1, r2](double r) {
        return fuzzyInRange(r1, r, r2) || std::abs(r - r1) <= 1e-5 || std::abs(r - r2) <= 1e-5;
    };
    std::vector<VertexPair> pairs;
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        const CDT::Vertex_handle u = e->first->vertex(CDT::ccw(e->second));
        const CDT::Vertex_handle v = e->first->vertex(CDT::cw(e->second));
        const PolarPoint pu(CDT::toQPointF(u->point()));
        const PolarPoint pv(CDT::toQPointF(v->point()));
        if (onBorderRay(pu, a, 1e-5) && onBorderRay(pv, a, 1e-5) && inRange(pu.radius) && inRange(pv.radius))
            pairs.emplace_back(u, v);
    }
    removeConstraints(cdt, pairs);
}

void MotorMeshBuilder::removeRingConstraints(CDT &cdt, double radius, double tolerance)
{
    std::vector<VertexPair> pairs;
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        const CDT::Vertex_handle u = e->first->vertex(CDT::ccw(e->second));
        const CDT::Vertex_handle v = e->first->vertex(CDT::cw(e->second));
        const double ru = std::hypot(u->point().x(), u->point().y());
        const double rv = std::hypot(v->point().x(), v->point().y());
        if (std::abs(ru - radius) < tolerance && std::abs(rv - radius) < tolerance)
            pairs.emplace_back(u, v);
    }
    removeConstraints(cdt, pairs);
}

std::size_t MotorMeshBuilder::removeRingVertices(CDT &cdt, double radius, double tolerance)
{
    std::vector<CDT::Vertex_handle> ring;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (std::abs(std::hypot(v->point().x(), v->point().y()) - radius) >= tolerance)
            continue;
        if (cdt.are_there_incident_constraints(v)) {
            const QPointF p = CDT::toQPointF(v->point());
            qWarning() << "At" << pointToString(p) << PolarPoint(p).toString() << "are_there_incident_constraints";
            continue;
        }
        ring.push_back(v);
    }
    return cdt.removeVertices(ring);
}
