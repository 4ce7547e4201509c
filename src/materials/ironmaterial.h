#pragma once

#include "materials/abstractmaterial.h"

// Electrical steel of the stator or rotor core.
// It carries no data of its own.
class IronMaterial : public AbstractMaterial
{
public:
    IronMaterial()
        : AbstractMaterial(IronType)
    {
    }

    const PersistentClass &persistentClass() const override;
    void save(QDataStream &stream) const override;
    void load(QDataStream &stream, quint16 version) override;
    QSharedPointer<AbstractMaterial> clone() const override;
    QString description() const override;

    // The registry's creator: a new default object.
    static QPersistence *create();
    static const PersistentClass persistentClassRecord;
};
