#include "core/document.h"

#include "platform/documentfolders.h"
#include "base/modellimits.h"
#include "core/metatypes.h"
#include "core/undocommand.h"
#include "core/undostack.h"
#include "core/geometrysource.h"
#include "geometry/polarpoint.h"
#include "materials/abstractmaterial.h"
#include "materials/materials.h"
#include "scripting/accessordefinitions.h"
#include "scripting/guardedobjectclass.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"

#include <QDebug>
#include <QFileSystemWatcher>
#include <QLineF>
#include <QScriptEngine>
#include <QTimer>
#include <QtMath>

#include <cmath>
#include <numeric>

namespace {

template<typename Enum>
QScriptValue enumToScript(QScriptEngine *engine, const Enum &value)
{
    return engine->newVariant(QVariant::fromValue(value));
}

template<typename Enum>
void enumFromScript(const QScriptValue &object, Enum &value)
{
    // An array is no value of an enumeration: converting it would walk its
    // length, which a script sets at will.
    if (object.isArray()) {
        value = static_cast<Enum>(0);
        return;
    }
    const QVariant variant = object.toVariant();
    bool ok = false;
    const int number = variant.toInt(&ok);
    if (variant.canConvert<Enum>() && variant.userType() == qMetaTypeId<Enum>())
        value = variant.value<Enum>();
    else
        value = static_cast<Enum>(ok ? number : 0);
}

// Lengths and angles of the model are finite numbers: a value that is not is
// refused (it would reach the scripts, the painters and the project file).
bool acceptsNumber(double value, const char *property)
{
    if (std::isfinite(value))
        return true;
    qWarning().noquote() << QStringLiteral("Document: %1 cannot be %2, the value is ignored")
                                .arg(QLatin1String(property))
                                .arg(value);
    return false;
}

QScriptValue readOnlyEnumObject(QScriptEngine *engine,
                                const QList<QPair<QString, QVariant>> &values)
{
    QScriptValue object = engine->newObject();
    for (const auto &entry : values)
        object.setProperty(entry.first, engine->newVariant(entry.second),
                           QScriptValue::ReadOnly | QScriptValue::Undeletable);
    return object;
}

} // namespace

Document::Document(QObject *parent)
    : QObject(parent)
    , m_cdt(createCdt(), CdtDeleter())
{
    // Values of the system's own types travel through QVariant streams (undo
    // history, project file): their registration must precede any read.
    registerMetaTypes();
    registerStringConverters();

    m_undoStack = new UndoStack(this);
    m_statorScriptObject = new ScriptObject(QStringLiteral("stator"), this);
    m_rotorScriptObject = new ScriptObject(QStringLiteral("rotor"), this);
    m_winding = new Winding(this);
    m_materials = new Materials(this);
    m_scriptEngineManager = new ScriptEngineManager(this);

    setObjectName(QStringLiteral("motor"));

    setupScriptFileWatch();

    registerScriptGlobals();

    // The previous value that the parameter signals carry is not needed here.
    connect(m_rotorScriptObject, &ScriptObject::scriptVariableChanged, this, &Document::onRotorScriptVariableChanged);
    connect(m_rotorScriptObject, &ScriptObject::variableChanged, this, &Document::onRotorVariableChanged);
    connect(m_statorScriptObject, &ScriptObject::scriptVariableChanged, this, &Document::onStatorScriptVariableChanged);
    connect(m_statorScriptObject, &ScriptObject::variableChanged, this, &Document::onStatorVariableChanged);
    connect(m_winding, &Winding::numberLayersChanged, this, &Document::onWindingLayersChanged);
    connect(m_winding, &Winding::layersOrientationChanged, this, &Document::onWindingLayersChanged);
    connect(m_winding, &Winding::layoutCoilsChanged, this, [this] { updateBoundaryCondition(); });
    connect(this, &Document::materialsChanged, this, [this] { markModified(); });
    connect(this, &Document::generateMotorGeometryFinished, this, [this] { updateBoundaryCondition(); });
}

Document::~Document()
{
    // A generation still running on the pool has nobody to hand its regions to.
    if (m_generationCancel)
        m_generationCancel->store(true);
}

