#pragma once

#include "base/documenterrors.h"
#include "winding/point3d.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPainterPath>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class WindingOwner;
class QDataStream;
struct NeumannSums;
class QThreadPool;
template <typename T>
class QFutureWatcher;

// The three-phase stator winding of a document (object name "winding"): its
// parameters, its coil layout, the slot-and-layer cells of the coil sides and
// the quantities derived from them.
class Winding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Circuit circuit READ circuit WRITE setCircuit NOTIFY circuitChanged)
    Q_PROPERTY(int parallelPaths READ parallelPaths WRITE setParallelPaths NOTIFY parallelPathsChanged)
    Q_PROPERTY(int numberTurns READ numberTurns WRITE setNumberTurns NOTIFY numberTurnsChanged)
    Q_PROPERTY(int strandsConductor READ strandsConductor WRITE setStrandsConductor NOTIFY strandsConductorChanged)
    Q_PROPERTY(WireSizeMethod wireSizeMethod READ wireSizeMethod WRITE setWireSizeMethod NOTIFY wireSizeMethodChanged)
    Q_PROPERTY(QString wireSize READ wireSize WRITE setWireSize NOTIFY wireSizeChanged)
    Q_PROPERTY(double wireDiameter READ wireDiameter WRITE setWireDiameter NOTIFY wireDiameterChanged)
    Q_PROPERTY(double coilFillFactor READ coilFillFactor WRITE setCoilFillFactor NOTIFY coilFillFactorChanged)
    Q_PROPERTY(double fillFactor READ coilFillFactor WRITE setCoilFillFactor STORED false)
    Q_PROPERTY(double slotFillFactor READ slotFillFactor WRITE setSlotFillFactor NOTIFY slotFillFactorChanged STORED false)
    Q_PROPERTY(int numberLayers READ numberLayers WRITE setNumberLayers NOTIFY numberLayersChanged)
    Q_PROPERTY(LayersOrientation layersOrientation READ layersOrientation WRITE setLayersOrientation NOTIFY layersOrientationChanged)
    Q_PROPERTY(int coilSpan READ coilSpan WRITE setCoilSpan NOTIFY coilSpanChanged)
    Q_PROPERTY(bool autoCalcCoilSpan READ autoCalcCoilSpan WRITE setAutoCalcCoilSpan NOTIFY autoCalcCoilSpanChanged)
    Q_PROPERTY(Winding::LayoutCoils layoutCoils READ coilLayouts WRITE setLayoutCoils NOTIFY layoutCoilsChanged)
    Q_PROPERTY(ModeLayoutCoils modeLayoutCoils READ modeLayoutCoils WRITE setModeLayoutCoils NOTIFY modeLayoutCoilsChanged)
    Q_PROPERTY(bool autoCalcEndAxialOverhang READ autoCalcEndAxialOverhang WRITE setAutoCalcEndAxialOverhang NOTIFY autoCalcEndAxialOverhangChanged)
    Q_PROPERTY(double endAxialOverhang READ endAxialOverhang WRITE setEndAxialOverhang NOTIFY endAxialOverhangChanged)
    Q_PROPERTY(bool autoCalcEndInductance READ autoCalcEndInductance WRITE setAutoCalcEndInductance NOTIFY autoCalcEndInductanceChanged)
    Q_PROPERTY(double endInductance READ endInductance WRITE setEndInductance NOTIFY endInductanceChanged)
    Q_PROPERTY(QString methodCalcEndInductance READ methodCalcEndInductance WRITE setMethodCalcEndInductance NOTIFY methodCalcEndInductanceChanged)
    Q_PROPERTY(bool autoCalcPhaseResistance READ autoCalcPhaseResistance WRITE setAutoCalcPhaseResistance NOTIFY autoCalcPhaseResistanceChanged)
    Q_PROPERTY(double phaseResistance READ phaseResistance WRITE setPhaseResistance NOTIFY phaseResistanceChanged)
    Q_PROPERTY(double wireLength READ wireLength NOTIFY wireLengthChanged)

