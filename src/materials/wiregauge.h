#pragma once

#include <QList>
#include <QString>

// One row of a wire gauge table: the gauge's name and its bare-wire diameter.
struct WireGauge
{
    QString name;    // "24 AWG", "1/0 SWG", ...
    double diameter; // mm
};

// The American Wire Gauge (44 rows, "4/0 AWG" to "40 AWG") and the Imperial
// Standard Wire Gauge (57 rows, "7/0 SWG" to "50 SWG"), thickest wire first.
// A row's position in its table is its index.
const QList<WireGauge> &awgTable();
const QList<WireGauge> &swgTable();

// Diameter in mm of the row of exactly that name (case-sensitive); 0.0 when no
// row has that name.
double awgDiameter(const QString &name);
double swgDiameter(const QString &name);

// Index of the row of exactly that name; -1 when no row has that name.
int awgIndex(const QString &name);
int swgIndex(const QString &name);
