#pragma once

#include "geometry/jsshape.h"

#include <QLineF>
#include <QVariant>

class QDataStream;

// A straight line from p1 to p2; its data are those of the QLineF base.
class JsLine : public JsShape, public QLineF
{
public:
    JsLine() = default;
    JsLine(const QPointF &p1, const QPointF &p2) : QLineF(p1, p2) {}
    explicit JsLine(const QLineF &line) : QLineF(line) {}
    // The line a variant holds or converts to; a zero line otherwise.
    explicit JsLine(const QVariant &variant);

    int type() const override { return Line; }
    // "L[(x1, y1), (x2, y2)]".
    QString toString() const override;
    bool isNull() const override;
    double length() const override { return QLineF::length(); }
    QPainterPath painterPath() const override;
    QSharedPointer<JsShape> clone() const override;
    QPointF p1() const override { return QLineF::p1(); }
    QPointF p2() const override { return QLineF::p2(); }

    // The same line running the other way.
    JsLine reversed() const { return JsLine(QLineF::p2(), QLineF::p1()); }
};

Q_DECLARE_METATYPE(JsLine)

// "[(x1, y1), (x2, y2)]" with both points as pointToString writes them.
QString lineToString(const QLineF &line);

// Stream record: p1 then p2.
QDataStream &operator<<(QDataStream &stream, const JsLine &line);
QDataStream &operator>>(QDataStream &stream, JsLine &line);