void Document::registerScriptGlobals()
{
    QScriptEngine *engine = m_scriptEngineManager->engine();
    QScriptValue global = engine->globalObject();
    const QScriptEngine::QObjectWrapOptions options = QScriptEngine::ExcludeSuperClassMethods
        | QScriptEngine::ExcludeSuperClassProperties | QScriptEngine::ExcludeDeleteLater;
    // The document's script face refuses edits while a console statement
    // runs against a document that may not be edited.
    auto *face = new GuardedObjectClass(
        engine, this, options,
        [this](const QObject *object, const QString &member) { return admitScriptWrite(object, member); },
        m_scriptEngineManager);
    // The document's face stands for the model under "motor" for good: a
    // statement that assigns another value to it is undone at its end
    // (restoreScriptGlobals).
    global.setProperty(QStringLiteral("motor"), face->instance(), QScriptValue::ReadOnly | QScriptValue::Undeletable);
    guardAccessorDefinitions(engine);
    m_scriptEngineManager->console()->printAllArguments(global.property(QStringLiteral("console")));
    for (ScriptObject *side : {m_statorScriptObject, m_rotorScriptObject}) {
        side->setWriteLock([this, side](const QString &name) { return admitScriptWrite(side, name); });
    }

    qScriptRegisterMetaType<MachineType>(engine, enumToScript<MachineType>, enumFromScript<MachineType>);
    global.setProperty(QStringLiteral("MachineType"),
                       readOnlyEnumObject(engine, {{QStringLiteral("InnerRotor"), QVariant::fromValue(MachineType::InnerRotor)},
                                                   {QStringLiteral("OuterRotor"), QVariant::fromValue(MachineType::OuterRotor)}}),
                       QScriptValue::ReadOnly | QScriptValue::Undeletable);

    qScriptRegisterMetaType<Winding::LayersOrientation>(engine, enumToScript<Winding::LayersOrientation>,
                                                        enumFromScript<Winding::LayersOrientation>);
    global.setProperty(QStringLiteral("SlotLayersOrientation"),
                       readOnlyEnumObject(engine, {{QStringLiteral("UpperLower"), QVariant::fromValue(Winding::LayersOrientation::UpperLower)},
                                                   {QStringLiteral("LeftRight"), QVariant::fromValue(Winding::LayersOrientation::LeftRight)}}),
                       QScriptValue::ReadOnly | QScriptValue::Undeletable);
}

// --- state -------------------------------------------------------------------

void Document::setMode(Document::Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_modeChanged = true;
    Q_EMIT modeChanged(mode);
    if (mode != Mode::GeometryStator && mode != Mode::GeometryRotor
        && (m_geometryModified || m_needsRegeneration))
        generateMotorGeometry();
}

