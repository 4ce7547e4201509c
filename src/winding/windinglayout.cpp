// The coil layout: the automatic layout by 60-degree phase belts, the padding
// of a manual layout, the slot-and-layer cells of the coil sides and the text
// picture of the layout.
#include "winding/winding.h"

#include "winding/statorwindingregions.h"
#include "winding/windingowner.h"
#include "winding/coilgeometry.h"
#include "winding/parallelpaths.h"

#include <QDebug>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Largest layout string built; beyond it the layout is not drawn as text.
constexpr qint64 kMaxLayoutStringLength = 10000000;
// Largest number of coils a manual phase is padded to.
constexpr int kMaxPaddedCoils = 100000;

bool isWhole(double value)
{
    return std::abs(value - std::trunc(value)) <= 1e-5;
}

// The lower bound is excluded and the upper one included with a rounding tolerance, because theta
// is built up by repeated addition and may land a hair beyond a belt's edge.
bool inBelt(double theta, double low, double high)
{
    return theta > low && (theta < high || qFuzzyCompare(theta, high));
}

// The phase of the belt that holds the electrical angle theta, and whether the
// coil runs from the partner slot back to the slot of the angle.
int beltPhase(double theta, bool *reversed)
{
    // This belt wraps through 0 degrees and therefore needs two ranges. Exactly 330 is not part of
    // it and falls through to phase C at the end.
    if (inBelt(theta, 330, 360) || (theta >= 0 && (theta < 30 || qFuzzyCompare(theta, 30.0)))) {
        *reversed = true;
        return Winding::A;
    }
    // The belts are tested in ascending order, so an angle a rounding error above 90 matches here
    // first, although it also lies above the lower bound of the next belt.
    if (inBelt(theta, 30, 90)) {
        *reversed = false;
        return Winding::B;
    }
    if (inBelt(theta, 90, 150)) {
        *reversed = true;
        return Winding::C;
    }
    if (inBelt(theta, 150, 210)) {
        *reversed = false;
        return Winding::A;
    }
    if (inBelt(theta, 210, 270)) {
        *reversed = true;
        return Winding::B;
    }
    *reversed = false;
    return Winding::C;
}

// Every slot holds exactly numberLayers coil sides, with no slot left out.
bool coverageComplete(const Winding::LayoutCoils &layout, int numberSlots, int numberLayers)
{
    // Sorting brings equal slots together, so the total, the gaps and the run lengths are enough
    // to judge the layout: 4 slots with 2 layers must read 0 0 1 1 2 2 3 3.
    QVector<int> sides;
    for (const Winding::CoilList &coils : layout) {
        for (const Winding::Coil &coil : coils)
            sides << coil.fromSlot << coil.toSlot;
    }
    // A layout without coils counts as complete, so callers can't take true as proof that coils
    // exist.
    if (sides.isEmpty())
        return true;
    if (qint64(sides.size()) != qint64(numberSlots) * numberLayers)
        return false;
    std::sort(sides.begin(), sides.end());
    int run = 1;
    for (int i = 1; i < sides.size(); ++i) {
        const int step = sides.at(i) - sides.at(i - 1);
        if (step > 1)
            return false;
        run = step == 0 ? run + 1 : 1;
        if (run > numberLayers)
            return false;
    }
    return true;
}

// A manual span folded into 1 .. Q - 1.
int foldSpan(int span, int numberSlots)
{
    // The remainder keeps the sign of the span, hence the correction: with 36 slots, -5 becomes
    // 31, 40 becomes 4, and 36 becomes 0 and then 1, since a coil can't return to its own slot.
    int y = span % numberSlots;
    if (y < 0)
        y += numberSlots;
    return y == 0 ? 1 : y;
}

// One shared empty cell supplies the fallback colour for an unknown phase and the fallback path
// for an index out of range.
const Winding::CoilSlot &theEmptyCoilSlot()
{
    static const Winding::CoilSlot empty;
    return empty;
}

} // namespace

