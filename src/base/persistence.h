#pragma once

#include <QByteArray>
#include <QHash>

class QDataStream;
class QPersistence;

// The static record of a persistent class: the name it is written under, the
// class version the running program writes (and up to which it can read), and
// the function that creates a default object of the class.
struct PersistentClass
{
    using Creator = QPersistence *(*)();

    // Registers the record under its class name, replacing an earlier record of
    // that name.  A record lives for the whole program (static storage).
    PersistentClass(const QByteArray &className, quint16 version, Creator creator);
    // Removes the registry entries that point at this record.
    ~PersistentClass();

    PersistentClass(const PersistentClass &) = delete;
    PersistentClass &operator=(const PersistentClass &) = delete;

    QByteArray className;
    quint16 version;
    Creator creator;
};

// Base of the polymorphic objects that travel through data streams as
// class name, class version and payload, and are created again on reading
// through the registry keyed by class name.
class QPersistence
{
public:
    virtual ~QPersistence() = default;

    virtual const PersistentClass &persistentClass() const = 0;
    // Writes the object's own payload.
    virtual void save(QDataStream &stream) const = 0;
    // Reads a payload that the class wrote at the given class version.
    virtual void load(QDataStream &stream, quint16 version) = 0;

    // Class name to record, filled before the first stream is read.
    static QHash<QByteArray, const PersistentClass *> &registry();
    // Enters a record (again); a record already present under the name is replaced.
    static void registerClass(const PersistentClass &record);

    // Text logged when a stream holds an object the running program cannot read.
    static const char *newerVersionMessage();
};

// Writes a persistent object reference: "NullObject" for no object, otherwise
// the class name, the class version and the payload.
QDataStream &operator<<(QDataStream &stream, const QPersistence *object);

// Reads a persistent object reference.  The pointer receives a new object owned
// by the caller, or null.  An object of an unknown class or of a newer class
// version cannot be read (the form carries no payload length): the read logs
// the reason, sets the stream status to ReadCorruptData and gives null, so that
// the enclosing read fails instead of going on out of step.
QDataStream &operator>>(QDataStream &stream, QPersistence *&object);
