// The winding: construction, the connections that drive the recalculations,
// availability of the derived values, the error word and the deferred
// end-winding inductance.
#include "winding/winding.h"

#include "base/concurrency.h"
#include "base/usablethreads.h"
#include "materials/materials.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "winding/neumannsums.h"
#include "winding/statorwindingregions.h"
#include "winding/windingowner.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtMath>

#include <cmath>
#include <numeric>

namespace {
constexpr int kEndInductanceDelay = 250; // ms
QPointer<QThreadPool> endInductancePool;

QString calculationText()
{
    return Winding::tr("Calculation...");
}
} // namespace

// --- value types ---------------------------------------------------------------

Winding::Coil::Coil(int fromSlot, int fromLayer, int toSlot, int toLayer, int group)
    : fromSlot(fromSlot), toSlot(toSlot), group(group), fromLayer(fromLayer), toLayer(toLayer)
{
}

bool Winding::Coil::samePlacement(const Coil &other) const
{
    return fromSlot == other.fromSlot && toSlot == other.toSlot && group == other.group
        && fromLayer == other.fromLayer && toLayer == other.toLayer;
}

bool Winding::CurrentCoil::operator==(const CurrentCoil &other) const
{
    return phase == other.phase && fromSlot == other.fromSlot && fromLayer == other.fromLayer
        && toSlot == other.toSlot && toLayer == other.toLayer;
}

bool Winding::CoilSlot::operator==(const CoilSlot &other) const
{
    return path == other.path && label == other.label && color == other.color && phase == other.phase
        && slot == other.slot && layer == other.layer;
}

bool Winding::layoutsEqual(const LayoutCoils &a, const LayoutCoils &b)
{
    if (a.size() != b.size())
        return false;
    for (int phase = 0; phase < a.size(); ++phase) {
        const CoilList &la = a.at(phase);
        const CoilList &lb = b.at(phase);
        if (la.size() != lb.size())
            return false;
        for (int i = 0; i < la.size(); ++i) {
            if (!la.at(i).samePlacement(lb.at(i)))
                return false;
        }
    }
    return true;
}

QString modeLayoutCoilsText(Winding::ModeLayoutCoils mode)
{
    switch (mode) {
    case Winding::ModeLayoutCoils::Automatic:
        return Winding::tr("Automatic");
    case Winding::ModeLayoutCoils::Manual:
        return Winding::tr("Manual");
    case Winding::ModeLayoutCoils::FromFile:
        return Winding::tr("From file");
    }
    return QStringLiteral("UnknownModeLayoutCoils");
}

QChar phaseLetter(int phase)
{
    static const QString letters = QStringLiteral("ABC");
    if (phase < 0 || phase >= letters.size())
        return QLatin1Char('?');
    return letters.at(phase);
}

// --- construction --------------------------------------------------------------

Winding::Winding(QObject *document)
    : QObject(document)
    , m_document(dynamic_cast<WindingOwner *>(document))
{
    setObjectName(QStringLiteral("winding"));

    // The timer is set up at once, so that a calculation scheduled before the
    // first turn of the event loop still runs once and only once.
    m_endInductanceTimer.setSingleShot(true);
    m_endInductanceTimer.setInterval(kEndInductanceDelay);
    connect(&m_endInductanceTimer, &QTimer::timeout, this, &Winding::deferCalcEndInductance);

    if (m_document) {
        m_document->generateMotorGeometryStartedSignal().connect(this, &Winding::onGeometryStarted);
        m_document->generateMotorGeometryFinishedSignal().connect(this, &Winding::onGeometryFinished);
    }
    QTimer::singleShot(0, this, &Winding::initConnections);
}

Winding::~Winding() = default;

