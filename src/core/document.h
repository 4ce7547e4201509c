#pragma once

#include "base/documenterrors.h"
#include "materials/materialpoint.h"
#include "geometry/geometrydata.h"
#include "geometry/regionsatpoints.h"
#include "materials/materialsowner.h"
#include "geometry/jsshape.h"
#include "mesh/cdtfwd.h"
#include "mesh/meshowner.h"
#include "winding/statorwindingregions.h"
#include "winding/winding.h"
#include "winding/windingowner.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QPainterPath>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

template <typename T>
class QFutureWatcher;
struct MotorGeometryResult;

class Materials;
class QEvent;
class QFileSystemWatcher;
class QScriptValue;
class QTimer;
class QUndoCommand;
class ScriptEngineManager;
class ScriptObject;
class UndoStack;

// The motor model of one project: dimensions, slot and pole counts, geometry
// sources, mesh settings, boundary condition, lamination length and skews, the
// editing mode, the state flags, the error words and the stored simulation data.
// Owns the undo stack, the winding, the materials, the script engine and the two
// script-parameter objects.
class Document : public QObject, public MaterialsOwner, public WindingOwner, public MeshOwner
{
    Q_OBJECT

    Q_PROPERTY(MachineType machineType READ machineType WRITE setMachineType NOTIFY machineTypeChanged)
    Q_PROPERTY(int machinePeriodicity READ machinePeriodicity)
    Q_PROPERTY(double statorOuterDiameter READ statorOuterDiameter WRITE setStatorOuterDiameter NOTIFY statorOuterDiameterChanged)
    Q_PROPERTY(double statorOuterRadius READ statorOuterRadius WRITE setStatorOuterRadius STORED false)
    Q_PROPERTY(double statorInnerDiameter READ statorInnerDiameter WRITE setStatorInnerDiameter NOTIFY statorInnerDiameterChanged)
    Q_PROPERTY(double statorInnerRadius READ statorInnerRadius WRITE setStatorInnerRadius STORED false)
    Q_PROPERTY(int statorNumberSlots READ statorNumberSlots WRITE setStatorNumberSlots NOTIFY statorNumberSlotsChanged)
    Q_PROPERTY(int statorNumberSlotLayers READ statorNumberSlotLayers WRITE setStatorNumberSlotLayers NOTIFY statorNumberSlotLayersChanged STORED false)
    Q_PROPERTY(Winding::LayersOrientation statorSlotLayersOrientation READ statorSlotLayersOrientation WRITE setStatorSlotLayersOrientation NOTIFY statorSlotLayersOrientationChanged STORED false)
    Q_PROPERTY(QString statorScript READ statorScript WRITE setStatorScript NOTIFY statorScriptChanged)
    Q_PROPERTY(QVariantMap statorScriptProperties READ statorScriptProperties WRITE setStatorScriptProperties SCRIPTABLE false)
    Q_PROPERTY(JsShapePtrList statorSlotGeometry READ statorSlotGeometry WRITE setStatorSlotGeometry NOTIFY statorSlotGeometryChanged SCRIPTABLE false)
    Q_PROPERTY(MaterialPointList statorMaterialPoints READ statorMaterialPoints WRITE setStatorMaterialPoints NOTIFY statorMaterialPointsChanged SCRIPTABLE false)
    Q_PROPERTY(double rotorOuterDiameter READ rotorOuterDiameter WRITE setRotorOuterDiameter NOTIFY rotorOuterDiameterChanged)
    Q_PROPERTY(double rotorOuterRadius READ rotorOuterRadius WRITE setRotorOuterRadius STORED false)
    Q_PROPERTY(double rotorInnerDiameter READ rotorInnerDiameter WRITE setRotorInnerDiameter NOTIFY rotorInnerDiameterChanged)
    Q_PROPERTY(double rotorInnerRadius READ rotorInnerRadius WRITE setRotorInnerRadius STORED false)
    Q_PROPERTY(int rotorNumberPolePairs READ rotorNumberPolePairs WRITE setRotorNumberPolePairs NOTIFY rotorNumberPolePairsChanged)
    Q_PROPERTY(QString rotorScript READ rotorScript WRITE setRotorScript NOTIFY rotorScriptChanged)
    Q_PROPERTY(QVariantMap rotorScriptProperties READ rotorScriptProperties WRITE setRotorScriptProperties SCRIPTABLE false)
    Q_PROPERTY(JsShapePtrList rotorPoleGeometry READ rotorPoleGeometry WRITE setRotorPoleGeometry NOTIFY rotorPoleGeometryChanged SCRIPTABLE false)
    Q_PROPERTY(MaterialPointList rotorMaterialPoints READ rotorMaterialPoints WRITE setRotorMaterialPoints NOTIFY rotorMaterialPointsChanged SCRIPTABLE false)
    Q_PROPERTY(bool autoSizeBoundMesh READ autoSizeBoundMesh WRITE setAutoSizeBoundMesh NOTIFY autoSizeBoundMeshChanged)
    Q_PROPERTY(double sizeBoundMesh READ sizeBoundMesh WRITE setSizeBoundMesh NOTIFY sizeBoundMeshChanged)
    Q_PROPERTY(double airgap READ airgap NOTIFY airgapChanged STORED false)
    Q_PROPERTY(double airGap READ airgap NOTIFY airgapChanged STORED false)
    Q_PROPERTY(int airgapNumberLayers READ airgapNumberLayers WRITE setAirgapNumberLayers NOTIFY airgapNumberLayersChanged)
    Q_PROPERTY(double airgapMeshQuality READ airgapMeshQuality WRITE setAirgapMeshQuality NOTIFY airgapMeshQualityChanged)
    Q_PROPERTY(bool refineMeshInAirgap READ refineMeshInAirgap WRITE setRefineMeshInAirgap NOTIFY refineMeshInAirgapChanged)
    Q_PROPERTY(int airgapMeshSlices READ airgapMeshSlices WRITE setAirgapMeshSlices NOTIFY airgapMeshSlicesChanged)
    Q_PROPERTY(BoundaryConditionMode boundaryConditionMode READ boundaryConditionMode WRITE setBoundaryConditionMode NOTIFY boundaryConditionModeChanged)
    Q_PROPERTY(BoundaryCondition boundaryCondition READ boundaryCondition WRITE setBoundaryCondition NOTIFY boundaryConditionChanged)
    Q_PROPERTY(double laminationLength READ laminationLength WRITE setLaminationLength NOTIFY laminationLengthChanged)
    Q_PROPERTY(double axialStatorSkew READ axialStatorSkew WRITE setAxialStatorSkew NOTIFY axialStatorSkewChanged)
    Q_PROPERTY(double axialRotorSkew READ axialRotorSkew WRITE setAxialRotorSkew NOTIFY axialRotorSkewChanged)

public:
    enum class MachineType { InnerRotor = 1, OuterRotor = 2, UnknownType = -1 };
    Q_ENUM(MachineType)
    enum BoundaryConditionMode { Automatic = 0, Manual = 1 };
    Q_ENUM(BoundaryConditionMode)
    enum BoundaryCondition { Antiperiodic = 0, Periodic = 1, None = 2 };
    Q_ENUM(BoundaryCondition)
    // The mesh settings hold the mode and the condition by these values.
    static_assert(int(Automatic) == MeshBoundaryMode::Automatic && int(Manual) == MeshBoundaryMode::Manual,
                  "the mesh's boundary modes are the document's");
    static_assert(int(Antiperiodic) == MeshBoundary::Antiperiodic && int(Periodic) == MeshBoundary::Periodic
                      && int(None) == MeshBoundary::None,
                  "the mesh's boundary values are the document's");
    enum class Mode { GeometryMotor = 0, GeometryStator = 1, GeometryRotor = 2, Winding = 3, Mesh = 4, UnknownMode = -1 };
    Q_ENUM(Mode)

