// The winding's record in the project file: version 8 written, versions 1 to 8
// read.
#include "winding/winding.h"

#include "base/streamchecks.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>

#include <cmath>

namespace {

// save() writes this number first and load() refuses a higher one. A field added to the record
// needs a new number here and a matching version test in load(), or older files would be read out
// of step.
constexpr qint32 kRecordVersion = 8;
// More coils than this in one phase is no winding but a damaged record.
constexpr qint32 kMaxCoilsPerPhase = 1000000;

// A failed status stays set until it is reset, so one check after a run of reads covers them all.
bool streamOk(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

// Reads the layout of a record: a phase count (at most three), then per phase
// a coil count and the coils, as five integers (three in version 1).
bool readLayout(QDataStream &stream, qint32 version, Winding::LayoutCoils &layout)
{
    // Starts with Count empty coil lists, so a record with fewer phases still gives a full layout:
    // with two phases stored, the third stays empty.
    layout = Winding::LayoutCoils(Winding::Count);
    qint32 phases = 0;
    stream >> phases;
    if (!streamOk(stream))
        return false;
    // Guards the index into the layout below, which has exactly Count entries. Zero phases are
    // accepted and leave every list empty.
    if (phases < 0 || phases > Winding::Count) {
        qCritical() << "Error: winding record with" << phases << "phases";
        StreamChecks::markDamaged(stream);
        return false;
    }
    // Bytes one coil takes in the stream: five 32-bit integers make 20, the three of version 1
    // make 12. With 60 bytes left, a count above 3 is impossible from version 2 on, and above 5 in
    // version 1.
    const int coilBytes = version >= 2 ? 20 : 12;
    for (int phase = 0; phase < phases; ++phase) {
        qint32 count = 0;
        stream >> count;
        if (!streamOk(stream))
            return false;
        // Not negative, not absurd, and no more coils than the bytes left hold.
        if (!StreamChecks::checkCount(stream, count, kMaxCoilsPerPhase, coilBytes)) {
            qCritical() << "Error: winding record with" << count << "coils in phase" << phase;
            return false;
        }
        Winding::CoilList coils;
        // Reserved only after the count has been checked, so a damaged count cannot ask for a huge
        // block of memory.
        coils.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            Winding::Coil coil;
            if (version >= 2) {
                stream >> coil;
            } else {
                // Version 1 stores three integers; the second and fourth arguments of the coil,
                // which it does not hold, become 0.
                qint32 fromSlot = 0, toSlot = 0, group = 1;
                stream >> fromSlot >> toSlot >> group;
                coil = Winding::Coil(fromSlot, 0, toSlot, 0, group);
            }
            if (!streamOk(stream))
                return false;
            coils.append(coil);
        }
        layout[phase] = coils;
    }
    return true;
}

// A NaN or an infinity does not fail the load: it is replaced and reported, so one bad number
// costs one field and not the whole winding. Finite values pass unchanged, negative ones included.
double finiteOr(double value, double fallback, const char *name)
{
    if (std::isfinite(value))
        return value;
    qWarning().noquote() << QStringLiteral("Winding record: %1 is not a finite number, read as %2")
                                .arg(QLatin1String(name))
                                .arg(fallback);
    return fallback;
}

} // namespace

// The record has no field names or tags, so the order and types here must match what load() reads
// for the current version. The diameter and coil fill factor written are the given ones, not the
// computed ones that wireDiameter() and coilFillFactor() may return.
void Winding::save(QDataStream &stream) const
{
    stream << kRecordVersion << qint32(m_circuit) << qint32(m_parallelPaths) << qint32(m_numberTurns)
           << qint32(m_strandsConductor) << qint32(m_wireSizeMethod) << m_wireSize << m_wireDiameter
           << m_coilFillFactor << m_slotFillFactor;
    stream << qint32(Count);
    for (int phase = 0; phase < Count; ++phase) {
        // at() needs Count entries to be present; readLayout() and normalizeLayout() both size the
        // layout to that.
        const CoilList &coils = m_layoutCoils.at(phase);
        stream << qint32(coils.size());
        for (const Coil &coil : coils)
            stream << coil;
    }
    stream << qint32(m_modeLayoutCoils) << qint32(m_coilSpan) << m_autoCalcCoilSpan << qint32(m_numberLayers)
           << qint32(m_layersOrientation) << m_autoCalcEndAxialOverhang << m_endAxialOverhang
           << m_autoCalcEndInductance << m_endInductance << m_autoCalcPhaseResistance << m_phaseResistance
           << m_wireLength;
}

