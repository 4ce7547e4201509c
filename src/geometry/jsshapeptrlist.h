#pragma once

#include "geometry/jsshape.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

class QDataStream;

// The list of shared shapes that scripts, importers, the document, the scenes
// and the mesh pass around.  Copying the list shares the shape objects.
class JsShapePtrList : public QList<QSharedPointer<JsShape>>
{
public:
    JsShapePtrList() = default;
    JsShapePtrList(const QList<QSharedPointer<JsShape>> &other) : QList<QSharedPointer<JsShape>>(other) {}
    JsShapePtrList(std::initializer_list<QSharedPointer<JsShape>> shapes)
        : QList<QSharedPointer<JsShape>>(shapes) {}
};

Q_DECLARE_METATYPE(JsShapePtrList)

// Geometric equality: the same type; lines with p1 against p1 and p2 against
// p2, arcs with both angles, radius and centre each within 1e-5 and the same
// ccw flag.  Both pointers must be non-null.
bool shapesEqual(const QSharedPointer<JsShape> &a, const QSharedPointer<JsShape> &b);
// Appends the shape unless an equal one is already in the list.
void appendUniqueShape(JsShapePtrList &list, const QSharedPointer<JsShape> &shape);
// Takes ownership of a new shape and appends it unless an equal one is there.
void appendUniqueNewShape(JsShapePtrList &list, JsShape *shape);
// appendUniqueShape for every shape of src in order (duplicates inside src
// collapse too); indexed, so long lists cost close to linear time.
void appendUniqueShapes(JsShapePtrList &dst, const JsShapePtrList &src);

// "count: N" followed by ", " and the shapes' texts joined by ", ".
QString shapeListToString(const JsShapePtrList &list);

// A qint32 count, then one QVariant holding a JsLine or a JsArc per shape.
QDataStream &operator<<(QDataStream &stream, const JsShapePtrList &list);
// Appends the shapes read (duplicates dropped); a negative count or a damaged
// stream stops the read with the stream status set.
QDataStream &operator>>(QDataStream &stream, JsShapePtrList &list);