// --- colours -------------------------------------------------------------------

QColor phaseColor(int phase)
{
    static const QColor colors[Winding::Count] = {QColor(255, 220, 220), QColor(220, 255, 220),
                                                  QColor(220, 220, 255)};
    if (phase < 0 || phase >= Winding::Count)
        return theEmptyCoilSlot().color;
    return colors[phase];
}

// Keeps hue and value but sets the saturation to 0.3. The base colours have only about 0.14 (35 /
// 255), so this tint is the stronger of the two.
QColor phaseColorLight(int phase)
{
    const QColor c = phaseColor(phase);
    return QColor::fromHsvF(c.hsvHueF(), 0.3, c.valueF(), 1.0);
}

QColor phaseColorDark(int phase)
{
    const QColor c = phaseColor(phase);
    return QColor::fromHsvF(c.hsvHueF(), 0.7, 0.5, 1.0);
}

// --- validity ------------------------------------------------------------------

bool Winding::isFeasibleSlotPole() const
{
    const int q = slotCount();
    const int p = polePairs();
    if (q < 1 || p < 1)
        return false;
    // The slots per phase must divide evenly by the periodicity: 36 slots with a periodicity of 2
    // give 6, while 10 slots already fail at 3.33.
    return isWhole(double(q) / 3.0 / periodicity());
}

bool Winding::isParallelPathsValid() const
{
    const int a = m_parallelPaths;
    if (a <= 0)
        return false;
    // A phase has slots * layers / 6 coils, and each path needs an equal share: 36 slots in 2
    // layers make 12 coils, so 2 paths get 6 each, but 5 paths would get 2.4.
    return isWhole(double(slotCount()) * m_numberLayers / (6.0 * a));
}

bool Winding::isSlotCountValidForLayers() const
{
    // In a single layer each coil fills two whole slots, so an odd slot count would leave one slot
    // without a partner.
    return !(m_numberLayers == 1 && slotCount() % 2 != 0);
}

bool Winding::hasBalancedParallelPaths() const
{
    // The automatic layout is dropped when no balanced grouping exists, leaving no groups to
    // examine; the flag set by calcAutoLayoutCoils keeps the answer. In the other modes the coils
    // themselves are checked.
    if (m_modeLayoutCoils == ModeLayoutCoils::Automatic)
        return !m_autoPathsUnbalanced;
    return ParallelPaths::isBalanced(m_layoutCoils, m_parallelPaths, slotCount(), polePairs());
}

// --- layout --------------------------------------------------------------------

void Winding::recalcAfterLayoutChange(const LayoutCoils &before)
{
    // A rebuild that ends in the same layout stops here, without signals or a new round of length,
    // resistance and inductance calculations.
    if (layoutsEqual(before, m_layoutCoils))
        return;
    Q_EMIT layoutCoilsChanged(m_layoutCoils);
    emitCalculatedChange();
    if (m_document)
        m_document->updateBoundaryCondition();
    calcWireLength();
    calcPhaseResistance();
    scheduleCalcEndInductance();
    updateWindingErrors();
}

void Winding::updateLayoutCoils()
{
    // Must be copied before the switch, because the automatic branch clears m_layoutCoils before
    // it builds anything.
    const LayoutCoils before = m_layoutCoils;
    switch (m_modeLayoutCoils) {
    case ModeLayoutCoils::Automatic:
        calcAutoLayoutCoils();
        break;
    case ModeLayoutCoils::Manual: {
        // Coils per phase for a full winding: 36 slots * 2 layers / 6 = 12. The product is formed
        // in 64 bits so that large inputs can't overflow, and the loop below only adds coils, so a
        // phase that is already longer keeps its extra ones.
        const qint64 wanted = std::max(0, slotCount()) * qint64(m_numberLayers) / 6;
        if (wanted > kMaxPaddedCoils)
            qCritical() << "Error: a manual layout is padded to at most" << kMaxPaddedCoils << "coils per phase";
        const int n = int(std::min<qint64>(wanted, kMaxPaddedCoils));
        for (int phase = 0; phase < Count; ++phase) {
            while (m_layoutCoils[phase].size() < n)
                m_layoutCoils[phase].append(Coil());
        }
        break;
    }
    case ModeLayoutCoils::FromFile:
        break;
    }
    // Has to run before the comparison, since it can rewrite layers and directions inside
    // m_layoutCoils.
    buildCoilSlots();
    recalcAfterLayoutChange(before);
    // The reasons behind the error bits may change while the layout stays.
    updateWindingErrors();
}

