#pragma once

#include <QDataStream>
#include <QMetaEnum>
#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <type_traits>

// Reading QVariants from streams that come from outside.  QVariant's own
// reader accepts any Qt type a file names, and some of them trust counts
// taken from the file; this reader accepts only the values the studio writes:
// plain values (booleans, integers, floating point numbers, strings), the
// system's own value types registered below, and on request a QVariantMap of
// such values.  It never reads the payload of any other type.
namespace CheckedVariant {

enum class Result {
    Ok,
    NonFinite, // read whole, but a number in it is not finite
    Damaged,   // not a value the studio writes; the stream is marked damaged
};

// Reads the payload of one registered type into the variant.
using Reader = std::function<Result(QDataStream &stream, QVariant &value)>;

// Registers the payload reader of a value type of the system.
void registerType(int typeId, const Reader &reader);

// A type read through its own (bounded) stream operator, then judged by
// `valid` (a value it refuses marks the stream damaged).
template<typename T>
void registerStreamedType(bool (*valid)(const T &) = nullptr)
{
    registerType(qMetaTypeId<T>(), [valid](QDataStream &stream, QVariant &value) {
        T read{};
        stream >> read;
        if (stream.status() != QDataStream::Ok)
            return Result::Damaged;
        if (valid && !valid(read)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return Result::Damaged;
        }
        value = QVariant::fromValue(read);
        return Result::Ok;
    });
}

// An enumeration declared with Q_ENUM: only its own values are read.
template<typename Enum>
void registerEnumType()
{
    registerType(qMetaTypeId<Enum>(), [](QDataStream &stream, QVariant &value) {
        // The number is judged before it becomes an enumeration value.
        typename std::underlying_type<Enum>::type raw{};
        stream >> raw;
        if (stream.status() != QDataStream::Ok)
            return Result::Damaged;
        if (!QMetaEnum::fromType<Enum>().valueToKey(int(raw))) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return Result::Damaged;
        }
        value = QVariant::fromValue(static_cast<Enum>(raw));
        return Result::Ok;
    });
}

// Reads one QVariant in its stream form.  With `allowMap`, a QVariantMap of
// plain and registered values is accepted too (maps inside it are not).
Result read(QDataStream &stream, QVariant &value, bool allowMap = false);

// Reads the header of a QVariant's stream form (type id, null flag and, for
// user types, the type's name) and gives the type id: 0 when the stream
// fails, -1 for a user type the program does not know.  The payload is left
// for the caller, who reads it only for a type it expects.
int readTypeHeader(QDataStream &stream);

// Reads a QVariantMap in its stream form (a count, then key and value
// pairs).  Entries whose value holds a number that is not finite are left
// out and their keys added to `dropped`; anything else unreadable is damage.
Result readMap(QDataStream &stream, QVariantMap &map, QStringList *dropped = nullptr);

} // namespace CheckedVariant
