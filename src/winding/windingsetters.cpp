// The winding's property setters: each compares, stores, signals and runs the
// recalculations that depend on the value.
#include "winding/winding.h"

#include "winding/statorwindingregions.h"
#include "winding/windingowner.h"

#include <QDebug>

#include <algorithm>

// --- setters -------------------------------------------------------------------

// A change of the conductor count: with the fill factor given, the wire
// diameter follows it; otherwise the fill factors follow the wire.
void Winding::calcWireOrFillFactors()
{
    if (m_wireSizeMethod == WireSizeMethod::FillFactor)
        calcWireDiameter();
    else
        calcFillFactors();
}

// Only stores and announces the connection; no recalculation is started from here.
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
    // Slots connected directly run at this point, before the layout, overhang, resistance and
    // inductance have followed the new path count.
    Q_EMIT parallelPathsChanged(m_parallelPaths);
    Q_EMIT changed();
    // The layout comes first because the calculations after it work on the winding it describes.
    // The end inductance is only scheduled, so it may still be the old one on return.
    updateLayoutCoils();
    calcWireOrFillFactors();
    calcEndAxialOverhang();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::setNumberTurns(int turns)
{
    // Clamped before the comparison, so asking for 0 turns on a winding that has 1 is no change
    // and emits nothing.
    turns = std::max(1, turns);
    if (turns == m_numberTurns)
        return;
    m_numberTurns = turns;
    Q_EMIT numberTurnsChanged(m_numberTurns);
    calcWireOrFillFactors();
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
    // Goes before the resistance, as under the fill-factor method it changes the diameter that
    // wireDiameter() returns.
    calcWireOrFillFactors();
    calcPhaseResistance();
    Q_EMIT changed();
}

