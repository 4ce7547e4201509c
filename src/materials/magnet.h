#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QString>

class QDataStream;

// The magnetisation of a magnet region.  For a radial magnet From and Toward
// point away from and toward the centre, CW and CCW circulate around it; for a
// parallel magnet the direction is the angle, reversed by Toward and by CCW.
class Magnet
{
    Q_GADGET
public:
    enum class Magnetization { Radial = 0, Parallel = 1, Unknown = -1 };
    Q_ENUM(Magnetization)
    enum class Direction { From = 0, Toward = 1, CW = 2, CCW = 3, Unknown = -1 };
    Q_ENUM(Direction)

    Magnet() = default;
    explicit Magnet(Magnetization magnetization)
        : magnetization(magnetization)
    {
    }

    // Degrees from +x toward +y.  The setter keeps the angle in [0, 360).
    double angle() const { return m_angle; }
    void setAngle(double degrees);

    // The direction a parallel magnetisation really points to, in [0, 360).
    double effectiveAngle() const;
    // "Radial From center (0, 0)", "Parallel 90°".
    QString description() const;

    // The magnetisation of the mirror image x -> -x: a radial centre is
    // mirrored and its circulation reversed (CW <-> CCW); a parallel angle
    // becomes 360 - angle with the direction reversed (From <-> Toward,
    // CW <-> CCW), which reflects the vector it points along.
    Magnet mirrored() const;

    bool operator==(const Magnet &other) const;
    bool operator!=(const Magnet &other) const { return !(*this == other); }

    Magnetization magnetization = Magnetization::Radial;
    Direction direction = Direction::From;
    QPointF center; // centre of a radial magnetisation, mm

private:
    double m_angle = 0;

    friend QDataStream &operator>>(QDataStream &stream, Magnet &magnet);
};

using MagnetList = QList<Magnet>;

// Stream form: qint32 magnetization, QPointF center, qint32 direction, double angle.
QDataStream &operator<<(QDataStream &stream, const Magnet &magnet);
QDataStream &operator>>(QDataStream &stream, Magnet &magnet);
// A 32-bit count, then the magnets.  A read that fails part-way leaves an empty
// list; an error already present before the read is kept.
QDataStream &operator<<(QDataStream &stream, const MagnetList &magnets);
QDataStream &operator>>(QDataStream &stream, MagnetList &magnets);

QString magnetizationText(Magnet::Magnetization magnetization);
QString magnetDirectionText(Magnet::Direction direction);
// The opposite direction: From and Toward, CW and CCW swapped; Unknown stays.
Magnet::Direction reversedDirection(Magnet::Direction direction);

// Lists are equal when they share their data, or hold equal magnets in the same order.
bool magnetListsEqual(const MagnetList &a, const MagnetList &b);

Q_DECLARE_METATYPE(Magnet)
Q_DECLARE_METATYPE(MagnetList)