int Winding::layoutSpan() const
{
    const int q = slotCount();
    if (m_autoCalcCoilSpan) {
        // The span nearest to one pole pitch: 36 slots and 2 pole pairs give 9, while 3 slots and
        // 4 pole pairs give 0.375, rounded to 0 and raised to 1. The pole pair count must be
        // nonzero; calcAutoLayoutCoils checks that first.
        const int y = qRound(double(q) / (2.0 * polePairs()));
        return y == 0 ? 1 : y;
    }
    return foldSpan(m_coilSpan, q);
}

void Winding::calcAutoLayoutCoils()
{
    // Clearing at the start means that, outside manual mode, every early return below leaves an
    // empty layout instead of one that belongs to earlier settings.
    if (m_modeLayoutCoils != ModeLayoutCoils::Manual)
        clearLayoutCoils();
    m_autoLayoutUnsupported = false;
    m_autoPathsUnbalanced = false;
    if (!isFeasibleSlotPole())
        return;
    if (!isParallelPathsValid()) {
        qCritical() << "Critical: Incorrect number of parallel paths";
        return;
    }

    const int q = slotCount();
    const int p = polePairs();
    const int t = periodicity();
    const int layers = m_numberLayers;
    // alpha is the angle step within one repeating section, and beta the electrical angle between
    // neighbouring slots. With 36 slots, 2 pole pairs and a periodicity of 2, both are 20 degrees.
    const double alpha = 360.0 / (q / t);
    const double beta = (p / t) * alpha;
    int y = layoutSpan();

    LayoutCoils layout(Count);
    for (;;) {
        layout = LayoutCoils(Count);
        // With a step of 30 degrees the angles would all fall exactly on belt edges. Starting at
        // 345 shifts them by 15, to 345, 15, 45 and so on, clear of the edges.
        double theta = qFuzzyCompare(alpha, 30.0) ? 345.0 : 0.0;
        for (int j = 0; j < q; ++j) {
            // In a single layer only even slots start a coil, so the partners must fall into odd
            // slots. An even span fails the coverage check for that reason.
            if (layers == 2 || (layers == 1 && j % 2 == 0)) {
                int partner = j + y;
                if (partner >= q)
                    partner -= q;
                bool reversed = false;
                const int phase = beltPhase(theta, &reversed);
                // Opposite belts of a phase carry opposite senses, which is expressed by swapping
                // the start and end slots.
                if (reversed)
                    layout[phase].append(Coil(partner, 0, j, 0, 1));
                else
                    layout[phase].append(Coil(j, 0, partner, 0, 1));
            }
            theta = CoilGeometry::normalizeAngle(theta + beta);
        }
        // A layout fits when every slot layer holds one coil side: no slot is
        // left out and no two sides fall into the same cell.
        int conflicts = 0;
        bool fits = coverageComplete(layout, q, layers);
        // Coverage only counts sides per slot; whether they also fit into separate layers shows
        // when they are placed. The trial uses a copy because placing rewrites the coils.
        if (fits) {
            LayoutCoils placed = layout;
            assignLayersAndDirections(placed, y, &conflicts);
            fits = conflicts == 0;
        }
        if (fits)
            break;
        // An automatic span is shortened one slot at a time: 24 slots, 2 pole pairs and one layer
        // start at 6, which fails, and settle at 5. A span set by the user is tried once and never
        // altered.
        --y;
        if (!m_autoCalcCoilSpan || y <= 0) {
            qCritical() << "Critical: Not supported winding configuration";
            m_autoLayoutUnsupported = true;
            if (m_document)
                m_document->setWindingErrorFlag(WindingError::NotSupported, true);
            return;
        }
    }

    // Groups are assigned while the layout is still local, so a failure leaves the member layout
    // empty.
    if (m_parallelPaths > 1 && !ParallelPaths::assignBalancedGroups(layout, m_parallelPaths, q, p)) {
        // No grouping gives every path the same EMF: the paths would drive a
        // current around the loop they form.
        qCritical() << "Critical: Incorrect number of parallel paths";
        m_autoPathsUnbalanced = true;
        return;
    }

    // Compared before m_coilSpan is overwritten; the notification waits until the new layout is
    // stored, so that whatever reacts to it finds span and coils in agreement.
    const bool spanChanged = y != m_coilSpan;
    m_coilSpan = y;
    int conflicts = 0;
    assignLayersAndDirections(layout, m_coilSpan, &conflicts);
    m_layoutCoils = layout;
    if (spanChanged)
        coilSpanUpdated();
    if (m_document)
        m_document->setWindingErrorFlag(WindingError::NotSupported, false);
}

