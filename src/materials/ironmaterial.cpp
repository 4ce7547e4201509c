#include "materials/ironmaterial.h"

const PersistentClass IronMaterial::persistentClassRecord(QByteArrayLiteral("IronMaterial"), 1, &IronMaterial::create);

const PersistentClass &IronMaterial::persistentClass() const
{
    return persistentClassRecord;
}

void IronMaterial::save(QDataStream &stream) const
{
    Q_UNUSED(stream)
}

void IronMaterial::load(QDataStream &stream, quint16 version)
{
    Q_UNUSED(stream)
    Q_UNUSED(version)
}

QSharedPointer<AbstractMaterial> IronMaterial::clone() const
{
    return QSharedPointer<IronMaterial>::create(*this);
}

QString IronMaterial::description() const
{
    return materialTypeName(m_type);
}

QPersistence *IronMaterial::create()
{
    return new IronMaterial();
}
