#pragma once

#include <QMetaType>
#include <QString>

// One conductor file of the material library (copper, aluminium, ...).
struct MaterialConductorDescribe
{
    QString path;        // the library file
    QString name;        // file name without its last extension
    QString description;
    double resistivity = 0.0;
    QString resistivityUnit;
    double temperatureCoefficient = 0.0; // of the resistance, 1/K
    double massDensity = 0.0;
    QString massDensityUnit;
};

Q_DECLARE_METATYPE(MaterialConductorDescribe)
