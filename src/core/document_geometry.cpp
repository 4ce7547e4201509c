// The document's source geometry caches, geometry error word and mesh sizing.
#include "core/document.h"

#include <algorithm>

void Document::clearStatorScriptGeometry()
{
    m_statorSlotGeometryLoaded = false;
    m_statorSlotGeometryValid = false;
    m_statorMaterialPointsLoaded = false;
    m_statorSlotGeometry.clear();
    m_statorMaterialPoints.clear();
}

void Document::clearRotorScriptGeometry()
{
    m_rotorPoleGeometryLoaded = false;
    m_rotorPoleGeometryValid = false;
    m_rotorMaterialPointsLoaded = false;
    m_rotorPoleGeometry.clear();
    m_rotorMaterialPoints.clear();
}

bool Document::checkStatorSlotGeometry()
{
    m_statorSlotGeometryValid = !m_statorSlotGeometry.isEmpty() && m_statorNumberSlots >= 1;
    return m_statorSlotGeometryValid;
}

bool Document::checkRotorPoleGeometry()
{
    m_rotorPoleGeometryValid = !m_rotorPoleGeometry.isEmpty() && m_rotorNumberPolePairs >= 1;
    return m_rotorPoleGeometryValid;
}

void Document::updateGeometryErrors()
{
    GeometryErrors word = m_geometryErrors;
    auto set = [&word](quint32 bit, bool on) { word = on ? (word | bit) : (word & ~bit); };

    set(GeometryError::StatorDiameters, m_statorInnerDiameter > m_statorOuterDiameter
            || qFuzzyCompare(m_statorInnerDiameter, m_statorOuterDiameter));
    set(GeometryError::RotorDiameters, m_rotorInnerDiameter > m_rotorOuterDiameter
            || qFuzzyCompare(m_rotorInnerDiameter, m_rotorOuterDiameter));
    const double gap = airgap();
    set(GeometryError::InnerRotorAirgap, m_machineType == MachineType::InnerRotor && !(gap > 0));
    set(GeometryError::OuterRotorAirgap, m_machineType != MachineType::InnerRotor && !(gap > 0));
    set(GeometryError::StatorSlotCount, m_statorNumberSlots < 1);
    set(GeometryError::RotorPolePairCount, m_rotorNumberPolePairs < 1);

    set(GeometryError::RotorEmpty, rotorPoleGeometry().isEmpty());
    set(GeometryError::RotorInvalid, !m_rotorPoleGeometryValid);
    set(GeometryError::StatorEmpty, statorSlotGeometry().isEmpty());
    set(GeometryError::StatorInvalid, !m_statorSlotGeometryValid);
    set(GeometryError::LaminationLength, std::abs(m_laminationLength) <= 1e-5);

    setGeometryErrors(word);
}

void Document::updateAutoSizeBoundMesh()
{
    if (!m_autoSizeBoundMesh)
        return;
    const double v = 0.1 * std::max({m_rotorInnerDiameter, m_rotorOuterDiameter,
                                     m_statorInnerDiameter, m_statorOuterDiameter});
    if (qFuzzyCompare(m_sizeBoundMesh, v))
        return;
    m_sizeBoundMesh = v;
    setMeshModified(true);
    setModified(true);
    Q_EMIT sizeBoundMeshChanged(v);
}

bool Document::generateMotorGeometry()
{
    if (m_generatingGeometry)
        return false;
    if (m_mode == Mode::GeometryStator || m_mode == Mode::GeometryRotor) {
        updateGeometryErrors();
        m_needsRegeneration = true;
        return false;
    }
    m_generatingGeometry = true;
    Q_EMIT generateMotorGeometryStarted();
    updateGeometryErrors();
    m_generatingGeometry = false;
    Q_EMIT generateMotorGeometryFinished();
    return m_geometryErrors == 0;
}
