#include "base/checkedvariant.h"

#include "base/streamchecks.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace CheckedVariant {

namespace {

// QVariant's stream form: a 32-bit type id, a null flag, for user types the
// type's name, then the payload.
constexpr quint32 kUserType = 1024;
// Longer type names are not the studio's.
constexpr quint32 kMaximumTypeNameLength = 256;
// Smallest stream form of one map entry: an empty key, a type id and a flag.
constexpr qint64 kMinimumMapEntryBytes = 4 + 4 + 1;

struct Registry
{
    QMutex mutex;
    QHash<int, Reader> readers;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

Reader readerOf(int typeId)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.readers.value(typeId);
}

Result damaged(QDataStream &stream)
{
    StreamChecks::markDamaged(stream);
    return Result::Damaged;
}

template<typename T>
Result readPlain(QDataStream &stream, QVariant &value)
{
    T read{};
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return Result::Damaged;
    value = QVariant::fromValue(read);
    return Result::Ok;
}

template<typename T>
Result readFloating(QDataStream &stream, QVariant &value)
{
    const Result result = readPlain<T>(stream, value);
    if (result == Result::Ok && !std::isfinite(double(value.value<T>())))
        return Result::NonFinite;
    return result;
}

// Reads the type id of a stream form and, for user types, finds the type by
// its name.  0 (with the stream marked) when the header cannot be read.
int readTypeId(QDataStream &stream)
{
    quint32 typeId = 0;
    qint8 isNull = 0;
    stream >> typeId >> isNull;
    if (stream.status() != QDataStream::Ok)
        return 0;
    if (typeId != kUserType)
        return int(typeId);
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return 0;
    if (length == 0 || length > kMaximumTypeNameLength || !StreamChecks::checkCount(stream, length, length, 1)) {
        StreamChecks::markDamaged(stream);
        return 0;
    }
    QByteArray name(int(length), Qt::Uninitialized);
    if (stream.readRawData(name.data(), int(length)) != int(length)) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return 0;
    }
    // The name is written with its terminating zero.
    if (name.endsWith('\0'))
        name.chop(1);
    if (name.contains('\0'))
        return -1;
    const int id = QMetaType::type(name.constData());
    return id < int(kUserType) ? -1 : id;
}

Result readPayload(QDataStream &stream, int typeId, QVariant &value, bool allowMap);

Result readMapPayload(QDataStream &stream, QVariantMap &map, QStringList *dropped, bool dropNonFinite)
{
    map.clear();
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return Result::Damaged;
    if (!StreamChecks::checkCount(stream, count, std::numeric_limits<qint32>::max(), kMinimumMapEntryBytes))
        return Result::Damaged;
    bool nonFinite = false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        stream >> key;
        if (stream.status() != QDataStream::Ok)
            return Result::Damaged;
        QVariant entry;
        const int typeId = readTypeId(stream);
        if (stream.status() != QDataStream::Ok)
            return Result::Damaged;
        // A map holds plain and registered values only: its reading never
        // goes deeper than one level, whatever the file holds.
        const Result result = readPayload(stream, typeId, entry, false);
        if (result == Result::Damaged)
            return damaged(stream);
        if (result == Result::NonFinite) {
            nonFinite = true;
            if (dropped)
                dropped->append(key);
            if (dropNonFinite)
                continue;
        }
        // The stream form lists the keys from the last to the first.
        map.insert(key, entry);
    }
    return nonFinite && !dropNonFinite ? Result::NonFinite : Result::Ok;
}

Result readPayload(QDataStream &stream, int typeId, QVariant &value, bool allowMap)
{
    switch (typeId) {
    case QMetaType::Bool:
        return readPlain<bool>(stream, value);
    case QMetaType::Int:
        return readPlain<qint32>(stream, value);
    case QMetaType::UInt:
        return readPlain<quint32>(stream, value);
    case QMetaType::LongLong:
        return readPlain<qint64>(stream, value);
    case QMetaType::ULongLong:
        return readPlain<quint64>(stream, value);
    case QMetaType::Double:
        return readFloating<double>(stream, value);
    case QMetaType::Float:
        return readFloating<float>(stream, value);
    case QMetaType::QString:
        return readPlain<QString>(stream, value);
    case QMetaType::QVariantMap:
        if (allowMap) {
            QVariantMap map;
            const Result result = readMapPayload(stream, map, nullptr, false);
            if (result != Result::Damaged)
                value = map;
            return result;
        }
        return damaged(stream);
    default:
        break;
    }
    const Reader reader = typeId >= int(kUserType) ? readerOf(typeId) : Reader();
    if (!reader)
        return damaged(stream);
    const Result result = reader(stream, value);
    if (result == Result::Damaged)
        return damaged(stream);
    return result;
}

} // namespace

void registerType(int typeId, const Reader &reader)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.readers.insert(typeId, reader);
}

Result read(QDataStream &stream, QVariant &value, bool allowMap)
{
    value = QVariant();
    if (stream.status() != QDataStream::Ok)
        return Result::Damaged;
    const int typeId = readTypeId(stream);
    if (stream.status() != QDataStream::Ok)
        return Result::Damaged;
    return readPayload(stream, typeId, value, allowMap);
}

int readTypeHeader(QDataStream &stream)
{
    if (stream.status() != QDataStream::Ok)
        return 0;
    return readTypeId(stream);
}

Result readMap(QDataStream &stream, QVariantMap &map, QStringList *dropped)
{
    if (stream.status() != QDataStream::Ok)
        return Result::Damaged;
    return readMapPayload(stream, map, dropped, true);
}

} // namespace CheckedVariant
