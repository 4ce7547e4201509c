/*
 * Gives a QLineF the shape interface and a stream record of its two end points. The points live in
 * the QLineF base alone, and calls name that base explicitly because JsLine overrides p1(), p2()
 * and length().
 */
#include "geometry/jsline.h"

#include "base/streamchecks.h"
#include "geometry/geometryutils.h"

#include <QDataStream>

#include <cmath>

JsLine::JsLine(const QVariant &variant)
{
    const int id = qMetaTypeId<JsLine>();
    if (variant.userType() == id) {
        *this = variant.value<JsLine>();
        return;
    }
    // The conversion works on a copy since it changes the variant; on failure the line stays zero.
    QVariant copy(variant);
    if (copy.isValid() && copy.convert(id))
        *this = copy.value<JsLine>();
}

QString JsLine::toString() const
{
    return QStringLiteral("L%1").arg(lineToString(*this));
}

bool JsLine::isNull() const
{
    const double len = QLineF::length();
    // A length that is NaN or overflows counts as null too.
    return !std::isfinite(len) || std::abs(len) <= kFuzzyZero;
}

QPainterPath JsLine::painterPath() const
{
    QPainterPath path;
    path.moveTo(QLineF::p1());
    path.lineTo(QLineF::p2());
    return path;
}

QSharedPointer<JsShape> JsLine::clone() const
{
    return QSharedPointer<JsLine>::create(QLineF::p1(), QLineF::p2());
}

QString lineToString(const QLineF &line)
{
    return QStringLiteral("[%1, %2]").arg(pointToString(line.p1()), pointToString(line.p2()));
}

QDataStream &operator<<(QDataStream &stream, const JsLine &line)
{
    return stream << line.QLineF::p1() << line.QLineF::p2();
}

QDataStream &operator>>(QDataStream &stream, JsLine &line)
{
    // Both points must pass before the line is set, so a failed read leaves it unchanged.
    QPointF p1, p2;
    stream >> p1 >> p2;
    // A line of a stored outline has finite end points; anything else is a
    // damaged stream.
    if (stream.status() == QDataStream::Ok && StreamChecks::checkFinite(stream, p1)
        && StreamChecks::checkFinite(stream, p2))
        line.setPoints(p1, p2);
    return stream;
}