public:
    enum class LayersOrientation { UpperLower = 1, LeftRight = 2 };
    Q_ENUM(LayersOrientation)
    enum class WireSizeMethod { AWG = 0, SWG = 1, FillFactor = 2, WireDiameter = 3 };
    Q_ENUM(WireSizeMethod)
    enum class Circuit { StarConnection = 0, DeltaConnection = 1 };
    Q_ENUM(Circuit)
    enum Phase { A = 0, B = 1, C = 2, Count = 3 };
    Q_ENUM(Phase)
    enum class Direction { Incoming = -1, Outcoming = 1, Unknown = 0 };
    Q_ENUM(Direction)
    enum class ModeLayoutCoils { Automatic = 0, Manual = 1, FromFile = 2 };
    Q_ENUM(ModeLayoutCoils)

    // The derived quantities that may have no value (shown as "N/A").
    enum class Quantity {
        WireDiameter,
        CoilFillFactor,
        SlotFillFactor,
        EndAxialOverhang,
        WireLength,
        PhaseResistance,
        EndInductance
    };
    Q_ENUM(Quantity)

    // One coil of a phase. Slots and layers are 0-based; group is the parallel
    // path (1 to parallelPaths); direction is derived from the layout.
    struct Coil
    {
        int fromSlot = 0;
        int toSlot = 0;
        int group = 1;
        int fromLayer = 0;
        int toLayer = 0;
        Direction direction = Direction::Unknown;

        Coil() = default;
        Coil(int fromSlot, int fromLayer, int toSlot, int toLayer, int group);
        // Equal placement: slots, group and layers (the direction is not compared).
        bool samePlacement(const Coil &other) const;
    };
    using CoilList = QList<Coil>;
    using LayoutCoils = QVector<CoilList>;

    // The coil selected in the layout views; phase Count means none.
    struct CurrentCoil
    {
        int phase = Count;
        int fromSlot = -1;
        int fromLayer = -1;
        int toSlot = -1;
        int toLayer = -1;

        bool operator==(const CurrentCoil &other) const;
        bool operator!=(const CurrentCoil &other) const { return !(*this == other); }
    };

    // One slot-and-layer cell of the winding.
    struct CoilSlot
    {
        QPainterPath path;
        // The path's centroid, found once: every coil's end turn starts there.
        QPointF centroid;
        QString label;
        QColor color = QColor(240, 240, 240);
        int phase = 0;
        int slot = 0;
        int layer = 0;

        bool operator==(const CoilSlot &other) const;
        bool operator!=(const CoilSlot &other) const { return !(*this == other); }
    };

    // A coil and its end-turn polyline in metres.
    struct CoilFilaments : Coil
    {
        Point3DList filaments;

        CoilFilaments() = default;
        explicit CoilFilaments(const Coil &coil) : Coil(coil) {}
        QPainterPath toPath() const;
    };
    using CoilFilamentsList = QList<CoilFilaments>;

    // A parent that implements WindingOwner (the document) is the winding's
    // owner; with any other parent the winding stands alone.
    explicit Winding(QObject *document);
    ~Winding() override;

    // --- properties ----------------------------------------------------------
    Circuit circuit() const { return m_circuit; }
    void setCircuit(Winding::Circuit circuit);
    int parallelPaths() const { return m_parallelPaths; }
    void setParallelPaths(int paths);
    int numberTurns() const { return m_numberTurns; }
    void setNumberTurns(int turns);
    int strandsConductor() const { return m_strandsConductor; }
    void setStrandsConductor(int strands);
    WireSizeMethod wireSizeMethod() const { return m_wireSizeMethod; }
    void setWireSizeMethod(Winding::WireSizeMethod method);
    QString wireSize() const { return m_wireSize; }
    void setWireSize(const QString &size);
    double wireDiameter() const;
    void setWireDiameter(double diameter);
    double coilFillFactor() const;
    void setCoilFillFactor(double factor);
    double slotFillFactor() const { return m_slotFillFactor; }
    void setSlotFillFactor(double factor);
    int numberLayers() const { return m_numberLayers; }
    void setNumberLayers(int layers);
    LayersOrientation layersOrientation() const { return m_layersOrientation; }
    void setLayersOrientation(Winding::LayersOrientation orientation);
    int coilSpan() const { return m_coilSpan; }
    void setCoilSpan(int span);
    bool autoCalcCoilSpan() const { return m_autoCalcCoilSpan; }
    void setAutoCalcCoilSpan(bool on);
    // Takes a stored coil span as it is, as the project reader does: a file
    // may hold a manual span with a single layer, which an edit cannot make.
    void restoreCoilSpan(int span, bool autoSpan);
    LayoutCoils coilLayouts() const { return m_layoutCoils; }
    void setLayoutCoils(const Winding::LayoutCoils &layout);
    ModeLayoutCoils modeLayoutCoils() const { return m_modeLayoutCoils; }
    void setModeLayoutCoils(Winding::ModeLayoutCoils mode);
    bool autoCalcEndAxialOverhang() const { return m_autoCalcEndAxialOverhang; }
    void setAutoCalcEndAxialOverhang(bool on);
    double endAxialOverhang() const { return m_endAxialOverhang; }
    void setEndAxialOverhang(double overhang);
    bool autoCalcEndInductance() const { return m_autoCalcEndInductance; }
    void setAutoCalcEndInductance(bool on);
    double endInductance() const { return m_endInductance; }
    void setEndInductance(double inductance);
    QString methodCalcEndInductance() const { return m_methodCalcEndInductance; }
    void setMethodCalcEndInductance(const QString &text);
    bool autoCalcPhaseResistance() const { return m_autoCalcPhaseResistance; }
    void setAutoCalcPhaseResistance(bool on);
    double phaseResistance() const { return m_phaseResistance; }
    void setPhaseResistance(double resistance);
    double wireLength() const { return m_wireLength; }

    // --- plain state ---------------------------------------------------------
    const QList<CoilSlot> &coilSlots() const { return m_coilSlots; }
    const double *phaseWireLengths() const { return m_phaseWireLengths; }
    const double *phaseResistances() const { return m_phaseResistances; }
    const CurrentCoil &currentCoil() const { return m_currentCoil; }
    void setCurrentCoil(const Winding::CurrentCoil &coil);
    bool showAreaCoilFillFactor() const { return m_showAreaCoilFillFactor; }
    void setShowAreaCoilFillFactor(bool on);
    bool showAreaSlotFillFactor() const { return m_showAreaSlotFillFactor; }
    void setShowAreaSlotFillFactor(bool on);
    double coilSideDiameter() const { return m_coilSideDiameter; }

    // False when a derived quantity has no value: its inputs are missing or
    // would divide by zero. Its value is then shown as "N/A".
    bool isAvailable(Quantity quantity) const;
    // The value of a derived quantity as text ('g', 6 digits), or "N/A".
    QString quantityText(Quantity quantity) const;
    static QString notAvailableText();

    // --- layout and coil slots -----------------------------------------------
    bool isFeasibleSlotPole() const;
    bool isParallelPathsValid() const;
    bool isSlotCountValidForLayers() const;
    // True when every parallel path of every phase gives the same EMF phasor,
    // so that no current circulates between the paths.
    bool hasBalancedParallelPaths() const;
    // Number of coil sides that lie outside the stator's slots and layers or
    // share a slot-and-layer cell with another side.
    int layoutConflicts() const { return m_layoutConflicts; }
    void updateLayoutCoils();
    void calcAutoLayoutCoils();
    bool checkLayoutCoverage() const;
    void clearLayoutCoils();
    void buildCoilSlots();
    QPainterPath coilSlotPath(int index) const;
    QString layoutString() const;

    // --- calculations --------------------------------------------------------
    static QList<int> foldedCoilSpans(const LayoutCoils &layout, int numberSlots);
    static bool hasMixedCoilSpans(const LayoutCoils &layout, int numberSlots);
    static double averageCoilSpan(const LayoutCoils &layout, int numberSlots);
    void calcWireDiameter();
    void calcFillFactors();
    void calcWireOrFillFactors();
    void calcSlotFillFactor();
    // Stores the user's coil fill factor, given directly or derived from a
    // slot fill factor, and brings everything that follows from it up to date.
    void applyCoilFillFactor(double factor);
    void calcEndAxialOverhang();
    CoilFilaments coilFilaments(const Coil &coil) const;
    QPainterPath coilPath(const Coil &coil) const;
    void calcWireLength();
    void calcPhaseResistance();
    bool isUnbalanced() const;
    double windingFactor(int harmonic) const;

    // --- end-winding inductance ----------------------------------------------
    // The end-winding inductance and the method that gave it, worked out at
    // once; the winding itself works it out on the pool after a change.
    QPair<double, QString> calcEndInductance();
    double calcEndInductanceHanselman(double span) const;
    double coilMutualInductance(const CoilFilaments &cf1, const CoilFilaments &cf2) const;
    // A calculation waits for more changes or runs.
    bool isEndInductanceScheduled() const { return m_endInductanceTimer.isActive() || isEndInductanceRunning(); }
    // A calculation runs on the pool.
    bool isEndInductanceRunning() const { return m_endInductanceWatcher != nullptr; }
    // Ends a scheduled or running calculation now, for what must carry its
    // value (the exchange file of a slave run).
    void settleEndInductance();
    // Calls `known` on this thread with the end-winding inductance of the
    // winding as it is at this call: at once when no calculation waits or
    // runs, else once the calculation (started now when it waits for more
    // changes) ends, with its value also when changes meanwhile keep the
    // winding from taking it.  The window goes on meanwhile.  When the winding
    // goes first, `known` is let go uncalled.
    void whenEndInductanceKnown(std::function<void(double inductance)> known);
    // The pool the calculations run on (none: the global pool); for tests.
    static void setEndInductancePool(QThreadPool *pool);

    // --- errors and deferred work --------------------------------------------
    void updateWindingErrors();
    void scheduleCalcEndInductance();
    void deferCalcEndInductance();
    void initConnections();

    // --- project record ------------------------------------------------------
    void save(QDataStream &stream) const;
    bool load(QDataStream &stream);
    // After a project was read: the computed values it holds are shown as
    // they are until the geometry lets them be computed again.
    void acceptStoredValues();

    static bool layoutsEqual(const LayoutCoils &a, const LayoutCoils &b);

