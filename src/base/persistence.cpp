#include "base/persistence.h"

#include <QDataStream>
#include <QDebug>

namespace {
const QByteArray &nullObjectName()
{
    static const QByteArray name = QByteArrayLiteral("NullObject");
    return name;
}
} // namespace

PersistentClass::PersistentClass(const QByteArray &className, quint16 version, Creator creator)
    : className(className)
    , version(version)
    , creator(creator)
{
    // Touching the registry here constructs it before this record completes,
    // so it is destroyed after the record at program exit.
    QPersistence::registerClass(*this);
}

PersistentClass::~PersistentClass()
{
    auto &hash = QPersistence::registry();
    for (auto it = hash.begin(); it != hash.end();) {
        if (it.value() == this)
            it = hash.erase(it);
        else
            ++it;
    }
}

QHash<QByteArray, const PersistentClass *> &QPersistence::registry()
{
    static QHash<QByteArray, const PersistentClass *> hash;
    return hash;
}

void QPersistence::registerClass(const PersistentClass &record)
{
    registry().insert(record.className, &record);
}

const char *QPersistence::newerVersionMessage()
{
    return "Restored old version from archive with new version. To need update of application!";
}

QDataStream &operator<<(QDataStream &stream, const QPersistence *object)
{
    if (!object)
        return stream << nullObjectName();
    const PersistentClass &record = object->persistentClass();
    stream << record.className << record.version;
    object->save(stream);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QPersistence *&object)
{
    object = nullptr;
    QByteArray className;
    stream >> className;
    if (stream.status() != QDataStream::Ok || className == nullObjectName())
        return stream;

    quint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        return stream;

    const PersistentClass *record = QPersistence::registry().value(className, nullptr);
    if (!record || !record->creator || record->version < version) {
        qCritical().noquote() << QPersistence::newerVersionMessage();
        if (!record)
            qCritical().noquote() << QStringLiteral("Unknown persistent class \"%1\" (version %2) in the stream")
                                         .arg(QString::fromLatin1(className))
                                         .arg(version);
        else
            qCritical().noquote() << QStringLiteral("Persistent class \"%1\" stored with version %2, this program reads up to %3")
                                         .arg(QString::fromLatin1(className))
                                         .arg(version)
                                         .arg(record->version);
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }

    object = record->creator();
    if (object)
        object->load(stream, version);
    return stream;
}