void Winding::initConnections()
{
    if (m_document) {
        m_document->statorSubdomainsMaterialChangedSignal().connect(this, &Winding::onStatorMaterialsChanged);
        m_document->laminationLengthChangedSignal().connect(this, &Winding::onLengthChanged);
        m_document->axialStatorSkewChangedSignal().connect(this, &Winding::onLengthChanged);
        m_document->rotorNumberPolePairsChangedSignal().connect(this, &Winding::onPolePairsChanged);
        if (Materials *materials = m_document->materials()) {
            connect(materials, &Materials::statorWindingMaterialChanged, this, &Winding::calcPhaseResistance);
            connect(materials, &Materials::statorWindingTemperatureChanged, this, &Winding::calcPhaseResistance);
        }
        connect(this, &Winding::changed, this, [this] {
            if (!m_calculatedChange)
                m_document->setModified(true);
            updateWindingErrors();
        });
    }
    calcWireDiameter();
    Q_EMIT wireLengthChanged(m_wireLength);
}

void Winding::onGeometryStarted()
{
    cancelEndInductance();
}

void Winding::onGeometryFinished()
{
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::onStatorMaterialsChanged()
{
    updateLayoutCoils();
    calcWireDiameter();
    calcFillFactors();
    calcEndAxialOverhang();
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::onLengthChanged()
{
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::onPolePairsChanged()
{
    updateLayoutCoils();
    Q_EMIT changed();
}

// --- document values -----------------------------------------------------------

int Winding::slotCount() const
{
    return m_document ? m_document->statorNumberSlots() : 0;
}

int Winding::polePairs() const
{
    return m_document ? m_document->rotorNumberPolePairs() : 0;
}

int Winding::periodicity() const
{
    return std::gcd(std::abs(slotCount()), std::abs(polePairs()));
}

double Winding::windingArea() const
{
    return m_document ? m_document->statorWindingRegions().windingArea() : 0.0;
}

double Winding::slotArea() const
{
    return m_document ? m_document->statorWindingRegions().slotArea() : 0.0;
}

bool Winding::hasWindingRegions() const
{
    return m_document && m_document->statorWindingRegions().hasWindingRegions();
}

bool Winding::isFileLayoutWithManyLayers() const
{
    return m_numberLayers > 2 && m_modeLayoutCoils == ModeLayoutCoils::FromFile;
}

void Winding::reportToConsole(const QString &text) const
{
    if (m_document && m_document->scriptEngineManager())
        Q_EMIT m_document->scriptEngineManager()->console()->error(text);
}

// --- availability --------------------------------------------------------------

bool Winding::isAvailable(Quantity quantity) const
{
    const double d = wireDiameter();
    const bool hasDiameter = std::isfinite(d) && d > 0;
    switch (quantity) {
    case Quantity::WireDiameter:
        return hasDiameter;
    case Quantity::CoilFillFactor:
        if (m_wireSizeMethod == WireSizeMethod::FillFactor)
            return true;
        return hasDiameter && windingArea() > 0;
    case Quantity::SlotFillFactor:
        if (!hasWindingRegions())
            return false;
        return m_wireSizeMethod == WireSizeMethod::FillFactor || (hasDiameter && windingArea() > 0);
    case Quantity::EndAxialOverhang:
        return !m_autoCalcEndAxialOverhang || m_endAxialOverhangValid;
    case Quantity::WireLength:
        return m_wireLengthValid;
    case Quantity::PhaseResistance:
        if (!m_autoCalcPhaseResistance || isFileLayoutWithManyLayers())
            return true;
        return m_phaseResistanceValid;
    case Quantity::EndInductance:
        if (!m_autoCalcEndInductance || isFileLayoutWithManyLayers())
            return true;
        return m_endInductanceValid;
    }
    return false;
}

QString Winding::notAvailableText()
{
    return tr("N/A");
}

QString Winding::quantityText(Quantity quantity) const
{
    if (!isAvailable(quantity))
        return notAvailableText();
    double value = 0;
    switch (quantity) {
    case Quantity::WireDiameter:
        value = wireDiameter();
        break;
    case Quantity::CoilFillFactor:
        value = coilFillFactor();
        break;
    case Quantity::SlotFillFactor:
        value = m_slotFillFactor;
        break;
    case Quantity::EndAxialOverhang:
        value = m_endAxialOverhang;
        break;
    case Quantity::WireLength:
        value = m_wireLength;
        break;
    case Quantity::PhaseResistance:
        value = m_phaseResistance;
        break;
    case Quantity::EndInductance:
        value = m_endInductance;
        break;
    }
    return QString::number(value, 'g', 6);
}

// --- error word ----------------------------------------------------------------

void Winding::updateWindingErrors()
{
    if (!m_document)
        return;
    WindingErrors word = m_document->windingErrors();
    auto set = [&word](quint32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); };
    const bool automatic = m_modeLayoutCoils == ModeLayoutCoils::Automatic;
    set(WindingError::NotFeasible, !isFeasibleSlotPole());
    set(WindingError::SingleLayerOddSlots, !isSlotCountValidForLayers());
    set(WindingError::ParallelPaths, !isParallelPathsValid() || !hasBalancedParallelPaths());
    bool empty = false;
    for (int phase = 0; phase < Count; ++phase)
        empty = empty || m_layoutCoils.value(phase).isEmpty();
    set(WindingError::EmptyLayout, empty);
    set(WindingError::NotSupported, (automatic && m_autoLayoutUnsupported) || m_layoutConflicts > 0);
    m_document->setWindingErrors(word);
}

// --- deferred end-winding inductance -------------------------------------------

void Winding::scheduleCalcEndInductance()
{
    if (isFileLayoutWithManyLayers() || !m_autoCalcEndInductance)
        return;
    bool empty = m_coilSlots.isEmpty();
    for (int phase = 0; phase < Count; ++phase)
        empty = empty || m_layoutCoils.value(phase).isEmpty();
    if (empty) {
        // Nothing to compute: the value has no meaning until a layout and its
        // coil slots exist, and a pending run would only find the same.
        cancelEndInductance();
        setEndInductanceValid(false);
        setMethodCalcEndInductance(QString());
        return;
    }
    if (!isEndInductanceScheduled()) {
        m_methodBeforeCalculation = m_methodCalcEndInductance;
        setMethodCalcEndInductance(calculationText());
    }
    dropEndInductanceRun();
    m_endInductanceTimer.start();
}

void Winding::cancelEndInductance()
{
    const bool pending = isEndInductanceScheduled();
    m_endInductanceTimer.stop();
    dropEndInductanceRun();
    if (pending || m_methodCalcEndInductance == calculationText())
        setMethodCalcEndInductance(m_methodBeforeCalculation == calculationText() ? QString()
                                                                                  : m_methodBeforeCalculation);
}

void Winding::dropEndInductanceRun()
{
    // The watcher goes when its task ends; its result is not taken.
    m_endInductanceWatcher = nullptr;
}

void Winding::deferCalcEndInductance()
{
    qInfo() << "Winding::deferCalcEndInductance()";
    startEndInductance();
}

void Winding::startEndInductance()
{
    if (!m_autoCalcEndInductance || isFileLayoutWithManyLayers()) {
        if (m_methodCalcEndInductance == calculationText())
            setMethodCalcEndInductance(m_autoCalcEndInductance ? QString() : tr("Manual"));
        return;
    }
    const int count = m_layoutCoils.value(A).size();
    if (m_coilSlots.isEmpty() || m_layoutCoils.value(B).size() != count
        || m_layoutCoils.value(C).size() != count) {
        setEndInductanceValid(false);
        setMethodCalcEndInductance(QString());
        return;
    }
    updateWindingErrors();
    EndInductanceWork work = prepareEndInductance();
    if (!work.neumann) {
        applyEndInductance(work.result);
        return;
    }
    // The integrals of a large machine take a good part of a second: they run
    // on the pool, and the window goes on meanwhile.
    auto *watcher = new QFutureWatcher<NeumannSums>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { takeEndInductance(watcher); });
    m_endInductanceWatcher = watcher;
    QThreadPool *pool = endInductancePool ? endInductancePool.data() : QThreadPool::globalInstance();
    watcher->setFuture(QtConcurrent::run(pool, [work = std::move(work)] {
        // One processor is left to the window's thread, which goes on
        // meanwhile (a page drawn, a document opened).
        NeumannSums sums;
        Concurrency::with_threads(usableThreadCount() - 1, [&] {
            sums = neumannSums(work.phases, work.slotCount, work.coilSideRadius);
        });
        return sums;
    }));
}

void Winding::takeEndInductance(QFutureWatcher<NeumannSums> *watcher)
{
    watcher->deleteLater();
    const NeumannSums sums = watcher->result();
    // A watcher dropped since it started brings a result of other inputs: the
    // winding does not take it, only those who asked for it.
    const bool current = watcher == m_endInductanceWatcher;
    if (current) {
        m_endInductanceWatcher = nullptr;
        applyEndInductance(finishEndInductance(sums));
    }
    std::vector<EndInductanceRequest> answered;
    for (auto it = m_endInductanceRequests.begin(); it != m_endInductanceRequests.end();) {
        if (it->watcher == watcher) {
            answered.push_back(std::move(*it));
            it = m_endInductanceRequests.erase(it);
        } else {
            ++it;
        }
    }
    const QPointer<Winding> alive(this);
    for (EndInductanceRequest &request : answered) {
        if (!alive)
            return;
        request.known(current ? m_endInductance : finishEndInductance(sums, request.turns, request.paths).first);
    }
}

void Winding::whenEndInductanceKnown(std::function<void(double inductance)> known)
{
    if (m_endInductanceTimer.isActive()) {
        m_endInductanceTimer.stop();
        startEndInductance();
    }
    if (!m_endInductanceWatcher) {
        known(m_endInductance);
        return;
    }
    m_endInductanceRequests.push_back({m_endInductanceWatcher, m_numberTurns, m_parallelPaths, std::move(known)});
}

void Winding::settleEndInductance()
{
    if (m_endInductanceTimer.isActive()) {
        m_endInductanceTimer.stop();
        startEndInductance();
    }
    if (m_endInductanceWatcher) {
        m_endInductanceWatcher->waitForFinished();
        takeEndInductance(m_endInductanceWatcher);
    }
}

void Winding::setEndInductancePool(QThreadPool *pool)
{
    endInductancePool = pool;
}

void Winding::applyEndInductance(const QPair<double, QString> &result)
{
    setMethodCalcEndInductance(result.second);
    const bool valid = result.first > 0 && std::isfinite(result.first)
        && (result.second == QLatin1String("(By Neumann integrals)")
            || result.second == QLatin1String("(By Hanselman method)"));
    // A value that only became valid again is news too: the views showed
    // "N/A" for it meanwhile.
    const bool validityChanged = valid != m_endInductanceValid;
    m_endInductanceValid = valid;
    if (qFuzzyCompare(result.first, m_endInductance) && !validityChanged)
        return;
    m_endInductance = result.first;
    if (!m_hasManualEndInductance && m_endInductanceValid) {
        m_manualEndInductance = m_endInductance;
        m_hasManualEndInductance = true;
    }
    Q_EMIT endInductanceChanged(m_endInductance);
    emitCalculatedChange();
}

void Winding::setEndInductanceValid(bool valid)
{
    if (valid == m_endInductanceValid)
        return;
    m_endInductanceValid = valid;
    Q_EMIT endInductanceChanged(m_endInductance);
    emitCalculatedChange();
}

void Winding::emitCalculatedChange()
{
    const bool outer = m_calculatedChange;
    m_calculatedChange = true;
    Q_EMIT changed();
    m_calculatedChange = outer;
}
