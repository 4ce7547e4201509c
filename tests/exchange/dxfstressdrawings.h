#pragma once

// Small DXF drawings that expand into a great deal of work: insertion arrays
// nested in each other, arrays of one entity set apart so that every copy is
// a shape of its own, and one spline of many control points.  Written as
// plain ASCII group text, a few hundred bytes each whatever they expand to;
// the tests, the DXF bench and the fuzz seeds use them.

#include <QByteArray>
#include <QString>
#include <QtMath>

#include <cmath>

namespace DxfStress {

inline QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

inline QByteArray block(const QByteArray &name, const QByteArray &entities)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n" + entities + "0\nENDBLK\n8\n0\n";
}

// An INSERT of the block as an array of columns x rows copies, spaced apart.
inline QByteArray insert(const QByteArray &name, int columns = 1, int rows = 1, double columnSpacing = 0,
                         double rowSpacing = 0, double x = 0, double y = 0)
{
    QByteArray text = "0\nINSERT\n8\n0\n2\n" + name + "\n10\n" + number(x) + "\n20\n" + number(y) + "\n";
    if (columns != 1 || rows != 1)
        text += "70\n" + QByteArray::number(columns) + "\n71\n" + QByteArray::number(rows) + "\n44\n"
            + number(columnSpacing) + "\n45\n" + number(rowSpacing) + "\n";
    return text;
}

inline QByteArray line(double x1, double y1, double x2, double y2)
{
    return "0\nLINE\n8\n0\n10\n" + number(x1) + "\n20\n" + number(y1) + "\n11\n" + number(x2) + "\n21\n" + number(y2)
        + "\n";
}

inline QByteArray arc(double x, double y, double radius, double start, double end)
{
    return "0\nARC\n8\n0\n10\n" + number(x) + "\n20\n" + number(y) + "\n40\n" + number(radius) + "\n50\n"
        + number(start) + "\n51\n" + number(end) + "\n";
}

inline QByteArray drawing(const QByteArray &blocks, const QByteArray &entities)
{
    QByteArray text;
    if (!blocks.isEmpty())
        text += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return text + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// E0 is an empty block; E1 inserts it as a columns x rows array, E2 inserts
// E1 so, and so on up to E<levels>, which the model space inserts once: the
// walk visits (columns x rows)^levels copies of nothing.  `content` may give
// E0 something to hold (a zero-length line, say).
inline QByteArray nestedInsertArrays(int levels, int columns, int rows, const QByteArray &content = QByteArray())
{
    QByteArray blocks = block("E0", content);
    for (int level = 1; level <= levels; ++level)
        blocks += block("E" + QByteArray::number(level), insert("E" + QByteArray::number(level - 1), columns, rows));
    return drawing(blocks, insert("E" + QByteArray::number(levels)));
}

inline QByteArray circle(double x, double y, double radius)
{
    return "0\nCIRCLE\n8\n0\n10\n" + number(x) + "\n20\n" + number(y) + "\n40\n" + number(radius) + "\n";
}

// The entities the arrays below repeat: a short line, a quarter arc and a
// circle, each within a square of one drawing unit.
inline QByteArray shortLine()
{
    return line(0, 0, 1, 0.5);
}

inline QByteArray quarterArc()
{
    return arc(0, 0, 0.5, 0, 90);
}

inline QByteArray smallCircle()
{
    return circle(0.5, 0.5, 0.5);
}

// columns x rows copies of one entity, two drawing units apart, so that no
// two copies touch: a row of copies inserted row by row, since one insertion
// holds at most 10000 copies.
inline QByteArray entityArray(const QByteArray &entity, int columns, int rows)
{
    const QByteArray blocks = block("ONE", entity) + block("ROW", insert("ONE", columns, 1, 2, 0));
    return drawing(blocks, insert("ROW", 1, rows, 0, 2));
}

// One open cubic SPLINE through `count` control points along three quarters
// of a circle of radius 100 about the origin, with clamped uniform knots.
inline QByteArray longSpline(int count)
{
    QByteArray text = "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n" + QByteArray::number(count + 4) + "\n73\n"
        + QByteArray::number(count) + "\n74\n0\n";
    const int spans = count - 3;
    for (int i = 0; i < count + 4; ++i) {
        const int k = std::min(std::max(i - 3, 0), spans);
        text += "40\n" + QByteArray::number(k) + "\n";
    }
    for (int i = 0; i < count; ++i) {
        const double a = qDegreesToRadians(270.0 * i / (count - 1));
        text += "10\n" + number(100 * std::cos(a)) + "\n20\n" + number(100 * std::sin(a)) + "\n30\n0\n";
    }
    return drawing(QByteArray(), text);
}

// A whole stator of `slotCount` slots about the origin: bore and outer circles
// (radii 50 and 90) and on each pitch a rectangular slot from radius 55 to
// 75, its sides mirrored about the slot's axis; around it a ring of
// `ringLines` equal lines, if any.
inline QByteArray wholeStator(int slotCount, int ringLines = 0)
{
    QByteArray entities = circle(0, 0, 50) + circle(0, 0, 90);
    for (int k = 0; k < ringLines; ++k) {
        const double a = 2 * M_PI * k / ringLines, b = 2 * M_PI * (k + 1) / ringLines;
        entities += line(95 * std::cos(a), 95 * std::sin(a), 95 * std::cos(b), 95 * std::sin(b));
    }
    const double half = 0.4 * M_PI * 55 / slotCount;
    for (int k = 0; k < slotCount; ++k) {
        const double a = 2 * M_PI * k / slotCount;
        const double c = std::cos(a), s = std::sin(a);
        const double u[4] = {-half, half, half, -half};
        const double v[4] = {55, 55, 75, 75};
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            entities += line(c * u[i] - s * v[i], s * u[i] + c * v[i], c * u[j] - s * v[j], s * u[j] + c * v[j]);
        }
    }
    return drawing(QByteArray(), entities);
}

// One line 100 long in the direction (0.8, 0.6) drawn `count` times, each
// copy 0.001 further along itself.
inline QByteArray shiftedLine(int count)
{
    QByteArray entities;
    for (int i = 0; i < count; ++i) {
        const double s = 0.001 * i;
        entities += line(0.8 * s, 0.6 * s, 0.8 * (s + 100), 0.6 * (s + 100));
    }
    return drawing(QByteArray(), entities);
}

// `count` half circles through (-50, 0) and (50, 0), their centres 0.01 apart
// on the y axis.
inline QByteArray arcFan(int count)
{
    QByteArray entities;
    for (int i = 0; i < count; ++i) {
        const double y = 0.01 * i;
        const double start = std::atan2(-y, 50.0) * 180 / M_PI;
        entities += arc(0, y, std::hypot(50.0, y), start, 180 - start);
    }
    return drawing(QByteArray(), entities);
}

} // namespace DxfStress