    // Number of periods of the machine and the strongest boundary condition they allow.
    struct Symmetry
    {
        int periods = 1;
        BoundaryCondition condition = None;
    };

    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    // --- state ---------------------------------------------------------------
    Mode mode() const { return m_mode; }
    void setMode(Document::Mode mode);
    bool isModeChanged() const { return m_modeChanged; }
    bool isModified() const { return m_modified; }
    // Marks the document modified, or unmodified: it then holds what its file
    // holds, and the undo history's present step is the saved one.  Undo and
    // redo back to that step make it unmodified again, unless the model was
    // changed meanwhile in a way the history does not hold (a console
    // statement, a direct setting).
    void setModified(bool modified) override;
    bool isReadonly() const { return m_readonly; }
    void setReadonly(bool readonly);
    bool isSlave() const { return m_slave; }
    void setSlave(bool slave);
    bool isProtected() const { return m_protected; }
    bool isMeshModified() const { return m_meshModified; }
    void setMeshModified(bool modified);
    bool isGeometryModified() const { return m_geometryModified; }
    void setGeometryModified(bool modified);
    bool needsRegeneration() const { return m_needsRegeneration; }
    bool isGeneratingGeometry() const { return m_generatingGeometry; }
    // Set by the mesh page while it builds the mesh; the window's events go on
    // meanwhile, so whatever would pull the document or its mesh from under
    // the build (closing, exporting) waits for it.
    bool isBuildingMesh() const { return m_buildingMesh; }
    void setBuildingMesh(bool building);
    // The mesh shared with a reader off the window's thread (the tables of a
    // MAT export): it lives on, also when the document goes, until the reader
    // lets it go.  While a reader holds the mesh (holdMesh), no build changes
    // it: the mesh page builds once the last hold is let go (meshReleased).
    std::shared_ptr<const CDT> sharedCdt() const { return m_cdt; }
    void holdMesh();
    void releaseMesh();
    bool isMeshHeld() const { return m_meshHolds > 0; }
    // A generation or a mesh build runs.
    bool isBusy() const { return m_generatingGeometry || m_buildingMesh; }
    bool isUndoInProgress() const { return m_undoInProgress; }
    bool markLoaded();

