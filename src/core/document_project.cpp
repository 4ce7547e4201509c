// The full project form: the document's fields, the winding and materials
// records and the undo history.
#include "core/document.h"

#include "base/checkedvariant.h"
#include "base/messagebox.h"
#include "base/modellimits.h"
#include "base/streamchecks.h"
#include "core/undohistory.h"
#include "core/undostack.h"
#include "core/geometrysource.h"
#include "geometry/jsshape.h"
#include "geometry/shapelistoperations.h"
#include "materials/materials.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint32 kProjectRecordVersion = 2;

// The document's own fields as the file stores them, read before anything is
// applied, so that a damaged file changes nothing.
struct ProjectFields
{
    qint32 machineType = 1;
    double statorOuterDiameter = 0;
    double statorInnerDiameter = 0;
    qint32 statorNumberSlots = 0;
    QString statorScript;
    QVariantMap statorScriptProperties;
    JsShapePtrList statorSlotGeometry;
    MaterialPointList statorMaterialPoints;
    double rotorOuterDiameter = 0;
    double rotorInnerDiameter = 0;
    qint32 rotorNumberPolePairs = 0;
    QString rotorScript;
    QVariantMap rotorScriptProperties;
    JsShapePtrList rotorPoleGeometry;
    MaterialPointList rotorMaterialPoints;
    AirGapSettings airGap;
    bool hasRefineMeshInAirgap = false;
    MeshSettings mesh;
    double laminationLength = 0;
    double axialStatorSkew = 0;
    double axialRotorSkew = 0;
    qint32 mode = 0;
    QByteArray dataMA;
};

// A number of the file that must be finite; anything else is damage.
bool checkFiniteField(QDataStream &stream, double value, const char *name)
{
    if (std::isfinite(value))
        return true;
    qWarning().noquote() << QStringLiteral("Project file: %1 is not a finite number").arg(QLatin1String(name));
    StreamChecks::markDamaged(stream);
    return false;
}

// A script's parameters: plain values and the system's own value types only.
// A parameter whose number is not finite is left out (the script's own value
// stands) and logged.
void readScriptProperties(QDataStream &stream, QVariantMap &map, const char *side)
{
    QStringList dropped;
    if (CheckedVariant::readMap(stream, map, &dropped) != CheckedVariant::Result::Ok) {
        qWarning().noquote() << QStringLiteral("Project file: the %1 script parameters cannot be read")
                                    .arg(QLatin1String(side));
        StreamChecks::markDamaged(stream);
        return;
    }
    for (const QString &key : qAsConst(dropped))
        qWarning().noquote() << QStringLiteral("Project file: %1 script parameter \"%2\" is not a finite number, "
                                               "the script's own value is used")
                                    .arg(QLatin1String(side), key);
}

bool readFields(QDataStream &stream, qint32 version, ProjectFields &f)
{
    stream >> f.machineType >> f.statorOuterDiameter >> f.statorInnerDiameter >> f.statorNumberSlots;
    if (!checkFiniteField(stream, f.statorOuterDiameter, "statorOuterDiameter")
        || !checkFiniteField(stream, f.statorInnerDiameter, "statorInnerDiameter"))
        return false;
    stream >> f.statorScript;
    readScriptProperties(stream, f.statorScriptProperties, "stator");
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.statorSlotGeometry;
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.statorMaterialPoints;
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.rotorOuterDiameter >> f.rotorInnerDiameter >> f.rotorNumberPolePairs;
    if (!checkFiniteField(stream, f.rotorOuterDiameter, "rotorOuterDiameter")
        || !checkFiniteField(stream, f.rotorInnerDiameter, "rotorInnerDiameter"))
        return false;
    stream >> f.rotorScript;
    readScriptProperties(stream, f.rotorScriptProperties, "rotor");
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.rotorPoleGeometry;
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.rotorMaterialPoints;
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.airGap.numberLayers >> f.airGap.meshQuality;
    if (version > 1) {
        stream >> f.airGap.refine;
        f.hasRefineMeshInAirgap = true;
    }
    stream >> f.airGap.meshSlices >> f.mesh.boundaryConditionMode >> f.mesh.boundaryCondition;
    stream >> f.laminationLength >> f.axialStatorSkew >> f.axialRotorSkew;
    stream >> f.mesh.autoSizeBound >> f.mesh.sizeBound >> f.mode >> f.dataMA;
    return checkFiniteField(stream, f.airGap.meshQuality, "airgapMeshQuality")
        && checkFiniteField(stream, f.laminationLength, "laminationLength")
        && checkFiniteField(stream, f.axialStatorSkew, "axialStatorSkew")
        && checkFiniteField(stream, f.axialRotorSkew, "axialRotorSkew")
        && checkFiniteField(stream, f.mesh.sizeBound, "sizeBoundMesh") && stream.status() == QDataStream::Ok;
}

