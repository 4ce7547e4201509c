#include "materials/materials.h"

#include "base/documenterrors.h"
#include "base/streamchecks.h"
#include "materials/abstractmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/materialsowner.h"

#include <QDataStream>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

bool hasMaterialOfType(const MaterialPointList &points, int type)
{
    return std::any_of(points.cbegin(), points.cend(), [type](const MaterialPoint &point) {
        return point.material && point.material->type() == type;
    });
}

// A bit is set while regions of the type exist and no library material is named.
MaterialErrors withBit(MaterialErrors word, quint32 bit, const QString &name, const MaterialPointList &points,
                       int type)
{
    const bool missing = name.isEmpty() && hasMaterialOfType(points, type);
    return missing ? (word | bit) : (word & ~bit);
}

} // namespace

Materials::Materials(MaterialsOwner *owner)
    : QObject(owner ? owner->materialsOwnerObject() : nullptr)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("materials"));
    if (!owner)
        return;
    owner->materialsChangedSignal().relay(this, &Materials::changed);
    connect(this, &Materials::changed, this, &Materials::updateMaterialErrors);
    owner->statorSubdomainsMaterialChangedSignal().connect(this, &Materials::updateMaterialErrors);
    owner->rotorSubdomainsMaterialChangedSignal().connect(this, &Materials::updateMaterialErrors);
    QTimer::singleShot(0, this, &Materials::updateMaterialErrors);
}

#define KX_STRING_SETTER(setter, member, signal) \
    void Materials::setter(const QString &name) \
    { \
        if (name == member) \
            return; \
        member = name; \
        Q_EMIT signal(member); \
        Q_EMIT changed(); \
    }

#define KX_DOUBLE_SETTER(setter, member, signal) \
    void Materials::setter(double value) \
    { \
        if (qFuzzyCompare(value, member)) \
            return; \
        member = value; \
        Q_EMIT signal(member); \
        Q_EMIT changed(); \
    }

KX_STRING_SETTER(setStatorIronMaterial, m_statorIronMaterial, statorIronMaterialChanged)
KX_STRING_SETTER(setStatorWindingMaterial, m_statorWindingMaterial, statorWindingMaterialChanged)
KX_STRING_SETTER(setRotorIronMaterial, m_rotorIronMaterial, rotorIronMaterialChanged)
KX_STRING_SETTER(setRotorMagnetMaterial, m_rotorMagnetMaterial, rotorMagnetMaterialChanged)
KX_STRING_SETTER(setRotorConductorMaterial, m_rotorConductorMaterial, rotorConductorMaterialChanged)
KX_DOUBLE_SETTER(setStatorIronStacking, m_statorIronStacking, statorIronStackingChanged)
KX_DOUBLE_SETTER(setStatorWindingTemperature, m_statorWindingTemperature, statorWindingTemperatureChanged)
KX_DOUBLE_SETTER(setRotorIronStacking, m_rotorIronStacking, rotorIronStackingChanged)
KX_DOUBLE_SETTER(setRotorMagnetTemperature, m_rotorMagnetTemperature, rotorMagnetTemperatureChanged)
KX_DOUBLE_SETTER(setRotorConductorTemperature, m_rotorConductorTemperature, rotorConductorTemperatureChanged)

#undef KX_STRING_SETTER
#undef KX_DOUBLE_SETTER

void Materials::setRotorMagnets(const MagnetList &magnets)
{
    if (magnetListsEqual(magnets, m_rotorMagnets))
        return;
    m_rotorMagnets = magnets;
    Q_EMIT rotorMagnetsChanged(m_rotorMagnets);
    Q_EMIT changed();
}

void Materials::setRotorMagnetSegmentsAxialDirection(int segments)
{
    if (segments == m_rotorMagnetSegmentsAxialDirection)
        return;
    m_rotorMagnetSegmentsAxialDirection = segments;
    Q_EMIT rotorMagnetSegmentsAxialDirectionChanged(segments);
    Q_EMIT changed();
}

void Materials::updateRotorMagnets(const MaterialPointList &points)
{
    MagnetList magnets;
    for (const MaterialPoint &point : points) {
        if (!point.material || point.material->type() != AbstractMaterial::MagnetType)
            continue;
        if (const auto *magnet = dynamic_cast<const MagnetMaterial *>(point.material.data()))
            magnets.append(magnet->magnet());
    }
    setRotorMagnets(magnets);
}

void Materials::updateMaterialErrors()
{
    if (!m_owner)
        return;
    const MaterialPointList stator = m_owner->statorMaterialPoints();
    MaterialErrors s = m_owner->statorMaterialErrors();
    s = withBit(s, MaterialError::StatorIron, m_statorIronMaterial, stator, AbstractMaterial::IronType);
    s = withBit(s, MaterialError::StatorWinding, m_statorWindingMaterial, stator, AbstractMaterial::WindingType);
    m_owner->setStatorMaterialErrors(s);

    const MaterialPointList rotor = m_owner->rotorMaterialPoints();
    MaterialErrors r = m_owner->rotorMaterialErrors();
    r = withBit(r, MaterialError::RotorIron, m_rotorIronMaterial, rotor, AbstractMaterial::IronType);
    r = withBit(r, MaterialError::RotorMagnet, m_rotorMagnetMaterial, rotor, AbstractMaterial::MagnetType);
    r = withBit(r, MaterialError::RotorConductor, m_rotorConductorMaterial, rotor, AbstractMaterial::ConductorType);
    m_owner->setRotorMaterialErrors(r);
}

void Materials::save(QDataStream &stream) const
{
    stream << kRecordVersion << m_statorIronStacking << m_statorIronMaterial << m_statorWindingTemperature
           << m_statorWindingMaterial << m_rotorIronStacking << m_rotorIronMaterial << m_rotorMagnetTemperature
           << m_rotorMagnetMaterial << m_rotorMagnets << qint32(m_rotorMagnetSegmentsAxialDirection)
           << m_rotorConductorTemperature << m_rotorConductorMaterial;
}

bool Materials::load(QDataStream &stream)
{
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version > kRecordVersion)
        return false;
    if (version < 1) {
        StreamChecks::markDamaged(stream);
        return false;
    }

    stream >> m_statorIronStacking >> m_statorIronMaterial >> m_statorWindingTemperature
        >> m_statorWindingMaterial >> m_rotorIronStacking >> m_rotorIronMaterial >> m_rotorMagnetTemperature
        >> m_rotorMagnetMaterial;
    if (version == 2) {
        Magnet magnet;
        stream >> magnet;
        if (stream.status() == QDataStream::Ok)
            m_rotorMagnets.append(magnet);
    } else if (version >= 3) {
        stream >> m_rotorMagnets;
    }
    if (version >= 4) {
        qint32 segments = 0;
        stream >> segments;
        m_rotorMagnetSegmentsAxialDirection = segments;
    }
    if (version >= 5)
        stream >> m_rotorConductorTemperature >> m_rotorConductorMaterial;
    // Stacking factors and temperatures reach the scripts and the editors:
    // only finite numbers.
    for (double value : {m_statorIronStacking, m_statorWindingTemperature, m_rotorIronStacking,
                         m_rotorMagnetTemperature, m_rotorConductorTemperature})
        StreamChecks::checkFinite(stream, value);
    return stream.status() == QDataStream::Ok;
}
