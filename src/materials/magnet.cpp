#include "materials/magnet.h"

#include "base/fuzzycompare.h"
#include "base/streamchecks.h"
#include "geometry/geometryutils.h"

#include <QObject>
#include <QDataStream>
#include <QDebug>
#include <QMetaEnum>

#include <cmath>
#include <limits>

namespace {
// The stream form of one magnet: two enumerations, a centre and an angle.
constexpr qint64 kMagnetBytes = 4 + 16 + 4 + 8;
} // namespace

void Magnet::setAngle(double degrees)
{
    m_angle = normalizeAngle(degrees);
}

double Magnet::effectiveAngle() const
{
    double a = m_angle;
    if (direction == Direction::Toward || direction == Direction::CCW)
        a += 180.0;
    if (std::abs(a) <= 1e-5)
        return 0.0;
    if (a < 0)
        a += 360.0;
    if (std::abs(a) > 360.0 || qFuzzyCompare(std::abs(a), 360.0))
        return std::fmod(a, 360.0);
    return a;
}

Magnet Magnet::mirrored() const
{
    Magnet m = *this;
    auto swapped = [](Direction d, bool fromToward) {
        switch (d) {
        case Direction::From:
            return fromToward ? Direction::Toward : Direction::From;
        case Direction::Toward:
            return fromToward ? Direction::From : Direction::Toward;
        case Direction::CW:
            return Direction::CCW;
        case Direction::CCW:
            return Direction::CW;
        default:
            return Direction::Unknown;
        }
    };
    switch (magnetization) {
    case Magnetization::Radial:
        m.center = QPointF(center.x() == 0.0 ? 0.0 : -center.x(), center.y());
        m.direction = swapped(direction, false);
        break;
    case Magnetization::Parallel:
        m.setAngle(360.0 - m_angle);
        m.direction = swapped(direction, true);
        break;
    default:
        break;
    }
    return m;
}

QString Magnet::description() const
{
    QString text = magnetizationText(magnetization);
    switch (magnetization) {
    case Magnetization::Radial:
        text += QStringLiteral(" %1 center (%2, %3)")
                    .arg(magnetDirectionText(direction))
                    .arg(center.x())
                    .arg(center.y());
        break;
    case Magnetization::Parallel:
        text += QStringLiteral(" %1\u00B0").arg(effectiveAngle());
        break;
    default:
        break;
    }
    return text;
}

bool Magnet::operator==(const Magnet &other) const
{
    return magnetization == other.magnetization
        && fuzzyCompareCoordinate(center.x(), other.center.x())
        && fuzzyCompareCoordinate(center.y(), other.center.y())
        && direction == other.direction
        && qFuzzyCompare(m_angle, other.m_angle);
}

QDataStream &operator<<(QDataStream &stream, const Magnet &magnet)
{
    return stream << qint32(magnet.magnetization) << magnet.center << qint32(magnet.direction)
                  << magnet.angle();
}

QDataStream &operator>>(QDataStream &stream, Magnet &magnet)
{
    qint32 magnetization = 0;
    qint32 direction = 0;
    QPointF center;
    double angle = 0;
    stream >> magnetization >> center >> direction >> angle;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Only the enumerations' own values and finite numbers: a magnet is painted
    // and its angle reaches scripts.
    const bool known = QMetaEnum::fromType<Magnet::Magnetization>().valueToKey(magnetization)
        && QMetaEnum::fromType<Magnet::Direction>().valueToKey(direction);
    if (!known || !StreamChecks::checkFinite(stream, center) || !StreamChecks::checkFinite(stream, angle)) {
        qWarning().noquote() << QStringLiteral("Magnet stored with magnetisation %1, direction %2, angle %3: not a magnet")
                                    .arg(magnetization)
                                    .arg(direction)
                                    .arg(angle);
        StreamChecks::markDamaged(stream);
        return stream;
    }
    magnet.magnetization = static_cast<Magnet::Magnetization>(magnetization);
    magnet.center = center;
    magnet.direction = static_cast<Magnet::Direction>(direction);
    magnet.m_angle = angle; // taken as stored
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const MagnetList &magnets)
{
    stream << quint32(magnets.size());
    for (const Magnet &magnet : magnets)
        stream << magnet;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, MagnetList &magnets)
{
    const QDataStream::Status before = stream.status();
    stream.resetStatus();
    magnets.clear();
    quint32 count = 0;
    stream >> count;
    // No reservation by the stored count, and no more magnets than the rest of
    // the stream can hold.
    StreamChecks::checkCount(stream, count, std::numeric_limits<qint32>::max(), kMagnetBytes);
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Magnet magnet;
        stream >> magnet;
        if (stream.status() != QDataStream::Ok)
            break;
        magnets.append(magnet);
    }
    if (stream.status() != QDataStream::Ok)
        magnets.clear();
    if (before != QDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(before);
    }
    return stream;
}

QString magnetizationText(Magnet::Magnetization magnetization)
{
    switch (magnetization) {
    case Magnet::Magnetization::Radial:
        return QObject::tr("Radial");
    case Magnet::Magnetization::Parallel:
        return QObject::tr("Parallel");
    default:
        return QStringLiteral("UnknownMagnetization");
    }
}

QString magnetDirectionText(Magnet::Direction direction)
{
    switch (direction) {
    case Magnet::Direction::From:
        return QObject::tr("From");
    case Magnet::Direction::Toward:
        return QObject::tr("Toward");
    case Magnet::Direction::CW:
        return QObject::tr("Clockwise");
    case Magnet::Direction::CCW:
        return QObject::tr("Counter-clockwise");
    default:
        return QStringLiteral("UnknownDirect");
    }
}

Magnet::Direction reversedDirection(Magnet::Direction direction)
{
    switch (direction) {
    case Magnet::Direction::From:
        return Magnet::Direction::Toward;
    case Magnet::Direction::Toward:
        return Magnet::Direction::From;
    case Magnet::Direction::CW:
        return Magnet::Direction::CCW;
    case Magnet::Direction::CCW:
        return Magnet::Direction::CW;
    default:
        return Magnet::Direction::Unknown;
    }
}

bool magnetListsEqual(const MagnetList &a, const MagnetList &b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}
