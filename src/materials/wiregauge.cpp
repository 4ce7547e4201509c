/*
 * Holds two fixed wire gauge tables and looks rows up by name, giving either a bare diameter in
 * millimetres or a row index. The public lookups pair one table with one of the two file-local
 * helpers, and the diameter lookup itself goes through the index lookup, so both agree on what
 * counts as a match. Row order matters to callers, because the index is simply the position in the
 * list: inserting or moving a row changes the index of those after it.
 */
#include "materials/wiregauge.h"

namespace {

// A linear scan that compares the whole name, suffix and case included: "24 AWG" is found, "24"
// and "24 awg" are not. The first match wins.
int indexOf(const QList<WireGauge> &table, const QString &name)
{
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).name == name)
            return i;
    }
    return -1;
}

// 0.0 can stand for "no such row" because the listed diameters are all above zero. A caller that
// divides by the result has to check for it first.
double diameterOf(const QList<WireGauge> &table, const QString &name)
{
    const int index = indexOf(table, name);
    return index < 0 ? 0.0 : table.at(index).diameter;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. In the formula 1/0 counts as n = 0 and 4/0 as n = -3: the exponent is then 39 / 39 = 1,
// and 0.127 * 92 = 11.684. For 36 AWG the exponent is 0, which leaves 0.127. From 1 AWG on, gauge
// n sits at index n + 3, so 40 AWG is at 43.
const QList<WireGauge> &awgTable()
{
    // d = 0.127 mm * 92^((36 - n) / 39), rounded as wire makers list it.
    static const QList<WireGauge> table = {
        {QStringLiteral("4/0 AWG"), 11.684}, {QStringLiteral("3/0 AWG"), 10.405}, {QStringLiteral("2/0 AWG"), 9.266},
        {QStringLiteral("1/0 AWG"), 8.251},  {QStringLiteral("1 AWG"), 7.348},    {QStringLiteral("2 AWG"), 6.544},
        {QStringLiteral("3 AWG"), 5.827},    {QStringLiteral("4 AWG"), 5.189},    {QStringLiteral("5 AWG"), 4.621},
        {QStringLiteral("6 AWG"), 4.115},    {QStringLiteral("7 AWG"), 3.665},    {QStringLiteral("8 AWG"), 3.264},
        {QStringLiteral("9 AWG"), 2.906},    {QStringLiteral("10 AWG"), 2.588},   {QStringLiteral("11 AWG"), 2.305},
        {QStringLiteral("12 AWG"), 2.053},   {QStringLiteral("13 AWG"), 1.828},   {QStringLiteral("14 AWG"), 1.628},
        {QStringLiteral("15 AWG"), 1.45},    {QStringLiteral("16 AWG"), 1.291},   {QStringLiteral("17 AWG"), 1.15},
        {QStringLiteral("18 AWG"), 1.024},   {QStringLiteral("19 AWG"), 0.912},   {QStringLiteral("20 AWG"), 0.812},
        {QStringLiteral("21 AWG"), 0.723},   {QStringLiteral("22 AWG"), 0.644},   {QStringLiteral("23 AWG"), 0.573},
        {QStringLiteral("24 AWG"), 0.511},   {QStringLiteral("25 AWG"), 0.455},   {QStringLiteral("26 AWG"), 0.405},
        {QStringLiteral("27 AWG"), 0.361},   {QStringLiteral("28 AWG"), 0.321},   {QStringLiteral("29 AWG"), 0.286},
        {QStringLiteral("30 AWG"), 0.254},   {QStringLiteral("31 AWG"), 0.227},   {QStringLiteral("32 AWG"), 0.202},
        {QStringLiteral("33 AWG"), 0.18},    {QStringLiteral("34 AWG"), 0.16},    {QStringLiteral("35 AWG"), 0.143},
        {QStringLiteral("36 AWG"), 0.127},   {QStringLiteral("37 AWG"), 0.113},   {QStringLiteral("38 AWG"), 0.101},
        {QStringLiteral("39 AWG"), 0.0897},  {QStringLiteral("40 AWG"), 0.0799},
    };
    return table;
}

// Built once, like the AWG list. 1 SWG is 0.300 inch, and 0.300 * 25.4 = 7.62. Seven rows precede
// it, so gauge n sits at index n + 6 and 50 SWG at 56.
const QList<WireGauge> &swgTable()
{
    // The Imperial Standard Wire Gauge in inches, times 25.4.
    static const QList<WireGauge> table = {
        {QStringLiteral("7/0 SWG"), 12.7},   {QStringLiteral("6/0 SWG"), 11.786}, {QStringLiteral("5/0 SWG"), 10.973},
        {QStringLiteral("4/0 SWG"), 10.16},  {QStringLiteral("3/0 SWG"), 9.449},  {QStringLiteral("2/0 SWG"), 8.839},
        {QStringLiteral("1/0 SWG"), 8.23},   {QStringLiteral("1 SWG"), 7.62},     {QStringLiteral("2 SWG"), 7.01},
        {QStringLiteral("3 SWG"), 6.401},    {QStringLiteral("4 SWG"), 5.893},    {QStringLiteral("5 SWG"), 5.385},
        {QStringLiteral("6 SWG"), 4.877},    {QStringLiteral("7 SWG"), 4.47},     {QStringLiteral("8 SWG"), 4.064},
        {QStringLiteral("9 SWG"), 3.658},    {QStringLiteral("10 SWG"), 3.251},   {QStringLiteral("11 SWG"), 2.946},
        {QStringLiteral("12 SWG"), 2.642},   {QStringLiteral("13 SWG"), 2.337},   {QStringLiteral("14 SWG"), 2.032},
        {QStringLiteral("15 SWG"), 1.829},   {QStringLiteral("16 SWG"), 1.626},   {QStringLiteral("17 SWG"), 1.422},
        {QStringLiteral("18 SWG"), 1.219},   {QStringLiteral("19 SWG"), 1.016},   {QStringLiteral("20 SWG"), 0.914},
        {QStringLiteral("21 SWG"), 0.813},   {QStringLiteral("22 SWG"), 0.711},   {QStringLiteral("23 SWG"), 0.61},
        {QStringLiteral("24 SWG"), 0.559},   {QStringLiteral("25 SWG"), 0.508},   {QStringLiteral("26 SWG"), 0.4572},
        {QStringLiteral("27 SWG"), 0.4166},  {QStringLiteral("28 SWG"), 0.3759},  {QStringLiteral("29 SWG"), 0.3454},
        {QStringLiteral("30 SWG"), 0.315},   {QStringLiteral("31 SWG"), 0.2946},  {QStringLiteral("32 SWG"), 0.2743},
        {QStringLiteral("33 SWG"), 0.254},   {QStringLiteral("34 SWG"), 0.2337},  {QStringLiteral("35 SWG"), 0.2134},
        {QStringLiteral("36 SWG"), 0.193},   {QStringLiteral("37 SWG"), 0.1727},  {QStringLiteral("38 SWG"), 0.1524},
        {QStringLiteral("39 SWG"), 0.1321},  {QStringLiteral("40 SWG"), 0.1219},  {QStringLiteral("41 SWG"), 0.1118},
        {QStringLiteral("42 SWG"), 0.1016},  {QStringLiteral("43 SWG"), 0.0914},  {QStringLiteral("44 SWG"), 0.0813},
        {QStringLiteral("45 SWG"), 0.0711},  {QStringLiteral("46 SWG"), 0.061},   {QStringLiteral("47 SWG"), 0.0508},
        {QStringLiteral("48 SWG"), 0.0406},  {QStringLiteral("49 SWG"), 0.0305},  {QStringLiteral("50 SWG"), 0.0254},
    };
    return table;
}

// "24 AWG" is found at index 27 and gives 0.511; an SWG name gives 0.0 here.
double awgDiameter(const QString &name)
{
    return diameterOf(awgTable(), name);
}

// The same number means another wire in this table: "24 SWG" gives 0.559.
double swgDiameter(const QString &name)
{
    return diameterOf(swgTable(), name);
}

int awgIndex(const QString &name)
{
    return indexOf(awgTable(), name);
}

int swgIndex(const QString &name)
{
    return indexOf(swgTable(), name);
}