    // Why the model may not be edited now (a view-only, protected document, or
    // one that holds simulation data); empty when it may.
    QString editLockReason() const;
    // The refusal a change of the member `what` ("winding.numberTurns")
    // meets now, and that of a step (a command's text, "Undo"); empty when
    // none.
    QString changeRefusal(const QString &what) const;
    QString stepRefusal(const QString &step) const;

    const QImage &previewImage() const { return m_previewImage; }
    const QByteArray &dataMA() const { return m_dataMA; }
    bool hasSimulationData() const;

    // --- owned objects -------------------------------------------------------
    UndoStack *undoStack() const { return m_undoStack; }
    Winding *winding() const { return m_winding; }
    Materials *materials() const override { return m_materials; }
    QObject *materialsOwnerObject() override { return this; }
    // The signals the materials and the winding follow, typed.
    OwnerSignal<> materialsChangedSignal() override { return {this, &Document::materialsChanged}; }
    OwnerSignal<> statorSubdomainsMaterialChangedSignal() override
    {
        return {this, &Document::statorSubdomainsMaterialChanged};
    }
    OwnerSignal<> rotorSubdomainsMaterialChangedSignal() override
    {
        return {this, &Document::rotorSubdomainsMaterialChanged};
    }
    OwnerSignal<> generateMotorGeometryStartedSignal() override
    {
        return {this, &Document::generateMotorGeometryStarted};
    }
    OwnerSignal<> generateMotorGeometryFinishedSignal() override
    {
        return {this, &Document::generateMotorGeometryFinished};
    }
    OwnerSignal<double> laminationLengthChangedSignal() override { return {this, &Document::laminationLengthChanged}; }
    OwnerSignal<double> axialStatorSkewChangedSignal() override { return {this, &Document::axialStatorSkewChanged}; }
    OwnerSignal<int> rotorNumberPolePairsChangedSignal() override
    {
        return {this, &Document::rotorNumberPolePairsChanged};
    }
    ScriptEngineManager *scriptEngineManager() const override { return m_scriptEngineManager; }
    ScriptObject *statorScriptObject() const { return m_statorScriptObject; }
    ScriptObject *rotorScriptObject() const { return m_rotorScriptObject; }
    const GeometryData &geometryData() const override { return m_geometryData; }
    CDT &cdt() const override { return *m_cdt; }

    // --- properties ----------------------------------------------------------
    MachineType machineType() const { return m_machineType; }
    void setMachineType(Document::MachineType type);
    int machinePeriodicity() const;

    double statorOuterDiameter() const override { return m_statorOuterDiameter; }
    void setStatorOuterDiameter(double diameter);
    double statorOuterRadius() const { return m_statorOuterDiameter / 2.0; }
    void setStatorOuterRadius(double radius) { setStatorOuterDiameter(2.0 * radius); }
    double statorInnerDiameter() const override { return m_statorInnerDiameter; }
    void setStatorInnerDiameter(double diameter);
    double statorInnerRadius() const { return m_statorInnerDiameter / 2.0; }
    void setStatorInnerRadius(double radius) { setStatorInnerDiameter(2.0 * radius); }
    int statorNumberSlots() const override { return m_statorNumberSlots; }
    void setStatorNumberSlots(int numberSlots);
    int statorNumberSlotLayers() const;
    void setStatorNumberSlotLayers(int layers);
    Winding::LayersOrientation statorSlotLayersOrientation() const;
    void setStatorSlotLayersOrientation(Winding::LayersOrientation orientation);
    QString statorScript() const { return m_statorScript; }
    void setStatorScript(const QString &name);
    QVariantMap statorScriptProperties() const;
    void setStatorScriptProperties(const QVariantMap &map);
    // The half-slot shapes: an import's stored list; else, with a loaded
    // script and ordered diameters, the script's shapes fetched once and kept.
    const JsShapePtrList &statorSlotGeometry() override;
    void setStatorSlotGeometry(const JsShapePtrList &shapes);
    // The half-slot material points, fetched once from a loaded script and
    // each flagged valid when it lies in the half-slot sector.
    const MaterialPointList &statorMaterialPoints() override;
    void setStatorMaterialPoints(const MaterialPointList &points);

    double rotorOuterDiameter() const override { return m_rotorOuterDiameter; }
    void setRotorOuterDiameter(double diameter);
    double rotorOuterRadius() const { return m_rotorOuterDiameter / 2.0; }
    void setRotorOuterRadius(double radius) { setRotorOuterDiameter(2.0 * radius); }
    double rotorInnerDiameter() const override { return m_rotorInnerDiameter; }
    void setRotorInnerDiameter(double diameter);
    double rotorInnerRadius() const { return m_rotorInnerDiameter / 2.0; }
    void setRotorInnerRadius(double radius) { setRotorInnerDiameter(2.0 * radius); }
    int rotorNumberPolePairs() const override { return m_rotorNumberPolePairs; }
    void setRotorNumberPolePairs(int polePairs);
    QString rotorScript() const { return m_rotorScript; }
    void setRotorScript(const QString &name);
    QVariantMap rotorScriptProperties() const;
    void setRotorScriptProperties(const QVariantMap &map);
    // The half-pole shapes: an import's stored list; else, with a loaded script
    // and ordered diameters, the script's shapes closed into the pole outline,
    // fetched once and kept.
    const JsShapePtrList &rotorPoleGeometry() override;
    void setRotorPoleGeometry(const JsShapePtrList &shapes);
    const MaterialPointList &rotorMaterialPoints() override;
    void setRotorMaterialPoints(const MaterialPointList &points);

