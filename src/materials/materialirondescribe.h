#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Magnetisation curve of an electrical steel: h[i] gives b[i].
struct BHCurveDescribe
{
    QList<double> b;
    QList<double> h;
    QString bUnit;
    QString hUnit;
};

// Measured specific losses: row i is (frequency[i], fluxDensity[i]) -> loss[i].
struct IronLossDescribe
{
    QList<double> frequency;
    QList<double> fluxDensity;
    QList<double> loss;
    QString frequencyUnit;
    QString fluxDensityUnit;
    QString lossUnit;
};

// One electrical steel of the material library.  The Steinmetz coefficients are
// all zero when the file gives a measured loss table instead.
struct MaterialIronDescribe
{
    QString path;
    QString name;
    QString description;
    BHCurveDescribe bhCurve;
    IronLossDescribe ironLoss;
    double kh = 0.0;
    double alfa = 0.0;
    double beta = 0.0;
    double ke = 0.0;
    double massDensity = 0.0;
    QString massDensityUnit;
};

Q_DECLARE_METATYPE(MaterialIronDescribe)