Q_SIGNALS:
    void changed();
    void circuitChanged(Winding::Circuit circuit);
    void parallelPathsChanged(int paths);
    void numberTurnsChanged(int turns);
    void strandsConductorChanged(int strands);
    void wireSizeMethodChanged(Winding::WireSizeMethod method);
    void wireSizeChanged(const QString &size);
    void wireDiameterChanged(double diameter);
    void coilFillFactorChanged(double factor);
    void slotFillFactorChanged(double factor);
    void showAreaCoilFillFactorChanged(bool on);
    void showAreaSlotFillFactorChanged(bool on);
    void numberLayersChanged(int layers);
    void layersOrientationChanged(Winding::LayersOrientation orientation);
    void coilSpanChanged(int span);
    void autoCalcCoilSpanChanged(bool on);
    void layoutCoilsChanged(const Winding::LayoutCoils &layout);
    void modeLayoutCoilsChanged(Winding::ModeLayoutCoils mode);
    void autoCalcEndAxialOverhangChanged(bool on);
    void endAxialOverhangChanged(double overhang);
    void wireLengthChanged(double length);
    void autoCalcEndInductanceChanged(bool on);
    void endInductanceChanged(double inductance);
    void methodCalcEndInductanceChanged(const QString &text);
    void autoCalcPhaseResistanceChanged(bool on);
    void phaseResistanceChanged(double resistance);
    void currentCoilChanged(const Winding::CurrentCoil &currentCoil);

