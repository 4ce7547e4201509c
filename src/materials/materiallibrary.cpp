#include "materials/materiallibrary.h"

namespace {
QList<MaterialConductorDescribe> &conductorList()
{
    static QList<MaterialConductorDescribe> list;
    return list;
}
} // namespace

const QList<MaterialConductorDescribe> &conductorMaterials()
{
    return conductorList();
}

void addConductorMaterial(const MaterialConductorDescribe &material)
{
    QList<MaterialConductorDescribe> &list = conductorList();
    for (MaterialConductorDescribe &existing : list) {
        if (existing.name == material.name) {
            existing = material;
            return;
        }
    }
    list.append(material);
}

const MaterialConductorDescribe *findConductorMaterial(const QString &name)
{
    for (const MaterialConductorDescribe &material : conductorList()) {
        if (material.name == name)
            return &material;
    }
    return nullptr;
}
