// The full project form: the document's fields, the winding and materials
// records and the undo history.
#include "core/document.h"

#include "core/messagebox.h"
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
    qint32 airgapNumberLayers = 3;
    double airgapMeshQuality = 1.5;
    bool refineMeshInAirgap = true;
    bool hasRefineMeshInAirgap = false;
    qint32 airgapMeshSlices = 1;
    qint32 boundaryConditionMode = 0;
    qint32 boundaryCondition = 2;
    double laminationLength = 0;
    double axialStatorSkew = 0;
    double axialRotorSkew = 0;
    bool autoSizeBoundMesh = true;
    double sizeBoundMesh = 0;
    qint32 mode = 0;
    QByteArray dataMA;
};

bool readFields(QDataStream &stream, qint32 version, ProjectFields &f)
{
    stream >> f.machineType >> f.statorOuterDiameter >> f.statorInnerDiameter >> f.statorNumberSlots;
    stream >> f.statorScript >> f.statorScriptProperties;
    stream >> f.statorSlotGeometry >> f.statorMaterialPoints;
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.rotorOuterDiameter >> f.rotorInnerDiameter >> f.rotorNumberPolePairs;
    stream >> f.rotorScript >> f.rotorScriptProperties;
    stream >> f.rotorPoleGeometry >> f.rotorMaterialPoints;
    if (stream.status() != QDataStream::Ok)
        return false;
    stream >> f.airgapNumberLayers >> f.airgapMeshQuality;
    if (version > 1) {
        stream >> f.refineMeshInAirgap;
        f.hasRefineMeshInAirgap = true;
    }
    stream >> f.airgapMeshSlices >> f.boundaryConditionMode >> f.boundaryCondition;
    stream >> f.laminationLength >> f.axialStatorSkew >> f.axialRotorSkew;
    stream >> f.autoSizeBoundMesh >> f.sizeBoundMesh >> f.mode >> f.dataMA;
    return stream.status() == QDataStream::Ok;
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
    if (f.airgapMeshSlices < 1) {
        qWarning().noquote() << QStringLiteral("Project file: %1 air-gap mesh slices, read as 1").arg(f.airgapMeshSlices);
        f.airgapMeshSlices = 1;
    }
    // The source pages are not kept: a file saved on one opens on the motor page.
    if (f.mode == int(Document::Mode::GeometryStator) || f.mode == int(Document::Mode::GeometryRotor))
        f.mode = int(Document::Mode::GeometryMotor);
    if (f.mode < 0 || f.mode > int(Document::Mode::Mesh)) {
        qWarning().noquote() << QStringLiteral("Project file: unknown page %1, read as the motor page").arg(f.mode);
        f.mode = int(Document::Mode::GeometryMotor);
    }
    if (f.boundaryConditionMode != Document::Automatic && f.boundaryConditionMode != Document::Manual)
        f.boundaryConditionMode = Document::Automatic;
    if (f.boundaryCondition < Document::Antiperiodic || f.boundaryCondition > Document::None)
        f.boundaryCondition = Document::None;
    if (f.rotorScript == QLatin1String("#dfx"))
        f.rotorScript = QStringLiteral("#dxf");
    if (f.statorScript == QLatin1String("#dfx"))
        f.statorScript = QStringLiteral("#dxf");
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
        QByteArray history;
        stream >> history;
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

    m_airgapNumberLayers = fields.airgapNumberLayers;
    m_airgapMeshQuality = fields.airgapMeshQuality;
    if (fields.hasRefineMeshInAirgap)
        m_refineMeshInAirgap = fields.refineMeshInAirgap;
    m_airgapMeshSlices = fields.airgapMeshSlices;
    m_boundaryConditionMode = BoundaryConditionMode(fields.boundaryConditionMode);
    m_boundaryCondition = BoundaryCondition(fields.boundaryCondition);
    m_laminationLength = fields.laminationLength;
    m_axialStatorSkew = fields.axialStatorSkew;
    m_axialRotorSkew = fields.axialRotorSkew;
    m_autoSizeBoundMesh = fields.autoSizeBoundMesh;
    m_sizeBoundMesh = fields.sizeBoundMesh;
    m_manualSizeBoundMesh = fields.sizeBoundMesh;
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

    // The history is rebuilt without running its commands, so the values
    // above are what the document holds; bring the derived state up to date.
    if (m_boundaryConditionMode == Manual)
        setBoundaryCondition(BoundaryCondition(fields.boundaryCondition));
    else
        setBoundaryCondition(automaticBoundaryCondition());
    if (m_autoSizeBoundMesh)
        updateAutoSizeBoundMesh();
    else
        m_sizeBoundMesh = fields.sizeBoundMesh;

    // The winding's own values as the file holds them: recomputed where the
    // winding computes them, written back where the user set them.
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
    if (m_winding->autoCalcPhaseResistance())
        m_winding->setPhaseResistance(phaseResistance);
    else
        m_winding->calcPhaseResistance();

    const double tolerance = 1e-5
        * std::max({m_statorOuterDiameter, m_statorInnerDiameter, m_rotorOuterDiameter, m_rotorInnerDiameter});
    if (isDxfOrMatSource(m_statorScript)) {
        if (m_statorNumberSlots >= 1)
            snapShapesToSectorBorders(m_statorSlotGeometry, 90.0 - 180.0 / m_statorNumberSlots, 90.0, tolerance);
        checkStatorSlotGeometry();
    } else {
        clearStatorScriptGeometry();
    }
    if (isDxfOrMatSource(m_rotorScript)) {
        if (m_rotorNumberPolePairs >= 1)
            snapShapesToSectorBorders(m_rotorPoleGeometry, 90.0 - 180.0 / (2.0 * m_rotorNumberPolePairs), 90.0,
                                      tolerance);
        checkRotorPoleGeometry();
    } else {
        clearRotorScriptGeometry();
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
    stream << kProjectRecordVersion << qint32(m_machineType) << m_statorOuterDiameter << m_statorInnerDiameter
           << qint32(m_statorNumberSlots) << m_statorScript << m_statorScriptObject->properties()
           << (statorImported ? m_statorSlotGeometry : JsShapePtrList())
           << (statorImported ? m_statorMaterialPoints : MaterialPointList());
    stream << m_rotorOuterDiameter << m_rotorInnerDiameter << qint32(m_rotorNumberPolePairs) << m_rotorScript
           << m_rotorScriptObject->properties() << (rotorImported ? m_rotorPoleGeometry : JsShapePtrList())
           << (rotorImported ? m_rotorMaterialPoints : MaterialPointList());
    stream << qint32(m_airgapNumberLayers) << m_airgapMeshQuality << m_refineMeshInAirgap
           << qint32(m_airgapMeshSlices) << qint32(m_boundaryConditionMode) << qint32(m_boundaryCondition)
           << m_laminationLength << m_axialStatorSkew << m_axialRotorSkew << m_autoSizeBoundMesh
           << m_sizeBoundMesh << qint32(m_mode) << m_dataMA;
    m_winding->save(stream);
    m_materials->save(stream);
    saveUndoStack(m_undoStack, stream);
    return stream.status() == QDataStream::Ok;
}

bool Document::reportDamagedFile()
{
    const QString text = tr("The file %1 is damaged or incomplete and cannot be read.").arg(m_loadingFileName);
    showCritical(text);
    setModified(false);
    return false;
}
