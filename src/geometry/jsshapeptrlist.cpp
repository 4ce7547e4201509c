/*
 * Compares shapes within a tolerance, appends them to lists without duplicates, and turns lists
 * into text or a stream. Short additions are compared pair by pair through shapesEqual(), longer
 * ones go to UniqueShapeIndex. In a stream each shape travels as a variant whose type name tells
 * the reader what follows, so the types are registered first on both sides.
 */
#include "geometry/jsshapeptrlist.h"

#include "base/checkedvariant.h"
#include "base/streamchecks.h"
#include "geometry/geometrymetatypes.h"
#include "geometry/uniqueshapeindex.h"

#include <QDataStream>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {
// Nearness does not carry over: 0 is near 0.000008 and that is near 0.000016, but 0 is not near
// 0.000016. Which of such shapes a list keeps therefore depends on their order. NaN is near
// nothing.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-5;
}

// The smallest stream form of one shape: a variant header naming "JsLine" and
// its two points.
constexpr qint64 kMinimumShapeBytes = 4 + 1 + 4 + 7 + 32;
} // namespace

// Both pointers must be set. Ends are compared in order, so a line and its reverse are different
// shapes.
bool shapesEqual(const QSharedPointer<JsShape> &a, const QSharedPointer<JsShape> &b)
{
    if (a->type() != b->type())
        return false;
    if (a->type() == JsShape::Line) {
        const QPointF a1 = a->p1(), a2 = a->p2(), b1 = b->p1(), b2 = b->p2();
        return near(a1.x(), b1.x()) && near(a1.y(), b1.y()) && near(a2.x(), b2.x()) && near(a2.y(), b2.y());
    }
    if (a->type() == JsShape::Arc) {
        const JsArc *x = dynamic_cast<const JsArc *>(a.data());
        const JsArc *y = dynamic_cast<const JsArc *>(b.data());
        if (!x || !y)
            return false;
        // Angles are compared as plain numbers: 0 and 360 do not match.
        return near(x->angle1(), y->angle1()) && near(x->angle2(), y->angle2()) && near(x->radius(), y->radius())
            && near(x->center().x(), y->center().x()) && near(x->center().y(), y->center().y())
            && x->ccw() == y->ccw();
    }
    return false;
}

void appendUniqueShape(JsShapePtrList &list, const QSharedPointer<JsShape> &shape)
{
    if (!shape)
        return;
    for (const QSharedPointer<JsShape> &s : qAsConst(list))
        if (s && shapesEqual(s, shape))
            return;
    list.append(shape);
}

void appendUniqueNewShape(JsShapePtrList &list, JsShape *shape)
{
    // The list side takes ownership: if an equal shape is already present, the new one is deleted
    // on return, so the caller must not use or delete the raw pointer afterwards.
    appendUniqueShape(list, QSharedPointer<JsShape>(shape));
}

void appendUniqueShapes(JsShapePtrList &dst, const JsShapePtrList &src)
{
    // The pairwise scan walks dst for each added shape, which is acceptable only for a few.
    if (src.size() < 16) {
        for (const QSharedPointer<JsShape> &s : src)
            appendUniqueShape(dst, s);
        return;
    }
    UniqueShapeIndex(dst).append(src);
}

QString shapeListToString(const JsShapePtrList &list)
{
    QString text = QStringLiteral("count: %1").arg(list.size());
    QStringList parts;
    // A null entry adds an empty text, which keeps the parts in line with the count.
    for (const QSharedPointer<JsShape> &s : list)
        parts << (s ? s->toString() : QString());
    if (!parts.isEmpty())
        text += QStringLiteral(", ") + parts.join(QStringLiteral(", "));
    return text;
}

QDataStream &operator<<(QDataStream &stream, const JsShapePtrList &list)
{
    registerGeometryMetaTypes();
    stream << qint32(list.size());
    for (const QSharedPointer<JsShape> &s : list) {
        // The variant has to hold the concrete type by value, because the reader picks the type
        // from its header.
        QVariant v;
        if (s && s->type() == JsShape::Line)
            if (const JsLine *line = dynamic_cast<const JsLine *>(s.data()))
                v = QVariant::fromValue(JsLine(line->QLineF::p1(), line->QLineF::p2()));
        if (s && s->type() == JsShape::Arc)
            if (const JsArc *arc = dynamic_cast<const JsArc *>(s.data()))
                v = QVariant::fromValue(JsArc(arc->angle1(), arc->angle2(), arc->radius(), arc->center(),
                                              arc->ccw()));
        stream << v;
    }
    return stream;
}

QDataStream &operator>>(QDataStream &stream, JsShapePtrList &list)
{
    registerGeometryMetaTypes();
    // At 48 bytes for the smallest shape, a count of 1000 calls for at least 48000 bytes.
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return stream;
    // Each shape takes at least its variant header and two points.
    if (!StreamChecks::checkCount(stream, count, std::numeric_limits<qint32>::max(), kMinimumShapeBytes))
        return stream;
    // Qt assigns these ids at run time, so they are looked up and not written as constants.
    const int lineId = qMetaTypeId<JsLine>();
    const int arcId = qMetaTypeId<JsArc>();
    // Shapes are gathered apart, so a failure midway leaves the caller's list untouched.
    JsShapePtrList read;
    for (qint32 i = 0; i < count; ++i) {
        // Only lines and arcs: no other type's payload is ever read here.
        const int type = CheckedVariant::readTypeHeader(stream);
        if (type == lineId) {
            auto line = QSharedPointer<JsLine>::create();
            stream >> *line;
            read.append(line);
        } else if (type == arcId) {
            auto arc = QSharedPointer<JsArc>::create();
            stream >> *arc;
            read.append(arc);
        } else {
            StreamChecks::markDamaged(stream);
        }
        if (stream.status() != QDataStream::Ok)
            return stream;
    }
    // Reading adds to what the list already holds, and equal shapes within the stream collapse
    // into one.
    appendUniqueShapes(list, read);
    return stream;
}
