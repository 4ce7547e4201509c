// The winding's properties, their setters, the connections that drive the
// recalculations, the error word and the deferred end-winding inductance.
#include "winding/winding.h"

#include "core/document.h"
#include "materials/materials.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "winding/mutualinductancecache.h"

#include <QDebug>
#include <QtMath>

#include <cmath>
#include <numeric>

namespace {
constexpr int kEndInductanceDelay = 250; // ms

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
    , m_document(qobject_cast<Document *>(document))
    , m_mutualInductanceCache(new MutualInductanceCache)
{
    setObjectName(QStringLiteral("winding"));

    // The timer is set up at once, so that a calculation scheduled before the
    // first turn of the event loop still runs once and only once.
    m_endInductanceTimer.setSingleShot(true);
    m_endInductanceTimer.setInterval(kEndInductanceDelay);
    connect(&m_endInductanceTimer, &QTimer::timeout, this, &Winding::deferCalcEndInductance);

    if (m_document) {
        connect(m_document, &Document::generateMotorGeometryStarted, this, &Winding::cancelEndInductance);
        connect(m_document, &Document::generateMotorGeometryFinished, this, [this] {
            calcWireLength();
            calcPhaseResistance();
            scheduleCalcEndInductance();
        });
    }
    QTimer::singleShot(0, this, &Winding::initConnections);
}

Winding::~Winding() = default;

void Winding::initConnections()
{
    if (m_document) {
        connect(m_document, &Document::statorSubdomainsMaterialChanged, this, [this] {
            updateLayoutCoils();
            calcWireDiameter();
            calcFillFactors();
            calcEndAxialOverhang();
            calcWireLength();
            calcPhaseResistance();
            scheduleCalcEndInductance();
        });
        auto lengthChanged = [this] {
            calcWireLength();
            calcPhaseResistance();
            scheduleCalcEndInductance();
        };
        connect(m_document, &Document::laminationLengthChanged, this, lengthChanged);
        connect(m_document, &Document::axialStatorSkewChanged, this, lengthChanged);
        connect(m_document, &Document::rotorNumberPolePairsChanged, this, [this] {
            updateLayoutCoils();
            Q_EMIT changed();
        });
        if (Materials *materials = m_document->materials()) {
            connect(materials, &Materials::statorWindingMaterialChanged, this, &Winding::calcPhaseResistance);
            connect(materials, &Materials::statorWindingTemperatureChanged, this, &Winding::calcPhaseResistance);
        }
        connect(this, &Winding::changed, this, [this] {
            m_document->setModified(true);
            updateWindingErrors();
        });
    }
    calcWireDiameter();
    Q_EMIT wireLengthChanged(m_wireLength);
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

// --- setters -------------------------------------------------------------------

void Winding::setCircuit(Winding::Circuit circuit)
{
    if (circuit == m_circuit)
        return;
    m_circuit = circuit;
    Q_EMIT circuitChanged(m_circuit);
    Q_EMIT changed();
}

void Winding::setParallelPaths(int paths)
{
    // A path count below one has no meaning, and the resistance and inductance
    // divide by its square.
    paths = std::max(1, paths);
    if (paths == m_parallelPaths)
        return;
    m_parallelPaths = paths;
    Q_EMIT parallelPathsChanged(m_parallelPaths);
    Q_EMIT changed();
    updateLayoutCoils();
    if (m_wireSizeMethod == WireSizeMethod::FillFactor)
        calcWireDiameter();
    else
        calcFillFactors();
    calcEndAxialOverhang();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::setNumberTurns(int turns)
{
    turns = std::max(1, turns);
    if (turns == m_numberTurns)
        return;
    m_numberTurns = turns;
    Q_EMIT numberTurnsChanged(m_numberTurns);
    if (m_wireSizeMethod == WireSizeMethod::FillFactor)
        calcWireDiameter();
    else
        calcFillFactors();
    calcWireLength();
    Q_EMIT changed();
}

void Winding::setStrandsConductor(int strands)
{
    strands = std::max(1, strands);
    if (strands == m_strandsConductor)
        return;
    m_strandsConductor = strands;
    Q_EMIT strandsConductorChanged(m_strandsConductor);
    if (m_wireSizeMethod == WireSizeMethod::FillFactor)
        calcWireDiameter();
    else
        calcFillFactors();
    calcPhaseResistance();
    Q_EMIT changed();
}

void Winding::setWireSizeMethod(Winding::WireSizeMethod method)
{
    if (method == m_wireSizeMethod)
        return;
    m_wireSizeMethod = method;
    Q_EMIT wireSizeMethodChanged(m_wireSizeMethod);
    switch (method) {
    case WireSizeMethod::AWG:
    case WireSizeMethod::SWG:
        m_wireSize.clear();
        m_calculatedWireDiameter = 0;
        m_calculatedCoilFillFactor = 0;
        setWireSize(method == WireSizeMethod::AWG ? m_lastAwgWireSize : m_lastSwgWireSize);
        Q_EMIT changed();
        break;
    case WireSizeMethod::FillFactor:
        m_calculatedWireDiameter = 0;
        calcWireDiameter();
        calcPhaseResistance();
        calcSlotFillFactor();
        Q_EMIT coilFillFactorChanged(m_coilFillFactor);
        Q_EMIT changed();
        break;
    case WireSizeMethod::WireDiameter:
        m_calculatedCoilFillFactor = 0;
        calcPhaseResistance();
        calcFillFactors();
        Q_EMIT wireDiameterChanged(m_wireDiameter);
        Q_EMIT changed();
        break;
    default:
        Q_EMIT changed();
        break;
    }
}

void Winding::setWireSize(const QString &size)
{
    if (size == m_wireSize)
        return;
    if (m_wireSize.contains(QLatin1String("AWG")))
        m_lastAwgWireSize = m_wireSize;
    else if (m_wireSize.contains(QLatin1String("SWG")))
        m_lastSwgWireSize = m_wireSize;
    m_wireSize = size;
    Q_EMIT wireSizeChanged(m_wireSize);
    calcWireDiameter();
    calcPhaseResistance();
    calcFillFactors();
    Q_EMIT changed();
}

double Winding::wireDiameter() const
{
    return m_wireSizeMethod == WireSizeMethod::WireDiameter ? m_wireDiameter : m_calculatedWireDiameter;
}

void Winding::setWireDiameter(double diameter)
{
    if (qFuzzyCompare(diameter, m_wireDiameter))
        return;
    m_wireDiameter = diameter;
    m_calculatedWireDiameter = 0;
    m_calculatedCoilFillFactor = 0;
    Q_EMIT wireDiameterChanged(m_wireDiameter);
    // Under another sizing method the computed diameter stays the one in use.
    calcWireDiameter();
    calcFillFactors();
    calcPhaseResistance();
    Q_EMIT changed();
}

double Winding::coilFillFactor() const
{
    return m_wireSizeMethod == WireSizeMethod::FillFactor ? m_coilFillFactor : m_calculatedCoilFillFactor;
}

void Winding::setCoilFillFactor(double factor)
{
    if (factor > 1.0)
        factor = 1.0;
    else if (!(factor > 1e-6))
        factor = 1e-6;
    if (qFuzzyCompare(factor, m_coilFillFactor))
        return;
    m_coilFillFactor = factor;
    m_calculatedCoilFillFactor = 0;
    m_calculatedWireDiameter = 0;
    calcSlotFillFactor();
    Q_EMIT coilFillFactorChanged(m_coilFillFactor);
    calcWireDiameter();
    calcPhaseResistance();
    // Under another sizing method the computed fill factor stays the one in use.
    if (m_wireSizeMethod != WireSizeMethod::FillFactor)
        calcFillFactors();
    Q_EMIT changed();
}

void Winding::setSlotFillFactor(double factor)
{
    if (factor > 1.0)
        factor = 1.0;
    else if (!(factor > 0.0))
        factor = 0.0;
    if (qFuzzyCompare(factor, m_slotFillFactor))
        return;
    m_slotFillFactor = factor;
    Q_EMIT slotFillFactorChanged(m_slotFillFactor);

    if (!hasWindingRegions())
        return;
    const double aw = windingArea();
    double f = aw > 0 ? slotArea() / aw * m_slotFillFactor : 0.0;
    if (f > 1.0)
        f = 1.0;
    else if (!(f > 1e-6))
        f = 1e-6;
    if (qFuzzyCompare(f, m_coilFillFactor))
        return;
    m_coilFillFactor = f;
    m_calculatedCoilFillFactor = 0;
    m_calculatedWireDiameter = 0;
    calcSlotFillFactor();
    Q_EMIT coilFillFactorChanged(m_coilFillFactor);
    calcWireDiameter();
    calcPhaseResistance();
    Q_EMIT changed();
}

void Winding::setNumberLayers(int layers)
{
    if (layers >= 100000)
        layers = 99999;
    else if (layers < 2)
        layers = 1;
    if (layers == m_numberLayers)
        return;
    m_numberLayers = layers;
    Q_EMIT numberLayersChanged(m_numberLayers);

    if (m_numberLayers == 1 && !m_autoCalcCoilSpan) {
        m_autoCalcCoilSpan = true;
        Q_EMIT autoCalcCoilSpanChanged(true);
    }
    if (m_numberLayers < 3 && m_modeLayoutCoils == ModeLayoutCoils::FromFile) {
        m_modeLayoutCoils = ModeLayoutCoils::Automatic;
        updateLayoutCoils();
        Q_EMIT modeLayoutCoilsChanged(m_modeLayoutCoils);
        Q_EMIT changed();
    } else if (m_numberLayers >= 3 && m_modeLayoutCoils != ModeLayoutCoils::FromFile) {
        m_modeLayoutCoils = ModeLayoutCoils::FromFile;
        const LayoutCoils before = m_layoutCoils;
        clearLayoutCoils();
        recalcAfterLayoutChange(before);
        Q_EMIT modeLayoutCoilsChanged(m_modeLayoutCoils);
        Q_EMIT changed();
    }
    updateLayoutCoils();
    calcFillFactors();
    Q_EMIT changed();
}

void Winding::setLayersOrientation(Winding::LayersOrientation orientation)
{
    if (orientation == m_layersOrientation)
        return;
    m_layersOrientation = orientation;
    Q_EMIT layersOrientationChanged(m_layersOrientation);
    updateLayoutCoils();
    calcFillFactors();
    Q_EMIT changed();
}

void Winding::setCoilSpan(int span)
{
    if (m_autoCalcCoilSpan || span == m_coilSpan)
        return;
    m_coilSpan = span;
    updateLayoutCoils();
    Q_EMIT coilSpanChanged(m_coilSpan);
    Q_EMIT changed();
    calcEndAxialOverhang();
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::setAutoCalcCoilSpan(bool on)
{
    if (!on && m_numberLayers < 2)
        on = true;
    if (on == m_autoCalcCoilSpan)
        return;
    m_autoCalcCoilSpan = on;
    updateLayoutCoils();
    Q_EMIT autoCalcCoilSpanChanged(m_autoCalcCoilSpan);
    Q_EMIT changed();
}

void Winding::normalizeLayout(LayoutCoils &layout) const
{
    if (layout.size() > Count)
        qCritical() << "Error: layout with" << layout.size() << "phases, only phases A, B and C are kept";
    layout.resize(Count);
}

void Winding::setLayoutCoils(const Winding::LayoutCoils &layout)
{
    if (m_modeLayoutCoils == ModeLayoutCoils::Automatic) {
        qCritical() << "Error: Set coil layouts is not supported for mode Automatic";
        return;
    }
    LayoutCoils value = layout;
    normalizeLayout(value);
    if (layoutsEqual(value, m_layoutCoils))
        return;
    m_layoutCoils = value;
    buildCoilSlots();
    Q_EMIT layoutCoilsChanged(m_layoutCoils);
    Q_EMIT changed();
    calcEndAxialOverhang();
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
    updateWindingErrors();
}

void Winding::setModeLayoutCoils(Winding::ModeLayoutCoils mode)
{
    if (mode == m_modeLayoutCoils)
        return;
    m_modeLayoutCoils = mode;
    if (mode == ModeLayoutCoils::FromFile) {
        const LayoutCoils before = m_layoutCoils;
        clearLayoutCoils();
        recalcAfterLayoutChange(before);
    } else {
        updateLayoutCoils();
    }
    Q_EMIT modeLayoutCoilsChanged(m_modeLayoutCoils);
    Q_EMIT changed();
}

void Winding::setAutoCalcEndAxialOverhang(bool on)
{
    if (on == m_autoCalcEndAxialOverhang)
        return;
    m_autoCalcEndAxialOverhang = on;
    Q_EMIT autoCalcEndAxialOverhangChanged(on);
    Q_EMIT changed();
    if (on) {
        m_manualEndAxialOverhang = m_endAxialOverhang;
        m_hasManualEndAxialOverhang = true;
        calcEndAxialOverhang();
        return;
    }
    if (qFuzzyCompare(m_endAxialOverhang, m_manualEndAxialOverhang))
        return;
    m_endAxialOverhang = m_manualEndAxialOverhang;
    Q_EMIT endAxialOverhangChanged(m_endAxialOverhang);
    Q_EMIT changed();
    calcWireLength();
}

void Winding::setEndAxialOverhang(double overhang)
{
    if (qFuzzyCompare(overhang, m_endAxialOverhang))
        return;
    if (m_autoCalcEndAxialOverhang) {
        qCritical() << "Critical: do not manual set end axial overhang";
        return;
    }
    m_endAxialOverhang = overhang;
    Q_EMIT endAxialOverhangChanged(m_endAxialOverhang);
    Q_EMIT changed();
    calcWireLength();
}

void Winding::setAutoCalcEndInductance(bool on)
{
    if (on == m_autoCalcEndInductance)
        return;
    m_autoCalcEndInductance = on;
    if (!on)
        m_endInductanceTimer.stop(); // a pending calculation must not overwrite the manual value
    setMethodCalcEndInductance(on ? QString() : tr("Manual"));
    Q_EMIT autoCalcEndInductanceChanged(on);
    Q_EMIT changed();
    if (on) {
        m_manualEndInductance = m_endInductance;
        m_hasManualEndInductance = true;
        scheduleCalcEndInductance();
        return;
    }
    if (qFuzzyCompare(m_endInductance, m_manualEndInductance))
        return;
    m_endInductance = m_manualEndInductance;
    Q_EMIT endInductanceChanged(m_endInductance);
    Q_EMIT changed();
}

void Winding::setEndInductance(double inductance)
{
    if (qFuzzyCompare(inductance, m_endInductance))
        return;
    if (m_autoCalcEndInductance && !isFileLayoutWithManyLayers()) {
        qCritical() << "Critical: do not manual set end inductance";
        return;
    }
    m_endInductance = inductance;
    Q_EMIT endInductanceChanged(m_endInductance);
    Q_EMIT changed();
}

void Winding::setMethodCalcEndInductance(const QString &text)
{
    if (text == m_methodCalcEndInductance)
        return;
    m_methodCalcEndInductance = text;
    Q_EMIT methodCalcEndInductanceChanged(m_methodCalcEndInductance);
}

void Winding::setPhaseResistances(double a, double b, double c)
{
    m_phaseResistances[A] = a;
    m_phaseResistances[B] = b;
    m_phaseResistances[C] = c;
    if (m_document)
        m_document->setWindingErrorFlag(WindingError::Unbalanced, isUnbalanced());
}

void Winding::setAutoCalcPhaseResistance(bool on)
{
    if (on == m_autoCalcPhaseResistance)
        return;
    m_autoCalcPhaseResistance = on;
    Q_EMIT autoCalcPhaseResistanceChanged(on);
    Q_EMIT changed();
    if (on) {
        m_manualPhaseResistance = m_phaseResistance;
        m_hasManualPhaseResistance = true;
        calcPhaseResistance();
        return;
    }
    const bool same = qFuzzyCompare(m_phaseResistance, m_manualPhaseResistance);
    m_phaseResistance = m_manualPhaseResistance;
    // A manual resistance applies to all three phases alike.
    setPhaseResistances(m_phaseResistance, m_phaseResistance, m_phaseResistance);
    if (same)
        return;
    Q_EMIT phaseResistanceChanged(m_phaseResistance);
    Q_EMIT changed();
}

void Winding::setPhaseResistance(double resistance)
{
    if (m_autoCalcPhaseResistance && !isFileLayoutWithManyLayers())
        return;
    if (qFuzzyCompare(resistance, m_phaseResistance))
        return;
    m_phaseResistance = resistance;
    setPhaseResistances(resistance, resistance, resistance);
    Q_EMIT phaseResistanceChanged(m_phaseResistance);
    Q_EMIT changed();
}

void Winding::setCurrentCoil(const Winding::CurrentCoil &coil)
{
    if (coil == m_currentCoil)
        return;
    m_currentCoil = coil;
    Q_EMIT currentCoilChanged(m_currentCoil);
}

void Winding::setShowAreaCoilFillFactor(bool on)
{
    if (on == m_showAreaCoilFillFactor)
        return;
    m_showAreaCoilFillFactor = on;
    if (on && m_showAreaSlotFillFactor) {
        m_showAreaSlotFillFactor = false;
        Q_EMIT showAreaSlotFillFactorChanged(false);
    }
    Q_EMIT showAreaCoilFillFactorChanged(on);
}

void Winding::setShowAreaSlotFillFactor(bool on)
{
    if (on == m_showAreaSlotFillFactor)
        return;
    if (on)
        setShowAreaCoilFillFactor(false);
    m_showAreaSlotFillFactor = on;
    Q_EMIT showAreaSlotFillFactorChanged(on);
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
        m_endInductanceValid = false;
        return;
    }
    if (!m_endInductanceTimer.isActive()) {
        m_methodBeforeCalculation = m_methodCalcEndInductance;
        setMethodCalcEndInductance(calculationText());
    }
    m_endInductanceTimer.start();
}

void Winding::cancelEndInductance()
{
    const bool pending = m_endInductanceTimer.isActive();
    m_endInductanceTimer.stop();
    if (pending || m_methodCalcEndInductance == calculationText())
        setMethodCalcEndInductance(m_methodBeforeCalculation == calculationText() ? QString()
                                                                                  : m_methodBeforeCalculation);
}

void Winding::deferCalcEndInductance()
{
    qInfo() << "Winding::deferCalcEndInductance()";
    if (!m_autoCalcEndInductance || isFileLayoutWithManyLayers()) {
        if (m_methodCalcEndInductance == calculationText())
            setMethodCalcEndInductance(m_autoCalcEndInductance ? QString() : tr("Manual"));
        return;
    }
    const int count = m_layoutCoils.value(A).size();
    if (m_coilSlots.isEmpty() || m_layoutCoils.value(B).size() != count
        || m_layoutCoils.value(C).size() != count) {
        m_endInductanceValid = false;
        setMethodCalcEndInductance(QString());
        return;
    }
    updateWindingErrors();
    const QPair<double, QString> result = calcEndInductance();
    setMethodCalcEndInductance(result.second);
    m_endInductanceValid = result.first > 0 && std::isfinite(result.first)
        && (result.second == QLatin1String("(By Neumann integrals)")
            || result.second == QLatin1String("(By Hanselman method)"));
    if (qFuzzyCompare(result.first, m_endInductance))
        return;
    m_endInductance = result.first;
    if (!m_hasManualEndInductance && m_endInductanceValid) {
        m_manualEndInductance = m_endInductance;
        m_hasManualEndInductance = true;
    }
    Q_EMIT endInductanceChanged(m_endInductance);
    Q_EMIT changed();
}
