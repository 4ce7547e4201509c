#pragma once

#include "materials/abstractmaterial.h"

// A general, non-magnetic material (air, plastics, shaft without iron).
// It carries no data of its own.
class GeneralMaterial : public AbstractMaterial
{
public:
    GeneralMaterial()
        : AbstractMaterial(GeneralType)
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