// Corrects values a damaged or foreign file may hold, so that nothing later
// divides by them or indexes with them.
void correctFields(ProjectFields &f)
{
    if (f.machineType != int(Document::MachineType::InnerRotor)
        && f.machineType != int(Document::MachineType::OuterRotor)) {
        qWarning().noquote() << QStringLiteral("Project file: unknown machine type %1, read as inner rotor").arg(f.machineType);
        f.machineType = int(Document::MachineType::InnerRotor);
    }
    if (f.airGap.meshSlices < 1) {
        qWarning().noquote() << QStringLiteral("Project file: %1 air-gap mesh slices, read as 1").arg(f.airGap.meshSlices);
        f.airGap.meshSlices = 1;
    } else if (f.airGap.meshSlices > ModelLimits::kMaximumAirgapMeshSlices) {
        qWarning().noquote() << QStringLiteral("Project file: %1 air-gap mesh slices, read as %2")
                                    .arg(f.airGap.meshSlices)
                                    .arg(ModelLimits::kMaximumAirgapMeshSlices);
        f.airGap.meshSlices = ModelLimits::kMaximumAirgapMeshSlices;
    }
    // A stored layer count is kept as it is (even an even one) within the
    // range the setter allows; outside it, it is read as the setter would make it.
    if (f.airGap.numberLayers < 3 || f.airGap.numberLayers > 9) {
        const qint32 corrected = f.airGap.numberLayers < 3 ? 3 : 9;
        qWarning().noquote() << QStringLiteral("Project file: %1 air-gap mesh layers, read as %2")
                                    .arg(f.airGap.numberLayers)
                                    .arg(corrected);
        f.airGap.numberLayers = corrected;
    }
    if (f.airGap.meshQuality < 1.0 || f.airGap.meshQuality > 2.0) {
        const double corrected = f.airGap.meshQuality < 1.0 ? 1.0 : 2.0;
        qWarning().noquote() << QStringLiteral("Project file: air-gap mesh quality %1, read as %2")
                                    .arg(f.airGap.meshQuality)
                                    .arg(corrected);
        f.airGap.meshQuality = corrected;
    }
    if (f.mesh.sizeBound < 0) {
        qWarning().noquote() << QStringLiteral("Project file: mesh size bound %1, read as 0 (no bound)")
                                    .arg(f.mesh.sizeBound);
        f.mesh.sizeBound = 0;
    }
    // The source pages are not kept: a file saved on one opens on the motor page.
    if (f.mode == int(Document::Mode::GeometryStator) || f.mode == int(Document::Mode::GeometryRotor))
        f.mode = int(Document::Mode::GeometryMotor);
    if (f.mode < 0 || f.mode > int(Document::Mode::Mesh)) {
        qWarning().noquote() << QStringLiteral("Project file: unknown page %1, read as the motor page").arg(f.mode);
        f.mode = int(Document::Mode::GeometryMotor);
    }
    if (f.mesh.boundaryConditionMode != Document::Automatic && f.mesh.boundaryConditionMode != Document::Manual) {
        qWarning().noquote() << QStringLiteral("Project file: unknown boundary condition mode %1, read as automatic")
                                    .arg(f.mesh.boundaryConditionMode);
        f.mesh.boundaryConditionMode = Document::Automatic;
    }
    if (f.mesh.boundaryCondition < Document::Antiperiodic || f.mesh.boundaryCondition > Document::None) {
        qWarning().noquote() << QStringLiteral("Project file: unknown boundary condition %1, read as none")
                                    .arg(f.mesh.boundaryCondition);
        f.mesh.boundaryCondition = Document::None;
    }
    if (f.rotorScript == QLatin1String("#dfx"))
        f.rotorScript = QStringLiteral("#dxf");
    if (f.statorScript == QLatin1String("#dfx"))
        f.statorScript = QStringLiteral("#dxf");
    // An imported side has no script, hence no script parameters.
    if (isDxfOrMatSource(f.statorScript) && !f.statorScriptProperties.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Project file: script parameters of the imported stator ignored");
        f.statorScriptProperties.clear();
    }
    if (isDxfOrMatSource(f.rotorScript) && !f.rotorScriptProperties.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Project file: script parameters of the imported rotor ignored");
        f.rotorScriptProperties.clear();
    }
    if (f.statorNumberSlots < 1)
        qWarning().noquote() << QStringLiteral("Project file: %1 stator slots").arg(f.statorNumberSlots);
    if (f.rotorNumberPolePairs < 1)
        qWarning().noquote() << QStringLiteral("Project file: %1 rotor pole pairs").arg(f.rotorNumberPolePairs);
}

} // namespace