    // The mesh and air-gap settings whole; each field also has its property.
    const MeshSettings &meshSettings() const override { return m_meshSettings; }
    const AirGapSettings &airGapSettings() const override { return m_airGapSettings; }
    bool autoSizeBoundMesh() const { return m_meshSettings.autoSizeBound; }
    void setAutoSizeBoundMesh(bool on);
    double sizeBoundMesh() const { return m_meshSettings.sizeBound; }
    void setSizeBoundMesh(double size);
    int airgapNumberLayers() const { return m_airGapSettings.numberLayers; }
    void setAirgapNumberLayers(int layers);
    double airgapMeshQuality() const { return m_airGapSettings.meshQuality; }
    void setAirgapMeshQuality(double quality);
    bool refineMeshInAirgap() const { return m_airGapSettings.refine; }
    void setRefineMeshInAirgap(bool on);
    int airgapMeshSlices() const { return m_airGapSettings.meshSlices; }
    void setAirgapMeshSlices(int slices);
    BoundaryConditionMode boundaryConditionMode() const
    {
        return BoundaryConditionMode(m_meshSettings.boundaryConditionMode);
    }
    void setBoundaryConditionMode(Document::BoundaryConditionMode mode);
    BoundaryCondition boundaryCondition() const { return BoundaryCondition(m_meshSettings.boundaryCondition); }
    void setBoundaryCondition(Document::BoundaryCondition condition);
    double laminationLength() const override { return m_laminationLength; }
    void setLaminationLength(double length);
    double axialStatorSkew() const override { return m_axialStatorSkew; }
    void setAxialStatorSkew(double degrees);
    double axialRotorSkew() const { return m_axialRotorSkew; }
    void setAxialRotorSkew(double degrees);

    // --- derived values ------------------------------------------------------
    double airgap() const override;
    double airgapMiddleRadius() const override;
    int periodicity() const override { return m_periodicity; }
    double periodAngle() const override;
    bool isStatorImported() const;
    bool isRotorImported() const;
    bool isStatorGeometryValid() const override { return m_statorSlotGeometryValid; }
    bool isRotorGeometryValid() const override { return m_rotorPoleGeometryValid; }
    bool isRotorPoleGeometryLoaded() const { return m_rotorPoleGeometryLoaded; }
    // The half-pitch angle of a pole, 180 / (2p), and of a slot, 180 / Ns; 0
    // for a count below 1.
    double halfPoleAngle() const;
    double halfSlotAngle() const;
    // A tenth of the air gap, never negative: how far the rotor and stator
    // sectors reach into the air gap.
    double airgapMargin() const;
    bool hasValidStatorDiameters() const { return m_statorOuterDiameter > m_statorInnerDiameter; }
    bool hasValidRotorDiameters() const { return m_rotorOuterDiameter > m_rotorInnerDiameter; }
    // Whether the diameters and counts lie within what the model supports
    // (core/modellimits.h); nothing is generated from a machine beyond them.
    bool isSizeSupported() const;
    bool isGeometryMotorMode() const { return m_mode == Mode::GeometryMotor; }
    bool isWindingOrMeshMode() const { return m_mode == Mode::Winding || m_mode == Mode::Mesh; }

    Q_INVOKABLE bool isInnerRotor() const override { return m_machineType == MachineType::InnerRotor; }
    Q_INVOKABLE bool isOuterRotor() const override { return m_machineType == MachineType::OuterRotor; }
    Q_INVOKABLE bool isStatorNumberSlotLayersSingle() const;
    Q_INVOKABLE bool isStatorNumberSlotLayersDouble() const;
    Q_INVOKABLE bool isStatorSlotLayersOrientationUpperLower() const;
    Q_INVOKABLE bool isStatorSlotLayersOrientationLeftRight() const;

    // --- error words ---------------------------------------------------------
    GeometryErrors geometryErrors() const override { return m_geometryErrors; }
    MaterialErrors statorMaterialErrors() const override { return m_statorMaterialErrors; }
    MaterialErrors rotorMaterialErrors() const override { return m_rotorMaterialErrors; }
    WindingErrors windingErrors() const override { return m_windingErrors; }
    MeshErrors meshErrors() const { return m_meshErrors; }
    void setStatorMaterialErrors(MaterialErrors errors) override;
    void setRotorMaterialErrors(MaterialErrors errors) override;
    void setWindingErrors(WindingErrors errors) override;
    void setMeshErrors(MeshErrors errors) override;
    void setWindingErrorFlag(WindingErrors bits, bool on) override;
    void setMeshErrorFlag(MeshErrors bits, bool on) override;
    QString geometryErrorsText() const;
    QString statorMaterialErrorsText() const;
    QString rotorMaterialErrorsText() const;
    QString windingErrorsText() const;
    QString meshErrorsText() const;
    QString errorText() const;

