#include "winding/coilstream.h"

#include "base/streamchecks.h"

#include <QDataStream>

#include <limits>

namespace {

// The stream form of one coil: five 32-bit integers.
constexpr qint64 kCoilBytes = 5 * 4;

// Keeps Qt's container rule: the read starts from a clean status, and an error
// that was present before it is restored at its end.
class StatusKeeper
{
public:
    explicit StatusKeeper(QDataStream &stream)
        : m_stream(stream)
        , m_before(stream.status())
    {
        m_stream.resetStatus();
    }
    ~StatusKeeper()
    {
        if (m_before != QDataStream::Ok) {
            m_stream.resetStatus();
            m_stream.setStatus(m_before);
        }
    }

private:
    QDataStream &m_stream;
    QDataStream::Status m_before;
};

} // namespace

QDataStream &operator<<(QDataStream &stream, const Winding::CoilList &coils)
{
    stream << quint32(coils.size());
    for (const Winding::Coil &coil : coils)
        stream << coil;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Winding::CoilList &coils)
{
    StatusKeeper keeper(stream);
    coils.clear();
    quint32 count = 0;
    stream >> count;
    StreamChecks::checkCount(stream, count, std::numeric_limits<qint32>::max(), kCoilBytes);
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Winding::Coil coil; // starts from (0, 0, 1, 0, 0)
        stream >> coil;
        if (stream.status() != QDataStream::Ok)
            break;
        coils.append(coil);
    }
    if (stream.status() != QDataStream::Ok)
        coils.clear();
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const Winding::LayoutCoils &layout)
{
    stream << quint32(layout.size());
    for (const Winding::CoilList &coils : layout)
        stream << coils;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Winding::LayoutCoils &layout)
{
    StatusKeeper keeper(stream);
    layout.clear();
    quint32 count = 0;
    stream >> count;
    // One coil list per phase, each at least its count.
    StreamChecks::checkCount(stream, count, Winding::Count, 4);
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Winding::CoilList coils;
        stream >> coils;
        if (stream.status() != QDataStream::Ok)
            break;
        layout.append(coils);
    }
    if (stream.status() != QDataStream::Ok)
        layout.clear();
    return stream;
}
