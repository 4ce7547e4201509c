#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One conductor material of the library.
struct MaterialConductorDescribe
{
    QString path;
    QString name;
    QString description;
    double resistivity = 0;           // ohm m
    QString resistivityUnit;
    double temperatureCoefficient = 0; // 1/K
    double massDensity = 0;
    QString massDensityUnit;
};

// The conductor records known to this run, in the order they were added.
const QList<MaterialConductorDescribe> &conductorMaterials();
// Adds a record; an existing record of the same name is replaced.
void addConductorMaterial(const MaterialConductorDescribe &material);
// The record of exactly that name (case-sensitive), or null. The pointer stays
// valid until a record is added.
const MaterialConductorDescribe *findConductorMaterial(const QString &name);

Q_DECLARE_METATYPE(MaterialConductorDescribe)