void Document::setModified(bool modified)
{
    if (modified && m_readonly)
        modified = false;
    if (modified) {
        // What a step of the history writes, and what the generation derives
        // from the model, is undone with the history; anything else is not.
        if (!UndoCommand::isWritingValue() && !m_generatingGeometry)
            m_changedOutsideHistory = true;
    } else {
        m_undoStack->setClean();
        m_changedOutsideHistory = false;
    }
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void Document::setReadonly(bool readonly)
{
    if (readonly == m_readonly)
        return;
    m_readonly = readonly;
    Q_EMIT readonlyChanged(readonly);
    if (readonly) {
        setMeshModified(false);
        setModified(false);
    }
}

void Document::setSlave(bool slave)
{
    if (slave == m_slave)
        return;
    m_slave = slave;
    Q_EMIT slaveChanged(slave);
}

void Document::setBuildingMesh(bool building)
{
    if (building == m_buildingMesh)
        return;
    m_buildingMesh = building;
    Q_EMIT buildingMeshChanged(building);
}

void Document::holdMesh()
{
    ++m_meshHolds;
}

void Document::releaseMesh()
{
    if (m_meshHolds <= 0)
        return;
    if (--m_meshHolds == 0)
        Q_EMIT meshReleased();
}

void Document::setMeshModified(bool modified)
{
    if (modified == m_meshModified)
        return;
    m_meshModified = modified;
    Q_EMIT meshModifiedChanged(modified);
}

void Document::setGeometryModified(bool modified)
{
    if (modified)
        ++m_geometryChangeCount;
    if (modified != m_geometryModified) {
        if (modified)
            m_needsRegeneration = true;
        m_geometryModified = modified;
        Q_EMIT geomertyModifiedChanged(modified);
    }
    // The error word follows every change, not only the first one after a
    // generation.
    if (modified)
        updateGeometryErrors();
    if (m_geometryModified && !m_meshModified)
        setMeshModified(true);
}

bool Document::markLoaded()
{
    updateAutoSizeBoundMesh();
    m_needsRegeneration = true;
    m_geometryModified = false;
    setMeshModified(false);
    setModified(false);
    Q_EMIT documentLoaded();
    // A history read from the file was filled in silence.
    m_undoStack->announceState();
    return true;
}

QString Document::editLockReason() const
{
    if (m_protected)
        return tr("the file is protected from viewing");
    if (m_readonly)
        return tr("the document is open for viewing only");
    if (hasSimulationData())
        return tr("editing is disabled because the file may contain analysis data");
    return QString();
}

bool Document::hasSimulationData() const
{
    return !m_slave && !m_dataMA.isEmpty();
}

// --- properties --------------------------------------------------------------

void Document::clearStatorCaches()
{
    clearStatorScriptGeometry();
}

void Document::clearRotorCaches()
{
    clearRotorScriptGeometry();
}

bool Document::isStatorImported() const
{
    return isDxfOrMatSource(m_statorScript);
}

bool Document::isRotorImported() const
{
    return isDxfOrMatSource(m_rotorScript);
}

void Document::setMachineType(Document::MachineType type)
{
    if (type == m_machineType)
        return;
    m_machineType = type;
    clearStatorCaches();
    clearRotorCaches();
    // The sectors reach into the air gap on the side the machine type gives.
    checkStatorSlotGeometry();
    checkRotorPoleGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT machineTypeChanged(type);
    Q_EMIT airgapChanged(airgap());
}

int Document::machinePeriodicity() const
{
    return std::gcd(std::abs(m_statorNumberSlots), std::abs(m_rotorNumberPolePairs));
}

void Document::setStatorOuterDiameter(double diameter)
{
    if (!acceptsNumber(diameter, "statorOuterDiameter"))
        return;
    if (qFuzzyCompare(diameter, m_statorOuterDiameter))
        return;
    m_statorOuterDiameter = diameter;
    clearStatorCaches();
    checkStatorSlotGeometry();
    checkRotorPoleGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT statorOuterDiameterChanged(diameter);
    if (m_machineType == MachineType::OuterRotor)
        Q_EMIT airgapChanged(airgap());
    updateAutoSizeBoundMesh();
}

void Document::setStatorInnerDiameter(double diameter)
{
    if (!acceptsNumber(diameter, "statorInnerDiameter"))
        return;
    if (qFuzzyCompare(diameter, m_statorInnerDiameter))
        return;
    m_statorInnerDiameter = diameter;
    clearStatorCaches();
    checkStatorSlotGeometry();
    checkRotorPoleGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT statorInnerDiameterChanged(diameter);
    if (m_machineType == MachineType::InnerRotor)
        Q_EMIT airgapChanged(airgap());
    updateAutoSizeBoundMesh();
}

void Document::setRotorOuterDiameter(double diameter)
{
    if (!acceptsNumber(diameter, "rotorOuterDiameter"))
        return;
    if (qFuzzyCompare(diameter, m_rotorOuterDiameter))
        return;
    m_rotorOuterDiameter = diameter;
    clearRotorCaches();
    checkStatorSlotGeometry();
    checkRotorPoleGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT rotorOuterDiameterChanged(diameter);
    if (m_machineType == MachineType::InnerRotor)
        Q_EMIT airgapChanged(airgap());
    updateAutoSizeBoundMesh();
}

void Document::setRotorInnerDiameter(double diameter)
{
    if (!acceptsNumber(diameter, "rotorInnerDiameter"))
        return;
    if (qFuzzyCompare(diameter, m_rotorInnerDiameter))
        return;
    m_rotorInnerDiameter = diameter;
    clearRotorCaches();
    checkStatorSlotGeometry();
    checkRotorPoleGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT rotorInnerDiameterChanged(diameter);
    if (m_machineType == MachineType::OuterRotor)
        Q_EMIT airgapChanged(airgap());
    updateAutoSizeBoundMesh();
}

void Document::setStatorNumberSlots(int numberSlots)
{
    if (numberSlots == m_statorNumberSlots)
        return;
    m_statorNumberSlots = numberSlots;
    clearStatorCaches();
    // The half-slot sector follows the count: an import is examined again.
    checkStatorSlotGeometry();
    updateBoundaryCondition();
    setGeometryModified(true);
    markModified();
    Q_EMIT statorNumberSlotsChanged(uint(qMax(0, numberSlots)));
}

void Document::setRotorNumberPolePairs(int polePairs)
{
    if (polePairs == m_rotorNumberPolePairs)
        return;
    m_rotorNumberPolePairs = polePairs;
    clearRotorCaches();
    checkRotorPoleGeometry();
    updateBoundaryCondition();
    setGeometryModified(true);
    markModified();
    Q_EMIT rotorNumberPolePairsChanged(polePairs);
}

int Document::statorNumberSlotLayers() const
{
    return m_winding->numberLayers();
}

void Document::setStatorNumberSlotLayers(int layers)
{
    m_winding->setNumberLayers(layers);
}

Winding::LayersOrientation Document::statorSlotLayersOrientation() const
{
    return m_winding->layersOrientation();
}

void Document::setStatorSlotLayersOrientation(Winding::LayersOrientation orientation)
{
    m_winding->setLayersOrientation(orientation);
}

QVariantMap Document::statorScriptProperties() const
{
    return m_statorScriptObject->properties();
}

void Document::setStatorScriptProperties(const QVariantMap &map)
{
    m_statorScriptObject->setProperties(map);
}

QVariantMap Document::rotorScriptProperties() const
{
    return m_rotorScriptObject->properties();
}

void Document::setRotorScriptProperties(const QVariantMap &map)
{
    m_rotorScriptObject->setProperties(map);
}

void Document::setStatorScript(const QString &name)
{
    const QString value = name == QLatin1String("#dfx") ? QStringLiteral("#dxf") : name;
    if (value.compare(m_statorScript, Qt::CaseInsensitive) == 0)
        return;
    if (!m_statorScript.isEmpty() && !isDxfOrMatSource(m_statorScript))
        unwatchScriptFile(findScriptFile(statorScriptsDirectory(), m_statorScript));
    m_statorScriptObject->setJsObject(QScriptValue());
    m_statorScriptLoaded = false;
    m_statorScript = value;
    if (!isDxfOrMatSource(value)) {
        clearStatorCaches();
        if (!value.isEmpty()) {
            const QString path = sideScriptFile(statorScriptsDirectory(), value);
            if (!path.isEmpty()) {
                watchScriptFile(path);
                m_statorScriptLoaded = loadStatorScript(path);
            }
        }
    }
    setGeometryModified(true);
    markModified();
    Q_EMIT statorScriptChanged(value);
}

void Document::setRotorScript(const QString &name)
{
    const QString value = name == QLatin1String("#dfx") ? QStringLiteral("#dxf") : name;
    if (value.compare(m_rotorScript, Qt::CaseInsensitive) == 0)
        return;
    if (!m_rotorScript.isEmpty() && !isDxfOrMatSource(m_rotorScript))
        unwatchScriptFile(findScriptFile(rotorScriptsDirectory(), m_rotorScript));
    m_rotorScriptObject->setJsObject(QScriptValue());
    m_rotorScriptLoaded = false;
    m_rotorScript = value;
    if (!isDxfOrMatSource(value)) {
        clearRotorCaches();
        if (!value.isEmpty()) {
            const QString path = sideScriptFile(rotorScriptsDirectory(), value);
            if (!path.isEmpty()) {
                watchScriptFile(path);
                m_rotorScriptLoaded = loadRotorScript(path);
            }
        }
    }
    setGeometryModified(true);
    markModified();
    Q_EMIT rotorScriptChanged(value);
}

void Document::setStatorSlotGeometry(const JsShapePtrList &shapes)
{
    if (!shapeListsDiffer(shapes, m_statorSlotGeometry))
        return;
    m_statorSlotGeometry = shapes;
    checkStatorSlotGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT statorSlotGeometryChanged();
}

void Document::setStatorMaterialPoints(const MaterialPointList &points)
{
    if (!materialPointListsDiffer(points, m_statorMaterialPoints))
        return;
    m_statorMaterialPoints = points;
    Q_EMIT statorMaterialPointsChanged();
    markModified();
}

void Document::setRotorPoleGeometry(const JsShapePtrList &shapes)
{
    if (!shapeListsDiffer(shapes, m_rotorPoleGeometry))
        return;
    m_rotorPoleGeometry = shapes;
    checkRotorPoleGeometry();
    setGeometryModified(true);
    markModified();
    Q_EMIT rotorPoleGeometryChanged();
}

void Document::setRotorMaterialPoints(const MaterialPointList &points)
{
    if (!materialPointListsDiffer(points, m_rotorMaterialPoints))
        return;
    m_rotorMaterialPoints = points;
    Q_EMIT rotorMaterialPointsChanged();
    m_materials->updateRotorMagnets(points);
    markModified();
}

void Document::setAutoSizeBoundMesh(bool on)
{
    if (on == m_meshSettings.autoSizeBound)
        return;
    m_meshSettings.autoSizeBound = on;
    setMeshModified(true);
    markModified();
    Q_EMIT autoSizeBoundMeshChanged(on);
    if (!on) {
        setSizeBoundMesh(m_manualSizeBoundMesh);
    } else {
        m_manualSizeBoundMesh = m_meshSettings.sizeBound;
        updateAutoSizeBoundMesh();
    }
}

void Document::setSizeBoundMesh(double size)
{
    if (!acceptsNumber(size, "sizeBoundMesh"))
        return;
    if (m_meshSettings.autoSizeBound)
        return;
    if (qFuzzyCompare(size, m_meshSettings.sizeBound))
        return;
    m_meshSettings.sizeBound = size;
    setMeshModified(true);
    markModified();
    Q_EMIT sizeBoundMeshChanged(size);
}

void Document::setAirgapNumberLayers(int layers)
{
    int value = qBound(3, layers, 9);
    if (value % 2 == 0)
        ++value;
    if (value == layers && value == m_airGapSettings.numberLayers)
        return;
    m_airGapSettings.numberLayers = value;
    setMeshModified(true);
    markModified();
    Q_EMIT airgapNumberLayersChanged(value);
}

void Document::setAirgapMeshQuality(double quality)
{
    double value = quality;
    if (value > 2.0)
        value = 2.0;
    else if (!(value > 1.0))
        value = 1.0;
    if (qFuzzyCompare(value, m_airGapSettings.meshQuality))
        return;
    m_airGapSettings.meshQuality = value;
    setMeshModified(true);
    markModified();
    Q_EMIT airgapMeshQualityChanged(value);
}

void Document::setRefineMeshInAirgap(bool on)
{
    if (on == m_airGapSettings.refine)
        return;
    m_airGapSettings.refine = on;
    setMeshModified(true);
    markModified();
    Q_EMIT refineMeshInAirgapChanged(on);
}

void Document::setAirgapMeshSlices(int slices)
{
    // The air gap is cut into one to kMaximumAirgapMeshSlices slices,
    // whoever sets the count (the editor, a statement, a file, an import);
    // the mesh divides by it.
    slices = qBound(1, slices, ModelLimits::kMaximumAirgapMeshSlices);
    if (slices == m_airGapSettings.meshSlices)
        return;
    m_airGapSettings.meshSlices = slices;
    setMeshModified(true);
    markModified();
    Q_EMIT airgapMeshSlicesChanged(slices);
}

void Document::setBoundaryConditionMode(Document::BoundaryConditionMode mode)
{
    if (mode == m_meshSettings.boundaryConditionMode)
        return;
    m_meshSettings.boundaryConditionMode = mode;
    updateBoundaryCondition();
    markModified();
    Q_EMIT boundaryConditionModeChanged(mode);
}

void Document::setBoundaryCondition(Document::BoundaryCondition requested)
{
    applyBoundaryCondition(requested, true);
}

void Document::applyBoundaryCondition(Document::BoundaryCondition requested, bool userEdit)
{
    const Symmetry s = symmetry();
    int periodicity = 1;
    BoundaryCondition condition = None;
    switch (requested) {
    case None:
        periodicity = 1;
        condition = qMax(s.condition, None);
        break;
    case Periodic:
        if (s.condition == Antiperiodic) {
            periodicity = s.periods / 2;
            condition = Periodic;
        } else {
            periodicity = s.periods;
            condition = s.condition;
        }
        break;
    case Antiperiodic:
        periodicity = s.periods;
        condition = s.condition;
        break;
    }
    // A sector is at least the whole machine once.
    periodicity = qMax(1, periodicity);
    const bool conditionChanged = condition != m_meshSettings.boundaryCondition;
    const bool periodicityChanged = periodicity != m_periodicity;
    m_meshSettings.boundaryCondition = condition;
    m_periodicity = periodicity;
    if (!conditionChanged && !periodicityChanged)
        return;
    if (userEdit)
        markModified();
    if (conditionChanged)
        Q_EMIT boundaryConditionChanged(condition);
    if (periodicityChanged)
        Q_EMIT this->periodicityChanged(periodicity);
}

void Document::setLaminationLength(double length)
{
    if (!acceptsNumber(length, "laminationLength"))
        return;
    if (qFuzzyCompare(length, m_laminationLength))
        return;
    m_laminationLength = length;
    markModified();
    Q_EMIT laminationLengthChanged(length);
    updateGeometryErrors();
}

void Document::setAxialStatorSkew(double degrees)
{
    if (!acceptsNumber(degrees, "axialStatorSkew"))
        return;
    if (qFuzzyCompare(degrees, m_axialStatorSkew))
        return;
    m_axialStatorSkew = degrees;
    markModified();
    Q_EMIT axialStatorSkewChanged(degrees);
}

void Document::setAxialRotorSkew(double degrees)
{
    if (!acceptsNumber(degrees, "axialRotorSkew"))
        return;
    if (qFuzzyCompare(degrees, m_axialRotorSkew))
        return;
    m_axialRotorSkew = degrees;
    markModified();
    Q_EMIT axialRotorSkewChanged(degrees);
}

// --- derived values ----------------------------------------------------------

double Document::airgap() const
{
    if (m_machineType == MachineType::InnerRotor)
        return (m_statorInnerDiameter - m_rotorOuterDiameter) / 2.0;
    return (m_rotorInnerDiameter - m_statorOuterDiameter) / 2.0;
}

double Document::airgapMiddleRadius() const
{
    if (m_machineType == MachineType::InnerRotor)
        return (m_rotorOuterDiameter / 2.0 + m_statorInnerDiameter / 2.0) / 2.0;
    return (m_rotorInnerDiameter / 2.0 + m_statorOuterDiameter / 2.0) / 2.0;
}

double Document::periodAngle() const
{
    return 360.0 / qMax(1, m_periodicity);
}

bool Document::isStatorNumberSlotLayersSingle() const
{
    return m_winding->numberLayers() == 1;
}

bool Document::isStatorNumberSlotLayersDouble() const
{
    return m_winding->numberLayers() == 2;
}

bool Document::isStatorSlotLayersOrientationUpperLower() const
{
    return m_winding->layersOrientation() == Winding::LayersOrientation::UpperLower;
}

bool Document::isStatorSlotLayersOrientationLeftRight() const
{
    return m_winding->layersOrientation() == Winding::LayersOrientation::LeftRight;
}

// --- free functions ----------------------------------------------------------

QString machineTypeName(Document::MachineType type)
{
    switch (type) {
    case Document::MachineType::InnerRotor:
        return Document::tr("Inner rotor");
    case Document::MachineType::OuterRotor:
        return Document::tr("Outer rotor");
    default:
        return Document::tr("Unknown machine type");
    }
}

bool materialPointListsDiffer(const MaterialPointList &a, const MaterialPointList &b)
{
    if (a.isSharedWith(b))
        return false;
    if (a.size() != b.size())
        return true;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).position != b.at(i).position)
            return true;
        const AbstractMaterial *ma = a.at(i).material.data();
        const AbstractMaterial *mb = b.at(i).material.data();
        if (ma == mb)
            continue;
        if (!ma || !mb || !ma->equals(mb))
            return true;
    }
    return false;
}

bool shapeListsDiffer(const JsShapePtrList &a, const JsShapePtrList &b)
{
    if (a.isSharedWith(b))
        return false;
    if (a.size() != b.size())
        return true;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            return true;
    return false;
}

double pointAngle(const QPointF &point)
{
    return PolarPoint(point).angle;
}

