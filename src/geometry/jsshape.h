#pragma once

#include <QList>
#include <QMetaType>
#include <QPainterPath>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

// A shape of a geometry script, of an imported drawing or of a stored project:
// a straight line or a circular arc in model coordinates (mm).  Shapes are
// always held through QSharedPointer; code that needs the concrete type asks
// type() first and then casts.
class JsShape
{
public:
    enum Type { Arc = 1, Line = 2 };

    virtual ~JsShape() = default;
    virtual int type() const = 0;
    virtual QString toString() const = 0;
    // True for a degenerate shape (zero length or radius).
    virtual bool isNull() const = 0;
    virtual double length() const = 0;
    // The shape as a path for drawing and area tests (arcs sampled).
    virtual QPainterPath painterPath() const = 0;
    // A new copy of the same concrete type.
    virtual QSharedPointer<JsShape> clone() const = 0;
    virtual QPointF p1() const = 0;
    virtual QPointF p2() const = 0;
};

using JsShapePtr = QSharedPointer<JsShape>;

// Every user of shapes works with the concrete shapes and their list as well.
#include "geometry/jsarc.h"
#include "geometry/jsline.h"
#include "geometry/jsshapeptrlist.h"
