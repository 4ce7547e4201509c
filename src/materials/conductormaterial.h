#pragma once

#include "materials/abstractmaterial.h"

// A solid conductor, such as the bars of a cage.
// It carries no data of its own.
class ConductorMaterial : public AbstractMaterial
{
public:
    ConductorMaterial()
        : AbstractMaterial(ConductorType)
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