    // Recomputes the geometry error word; emits geometryErrorsChanged when it changes.
    void updateGeometryErrors();
    // Follows the diameters with the mesh size bound while the automatic size is on.
    void updateAutoSizeBoundMesh();

    // --- source geometry -----------------------------------------------------
    // Drop a script side's cached shapes and points; an import keeps its lists.
    // A side whose script was stopped is called again, unless `keepStops`:
    // the opening of a project calls a stopped script no more.
    void clearStatorScriptGeometry(bool keepStops = false);
    void clearRotorScriptGeometry(bool keepStops = false);
    // Examine the stored list against the sector of the current dimensions.
    bool checkStatorSlotGeometry();
    bool checkRotorPoleGeometry();
    // The shapes that leave the half-pole sector (widened into the air gap).
    JsShapePtrList rotorShapesOutsideSector(const JsShapePtrList &shapes) const;
    // The stored shapes that leave their sector; empty while the side is valid.
    JsShapePtrList rotorPoleOutsideShapes() const;
    JsShapePtrList statorSlotOutsideShapes() const;
    // Outline of the half-pole and half-slot sectors, widened into the air gap.
    QPainterPath rotorPoleRegionPath() const;
    QPainterPath statorSlotRegionPath() const;
    // The pole outline around the regions that carry a material: the borders of
    // the half pole are left out except where a magnet needs them.
    JsShapePtrList closeRotorPoleGeometry(double outerRadius, double innerRadius, const JsShapePtrList &shapes,
                                          const MaterialPointList &points);
    // The material points of a whole pole and of a whole slot: the half-pitch
    // points and their mirror images x -> -x.
    MaterialPointList rotorPoleMaterialPoints();
    MaterialPointList statorSlotMaterialPoints();

    // --- motor geometry ------------------------------------------------------
public Q_SLOTS:
    // Builds the regions of the whole machine; false when nothing was generated
    // (a source page is shown, or a generation already runs).  Generating in
    // the background, the call only starts the work on a pool thread and
    // generateMotorGeometryFinished follows; a call while that runs asks for
    // one more run after it.  Otherwise the call returns with the regions,
    // having waited in a local event loop that holds back user input.
    bool generateMotorGeometry();

public:
    // Set by a document window that shows: the window goes on answering while
    // the regions are searched.  Turning it off waits for a running generation.
    void setGenerateInBackground(bool on);
    bool generatesInBackground() const { return m_generateInBackground; }
    // Returns once no generation runs in the background, its regions taken
    // over (generateMotorGeometryFinished emitted).
    void waitForMotorGeometry();
    const SubdomainList &subdomains() const override { return m_geometryData.subdomains; }
    // The regions under the material points, found by the generation of the
    // regions above; empty for regions made elsewhere.
    const RegionsAtPoints &materialPlacement() const { return m_materialPlacement; }
    bool isGeneratingMotorGeometry() const { return m_generatingGeometry; }
    // Drops the stored simulation data (not in slave mode).
    void clearDataMA();

    // --- slot regions and areas ----------------------------------------------
    SubdomainList statorSlotWindingSubdomains() const;
    SubdomainList statorSlotAirSubdomains() const;
    QPainterPath statorSlotWindingPath() const;
    QPainterPath statorSlotPath() const;
    double statorSlotWindingArea() const;
    double statorSlotArea() const;
    double statorIronArea() const;
    double rotorIronArea() const;
    double rotorMagnetArea() const;
    double rotorConductorArea() const;
    bool hasSubdomains(int scope, int materialType) const;
    // Every winding region, the slot on +y first and the others clockwise,
    // inside a slot by layer as the coil slots are numbered.
    SubdomainList windingSlotRegions() const;
    // The winding regions of the current geometry as the winding reads them.
    StatorWindingRegions collectStatorWindingRegions() const;

    // The stator's winding regions as the winding uses them; empty until the
    // generated regions carry their materials.
    const StatorWindingRegions &statorWindingRegions() const override { return m_statorWindingRegions; }
    // Takes the winding regions of a new generation and announces that the
    // stator regions carry their materials again.
    void setStatorWindingRegions(const StatorWindingRegions &regions);

