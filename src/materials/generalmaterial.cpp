#include "materials/generalmaterial.h"

const PersistentClass GeneralMaterial::persistentClassRecord(QByteArrayLiteral("GeneralMaterial"), 1, &GeneralMaterial::create);

const PersistentClass &GeneralMaterial::persistentClass() const
{
    return persistentClassRecord;
}

void GeneralMaterial::save(QDataStream &stream) const
{
    Q_UNUSED(stream)
}

void GeneralMaterial::load(QDataStream &stream, quint16 version)
{
    Q_UNUSED(stream)
    Q_UNUSED(version)
}

QSharedPointer<AbstractMaterial> GeneralMaterial::clone() const
{
    return QSharedPointer<GeneralMaterial>::create(*this);
}

QString GeneralMaterial::description() const
{
    return materialTypeName(m_type);
}

QPersistence *GeneralMaterial::create()
{
    return new GeneralMaterial();
}
