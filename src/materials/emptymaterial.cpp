#include "materials/emptymaterial.h"

const PersistentClass EmptyMaterial::persistentClassRecord(QByteArrayLiteral("EmptyMaterial"), 1, &EmptyMaterial::create);

const PersistentClass &EmptyMaterial::persistentClass() const
{
    return persistentClassRecord;
}

void EmptyMaterial::save(QDataStream &stream) const
{
    Q_UNUSED(stream)
}

void EmptyMaterial::load(QDataStream &stream, quint16 version)
{
    Q_UNUSED(stream)
    Q_UNUSED(version)
}

QSharedPointer<AbstractMaterial> EmptyMaterial::clone() const
{
    return QSharedPointer<EmptyMaterial>::create(*this);
}

QString EmptyMaterial::description() const
{
    return materialTypeName(m_type);
}

QPersistence *EmptyMaterial::create()
{
    return new EmptyMaterial();
}