    // --- scripts -------------------------------------------------------------
    // Runs a statement typed into the console.  While the document may not be
    // edited, the statement's assignments to the model and calls of its slots
    // are refused with a script error; reading values still works.
    void evaluateCommand(const QString &text);
    // The refusal a script change of object.member meets now; empty when none.
    QString scriptEditRefusal(const QString &object, const QString &member) const;
    // Runs a script file in the document's engine; false when it is missing,
    // unreadable, has a syntax error, throws or is stopped.
    bool evaluateScriptFile(const QString &path);
    // Loads a side's script and binds its parameter object; false when the file
    // does not run or does not define both objects of the side.
    bool loadStatorScript(const QString &path);
    bool loadRotorScript(const QString &path);
    bool isStatorScriptLoaded() const { return m_statorScriptLoaded; }
    bool isRotorScriptLoaded() const { return m_rotorScriptLoaded; }
    // The shapes and material points of the script object "rotor" or "stator".
    JsShapePtrList getGeometry(const QString &objectName);
    MaterialPointList getMaterials(const QString &objectName);
    // A side's shapes: the import's copy, the loaded script's, or none.
    JsShapePtrList rotorScriptGeometry();
    JsShapePtrList statorScriptGeometry();
    // Script-file watching: a changed file reloads its side 200 ms later,
    // keeping the parameter values.
    void setupScriptFileWatch();
    void onScriptFileChanged(const QString &path);
    void reloadStatorScript();
    void reloadRotorScript();
    QStringList watchedScriptFiles() const;

public Q_SLOTS:
    // Reactions to the script-parameter objects and the winding layers.
    void onRotorScriptVariableChanged(const QString &name, const QVariant &value);
    void onRotorVariableChanged(const QString &name, const QVariant &value);
    void onStatorScriptVariableChanged(const QString &name, const QVariant &value);
    void onStatorVariableChanged(const QString &name, const QVariant &value);
    void onWindingLayersChanged();

public:
    // --- symmetry ------------------------------------------------------------
    bool layoutRepeats(const QString &layout, int n, BoundaryCondition kind) const;
    BoundaryCondition automaticBoundaryCondition() const;
    Symmetry symmetry() const;
    // Brings the boundary condition in line with the machine's symmetry.  A
    // condition that follows from the model is derived: its change does not
    // mark the document modified.
    void updateBoundaryCondition() override;

    // --- undo history ----------------------------------------------------------
    // Push one property change of the document, its winding or its materials,
    // only when the value differs from the current one and the object has the
    // property; true when a command was pushed (and run).
    bool pushSetProperty(const QString &name, const QVariant &value);
    bool pushSetWindingProperty(const QString &name, const QVariant &value);
    bool pushSetMaterialsProperty(const QString &name, const QVariant &value);
    // Pushes a ready command (the stack owns it and runs it at once); a command
    // with a property step its object does not have is refused and deleted.
    bool pushUndoCommand(QUndoCommand *command);
    // One step back or forward; regenerates the motor geometry when the step
    // left it modified and a motor, winding or mesh page is shown.  A step
    // asked for inside another change runs when that change has ended.
    void undo();
    void redo();

    // True while a change of the model runs: a pushed step, an undo or redo
    // step, or a console statement, with everything their setters and
    // listeners do (a script may let the event loop turn meanwhile).
    bool isChangeInProgress() const { return m_changeDepth > 0; }
    // Runs the action now, or once the change in progress has ended (on a
    // later turn of the event loop); dropped when the context is gone.
    void runAfterChange(QObject *context, std::function<void()> action);