bool Winding::load(QDataStream &stream)
{
    qint32 version = 0;
    stream >> version;
    if (!streamOk(stream))
        return false;
    // A newer record is refused but not reported as damaged, unlike a version below 1, which
    // save() never writes.
    if (version > kRecordVersion)
        return false;
    if (version < 1) {
        qCritical() << "Error: winding record of version" << version;
        StreamChecks::markDamaged(stream);
        return false;
    }

    // Everything is read into locals first: a damaged record leaves the
    // winding as it was.
    qint32 circuit = 0, paths = 1, turns = 1, strands = 1, method = 0;
    QString wireSize;
    double wireDiameter = 0.5, coilFillFactor = 0.9;
    stream >> circuit >> paths >> turns >> strands >> method >> wireSize >> wireDiameter >> coilFillFactor;
    if (!streamOk(stream))
        return false;
    wireDiameter = finiteOr(wireDiameter, 0.5, "wire diameter");
    coilFillFactor = finiteOr(coilFillFactor, 0.9, "coil fill factor");
    // Before version 8 there is no slot fill factor, so it takes the coil's: a version 7 record
    // with 0.45 loads 0.45 for both.
    double slotFillFactor = coilFillFactor;
    if (version >= 8)
        stream >> slotFillFactor;
    LayoutCoils layout;
    if (!streamOk(stream) || !readLayout(stream, version, layout))
        return false;

    // Later versions put their fields between existing ones, so each version test must keep its
    // place in the read order: version 2 reads span, autoSpan, layers and orientation, and version
    // 3 puts mode in front of them.
    qint32 mode = qint32(ModeLayoutCoils::Automatic), span = 0, layers = 1, orientation = 1;
    bool autoSpan = true;
    if (version >= 3)
        stream >> mode;
    stream >> span;
    if (version >= 2)
        stream >> autoSpan;
    stream >> layers >> orientation;

    // Fields a version does not hold keep the values of a new winding.
    bool autoOverhang = true, autoInductance = true, autoResistance = true;
    double overhang = 0, inductance = 0, resistance = 0, wireLength = 0;
    // Version 4 holds only the inductance and the resistance here; version 5 places the overhang
    // and the three flags around them, and version 6 appends the wire length.
    if (version >= 5)
        stream >> autoOverhang >> overhang >> autoInductance;
    if (version >= 4)
        stream >> inductance;
    if (version >= 5)
        stream >> autoResistance;
    if (version >= 4)
        stream >> resistance;
    if (version >= 6)
        stream >> wireLength;
    if (!streamOk(stream))
        return false;

    // Counts below one have no meaning; the setters clamp them the same way.
    layers = layers >= 100000 ? 99999 : std::max<qint32>(1, layers);
    // Records before version 7 have their turns divided by the layers: 20 turns in 2 layers become
    // 10. The clamp above rules out a division by zero, and 1 turn in 2 layers gives 0, which is
    // raised to 1 below.
    if (version < 7)
        turns = turns / layers;
    m_calculatedWireDiameter = 0;
    m_calculatedCoilFillFactor = 0;
    // An unknown number in an enum field does not fail the load; it falls back to a fixed choice,
    // here the star connection.
    m_circuit = circuit == qint32(Circuit::DeltaConnection) ? Circuit::DeltaConnection : Circuit::StarConnection;
    m_parallelPaths = std::max<qint32>(1, paths);
    m_numberTurns = std::max<qint32>(1, turns);
    m_strandsConductor = std::max<qint32>(1, strands);
    m_wireSizeMethod = method >= 0 && method <= 3 ? WireSizeMethod(method) : WireSizeMethod::AWG;
    m_wireSize = wireSize;
    // Sets the size setWireSizeMethod() returns to for this gauge; the other gauge keeps the one
    // it had.
    if (wireSize.contains(QLatin1String("AWG")))
        m_lastAwgWireSize = wireSize;
    else if (wireSize.contains(QLatin1String("SWG")))
        m_lastSwgWireSize = wireSize;
    m_wireDiameter = wireDiameter;
    m_coilFillFactor = coilFillFactor;
    m_slotFillFactor = finiteOr(slotFillFactor, 0.0, "slot fill factor");
    m_layoutCoils = layout;
    m_modeLayoutCoils = mode >= 0 && mode <= 2 ? ModeLayoutCoils(mode) : ModeLayoutCoils::Automatic;
    m_coilSpan = span;
    m_autoCalcCoilSpan = autoSpan;
    m_numberLayers = layers;
    m_layersOrientation = orientation == qint32(LayersOrientation::LeftRight) ? LayersOrientation::LeftRight
                                                                                : LayersOrientation::UpperLower;
    m_autoCalcEndAxialOverhang = autoOverhang;
    m_endAxialOverhang = finiteOr(overhang, 0.0, "end axial overhang");
    m_hasManualEndAxialOverhang = false;
    m_manualEndAxialOverhang = 0;
    // The value read also becomes the manual one, so switching the automatic calculation off after
    // a load brings back the file's overhang. Older records hold none, and the flag stays false.
    if (version >= 5) {
        m_manualEndAxialOverhang = m_endAxialOverhang;
        m_hasManualEndAxialOverhang = true;
    }
    m_autoCalcEndInductance = autoInductance;
    m_endInductance = finiteOr(inductance, 0.0, "end-winding inductance");
    m_hasManualEndInductance = false;
    m_manualEndInductance = 0;
    m_autoCalcPhaseResistance = autoResistance;
    m_phaseResistance = finiteOr(resistance, 0.0, "phase resistance");
    m_hasManualPhaseResistance = false;
    m_manualPhaseResistance = 0;
    // Inductance and resistance are in the record one version earlier than the overhang, hence the
    // different limit.
    if (version >= 4) {
        m_manualEndInductance = m_endInductance;
        m_hasManualEndInductance = true;
        m_manualPhaseResistance = m_phaseResistance;
        m_hasManualPhaseResistance = true;
    }
    // The stored resistance belongs to all three phases until it is computed again.
    for (double &r : m_phaseResistances)
        r = m_phaseResistance;
    m_wireLength = finiteOr(wireLength, 0.0, "wire length");

    // Both run only once all the members above are set, so they never work from a mix of the old
    // and the new winding.
    calcWireDiameter();
    updateWindingErrors();
    return true;
}

void Winding::acceptStoredValues()
{
    // What the file holds counts until the geometry is there to compute it
    // again; only then can a value turn out to have no ground.
    m_endAxialOverhangValid = m_endAxialOverhang > 0 && std::isfinite(m_endAxialOverhang);
    m_endInductanceValid = m_endInductance > 0 && std::isfinite(m_endInductance);
}
