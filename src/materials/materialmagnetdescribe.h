#pragma once

#include <QMetaType>
#include <QString>

// One permanent-magnet grade of the material library.
struct MaterialMagnetDescribe
{
    QString path;
    QString name;
    QString description;
    double resistivity = 0.0;
    QString resistivityUnit;
    double remanence = 0.0;             // Br at 20 degrees Celsius
    QString remanenceUnit;
    double coercivity = 0.0;            // normal coercivity HcB
    QString coercivityUnit;
    double intrinsicCoercivity = 0.0;   // HcJ
    QString intrinsicCoercivityUnit;
    double relativePermeability = 0.0;  // recoil permeability
    QString relativePermeabilityUnit;
    double remanenceTemperatureCoefficient = 0.0; // of Br
    QString remanenceTemperatureCoefficientUnit;
    double massDensity = 0.0;
    QString massDensityUnit;
};

Q_DECLARE_METATYPE(MaterialMagnetDescribe)