    // --- project file and simulation data ------------------------------------
    bool load(const QString &fileName);
    bool readProjectBody(QDataStream &stream);
    // The file this document was last loaded from or saved to.
    QString fileName() const { return m_fileName; }
    bool save(const QString &fileName, const QImage *preview);
    // Why the last save failed (the system's reason); empty after a success.
    QString saveErrorString() const { return m_saveError; }
    // True when a file exists at `fileName` that this document neither read
    // nor wrote as it now is: another file of that name, or its own file
    // changed on disk since.  Writing there replaces what nobody chose to
    // replace.
    bool isForeignFile(const QString &fileName) const;
    // True when save would write nothing: the document's own file exists and
    // nothing changed since it was read or written.
    bool isSavedTo(const QString &fileName) const;
    bool reportNewerVersion();
    // Tells the user the file being read is damaged; returns false.
    bool reportDamagedFile();
    bool readProtectedBody(QDataStream &stream);
    // Writes the full project form after its magic; false when it cannot.
    bool writeProjectBody(QDataStream &stream);
    bool exchangeFileToDataMA(const QString &fileName);
    bool dataMAToExchangeFile(const QString &fileName) const;

Q_SIGNALS:
    void modeChanged(Document::Mode mode);
    void readonlyChanged(bool readonly);
    void dataMAChanged();
    void slaveChanged(bool slave);
    void modifiedChanged(bool modified);
    void geomertyModifiedChanged(bool modified);
    void meshModifiedChanged(bool b);
    void documentLoaded();
    void machineTypeChanged(Document::MachineType type);
    void statorInnerDiameterChanged(double diameter);
    void statorOuterDiameterChanged(double diameter);
    void statorNumberSlotsChanged(uint numberSlots);
    void statorNumberSlotLayersChanged();
    void statorSlotLayersOrientationChanged();
    void statorScriptChanged(const QString &name);
    void statorPropertyChanged(const QString &propName, const QVariant &value);
    void statorSlotGeometryChanged();
    void statorScriptLoaded();
    void statorMaterialPointsChanged();
    void statorSubdomainsMaterialChanged();
    void autoSizeBoundMeshChanged(bool on);
    void sizeBoundMeshChanged(double size);
    void airgapChanged(double airgap);
    void airgapNumberLayersChanged(int layers);
    void airgapMeshQualityChanged(double quality);
    void refineMeshInAirgapChanged(bool on);
    void airgapMeshSlicesChanged(int slices);
    void boundaryConditionModeChanged(Document::BoundaryConditionMode mode);
    void boundaryConditionChanged(Document::BoundaryCondition condition);
    void periodicityChanged(int periodicity);
    void rotorOuterDiameterChanged(double diameter);
    void rotorInnerDiameterChanged(double diameter);
    void rotorNumberPolePairsChanged(int polePairs);
    void rotorScriptChanged(const QString &name);
    void rotorPropertyChanged(const QString &propName, const QVariant &value);
    void rotorPoleGeometryChanged();
    void rotorScriptLoaded();
    void rotorMaterialPointsChanged();
    void rotorSubdomainsMaterialChanged();
    void laminationLengthChanged(double length);
    void axialStatorSkewChanged(double degrees);
    void axialRotorSkewChanged(double degrees);
    void generateMotorGeometryStarted();
    void generateMotorGeometryFinished();
    void materialsChanged();
    void meshChanged();
    void buildingMeshChanged(bool building);
    // The last hold on the mesh was let go.
    void meshReleased();
    // An edit was refused (another change was still being applied): whatever
    // shows the model's values shows them again.
    void editRefused();
    void geometryErrorsChanged(GeometryErrors errors);
    void statorMaterialErrorsChanged(MaterialErrors errors);
    void rotorMaterialErrorsChanged(MaterialErrors errors);
    void windingErrorsChanged(WindingErrors errors);
    void meshErrorsChanged(MeshErrors errors);

protected:
    // A deferred deletion that arrives while the geometry is generated waits
    // until the generation has ended.
    bool event(QEvent *event) override;

private:
    void markModified() { setModified(true); }
    // The end of a generation, on the GUI thread: the regions taken over.
    void takeGeneratedGeometry();
    void finishMotorGeometry(const MotorGeometryResult &result);
    // Sets the boundary condition the symmetry allows; only a user's edit
    // marks the document modified.
    void applyBoundaryCondition(Document::BoundaryCondition requested, bool userEdit);
    // The preview picture of a protected file, or a null image (logged) when it
    // is damaged or larger than a preview may be.
    QImage decodePreviewPicture(const QByteArray &bytes) const;
    // The bytes of an exchange file without simulation data: a MAT file
    // holding one empty struct "Dummy"; empty (logged) when it cannot be made.
    static QByteArray emptyExchangeFile();
    // After an undo or redo step: regenerates the motor when the step left it
    // modified and a motor, winding or mesh page is shown.
    void regenerateAfterHistoryStep();
    // Unmodified again when an undo or redo step went back to the saved step.
    void settleSavedState();
    void scriptVariableChanged(bool rotor, const QString &origin, const QString &name, const QVariant &value);
    void clearStatorCaches();
    void clearRotorCaches();
    void setGeometryErrors(GeometryErrors errors);
    // Pushes the change of one property of the target when it differs.
    bool pushPropertyStep(QObject *target, const QString &name, const QVariant &value);
    // True, with the refusal said once (on the console and in the log), when
    // the document is locked against changes of its model (the refusal is
    // not empty).
    bool refusedByLock(const QString &refusal);
    // True (and said on the console) when a command is pushed while another
    // one writes its value.
    bool refusedWhileWriting(const QString &what);
    // Either refusal above for a change of the property named what.
    bool changeRefused(const QString &what);
    void registerScriptGlobals();
    // The refusal a script write of object.member meets now; a write that
    // goes through in a console statement is noted for its undo step.
    QString admitScriptWrite(const QObject *object, const QString &member);
    // After a console statement: what it wrote becomes one undo step; the
    // model counts as changed outside the history as it did before it.
    void pushStatementStep(const QString &text, bool changedOutsideBefore);
    // Puts the document's face and the bound script objects back under their
    // global names when a statement assigned another value to one of them.
    void restoreScriptGlobals();
    // Runs a side's script function through the runaway guard, or not at all
    // while a call of the side's script stays stopped (a group of the script
    // engine manager, named by the side, until the side's values or script
    // change); `stopped` tells which.
    QScriptValue callScriptFunction(const QScriptValue &object, const QString &objectName, const char *function,
                                    bool *stopped);
    void forgetStoppedScriptCalls(const QString &objectName);
    // The file of a side's script name in its folder; "" (and said on the
    // console and in the log) for a name that leaves the folder.
    QString sideScriptFile(const QString &folder, const QString &name);
    bool loadScriptSide(ScriptObject *object, const QString &path, const char *className,
                        const char *instanceName, const char *uiClassName, const char *uiName,
                        const char *uiFactory);
    void watchScriptFile(const QString &path);
    void unwatchScriptFile(const QString &path);