private:
    void setEndInductanceValid(bool valid);
    // Signals a change of a value the winding computes (the automatic layout,
    // wire length, resistance, end overhang, end-winding inductance): listeners
    // refresh, but the document is not marked modified, since the user changed
    // nothing.
    void emitCalculatedChange();
    // Signals a new coil span and recomputes what follows from it.
    void coilSpanUpdated();
    int slotCount() const;
    int polePairs() const;
    int periodicity() const;
    double windingArea() const;
    double slotArea() const;
    bool hasWindingRegions() const;
    bool isFileLayoutWithManyLayers() const;
    // The cell of a coil side (slot, layer) in the slot-and-layer grid, -1 when
    // the side lies outside the stator's slots or layers.
    int sideCell(int slot, int layer) const;
    int layoutSpan() const;
    void normalizeLayout(LayoutCoils &layout) const;
    void recalcAfterLayoutChange(const LayoutCoils &before);
    // Places the coil sides of a layout in the slot-and-layer grid: sets the layers
    // of one- and two-layer coils and every coil's direction, and counts the
    // sides that fall outside the grid or into a taken cell.
    void assignLayersAndDirections(LayoutCoils &layout, int coilSpan, int *conflicts) const;
    void setPhaseResistances(double a, double b, double c);
    void cancelEndInductance();
    void reportToConsole(const QString &text) const;

    // What a calculation of the end-winding inductance needs: the coils'
    // end-turn filaments for the Neumann integrals, which run on the pool,
    // or else the result, found at once.
    struct EndInductanceWork
    {
        bool neumann = false;
        QPair<double, QString> result;
        std::array<CoilFilamentsList, Count> phases;
        int slotCount = 0;
        double coilSideRadius = 0;
    };
    EndInductanceWork prepareEndInductance();
    QPair<double, QString> finishEndInductance(const NeumannSums &sums) const;
    // Of the turns and parallel paths the calculation started with.
    QPair<double, QString> finishEndInductance(const NeumannSums &sums, int turns, int paths) const;
    QPair<double, QString> hanselmanResult() const;
    void reportNonPositive(double value) const;
    void startEndInductance();
    void takeEndInductance(QFutureWatcher<NeumannSums> *watcher);
    void applyEndInductance(const QPair<double, QString> &result);
    // Drops the result of a running calculation: its inputs changed.
    void dropEndInductanceRun();