bool Document::readProjectBody(QDataStream &stream)
{
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        return reportDamagedFile();
    if (version > kProjectRecordVersion)
        return reportNewerVersion();

    // First pass: read everything into scratch objects.  Only a file that
    // reads whole is applied to this document.
    QIODevice *device = stream.device();
    ProjectFields fields;
    if (!readFields(stream, version, fields))
        return reportDamagedFile();
    const qint64 recordsStart = device ? device->pos() : -1;
    QByteArray storedHistory;
    {
        Winding scratchWinding(nullptr);
        const bool windingRead = scratchWinding.load(stream);
        if (stream.status() != QDataStream::Ok)
            return reportDamagedFile();
        if (!windingRead)
            return reportNewerVersion();
        Materials scratchMaterials(nullptr);
        const bool materialsRead = scratchMaterials.load(stream);
        if (stream.status() != QDataStream::Ok)
            return reportDamagedFile();
        if (!materialsRead)
            return reportNewerVersion();
        stream >> storedHistory;
        if (stream.status() != QDataStream::Ok)
            return reportDamagedFile();
    }
    if (!device || recordsStart < 0 || !device->seek(recordsStart))
        return reportDamagedFile();
    correctFields(fields);

    // Second pass: apply.
    const QSignalBlocker blockDocument(this);
    const QSignalBlocker blockWinding(m_winding);
    const QSignalBlocker blockMaterials(m_materials);

    m_machineType = MachineType(fields.machineType);
    m_statorOuterDiameter = fields.statorOuterDiameter;
    m_statorInnerDiameter = fields.statorInnerDiameter;
    m_statorNumberSlots = fields.statorNumberSlots;
    setStatorScript(fields.statorScript);
    if (!fields.statorScriptProperties.isEmpty()) {
        const QSignalBlocker block(m_statorScriptObject);
        m_statorScriptObject->setProperties(fields.statorScriptProperties);
    }
    m_statorSlotGeometry.append(fields.statorSlotGeometry);
    m_statorMaterialPoints.append(fields.statorMaterialPoints);

    m_rotorOuterDiameter = fields.rotorOuterDiameter;
    m_rotorInnerDiameter = fields.rotorInnerDiameter;
    m_rotorNumberPolePairs = fields.rotorNumberPolePairs;
    setRotorScript(fields.rotorScript);
    if (!fields.rotorScriptProperties.isEmpty()) {
        const QSignalBlocker block(m_rotorScriptObject);
        m_rotorScriptObject->setProperties(fields.rotorScriptProperties);
    }
    m_rotorPoleGeometry.append(fields.rotorPoleGeometry);
    m_rotorMaterialPoints.append(fields.rotorMaterialPoints);

    // A file before the refinement switch leaves the document's own.
    const bool refine = fields.hasRefineMeshInAirgap ? fields.airGap.refine : m_airGapSettings.refine;
    m_airGapSettings = fields.airGap;
    m_airGapSettings.refine = refine;
    m_meshSettings = fields.mesh;
    m_manualSizeBoundMesh = fields.mesh.sizeBound;
    m_laminationLength = fields.laminationLength;
    m_axialStatorSkew = fields.axialStatorSkew;
    m_axialRotorSkew = fields.axialRotorSkew;
    m_mode = Mode(fields.mode);
    m_dataMA = fields.dataMA;

    // The records, read once already, now into the real objects.
    m_winding->load(stream);
    m_materials->load(stream);
    const double endAxialOverhang = m_winding->endAxialOverhang();
    const double endInductance = m_winding->endInductance();
    const double phaseResistance = m_winding->phaseResistance();
    const double coilFillFactor = m_winding->coilFillFactor();
    const double slotFillFactor = m_winding->slotFillFactor();

    {
        const QSignalBlocker blockStack(m_undoStack);
        loadUndoStack(m_undoStack, stream, this);
    }
    // What the stack cannot hold of the stored history is not lost: the stored
    // text is written back while the history stays as opened.  (A file
    // without any history text has nothing to keep.)
    m_keepStoredUndoHistory = !storedHistory.isEmpty() && !undoHistoryMatches(storedHistory, m_undoStack);
    m_storedUndoHistory = m_keepStoredUndoHistory ? storedHistory : QByteArray();
    m_rebuiltUndoHistory = m_keepStoredUndoHistory ? undoStackText(m_undoStack) : QByteArray();
    if (m_keepStoredUndoHistory)
        qWarning().noquote() << QStringLiteral(
            "Project file: the undo history cannot be read whole; undo offers %1 of its steps, and the file keeps "
            "the history as stored until the history changes")
                                    .arg(m_undoStack->count());

    // The history is rebuilt without running its commands, so the values
    // above are what the document holds; bring the derived state up to date.
    if (m_meshSettings.boundaryConditionMode == Manual)
        setBoundaryCondition(BoundaryCondition(fields.mesh.boundaryCondition));
    else
        setBoundaryCondition(automaticBoundaryCondition());
    if (m_meshSettings.autoSizeBound)
        updateAutoSizeBoundMesh();
    else
        m_meshSettings.sizeBound = fields.mesh.sizeBound;

    // The end-winding overhang is recomputed where the winding computes it and
    // written back where the user set it; the end-winding inductance, slow to
    // compute, is written back either way, a computed one with the automatic
    // switch held off while it is set.
    if (m_winding->autoCalcEndAxialOverhang())
        m_winding->calcEndAxialOverhang();
    else
        m_winding->setEndAxialOverhang(endAxialOverhang);
    if (m_winding->autoCalcEndInductance()) {
        m_winding->setAutoCalcEndInductance(false);
        m_winding->setEndInductance(endInductance);
        m_winding->setAutoCalcEndInductance(true);
    } else {
        m_winding->setEndInductance(endInductance);
    }
    // The phase resistance stands as the winding's record read it, for all
    // three phases: a computed one is refused by setPhaseResistance and is
    // recomputed after the next generation; a manual one is the user's, which
    // calcPhaseResistance leaves alone.
    if (m_winding->autoCalcPhaseResistance())
        m_winding->setPhaseResistance(phaseResistance);
    else
        m_winding->calcPhaseResistance();
    m_winding->acceptStoredValues();

    // The stored outlines are snapped to their sector with a tolerance that
    // follows the machine's size; a machine beyond the supported size would
    // give a tolerance that swallows the outlines, so they are kept as stored.
    const bool snap = isSizeSupported();
    const double tolerance = 1e-5
        * std::max({m_statorOuterDiameter, m_statorInnerDiameter, m_rotorOuterDiameter, m_rotorInnerDiameter});
    if (isDxfOrMatSource(m_statorScript)) {
        if (m_statorNumberSlots >= 1 && snap)
            snapShapesToSectorBorders(m_statorSlotGeometry, 90.0 - 180.0 / m_statorNumberSlots, 90.0, tolerance);
        checkStatorSlotGeometry();
    } else {
        // Made again with all the values read; a script stopped while the
        // file was read is not run again for this opening.
        clearStatorScriptGeometry(true);
    }
    if (isDxfOrMatSource(m_rotorScript)) {
        if (m_rotorNumberPolePairs >= 1 && snap)
            snapShapesToSectorBorders(m_rotorPoleGeometry, 90.0 - 180.0 / (2.0 * m_rotorNumberPolePairs), 90.0,
                                      tolerance);
        checkRotorPoleGeometry();
    } else {
        clearRotorScriptGeometry(true);
    }

    if (m_winding->wireSizeMethod() == Winding::WireSizeMethod::FillFactor) {
        m_winding->setCoilFillFactor(coilFillFactor);
        m_winding->setSlotFillFactor(slotFillFactor);
    }

    m_protected = false;
    return true;
}

