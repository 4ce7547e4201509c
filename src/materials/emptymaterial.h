#pragma once

#include "materials/abstractmaterial.h"

// The material of a region that has none assigned yet.
// It carries no data of its own.
class EmptyMaterial : public AbstractMaterial
{
public:
    EmptyMaterial()
        : AbstractMaterial(EmptyType)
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