private Q_SLOTS:
    // The owner's signals, connected by name (see WindingOwner).
    void onGeometryStarted();
    void onGeometryFinished();
    void onStatorMaterialsChanged();
    void onLengthChanged();
    void onPolePairsChanged();

private:
    WindingOwner *m_document = nullptr;
    bool m_showAreaCoilFillFactor = false;
    bool m_showAreaSlotFillFactor = false;
    QTimer m_endInductanceTimer;
    Circuit m_circuit = Circuit::StarConnection;
    int m_parallelPaths = 1;
    int m_numberTurns = 1;
    int m_strandsConductor = 1;
    WireSizeMethod m_wireSizeMethod = WireSizeMethod::AWG;
    QString m_wireSize = QStringLiteral("25 AWG");
    QString m_lastAwgWireSize = QStringLiteral("25 AWG");
    QString m_lastSwgWireSize = QStringLiteral("25 SWG");
    double m_calculatedWireDiameter = 0;
    double m_wireDiameter = 0.5;
    double m_calculatedCoilFillFactor = 0;
    double m_coilFillFactor = 0.9;
    double m_slotFillFactor = 0;
    int m_numberLayers = 1;
    LayersOrientation m_layersOrientation = LayersOrientation::UpperLower;
    int m_coilSpan = 0;
    bool m_autoCalcCoilSpan = true;
    LayoutCoils m_layoutCoils = LayoutCoils(Count);
    ModeLayoutCoils m_modeLayoutCoils = ModeLayoutCoils::Automatic;
    bool m_autoCalcEndAxialOverhang = true;
    double m_endAxialOverhang = 0;
    double m_manualEndAxialOverhang = 0;
    bool m_hasManualEndAxialOverhang = false;
    bool m_autoCalcEndInductance = true;
    double m_endInductance = 0;
    double m_manualEndInductance = 0;
    bool m_hasManualEndInductance = false;
    QString m_methodCalcEndInductance;
    QString m_methodBeforeCalculation;
    bool m_autoCalcPhaseResistance = true;
    double m_phaseResistance = 0;
    double m_manualPhaseResistance = 0;
    bool m_hasManualPhaseResistance = false;
    double m_wireLength = 0;
    CurrentCoil m_currentCoil;
    QList<CoilSlot> m_coilSlots;
    double m_phaseWireLengths[Count] = {0, 0, 0};
    double m_phaseResistances[Count] = {0, 0, 0};
    double m_coilSideDiameter = 0;
    // The running calculation whose result is taken, if any.
    QFutureWatcher<NeumannSums> *m_endInductanceWatcher = nullptr;
    // Those who wait for the value of a calculation (whenEndInductanceKnown),
    // with the turns and paths it started with.
    struct EndInductanceRequest
    {
        QFutureWatcher<NeumannSums> *watcher = nullptr;
        int turns = 1;
        int paths = 1;
        std::function<void(double)> known;
    };
    std::vector<EndInductanceRequest> m_endInductanceRequests;

    // Availability of the computed values (false: shown as "N/A").
    bool m_endAxialOverhangValid = false;
    bool m_wireLengthValid = false;
    bool m_phaseResistanceValid = false;
    bool m_endInductanceValid = false;
    // Outcome of the last automatic layout: no span filled every slot layer
    // without clashes, or no grouping into paths of equal EMF existed.
    bool m_autoLayoutUnsupported = false;
    bool m_autoPathsUnbalanced = false;
    bool m_calculatedChange = false; // true while emitCalculatedChange runs
    int m_layoutConflicts = 0;
};

QString modeLayoutCoilsText(Winding::ModeLayoutCoils mode);
QChar phaseLetter(int phase);
QColor phaseColor(int phase);
QColor phaseColorLight(int phase);
QColor phaseColorDark(int phase);
// Mid-angle of two polar angles in degrees, across 0 when they are more than
// 180 degrees apart (not normalised).
double midAngle(double a, double b);

QDataStream &operator<<(QDataStream &stream, const Winding::Coil &coil);
QDataStream &operator>>(QDataStream &stream, Winding::Coil &coil);

Q_DECLARE_METATYPE(Winding::Coil)
Q_DECLARE_METATYPE(Winding::CoilList)
Q_DECLARE_METATYPE(Winding::LayoutCoils)
Q_DECLARE_METATYPE(Winding::CurrentCoil)