bool Winding::checkLayoutCoverage() const
{
    return coverageComplete(m_layoutCoils, slotCount(), m_numberLayers);
}

void Winding::clearLayoutCoils()
{
    for (int phase = 0; phase < Count; ++phase)
        m_layoutCoils[phase] = CoilList();
    // Rebuilding the cells removes the labels and colours of the coils just dropped.
    buildCoilSlots();
}

// --- coil slots ----------------------------------------------------------------

int Winding::sideCell(int slot, int layer) const
{
    // Cells are numbered slot by slot, and -1 marks a side outside the grid. In two layers the
    // UpperLower orientation swaps the pair: slot 3, layer 0 is cell 7 there and cell 6 otherwise.
    // With 4 layers, slot 3, layer 2 is cell 14.
    const int q = slotCount();
    const int layers = m_numberLayers;
    if (slot < 0 || slot >= q || layer < 0 || layer >= layers)
        return -1;
    if (layers == 1)
        return slot;
    if (layers == 2) {
        const int k = m_layersOrientation == LayersOrientation::UpperLower ? 1 - layer : layer;
        return 2 * slot + k;
    }
    return slot * layers + layer;
}

// Sets layers and directions in place. One and two layers get their layers assigned here, while
// coils in more layers keep theirs. Conflicts are added to the counter and not reset, so the
// caller has to start it at 0. Coils placed earlier claim cells first, which makes the result
// depend on coil order.
void Winding::assignLayersAndDirections(LayoutCoils &layout, int coilSpan, int *conflicts) const
{
    const int q = slotCount();
    const int layers = m_numberLayers;
    const int h = q / 2;
    const bool upperLower = m_layersOrientation == LayersOrientation::UpperLower;
    const qint64 cellCount = qint64(q) * layers;
    QVector<bool> occupied(int(std::min<qint64>(std::max<qint64>(cellCount, 0), 1 << 24)), false);
    auto inSlots = [q](int slot) { return slot >= 0 && slot < q; };
    // Marks a cell as taken by a coil side; a cell outside the grid or already
    // taken is a conflict.
    auto take = [&](int cell) {
        if (cell < 0 || cell >= occupied.size()) {
            ++*conflicts;
            return;
        }
        if (occupied.at(cell))
            ++*conflicts;
        occupied[cell] = true;
    };
    auto layerAt = [upperLower](int position) { return upperLower ? 1 - position : position; };

    for (int phase = 0; phase < Count && phase < layout.size(); ++phase) {
        for (Coil &coil : layout[phase]) {
            const int fs = coil.fromSlot;
            const int ts = coil.toSlot;
            if (layers == 1) {
                coil.fromLayer = 0;
                coil.toLayer = 0;
                take(inSlots(fs) ? fs : -1);
                take(inSlots(ts) ? ts : -1);
            } else if (layers == 2) {
                if (!inSlots(fs) || !inSlots(ts)) {
                    take(-1);
                } else {
                    // True when the shorter way from start to end runs towards higher slots, also
                    // across the wrap: with 36 slots, 0 to 9 and 30 to 3 are forward, 3 to 30 is
                    // not. A distance of exactly half the slots counts as not forward.
                    const bool forward = (fs < ts && 2 * (ts - fs) < q) || 2 * (fs - ts) > q;
                    int fromCell = forward ? 2 * fs : 2 * fs + 1;
                    int toCell = forward ? 2 * ts + 1 : 2 * ts;
                    // If either preferred cell is taken, both sides switch, so the coil still has
                    // one side in each position. Should the switched cells be taken too, take
                    // counts the conflict.
                    if (occupied.at(fromCell) || occupied.at(toCell)) {
                        fromCell = forward ? 2 * fs + 1 : 2 * fs;
                        toCell = forward ? 2 * ts : 2 * ts + 1;
                    }
                    take(fromCell);
                    take(toCell);
                    // Inverts the mapping in sideCell, so that looking up this slot and layer
                    // later returns the same cell.
                    coil.fromLayer = layerAt(fromCell - 2 * fs);
                    coil.toLayer = layerAt(toCell - 2 * ts);
                }
            } else {
                take(sideCell(fs, coil.fromLayer));
                take(sideCell(ts, coil.toLayer));
            }

            // At a span of half the slots both ways round are equally long and slot order can't
            // tell the direction, so the layer decides, or the parity of the start slot in a
            // single layer.
            if (coilSpan == h) {
                if (layers >= 2)
                    coil.direction = coil.fromLayer == 1 ? Direction::Incoming : Direction::Outcoming;
                else
                    coil.direction = (fs % 2 == 0) ? Direction::Incoming : Direction::Outcoming;
            } else {
                // The shorter way round decides: with 36 slots, 30 to 3 differs by 27, more than
                // 18, and is therefore incoming just like 0 to 9.
                const bool incoming = (fs < ts && ts - fs <= h) || (fs >= ts && fs - ts > h);
                coil.direction = incoming ? Direction::Incoming : Direction::Outcoming;
            }
        }
    }
}

