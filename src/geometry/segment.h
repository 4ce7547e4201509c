#pragma once

#include <QString>
#include <QtGlobal>

// An edge of the geometry graph.  It refers to its end nodes by their index in
// the owning generator's node list.  Segments are held through QSharedPointer
// and shared between the generator, its result record and the region lists.
class Segment
{
public:
    enum Type { Arc = 1, Line = 2 };

    Segment() = default;
    Segment(const Segment &) = default;
    Segment &operator=(const Segment &) = default;
    virtual ~Segment() = default;

    // Describes the same edge from its other end.
    virtual void reverse();
    // A new heap copy of the segment with every field; the caller owns it.
    virtual Segment *clone() const = 0;

    // "Arc", "Line" or "UnknownType".
    QString typeName() const;

    qint32 type = -1;
    qint64 node0 = -1;
    qint64 node1 = -1;
    // Marks of region building and of the region items.
    bool hidden = false;
    qint32 pass = 0;
    bool processed = false;

protected:
    Segment(qint32 type, qint64 node0, qint64 node1) : type(type), node0(node0), node1(node1) {}
};
