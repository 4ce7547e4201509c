#pragma once

#include <QList>
#include <QString>

// One size of a wire gauge: its name ("24 AWG") and bare-wire diameter in mm.
struct WireGauge
{
    QString name;
    double diameter = 0;
};

// The American Wire Gauge and Imperial Standard Wire Gauge tables, thickest
// wire first.
const QList<WireGauge> &awgTable();
const QList<WireGauge> &swgTable();

// Diameter in mm of the gauge of that exact name; 0.0 for an unknown name.
double awgDiameter(const QString &name);
double swgDiameter(const QString &name);

// Row index of the gauge of that exact name; -1 for an unknown name.
int awgIndex(const QString &name);
int swgIndex(const QString &name);