void Winding::buildCoilSlots()
{
    const StatorWindingRegions regions = m_document ? m_document->statorWindingRegions() : StatorWindingRegions();
    // Supplied centroids are used only if there is one per cell; otherwise the index could pair a
    // path with the wrong point, so each centroid is computed from its path.
    const bool centroidsKnown = regions.cellCentroids.size() == regions.cells.size();
    QList<CoilSlot> cells;
    int removed = 0;
    for (int i = 0; i < regions.cells.size(); ++i) {
        const QPainterPath &path = regions.cells.at(i);
        if (path.isEmpty()) {
            ++removed;
            continue;
        }
        CoilSlot cell;
        cell.path = path;
        cell.centroid = centroidsKnown ? regions.cellCentroids.at(i) : CoilGeometry::pathCentroid(path);
        cells.append(cell);
    }
    if (removed > 0)
        qCritical() << "Error: coilSlots contains null" << removed << "item(s)";
    m_coilSlots = cells;
    // Reset here because assignLayersAndDirections only adds to the counter.
    m_layoutConflicts = 0;

    if (!isFeasibleSlotPole() || !isParallelPathsValid())
        return;
    // The layers and directions of the coils follow from the layout alone, so
    // they are known before the stator regions exist.
    assignLayersAndDirections(m_layoutCoils, m_coilSpan, &m_layoutConflicts);

    if (m_coilSlots.isEmpty())
        return;
    // sideCell indexes assume the full grid. An empty path dropped above shifts the cells after
    // it, and this check stops before labels could land in the wrong slots.
    if (qint64(m_coilSlots.size()) != qint64(m_numberLayers) * slotCount()) {
        qCritical() << "m_coilSlots.count() != m_numberLayers * m_document->statorNumberSlots()";
        return;
    }
    for (int phase = 0; phase < Count; ++phase) {
        const QChar letter = phaseLetter(phase);
        for (const Coil &coil : qAsConst(m_layoutCoils[phase])) {
            const int cells[2] = {sideCell(coil.fromSlot, coil.fromLayer), sideCell(coil.toSlot, coil.toLayer)};
            for (int side = 0; side < 2; ++side) {
                const int index = cells[side];
                // Sides outside the grid, and a second side in a taken cell, are
                // counted as conflicts; the cell keeps its first side.
                if (index < 0 || index >= m_coilSlots.size() || !m_coilSlots.at(index).label.isEmpty())
                    continue;
                CoilSlot &cell = m_coilSlots[index];
                // The label holds sign, phase letter and group number. It also marks the cell as
                // taken, as the test above looks for an empty label.
                cell.label = QStringLiteral("%1%2%3")
                                 .arg(side == 0 ? QLatin1Char('+') : QLatin1Char('-'))
                                 .arg(letter)
                                 .arg(coil.group);
                cell.color = side == 0 ? phaseColorLight(phase) : phaseColor(phase);
                cell.phase = phase;
                cell.slot = side == 0 ? coil.fromSlot : coil.toSlot;
                cell.layer = side == 0 ? coil.fromLayer : coil.toLayer;
            }
        }
    }
}