// The method decides which quantity is given and which are computed. It is stored before any
// calculation because wireDiameter(), coilFillFactor() and calcWireOrFillFactors() all choose by
// it.
void Winding::setWireSizeMethod(Winding::WireSizeMethod method)
{
    if (method == m_wireSizeMethod)
        return;
    m_wireSizeMethod = method;
    Q_EMIT wireSizeMethodChanged(m_wireSizeMethod);
    switch (method) {
    case WireSizeMethod::AWG:
    case WireSizeMethod::SWG:
        // With the size cleared, setWireSize() sees a change even when the size it gets is the one
        // that was set before. Otherwise it would return early and leave the two computed values
        // at the zero they get here.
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
        // The stored factor has not changed, but coilFillFactor() now returns it in place of the
        // computed one, so readers have to be told. The wire-diameter case below emits its signal
        // for the same reason.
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
    // The diameter is looked up first; the resistance and the fill factors then follow from it.
    calcWireDiameter();
    calcPhaseResistance();
    calcFillFactors();
    Q_EMIT changed();
}

double Winding::wireDiameter() const
{
    // The given diameter counts only under its own method. Setters reset the computed one to 0, so
    // under the other methods this returns 0 until calcWireDiameter() has run again.
    return m_wireSizeMethod == WireSizeMethod::WireDiameter ? m_wireDiameter : m_calculatedWireDiameter;
}

void Winding::setWireDiameter(double diameter)
{
    // qFuzzyCompare() is relative, to about one part in 10^12: 0.5 and 0.5000000000001 are the
    // same diameter. Against an exact 0 only 0 is equal, so any step away from zero counts as a
    // change.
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
    applyCoilFillFactor(factor);
}

void Winding::setSlotFillFactor(double factor)
{
    // The negated test also catches NaN, which fails both comparisons and ends as 0.
    if (factor > 1.0)
        factor = 1.0;
    else if (!(factor > 0.0))
        factor = 0.0;
    if (qFuzzyCompare(factor, m_slotFillFactor))
        return;
    m_slotFillFactor = factor;
    Q_EMIT slotFillFactorChanged(m_slotFillFactor);

    // Without regions there are no areas to convert with, so the slot factor is kept and the coil
    // factor stays as it is.
    if (!hasWindingRegions())
        return;
    const double aw = windingArea();
    // Both factors describe the same conductor area, once over the slot and once over the winding
    // area. With a slot of 100, a winding area of 80 and a slot factor of 0.4, the coil factor is
    // 100 / 80 * 0.4 = 0.5. A slot factor of 0.9 would give 1.125, which applyCoilFillFactor()
    // cuts to 1.
    applyCoilFillFactor(aw > 0 ? slotArea() / aw * m_slotFillFactor : 0.0);
}

// Common end of both fill-factor setters. It limits the factor to 1e-6 up to 1, so a stored factor
// is never zero; NaN fails both comparisons and gets the lower limit.
void Winding::applyCoilFillFactor(double factor)
{
    if (factor > 1.0)
        factor = 1.0;
    else if (!(factor > 1e-6))
        factor = 1e-6;
    // Under another sizing method the fill factors are the wire's: a factor
    // given now is kept for the fill-factor method, and the ones in use are
    // computed from the wire again.
    const bool wireSized = m_wireSizeMethod != WireSizeMethod::FillFactor;
    if (qFuzzyCompare(factor, m_coilFillFactor)) {
        // Needed even though the coil factor is unchanged: setSlotFillFactor() may just have
        // stored a slot factor that does not follow from the wire.
        if (wireSized)
            calcFillFactors();
        return;
    }
    m_coilFillFactor = factor;
    m_calculatedCoilFillFactor = 0;
    m_calculatedWireDiameter = 0;
    // Runs before the signal, so a slot that reads both factors on coilFillFactorChanged() finds
    // the slot factor already recalculated.
    calcSlotFillFactor();
    Q_EMIT coilFillFactorChanged(m_coilFillFactor);
    calcWireDiameter();
    calcPhaseResistance();
    if (wireSized)
        calcFillFactors();
    Q_EMIT changed();
}

void Winding::setNumberLayers(int layers)
{
    // Keeps the count within 1 to 99999, the same range load() applies: 0 becomes 1 and 100000
    // becomes 99999.
    if (layers >= 100000)
        layers = 99999;
    else if (layers < 2)
        layers = 1;
    if (layers == m_numberLayers)
        return;
    m_numberLayers = layers;
    Q_EMIT numberLayersChanged(m_numberLayers);

    // A single layer always has its span calculated. setAutoCalcCoilSpan() keeps the same rule by
    // refusing to switch it off below two layers.
    if (m_numberLayers == 1 && !m_autoCalcCoilSpan) {
        m_autoCalcCoilSpan = true;
        Q_EMIT autoCalcCoilSpanChanged(true);
    }
    // The layout mode follows the layer count: three or more layers take their coils from a file,
    // fewer do not. Going from 2 to 3 layers empties the layout and switches to FromFile; going
    // from 4 to 2 returns to Automatic.
    if (m_numberLayers < 3 && m_modeLayoutCoils == ModeLayoutCoils::FromFile) {
        m_modeLayoutCoils = ModeLayoutCoils::Automatic;
        updateLayoutCoils();
        Q_EMIT modeLayoutCoilsChanged(m_modeLayoutCoils);
        Q_EMIT changed();
    } else if (m_numberLayers >= 3 && m_modeLayoutCoils != ModeLayoutCoils::FromFile) {
        m_modeLayoutCoils = ModeLayoutCoils::FromFile;
        // Copied before the clearing, since recalcAfterLayoutChange() is handed the former layout.
        const LayoutCoils before = m_layoutCoils;
        clearLayoutCoils();
        recalcAfterLayoutChange(before);
        Q_EMIT modeLayoutCoilsChanged(m_modeLayoutCoils);
        Q_EMIT changed();
    }
    // From 1 to 2 layers neither branch above applies, and the layout follows the new count only
    // here.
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
    // While the span is calculated, a given one is dropped without a message; restoreCoilSpan() is
    // the way to set both together.
    if (m_autoCalcCoilSpan || span == m_coilSpan)
        return;
    m_coilSpan = span;
    updateLayoutCoils();
    coilSpanUpdated();
}

// Common end of setCoilSpan() and restoreCoilSpan(). It expects the new span to be stored and the
// layout rebuilt, because the calculations here depend on both.
void Winding::coilSpanUpdated()
{
    Q_EMIT coilSpanChanged(m_coilSpan);
    Q_EMIT changed();
    calcEndAxialOverhang();
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
}

void Winding::setAutoCalcCoilSpan(bool on)
{
    // Corrected before the comparison, so switching it off on a single layer that already
    // calculates its span does nothing.
    if (!on && m_numberLayers < 2)
        on = true;
    if (on == m_autoCalcCoilSpan)
        return;
    m_autoCalcCoilSpan = on;
    updateLayoutCoils();
    Q_EMIT autoCalcCoilSpanChanged(m_autoCalcCoilSpan);
    Q_EMIT changed();
}

// Sets span and flag in one step with one rebuild. Separate setters would depend on their order:
// with the flag already on, setCoilSpan(5) would be ignored.
void Winding::restoreCoilSpan(int span, bool autoSpan)
{
    const bool spanChanged = span != m_coilSpan;
    const bool autoChanged = autoSpan != m_autoCalcCoilSpan;
    if (!spanChanged && !autoChanged)
        return;
    m_coilSpan = span;
    m_autoCalcCoilSpan = autoSpan;
    updateLayoutCoils();
    if (autoChanged)
        Q_EMIT autoCalcCoilSpanChanged(m_autoCalcCoilSpan);
    coilSpanUpdated();
}

void Winding::normalizeLayout(LayoutCoils &layout) const
{
    if (layout.size() > Count)
        qCritical() << "Error: layout with" << layout.size() << "phases, only phases A, B and C are kept";
    // Missing phases are added as empty lists and surplus ones cut off, so code that indexes by
    // phase can rely on Count entries.
    layout.resize(Count);
}

void Winding::setLayoutCoils(const Winding::LayoutCoils &layout)
{
    // In Automatic mode the layout is the program's to compute, so a given one is refused.
    if (m_modeLayoutCoils == ModeLayoutCoils::Automatic) {
        qCritical() << "Error: Set coil layouts is not supported for mode Automatic";
        return;
    }
    LayoutCoils value = layout;
    normalizeLayout(value);
    // Compared after normalizing: a layout of two phases equals a stored one whose third phase is
    // empty.
    if (layoutsEqual(value, m_layoutCoils))
        return;
    m_layoutCoils = value;
    // Rebuilt before the signal, so slots do not meet coil slots that belong to the former layout.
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
    // The coils of the former mode are not carried over. A file layout starts empty and is filled
    // through setLayoutCoils(), which accepts it as the mode is no longer Automatic.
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
    // Switching on sets the present value aside, and switching off brings it back: a manual 12
    // that the calculation turns into 15 is 12 again afterwards.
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
    // Tested before the mode, so writing back the value in use is silent even while it is
    // calculated.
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
    if (!on) {
        // A pending or running calculation must not overwrite the manual value.
        m_endInductanceTimer.stop();
        dropEndInductanceRun();
    }
    setMethodCalcEndInductance(on ? QString() : tr("Manual"));
    Q_EMIT autoCalcEndInductanceChanged(on);
    Q_EMIT changed();
    if (on) {
        // As with the overhang, the manual value is set aside, but the calculation is only
        // scheduled: the old inductance stays in use until a result arrives.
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
    // A file layout with many layers is the exception: its inductance may be given by hand
    // although the automatic flag is on. setPhaseResistance() makes the same exception.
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

// Stores the three values together and then refreshes the Unbalanced bit, if there is an owner to
// hold it. It neither sets m_phaseResistance nor emits a signal; that is left to the caller.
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
    // Taken before the assignment, which would make both equal. The three phase values are still
    // reset when it is true, as the calculated ones may have differed from each other.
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
    // At most one of the two areas is shown. Switching one off does not switch the other on.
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
    // Cannot loop back here: called with false, the other setter leaves this flag alone.
    if (on)
        setShowAreaCoilFillFactor(false);
    m_showAreaSlotFillFactor = on;
    Q_EMIT showAreaSlotFillFactorChanged(on);
}