bool Document::writeProjectBody(QDataStream &stream)
{
    const bool statorImported = isDxfOrMatSource(m_statorScript);
    const bool rotorImported = isDxfOrMatSource(m_rotorScript);
    // An imported side keeps its shapes and points and has no script
    // parameters (those its script object still remembers are not its own); a
    // script side keeps its parameters, its geometry is made again by the script.
    stream << kProjectRecordVersion << qint32(m_machineType) << m_statorOuterDiameter << m_statorInnerDiameter
           << qint32(m_statorNumberSlots) << m_statorScript
           << (statorImported ? QVariantMap() : m_statorScriptObject->properties())
           << (statorImported ? m_statorSlotGeometry : JsShapePtrList())
           << (statorImported ? m_statorMaterialPoints : MaterialPointList());
    stream << m_rotorOuterDiameter << m_rotorInnerDiameter << qint32(m_rotorNumberPolePairs) << m_rotorScript
           << (rotorImported ? QVariantMap() : m_rotorScriptObject->properties())
           << (rotorImported ? m_rotorPoleGeometry : JsShapePtrList())
           << (rotorImported ? m_rotorMaterialPoints : MaterialPointList());
    stream << qint32(m_airGapSettings.numberLayers) << m_airGapSettings.meshQuality << m_airGapSettings.refine
           << qint32(m_airGapSettings.meshSlices) << qint32(m_meshSettings.boundaryConditionMode)
           << qint32(m_meshSettings.boundaryCondition) << m_laminationLength << m_axialStatorSkew << m_axialRotorSkew
           << m_meshSettings.autoSizeBound << m_meshSettings.sizeBound << qint32(m_mode) << m_dataMA;
    m_winding->save(stream);
    m_materials->save(stream);
    const QByteArray history = undoStackText(m_undoStack);
    stream << (m_keepStoredUndoHistory && history == m_rebuiltUndoHistory ? m_storedUndoHistory : history);
    return stream.status() == QDataStream::Ok;
}

bool Document::reportDamagedFile()
{
    const QString text = tr("The file %1 is damaged or incomplete and cannot be read.").arg(m_loadingFileName);
    showCritical(text);
    setModified(false);
    return false;
}