QPainterPath Winding::coilSlotPath(int index) const
{
    if (index < 0 || index >= m_coilSlots.size()) {
        qCritical() << "Return theEmptyCoilSlot";
        return theEmptyCoilSlot().path;
    }
    return m_coilSlots.at(index).path;
}

QString Winding::layoutString() const
{
    const int q = slotCount();
    const int p = polePairs();
    const int layers = m_numberLayers;
    const int a = m_parallelPaths;
    if (q < 1 || p < 1 || a <= 0)
        return QString();
    // Repeats the slot, path and layer conditions of the validity methods, so a winding that fails
    // them yields an empty string.
    if (!isWhole(double(q) / 3.0 / periodicity()) || !isWhole(double(q) * layers / (6.0 * a))
        || (layers == 1 && q % 2 != 0))
        return QString();
    bool hasCoils = false;
    for (const CoilList &coils : m_layoutCoils)
        hasCoils = hasCoils || !coils.isEmpty();
    if (!hasCoils)
        return QString(); // no layout: nothing repeats
    // Each cell takes two characters, sign and letter, so 36 slots in 2 layers need 144. Cells
    // without a coil side stay as two dots.
    const qint64 length = qint64(q) * layers * 2;
    if (length > kMaxLayoutStringLength) {
        qCritical() << "Unsupported number layers" << layers;
        return QString();
    }
    QString text(int(length), QLatin1Char('.'));
    for (int phase = 0; phase < Count; ++phase) {
        const QChar letter = phaseLetter(phase);
        for (const Coil &coil : m_layoutCoils.at(phase)) {
            const int fromCell = sideCell(coil.fromSlot, coil.fromLayer);
            const int toCell = sideCell(coil.toSlot, coil.toLayer);
            // In two layers a coil with one side outside the grid is left out whole; with other
            // layer counts the side that lies inside is still drawn.
            if (layers == 2 && (fromCell < 0 || toCell < 0))
                continue;
            if (fromCell >= 0) {
                // Where two sides share a cell the later one overwrites the earlier, unlike the
                // labels in buildCoilSlots, which keep the first.
                text[2 * fromCell] = QLatin1Char('+');
                text[2 * fromCell + 1] = letter;
            }
            if (toCell >= 0) {
                text[2 * toCell] = QLatin1Char('-');
                text[2 * toCell + 1] = letter;
            }
        }
    }
    return text;
}
