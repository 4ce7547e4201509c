#include "materials/conductormaterial.h"

const PersistentClass ConductorMaterial::persistentClassRecord(QByteArrayLiteral("ConductorMaterial"), 1, &ConductorMaterial::create);

const PersistentClass &ConductorMaterial::persistentClass() const
{
    return persistentClassRecord;
}

void ConductorMaterial::save(QDataStream &stream) const
{
    Q_UNUSED(stream)
}

void ConductorMaterial::load(QDataStream &stream, quint16 version)
{
    Q_UNUSED(stream)
    Q_UNUSED(version)
}

QSharedPointer<AbstractMaterial> ConductorMaterial::clone() const
{
    return QSharedPointer<ConductorMaterial>::create(*this);
}

QString ConductorMaterial::description() const
{
    return materialTypeName(m_type);
}

QPersistence *ConductorMaterial::create()
{
    return new ConductorMaterial();
}