    bool m_modified = false;
    // Since the document was last unmodified, the model changed outside the
    // undo history.
    bool m_changedOutsideHistory = false;
    UndoStack *m_undoStack = nullptr;
    bool m_undoInProgress = false;
    Mode m_mode = Mode::GeometryMotor;
    bool m_modeChanged = false;
    bool m_generatingGeometry = false;
    bool m_buildingMesh = false;
    bool m_deleteAfterGeneration = false;
    bool m_generateInBackground = false;
    // The generation running in the background, and whether another was asked
    // for meanwhile.
    QFutureWatcher<MotorGeometryResult> *m_generation = nullptr;
    bool m_generateAgain = false;
    // Set once nobody wants the regions of the running generation (the
    // document goes away): the generation then stops soon, leaving none.
    std::shared_ptr<std::atomic<bool>> m_generationCancel;
    QElapsedTimer m_generationTimer;
    // Counts every change that makes the generated geometry stale.
    quint64 m_geometryChangeCount = 0;
    quint64 m_changesAtGenerationStart = 0;
    bool m_readonly = false;
    bool m_slave = false;
    int m_commandDepth = 0;
    // The model members a console statement wrote, each with its value
    // before the statement's first write to it.
    struct StatementWrite
    {
        QPointer<QObject> object;
        QByteArray name;
        QVariant before;
    };
    QList<StatementWrite> m_statementWrites;
    // Changes in progress, and what waits for their end.
    class ChangeScope;
    int m_changeDepth = 0;
    bool m_generationDeferred = false;
    bool m_afterChangePosted = false;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_afterChange;
    void endChange();
    void runWaitingActions();
    bool m_protected = false;
    QImage m_previewImage;
    QByteArray m_previewPicture; // the PNG bytes m_previewImage was read from
    GeometryErrors m_geometryErrors = 0;
    MaterialErrors m_rotorMaterialErrors = 0;
    MaterialErrors m_statorMaterialErrors = 0;
    WindingErrors m_windingErrors = 0;
    MeshErrors m_meshErrors = 0;
    QByteArray m_dataMA;
    // A history the project reader could not rebuild whole (not JSON, steps or
    // keys it does not know, values it cannot decode): its stored text, written
    // back as it was while the stack stays as the file left it, which is then
    // m_rebuiltUndoHistory.
    bool m_keepStoredUndoHistory = false;
    QByteArray m_storedUndoHistory;
    QByteArray m_rebuiltUndoHistory;
    QString m_fileName;
    // The digest of m_fileName's bytes as they were read or written.
    QByteArray m_fileDigest;
    QString m_saveError;
    QString m_loadingFileName;
    QFileSystemWatcher *m_watcher = nullptr;
    bool m_statorScriptLoaded = false;
    QTimer *m_statorReloadTimer = nullptr;
    bool m_rotorScriptLoaded = false;
    QTimer *m_rotorReloadTimer = nullptr;
    MachineType m_machineType = MachineType::InnerRotor;
    double m_statorOuterDiameter = 300;
    double m_statorInnerDiameter = 150;
    int m_statorNumberSlots = 18;
    QString m_statorScript;
    ScriptObject *m_statorScriptObject = nullptr;
    double m_rotorOuterDiameter = 145;
    double m_rotorInnerDiameter = 30;
    int m_rotorNumberPolePairs = 6;
    QString m_rotorScript;
    ScriptObject *m_rotorScriptObject = nullptr;
    MeshSettings m_meshSettings;
    // The bound set by hand, given back when the automatic size is turned off.
    double m_manualSizeBoundMesh = 10;
    AirGapSettings m_airGapSettings;
    int m_periodicity = 1;
    double m_laminationLength = 100;
    double m_axialStatorSkew = 0;
    double m_axialRotorSkew = 0;
    Winding *m_winding = nullptr;
    Materials *m_materials = nullptr;
    ScriptEngineManager *m_scriptEngineManager = nullptr;
    bool m_needsRegeneration = false;
    bool m_geometryModified = false;
    GeometryData m_geometryData;
    RegionsAtPoints m_materialPlacement;
    // Where the last generation pinched parts thinner than its tolerance.
    QList<QPointF> m_thinPlaces;
    StatorWindingRegions m_statorWindingRegions;
    std::shared_ptr<CDT> m_cdt;
    int m_meshHolds = 0;
    bool m_meshModified = false;
    bool m_statorMaterialPointsLoaded = false;
    MaterialPointList m_statorMaterialPoints;
    bool m_rotorMaterialPointsLoaded = false;
    MaterialPointList m_rotorMaterialPoints;
    bool m_statorSlotGeometryLoaded = false;
    JsShapePtrList m_statorSlotGeometry;
    bool m_statorSlotGeometryValid = false;
    bool m_rotorPoleGeometryLoaded = false;
    JsShapePtrList m_rotorPoleGeometry;
    bool m_rotorPoleGeometryValid = false;
};

Q_DECLARE_METATYPE(Document::MachineType)
Q_DECLARE_METATYPE(Document::BoundaryConditionMode)
Q_DECLARE_METATYPE(Document::BoundaryCondition)
Q_DECLARE_METATYPE(Document::Mode)

QString machineTypeName(Document::MachineType type);
// True when two point lists differ in a position or a material (the valid flag
// is not compared); lists sharing their data never differ.
bool materialPointListsDiffer(const MaterialPointList &a, const MaterialPointList &b);
// True when two shape lists differ in count or hold another shape object at
// some index (identity, not geometry); lists sharing their data never differ.
bool shapeListsDiffer(const JsShapePtrList &a, const JsShapePtrList &b);
// The shapes rotated `count` times by 360 / count degrees, shared shapes once.
JsShapePtrList replicateShapes(const JsShapePtrList &shapes, int count);
double pointAngle(const QPointF &point);
