#pragma once

#include "materials/abstractmaterial.h"

#include <QDataStream>

// The material classes that carry no data beyond their type (empty, general,
// iron, conductor): persistence, copying and description are the same for all
// of them and written once here.  Derived names the class (it holds its own
// persistentClassRecord), type its type code (materialType).
template <class Derived, AbstractMaterial::Type materialType>
class PlainMaterial : public AbstractMaterial
{
public:
    PlainMaterial()
        : AbstractMaterial(materialType)
    {
    }

    const PersistentClass &persistentClass() const override { return Derived::persistentClassRecord; }
    void save(QDataStream &) const override {}
    void load(QDataStream &, quint16) override {}
    QSharedPointer<AbstractMaterial> clone() const override
    {
        return QSharedPointer<Derived>::create(static_cast<const Derived &>(*this));
    }
    QString description() const override { return materialTypeName(m_type); }

    // The registry's creator: a new default object.
    static QPersistence *create() { return new Derived(); }
};
